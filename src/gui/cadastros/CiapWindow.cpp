/*
 * Maintains CIAP asset controls in a modal dialog with three tabs: a list of assets narrowed by a
 * filter proxy, a data page for the asset and its linked entry invoice, and a movement page with
 * the monthly credit schedule. Widgets are looked up by object name through lista, campo and
 * botao, so each name set while building the pages must match the names used later. defineEdicao
 * switches between browsing and editing, which Novo and Alterar enter and Salvar and Cancelar
 * leave. The schedule either keeps the movements loaded from the database or is rebuilt from the
 * total, the instalment count and the start month. Switching tabs loads the selected asset, or
 * asks whether to save pending edits.
 */
#include "CiapWindow.h"

#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "erros/Erros.h"
#include "fields/KeyFilters.h"
#include "fields/CampoValor.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvel::gui {

using cadastros::CadastroCiap;
using cadastros::CampoCiap;
using cadastros::ParcelaCiap;
using cadastros::TControleCiap;
using cadastros::TMovimento;

namespace {

// Tab indices in the order monta adds the pages; m_abas->widget() and setCurrentIndex depend on
// this order.
enum Aba { kConsulta, kDados, kMovimentacao };

// The list's filter and the item codes wait this long after the last key.
constexpr int kEsperaDigitacao = 500;

// Month and year only, e.g. a date in March 2024 shows as "03/2024"; the schedule grid and the
// start-month field both use this format.
const QString kFormatoMes = QStringLiteral("MM/yyyy");

QString textoMes(const QDate &d)
{
    return d.toString(kFormatoMes);
}

// Text that does not parse as a value yields a default-constructed Valor, so the credit
// calculation always gets a value to work with.
Valor valorDigitado(const QLineEdit *e)
{
    return valorDoCampoDeValor(e).value_or(Valor());
}

} // namespace

// The assets of the list.
class ModeloCiap : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A flat table: any valid parent index has no children, which a table model needs.
    int rowCount(const QModelIndex &pai) const override { return pai.isValid() ? 0 : int(bens.size()); }
    // Six columns, matching the six titles in headerData and the cases in data().
    int columnCount(const QModelIndex &pai) const override { return pai.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex &i, int papel) const override
    {
        // Reads the asset straight from the source list by row, so the row must come from this
        // model and not from the filter proxy.
        const TControleCiap &b = bens.at(i.row());
        // Only the numeric columns (code, instalment count, principal code) are right-aligned.
        if (papel == Qt::TextAlignmentRole && (i.column() == 0 || i.column() == 2 || i.column() == 4))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (papel != Qt::DisplayRole)
            return {};
        switch (i.column()) {
        case 0: return QString::number(b.COD_IND_BEM);
        case 1: return b.DESCR_ITEM;
        case 2: return QString::number(b.NR_PARC);
        case 3: return b.IDENT_MERC;
        // A principal code of zero or less is shown as an empty cell rather than as a number.
        case 4: return b.COD_PRNC > 0 ? QString::number(b.COD_PRNC) : QString();
        case 5: return b.COD_CCUS;
        default: return {};
        }
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        static const QStringList titulos = {QStringLiteral("CÓDIGO"),        QStringLiteral("DESCRIÇÃO"),
                                            QStringLiteral("Nº PARCELAS"),   QStringLiteral("TIPO ITEM"),
                                            QStringLiteral("CÓD PRINCIPAL"), QStringLiteral("CENTRO CUSTO")};
        // Titles are given only for horizontal display text; value() returns an empty string for
        // any section past the sixth.
        if (o == Qt::Horizontal && papel == Qt::DisplayRole)
            return titulos.value(secao);
        return QAbstractTableModel::headerData(secao, o, papel);
    }
    // The reset tells the views and the proxy to drop every old row before the list is replaced,
    // so no stale index survives the reload.
    void troca(QList<TControleCiap> novos)
    {
        beginResetModel();
        bens = std::move(novos);
        endResetModel();
    }

    // Public so that the proxy and codigoSelecionado can read the assets directly by source row.
    QList<TControleCiap> bens;
};

// The filter as a predicate on the loaded assets.
class FiltroCiapModelo : public QSortFilterProxyModel {
public:
    // Keeps the source model so that filterAcceptsRow can test each TControleCiap itself rather
    // than its displayed text.
    FiltroCiapModelo(ModeloCiap *modelo, QObject *pai) : QSortFilterProxyModel(pai), m_modelo(modelo)
    {
        setSourceModel(modelo);
    }
    // invalidateFilter reruns filterAcceptsRow on every row; an empty filter, as passed by
    // trocaFiltro, makes all rows visible.
    void define(cadastros::FiltroCiap filtro)
    {
        m_filtro = std::move(filtro);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int linha, const QModelIndex &) const override
    {
        // An unset filter accepts every row; otherwise the predicate decides for the asset at that
        // source row.
        return !m_filtro || m_filtro(m_modelo->bens.at(linha));
    }

private:
    ModeloCiap *m_modelo;
    cadastros::FiltroCiap m_filtro;
};

