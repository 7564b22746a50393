/*
 * Builds the first-run connection form and turns it into a connection string, using either the SQL
 * Server fields or the SQLite file depending on the checked radio button. Fields of the mode not
 * chosen stay editable and are ignored. "Testar conexão" opens a throwaway connection with the
 * current string and reports the outcome. OK and Cancel only close the dialog; neither tests the
 * connection.
 */
#include "ConnectionDialog.h"

#include "Prompter.h"
#include "db/ConnectionString.h"
#include "db/Database.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUuid>
#include <QVBoxLayout>

namespace orvel::gui {

ConnectionDialog::ConnectionDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConnectionDialog"));
    setWindowTitle(QStringLiteral("Conexão com o banco de dados"));
    m_sqlServer = new QRadioButton(QStringLiteral("SQL Server"), this);
    m_sqlite = new QRadioButton(QStringLiteral("Banco local (SQLite)"), this);
    // Both radio buttons share a parent, so Qt's auto-exclusivity keeps one checked. SQL Server
    // starts checked.
    m_sqlServer->setChecked(true);
    m_server = new QLineEdit(this);
    m_port = new QSpinBox(this);
    // Ports run from 1 to 65535, starting at 1433, the usual SQL Server port.
    m_port->setRange(1, 65535);
    m_port->setValue(1433);
    m_database = new QLineEdit(this);
    m_user = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_file = new QLineEdit(this);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Banco local"), QString(),
                                                          QStringLiteral("Banco SQLite (*.db)"));
        // Cancelling the file dialog keeps the current path.
        if (!file.isEmpty())
            m_file->setText(file);
    });
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(browse);

    auto *form = new QFormLayout;
    form->addRow(m_sqlServer);
    form->addRow(QStringLiteral("Servidor:"), m_server);
    form->addRow(QStringLiteral("Porta:"), m_port);
    form->addRow(QStringLiteral("Banco de dados:"), m_database);
    form->addRow(QStringLiteral("Usuário:"), m_user);
    form->addRow(QStringLiteral("Senha:"), m_password);
    form->addRow(m_sqlite);
    form->addRow(QStringLiteral("Arquivo:"), fileRow);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *test = buttons->addButton(QStringLiteral("Testar conexão"), QDialogButtonBox::ActionRole);
    connect(test, &QPushButton::clicked, this, &ConnectionDialog::testConnection);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Server, database and user are trimmed; the password is not, so its spaces count. Each value goes
// through odbcValue before it is placed in the string. The TDS protocol 7.4 and a UTF-8 client
// charset are fixed.
QString ConnectionDialog::connectionString() const
{
    if (m_sqlite->isChecked())
        return sqliteConnectionString(m_file->text().trimmed());
    return QStringLiteral("Driver={FreeTDS};Server=%1;Port=%2;Database=%3;UID=%4;PWD=%5;TDS_Version=7.4;"
                          "ClientCharset=UTF-8")
        .arg(odbcValue(m_server->text().trimmed()), QString::number(m_port->value()),
             odbcValue(m_database->text().trimmed()), odbcValue(m_user->text().trimmed()),
             odbcValue(m_password->text()));
}

void ConnectionDialog::testConnection()
{
    try {
        // The connection name carries a new UUID, so it never shares a name with another
        // connection. The result is held only until the end of this block.
        auto db = Database::open(connectionString(), QStringLiteral("teste-") + QUuid::createUuid().toString());
        prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Conexão realizada com sucesso."));
    } catch (const DatabaseError &e) {
        prompter().error(this, QStringLiteral("Erro"), e.message());
    }
}

} // namespace orvel::gui
