#pragma once

#include "app/AtualizadorDaBase.h"

#include <QDateTime>
#include <QObject>
#include <optional>

class QLabel;
class QTimer;

namespace orvel::gui {

// The database update runner seen from the main window: started at start-up
// when the installation configures one (never a shell, its arguments as a
// list), the label "Atualizando base de dados..." while it works, watched
// every two seconds for the outcome it writes; an error turns the label into
// a blue link that runs it again. Without a configured runner there is no
// label and nothing runs.
class AtualizacaoDaBase : public QObject {
    Q_OBJECT
public:
    // `rotulo` is the main window's `lblMensagem`, hidden until a run starts.
    AtualizacaoDaBase(QLabel *rotulo, QObject *parent);

    // Starts the runner when one is configured and found; false otherwise
    // (nothing shown).
    bool iniciaAoAbrir();
    // The blue label's click and the menu entry: runs it again, or says why
    // it cannot.
    void executaNovamente();
    bool aguardando() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inicia(const ComandoAtualizador &comando);
    void confere();
    void mostraAguardando();
    void mostraErro(const QString &erro);

    QLabel *m_rotulo;
    QTimer *m_timer;
    std::optional<ComandoAtualizador> m_comando;
    QDateTime m_inicio;
    bool m_comErro = false;
};

} // namespace orvel::gui