// monta must run first, because recarrega fills the model it creates. limpa and
// defineEdicao(false, false) then leave the data pages blank and locked until Novo or Alterar.
TfrmControleCiap::TfrmControleCiap(FormPrincipal *owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("frmControleCiap"));
    setWindowTitle(QStringLiteral("Controle Ciap"));
    setModal(true);
    resize(900, 560);
    monta();
    recarrega();
    limpa();
    defineEdicao(false, false);
}

TfrmControleCiap::~TfrmControleCiap() = default;

// Returns null when no child has the name, so each name passed here must have been set in one of
// the monta functions.
QComboBox *TfrmControleCiap::lista(const char *nome) const
{
    return findChild<QComboBox *>(QLatin1String(nome));
}

QLineEdit *TfrmControleCiap::campo(const char *nome) const
{
    return findChild<QLineEdit *>(QLatin1String(nome));
}

QPushButton *TfrmControleCiap::botao(const char *nome) const
{
    return findChild<QPushButton *>(QLatin1String(nome));
}

void TfrmControleCiap::monta()
{
    m_abas = new QTabWidget(this);
    m_abas->setObjectName(QStringLiteral("pgcControle"));
    m_abas->addTab(montaConsulta(), QStringLiteral("C&onsulta"));
    m_abas->addTab(montaDados(), QStringLiteral("&Dados"));
    m_abas->addTab(montaMovimentacao(), QStringLiteral("&Movimentação"));

    auto *botoes = new QHBoxLayout;
    // Buttons are not auto-default, so pressing Enter in a field does not click whichever button
    // last had focus.
    const auto botao = [&](const char *nome, const QString &texto, auto acao) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, acao);
        botoes->addWidget(b);
    };
    botao("btnNovo", QStringLiteral("&Novo"), &TfrmControleCiap::btnNovoClick);
    botao("btnAlterar", QStringLiteral("&Alterar"), &TfrmControleCiap::btnAlterarClick);
    botao("btnSalvar", QStringLiteral("&Salvar"), &TfrmControleCiap::btnSalvarClick);
    botao("btnCancelar", QStringLiteral("&Cancelar"), &TfrmControleCiap::btnCancelarClick);
    botao("btnExcluir", QStringLiteral("&Excluir"), &TfrmControleCiap::btnExcluirClick);
    botoes->addStretch(1);
    // Sair just closes the dialog, with no check for unsaved edits.
    botao("btnSair", QStringLiteral("Sai&r"), &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_abas, 1);
    layout->addLayout(botoes);
    // Connected only after all three pages are added, so building the tabs does not run trocaAba.
    connect(m_abas, &QTabWidget::currentChanged, this, &TfrmControleCiap::trocaAba);
}

QWidget *TfrmControleCiap::montaConsulta()
{
    auto *pagina = new QWidget(this);
    auto *filtro = new QComboBox(pagina);
    filtro->setObjectName(QStringLiteral("cbxFiltro"));
    filtro->addItems(cadastros::tiposDeBuscaCiap());
    auto *pesquisa = new QComboBox(pagina);
    pesquisa->setObjectName(QStringLiteral("cbxPesquisa"));
    pesquisa->setMinimumWidth(280);

    // The model and proxy are created here, so every later use of m_modelo and m_filtrado depends
    // on montaConsulta having run.
    m_modelo = new ModeloCiap(this);
    m_filtrado = new FiltroCiapModelo(m_modelo, this);
    m_grade = new QTableView(pagina);
    m_grade->setObjectName(QStringLiteral("grdConsulta"));
    m_grade->setModel(m_filtrado);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_grade->setColumnWidth(1, 320);

    m_esperaFiltro = new QTimer(this);
    m_esperaFiltro->setSingleShot(true);
    m_esperaFiltro->setInterval(kEsperaDigitacao);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Filtrar por:"), pagina));
    topo->addWidget(filtro);
    topo->addWidget(pesquisa, 1);
    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(topo);
    layout->addWidget(m_grade, 1);

    connect(filtro, &QComboBox::currentIndexChanged, this, &TfrmControleCiap::trocaFiltro);
    // The qOverload picks the argument-free start(), so each change in the search text restarts
    // the single-shot timer. The filter then applies only after 500 ms with no changes.
    connect(pesquisa, &QComboBox::currentTextChanged, m_esperaFiltro, qOverload<>(&QTimer::start));
    connect(m_esperaFiltro, &QTimer::timeout, this, &TfrmControleCiap::aplicaFiltro);
    // While editing, a double-click does nothing; otherwise switching to Dados makes trocaAba load
    // the clicked asset.
    connect(m_grade, &QTableView::doubleClicked, this, [this] {
        if (!m_editando)
            m_abas->setCurrentIndex(kDados); // which loads the asset
    });
    // Fills the search box for the first filter type; trocaFiltro finds cbxPesquisa because this
    // page is already a child of the dialog.
    trocaFiltro(0);
    return pagina;
}

