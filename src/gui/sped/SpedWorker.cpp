/*
 * Runs a SPED job on a QThread of its own and keeps a file-local list of running jobs, so the
 * program can stop them and wait for them at exit. cria builds the thread and the worker and wires
 * their lifetimes: the thread's start runs run(), ended quits the thread, and the thread's finish
 * deletes both objects. inicia records the thread with its cancel flag and starts it. run turns
 * the job's result or exception into an outcome signal, then emits ended. encerraTodas raises
 * every recorded flag and waits on each thread still alive.
 */
#include "SpedWorker.h"

#include "InterlocutorDaJanela.h"
#include "erros/Erros.h"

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
QList<EmAndamento> g_emAndamento;

} // namespace

TrabalhoNoFundo naPropriaConexao(const Database &main, TrabalhoSped trabalho)
{
    // `main` is captured by reference and the connection is opened only when the job runs, on the
    // worker's thread. The UUID gives every run a distinct connection name, so two generations at
    // once never clash.
    return [&main, trabalho = std::move(trabalho)](sped::Interlocutor &interlocutor, const sped::Progress &progresso) {
        auto db = main.openAnother(QStringLiteral("sped-") + QUuid::createUuid().toString());
        return trabalho(*db, interlocutor, progresso);
    };
}

SpedWorker::SpedWorker(QWidget *janela, TrabalhoNoFundo trabalho, std::shared_ptr<std::atomic<bool>> cancelar)
    : m_janela(janela), m_trabalho(std::move(trabalho)), m_cancelar(std::move(cancelar))
{
}

SpedWorker *SpedWorker::cria(QWidget *janela, TrabalhoNoFundo trabalho, std::shared_ptr<std::atomic<bool>> cancelar)
{
    auto *thread = new QThread;
    auto *worker = new SpedWorker(janela, std::move(trabalho), std::move(cancelar));
    worker->m_thread = thread;
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &SpedWorker::run);
    // Direct: the thread must end even while the program waits for it.
    connect(worker, &SpedWorker::ended, thread, &QThread::quit, Qt::DirectConnection);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    return worker;
}

void SpedWorker::inicia()
{
    // Drops entries whose thread has already deleted itself (its QPointer went null), so the list
    // holds only live threads.
    g_emAndamento.removeIf([](const EmAndamento &e) { return e.thread.isNull(); });
    g_emAndamento.append({m_thread, m_cancelar});
    m_thread->start();
}

void SpedWorker::encerraTodas()
{
    // All flags are raised before any wait, so the threads wind down together rather than one
    // after another.
    const QList<EmAndamento> todas = std::exchange(g_emAndamento, {});
    for (const EmAndamento &e : todas)
        e.cancelar->store(true);
    for (const EmAndamento &e : todas)
        if (e.thread)
            e.thread->wait();
}

void SpedWorker::run()
{
    try {
        sped::Progress progresso;
        progresso.report = [this](int percent) { emit progress(percent); };
        progresso.cancel = m_cancelar.get();
        InterlocutorDaJanela interlocutor(m_janela, m_cancelar);
        const std::optional<sped::ArquivoGerado> arquivo = m_trabalho(interlocutor, progresso);
        if (arquivo)
            emit finished(*arquivo);
        else if (m_cancelar->load())
            emit cancelled(); // the clerk's "no" to a question was the cancel
        else
            emit desistiu();
    } catch (const sped::GenerationCancelled &) {
        emit cancelled();
    } catch (...) {
        emit failed(mensagemDeErro(std::current_exception()));
    }
    // Reached after each outcome, including a failure, so the thread is told to quit.
    emit ended();
}

} // namespace orvel::gui
