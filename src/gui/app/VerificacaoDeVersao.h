#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QThread;
class QTimer;
class QWidget;

namespace orvel {
class Database;
}

namespace orvel::gui {

// The periodic look at the program version stored in the database (once a
// minute, on a thread of its own with a connection of its own, the timer
// stopped while it runs) and the look at the company's program folder after
// each login. A newer version is told once per version found and never
// installed: the program does not replace itself.
class VerificacaoDeVersao : public QObject {
    Q_OBJECT
public:
    VerificacaoDeVersao(QWidget *janela, const Database &db, int intervaloMs = 60000);
    // Waits for a check still running (its connection is opened from `db`).
    ~VerificacaoDeVersao() override;

    // Starts a check now unless one runs. `informaSempre` (the menu entry):
    // also says when the version is the newest, or why it could not look.
    void verificaAgora(bool informaSempre);
    // The company's program folder, on the user-interface thread's connection.
    void verificaServidor(Database &db);
    bool verificando() const { return m_thread != nullptr; }

private:
    void terminou(int tipo, const QString &versao, const QString &erro, bool informaSempre);

    QWidget *m_janela;
    const Database &m_db;
    QTimer *m_timer;
    QThread *m_thread = nullptr;
    QSet<QString> m_informadas;
};

} // namespace orvel::gui
