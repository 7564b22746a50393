/*
 * Builds the window that generates the accounting export file and edits its stored account codes,
 * on three tabs: generate, generated file, and accounts. `gerarArquivo` gathers the period and the
 * codes, validates them, and hands a job to `GeracaoNaJanela`. That job runs `gerarArquivoDominio`
 * and then calls back into `gerado`; both lambdas share one `ArquivoDominio` through a
 * `shared_ptr`. `gerado` opens the file in the view on tab 1 and maximizes the window. Leaving
 * that tab restores the earlier size. The window does not close while `encerraAoFechar` refuses.
 */
#include "DominioWindow.h"

#include "app/FormPrincipal.h"
#include "app/PastaDoArquivo.h"
#include "app/Prompter.h"
#include "erros/Erros.h"
#include "fields/KeyFilters.h"
#include "sped/GeracaoNaJanela.h"
#include "sped/JanelaSped.h"
#include "sped/LinhasDoArquivo.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>

namespace orvel::gui {

using declaracoes::ContasDominio;

namespace {

// Every company-code and account field allows at most seven characters.
QLineEdit *campoDeSete(QWidget *parent, const char *nome)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(nome));
    edit->setMaxLength(7);
    return edit;
}

// Labels and object names pair by index with `m_contas`. The account values are also loaded and
// saved in this order.
const char *const kRotulosContas[5] = {"01 - Contas Pagas", "02 - Juros", "03 - Multa", "04 - Caixa (Dinheiro)",
                                       "05 - Descontos"};
const char *const kNomesContas[5] = {"edtContasPagas", "edtJuros", "edtMulta", "edtCaixa", "edtDescontos"};

} // namespace

TFormDominio::TFormDominio(FormPrincipal *owner) : m_owner(owner)
{
    setObjectName(QStringLiteral("TFormDominio"));
    setWindowTitle(QStringLiteral("Gera arquivos para o software da Domínio"));
    m_paginas = new QTabWidget(this);
    m_paginas->addTab(paginaGerar(), QStringLiteral("G&erar arquivo"));
    m_paginas->addTab(paginaArquivo(), QStringLiteral("&Arquivo Gerado"));
    m_paginas->addTab(paginaContas(), QStringLiteral("Cadastro de C&ontas"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_paginas);
    connect(m_paginas, &QTabWidget::currentChanged, this, [this](int pagina) {
        // Any tab other than the file view puts back the size saved by `maximizaParaOArquivo`.
        if (pagina != 1)
            restauraTamanho(this, m_maximizado);
    });
    // Runs after all three pages exist, because it fills fields on both the generate and the
    // accounts tabs.
    carregaContas();
    resize(560, 360);
}

QWidget *TFormDominio::paginaGerar()
{
    auto *pagina = new QWidget;
    const QDate hoje = QDate::currentDate();
    m_dtInicial = campoData(pagina, "dtInicial", QStringLiteral("dd/MM/yyyy"));
    m_dtFinal = campoData(pagina, "dtFinal", QStringLiteral("dd/MM/yyyy"));
    m_dtInicial->setDate(hoje);
    m_dtFinal->setDate(hoje);
    m_codigoEmpresa = campoDeSete(pagina, "edtCodigoEmpresa");
    m_codigoEmpresa->setToolTip(QStringLiteral("Código da empresa no sistema da Domínio"));
    FiltraTeclaInteiro(m_codigoEmpresa);
    // Only the entries file is offered.
    auto *tipo = new QGroupBox(QStringLiteral("Tipo de arquivo"), pagina);
    tipo->setObjectName(QStringLiteral("rgTipoArquivo"));
    auto *tipos = new QHBoxLayout(tipo);
    // Only "Entradas" starts checked, because `string_view` compares the text and not the pointer.
    // The whole group is disabled, so the choice cannot change.
    for (const char *texto : {"Entradas", "Saídas", "Serviços"}) {
        auto *opcao = new QRadioButton(QString::fromUtf8(texto), tipo);
        opcao->setChecked(texto == std::string_view("Entradas"));
        tipos->addWidget(opcao);
    }
    tipo->setEnabled(false);
    m_gerar = botao(pagina, QStringLiteral("&Gerar Arquivo"), "btnGerar");
    m_cancelar = botao(pagina, QStringLiteral("&Cancelar"), "btnCancelar");
    m_barra = new QProgressBar(pagina);
    m_barra->setObjectName(QStringLiteral("barraStatus"));
    // The generation helper drives the progress bar and the generate and cancel buttons of this
    // page.
    m_geracao = new GeracaoNaJanela(this, m_barra, m_gerar, m_cancelar);

    auto *layout = new QGridLayout(pagina);
    layout->addWidget(new QLabel(QStringLiteral("Período"), pagina), 0, 0);
    layout->addWidget(m_dtInicial, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("a"), pagina), 0, 2);
    layout->addWidget(m_dtFinal, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("Código da empresa"), pagina), 1, 0);
    layout->addWidget(m_codigoEmpresa, 1, 1);
    layout->addWidget(tipo, 2, 0, 1, 4);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_barra, 1);
    botoes->addWidget(m_gerar);
    botoes->addWidget(m_cancelar);
    botoes->addWidget(botaoSair(this, "btnSair"));
    layout->addLayout(botoes, 3, 0, 1, 4);
    layout->setRowStretch(2, 1);
    connect(m_gerar, &QPushButton::clicked, this, &TFormDominio::gerarArquivo);
    connect(m_cancelar, &QPushButton::clicked, m_geracao, &GeracaoNaJanela::cancela);
    return pagina;
}

