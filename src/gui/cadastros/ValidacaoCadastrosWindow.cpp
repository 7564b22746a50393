/*
 * Builds the window that lists faults in master data, one tab per `Lista`, and lets three of those
 * lists be fixed in place. `gerar` builds a `cadastros::ValidacaoCadastros` for the chosen
 * situation and date, then fills every grid through `preenche`, which also writes the count into
 * the tab caption. A double-click or the "Corrigir" button opens that page's `PainelCorrecao` with
 * the row's code. Its "OK" runs `corrige`, which saves the text and reloads only that list.
 * `m_grades` and `m_paineis` are both indexed by `int(lista)`. `imprimir` queries the reports
 * again rather than reading the grids.
 */
#include "ValidacaoCadastrosWindow.h"

#include "app/MolduraDeRolagem.h"
#include "erros/Erros.h"
#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "reports/ImpressaoListagens.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvel::gui {

using cadastros::Lista;

namespace {

// One tab's definition. `colunas` holds the data columns only; `pagina` adds a leading unnamed
// column for the row number.
struct Pagina {
    const char *titulo; // the caption before the count
    const char *grade;  // object name of the grid
    QStringList colunas;
};

// Indexed by `int(lista)` in `pagina` and `atualizaTitulo`, so the entries must follow the order
// of the `Lista` values. The "&" in a caption marks the tab's keyboard mnemonic.
const QList<Pagina> &paginasDasListas()
{
    static const QList<Pagina> paginas = {
        {"Inconsistências entre CST e &Alíquota (", "sgCstAliquota",
         {"CÓD", "PRODUTO", "CST = x60; TRIB <> FF", "CST = x00 ou x10; ALÍQUOTA = 0",
          "CST = x30 ou x40 ou x41 ou x50; ALÍQUOTA <> 0", "CST = x20; REDUÇÃO(%) = 0"}},
        {"Alíquota Incorreta &PIS-COFINS (", "sgPisCofins", {"CÓD", "NCM", "PIS", "ALÍQUOTA", "COFINS", "ALÍQUOTA"}},
        {"&Cidade não cadastrada (", "sgCidades",
         {"CÓD. PESSOA", "NOME", "TIPO", "UF", "CIDADE", "CÓD. MUNICÍPIO"}},
        {"&NCM não cadastrada (", "sgNcm", {"CÓD. PRODUTO", "NCM"}},
        {"Produtos sem C&ST (", "sgSemCst", {"CÓD", "PRODUTO"}},
        {"Produtos sem &Descrição de Nota (", "sgSemDescricao", {"CÓD", "PRODUTO"}},
        {"Inscrição &estadual inválida (", "sgInscricao", {"CÓD", "NOME", "INSCRIÇÃO ESTADUAL"}},
        {"C&lientes sem Razão Social (", "sgClientes", {"CÓD", "NOME"}},
        {"&Fornecedores sem Razão Social (", "sgFornecedores", {"CÓD", "NOME"}},
        {"Classes sem Nat&ureza da Receita (", "sgNaturezaReceita", {"CÓD", "NCM", "PIS", "COFINS"}},
        {"Reduções &Z Pendentes (", "sgReducoes", {"ECF", "DATA DA REDUÇÃO"}},
    };
    return paginas;
}

// The order in which "Gerar" refills the lists.
const Lista kOrdemDeGeracao[] = {
    Lista::AliquotaPisCofins, Lista::ProdutosSemDescricaoNota, Lista::Ncm, Lista::ProdutosSemCst,
    Lista::Cidades,           Lista::CstAliquota,             Lista::InscricaoEstadual, Lista::ClientesSemRazao,
    Lista::ReducoesPendentes, Lista::FornecedoresSemRazao,     Lista::NaturezaReceita,
};

// With autoDefault off, a button in a dialog does not become the default that Enter presses.
QPushButton *botao(QWidget *parent, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// A narrow ">" beside a button that shows or hides its option group.
QPushButton *alternador(QWidget *parent, const char *nome, QGroupBox *grupo)
{
    // Clicking this button shows or hides the option group. Choosing an option also hides the
    // group again, through `grupoDeOpcoes`.
    QPushButton *b = botao(parent, QStringLiteral(">"), nome);
    b->setFixedWidth(24);
    QObject::connect(b, &QPushButton::clicked, grupo, [grupo] { grupo->setVisible(!grupo->isVisible()); });
    return b;
}

} // namespace

// The panel is created hidden and is shown only by `abre`. "OK" emits `confirmado` with the
// current code and text and leaves the panel open; "X" closes it and empties both fields.
PainelCorrecao::PainelCorrecao(const QString &rotulo, int maximo, const QString &nome, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(nome);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    m_codigo = new QLineEdit(this);
    m_codigo->setObjectName(QStringLiteral("edtCodigo"));
    // The code comes only from the clicked row, so the user cannot type it.
    m_codigo->setReadOnly(true);
    m_codigo->setMaximumWidth(90);
    m_texto = new QLineEdit(this);
    m_texto->setObjectName(QStringLiteral("edtTexto"));
    // `maximo` caps the new text at the length the correction accepts.
    m_texto->setMaxLength(maximo);
    m_texto->setMinimumWidth(320);
    m_ok = botao(this, QStringLiteral("OK"), "btnOk");
    QPushButton *x = botao(this, QStringLiteral("X"), "btnFechar");
    x->setFixedWidth(28);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    layout->addWidget(new QLabel(rotulo, this), 0, 1);
    layout->addWidget(m_codigo, 1, 0);
    layout->addWidget(m_texto, 1, 1);
    layout->addWidget(m_ok, 1, 2);
    layout->addWidget(x, 0, 3);
    connect(m_ok, &QPushButton::clicked, this, [this] { emit confirmado(m_codigo->text(), m_texto->text()); });
    connect(x, &QPushButton::clicked, this, &PainelCorrecao::fecha);
    hide();
}

void PainelCorrecao::abre(const QString &codigo, int y)
{
    m_codigo->setText(codigo);
    // Resizes to the panel's size hint first, so the `height()` used in the clamp is the panel's
    // real height.
    adjustSize();
    // Clamps the top so the panel stays inside its page. Example: page height 400, panel height
    // 80, y 350 gives min(350, 320) = 320; y −20 gives 0.
    const int topo = std::max(0, std::min(y, parentWidget()->height() - height()));
    move(8, topo);
    show();
    // Raised so that it is drawn over the grid it shares a page with.
    raise();
    m_texto->setFocus();
}

void PainelCorrecao::fecha()
{
    hide();
    m_codigo->clear();
    m_texto->clear();
}

TfrmValidacaoCadastros::TfrmValidacaoCadastros(FormPrincipal *owner, const QDate &hoje)
    : m_owner(owner), m_hoje(hoje)
{
    // The window works on the connection already open: connecting again
    // would drop the other windows' transactions and temporary tables.
    setObjectName(QStringLiteral("TfrmValidacaoCadastros"));
    setWindowTitle(QStringLiteral("Programa Validador ORVEL |  PVO"));

    auto *titulo = new QLabel(QStringLiteral("Programa Validador ORVEL"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont fonte = titulo->font();
    fonte.setPointSize(fonte.pointSize() + 6);
    fonte.setBold(true);
    titulo->setFont(fonte);
    auto *subtitulo = new QLabel(QStringLiteral("Listagem de erros nos cadastros do ORVEL"), this);
    subtitulo->setObjectName(QStringLiteral("lblSubtitulo"));

    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("pgListas"));
    // Starts with one null entry per list; `pagina` sets only the lists that have a correction.
    // This must run before the loop, because `pagina` writes into it.
    m_paineis.resize(cadastros::kQuantidadeDeListas);
    for (int i = 0; i < cadastros::kQuantidadeDeListas; ++i) {
        // Pages are appended in `Lista` order, so tab i, `m_grades[i]` and `m_paineis[i]` all
        // belong to `Lista(i)`.
        m_paginas->addTab(pagina(Lista(i)), QString());
        // Every tab shows "(0)" until the first generation.
        atualizaTitulo(Lista(i), 0);
    }
    // Any change of tab hides open panels, so no panel stays on screen over another list's rows.
    connect(m_paginas, &QTabWidget::currentChanged, this, [this] { fechaPaineis(); });
    m_paginas->setCurrentIndex(cadastros::kQuantidadeDeListas - 1);

    auto *corpo = new QHBoxLayout;
    corpo->addWidget(botoes());
    corpo->addWidget(m_paginas, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(subtitulo);
    layout->addLayout(corpo, 1);
    resize(980, 560);
}

// Radio ids run from 0 in the order of `opcoes`, and the first option starts checked, so `opcoes`
// must not be empty. The box starts hidden and is shown by its ">" button.
QGroupBox *TfrmValidacaoCadastros::grupoDeOpcoes(const char *nome, const QStringList &opcoes, const QString &dica,
                                                 QButtonGroup *&grupo)
{
    auto *caixa = new QGroupBox(this);
    caixa->setObjectName(QLatin1String(nome));
    caixa->setToolTip(dica);
    grupo = new QButtonGroup(caixa);
    auto *layout = new QVBoxLayout(caixa);
    for (int i = 0; i < opcoes.size(); ++i) {
        auto *opcao = new QRadioButton(opcoes[i], caixa);
        opcao->setObjectName(QLatin1String(nome) + QString::number(i));
        grupo->addButton(opcao, i);
        layout->addWidget(opcao);
    }
    grupo->button(0)->setChecked(true);
    // Choosing an option puts the group away again.
    connect(grupo, &QButtonGroup::idClicked, caixa, &QWidget::hide);
    caixa->hide();
    return caixa;
}

QWidget *TfrmValidacaoCadastros::botoes()
{
    auto *painel = new QWidget(this);
    m_grupoSituacao = grupoDeOpcoes("gbSituacao", {QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")},
                                    QStringLiteral("Gerar relatórios de pessoas e produtos ativos ou inativos"),
                                    m_situacao);
    m_grupoEscopo = grupoDeOpcoes("gbEscopo", {QStringLiteral("Um"), QStringLiteral("Todos")},
                                  QStringLiteral("Imprimir o relatório da aba selecionada ou todos"), m_escopo);
    QPushButton *gerar = botao(painel, QStringLiteral("&Gerar"), "btnGerar");
    QPushButton *imprimir = botao(painel, QStringLiteral("&Imprimir"), "btnImprimir");
    QPushButton *sair = botao(painel, QStringLiteral("Sai&r"), "btnSair");
    connect(gerar, &QPushButton::clicked, this, &TfrmValidacaoCadastros::gerar);
    connect(imprimir, &QPushButton::clicked, this, &TfrmValidacaoCadastros::imprimir);
    connect(sair, &QPushButton::clicked, this, [this] { fechaJanela(this); });
    auto *grade = new QGridLayout(painel);
    grade->addWidget(gerar, 0, 0);
    grade->addWidget(alternador(painel, "btnOpcoesGerar", m_grupoSituacao), 0, 1);
    grade->addWidget(m_grupoSituacao, 1, 0, 1, 2);
    grade->addWidget(imprimir, 2, 0);
    grade->addWidget(alternador(painel, "btnOpcoesImprimir", m_grupoEscopo), 2, 1);
    grade->addWidget(m_grupoEscopo, 3, 0, 1, 2);
    grade->addWidget(sair, 4, 0);
    grade->setRowStretch(5, 1);
    return painel;
}

QWidget *TfrmValidacaoCadastros::pagina(Lista lista)
{
    const Pagina &definicao = paginasDasListas().at(int(lista));
    auto *page = new QWidget;
    // One extra column, with an empty header, holds the row number that `preenche` writes. The
    // code of a record therefore sits in column 1, which `abreCorrecaoEm` reads.
    auto *grid = new QTableWidget(0, int(definicao.colunas.size()) + 1, page);
    grid->setObjectName(QLatin1String(definicao.grade));
    grid->setHorizontalHeaderLabels(QStringList{QString()} + definicao.colunas);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    m_grades << grid;

    struct Correcao {
        Lista lista;
        const char *rotulo;
        int maximo;
        const char *nome;
    };
    // Only these three lists get a correction panel and a "Corrigir" button; every other page
    // keeps a null entry in `m_paineis`.
    static const Correcao correcoes[] = {
        {Lista::ProdutosSemDescricaoNota, "Descrição Nota Fiscal", cadastros::correcoes::kMaximoDescricaoNota,
         "pnlDescricaoNota"},
        {Lista::ClientesSemRazao, "Razão Social", cadastros::correcoes::kMaximoRazaoSocial, "pnlRazaoCliente"},
        {Lista::FornecedoresSemRazao, "Razão Social", cadastros::correcoes::kMaximoRazaoSocial,
         "pnlRazaoFornecedor"},
    };
    for (const Correcao &c : correcoes) {
        if (c.lista != lista)
            continue;
        // The panel's parent is the page, so `abre` positions it in page coordinates over the
        // grid.
        auto *painel = new PainelCorrecao(QString::fromUtf8(c.rotulo), c.maximo, QLatin1String(c.nome), page);
        m_paineis[int(lista)] = painel;
        connect(painel, &PainelCorrecao::confirmado, this,
                [this, lista](const QString &codigo, const QString &texto) { corrige(lista, codigo, texto); });
        connect(grid, &QTableWidget::cellDoubleClicked, this, &TfrmValidacaoCadastros::abreCorrecao);
        // The fix offered as a button too, for the row chosen in the grid.
        auto *corrigir = new QPushButton(QStringLiteral("C&orrigir a linha escolhida"), page);
        corrigir->setObjectName(QLatin1String(c.nome) + QStringLiteral("Botao"));
        corrigir->setAutoDefault(false);
        connect(corrigir, &QPushButton::clicked, this, [this, grid] {
            // With no row chosen, the first data cell of row 0 is used. On an empty grid the row
            // stays −1, and `abreCorrecaoEm` ignores it.
            if (grid->currentRow() < 0 && grid->rowCount() > 0)
                grid->setCurrentCell(0, 1);
            // `currentColumn()` can be −1, so it is clamped to 0 for placing the panel.
            abreCorrecaoEm(grid, grid->currentRow(), std::max(0, grid->currentColumn()));
        });
        layout->addWidget(corrigir, 0, Qt::AlignLeft);
    }
    return page;
}

PainelCorrecao *TfrmValidacaoCadastros::painel(Lista lista) const
{
    // Returns null for a list without a correction. `at` requires a valid list index.
    return m_paineis.at(int(lista));
}

cadastros::Situacao TfrmValidacaoCadastros::situacao() const
{
    return cadastros::Situacao(m_situacao->checkedId());
}

bool TfrmValidacaoCadastros::imprimeTodas() const
{
    return m_escopo->checkedId() == 1;
}

void TfrmValidacaoCadastros::atualizaTitulo(Lista lista, int quantidade)
{
    // The last list's caption gets a space after the closing parenthesis. For example, "&NCM não
    // cadastrada (" with 3 rows becomes "&NCM não cadastrada (3)".
    const bool ultima = int(lista) == cadastros::kQuantidadeDeListas - 1;
    m_paginas->setTabText(int(lista), QString::fromUtf8(paginasDasListas().at(int(lista)).titulo)
                                          + QString::number(quantidade)
                                          + (ultima ? QStringLiteral(") ") : QStringLiteral(")")));
}

void TfrmValidacaoCadastros::preenche(Lista lista, const cadastros::Linhas &linhas)
{
    QTableWidget *grid = grade(lista);
    // Clearing to zero rows first drops every old item before the new count is set.
    grid->setRowCount(0);
    grid->setRowCount(int(linhas.size()));
    for (int row = 0; row < linhas.size(); ++row) {
        // Rows are numbered from 1 in column 0; each value of a row moves one column right. A row
        // shorter than the header leaves its last cells empty.
        grid->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        for (int col = 0; col < linhas[row].size(); ++col)
            grid->setItem(row, col + 1, new QTableWidgetItem(linhas[row][col]));
    }
    grid->resizeColumnsToContents();
    // The caption count is the number of rows received.
    atualizaTitulo(lista, int(linhas.size()));
}

void TfrmValidacaoCadastros::mostraErro()
{
    // Reads the exception being handled, so it must only be called inside a `catch` block.
    prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
}

void TfrmValidacaoCadastros::gerar()
{
    // Panels are closed first, because the rows they were opened for are about to be replaced.
    fechaPaineis();
    try {
        // A new query object is built for each run, using the situation chosen now and the
        // window's fixed date.
        cadastros::ValidacaoCadastros validacao(m_owner->database(), situacao(), m_hoje);
        // The municipality fill runs before any list is read.
        validacao.preencheMunicipios();
        for (Lista lista : kOrdemDeGeracao)
            preenche(lista, validacao.lista(lista));
    } catch (...) {
        // An exception stops the loop. Lists already filled in `kOrdemDeGeracao` keep their new
        // rows; the rest keep what they showed before.
        mostraErro();
    }
}

void TfrmValidacaoCadastros::imprimir()
{
    QList<Lista> listas;
    const Lista atual = Lista(m_paginas->currentIndex());
    for (int i = 0; i < cadastros::kQuantidadeDeListas; ++i) {
        const Lista lista = Lista(i);
        // A list is printed only if it is in scope, has a report, and shows at least one row.
        // Nothing in scope means no message and no preview.
        if ((imprimeTodas() || lista == atual) && cadastros::ValidacaoCadastros::temRelatorio(lista)
            && grade(lista)->rowCount() > 0)
            listas << lista;
    }
    if (listas.isEmpty())
        return;
    reports::DocumentoListagens documento;
    try {
        // The report contents come from a fresh query with the current situation choice. The grid
        // rows only decide which lists are included.
        cadastros::ValidacaoCadastros validacao(m_owner->database(), situacao(), m_hoje);
        for (Lista lista : listas)
            documento.listagens << validacao.relatorio(lista);
    } catch (...) {
        mostraErro();
        // Any failure cancels the whole print, even when some lists were already read.
        return;
    }
    documento.cabecalho = QStringLiteral("Programa Validador ORVEL");
    documento.subtitulo = m_owner->session().company.dsRazaoSocial;
    documento.rodape = QStringLiteral("Listagem de erros nos cadastros do ORVEL - impresso em ")
        + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    visualizadorDeImpressao().mostra(this, reports::documentoDasListagens(documento));
}

void TfrmValidacaoCadastros::abreCorrecao(int row, int column)
{
    // `sender()` is the grid whose double-click fired. If the slot is called any other way, the
    // cast gives null and `abreCorrecaoEm` does nothing.
    abreCorrecaoEm(qobject_cast<QTableWidget *>(sender()), row, column);
}

void TfrmValidacaoCadastros::abreCorrecaoEm(QTableWidget *grid, int row, int column)
{
    if (!grid || row < 0)
        return;
    const int indice = int(m_grades.indexOf(grid));
    // Because `m_grades` and `m_paineis` share the list index, the grid's position finds its
    // panel; pages without a correction yield null.
    PainelCorrecao *painel = indice >= 0 ? m_paineis.at(indice) : nullptr;
    if (!painel || !grid->item(row, 1))
        return;
    // Just below the clicked cell's top, as the clerk expects it.
    const QRect celula = grid->visualRect(grid->model()->index(row, column));
    // The cell's top, mapped from the viewport to the page, plus 29 pixels. The panel's `abre`
    // then keeps that value inside the page.
    const int y = grid->viewport()->mapTo(painel->parentWidget(), celula.topLeft()).y() + 29;
    painel->abre(grid->item(row, 1)->text(), y);
}

void TfrmValidacaoCadastros::corrige(Lista lista, const QString &codigo, const QString &texto)
{
    // A blank text would put back the very fault the list shows.
    if (texto.trimmed().isEmpty()) {
        // The warning names the missing field of the list being corrected.
        prompter().warning(this, QStringLiteral("Atenção"),
                           lista == Lista::ProdutosSemDescricaoNota
                               ? QStringLiteral("Informe a descrição do produto para a nota fiscal.")
                               : QStringLiteral("Informe a Razão Social."));
        return;
    }
    try {
        if (lista == Lista::ProdutosSemDescricaoNota)
            cadastros::correcoes::descricaoNota(m_owner->database(), codigo, texto);
        else
            cadastros::correcoes::razaoSocial(m_owner->database(), codigo, texto);
    } catch (...) {
        // The update was rolled back; the panel stays open with what was typed.
        prompter().error(this, QStringLiteral("Erro"),
                         QStringLiteral("Erro!\r") + mensagemDeErro(std::current_exception()));
        return;
    }
    // The panel closes only after the update succeeded.
    painel(lista)->fecha();
    try {
        // Only the corrected list is queried again, so the fixed row disappears and the caption
        // count drops. A failure here is reported, but the update already done stays.
        preenche(lista, cadastros::ValidacaoCadastros(m_owner->database(), situacao(), m_hoje).lista(lista));
    } catch (...) {
        mostraErro();
    }
}

void TfrmValidacaoCadastros::fechaPaineis()
{
    // Entries are null for lists without a correction.
    for (PainelCorrecao *painel : std::as_const(m_paineis))
        if (painel)
            painel->fecha();
}

} // namespace orvel::gui
