/*
 * Builds the Sintegra window: a "Parametros" tab whose controls are read into ParametrosSintegra,
 * and an "Arquivo Gerado" tab that shows and saves the last file produced. gerar clears the
 * previous result, creates a fresh temporary folder and hands GeracaoNaJanela a worker that writes
 * the file there. On success, gerado loads the file into the view, enables "Salvar" and switches
 * to the file tab. A ReducaoZIncompleta caught in the worker is passed back through a queued call
 * to ofereceCorrecao, which may open the Z-reduction entry through the callback set with
 * setAbreReducaoZ. salvar copies the file for the month that was generated, and closing waits on
 * the generation part.
 */
#include "SintegraWindow.h"

#include "app/FormPrincipal.h"
#include "app/PastaDoArquivo.h"
#include "app/Prompter.h"
#include "erros/Erros.h"
#include "sintegra/GeracaoSintegra.h"
#include "sped/GeracaoNaJanela.h"
#include "sped/JanelaSped.h"
#include "sped/LinhasDoArquivo.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvel::gui {

namespace {

// The finality codes of record 10 in the order of the list.
const int kFinalidades[] = {1, 2, 3, 5};

// The buddy makes the label's "&" shortcut move the focus to campo.
QLabel *rotulo(QWidget *parent, const QString &texto, QWidget *campo)
{
    auto *label = new QLabel(texto, parent);
    label->setBuddy(campo);
    return label;
}

} // namespace

TFormSintegra::TFormSintegra(FormPrincipal *owner) : m_owner(owner)
{
    setObjectName(QStringLiteral("TFormSintegra"));
    setWindowTitle(QStringLiteral("Sintegra"));
    auto *banner = new QLabel(
        QStringLiteral("Sistema   Integrado  de  Informações   Sobre Operações Interestaduais com Mercadorias."), this);
    banner->setObjectName(QStringLiteral("lblBanner"));
    banner->setAlignment(Qt::AlignCenter);
    QFont fonte = banner->font();
    fonte.setBold(true);
    banner->setFont(fonte);
    m_paginas = new QTabWidget(this);
    m_paginas->addTab(paginaParametros(), QStringLiteral("&Parametros"));
    m_paginas->addTab(paginaArquivo(), QStringLiteral("&Arquivo Gerado"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addWidget(m_paginas);
    // Leaving the file tab (index 1) calls restauraTamanho with m_maximizado, the value
    // maximizaParaOArquivo returned when gerado last showed a file.
    connect(m_paginas, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina != 1)
            restauraTamanho(this, m_maximizado);
    });
}

TFormSintegra::~TFormSintegra() = default;

