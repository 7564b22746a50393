/*
 * Entry point of orvel-fiscal-cli. The first argument names a command, and run removes it from the
 * list and hands the rest to that command's run function. A missing command or an unknown one
 * prints the usage text with exit code 2, and --help prints it with 0. Any exception escaping a
 * command is turned into the single user message of mensagemDeErro with exit code 1.
 */
#include "Commands.h"

#include "erros/Erros.h"

#include <QCoreApplication>
#include <csignal>

namespace {

// The same text is printed for help and, after the error line, for an unknown command.
const char *const kUsage =
    "Uso / Usage: orvel-fiscal-cli <comando> [opções]\n"
    "\n"
    "Comandos / Commands:\n"
    "  config    grava ou mostra a conexão com o banco (ConfSQL.ini)\n"
    "            writes or shows the database connection\n"
    "  demo-db   cria o banco de demonstração (SQLite)\n"
    "            creates the demo database\n"
    "  sped-fiscal  gera o arquivo do SPED Fiscal (EFD ICMS/IPI)\n"
    "            generates the SPED Fiscal file\n"
    "  sped-piscofins  gera o arquivo do SPED PIS/COFINS (EFD Contribuições)\n"
    "            generates the SPED PIS/COFINS file\n"
    "  sintegra  gera o arquivo Sintegra de um mês\n"
    "            generates the Sintegra file of a month\n"
    "  dominio   gera o arquivo de pagamentos para o software da Domínio\n"
    "            generates the payments file for the Domínio accounting software\n"
    "  fci       gera o arquivo da FCI (conteúdo de importação) de um mês\n"
    "            generates the FCI file (import content) of a month\n"
    "  nota-da-gente --inicio DD/MM/AAAA --fim DD/MM/AAAA  gera o arquivo da Nota da Gente (Modelo 1/1A)\n"
    "            generates the Nota da Gente file (Modelo 1/1A)\n"
    "  nota-da-gente enviar ARQUIVO [--retificacao] | consultar PROTOCOLO\n"
    "            envia o arquivo ao serviço da SEFAZ ou consulta um envio\n"
    "            sends the file to the state's web service or queries a sending\n"
    "  numeracao --mes MM/AAAA  confere a numeração das notas emitidas no mês\n"
    "            checks the numbering of the month's own issued notes\n"
    "  sincronizar-ecf ARQUIVO_OU_PASTA...  lê os arquivos da memória dos ECF\n"
    "            reads the fiscal printers' memory files into the reduction tables\n"
    "  juntar-piscofins --saida ARQUIVO MATRIZ FILIAL...\n"
    "            junta os arquivos da EFD PIS/COFINS da matriz e das filiais\n"
    "            merges the head office's and the branches' EFD PIS/COFINS files\n"
    "  produtos-tributos exportar|importar --tipo ncm|produtos ARQUIVO.xlsx\n"
    "            exporta ou importa a planilha dos produtos com seus tributos\n"
    "            exports or imports the spreadsheet of the products with their taxes\n"
    "  importar-cte --cfop CFOP PASTA_OU_ARQUIVOS...\n"
    "            importa os XML de CT-e recebidos / imports the CT-e XML files received\n"
    "  verificar ARQUIVO  confere a estrutura de um arquivo SPED pelo leiaute\n"
    "            checks a SPED file's structure against its layout\n"
    "  bench-scan  lê os documentos e itens do período sem gerar nada (medida de referência)\n"
    "            reads the period's documents and items, writing nothing (benchmark floor)\n"
    "\n"
    "orvel-fiscal-cli <comando> --help mostra as opções de cada comando.\n";

int run(const QStringList &arguments)
{
    QStringList args = arguments;
    // value(1) gives an empty string when no command was typed, which selects the usage branch.
    const QString command = args.value(1);
    if (command.isEmpty() || command == u"--help" || command == u"-h") {
        orvel::cli::printLine(QString::fromUtf8(kUsage));
        // Asking for help exits with 0; calling with no command at all exits with 2.
        return command.isEmpty() ? 2 : 0;
    }
    // The command word is taken out of the list and appended to the program entry, so each
    // command's parser sees the program first and its own options after it.
    args.removeAt(1);
    args[0] += u' ' + command;
    // Matching is exact and case-sensitive: "Config" is an unknown command.
    if (command == u"config")
        return orvel::cli::runConfig(args);
    if (command == u"demo-db")
        return orvel::cli::runDemoDb(args);
    if (command == u"sped-fiscal")
        return orvel::cli::runSpedFiscal(args);
    if (command == u"sped-piscofins")
        return orvel::cli::runSpedPisCofins(args);
    if (command == u"sintegra")
        return orvel::cli::runSintegra(args);
    if (command == u"dominio")
        return orvel::cli::runDominio(args);
    if (command == u"fci")
        return orvel::cli::runFci(args);
    if (command == u"nota-da-gente")
        return orvel::cli::runNotaDaGente(args);
    if (command == u"numeracao")
        return orvel::cli::runNumeracao(args);
    if (command == u"sincronizar-ecf")
        return orvel::cli::runSincronizarEcf(args);
    if (command == u"juntar-piscofins")
        return orvel::cli::runJuntarPisCofins(args);
    if (command == u"produtos-tributos")
        return orvel::cli::runProdutosTributos(args);
    if (command == u"importar-cte")
        return orvel::cli::runImportarCte(args);
    if (command == u"verificar")
        return orvel::cli::runVerificar(args);
    if (command == u"bench-scan")
        return orvel::cli::runBenchScan(args);
    // An unknown command prints the command's name followed by the whole usage text.
    orvel::cli::printError(QStringLiteral("Comando desconhecido: %1\n").arg(command) + QString::fromUtf8(kUsage));
    return 2;
}

} // namespace

// Sets up the application, runs the command, and maps any escaping exception to exit code 1.
int main(int argc, char *argv[])
{
    // A file-size limit makes writes fail (and be reported) instead of
    // killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // The application object must exist before run, which reads its argument list.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvel-fiscal-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVEL_VERSION));

    try {
        // The command's own return code becomes the process exit code.
        return run(QCoreApplication::arguments());
    } catch (...) {
        // Messages join their parts with '\r', as openCommandDatabase does; on the terminal these
        // become line breaks.
        orvel::cli::printError(orvel::mensagemDeErro(std::current_exception()).replace(u'\r', u'\n'));
        return 1;
    }
}