QWidget *TFormDominio::paginaArquivo()
{
    auto *pagina = new QWidget;
    m_linhas = new LinhasDoArquivo(this);
    m_memo = visaoDoArquivo(pagina, m_linhas);
    QPushButton *salvar = botao(pagina, QStringLiteral("&Salvar"), "btnSalvarArquivo");
    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(m_memo, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(salvar);
    botoes->addWidget(botaoSair(this, "btnSairArquivo"));
    layout->addLayout(botoes);
    connect(salvar, &QPushButton::clicked, this, &TFormDominio::salvarArquivo);
    return pagina;
}

QWidget *TFormDominio::paginaContas()
{
    auto *pagina = new QWidget;
    auto *layout = new QGridLayout(pagina);
    m_empresa = campoDeSete(pagina, "edtEmpresa");
    FiltraTeclaInteiro(m_empresa);
    layout->addWidget(new QLabel(QStringLiteral("Código da empresa"), pagina), 0, 0);
    layout->addWidget(m_empresa, 0, 1);
    for (int i = 0; i < 5; ++i) {
        m_contas[i] = campoDeSete(pagina, kNomesContas[i]);
        FiltraTeclaDecimal(m_contas[i]);
        layout->addWidget(new QLabel(QString::fromUtf8(kRotulosContas[i]), pagina), i + 1, 0);
        layout->addWidget(m_contas[i], i + 1, 1);
    }
    QPushButton *salvar = botao(pagina, QStringLiteral("&Salvar"), "btnSalvarContas");
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(salvar);
    botoes->addWidget(botaoSair(this, "btnSairContas"));
    layout->addLayout(botoes, 6, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    connect(salvar, &QPushButton::clicked, this, &TFormDominio::salvarContas);
    return pagina;
}

void TFormDominio::carregaContas()
{
    try {
        // The stored company code fills both the generate tab and the accounts tab. A load failure
        // leaves the fields empty and shows the error.
        const ContasDominio contas = ContasDominio::carrega(m_owner->database());
        m_codigoEmpresa->setText(contas.codigoEmpresa);
        m_empresa->setText(contas.codigoEmpresa);
        for (int i = 0; i < 5; ++i)
            m_contas[i]->setText(contas.contas[i]);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
}

void TFormDominio::salvarContas()
{
    if (m_empresa->text().trimmed().isEmpty()) {
        prompter().warning(this, QStringLiteral("Atenção"),
                           QString::fromUtf8(declaracoes::kMsgCodigoEmpresaObrigatorio));
        m_empresa->setFocus();
        return;
    }
    ContasDominio contas;
    contas.codigoEmpresa = m_empresa->text();
    for (int i = 0; i < 5; ++i)
        contas.contas[i] = m_contas[i]->text();
    try {
        contas.salva(m_owner->database());
    } catch (const ParametroInvalido &e) {
        prompter().warning(this, QStringLiteral("Atenção"), e.message());
        m_empresa->setFocus();
        return;
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"),
                         QStringLiteral("Não foi possível salvar os dados.\r")
                             + mensagemDeErro(std::current_exception()));
        return;
    }
    prompter().information(this, QStringLiteral("Aviso"), QStringLiteral("Registros salvos com sucesso."));
    // After saving, the generate tab uses the company code just saved.
    m_codigoEmpresa->setText(contas.codigoEmpresa);
}

bool TFormDominio::gerando() const
{
    return m_geracao->gerando();
}

void TFormDominio::gerarArquivo()
{
    // A second click while a file is being generated is ignored.
    if (gerando())
        return;
    declaracoes::ParametrosDominio p;
    p.periodo = {m_dtInicial->date(), m_dtFinal->date()};
    p.codigoEmpresa = m_codigoEmpresa->text();
    // `m_contas` counts from 0, hence the −1 on the `ContasDominio` values. The codes are taken as
    // typed on the accounts tab, saved or not.
    p.contaContasPagas = m_contas[ContasDominio::ContasPagas - 1]->text();
    p.contaCaixa = m_contas[ContasDominio::Caixa - 1]->text();
    try {
        p.valida();
    } catch (const ParametroInvalido &e) {
        prompter().error(this, QStringLiteral("Erro"), e.message());
        // The focus goes to the dates when the period itself is invalid, and otherwise to the
        // company code.
        if (p.periodo.isValid())
            m_codigoEmpresa->setFocus();
        else
            m_dtInicial->setFocus();
        return;
    }
    // The folder is resolved here, before the job starts, and is captured by value.
    const QString pasta = declaracoes::pastaDominio();
    auto resultado = std::make_shared<declaracoes::ArquivoDominio>();
    // Empties the file view, so no earlier file shows during the run.
    m_linhas->limpa();
    m_geracao->inicia(
        m_owner->database(),
        [p, pasta, resultado](Database &db, sped::Interlocutor &,
                              const sped::Progress &) -> std::optional<sped::ArquivoGerado> {
            *resultado = declaracoes::gerarArquivoDominio(db, p, pasta);
            // The reported line count is the number of records plus one.
            return sped::ArquivoGerado{resultado->caminho, resultado->exportacao.registros + 1, {}};
        },
        [this, resultado](const sped::ArquivoGerado &) {
            // The text is kept so that `salvarArquivo` can write it again later.
            m_texto = resultado->exportacao.texto;
            // A period with no payments still produces and shows the file, after this notice.
            if (resultado->exportacao.pagamentos == 0)
                prompter().information(this, QStringLiteral("Informação"),
                                       QString::fromUtf8(declaracoes::kMsgSemDadosDominio));
            gerado(resultado->caminho);
        });
}

void TFormDominio::gerado(const QString &caminho)
{
    m_caminho = caminho;
    m_linhas->abre(caminho);
    m_paginas->setCurrentIndex(1);
    // Stores the state from before maximizing; the tab-change handler uses it to restore the size.
    m_maximizado = maximizaParaOArquivo(this);
    perguntaAbrirPasta(this, caminho);
}

void TFormDominio::salvarArquivo()
{
    // Does nothing before the first successful generation.
    if (m_caminho.isEmpty())
        return;
    try {
        declaracoes::salvaArquivoDominio(m_caminho, m_texto);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    // Reopens the view so it shows what was just written.
    m_linhas->abre(m_caminho);
    perguntaAbrirPasta(this, m_caminho);
}

void TFormDominio::closeEvent(QCloseEvent *event)
{
    // While a generation is running, the helper decides whether the window may close; when it
    // refuses, the close is ignored.
    if (!m_geracao->encerraAoFechar()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace orvel::gui
