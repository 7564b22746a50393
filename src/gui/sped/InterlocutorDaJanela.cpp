/*
 * Carries the checks' messages and questions from the generation thread to the user-interface
 * thread. Each one is queued to the application object, and the calling thread polls a semaphore
 * until the answer is posted or the cancel flag rises. Messages return true only to share the
 * question path; abreArquivo is queued without waiting.
 */
#include "InterlocutorDaJanela.h"

#include "app/Prompter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QSemaphore>
#include <QUrl>
#include <memory>

namespace orvel::gui {

namespace {

// Shared by the waiting thread and the answer, which may come after the
// waiting thread has given up.
struct Resposta {
    // Held by both the caller and the queued lambda, so a late answer writes into memory still
    // alive.
    QSemaphore pronta;
    // Atomic because it is written on the user-interface thread and read on the generation thread.
    std::atomic<bool> valor = false;
};

// A cancel is noticed within about this many milliseconds.
constexpr int kEsperaMs = 50;

} // namespace

InterlocutorDaJanela::InterlocutorDaJanela(QWidget *janela, const std::atomic<bool> &cancelar)
    : m_janela(janela), m_cancelar(cancelar)
{
}

void InterlocutorDaJanela::atencao(const QString &texto)
{
    naJanela([texto](QWidget *janela) {
        prompter().warning(janela, QStringLiteral("Atenção"), texto);
        return true;
    });
}

void InterlocutorDaJanela::erro(const QString &texto)
{
    naJanela([texto](QWidget *janela) {
        prompter().error(janela, QStringLiteral("Erro"), texto);
        return true;
    });
}

bool InterlocutorDaJanela::confirma(const QString &texto)
{
    return naJanela([texto](QWidget *janela) {
        return prompter().question(janela, QStringLiteral("Confirmação"), texto);
    });
}

void InterlocutorDaJanela::abreArquivo(const QString &caminho)
{
    QMetaObject::invokeMethod(qApp, [caminho] { QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); });
}

bool InterlocutorDaJanela::naJanela(std::function<bool(QWidget *)> pergunta)
{
    auto resposta = std::make_shared<Resposta>();
    QMetaObject::invokeMethod(qApp, [janela = m_janela, pergunta = std::move(pergunta), resposta] {
        // The QPointer is null once the window is gone: the answer stays false, yet the semaphore
        // is still released.
        if (janela)
            resposta->valor = pergunta(janela);
        resposta->pronta.release();
    });
    // On cancel it returns false at once; the queued question may still run later against the
    // shared Resposta.
    while (!resposta->pronta.tryAcquire(1, kEsperaMs))
        if (m_cancelar.load())
            return false;
    return resposta->valor;
}

} // namespace orvel::gui
