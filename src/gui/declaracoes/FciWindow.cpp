/*
 * Builds the FCI window: a month picker, a product grid with a component grid beneath it, a
 * read-only page for the generated file, and a footer with progress bar, Gerar, Cancelar and
 * Salvar. Products are read once into m_lista and shown from there; picking a product refills the
 * component grid from that same list. Calcular and Gerar each start a job through m_geracao, whose
 * busy state gerando() checks. Each job writes into a shared_ptr that both of its lambdas capture,
 * and the completion lambda moves the result into the widgets. Searches only hide grid rows; only
 * Voltar on products reloads data.
 */
#include "FciWindow.h"

#include "app/FormPrincipal.h"
#include "app/PastaDoArquivo.h"
#include "app/Prompter.h"
#include "erros/Erros.h"
#include "sped/GeracaoNaJanela.h"
#include "sped/JanelaSped.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace orvel::gui {

using declaracoes::ComponenteFci;
using declaracoes::ProdutoFci;

namespace {

// Captions of the ten product columns, in the order mostraProdutos fills each row;
// kColunaDaBuscaProduto points into these columns.
const QStringList kColunasProduto = {"Código",       "Descrição",         "NCM",          "Código de barras",
                                     "Unidade",      "Valor parc importada", "Valor médio saída", "% Importação",
                                     "CST/CSOSN",    "Código FCI"};
// Search kinds for the product combo; entry i looks in grid column kColunaDaBuscaProduto[i], so
// both lists must keep the same length and order. For example "CST/CSOSN" is entry 5 and looks in
// column 8.
const QStringList kBuscaProduto = {"Código", "Descrição", "NCM", "Código de barras", "Unidade", "CST/CSOSN",
                                   "Código FCI"};
// The grid column each search kind looks in.
const int kColunaDaBuscaProduto[] = {0, 1, 2, 3, 4, 8, 9};
const QStringList kColunasComponente = {"Código",      "Descrição",           "Quantidade",           "Preço",
                                        "CST/CSOSN",   "Valor médio entrada", "Valor parc importada", "% Importação"};
const QStringList kBuscaComponente = {"Código", "Descrição", "CST/CSOSN"};
// Entry 2, "CST/CSOSN", looks in component column 4.
const int kColunaDaBuscaComponente[] = {0, 1, 4};

// The search: some kinds equal the value, the others contain it, whatever
// the case. An empty value shows every row.
void filtra(QTableWidget *g, int coluna, bool igual, const QString &valor)
{
    // Surrounding spaces are ignored, so a value of only spaces also shows every row.
    const QString v = valor.trimmed();
    for (int r = 0; r < g->rowCount(); ++r) {
        // A missing cell counts as empty text, so it is hidden whenever the value is not empty.
        const QString celula = g->item(r, coluna) ? g->item(r, coluna)->text() : QString();
        // With value "12", an equal search shows a cell "12" but not "123"; a contains search
        // shows both.
        const bool mostra = v.isEmpty() || (igual ? celula.compare(v, Qt::CaseInsensitive) == 0
                                                  : celula.contains(v, Qt::CaseInsensitive));
        // Rows are only hidden, never removed, so grid row indexes keep matching m_lista.
        g->setRowHidden(r, !mostra);
    }
}

} // namespace

