#pragma once

#include "sped/fiscal/VerificacoesSpedFiscal.h"

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>

namespace orvel::gui {

// Lets the checks before a generation, running on the generation's own
// thread, speak to the clerk through the window that started them: each
// message or question is shown on the user-interface thread while the
// checks wait for the answer. The wait gives up, as a "no", when the
// generation is cancelled or the window is gone, so closing the window or
// the program never hangs on a question nobody will answer.
class InterlocutorDaJanela : public sped::fiscal::Interlocutor {
public:
    InterlocutorDaJanela(QWidget *janela, const std::atomic<bool> &cancelar);

    void atencao(const QString &texto) override;
    void erro(const QString &texto) override;
    bool confirma(const QString &texto) override;
    void abreArquivo(const QString &caminho) override;

private:
    bool naJanela(std::function<bool(QWidget *)> pergunta);

    QPointer<QWidget> m_janela;
    const std::atomic<bool> &m_cancelar;
};

} // namespace orvel::gui
