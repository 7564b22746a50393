/*
 * Creates an SQLite database filled with one month of a demonstration shop's documents and, on
 * request, writes the month's fiscal printer memory files as well. Every option is read and
 * range-checked together before anything is created, so any bad value produces one message listing
 * all the accepted ranges. The memory files are written only after the database exists, by reading
 * it back through a second connection.
 */
#include "Commands.h"

#include "db/DatabaseError.h"
#include "db/Database.h"
#include "db/demo/DemoDatabase.h"
#include "db/demo/DemoMemoriaEcf.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFileInfo>

namespace orvel::cli {

int runDemoDb(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cria um banco SQLite com um mês de movimento de uma loja de demonstração.\n"
        "Creates an SQLite database holding one month of a demo shop."));
    parser.addHelpOption();
    QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Arquivo a criar. / File to create."),
                           QStringLiteral("arquivo"), QStringLiteral("demo.db"));
    QCommandLineOption month(QStringLiteral("month"),
                             QStringLiteral("Mês do movimento, AAAA-MM (padrão: mês anterior). / Month, YYYY-MM "
                                            "(default: previous month)."),
                             QStringLiteral("AAAA-MM"));
    QCommandLineOption scale(QStringLiteral("scale"),
                             QStringLiteral("Multiplica a quantidade de documentos (1 a 1000). / Document count "
                                            "multiplier."),
                             QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption seed(QStringLiteral("seed"),
                            QStringLiteral("Semente dos dados (mesma semente, mesmo banco). / Data seed."),
                            QStringLiteral("S"), QStringLiteral("20261"));
    QCommandLineOption estabelecimento(
        QStringLiteral("estabelecimento"),
        QStringLiteral("Número do estabelecimento no CNPJ da empresa (1 matriz, 2 a 9999 filiais; padrão 1). / "
                       "Establishment number in the company's CNPJ (1 head office)."),
        QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption memoriaEcf(QStringLiteral("memoria-ecf"),
                                  QStringLiteral("Pasta onde gravar também os arquivos da memória dos ECF do mês. / "
                                                 "Folder to write the month's fiscal printer memory files to."),
                                  QStringLiteral("pasta"));
    parser.addOptions({out, month, scale, seed, estabelecimento, memoriaEcf});
    if (const std::optional<int> fim = leOpcoes(parser, arguments))
        return *fim;

    DemoOptions options;
    // With no --month, the first day of the previous month is used. addMonths carries the year, so
    // a run in January gives December 1st of the year before.
    const QDate previous = QDate::currentDate().addMonths(-1);
    // "-01" is appended so the YYYY-MM text parses as a full date. A month such as 13, or a wrong
    // separator, yields an invalid date that the check below catches.
    options.month = parser.isSet(month) ? QDate::fromString(parser.value(month) + QStringLiteral("-01"),
                                                            QStringLiteral("yyyy-MM-dd"))
                                        : QDate(previous.year(), previous.month(), 1);
    bool scaleOk = false, seedOk = false, estabelecimentoOk = false;
    // Each of these options has a default, so these conversions see text even when the option is
    // absent. toUInt rejects a negative seed.
    options.scale = parser.value(scale).toInt(&scaleOk);
    options.seed = parser.value(seed).toUInt(&seedOk);
    options.estabelecimento = parser.value(estabelecimento).toInt(&estabelecimentoOk);
    // Usage errors exit with 2. Only a failure while creating the database exits with 1.
    if (!options.month.isValid() || !scaleOk || options.scale < 1 || options.scale > 1000 || !seedOk
        || !estabelecimentoOk || options.estabelecimento < 1 || options.estabelecimento > 9999) {
        printError(QStringLiteral("Opções inválidas: --month AAAA-MM, --scale de 1 a 1000, --seed inteiro, "
                                  "--estabelecimento de 1 a 9999."));
        return 2;
    }
    try {
        createDemoDatabase(parser.value(out), options);
    } catch (const DatabaseError &e) {
        printError(QStringLiteral("Erro ao criar o banco de demonstração: ") + e.message());
        return 1;
    }
    // The path is printed as an absolute path resolved against the current directory, so a
    // relative --out shows where the file landed.
    printLine(QStringLiteral("Banco de demonstração de %1 criado em %2")
                  .arg(options.month.toString(QStringLiteral("MM/yyyy")), QFileInfo(parser.value(out)).absoluteFilePath()));
    if (parser.isSet(memoriaEcf)) {
        // The database just created is reopened under its own connection name, and the month is
        // read from it for the memory files.
        const std::unique_ptr<Database> db = Database::openSqliteFile(parser.value(out), QStringLiteral("demo-ecf"));
        const QStringList arquivos = demo::escreveMemoriaEcf(*db, options.month, parser.value(memoriaEcf));
        printLine(QStringLiteral("Arquivos da memória dos ECF: %1 em %2")
                      .arg(arquivos.size())
                      .arg(QFileInfo(parser.value(memoriaEcf)).absoluteFilePath()));
    }
    return 0;
}

} // namespace orvel::cli
