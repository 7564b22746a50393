#pragma once

#include <QString>
#include <memory>

namespace orvel {
class Database;
}

namespace orvel::cli {

// The connection the commands work on: the SQLite file given with
// --database, else the one stored in ConfSQL.ini. Throws ErroMostrado with
// the reason when it cannot be opened.
std::unique_ptr<Database> openCommandDatabase(const QString &sqliteFile);

// The user's password: ORVEL_SENHA, else asked on the terminal without echo.
QString readPassword(const QString &prompt);

// A progress bar on standard error when it is a terminal.
void showProgress(int percent);

} // namespace orvel::cli