QWidget *TfrmControleCiap::montaDados()
{
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("tabDados"));
    auto *descricao = new QComboBox(pagina);
    descricao->setObjectName(QStringLiteral("cbxDescricao"));
    // Items are read once when the dialog is built. Combo index i always stands for m_itens[i],
    // which edtCodigoChange, preenche, mostraItem and bem all rely on.
    m_itens = CadastroCiap(m_owner->database()).itens();
    for (const cadastros::ItemCiap &i : std::as_const(m_itens))
        descricao->addItem(i.nome + QStringLiteral(" | ") + QString::number(i.codigo));
    auto *codigo = new QLineEdit(pagina);
    codigo->setObjectName(QStringLiteral("edtCodigo"));
    FiltraTeclaInteiro(codigo);

    auto *tipo = new QGroupBox(QStringLiteral("Tipo de mercadoria"), pagina);
    tipo->setObjectName(QStringLiteral("rgTipo"));
    m_bem = new QRadioButton(QStringLiteral("Bem"), tipo);
    m_componente = new QRadioButton(QStringLiteral("Componente"), tipo);
    auto *tipos = new QHBoxLayout(tipo);
    tipos->addWidget(m_bem);
    tipos->addWidget(m_componente);
    tipos->addStretch(1);

    m_funcao = new QPlainTextEdit(pagina);
    m_funcao->setObjectName(QStringLiteral("memoFuncao"));
    m_funcao->setMaximumHeight(90);

    auto *nota = new QGroupBox(QStringLiteral("Nota fiscal vinculada"), pagina);
    nota->setObjectName(QStringLiteral("grpNota"));
    auto *numero = new QLineEdit(nota);
    numero->setObjectName(QStringLiteral("edtNota"));
    numero->setMaxLength(10);
    auto *pessoa = new QLineEdit(nota);
    pessoa->setObjectName(QStringLiteral("edtCodFornecedor"));
    auto *status = new QLineEdit(nota);
    status->setObjectName(QStringLiteral("edtStatus"));
    auto *fornecedor = new QLineEdit(nota);
    fornecedor->setObjectName(QStringLiteral("edtFornecedor"));
    // These three fields can't be typed into; only the invoice lookup in edtNotaExit or the asset
    // loaded in preenche fills them.
    for (QLineEdit *e : {pessoa, status, fornecedor})
        e->setReadOnly(true);
    auto *notas = new QGridLayout(nota);
    notas->addWidget(new QLabel(QStringLiteral("Nº nota"), nota), 0, 0);
    notas->addWidget(new QLabel(QStringLiteral("Cód. fornecedor"), nota), 0, 1);
    notas->addWidget(new QLabel(QStringLiteral("Status"), nota), 0, 2);
    notas->addWidget(new QLabel(QStringLiteral("Fornecedor"), nota), 0, 3);
    notas->addWidget(numero, 1, 0);
    notas->addWidget(pessoa, 1, 1);
    notas->addWidget(status, 1, 2);
    notas->addWidget(fornecedor, 1, 3);
    notas->setColumnStretch(3, 1);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Descrição do item"), descricao);
    form->addRow(QStringLiteral("Código"), codigo);
    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(form);
    layout->addWidget(tipo);
    layout->addWidget(new QLabel(QStringLiteral("Função do bem"), pagina));
    layout->addWidget(m_funcao);
    layout->addWidget(nota);
    layout->addStretch(1);

    m_esperaCodigo = new QTimer(this);
    m_esperaCodigo->setSingleShot(true);
    m_esperaCodigo->setInterval(kEsperaDigitacao);
    // activated fires only when the user picks an item, not on setCurrentIndex. So picking an item
    // writes its code, while code-driven selection in preenche and edtCodigoChange does not loop
    // back here.
    connect(descricao, &QComboBox::activated, this, [this, codigo](int i) {
        if (i >= 0 && i < m_itens.size())
            codigo->setText(QString::number(m_itens.at(i).codigo));
        mostraItem();
    });
    // textEdited fires only on typing, not on setText, so limpa and preenche filling the code
    // never start the delayed item lookup.
    connect(codigo, &QLineEdit::textEdited, m_esperaCodigo, qOverload<>(&QTimer::start));
    connect(m_esperaCodigo, &QTimer::timeout, this, &TfrmControleCiap::edtCodigoChange);
    // The invoice is looked up when the number field loses focus or Enter is pressed.
    connect(numero, &QLineEdit::editingFinished, this, &TfrmControleCiap::edtNotaExit);
    return pagina;
}