QWidget *TFormSintegra::paginaParametros()
{
    auto *pagina = new QWidget;
    // The entries are in the order of kFinalidades, so index 3, "Desfazimento.", becomes code 5 in
    // parametros.
    m_finalidade = lista(pagina, "cbxFinalidade",
                         {QStringLiteral("Normal;"), QStringLiteral("Retificação Total de Arquivo;"),
                          QStringLiteral("Retificação aditiva de arquivo;"), QStringLiteral("Desfazimento.")},
                         0);
    m_periodo = campoData(pagina, "dtPeriodo", QStringLiteral("MM/yyyy"));
    m_periodo->setToolTip(QStringLiteral("Mês a que o arquivo se refere"));
    // The month starts at the first day of sped::periodoPadrao for today; only its month and year
    // are read later.
    m_periodo->setDate(sped::periodoPadrao(QDate::currentDate()).inicial);

    auto *estrutura = new QGroupBox(QStringLiteral(" Estrutura do Arquivo "), pagina);
    estrutura->setObjectName(QStringLiteral("RadioGroup2"));
    m_estrutura = new QButtonGroup(this);
    auto *opcoes = new QVBoxLayout(estrutura);
    // The button ids 0 to 2 follow this array, and parametros adds 1, so the convenio values are 1
    // to 3.
    const char *const versoes[] = {"31/99 e 30/02", "69/02 e 142/02", "76/03"};
    for (int i = 0; i < 3; ++i) {
        auto *opcao = new QRadioButton(
            QStringLiteral("Estrutura conforme convênio ICMS 57/95 na versão do convênio ICMS %1")
                .arg(QString::fromLatin1(versoes[i])),
            estrutura);
        m_estrutura->addButton(opcao, i);
        opcoes->addWidget(opcao);
    }
    // The default is id 2, which parametros sends as convenio 3.
    m_estrutura->button(2)->setChecked(true);

    // Default index 2, "Totalidade", becomes natureza 3 in parametros.
    m_natureza = lista(pagina, "cbxNatureza",
                       {QStringLiteral("Interestaduais somente operações sujeitas ao regime de Substituição "
                                       "Tributária;"),
                        QStringLiteral("Interestaduais - operações com ou sem Substituição Tributária;"),
                        QStringLiteral("Totalidade das operações do informante.")},
                       2);
    // Default index 1, "Outros", is sent as atividade 1: the index is the code shown in each
    // entry's text.
    m_atividade = lista(pagina, "cbxAtividade",
                        {QStringLiteral("0 - Industrial ou equiparado a industrial;"), QStringLiteral("1 - Outros.")},
                        1);
    m_atividade->setToolTip(QStringLiteral("Tipo de Atividade"));
    m_inventario = new QCheckBox(QStringLiteral("Gerar Inventário"), pagina);
    m_inventario->setObjectName(QStringLiteral("chkInventario"));
    // The kind of declaration is not asked: the file has one form.
    QComboBox *modelo =
        lista(pagina, "cbxModelo", {QStringLiteral("Simplificada;"), QStringLiteral("Completa.")}, 0);
    // No member keeps this combo and parametros never reads it.
    modelo->hide();

    m_barra = new QProgressBar(pagina);
    m_barra->setObjectName(QStringLiteral("barraStatus"));
    m_barra->setRange(0, 100);
    m_barra->setValue(0);
    m_gerar = botao(pagina, QStringLiteral("&Gerar"), "btn1");
    m_cancelar = botao(pagina, QStringLiteral("&Cancelar"), "btnCancelar");
    // The generation part is given the gauge and both the Gerar and Cancelar buttons.
    m_geracao = new GeracaoNaJanela(this, m_barra, m_gerar, m_cancelar);

    auto *layout = new QGridLayout(pagina);
    layout->addWidget(rotulo(pagina, QStringLiteral("Finalidade do Arquivo"), m_finalidade), 0, 0);
    layout->addWidget(m_finalidade, 0, 1);
    layout->addWidget(rotulo(pagina, QStringLiteral("Período"), m_periodo), 0, 2);
    layout->addWidget(m_periodo, 0, 3);
    layout->addWidget(estrutura, 1, 0, 1, 4);
    layout->addWidget(rotulo(pagina, QStringLiteral("Natureza das Operações Informadas"), m_natureza), 2, 0);
    layout->addWidget(m_natureza, 2, 1, 1, 3);
    layout->addWidget(rotulo(pagina, QStringLiteral("Atividade"), m_atividade), 3, 0);
    layout->addWidget(m_atividade, 3, 1);
    layout->addWidget(m_inventario, 3, 2, 1, 2);
    layout->setRowStretch(4, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_barra, 1);
    botoes->addWidget(m_gerar);
    botoes->addWidget(m_cancelar);
    botoes->addWidget(botaoSair(this, "btn2"));
    // Row 4 takes the stretch, so the button row in row 5 stays at the bottom of the page.
    layout->addLayout(botoes, 5, 0, 1, 4);
    connect(m_gerar, &QPushButton::clicked, this, &TFormSintegra::gerar);
    connect(m_cancelar, &QPushButton::clicked, this, &TFormSintegra::cancelar);
    return pagina;
}