TFrmFCI::TFrmFCI(FormPrincipal *owner, const QDate &hoje) : m_owner(owner)
{
    setObjectName(QStringLiteral("TFrmFCI"));
    setWindowTitle(QStringLiteral("Ficha de Conteúdo de Importação"));
    // calcular and gerar read this date when they start, and salvar names the file with it.
    m_dtIni = new QDateEdit(hoje, this);
    m_dtIni->setObjectName(QStringLiteral("dtIni"));
    m_dtIni->setCalendarPopup(true);
    m_dtIni->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    QPushButton *calcular = botao(this, QStringLiteral("Ca&lcular"), "btnCalcular");
    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(new QLabel(QStringLiteral("Mês:"), this));
    cabecalho->addWidget(m_dtIni);
    cabecalho->addWidget(calcular);
    cabecalho->addStretch(1);

    // "Consulta  ": the products, then the components of the selected one.
    auto *consulta = new QWidget;
    auto *lc = new QGridLayout(consulta);
    m_produtos = gradeDeLeitura(consulta, "grdProdutos", kColunasProduto);
    m_tipoProduto = new QComboBox(consulta);
    m_tipoProduto->setObjectName(QStringLiteral("cbxBuscaProduto"));
    m_tipoProduto->addItems(kBuscaProduto);
    m_valorProduto = new QLineEdit(consulta);
    m_valorProduto->setObjectName(QStringLiteral("edtBuscaProduto"));
    QPushButton *buscarP = botao(consulta, QStringLiteral("&Buscar"), "btnBuscarProduto");
    QPushButton *voltarP = botao(consulta, QStringLiteral("&Voltar"), "btnVoltarProduto");
    voltarP->setToolTip(QStringLiteral("Recarregar todos os registros"));
    m_componentes = gradeDeLeitura(consulta, "grdComponentes", kColunasComponente);
    m_tipoComponente = new QComboBox(consulta);
    m_tipoComponente->setObjectName(QStringLiteral("cbxBuscaComponente"));
    m_tipoComponente->addItems(kBuscaComponente);
    m_valorComponente = new QLineEdit(consulta);
    m_valorComponente->setObjectName(QStringLiteral("edtBuscaComponente"));
    QPushButton *buscarC = botao(consulta, QStringLiteral("B&uscar"), "btnBuscarComponente");
    QPushButton *voltarC = botao(consulta, QStringLiteral("V&oltar"), "btnVoltarComponente");
    voltarC->setToolTip(QStringLiteral("Recarregar todos os registros"));
    lc->addWidget(m_tipoProduto, 0, 0);
    lc->addWidget(m_valorProduto, 0, 1);
    lc->addWidget(buscarP, 0, 2);
    lc->addWidget(voltarP, 0, 3);
    lc->addWidget(m_produtos, 1, 0, 1, 4);
    lc->addWidget(m_tipoComponente, 2, 0);
    lc->addWidget(m_valorComponente, 2, 1);
    lc->addWidget(buscarC, 2, 2);
    lc->addWidget(voltarC, 2, 3);
    lc->addWidget(m_componentes, 3, 0, 1, 4);
    lc->setColumnStretch(1, 1);

    auto *arquivo = new QWidget;
    auto *la = new QVBoxLayout(arquivo);
    m_texto = new QPlainTextEdit(arquivo);
    m_texto->setObjectName(QStringLiteral("mmoArquivo"));
    m_texto->setReadOnly(true);
    m_texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    la->addWidget(m_texto);

    m_paginas = new QTabWidget(this);
    m_paginas->addTab(consulta, QStringLiteral("Co&nsulta  "));
    m_paginas->addTab(arquivo, QStringLiteral("&Arquivo gerado"));

    m_gerar = botao(this, QStringLiteral("&Gerar"), "btnGerar");
    m_salvar = botao(this, QStringLiteral("&Salvar"), "btnSalvar");
    m_cancelar = botao(this, QStringLiteral("&Cancelar"), "btnCancelar");
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("barraStatus"));
    // m_geracao gets the bar and both buttons to drive while a job runs; Cancelar is wired
    // straight to it below.
    m_geracao = new GeracaoNaJanela(this, m_barra, m_gerar, m_cancelar);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(m_barra, 1);
    rodape->addWidget(m_gerar);
    rodape->addWidget(m_cancelar);
    rodape->addWidget(m_salvar);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(cabecalho);
    layout->addWidget(m_paginas, 1);
    layout->addLayout(rodape);

    connect(calcular, &QPushButton::clicked, this, &TFrmFCI::calcular);
    connect(m_gerar, &QPushButton::clicked, this, &TFrmFCI::gerar);
    connect(m_cancelar, &QPushButton::clicked, m_geracao, &GeracaoNaJanela::cancela);
    connect(m_salvar, &QPushButton::clicked, this, &TFrmFCI::salvar);
    connect(buscarP, &QPushButton::clicked, this, &TFrmFCI::buscarProduto);
    connect(voltarP, &QPushButton::clicked, this, &TFrmFCI::voltarProduto);
    connect(buscarC, &QPushButton::clicked, this, &TFrmFCI::buscarComponente);
    connect(voltarC, &QPushButton::clicked, this, &TFrmFCI::voltarComponente);
    connect(m_produtos, &QTableWidget::itemSelectionChanged, this, &TFrmFCI::mostraComponentes);
    connect(m_paginas, &QTabWidget::currentChanged, this, &TFrmFCI::paginaMudou);
    // Another month makes the text generated for the earlier one stale.
    connect(m_dtIni, &QDateEdit::dateChanged, m_texto, &QPlainTextEdit::clear);
    // The first currentChanged fired before the connect above, so the first page's enabled states
    // are set by hand here.
    paginaMudou(0);
    resize(980, 620);
    // Products load last, once every grid exists.
    carrega();
}