QWidget *TfrmControleCiap::montaMovimentacao()
{
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("tabMovimentacao"));
    auto *codigo = new QLineEdit(pagina);
    codigo->setObjectName(QStringLiteral("edtCodigoMov"));
    auto *descricao = new QLineEdit(pagina);
    descricao->setObjectName(QStringLiteral("edtDescricaoMov"));
    // Code and description here only mirror the data page; they take no focus so tabbing skips
    // them.
    for (QLineEdit *e : {codigo, descricao}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    auto *tipo = new QComboBox(pagina);
    tipo->setObjectName(QStringLiteral("cbxTipoMov"));
    tipo->addItems(cadastros::tiposDeMovimentoCiap());
    auto *total = new QLineEdit(pagina);
    total->setObjectName(QStringLiteral("edtValorTotal"));
    auto *quantidade = new QLineEdit(pagina);
    quantidade->setObjectName(QStringLiteral("edtQtdParcelas"));
    auto *credito = new QLineEdit(pagina);
    credito->setObjectName(QStringLiteral("edtCreditoMensal"));
    credito->setReadOnly(true);
    auto *mes = new QLineEdit(pagina);
    mes->setObjectName(QStringLiteral("edtMesInicial"));
    // The mask takes two digits for the month and four for the year; edtMesInicialExit prefixes
    // the day to turn it into a date.
    mes->setInputMask(QStringLiteral("99/9999"));
    for (QLineEdit *e : {total, quantidade, credito})
        e->setAlignment(Qt::AlignRight);
    campoValor(total);
    FiltraTeclaInteiro(quantidade);

    m_parcelas = new QTableWidget(0, 5, pagina);
    m_parcelas->setObjectName(QStringLiteral("grdParcelas"));
    m_parcelas->setHorizontalHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Mês Ref"),
                                           QStringLiteral("Valor Creditado"), QStringLiteral("Índice"),
                                           QStringLiteral("Valor com Índice")});
    m_parcelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_parcelas->verticalHeader()->hide();
    m_parcelas->horizontalHeader()->setStretchLastSection(true);

    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Código"), pagina), 0, 0);
    grade->addWidget(codigo, 1, 0);
    grade->addWidget(new QLabel(QStringLiteral("Descrição"), pagina), 0, 1, 1, 3);
    grade->addWidget(descricao, 1, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Tipo de movimentação"), pagina), 2, 0, 1, 4);
    grade->addWidget(tipo, 3, 0, 1, 4);
    grade->addWidget(new QLabel(QStringLiteral("Valor total do ICMS"), pagina), 4, 0);
    grade->addWidget(new QLabel(QStringLiteral("Qtd.Parcelas"), pagina), 4, 1);
    grade->addWidget(new QLabel(QStringLiteral("Valor do crédito mensal"), pagina), 4, 2);
    grade->addWidget(new QLabel(QStringLiteral("Mês inicial"), pagina), 4, 3);
    grade->addWidget(total, 5, 0);
    grade->addWidget(quantidade, 5, 1);
    grade->addWidget(credito, 5, 2);
    grade->addWidget(mes, 5, 3);
    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(grade);
    layout->addWidget(m_parcelas, 1);

    // Both the total and the count recompute the monthly credit on every change, including changes
    // made by setText.
    connect(total, &QLineEdit::textChanged, this, &TfrmControleCiap::atualizaCredito);
    connect(quantidade, &QLineEdit::textChanged, this, &TfrmControleCiap::atualizaCredito);
    // A count below 1 or not a number (toInt gives 0) becomes 1 when editing ends, e.g. "0" or ""
    // turns into "1". The new text then recomputes the credit.
    connect(quantidade, &QLineEdit::editingFinished, this,
            [quantidade] { quantidade->setText(QString::number(std::max(quantidade->text().toInt(), 1))); });
    connect(mes, &QLineEdit::editingFinished, this, &TfrmControleCiap::edtMesInicialExit);
    return pagina;
}

// Blocking signals keeps clear() and addItems() from firing currentTextChanged and restarting the
// filter timer. When a filter type offers no fixed values the box becomes editable for free text.
// The filter is cleared so every asset shows until a search is applied.
void TfrmControleCiap::trocaFiltro(int tipo)
{
    QComboBox *pesquisa = lista("cbxPesquisa");
    const QSignalBlocker bloqueio(pesquisa);
    pesquisa->clear();
    const QStringList valores = cadastros::valoresDeBuscaCiap(tipo);
    pesquisa->setEditable(valores.isEmpty());
    pesquisa->addItems(valores);
    pesquisa->setCurrentIndex(-1);
    m_filtrado->define({});
}

