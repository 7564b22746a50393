#include "SpedWorker.h"

#include "InterlocutorDaJanela.h"
#include "app/Erros.h"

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

SpedWorker::SpedWorker(const Database &main, QWidget *janela, TrabalhoSped trabalho,
                       std::shared_ptr<std::atomic<bool>> cancelar)
    : m_main(main), m_janela(janela), m_trabalho(std::move(trabalho)), m_cancelar(std::move(cancelar))
{
}

SpedWorker *SpedWorker::cria(const Database &main, QWidget *janela, TrabalhoSped trabalho,
                             std::shared_ptr<std::atomic<bool>> cancelar)
{
    auto *thread = new QThread;
    auto *worker = new SpedWorker(main, janela, std::move(trabalho), std::move(cancelar));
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
    g_emAndamento.removeIf([](const EmAndamento &e) { return e.thread.isNull(); });
    g_emAndamento.append({m_thread, m_cancelar});
    m_thread->start();
}

void SpedWorker::encerraTodas()
{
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
        // Its own connection: one is never shared between threads, and the
        // register 1601 table is created on the connection that generates.
        auto db = m_main.openAnother(QStringLiteral("sped-") + QUuid::createUuid().toString());
        sped::Progress progresso;
        progresso.report = [this](int percent) { emit progress(percent); };
        progresso.cancel = m_cancelar.get();
        InterlocutorDaJanela interlocutor(m_janela, m_cancelar);
        const std::optional<sped::ArquivoGerado> arquivo = m_trabalho(*db, interlocutor, progresso);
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
    emit ended();
}

} // namespace orvel::gui
