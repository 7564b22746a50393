/*
 * Provides the shared option parsing and the two output helpers used by every command. leOpcoes
 * turns Qt's parse errors into Portuguese messages and handles --help. printError writes to stderr
 * and printLine writes to stdout, each as UTF-8 followed by a newline.
 */
#include "Commands.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <cstdio>

namespace orvel::cli {

std::optional<int> leOpcoes(QCommandLineParser &parser, const QStringList &arguments)
{
    if (!parser.parse(arguments)) {
        // Qt tells what went wrong in English; the option's name is quoted.
        const QString erro = parser.errorText();
        // Takes the text between the first pair of single quotes in Qt's error, for example saida
        // from a message that quotes 'saida'. It is empty when the error quotes nothing.
        const QString opcao = QRegularExpression(QStringLiteral("'([^']*)'")).match(erro).captured(1);
        QString mensagem;
        // Unknown options are tested first using the parser's own list instead of the English
        // text.
        if (!parser.unknownOptionNames().isEmpty())
            mensagem = QStringLiteral("Opção desconhecida: %1").arg(parser.unknownOptionNames().constFirst());
        else if (erro.startsWith(QStringLiteral("Missing value")))
            mensagem = QStringLiteral("Falta o valor da opção %1").arg(opcao);
        else if (erro.startsWith(QStringLiteral("Unexpected value")))
            mensagem = QStringLiteral("A opção %1 não leva valor").arg(opcao);
        else
            mensagem = QStringLiteral("Opções inválidas");
        printError(mensagem + QStringLiteral(" (veja --help)."));
        return kUsoInvalido;
    }
    // showHelp prints the help and exits the process with code 0, so it never returns here.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    return std::nullopt;
}

void printError(const QString &message)
{
    std::fputs(message.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

void printLine(const QString &message)
{
    std::fputs(message.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // stdout is flushed after every line so results appear at once even when piped, in step with
    // the unbuffered stderr messages.
    std::fflush(stdout);
}

} // namespace orvel::cli