void TfrmControleCiap::aplicaFiltro()
{
    // Also called directly from recarrega, so stopping the timer keeps a pending timeout from
    // applying the filter a second time.
    m_esperaFiltro->stop();
    m_filtrado->define(cadastros::filtroCiap(lista("cbxFiltro")->currentIndex(), lista("cbxPesquisa")->currentText()));
}

int TfrmControleCiap::linhasVisiveis() const
{
    return m_filtrado->rowCount();
}

// Searches only the rows the filter leaves visible, by the number shown in column 0; returns false
// when the asset is filtered out or absent.
bool TfrmControleCiap::selecionaBem(qint64 codigo)
{
    for (int l = 0; l < m_filtrado->rowCount(); ++l)
        if (m_filtrado->index(l, 0).data().toLongLong() == codigo) {
            m_grade->setCurrentIndex(m_filtrado->index(l, 0));
            return true;
        }
    return false;
}

std::optional<qint64> TfrmControleCiap::codigoSelecionado() const
{
    const QModelIndex i = m_grade->currentIndex();
    if (!i.isValid())
        return std::nullopt;
    // Maps the proxy index back to the source row and takes the code from the asset itself, not
    // from the cell text.
    return m_modelo->bens.at(m_filtrado->mapToSource(i).row()).COD_IND_BEM;
}

void TfrmControleCiap::recarrega()
{
    // Taken before the reset, which clears the current index, so the same asset can be selected
    // again afterwards.
    const std::optional<qint64> antes = codigoSelecionado();
    try {
        // If loading throws, troca is never reached, so the list shown before stays as it was and
        // the filter is not reapplied.
        m_modelo->troca(CadastroCiap(m_owner->database()).lista());
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    aplicaFiltro();
    if (antes)
        selecionaBem(*antes);
}

void TfrmControleCiap::defineEdicao(bool editando, bool novo)
{
    m_editando = editando;
    m_novo = novo;
    // Turns on or off every input widget, radio buttons included, on the data and movement pages.
    // Read-only fields keep their read-only state either way.
    for (QWidget *pagina : {m_abas->widget(kDados), m_abas->widget(kMovimentacao)})
        for (QWidget *w : pagina->findChildren<QWidget *>())
            if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
                || qobject_cast<QRadioButton *>(w))
                w->setEnabled(editando);
    // The item and its code identify an asset being changed.
    lista("cbxDescricao")->setEnabled(editando && novo);
    // Disabling the list page while editing keeps the selection, which carregaSelecionado and
    // Cancel rely on, from moving away from the edited asset.
    campo("edtCodigo")->setEnabled(editando && novo);
    m_abas->widget(kConsulta)->setEnabled(!editando);
    for (const char *nome : {"btnNovo", "btnAlterar", "btnExcluir"})
        botao(nome)->setEnabled(!editando);
    for (const char *nome : {"btnSalvar", "btnCancelar"})
        botao(nome)->setEnabled(editando);
}

// Returns the form to a blank asset: type Bem, first movement type, one instalment and an empty
// schedule. Clearing m_movimentosCarregados makes bem() build the movements from the schedule.
void TfrmControleCiap::limpa()
{
    lista("cbxDescricao")->setCurrentIndex(-1);
    for (const char *nome : {"edtCodigo", "edtNota", "edtCodFornecedor", "edtStatus", "edtFornecedor", "edtCodigoMov",
                             "edtDescricaoMov", "edtValorTotal", "edtCreditoMensal", "edtMesInicial"})
        campo(nome)->clear();
    m_bem->setChecked(true);
    m_funcao->clear();
    lista("cbxTipoMov")->setCurrentIndex(0);
    campo("edtQtdParcelas")->setText(QStringLiteral("1"));
    m_cronograma.clear();
    m_movimentosCarregados.reset();
    mostraCronograma();
}

