#pragma once

#include "sped/common/GeracaoSped.h"
#include "sped/common/Progress.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace orvel::gui {

// What one generation does on the worker's own connection: runs the checks
// before generating (speaking to the clerk through `interlocutor`), then
// writes the file and says where (a SPED Fiscal or a PIS/COFINS file, with
// the parameters the window collected). Nothing when a check stopped it.
using TrabalhoSped = std::function<std::optional<sped::ArquivoGerado>(Database &db, sped::Interlocutor &interlocutor,
                                                                      const sped::Progress &progresso)>;
// Work of a window off its thread that needs no database (the merge of
// finished files): it writes a file and says where, or nothing when it
// stopped after saying why.
using TrabalhoNoFundo =
    std::function<std::optional<sped::ArquivoGerado>(sped::Interlocutor &interlocutor, const sped::Progress &progresso)>;
// The SPED job on a connection of its own, opened from `main` on the
// worker's thread: one is never shared between threads, and the register
// 1601 table is created on the connection that generates. `main` outlives
// every generation: the program waits for them at exit.
TrabalhoNoFundo naPropriaConexao(const Database &main, TrabalhoSped trabalho);

// Runs one SPED generation off the user-interface thread, on a connection
// of its own, and reports progress and the outcome by signals. The checks
// before generating run there too (on a large store's month they read the
// whole period); their messages and questions go through the window.
// The worker and its thread delete themselves when the generation ends, so
// the window that started it may close at once: it stops the worker through
// the shared cancel flag and never touches the worker object once started.
class SpedWorker : public QObject {
    Q_OBJECT
public:
    // Prepares a generation on a new thread; connect to its signals, then
    // call inicia() (from the thread that created it).
    static SpedWorker *cria(QWidget *janela, TrabalhoNoFundo trabalho, std::shared_ptr<std::atomic<bool>> cancelar);
    void inicia();
    // Asks every running generation to stop and waits for them (at exit).
    static void encerraTodas();

signals:
    void progress(int percent);
    void finished(const orvel::sped::ArquivoGerado &arquivo);
    void failed(const QString &message);
    void cancelled();
    void desistiu(); // a check before generating stopped it, its message already given
    void ended();

private:
    SpedWorker(QWidget *janela, TrabalhoNoFundo trabalho, std::shared_ptr<std::atomic<bool>> cancelar);
    void run();

    QPointer<QWidget> m_janela; // read on the user-interface thread only
    TrabalhoNoFundo m_trabalho;
    std::shared_ptr<std::atomic<bool>> m_cancelar;
    QThread *m_thread = nullptr;
};

} // namespace orvel::gui
