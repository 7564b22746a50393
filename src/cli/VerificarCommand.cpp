#include "Commands.h"

#include "sped/verificacao/VerificadorSped.h"

#include <QCommandLineParser>

namespace orvel::cli {

int runVerificar(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Confere a estrutura de um arquivo SPED (EFD ICMS/IPI ou EFD Contribuições) pelo leiaute da sua versão.\n"
                       "Checks the structure of a SPED file against the layout of its version."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("arquivo"),
                                 QStringLiteral("O arquivo a conferir. / The file to check."));
    if (const std::optional<int> fim = leOpcoes(parser, arguments))
        return *fim;
    if (parser.positionalArguments().size() != 1) {
        printError(QStringLiteral("Informe um arquivo: orvel-fiscal-cli verificar ARQUIVO"));
        return 2;
    }
    const QString caminho = parser.positionalArguments().constFirst();
    const sped::ResultadoVerificacao resultado = sped::verificaArquivoSped(caminho);
    for (const sped::Achado &achado : resultado.achados)
        printLine(achado.texto());
    if (resultado.achados.size() < resultado.totalDeAchados)
        printLine(QStringLiteral("... e mais %1 problemas não listados.")
                      .arg(resultado.totalDeAchados - resultado.achados.size()));
    printLine(QStringLiteral("%1: %2 linhas. %3").arg(caminho).arg(resultado.linhas).arg(resultado.resumo()));
    return resultado.semProblemas() ? 0 : 1;
}

} // namespace orvel::cli
