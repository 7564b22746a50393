/*
 * Runs a SPED Fiscal generation on a thread of its own. cria() creates the worker and a new
 * QThread, moves the worker onto the thread and wires start, end and deletion. inicia() then
 * records the thread and its cancel flag in a file-level list and starts the thread. run() opens
 * its own database connection and calls gera(), which runs the checks and then the generation. It
 * maps each outcome to one signal and always emits ended(). encerraTodas() sets every recorded
 * flag and waits for the threads.
 */
#include "SpedFiscalWorker.h"

#include "InterlocutorDaJanela.h"
#include "app/Erros.h"
#include "sped/fiscal/GeracaoSpedFiscal.h"

#include <QList>
#include <QPointer>
#include <QThread>
#include <QUuid>

namespace orvel::gui {

namespace {

// The generations still running, for the wait at exit. Used on the
// user-interface thread only, where the threads are also deleted.
struct EmAndamento {
    QPointer<QThread> thread;
    std::shared_ptr<std::atomic<bool>> cancelar;
};
// A QPointer entry becomes null once Qt deletes its thread, and that is how finished entries are
// recognised.
QList<EmAndamento> g_emAndamento;

} // namespace

SpedFiscalWorker::SpedFiscalWorker(const Database &main, sped::fiscal::SpedFiscalParams params, QString pasta,
                                   QString usuario, QWidget *janela, std::shared_ptr<std::atomic<bool>> cancelar)
    : m_main(main), m_params(std::move(params)), m_pasta(std::move(pasta)), m_usuario(std::move(usuario)),
      m_janela(janela), m_cancelar(std::move(cancelar))
{
}

SpedFiscalWorker *SpedFiscalWorker::cria(const Database &main, sped::fiscal::SpedFiscalParams params, QString pasta,
                                         QString usuario, QWidget *janela,
                                         std::shared_ptr<std::atomic<bool>> cancelar)
{
    auto *thread = new QThread;
    auto *worker = new SpedFiscalWorker(main, std::move(params), std::move(pasta), std::move(usuario), janela,
                                        std::move(cancelar));
    worker->m_thread = thread;
    // Because the worker lives on the new thread, run() executes there when started fires.
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &SpedFiscalWorker::run);
    // Direct: the thread must end even while the program waits for it.
    connect(worker, &SpedFiscalWorker::ended, thread, &QThread::quit, Qt::DirectConnection);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    // Once the thread's event loop ends, both the worker and the thread free themselves.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    return worker;
}

void SpedFiscalWorker::inicia()
{
    // Drops entries whose thread is already deleted, so the list holds only live generations.
    g_emAndamento.removeIf([](const EmAndamento &e) { return e.thread.isNull(); });
    g_emAndamento.append({m_thread, m_cancelar});
    m_thread->start();
}

void SpedFiscalWorker::encerraTodas()
{
    // Takes the whole list and leaves the global one empty.
    const QList<EmAndamento> todas = std::exchange(g_emAndamento, {});
    // All flags are set before the first wait, so the generations stop side by side and not one
    // after another.
    for (const EmAndamento &e : todas)
        e.cancelar->store(true);
    for (const EmAndamento &e : todas)
        if (e.thread)
            e.thread->wait();
}

void SpedFiscalWorker::run()
{
    try {
        // Its own connection: one is never shared between threads, and the
        // register 1601 table is created on the connection that generates.
        auto db = m_main.openAnother(QStringLiteral("sped-") + QUuid::createUuid().toString());
        gera(*db);
    } catch (const sped::GenerationCancelled &) {
        emit cancelled();
    } catch (...) {
        emit failed(mensagemDeErro(std::current_exception()));
    }
    // Emitted after every outcome, because each exception is caught; this is what quits the
    // thread.
    emit ended();
}

void SpedFiscalWorker::gera(Database &db)
{
    InterlocutorDaJanela interlocutor(m_janela, *m_cancelar);
    const bool seguir = sped::fiscal::verificaSpedFiscal(db, m_params, m_usuario, m_pasta, interlocutor);
    // A cancel during the checks is reported as cancelled even when the checks said to go on.
    if (m_cancelar->load())
        throw sped::GenerationCancelled();
    if (!seguir) {
        emit desistiu();
        return;
    }
    sped::Progress progresso;
    // Runs on the worker thread, so the window receives progress through a queued signal.
    progresso.report = [this](int percent) { emit progress(percent); };
    progresso.cancel = m_cancelar.get();
    const sped::fiscal::ArquivoGerado arquivo = sped::fiscal::gerarArquivoSpedFiscal(db, m_params, m_pasta, progresso);
    emit finished(arquivo.caminho, arquivo.linhas, arquivo.verificacao);
}

} // namespace orvel::gui
