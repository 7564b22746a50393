/*
 * Implements the verificar command: it takes exactly one SPED file path, checks it with
 * verificaArquivoSped, prints each finding with its severity, notes how many were left out, and
 * ends with a summary line. The exit code is 0 without errors, 1 with errors, and 2 on a usage
 * mistake.
 */
#include "Commands.h"

#include "sped/verificacao/VerificadorSped.h"

#include <QCommandLineParser>

namespace orvel::cli {

int runVerificar(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Confere um arquivo SPED (EFD ICMS/IPI ou EFD Contribuições) pelo leiaute da sua versão: estrutura, "
                       "campos obrigatórios, valores aceitos e as contas do leiaute. Cada problema é um erro (o "
                       "validador recusa o arquivo) ou um aviso; sai com 1 só quando há erros.\n"
                       "Checks a SPED file against the layout of its version: structure, required fields, value "
                       "domains and the layout's arithmetic. Each finding is an error or a warning; exits 1 only on "
                       "errors."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("arquivo"),
                                 QStringLiteral("O arquivo a conferir. / The file to check."));
    // When leOpcoes returns a value, the command ends with that code before any file is read.
    if (const std::optional<int> fim = leOpcoes(parser, arguments))
        return *fim;
    // Both no path and several paths are usage errors and exit with 2.
    if (parser.positionalArguments().size() != 1) {
        printError(QStringLiteral("Informe um arquivo: orvel-fiscal-cli verificar ARQUIVO"));
        return 2;
    }
    const QString caminho = parser.positionalArguments().constFirst();
    const sped::ResultadoVerificacao resultado = sped::verificaArquivoSped(caminho);
    for (const sped::Achado &achado : resultado.achados)
        printLine(achado.textoDaGravidade() + QStringLiteral(" - ") + achado.texto());
    // The list may hold fewer findings than were counted; with 250 counted and 200 listed, the
    // line says 50 more.
    if (resultado.achados.size() < resultado.totalDeAchados)
        printLine(QStringLiteral("... e mais %1 problemas não listados.")
                      .arg(resultado.totalDeAchados - resultado.achados.size()));
    printLine(QStringLiteral("%1: %2 linhas. %3").arg(caminho).arg(resultado.linhas).arg(resultado.resumo()));
    // Warnings alone still give exit code 0.
    return resultado.semErros() ? 0 : 1;
}

} // namespace orvel::cli
