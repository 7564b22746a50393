#pragma once

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace orvel {

// Registers the T-SQL scalar functions (len, replicate, charindex, getdate,
// year, month, day) and the accent-insensitive upper maiusculas_sem_acento
// on an open QSQLITE connection.
void registerSqliteFunctions(QSqlDatabase &db);

// The engine under a QSQLITE connection, for work Qt's binding layer makes
// slow (bulk inserts); throws when the connection is not SQLite.
sqlite3 *motorSqlite(const QSqlDatabase &db);

// The ODBC SQLite connection string with the extension that holds the same
// functions loaded (LoadExt=), unless the string already names one.
QString withSqliteExtension(const QString &odbcConnection);

// Path of the loadable extension, or empty when it cannot be found.
QString sqliteExtensionPath();

} // namespace orvel
