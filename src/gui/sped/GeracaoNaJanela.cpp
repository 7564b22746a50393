/*
 * Ties a background SPED job to a window's gauge and its two buttons. inicia disables "Gerar",
 * enables "Cancelar", makes a fresh cancel flag shared with the worker and connects the worker's
 * signals. Every way out (finished, desistiu, failed, cancelled, closing) goes through encerra,
 * which raises the flag, drops those connections, restores the buttons and emits terminou, so
 * after it nothing the worker says reaches the window.
 */
#include "GeracaoNaJanela.h"

#include "app/Prompter.h"

#include <QProgressBar>
#include <QPushButton>

namespace orvel::gui {

GeracaoNaJanela::GeracaoNaJanela(QWidget *janela, QProgressBar *barra, QPushButton *gerar, QPushButton *cancelar)
    : QObject(janela), m_janela(janela), m_barra(barra), m_gerar(gerar), m_cancelar(cancelar)
{
    // Nothing runs yet, so "Cancelar" starts disabled.
    m_cancelar->setEnabled(false);
}

void GeracaoNaJanela::inicia(const Database &main, TrabalhoSped trabalho,
                             std::function<void(const sped::ArquivoGerado &)> gerado)
{
    inicia(naPropriaConexao(main, std::move(trabalho)), std::move(gerado));
}

void GeracaoNaJanela::inicia(TrabalhoNoFundo trabalho, std::function<void(const sped::ArquivoGerado &)> gerado)
{
    m_barra->setValue(0);
    m_gerar->setEnabled(false);
    m_cancelar->setEnabled(true);
    m_gerando = true;
    // Each job gets its own flag: a worker let go earlier keeps the flag encerra raised, while the
    // new job starts clear.
    m_cancelamento = std::make_shared<std::atomic<bool>>(false);
    SpedWorker *worker = SpedWorker::cria(m_janela, std::move(trabalho), m_cancelamento);
    // encerra runs first, so buttons are restored and connections gone before the modal message;
    // the gauge is emptied after it.
    const auto falhou = [this](const QString &titulo, const QString &mensagem, bool erro) {
        encerra();
        m_barra->setValue(0);
        if (erro)
            prompter().error(m_janela, titulo, mensagem);
        else
            prompter().information(m_janela, titulo, mensagem);
    };
    m_conexoes = {
        connect(worker, &SpedWorker::progress, m_barra, &QProgressBar::setValue),
        connect(worker, &SpedWorker::finished, this,
                [this, gerado](const sped::ArquivoGerado &arquivo) {
                    // encerra must come before gerado: a callback that starts another job, as the
                    // merge window's does, makes new connections and a new flag that encerra would
                    // otherwise wipe.
                    encerra();
                    gerado(arquivo);
                }),
        connect(worker, &SpedWorker::desistiu, this, &GeracaoNaJanela::encerra),
        connect(worker, &SpedWorker::failed, this,
                [falhou](const QString &message) { falhou(QStringLiteral("Erro"), message, true); }),
        connect(worker, &SpedWorker::cancelled, this,
                [falhou] { falhou(QStringLiteral("Informação"), QStringLiteral("Geração cancelada."), false); }),
    };
    worker->inicia(); // from here on the worker belongs to its thread
}

void GeracaoNaJanela::cancela()
{
    // Between jobs the flag is null, so cancelling then does nothing.
    if (m_cancelamento)
        m_cancelamento->store(true);
}

bool GeracaoNaJanela::encerraAoFechar()
{
    // The question is asked only while a job runs; a "no" keeps the window open and the job going.
    if (m_gerando && !confirmaSairDoTrabalho(m_janela))
        return false;
    encerra();
    return true;
}

void GeracaoNaJanela::encerra()
{
    cancela();
    for (const QMetaObject::Connection &c : std::as_const(m_conexoes))
        disconnect(c);
    m_conexoes.clear();
    // The flag is raised in cancela before this share is dropped, so the worker given it still
    // sees the stop.
    m_cancelamento.reset();
    m_gerando = false;
    m_cancelar->setEnabled(false);
    m_gerar->setEnabled(true);
    emit terminou();
}

} // namespace orvel::gui
