#include "SpedFiscalWorker.h"

#include "app/Erros.h"
#include "sped/fiscal/GeracaoSpedFiscal.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QUuid>

namespace orvel::gui {

namespace {

QMutex g_mutex;
QList<QPointer<SpedFiscalWorker>> g_workers;
QList<QPointer<QThread>> g_threads;

} // namespace

SpedFiscalWorker::SpedFiscalWorker(const Database &main, sped::fiscal::SpedFiscalParams params, QString pasta)
    : m_main(main), m_params(std::move(params)), m_pasta(std::move(pasta))
{
}

SpedFiscalWorker *SpedFiscalWorker::inicia(const Database &main, sped::fiscal::SpedFiscalParams params, QString pasta)
{
    auto *thread = new QThread;
    auto *worker = new SpedFiscalWorker(main, std::move(params), std::move(pasta));
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &SpedFiscalWorker::run);
    // Direct: the thread must end even while the program waits for it.
    connect(worker, &SpedFiscalWorker::ended, thread, &QThread::quit, Qt::DirectConnection);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    {
        QMutexLocker lock(&g_mutex);
        g_workers << worker;
        g_threads << thread;
    }
    thread->start();
    return worker;
}

void SpedFiscalWorker::encerraTodas()
{
    QList<QPointer<SpedFiscalWorker>> workers;
    QList<QPointer<QThread>> threads;
    {
        QMutexLocker lock(&g_mutex);
        workers.swap(g_workers);
        threads.swap(g_threads);
    }
    for (const QPointer<SpedFiscalWorker> &w : std::as_const(workers))
        if (w)
            w->cancel();
    for (const QPointer<QThread> &t : std::as_const(threads))
        if (t)
            t->wait();
}

void SpedFiscalWorker::run()
{
    try {
        // Its own connection: one is never shared between threads, and the
        // register 1601 table is created on the connection that generates.
        auto db = m_main.openAnother(QStringLiteral("sped-") + QUuid::createUuid().toString());
        sped::Progress progresso;
        progresso.report = [this](int percent) { emit progress(percent); };
        progresso.cancel = &m_cancel;
        const sped::fiscal::ArquivoGerado arquivo =
            sped::fiscal::gerarArquivoSpedFiscal(*db, m_params, m_pasta, progresso);
        emit finished(arquivo.caminho, arquivo.linhas);
    } catch (const sped::GenerationCancelled &) {
        emit cancelled();
    } catch (...) {
        emit failed(mensagemDeErro(std::current_exception()));
    }
    emit ended();
}

} // namespace orvel::gui
