/*
 * Runs the juntar-piscofins command. It reads a required --saida path and at least two input
 * files, where the first is the head office's file and the rest are branches in the given order.
 * It passes them to juntaArquivosPisCofins together with a terminal progress callback. It then
 * prints the saved path with its line count and the summary line of the merged file's check.
 */
#include "Commands.h"
#include "SpedCommandSupport.h"

#include "sped/piscofins/CompiladorSpedPisCofins.h"

#include <QCommandLineParser>
#include <QDir>

namespace orvel::cli {

int runJuntarPisCofins(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Junta os arquivos da EFD PIS/COFINS da matriz e das filiais em um único arquivo.\n"
                       "Merges the head office's and the branches' EFD PIS/COFINS files into one file."));
    parser.addHelpOption();
    const QCommandLineOption saida(QStringLiteral("saida"),
                                   QStringLiteral("O arquivo a gravar. / The file to write."), QStringLiteral("arquivo"));
    parser.addOption(saida);
    parser.addPositionalArgument(QStringLiteral("matriz"),
                                 QStringLiteral("O arquivo da matriz. / The head office's file."));
    parser.addPositionalArgument(QStringLiteral("filial"),
                                 QStringLiteral("Os arquivos das filiais, na ordem. / The branches' files, in order."),
                                 QStringLiteral("filial..."));
    // leOpcoes returns a code only when parsing failed or help was requested, so its value ends
    // the command at once.
    if (const std::optional<int> fim = leOpcoes(parser, arguments))
        return *fim;
    const QStringList arquivos = parser.positionalArguments();
    // A --saida of only spaces counts as missing. Two positional files is the minimum, meaning one
    // head office file plus one branch file, so a single file is refused.
    if (!parser.isSet(saida) || parser.value(saida).trimmed().isEmpty() || arquivos.size() < 2) {
        printError(QStringLiteral("Informe o arquivo de saída, o da matriz e, no mínimo, um de filial: "
                                  "orvel-fiscal-cli juntar-piscofins --saida ARQUIVO MATRIZ FILIAL..."));
        return 2;
    }
    // The same trimmed value that was checked above is used as the destination, so surrounding
    // spaces never reach the path.
    const QString destino = parser.value(saida).trimmed();
    const sped::ArquivoGerado arquivo =
        sped::piscofins::juntaArquivosPisCofins(arquivos, destino, progressoNoTerminal());
    // The destination is shown with the platform's separators, for example backslashes on Windows.
    printLine(QStringLiteral("Arquivo salvo com sucesso: %1 (%2 linhas)")
                  .arg(QDir::toNativeSeparators(destino))
                  .arg(arquivo.linhas));
    printLine(linhaDaVerificacao(arquivo));
    return 0;
}

} // namespace orvel::cli
