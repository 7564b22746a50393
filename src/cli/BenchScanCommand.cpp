/*
 * Reads every row and column of a period's documents and items once, day by day, without writing
 * anything, and reports how many rows were read and how many statements the database ran. The
 * options are parsed, both dates are checked together as one period, and only then is the database
 * opened and handed to the scan.
 */
#include "Commands.h"
#include "Terminal.h"

#include "db/Database.h"
#include "sped/fiscal/BlocoC.h"

#include <QCommandLineParser>
#include <QDate>

namespace orvel::cli {

int runBenchScan(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lê uma vez, dia a dia, todas as linhas e colunas dos documentos e itens do período que a "
                       "geração do SPED Fiscal lê, sem gravar nada.\n"
                       "Reads once, day by day, every row and column of the period's documents and items that the "
                       "SPED Fiscal generation reads, writing nothing."));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Banco SQLite. / SQLite database."),
                                      QStringLiteral("arquivo"));
    const QCommandLineOption inicio(QStringLiteral("inicio"), QStringLiteral("Primeiro dia, dd/mm/aaaa."),
                                    QStringLiteral("data"));
    const QCommandLineOption fim(QStringLiteral("fim"), QStringLiteral("Último dia, dd/mm/aaaa."),
                                 QStringLiteral("data"));
    parser.addOptions({database, inicio, fim});
    // The optional named fim exists only inside this if statement, so from the next statement on,
    // fim is the date option again.
    if (const std::optional<int> fim = leOpcoes(parser, arguments))
        return *fim;
    // A missing or malformed date gives an invalid QDate, so the period check below rejects both
    // cases with the same message.
    const Period periodo{QDate::fromString(parser.value(inicio), QStringLiteral("dd/MM/yyyy")),
                         QDate::fromString(parser.value(fim), QStringLiteral("dd/MM/yyyy"))};
    if (!periodo.isValid()) {
        printError(QStringLiteral("Datas inválidas: use --inicio e --fim dd/mm/aaaa."));
        return 2;
    }
    std::unique_ptr<Database> db = openCommandDatabase(parser.value(database));
    const qint64 linhas = sped::fiscal::varreDocumentosDoPeriodo(*db, periodo, 0);
    printLine(QStringLiteral("%1 linhas lidas; %2 instruções executadas").arg(linhas).arg(db->instrucoesExecutadas()));
    return 0;
}

} // namespace orvel::cli
