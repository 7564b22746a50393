/*
 * Opens the startup connection from the configuration file with the stored cipher key, and acts on
 * the outcome. It uses the connection, asks the user for one and stores it, or reports a file
 * error. Every path that ends without a database adds one final warning.
 */
#include "Startup.h"

#include "ConnectionDialog.h"
#include "Prompter.h"
#include "app/StartupConnection.h"
#include "config/AppSettings.h"

namespace orvel::gui {

namespace {

// One name for both the stored connection and one newly entered.
const char *const kConnectionName = "Conexao";

std::unique_ptr<Database> askAndStore(const ConfSql &conf, const QString &key, QWidget *parent)
{
    prompter().warning(parent, QStringLiteral("Conexão"), QString::fromUtf8(kMsgConfigureConexao));
    ConnectionDialog dialog(parent);
    // Cancelling the dialog gives no database.
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    const QString connection = dialog.connectionString();
    // Failing to store only shows an error; the connection is still tried, so the program can run
    // now and will ask again at the next start.
    if (!ConfSql::cifravel(connection))
        prompter().error(parent, QStringLiteral("Erro"), QString::fromUtf8(kMsgConexaoNaoCifravel));
    else if (!conf.write(connection, key))
        prompter().error(parent, QStringLiteral("Erro"), QString::fromUtf8(kMsgErroArquivoInicializacao));
    try {
        return Database::open(connection, QString::fromLatin1(kConnectionName));
    } catch (const DatabaseError &) {
        return nullptr;
    }
}

} // namespace

std::unique_ptr<Database> connectAtStart(QWidget *parent)
{
    const ConfSql conf(ConfSql::defaultFile());
    const QString key = AppSettings().chaveCifra();
    StartupConnection result = openFromConfSql(conf, key, QString::fromLatin1(kConnectionName));
    std::unique_ptr<Database> db;
    switch (result.outcome) {
    case StartupConnection::Outcome::Connected:
        db = std::move(result.db);
        break;
    case StartupConnection::Outcome::NotConfigured:
        db = askAndStore(conf, key, parent);
        break;
    case StartupConnection::Outcome::FileError:
        prompter().error(parent, QStringLiteral("Erro"), result.message);
        break;
    case StartupConnection::Outcome::ConnectionFailed:
        // No message of its own here; the warning below covers it.
        break;
    }
    if (!db)
        prompter().warning(parent, QStringLiteral("Atenção"), QString::fromUtf8(kMsgNaoConectou));
    return db;
}

} // namespace orvel::gui