void TFrmFCI::paginaMudou(int pagina)
{
    // Month and Gerar work only on the Consulta page and Salvar only on the file page.
    m_dtIni->setEnabled(pagina == 0);
    m_gerar->setEnabled(pagina == 0);
    m_salvar->setEnabled(pagina == 1);
}

void TFrmFCI::carrega()
{
    try {
        // On failure m_lista keeps its earlier contents and the error is shown; the grids are
        // still refreshed below.
        m_lista = declaracoes::carregaProdutosFci(m_owner->database());
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
    // A fresh read has no calculated values, so those columns stay blank until Calcular completes
    // again.
    m_calculado = false;
    mostraProdutos();
}

void TFrmFCI::mostraProdutos()
{
    m_produtos->setRowCount(int(m_lista.size()));
    for (int r = 0; r < m_lista.size(); ++r) {
        const ProdutoFci &p = m_lista[r];
        preencheLinhaDaGrade(m_produtos, r,
                      {QString::number(p.codigo), p.descricao, p.ncm, p.codigoBarras, p.unidade,
                       m_calculado ? p.parcelaImportada.texto(2) : QString(),
                       m_calculado ? p.valorMedioSaida.texto(2) : QString(),
                       m_calculado ? (p.conteudoImportacao * Valor::inteiro(100)).texto(2) : QString(), p.cst,
                       p.codigoFci});
    }
    m_produtos->resizeColumnsToContents();
    // Refilling unhides every row; calcular's completion applies the current search again
    // afterwards.
    filtra(m_produtos, 0, true, QString());
    if (!m_lista.isEmpty())
        m_produtos->selectRow(0);
    mostraComponentes();
}

void TFrmFCI::mostraComponentes()
{
    const QList<QTableWidgetItem *> escolhidos = m_produtos->selectedItems();
    // Row of the first selected cell, or -1 with nothing selected; it indexes m_lista because
    // filtering only hides rows.
    const int linha = escolhidos.isEmpty() ? -1 : escolhidos.first()->row();
    const QList<ComponenteFci> componentes = linha >= 0 && linha < m_lista.size() ? m_lista[linha].componentes
                                                                                   : QList<ComponenteFci>();
    m_componentes->setRowCount(int(componentes.size()));
    for (int r = 0; r < componentes.size(); ++r) {
        const ComponenteFci &k = componentes[r];
        preencheLinhaDaGrade(m_componentes, r,
                      {QString::number(k.codigo), k.descricao, k.quantidade.texto(3), k.preco.texto(2), k.cst,
                       m_calculado ? k.valorMedioEntrada.texto(2) : QString(),
                       m_calculado ? k.parcelaImportada.texto(2) : QString(),
                       m_calculado ? (k.conteudo * Valor::inteiro(100)).texto(2) : QString()});
    }
    m_componentes->resizeColumnsToContents();
}

void TFrmFCI::calcular()
{
    if (gerando())
        return;
    // The job works on a copy; m_lista is replaced only in the completion callback, so the grids
    // never show a half-calculated list.
    auto calculados = std::make_shared<QList<ProdutoFci>>(m_lista);
    const QDate referencia = m_dtIni->date();
    m_geracao->inicia(
        m_owner->database(),
        [calculados, referencia](Database &db, sped::Interlocutor &,
                                 const sped::Progress &progresso) -> std::optional<sped::ArquivoGerado> {
            const auto procedimentos = declaracoes::ProcedimentosFci::paraBanco(db);
            declaracoes::calculaFci(*procedimentos, *calculados, referencia, declaracoes::kPisoJanelaFci, progresso);
            progresso.at(100);
            return sped::ArquivoGerado{}; // no file: the grids show the values
        },
        [this, calculados](const sped::ArquivoGerado &) {
            m_lista = *calculados;
            m_calculado = true;
            mostraProdutos();
            // mostraProdutos unhid every row, so the search typed earlier is applied to the new
            // values.
            buscarProduto();
        });
}

bool TFrmFCI::gerando() const
{
    return m_geracao->gerando();
}

void TFrmFCI::gerar()
{
    if (gerando())
        return;
    // Clearing before the job starts means a failed or cancelled run leaves nothing for Salvar.
    m_texto->clear();
    auto texto = std::make_shared<QString>();
    const QDate mes = m_dtIni->date();
    m_geracao->inicia(
        m_owner->database(),
        [texto, mes](Database &db, sped::Interlocutor &,
                     const sped::Progress &progresso) -> std::optional<sped::ArquivoGerado> {
            *texto = declaracoes::TFCI().gerar(db, mes, progresso).texto();
            progresso.at(100);
            return sped::ArquivoGerado{}; // saved by "Salvar"
        },
        [this, texto](const sped::ArquivoGerado &) {
            // Moving to page 1 runs paginaMudou, which enables Salvar.
            m_texto->setPlainText(*texto);
            m_paginas->setCurrentIndex(1);
        });
}

void TFrmFCI::closeEvent(QCloseEvent *event)
{
    // While a job runs, encerraAoFechar decides; a false answer ignores the event and keeps the
    // window open.
    if (!m_geracao->encerraAoFechar()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TFrmFCI::salvar()
{
    const QString texto = m_texto->toPlainText();
    // Nothing to save: returns without a message.
    if (texto.trimmed().isEmpty())
        return;
    QString caminho;
    try {
        // The widget keeps lines apart with LF; the file's lines end in CR LF.
        QString arquivo = texto;
        // For "A\r\nB\nC" the first replace gives "A\nB\nC" and the second "A\r\nB\r\nC";
        // normalising first keeps a CR LF from becoming CR CR LF.
        arquivo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
        // "A\r\nB" is written as "A\r\nB\r\n".
        if (!arquivo.endsWith(QStringLiteral("\r\n")))
            arquivo += QStringLiteral("\r\n");
        // The picker clears the text whenever its date changes, so the file name and the content
        // refer to the same month.
        caminho = declaracoes::salvaArquivoFciNaPasta(declaracoes::pastaFci(), m_dtIni->date(), arquivo);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    perguntaAbrirPasta(this, caminho);
}

void TFrmFCI::buscarProduto()
{
    const int tipo = m_tipoProduto->currentIndex();
    // Index 4, "Unidade", looks in column 4 and must match exactly.
    const bool igual = tipo == 0 || tipo == 4; // "Código" and "Unidade"
    // qMax turns a -1 index from an empty combo into 0.
    filtra(m_produtos, kColunaDaBuscaProduto[qMax(0, tipo)], igual, m_valorProduto->text());
}

void TFrmFCI::voltarProduto()
{
    m_valorProduto->clear();
    // Reloads from the database, which also drops the values from Calcular.
    carrega();
}

void TFrmFCI::buscarComponente()
{
    const int tipo = m_tipoComponente->currentIndex();
    // "Descrição" contains the value; "Código" and "CST/CSOSN" equal it.
    filtra(m_componentes, kColunaDaBuscaComponente[qMax(0, tipo)], tipo != 1, m_valorComponente->text());
}

void TFrmFCI::voltarComponente()
{
    m_valorComponente->clear();
    // Shows every component row again without reloading the list.
    filtra(m_componentes, 0, true, QString());
}

} // namespace orvel::gui
