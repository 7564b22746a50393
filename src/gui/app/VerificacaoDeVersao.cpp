/*
 * Checks now and then whether a newer program version is recorded, on a worker thread with its own
 * connection, and tells the window. The timer pauses while a check runs and restarts when the
 * thread finishes. Results reach this object's thread through the finished signal. Versions
 * already reported are remembered, so a timed check tells each one only once. verificaServidor
 * separately looks for a newer program file on the server.
 */
#include "VerificacaoDeVersao.h"

#include "FormPrincipal.h"
#include "Prompter.h"
#include "app/VersaoPrograma.h"
#include "erros/Erros.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <memory>

namespace orvel::gui {

VerificacaoDeVersao::VerificacaoDeVersao(QWidget *janela, const Database &db, int intervaloMs)
    : QObject(janela), m_janela(janela), m_db(db), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("tmrAtualizacao"));
    m_timer->setInterval(intervaloMs);
    connect(m_timer, &QTimer::timeout, this, [this] { verificaAgora(false); });
    m_timer->start();
}

VerificacaoDeVersao::~VerificacaoDeVersao()
{
    if (m_thread) {
        // Disconnecting first keeps the finished handler from running on this object while it is
        // destroyed; the wait lets the worker end before it is deleted.
        m_thread->disconnect(this);
        m_thread->wait();
        delete m_thread;
    }
}

void VerificacaoDeVersao::verificaAgora(bool informaSempre)
{
    // One check at a time: a request made while one runs is dropped, even an explicit one.
    if (m_thread)
        return;
    m_timer->stop();
    const QString propria = FormPrincipal::compilacao();
    // Shared between the worker and the finished handler, so the result lives until both are done.
    auto situacao = std::make_shared<SituacaoVersao>();
    auto erro = std::make_shared<QString>();
    const Database &principal = m_db;
    // The worker opens its own connection, named uniquely with a UUID, from the main one, which is
    // captured by reference; the destructor's wait keeps it in use only while this object exists.
    // Any exception becomes the error text.
    m_thread = QThread::create([&principal, propria, situacao, erro] {
        try {
            std::unique_ptr<Database> db =
                principal.openAnother(QStringLiteral("ConexaoThread-") + QUuid::createUuid().toString());
            *situacao = verificaVersao(*db, propria);
        } catch (...) {
            *erro = mensagemDeErro(std::current_exception());
        }
    });
    connect(m_thread, &QThread::finished, this, [this, situacao, erro, informaSempre] {
        // Clearing the pointer lets the next check start; deleteLater frees the finished thread
        // later.
        m_thread->deleteLater();
        m_thread = nullptr;
        m_timer->start();
        terminou(situacao->tipo, situacao->versaoGravada, *erro, informaSempre);
    });
    m_thread->start();
}

void VerificacaoDeVersao::terminou(int tipo, const QString &versao, const QString &erro, bool informaSempre)
{
    const QString propria = FormPrincipal::compilacao();
    if (!erro.isEmpty()) {
        // A database that does not answer once a minute is not told once a minute.
        if (informaSempre)
            prompter().error(m_janela, QStringLiteral("Erro"), erro);
        return;
    }
    if (tipo == SituacaoVersao::MaisNova) {
        // A timed check tells a given newer version once; an explicit check tells it every time.
        if (informaSempre || !m_informadas.contains(versao))
            prompter().information(m_janela, QStringLiteral("Informação"), mensagemVersaoMaisNova(versao, propria));
        m_informadas.insert(versao);
        return;
    }
    if (informaSempre)
        prompter().information(m_janela, QStringLiteral("Informação"),
                               QStringLiteral("Nenhuma versão mais nova foi encontrada. Versão em uso: %1.")
                                   .arg(propria));
}

void VerificacaoDeVersao::verificaServidor(Database &db)
{
    QString arquivo;
    try {
        arquivo = programaMaisNovoNoServidor(db, QCoreApplication::applicationFilePath());
    } catch (...) {
        return; // the login goes on: the folder is only looked at
    }
    // An empty name means no newer file was found.
    if (arquivo.isEmpty())
        return;
    prompter().warning(m_janela, QStringLiteral("Atenção"), mensagemVersaoNoServidor(arquivo));
}

} // namespace orvel::gui
