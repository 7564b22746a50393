#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace orvel::gui {

// First-run connection dialog: a SQL Server (over ODBC/FreeTDS) or an
// embedded SQLite file, with "Testar conexão". The result is a connection
// string for ConfSQL.ini.
class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConnectionDialog(QWidget *parent = nullptr);

    QString connectionString() const;
    void testConnection();

private:
    QRadioButton *m_sqlServer = nullptr;
    QRadioButton *m_sqlite = nullptr;
    QLineEdit *m_server = nullptr;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_file = nullptr;
};

} // namespace orvel::gui