void TfrmControleCiap::preenche(const TControleCiap &b)
{
    // Starts from a blank form so that fields the asset leaves empty don't keep the previous
    // asset's values.
    limpa();
    QComboBox *descricao = lista("cbxDescricao");
    // Selects the item whose code matches the asset, the last one if several match; with no match
    // the combo stays at -1.
    for (int i = 0; i < m_itens.size(); ++i)
        if (m_itens.at(i).codigo == b.COD_IND_BEM)
            descricao->setCurrentIndex(i);
    campo("edtCodigo")->setText(QString::number(b.COD_IND_BEM));
    (b.IDENT_MERC == u"2" ? m_componente : m_bem)->setChecked(true);
    m_funcao->setPlainText(b.FUNC);
    campo("edtNota")->setText(b.DSLANCAMENTO);
    // Supplier data is shown only when an invoice number is stored. The supplier name appears only
    // if the invoice is found and belongs to the stored person. A failed lookup reports the error
    // but the rest of the asset still loads.
    if (!b.DSLANCAMENTO.isEmpty()) {
        campo("edtCodFornecedor")->setText(QString::number(b.CDPESSOA));
        campo("edtStatus")->setText(b.DSSTATUS);
        try {
            if (const auto nota = CadastroCiap(m_owner->database()).notaDeEntrada(b.DSLANCAMENTO, b.COD_IND_BEM);
                nota && nota->cdPessoa == b.CDPESSOA)
                campo("edtFornecedor")->setText(nota->fornecedor);
        } catch (...) {
            prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        }
    }
    campo("edtCodigoMov")->setText(QString::number(b.COD_IND_BEM));
    campo("edtDescricaoMov")->setText(b.DESCR_ITEM);
    // The first movement supplies the type, the ICMS total, the start month and the monthly
    // credit; the instalment count is the number of movements.
    if (!b.movimentos.isEmpty()) {
        const TMovimento &primeiro = b.movimentos.first();
        QComboBox *tipo = lista("cbxTipoMov");
        for (int i = 0; i < tipo->count(); ++i)
            if (cadastros::codigoTipoMovimento(tipo->itemText(i)) == primeiro.TIPO_MOV)
                tipo->setCurrentIndex(i);
        campo("edtValorTotal")->setText(primeiro.VL_IMOB_ICMS_OP.texto(2));
        campo("edtQtdParcelas")->setText(QString::number(b.movimentos.size()));
        campo("edtMesInicial")->setText(textoMes(primeiro.DT_MOV));
        campo("edtCreditoMensal")->setText(primeiro.VL_PARC_PASS.texto(2));
    }
    for (const TMovimento &m : b.movimentos)
        m_cronograma.append({m.NUM_PARC, m.DT_MOV, m.VL_PARC_PASS});
    // The full movements are kept so that saving without choosing a new start month writes them
    // back unchanged except for their type.
    m_movimentosCarregados = b.movimentos;
    mostraCronograma();
}

