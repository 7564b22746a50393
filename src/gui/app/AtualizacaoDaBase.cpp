/*
 * Runs the configured database updater as a detached process and follows its progress through the
 * label it is given. iniciaAoAbrir and executaNovamente read the command from the settings and
 * call inicia. inicia shows the waiting text, notes the start time and starts the two-second
 * timer. confere then polls the runner's log for an outcome against that time and stops the timer
 * once there is one. An error turns the label into a clickable link; the event filter catches its
 * left click and calls executaNovamente.
 */
#include "AtualizacaoDaBase.h"

#include "Prompter.h"
#include "config/AppSettings.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>

namespace orvel::gui {

namespace {

const char *const kAtualizando = "Atualizando base de dados...";
const char *const kNaoAtualizada = "A base de dados não foi completamente atualizada, alguns processoas podem não "
                                   "funcionar corretamente. Clique aqui para tentar novamente.";

// The runner counts as found only when its path names an existing executable file.
bool encontrado(const ComandoAtualizador &c)
{
    const QFileInfo programa(c.programa);
    return programa.isFile() && programa.isExecutable();
}

} // namespace

AtualizacaoDaBase::AtualizacaoDaBase(QLabel *rotulo, QObject *parent)
    : QObject(parent), m_rotulo(rotulo), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("TimerRodascript"));
    // Two seconds pass between reads of the runner's log.
    m_timer->setInterval(2000);
    connect(m_timer, &QTimer::timeout, this, &AtualizacaoDaBase::confere);
    m_rotulo->hide();
    // The filter catches clicks on the label once it shows an error.
    m_rotulo->installEventFilter(this);
}

// A run is in progress exactly while the timer runs.
bool AtualizacaoDaBase::aguardando() const
{
    return m_timer->isActive();
}

bool AtualizacaoDaBase::iniciaAoAbrir()
{
    m_comando = comandoAtualizador(AppSettings());
    if (!m_comando || !encontrado(*m_comando))
        return false;
    return inicia(*m_comando);
}

bool AtualizacaoDaBase::inicia(const ComandoAtualizador &comando)
{
    mostraAguardando();
    // The start time is taken before the process starts and is given to resultadoAtualizador on
    // each poll.
    m_inicio = QDateTime::currentDateTime();
    // Detached: the update goes on to its end even when the program closes.
    if (!QProcess::startDetached(comando.programa, comando.argumentos, QFileInfo(comando.programa).absolutePath())) {
        mostraErro(QStringLiteral("Não foi possível iniciar \"%1\".").arg(comando.programa));
        return false;
    }
    m_timer->start();
    return true;
}

void AtualizacaoDaBase::executaNovamente()
{
    // A click or menu request during a run is ignored. The command is read again each time, so a
    // change to the settings applies without a restart.
    if (aguardando())
        return;
    m_comando = comandoAtualizador(AppSettings());
    if (!m_comando) {
        m_rotulo->hide();
        prompter().information(m_rotulo->window(), QStringLiteral("Informação"),
                               QStringLiteral("Nenhum atualizador da base de dados está configurado neste "
                                              "computador.\rPeça ao suporte para informá-lo na configuração "
                                              "(Atualizacao/Comando)."));
        return;
    }
    if (!encontrado(*m_comando)) {
        m_rotulo->hide();
        prompter().warning(m_rotulo->window(), QStringLiteral("Atenção"),
                           QStringLiteral("O arquivo \"%1\" não foi encontrado!")
                               .arg(QFileInfo(m_comando->programa).fileName()));
        return;
    }
    inicia(*m_comando);
}

void AtualizacaoDaBase::confere()
{
    if (!m_comando)
        return;
    // No value means no outcome yet, so polling goes on. An empty text means success and hides the
    // label. Any other text is the error, which becomes the label's tooltip.
    const std::optional<QString> erro = resultadoAtualizador(m_comando->arquivoLog, m_inicio);
    if (!erro)
        return;
    m_timer->stop();
    if (erro->isEmpty())
        m_rotulo->hide();
    else
        mostraErro(*erro);
}

void AtualizacaoDaBase::mostraAguardando()
{
    m_comErro = false;
    m_rotulo->setText(QString::fromUtf8(kAtualizando));
    m_rotulo->setToolTip(QString());
    m_rotulo->setStyleSheet(QStringLiteral("color: black;"));
    m_rotulo->unsetCursor();
    m_rotulo->show();
}

void AtualizacaoDaBase::mostraErro(const QString &erro)
{
    m_comErro = true;
    m_rotulo->setText(QString::fromUtf8(kNaoAtualizada));
    m_rotulo->setToolTip(erro);
    m_rotulo->setStyleSheet(QStringLiteral("color: blue;"));
    m_rotulo->setCursor(Qt::PointingHandCursor);
    m_rotulo->show();
}

bool AtualizacaoDaBase::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the label while it shows an error starts a rerun, and the
    // event is then consumed. Other events pass on normally.
    if (watched == m_rotulo && m_comErro && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        executaNovamente();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvel::gui
