/*
 * Stores a database connection string, enciphered, in ConfSQL.ini, or prints the stored one with
 * its password masked. Both paths use the same file (from --file or the default) and the key taken
 * from the application settings. --show is handled first and returns, so it wins over any
 * connection given beside it. A new text must parse as a connection string and be cipherable
 * before anything is written.
 */
#include "Commands.h"

#include "config/AppSettings.h"
#include "config/ConfSql.h"
#include "db/ConnectionString.h"
#include "db/DatabaseError.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace orvel::cli {

namespace {

// Only the first line is taken. At end of input this gives an empty string, which runConfig
// reports as missing input.
QString readConnectionFromStdin()
{
    QTextStream in(stdin);
    return in.readLine().trimmed();
}

} // namespace

int runConfig(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Grava a conexão com o banco, cifrada, no ConfSQL.ini, ou mostra a conexão gravada com a senha oculta.\n"
        "Writes the enciphered database connection to ConfSQL.ini, or shows it with the password masked."));
    parser.addHelpOption();
    QCommandLineOption connection(QStringLiteral("connection"),
                                  QStringLiteral("Texto de conexão (ODBC, OLE DB ou Provider=SQLite;Data Source=...); "
                                                 "\"-\" lê da entrada padrão. / Connection string; \"-\" reads stdin."),
                                  QStringLiteral("texto"));
    QCommandLineOption database(QStringLiteral("database"),
                                QStringLiteral("Arquivo SQLite (banco embutido). / SQLite database file."),
                                QStringLiteral("arquivo"));
    QCommandLineOption show(QStringLiteral("show"),
                            QStringLiteral("Mostra a conexão gravada, senha oculta. / Shows the stored connection."));
    QCommandLineOption file(QStringLiteral("file"),
                            QStringLiteral("Caminho do ConfSQL.ini (padrão: %1). / ConfSQL.ini path.")
                                .arg(ConfSql::defaultFile()),
                            QStringLiteral("arquivo"));
    parser.addOptions({connection, database, show, file});
    if (const std::optional<int> fim = leOpcoes(parser, arguments))
        return *fim;

    const ConfSql conf(parser.isSet(file) ? parser.value(file) : ConfSql::defaultFile());
    const QString key = AppSettings().chaveCifra();

    if (parser.isSet(show)) {
        const ConfSql::Result result = conf.read(key);
        // A missing file gets its own message naming it. Every other status that is not Ok falls
        // to the generic connection message below.
        if (result.status == ConfSql::Status::Missing) {
            printError(QStringLiteral("Arquivo %1 não encontrado.").arg(conf.fileName()));
            return 1;
        }
        if (result.status != ConfSql::Status::Ok) {
            // Carriage returns in the stored message are turned into newlines for the terminal.
            printError(QString::fromUtf8(kMsgNaoConectou).replace(u'\r', u'\n'));
            return 1;
        }
        printLine(maskPassword(result.connectionString));
        return 0;
    }

    QString text;
    // --database wins when both it and --connection are given, and it is turned into an SQLite
    // connection string.
    if (parser.isSet(database))
        text = sqliteConnectionString(parser.value(database));
    else if (parser.isSet(connection))
        text = parser.value(connection) == u"-" ? readConnectionFromStdin() : parser.value(connection);
    if (text.isEmpty()) {
        printError(QStringLiteral("Informe --connection, --database ou --show (veja --help)."));
        return 2;
    }
    try {
        // Only the throw matters here: the parsed result is discarded, and a malformed text ends
        // as a usage error (exit 2) before the file is touched.
        parseConnectionString(text);
    } catch (const DatabaseError &e) {
        printError(e.message());
        return 2;
    }
    if (!ConfSql::cifravel(text)) {
        printError(QString::fromUtf8(kMsgConexaoNaoCifravel));
        return 2;
    }
    if (!conf.write(text, key)) {
        printError(QString::fromUtf8(kMsgErroArquivoInicializacao).replace(u'\r', u'\n'));
        return 1;
    }
    printLine(QStringLiteral("Conexão gravada em %1").arg(conf.fileName()));
    return 0;
}

} // namespace orvel::cli