void TfrmControleCiap::mostraCronograma()
{
    // The grid is rebuilt from m_cronograma on each call; with an empty schedule it ends with no
    // rows.
    m_parcelas->setRowCount(int(m_cronograma.size()));
    // The index column shows the value 1 on every row, so "Valor com Índice" always repeats the
    // credited value.
    const QString indice = Valor::inteiro(1).texto(2);
    for (int l = 0; l < m_cronograma.size(); ++l) {
        const ParcelaCiap &p = m_cronograma.at(l);
        const QStringList celulas = {QString::number(p.parcela), textoMes(p.mes), p.credito.texto(2), indice,
                                     p.credito.texto(2)};
        for (int c = 0; c < celulas.size(); ++c) {
            auto *item = new QTableWidgetItem(celulas.at(c));
            if (c != 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_parcelas->setItem(l, c, item);
        }
    }
}

// An unparsed total falls back to a default Valor and an unparsed count to 0; creditoMensalCiap
// decides what these give. The result is shown with two decimals.
void TfrmControleCiap::atualizaCredito()
{
    const Valor credito =
        cadastros::creditoMensalCiap(valorDigitado(campo("edtValorTotal")), campo("edtQtdParcelas")->text().toInt());
    campo("edtCreditoMensal")->setText(credito.texto(2));
}

void TfrmControleCiap::edtMesInicialExit()
{
    // "03/2024" becomes "01/03/2024", the first of the month. An incomplete mask or a month such
    // as 13 yields an invalid date, and the schedule is left untouched.
    const QDate mes = QDate::fromString(QStringLiteral("01/") + campo("edtMesInicial")->text(),
                                        QStringLiteral("dd/MM/yyyy"));
    if (!mes.isValid())
        return;
    const Valor credito =
        cadastros::creditoMensalCiap(valorDigitado(campo("edtValorTotal")), campo("edtQtdParcelas")->text().toInt());
    m_cronograma = cadastros::cronogramaCiap(mes, campo("edtQtdParcelas")->text().toInt(), credito);
    // A newly computed schedule replaces any loaded movements, so bem() will build new movements
    // from it.
    m_movimentosCarregados.reset();
    mostraCronograma();
}

// Runs after the typing pause, or when called directly; stopping the timer keeps a pending timeout
// from repeating the lookup.
void TfrmControleCiap::edtCodigoChange()
{
    m_esperaCodigo->stop();
    const qint64 codigo = campo("edtCodigo")->text().toLongLong();
    // The last item with a matching code wins; no match sets -1, which clears the description on
    // the movement page.
    int achado = -1;
    for (int i = 0; i < m_itens.size(); ++i)
        if (m_itens.at(i).codigo == codigo)
            achado = i;
    lista("cbxDescricao")->setCurrentIndex(achado);
    mostraItem();
}

// Copies the typed code, even one with no matching item, and the selected item's name to the
// movement page; the name is empty when nothing is selected.
void TfrmControleCiap::mostraItem()
{
    const int i = lista("cbxDescricao")->currentIndex();
    const bool escolhido = i >= 0 && i < m_itens.size();
    campo("edtCodigoMov")->setText(campo("edtCodigo")->text());
    campo("edtDescricaoMov")->setText(escolhido ? m_itens.at(i).nome : QString());
}

void TfrmControleCiap::edtNotaExit()
{
    // Ignored outside editing, so leaving the field while browsing never triggers a lookup.
    if (!m_editando)
        return;
    QLineEdit *numero = campo("edtNota");
    // Cleared before the lookup, so a missing or failed invoice never leaves the previous supplier
    // on screen.
    for (const char *nome : {"edtCodFornecedor", "edtStatus", "edtFornecedor"})
        campo(nome)->clear();
    if (numero->text().trimmed().isEmpty())
        return;
    std::optional<cadastros::NotaVinculada> nota;
    try {
        nota = CadastroCiap(m_owner->database()).notaDeEntrada(numero->text(), campo("edtCodigo")->text().toLongLong());
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    // Not found: warn and send focus back to the number so it can be corrected.
    if (!nota) {
        prompter().warning(this, QStringLiteral("Atenção"), QString::fromUtf8(cadastros::kMsgNotaNaoEncontrada));
        numero->setFocus();
        return;
    }
    campo("edtCodFornecedor")->setText(QString::number(nota->cdPessoa));
    campo("edtStatus")->setText(nota->dsStatus);
    campo("edtFornecedor")->setText(nota->fornecedor);
}

TControleCiap TfrmControleCiap::bem() const
{
    TControleCiap b;
    const int item = lista("cbxDescricao")->currentIndex();
    // An asset being changed keeps its description even when its product has
    // left the fixed assets.
    b.DESCR_ITEM = item >= 0 && item < m_itens.size() ? m_itens.at(item).nome
        : m_novo                                      ? QString()
                                                      : campo("edtDescricaoMov")->text();
    b.COD_IND_BEM = campo("edtCodigo")->text().toLongLong();
    // "2" for Componente and "1" for Bem, the same codes preenche reads.
    b.IDENT_MERC = m_componente->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    b.FUNC = m_funcao->toPlainText().trimmed();
    b.DSLANCAMENTO = campo("edtNota")->text().trimmed();
    b.CDPESSOA = campo("edtCodFornecedor")->text().toLongLong();
    b.DSSTATUS = campo("edtStatus")->text();
    // One movement type, taken from the combo text, is applied to every instalment.
    const QString tipo = cadastros::codigoTipoMovimento(lista("cbxTipoMov")->currentText());
    // Without loaded movements the instalments come from the computed schedule; otherwise the
    // loaded ones are reused with the new type, and NR_PARC follows their count.
    if (!m_movimentosCarregados) {
        cadastros::defineCronograma(b, tipo, m_cronograma);
        return b;
    }
    b.movimentos = *m_movimentosCarregados;
    for (TMovimento &m : b.movimentos)
        m.TIPO_MOV = tipo;
    b.NR_PARC = int(b.movimentos.size());
    return b;
}

// Switches to the tab that holds the field before focusing it. Coming from the list tab, this runs
// trocaAba, which leaves the form alone while editing.
void TfrmControleCiap::focaCampo(CampoCiap c)
{
    switch (c) {
    case CampoCiap::Item:
        m_abas->setCurrentIndex(kDados);
        lista("cbxDescricao")->setFocus();
        break;
    case CampoCiap::Codigo:
        m_abas->setCurrentIndex(kDados);
        campo("edtCodigo")->setFocus();
        break;
    case CampoCiap::Funcao:
        m_abas->setCurrentIndex(kDados);
        m_funcao->setFocus();
        break;
    case CampoCiap::Parcelas:
        m_abas->setCurrentIndex(kMovimentacao);
        campo("edtMesInicial")->setFocus();
        break;
    case CampoCiap::Nota:
        m_abas->setCurrentIndex(kDados);
        campo("edtNota")->setFocus();
        break;
    }
}

bool TfrmControleCiap::salva()
{
    // The steps run in this order: form values are checked, the asset is built, verifica checks
    // it, then it is saved. Any failing step returns false, and a rejected check keeps the dialog
    // in edit mode.
    if (!confereValores(this))
        return false;
    const TControleCiap b = bem();
    CadastroCiap cadastro(m_owner->database());
    try {
        if (const std::optional<cadastros::ProblemaCiap> p = cadastro.verifica(b)) {
            prompter().warning(this, QStringLiteral("Atenção!"), p->mensagem);
            focaCampo(p->campo);
            return false;
        }
        cadastro.salvar(b);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"),
                         QStringLiteral("Não foi possível salvar os dados:\r\n")
                             + mensagemDeErro(std::current_exception()));
        btnCancelarClick();
        return false;
    }
    prompter().information(this, QStringLiteral("Salvo"), QStringLiteral("Salvo com sucesso!"));
    // Leaving edit mode before recarrega lets the reloaded list select the saved asset.
    defineEdicao(false, false);
    recarrega();
    selecionaBem(b.COD_IND_BEM);
    return true;
}

void TfrmControleCiap::btnSalvarClick()
{
    if (m_editando)
        salva();
}

void TfrmControleCiap::carregaSelecionado()
{
    // With no selection, or when the asset no longer exists, the form is cleared. A lookup error
    // leaves the fields as they were.
    const std::optional<qint64> codigo = codigoSelecionado();
    if (!codigo) {
        limpa();
        return;
    }
    try {
        if (const std::optional<TControleCiap> b = CadastroCiap(m_owner->database()).buscar(*codigo))
            preenche(*b);
        else
            limpa();
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
}

void TfrmControleCiap::btnNovoClick()
{
    limpa();
    // Edit mode is set before switching tabs so that trocaAba, seeing m_editando, does not load
    // the selected asset over the blank form.
    defineEdicao(true, true);
    m_abas->setCurrentIndex(kDados);
    lista("cbxDescricao")->setFocus();
}

void TfrmControleCiap::btnAlterarClick()
{
    if (!codigoSelecionado())
        return;
    // Reloads from the database rather than trusting the fields on screen, then enters edit mode
    // before the tab switch so trocaAba skips a second load.
    carregaSelecionado();
    defineEdicao(true, false);
    if (m_abas->currentIndex() == kConsulta)
        m_abas->setCurrentIndex(kDados);
    m_bem->setFocus();
}

void TfrmControleCiap::btnCancelarClick()
{
    // Leaving edit mode and reloading the selected asset discards every change on the form; with
    // nothing selected the form is cleared.
    defineEdicao(false, false);
    carregaSelecionado();
}

void TfrmControleCiap::btnExcluirClick()
{
    const std::optional<qint64> codigo = codigoSelecionado();
    // Requires a selected asset and is ignored while editing.
    if (!codigo || m_editando)
        return;
    if (!prompter().question(this, QStringLiteral("Confirmação"),
                             QStringLiteral("Confirma a exclusão do controle ciap do produto %1?").arg(*codigo)))
        return;
    bool excluido = false;
    try {
        // Any exception counts as a failed delete and gets the same message; the list is reloaded
        // in both outcomes.
        excluido = CadastroCiap(m_owner->database()).excluir(*codigo);
    } catch (...) {
        excluido = false;
    }
    if (!excluido) {
        prompter().error(this, QStringLiteral("Erro"),
                         QStringLiteral("Não foi possível excluir o produto, verifique se o cadastro ainda existe!"));
        recarrega();
        return;
    }
    prompter().information(this, QStringLiteral("Produto excluído"), QStringLiteral("Excluído com sucesso!"));
    recarrega();
    limpa();
}

void TfrmControleCiap::trocaAba(int aba)
{
    // Set while trocaAba itself moves back to the previous tab, so that move does not run this
    // logic again.
    if (m_trocandoAba)
        return;
    const int anterior = m_abaAnterior;
    m_abaAnterior = aba;
    // Going back to the list while editing asks whether to save. Yes saves, and No cancels and
    // reloads the selected asset.
    if (aba == kConsulta && m_editando) {
        if (prompter().question(this, QStringLiteral("Atenção"),
                                QStringLiteral("As alterações não foram salvas. Deseja salvá-las?"))) {
            // If the save failed with edit mode still on and no field was focused on another tab,
            // the tab goes back to where the user was. m_abaAnterior is restored so the next
            // switch compares against that tab.
            if (!salva() && m_editando) {
                // The check's message took the user to the field to fix.
                if (m_abas->currentIndex() == kConsulta) {
                    m_trocandoAba = true;
                    m_abas->setCurrentIndex(anterior);
                    m_abaAnterior = anterior;
                    m_trocandoAba = false;
                }
            }
        } else {
            btnCancelarClick();
        }
        return;
    }
    // Moving from the list to Dados or Movimentação while browsing loads the selected asset;
    // moving between those two pages never reloads.
    if (aba != kConsulta && anterior == kConsulta && !m_editando)
        carregaSelecionado();
}

} // namespace orvel::gui
