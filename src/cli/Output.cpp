#include "Commands.h"

#include <cstdio>

namespace orvel::cli {

void printError(const QString &message)
{
    std::fputs(message.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

void printLine(const QString &message)
{
    std::fputs(message.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace orvel::cli