QWidget *TFormSintegra::paginaArquivo()
{
    auto *pagina = new QWidget;
    m_linhas = new LinhasDoArquivo(this);
    m_memo = visaoDoArquivo(pagina, m_linhas);
    m_salvar = botao(pagina, QStringLiteral("&Salvar"), "BitBtn1");
    m_salvar->setEnabled(false); // nothing to save before a generation
    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(m_memo, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(m_salvar);
    botoes->addWidget(botaoSair(this, "BitBtn2"));
    layout->addLayout(botoes);
    connect(m_salvar, &QPushButton::clicked, this, &TFormSintegra::salvar);
    return pagina;
}

sintegra::ParametrosSintegra TFormSintegra::parametros() const
{
    sintegra::ParametrosSintegra p;
    const QDate mes = m_periodo->date();
    p.periodo = Period::month(mes.year(), mes.month());
    // qBound maps an index of -1 (nothing selected) to code 1 and keeps out-of-range indexes
    // inside the four-entry table.
    p.finalidade = kFinalidades[qBound(0, m_finalidade->currentIndex(), 3)];
    // checkedId is -1 when no button is checked, which would give 0; with the default button
    // checked it gives 3.
    p.convenio = m_estrutura->checkedId() + 1;
    p.natureza = m_natureza->currentIndex() + 1;
    p.atividade = m_atividade->currentIndex();
    p.inventario = m_inventario->isChecked();
    return p;
}

bool TFormSintegra::gerando() const
{
    return m_geracao->gerando();
}

void TFormSintegra::gerar()
{
    // A second click while a generation runs is ignored.
    if (gerando())
        return;
    const sintegra::ParametrosSintegra p = parametros();
    // The page no longer shows the last file: it can be neither seen nor
    // saved as this month's.
    m_linhas->limpa();
    m_arquivo.clear();
    m_salvar->setEnabled(false);
    // Each run gets its own folder. The worker holds its own shared_ptr, so the folder stays alive
    // while it writes even if a later gerar replaces m_temporaria.
    m_temporaria = std::make_shared<QTemporaryDir>();
    const std::shared_ptr<QTemporaryDir> pasta = m_temporaria;
    // The queued call below checks this QPointer, so it does nothing if the window was destroyed
    // before it runs.
    const QPointer<TFormSintegra> janela(this);
    m_geracao->inicia(
        m_owner->database(),
        [p, pasta, janela](Database &db, sped::Interlocutor &,
                           const sped::Progress &progresso) -> std::optional<sped::ArquivoGerado> {
            // isValid is false when QTemporaryDir could not create the folder; the error joins the
            // Sintegra save message and the detail with a carriage return.
            if (!pasta->isValid())
                throw FileError(QString::fromUtf8(sintegra::kMsgErroSalvarSintegra) + u'\r'
                                + QStringLiteral("Não foi possível criar uma pasta temporária para o arquivo."));
            try {
                // Only ReducaoZIncompleta is caught here; any other exception leaves the worker
                // unchanged.
                return sintegra::gerarArquivoSintegra(db, p, pasta->path(), progresso);
            } catch (const sintegra::ReducaoZIncompleta &e) {
                // Asked on the window's thread; the generation stops here
                // whatever the answer.
                const sped::DiaSemTotais dia = e.dia();
                // A functor queued with qApp as context runs on the application object's thread,
                // not the worker's.
                QMetaObject::invokeMethod(
                    qApp,
                    [janela, dia] {
                        if (janela)
                            janela->ofereceCorrecao(dia);
                    },
                    Qt::QueuedConnection);
                return std::nullopt;
            }
        },
        [this, periodo = p.periodo](const sped::ArquivoGerado &arquivo) { gerado(arquivo.caminho, periodo); });
}

// The path and month stored here are what salvar uses; m_maximizado remembers whether the window
// was enlarged for the file.
void TFormSintegra::gerado(const QString &arquivo, const Period &periodo)
{
    m_arquivo = arquivo;
    m_periodoGerado = periodo;
    m_linhas->abre(arquivo);
    m_salvar->setEnabled(true);
    m_paginas->setCurrentIndex(1);
    m_maximizado = maximizaParaOArquivo(this);
}

// Three gates in order: the clerk must answer yes, VerificaAcesso must allow it, and a callback
// must have been set.
void TFormSintegra::ofereceCorrecao(const sped::DiaSemTotais &dia)
{
    if (!prompter().question(this, QStringLiteral("Erro"),
                             sped::mensagemDiaSemTotais(dia)
                                 + QStringLiteral("\r\nDeseja abrir a tela de correção agora?")))
        return;
    // When VerificaAcesso returns false, nothing more is shown here.
    if (!m_owner->VerificaAcesso(720, QStringLiteral("V")))
        return;
    if (!m_abreReducaoZ) {
        prompter().information(this, QStringLiteral("Informação"),
                               QStringLiteral("A tela de lançamento das reduções Z não está disponível nesta versão."));
        return;
    }
    // The printer is identified by the serial number carried in the exception's day.
    m_abreReducaoZ(dia.dia, dia.nrFabricacao);
}

void TFormSintegra::cancelar()
{
    m_geracao->cancela();
}

void TFormSintegra::salvar()
{
    // The path is empty before any generation and after gerar clears it for a new run.
    if (m_arquivo.isEmpty())
        return;
    QString caminho;
    try {
        // Any exception is shown through mensagemDeErro, and the folder is not offered.
        caminho = sintegra::salvaArquivoSintegra(m_arquivo, sintegra::pastaSintegra(), m_periodoGerado);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    perguntaAbrirPasta(this, caminho);
}

void TFormSintegra::closeEvent(QCloseEvent *event)
{
    // When encerraAoFechar refuses, the close is ignored and the window stays open.
    if (!m_geracao->encerraAoFechar()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace orvel::gui
