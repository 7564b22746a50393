#include "Terminal.h"

#include "Commands.h"
#include "app/StartupConnection.h"
#include "erros/Erros.h"
#include "config/AppSettings.h"

#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace orvel::cli {

std::unique_ptr<Database> openCommandDatabase(const QString &sqliteFile)
{
    if (!sqliteFile.isEmpty()) {
        try {
            return Database::openSqliteFile(sqliteFile, QStringLiteral("cli"));
        } catch (const DatabaseError &e) {
            throw ErroMostrado(QString::fromUtf8(kMsgNaoConectou) + u'\r' + mensagemDoBanco(e.message()));
        }
    }
    StartupConnection result =
        openFromConfSql(ConfSql(ConfSql::defaultFile()), AppSettings().chaveCifra(), QStringLiteral("cli"));
    if (result.outcome != StartupConnection::Outcome::Connected)
        throw ErroMostrado(result.detail.isEmpty() ? result.message : result.message + u'\r' + result.detail);
    return std::move(result.db);
}

namespace {

// The terminal as it was before the password prompt turned the echo off;
// restored by the signal handler when the user interrupts the prompt.
termios g_terminalAntes{};

extern "C" void restauraTerminal(int sinal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &g_terminalAntes);
    signal(sinal, SIG_DFL);
    raise(sinal);
}

// Ctrl-Z is left to the shell, which gives the terminal its own settings
// back while the job is stopped.
constexpr int kSinaisDeFim[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};

} // namespace

QString readPassword(const QString &prompt)
{
    const QString fromEnv = qEnvironmentVariable("ORVEL_SENHA");
    if (!fromEnv.isEmpty())
        return fromEnv;
    std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_terminalAntes) == 0;
    struct sigaction antes[std::size(kSinaisDeFim)] = {};
    if (tty) {
        // Ctrl-C at the prompt must not leave the terminal without echo.
        struct sigaction restaura = {};
        restaura.sa_handler = restauraTerminal;
        sigemptyset(&restaura.sa_mask);
        for (size_t i = 0; i < std::size(kSinaisDeFim); ++i)
            sigaction(kSinaisDeFim[i], &restaura, &antes[i]);
        termios silent = g_terminalAntes;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_terminalAntes);
        for (size_t i = 0; i < std::size(kSinaisDeFim); ++i)
            sigaction(kSinaisDeFim[i], &antes[i], nullptr);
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
