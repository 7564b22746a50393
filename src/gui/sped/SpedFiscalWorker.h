#pragma once

#include "sped/fiscal/SpedFiscalParams.h"
#include "sped/verificacao/VerificadorSped.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>

class QThread;

namespace orvel::gui {

// Runs one SPED Fiscal generation off the user-interface thread, on a
// connection of its own, and reports progress and the outcome by signals.
// The checks before generating run there too (on a large store's month they
// read the whole period), speaking to the clerk through the window.
// The worker and its thread delete themselves when the generation ends, so
// the window that started it may close at once: it stops the worker through
// the shared cancel flag and never touches the worker object once started.
class SpedFiscalWorker : public QObject {
    Q_OBJECT
public:
    // Prepares a generation on a new thread; connect to its signals, then
    // call inicia() (from the thread that created it).
    static SpedFiscalWorker *cria(const Database &main, sped::fiscal::SpedFiscalParams params, QString pasta,
                                  QString usuario, QWidget *janela, std::shared_ptr<std::atomic<bool>> cancelar);
    void inicia();
    // Asks every running generation to stop and waits for them (at exit).
    static void encerraTodas();

signals:
    void progress(int percent);
    void finished(const QString &file, int lines, const orvel::sped::ResultadoVerificacao &verificacao);
    void failed(const QString &message);
    void cancelled();
    void desistiu(); // a check before generating stopped it, its message already given
    void ended();

private:
    SpedFiscalWorker(const Database &main, sped::fiscal::SpedFiscalParams params, QString pasta, QString usuario,
                     QWidget *janela, std::shared_ptr<std::atomic<bool>> cancelar);
    void run();
    void gera(Database &db);

    const Database &m_main; // outlives every generation: the program waits for them at exit
    sped::fiscal::SpedFiscalParams m_params;
    QString m_pasta;
    QString m_usuario;
    QPointer<QWidget> m_janela; // read on the user-interface thread only
    std::shared_ptr<std::atomic<bool>> m_cancelar;
    QThread *m_thread = nullptr;
};

} // namespace orvel::gui
