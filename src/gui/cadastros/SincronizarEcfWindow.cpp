/*
 * Runs the ECF memory-file synchronization on a worker QThread while the window stays responsive.
 * btnSincronizarClick checks the path, fills ParametrosSincronizacaoEcf from the controls, locks
 * the buttons and starts the thread. The worker opens its own database connection, runs
 * sincronizaEcf and sends progress, messages and the outcome back as queued calls, which run on
 * the GUI thread. termina or falhou then call fimDoTrabalho, which joins and deletes the thread
 * and unlocks the buttons. A non-null m_thread means a run is going on. Cancelling goes through a
 * shared atomic flag, set by "Cancelar" and by paraTrabalho on close or destruction.
 */
#include "SincronizarEcfWindow.h"

#include "app/DialogoDeArquivos.h"
#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "cadastros/ProcedimentosEcf.h"
#include "config/MemoriaDoUsuario.h"
#include "db/Database.h"
#include "erros/Erros.h"
#include "sped/JanelaSped.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

namespace orvel::gui {

namespace {

// Gives each run's connection its own name. fetchAndAddRelaxed returns the old value, so the runs
// get "sincronizar-ecf-0", then "-1", and so on, even across several windows.
QAtomicInt g_conexoes;

} // namespace

TFrmSincronizarECF::TFrmSincronizarECF(FormPrincipal *owner) : m_owner(owner)
{
    setWindowTitle(QStringLiteral("Sincronizar dados com os ECF"));
    auto *layout = new QVBoxLayout(this);

    auto *selecao = new QGroupBox(QStringLiteral("Selecionar"));
    auto *selecaoLayout = new QHBoxLayout(selecao);
    m_umArquivo = new QRadioButton(QStringLiteral("1 Arquivo"));
    m_pasta = new QRadioButton(QStringLiteral("Todos arquivos de uma pasta"));
    m_umArquivo->setChecked(true);
    selecaoLayout->addWidget(m_umArquivo);
    selecaoLayout->addWidget(m_pasta);
    layout->addWidget(selecao);

    auto *arquivoLayout = new QHBoxLayout;
    auto *rotuloArquivo = new QLabel(QStringLiteral("&Nome do arquivo"));
    arquivoLayout->addWidget(rotuloArquivo);
    m_arquivo = new QLineEdit;
    rotuloArquivo->setBuddy(m_arquivo);
    m_arquivo->setObjectName(QStringLiteral("EdtArquivo"));
    arquivoLayout->addWidget(m_arquivo, 1);
    auto *procura = new QPushButton(QStringLiteral("..."));
    procura->setObjectName(QStringLiteral("btnProcurar"));
    connect(procura, &QPushButton::clicked, this, &TFrmSincronizarECF::escolheArquivo);
    arquivoLayout->addWidget(procura);
    layout->addLayout(arquivoLayout);

    auto *opcoes = new QGroupBox(QStringLiteral("Importar / Sincronizar"));
    auto *opcoesLayout = new QVBoxLayout(opcoes);
    m_opcoes = new QButtonGroup(this);
    const QStringList textos = cadastros::opcoesSincronizacaoEcf();
    // The button ids are the list indexes, so checkedId() can go straight into p.opcao as the
    // option's index.
    for (int i = 0; i < textos.size(); ++i) {
        auto *opcao = new QRadioButton(textos[i]);
        m_opcoes->addButton(opcao, i);
        opcoesLayout->addWidget(opcao);
    }
    // button() returns nullptr for an id that was never added, so this constant must be an index
    // of the list from opcoesSincronizacaoEcf.
    m_opcoes->button(cadastros::kOpcaoInserirSpedNaoSalvas)->setChecked(true);
    // idToggled fires for the button turned off and for the one turned on; only the second one
    // triggers opcaoMudou, so it runs once per change.
    connect(m_opcoes, &QButtonGroup::idToggled, this, [this](int, bool ligado) {
        if (ligado)
            opcaoMudou();
    });
    layout->addWidget(opcoes);

    m_mostrarFalha = new QCheckBox(QStringLiteral("Mostrar mensagem de falha"));
    m_mostrarFalha->setObjectName(QStringLiteral("CheckBox1"));
    m_apagar = new QCheckBox(QStringLiteral("Apagar registros antigos antes de inserir"));
    m_apagar->setObjectName(QStringLiteral("chk1"));
    layout->addWidget(m_mostrarFalha);
    layout->addWidget(m_apagar);

    m_mensagem1 = new QLabel;
    m_mensagem2 = new QLabel;
    m_status = new QLabel;
    m_barra = new QProgressBar;
    m_barra->setRange(0, 100);
    m_barra->setValue(0);
    m_resumo = new QPlainTextEdit;
    m_resumo->setReadOnly(true);
    layout->addWidget(m_mensagem1);
    layout->addWidget(m_mensagem2);
    layout->addWidget(m_status);
    layout->addWidget(m_barra);
    layout->addWidget(m_resumo, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    m_sincronizar = botao(this, QStringLiteral("&Sincronizar"), "btnSincronizar");
    m_cancelar = botao(this, QStringLiteral("&Cancelar"), "btnCancelar");
    m_cancelar->setEnabled(false);
    QPushButton *sair = botaoSair(this, "btnSair");
    botoes->addWidget(m_sincronizar);
    botoes->addWidget(m_cancelar);
    botoes->addWidget(sair);
    layout->addLayout(botoes);
    connect(m_sincronizar, &QPushButton::clicked, this, &TFrmSincronizarECF::btnSincronizarClick);
    // Before the first run m_cancela is empty. The button is disabled then anyway, and the check
    // guards the dereference.
    connect(m_cancelar, &QPushButton::clicked, this, [this] {
        if (m_cancela)
            m_cancela->store(true);
    });
    // The default option was checked before the idToggled connection existed, so the checkbox's
    // visibility for it is set by hand here.
    opcaoMudou();
}

// The worker's lambda captures this, so the thread has to be stopped and joined before the members
// go away.
TFrmSincronizarECF::~TFrmSincronizarECF()
{
    paraTrabalho();
}

void TFrmSincronizarECF::paraTrabalho()
{
    // The run stops between two lines; what was stored stays stored.
    if (!m_thread)
        return;
    // The flag is read by the worker through progresso.cancel. wait() blocks the GUI thread until
    // the lambda returns.
    m_cancela->store(true);
    m_thread->wait();
    delete m_thread;
    // Cleared so that fimDoTrabalho, reached through a queued termina or falhou, finds no thread
    // and skips the join.
    m_thread = nullptr;
}

void TFrmSincronizarECF::closeEvent(QCloseEvent *event)
{
    // The question is asked only while a run is going on. Ignoring the event keeps the window open
    // and the run going.
    if (m_thread && !confirmaSairDoTrabalho(this)) {
        event->ignore();
        return;
    }
    paraTrabalho();
    event->accept();
}

void TFrmSincronizarECF::opcaoMudou()
{
    // Dropping the old items first only makes sense when inserting the unsaved ones.
    const bool insere = m_opcoes->checkedId() == cadastros::kOpcaoInserirSpedNaoSalvas;
    m_apagar->setVisible(insere);
    // The checkbox is unchecked on every change of option, so switching away and back clears an
    // earlier choice.
    m_apagar->setChecked(false);
}

void TFrmSincronizarECF::escolheArquivo()
{
    // The memory files have no output folder of their own: the first time,
    // the program's folder; then where this clerk took them from last.
    const QString chave = QStringLiteral("Pastas/MemoriaEcf");
    const QString padrao = QCoreApplication::applicationDirPath();
    QString escolhido;
    // In one-file mode, abreNaUltimaPasta handles the remembered folder.
    if (m_umArquivo->isChecked()) {
        escolhido = abreNaUltimaPasta(this, chave, padrao, QStringLiteral("Arquivo da memória do ECF"),
                                      QStringLiteral("Arquivos texto (*.txt);;Todos os arquivos (*)"));
    } else {
        escolhido =
            dialogoDeArquivos().pastaEm(this, QStringLiteral("Procurar Diretório"), ultimaPasta(chave, padrao));
        // In folder mode the chosen folder is stored under the same key, so either mode opens next
        // time where the other left off.
        if (!escolhido.isEmpty())
            MemoriaDoUsuario::grava(chave, escolhido);
    }
    // A cancelled dialog leaves the field as it was.
    if (!escolhido.isEmpty())
        m_arquivo->setText(escolhido);
}

void TFrmSincronizarECF::btnSincronizarClick()
{
    // A second click while a run is going on does nothing.
    if (m_thread)
        return;
    const QString caminho = m_arquivo->text().trimmed();
    const QFileInfo info(caminho);
    // The path has to match the mode: a folder typed while "1 Arquivo" is checked is not valid,
    // and the same error as for an empty field is shown.
    const bool valido = !caminho.isEmpty() && (m_umArquivo->isChecked() ? info.isFile() : info.isDir());
    cadastros::ParametrosSincronizacaoEcf p;
    if (valido)
        p.arquivos = cadastros::arquivosDaMemoriaEcf({caminho});
    // This error also comes up when the path is valid but arquivosDaMemoriaEcf finds no files in
    // it.
    if (p.arquivos.isEmpty()) {
        prompter().error(this, QStringLiteral("Erro"), QString::fromUtf8(cadastros::kMsgSelecioneArquivo));
        return;
    }
    p.opcao = m_opcoes->checkedId();
    p.apagaAntigos = m_apagar->isChecked();
    p.cdUsuario = m_owner->session().cdPessoa;

    // Kept in a QPointer, so a widget deleted during the run reads as null in fimDoTrabalho.
    m_focoAntes = QApplication::focusWidget();
    m_cancelar->setEnabled(true);
    m_sincronizar->setEnabled(false);
    m_barra->setValue(0);
    m_resumo->clear();
    m_status->setText(QStringLiteral("Por favor aguarde até a mensagem de final de processo!"));
    // Each run gets a new flag set to false, so a flag set in an earlier run cannot stop this one.
    // The worker holds its own copy of the pointer.
    m_cancela = std::make_shared<std::atomic<bool>>(false);

    const Database &principal = m_owner->database();
    const auto cancela = m_cancela;
    // The window waits for the thread before it goes, so the queued calls
    // below always find it.
    m_thread = QThread::create([this, &principal, p, cancela] {
        sped::Progress progresso;
        progresso.cancel = cancela.get();
        // Runs on the worker thread, and widgets may only be touched from the GUI thread, so every
        // update is posted as a queued call.
        progresso.report = [this](int pct) {
            QMetaObject::invokeMethod(this, [this, pct] { m_barra->setValue(pct); }, Qt::QueuedConnection);
        };
        const auto mensagem = [this](const QString &texto) {
            QMetaObject::invokeMethod(
                this,
                [this, texto] {
                    // Counts of the reading on the first line, the rest on the second.
                    (texto.startsWith(QStringLiteral("Arquivo")) ? m_mensagem1 : m_mensagem2)->setText(texto);
                },
                Qt::QueuedConnection);
        };
        try {
            const std::unique_ptr<Database> db = principal.openAnother(
                QStringLiteral("sincronizar-ecf-%1").arg(g_conexoes.fetchAndAddRelaxed(1)));
            const std::unique_ptr<cadastros::ProcedimentosEcf> procedimentos =
                cadastros::ProcedimentosEcf::doBanco(*db);
            const cadastros::ResumoSincronizacaoEcf resumo =
                cadastros::sincronizaEcf(*db, *procedimentos, p, progresso, mensagem);
            // The summary is copied into the lambda, because the local variable is gone by the
            // time the call runs.
            QMetaObject::invokeMethod(this, [this, resumo] { termina(resumo); }, Qt::QueuedConnection);
        } catch (const Cancelamento &) {
            QMetaObject::invokeMethod(
                this, [this] { falhou(QStringLiteral("Sincronização cancelada: o que já foi gravado fica gravado.")); },
                Qt::QueuedConnection);
        } catch (...) {
            // The text is built here, because std::current_exception is only meaningful inside the
            // handler.
            const QString texto = mensagemDeErro(std::current_exception());
            QMetaObject::invokeMethod(this, [this, texto] { falhou(texto); }, Qt::QueuedConnection);
        }
    });
    m_thread->start();
}

void TFrmSincronizarECF::fimDoTrabalho()
{
    if (m_thread) {
        // By now the lambda has posted its last call, so wait returns once it finishes.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_sincronizar->setEnabled(true);
    m_cancelar->setEnabled(false);
    // Back where the run was started from (the button it disabled), never
    // on "Sair": Enter after the closing message cannot close the window.
    if (m_focoAntes && m_focoAntes->isEnabled() && isAncestorOf(m_focoAntes))
        m_focoAntes->setFocus(Qt::OtherFocusReason);
    else
        m_sincronizar->setFocus(Qt::OtherFocusReason);
    // The run's progress messages are cleared; the bar and the summary keep the outcome.
    m_mensagem1->clear();
    m_mensagem2->clear();
    m_status->clear();
}

void TFrmSincronizarECF::termina(const cadastros::ResumoSincronizacaoEcf &resumo)
{
    fimDoTrabalho();
    // The bar is forced to 100 whatever the last progress report was.
    m_barra->setValue(100);
    m_resumo->setPlainText(resumo.texto().join(u'\n'));
    if (!resumo.ok() && m_mostrarFalha->isChecked()) {
        QStringList falhas;
        for (const cadastros::LinhaRecusada &r : resumo.recusadas)
            falhas << (r.linha > 0 ? QStringLiteral("%1, linha %2: %3").arg(r.arquivo).arg(r.linha).arg(r.motivo)
                                   : QStringLiteral("%1: %2").arg(r.arquivo, r.motivo));
        // Shown only when some lines failed and "Mostrar mensagem de falha" is checked. The
        // closing message below always follows.
        prompter().error(this, QStringLiteral("Informação"),
                         QStringLiteral("Linhas não sincronizadas: %1\n").arg(falhas.size()) + falhas.join(u'\n'));
    }
    prompter().information(this, QStringLiteral("Informação"), QString::fromUtf8(cadastros::kMsgFinalDoProcesso));
    emit terminou();
}

void TFrmSincronizarECF::falhou(const QString &mensagem)
{
    fimDoTrabalho();
    // The bar stays where the last report left it; the summary area shows the error instead.
    m_resumo->setPlainText(mensagem);
    prompter().error(this, QStringLiteral("Erro"), mensagem);
    emit terminou();
}

} // namespace orvel::gui
