#pragma once

#include "SpedWorker.h"

#include <QList>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

class QProgressBar;
class QPushButton;
class QWidget;

namespace orvel::gui {

// The generation part of a SPED window: its gauge, its "Gerar" and
// "Cancelar" buttons and the worker that writes the file off the
// user-interface thread on a connection of its own.
class GeracaoNaJanela : public QObject {
    Q_OBJECT
public:
    GeracaoNaJanela(QWidget *janela, QProgressBar *barra, QPushButton *gerar, QPushButton *cancelar);

    bool gerando() const { return m_gerando; }
    // Starts the job: the gauge follows it, "Cancelar" may stop it. When it
    // writes its file, `gerado` gets where and how it went; a check before
    // generating that stops it has said why; a failure or a cancel is said
    // in a message and empties the gauge.
    void inicia(const Database &main, TrabalhoSped trabalho, std::function<void(const sped::ArquivoGerado &)> gerado);
    // The same for work that needs no database.
    void inicia(TrabalhoNoFundo trabalho, std::function<void(const sped::ArquivoGerado &)> gerado);
    void cancela();
    // The window lets go of the worker (closing): the worker stops at its
    // next check and cleans up after itself; nothing it says is shown.
    void encerra();
    // Closing the window: while the work runs the clerk is asked first
    // ("Não" is the default); true (and the worker let go) when the window
    // may close.
    bool encerraAoFechar();

signals:
    // The work ended, whatever the way (done, failed, cancelled, let go).
    void terminou();

private:
    QWidget *m_janela;
    QProgressBar *m_barra;
    QPushButton *m_gerar;
    QPushButton *m_cancelar;
    bool m_gerando = false;
    std::shared_ptr<std::atomic<bool>> m_cancelamento; // shared with the running worker
    QList<QMetaObject::Connection> m_conexoes;
};

} // namespace orvel::gui
