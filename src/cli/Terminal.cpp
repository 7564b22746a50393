#include "Terminal.h"

#include "Commands.h"
#include "app/StartupConnection.h"
#include "config/AppSettings.h"

#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace orvel::cli {

std::unique_ptr<Database> openCommandDatabase(const QString &sqliteFile)
{
    if (!sqliteFile.isEmpty()) {
        try {
            return Database::openSqliteFile(sqliteFile, QStringLiteral("cli"));
        } catch (const DatabaseError &e) {
            printError(e.message());
            return nullptr;
        }
    }
    StartupConnection result =
        openFromConfSql(ConfSql(ConfSql::defaultFile()), AppSettings().chaveCifra(), QStringLiteral("cli"));
    if (result.outcome != StartupConnection::Outcome::Connected) {
        QString message = result.message;
        printError(message.replace(u'\r', u'\n'));
        if (!result.detail.isEmpty())
            printError(result.detail);
        return nullptr;
    }
    return std::move(result.db);
}

QString readPassword(const QString &prompt)
{
    const QString fromEnv = qEnvironmentVariable("ORVEL_SENHA");
    if (!fromEnv.isEmpty())
        return fromEnv;
    std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios silent = old;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fputc('\n', stderr);
    }
    return password;
}

void showProgress(int percent)
{
    if (!isatty(STDERR_FILENO))
        return;
    const int filled = percent / 5;
    std::fprintf(stderr, "\r[%-20s] %3d%%", QByteArray(filled, '#').constData(), percent);
    if (percent >= 100)
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace orvel::cli
