/*
 * Lists the notes of a period in an upper grid and the items of the selected note in a lower,
 * searchable grid, and opens dialogs to correct a note or an item. TfrmConsultaNotas fills the
 * upper grid through JanelaDeLista's hooks (colunas, celula, filtro, carrega). It loads the
 * selected note's items into m_itens, which ModeloDeItens shows through the FiltroDeItens proxy;
 * both hold pointers to that list. m_chaveAtual follows the chosen note across reloads, and
 * reseleciona uses it to select the same note again. TfrmDadosNota and TfrmDadosItem edit a note
 * or an item. TfrmAlteraParticipante picks a new participant for TfrmDadosNota. Every read and
 * write goes through CorrecaoNotas, and a successful save makes the list window call recarrega.
 */
#include "ConsultaNotasWindow.h"

#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "erros/Erros.h"
#include "fields/KeyFilters.h"
#include "fields/CampoValor.h"
#include "fields/ValorDigitado.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace orvel::gui {

using cadastros::AlteracaoItem;
using cadastros::AlteracaoNota;
using cadastros::CampoNota;
using cadastros::ChaveDocumento;
using cadastros::CorrecaoNotas;
using cadastros::ItemConsultado;
using cadastros::NotaConsultada;

namespace {

// Title of the error box for failures that are not ErroMostrado.
const char *const kTituloFalha = "Erro";

QString textoData(const QDate &d)
{
    // An invalid date becomes an empty cell, for example an unset DT_E_S.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString dinheiro(Valor v)
{
    // Money is shown as "R$ " followed by the screen text of the amount. lido strips that prefix
    // again when reading a field.
    return QStringLiteral("R$ ") + textoDeTela(v);
}

QString quantidade(Valor v)
{
    // Quantities always show five decimal places.
    return v.texto(5);
}

QString taxa(Valor v)
{
    // Rates show two decimals followed by " %".
    return v.texto(2) + QStringLiteral(" %");
}

// A typed amount without its decoration ("R$ ", " %"); what does not read
// as a number is zero.
Valor lido(const QLineEdit *e)
{
    // The prefix and the suffix are removed in that order, and the text is trimmed between the
    // steps. For example, "R$ 10,00" is parsed as "10,00" and "18,00 %" as "18,00".
    QString t = e->text().trimmed();
    if (t.startsWith(QStringLiteral("R$")))
        t = t.mid(2).trimmed();
    if (t.endsWith(u'%'))
        t.chop(1);
    return LeValorDigitado(t.trimmed()).value_or(Valor());
}

bool mesmaChave(const ChaveDocumento &a, const ChaveDocumento &b)
{
    // Two keys match when cdPessoa is equal and dsLancamento and dsStatus are equal ignoring case.
    // This comparison is how a note is found again after the list reloads.
    return a.cdPessoa == b.cdPessoa && a.dsLancamento.compare(b.dsLancamento, Qt::CaseInsensitive) == 0
        && a.dsStatus.compare(b.dsStatus, Qt::CaseInsensitive) == 0;
}

QStringList colunasDosItens()
{
    // Headers of the item grid. Their count gives ModeloDeItens its column count, and the order
    // must match celulaDoItem's switch. The list is rebuilt on every call.
    return {"NUM_ITEM",   "COD_ITEM",   "DESCR",       "dsStatus",  "QTD",       "UND",           "VL_ITEM",
            "VL_DESC",    "IND_MOV",    "CST_ICMS",    "CFOP",      "COD_NAT",   "VL_BC_ICMS",    "ALIQ_ICMS",
            "VL_ICMS",    "VL_BC_ICMS_ST", "ALIQ_ST",  "VL_ICMS_ST", "IND_APUR", "CST_IPI",       "COD_ENQ",
            "VL_BC_IPI",  "ALIQ_IPI",   "VL_IPI",      "CST_PIS",   "VL_BC_PIS", "ALIQ_PIS",      "VL_PIS",
            "CST_COFINS", "VL_BC_COFINS", "VL_COFINS", "ALIQ_COFINS", "CST_ICMS_SPED"};
}

QString celulaDoItem(const ItemConsultado &i, int coluna)
{
    // Columns 8, 11, 18 and 20 are fixed: 8 always shows "0" and the other three are empty. Any
    // index past 32 is empty too.
    switch (coluna) {
    case 0: return QString::number(i.NUM_ITEM);
    case 1: return QString::number(i.COD_ITEM);
    case 2: return i.DESCR;
    case 3: return i.dsStatus;
    case 4: return quantidade(i.QTD);
    case 5: return i.UND;
    case 6: return dinheiro(i.VL_ITEM);
    case 7: return dinheiro(i.VL_DESC);
    case 8: return QStringLiteral("0");
    case 9: return i.CST_ICMS;
    case 10: return i.CFOP;
    case 11: return QString();
    case 12: return dinheiro(i.VL_BC_ICMS);
    case 13: return taxa(i.ALIQ_ICMS);
    case 14: return dinheiro(i.VL_ICMS);
    case 15: return dinheiro(i.VL_BC_ICMS_ST);
    case 16: return taxa(i.ALIQ_ST);
    case 17: return dinheiro(i.VL_ICMS_ST);
    case 18: return QString();
    case 19: return i.CST_IPI;
    case 20: return QString();
    case 21: return dinheiro(i.VL_BC_IPI);
    case 22: return taxa(i.ALIQ_IPI);
    case 23: return dinheiro(i.VL_IPI);
    case 24: return i.CST_PIS;
    case 25: return dinheiro(i.VL_BC_PIS);
    case 26: return taxa(i.ALIQ_PIS);
    case 27: return dinheiro(i.VL_PIS);
    case 28: return i.CST_COFINS;
    case 29: return dinheiro(i.VL_BC_COFINS);
    case 30: return dinheiro(i.VL_COFINS);
    case 31: return taxa(i.ALIQ_COFINS);
    case 32: return i.CST_ICMS_SPED;
    default: return {};
    }
}

// A grid's read-only field, or an editable one; amounts align right and
// accept what an amount accepts.
QLineEdit *novoCampo(QWidget *pai, const char *nome, bool editavel, bool valor = false)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // editavel controls both the read-only state and whether the amount input rules are installed.
    e->setReadOnly(!editavel);
    if (valor) {
        e->setAlignment(Qt::AlignRight);
        // PIS and COFINS amounts are never negative.
        const bool pisCofins = QByteArray(nome).contains("Pis") || QByteArray(nome).contains("Cofins");
        // A read-only amount is only right-aligned; campoValor is attached only to fields the user
        // can type in.
        if (editavel)
            campoValor(e, {2, pisCofins, false});
    }
    return e;
}

// Label above field, four to a row.
class Grade {
public:
    explicit Grade(QGridLayout *layout) : m_layout(layout) {}
    void poe(QWidget *pai, const QString &rotulo, QWidget *w, int largura = 1)
    {
        // A widget that does not fit in the four columns starts a new row. For example, a width-2
        // widget offered at column 3 goes to column 0 of the next row and leaves column 3 empty.
        if (m_coluna + largura > 4) {
            ++m_linha;
            m_coluna = 0;
        }
        // Each logical row takes two grid rows: the label at row 2·m_linha and the widget right
        // below it.
        m_layout->addWidget(new QLabel(rotulo, pai), m_linha * 2, m_coluna, 1, largura);
        m_layout->addWidget(w, m_linha * 2 + 1, m_coluna, 1, largura);
        m_coluna += largura;
    }

private:
    QGridLayout *m_layout;
    int m_linha = 0, m_coluna = 0;
};

// Must be given an exception that has been caught. An ErroMostrado shows only its own message as a
// warning; anything else shows kMsgFalhaAoSalvar, a line break and the exception's text as an
// error.
void mostraFalha(QWidget *janela, std::exception_ptr erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const ErroMostrado &e) {
        prompter().warning(janela, QStringLiteral("Atenção"), e.message());
    } catch (...) {
        prompter().error(janela, QString::fromLatin1(kTituloFalha),
                         QString::fromUtf8(cadastros::kMsgFalhaAoSalvar) + QStringLiteral("\n")
                             + mensagemDeErro(std::current_exception()));
    }
}

} // namespace

// The items of the selected note, with the lower grid's search.
class ModeloDeItens : public QAbstractTableModel {
public:
    // The model does not own the list; it points at the window's m_itens. Changes to that list
    // must go through reinicia so that views see them.
    ModeloDeItens(const QList<ItemConsultado> *itens, QObject *pai) : QAbstractTableModel(pai), m_itens(itens) {}
    int rowCount(const QModelIndex &p) const override { return p.isValid() ? 0 : int(m_itens->size()); }
    int columnCount(const QModelIndex &p) const override { return p.isValid() ? 0 : int(colunasDosItens().size()); }
    QVariant data(const QModelIndex &i, int papel) const override
    {
        if (papel == Qt::DisplayRole)
            return celulaDoItem(m_itens->at(i.row()), i.column());
        return {};
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole)
            return colunasDosItens().value(secao);
        return QAbstractTableModel::headerData(secao, o, papel);
    }
    // Runs the change between beginResetModel and endResetModel. Neither the item grid nor the
    // filter proxy reads the list while it is being swapped.
    void reinicia(const std::function<void()> &troca)
    {
        beginResetModel();
        troca();
        endResetModel();
    }

private:
    const QList<ItemConsultado> *m_itens;
};

namespace {

class FiltroDeItens : public QSortFilterProxyModel {
public:
    // Reads the same list as ModeloDeItens. The source model is flat, so a source row number is
    // also the index into m_itens.
    FiltroDeItens(const QList<ItemConsultado> *itens, QObject *pai) : QSortFilterProxyModel(pai), m_itens(itens) {}
    void define(std::function<bool(const ItemConsultado &)> f)
    {
        m_filtro = std::move(f);
        // invalidateFilter evaluates every row again against the new predicate.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int linha, const QModelIndex &) const override
    {
        // With no predicate every item passes, which is the state that removeBuscaItem restores.
        return !m_filtro || m_filtro(m_itens->at(linha));
    }

private:
    const QList<ItemConsultado> *m_itens;
    std::function<bool(const ItemConsultado &)> m_filtro;
};

} // namespace

// monta builds the base window first; the New and Delete buttons are then hidden. montaItens has
// to come after monta because it uses the base's layout and grade().
TfrmConsultaNotas::TfrmConsultaNotas(FormPrincipal *owner) : JanelaDeLista(owner, cadastros::kOpcaoConsultaNotas)
{
    setObjectName(QStringLiteral("frmConsultaNotas"));
    setWindowTitle(QStringLiteral("Consulta de notas"));
    resize(1200, 680);
    setWindowState(Qt::WindowMaximized);
    monta();
    botaoNovo()->hide();
    botaoExcluir()->hide();
    montaItens();
}

TfrmConsultaNotas::~TfrmConsultaNotas()
{
    // The body runs before any member is destroyed, so terminaLeituras still finds m_notas and
    // m_itens alive.
    terminaLeituras();
}

void TfrmConsultaNotas::montaItens()
{
    m_tipoItem = new QComboBox(this);
    m_tipoItem->setObjectName(QStringLiteral("cbBuscaItem"));
    m_tipoItem->addItems(cadastros::tiposDeBuscaItem());
    m_valorItem = new QComboBox(this);
    m_valorItem->setObjectName(QStringLiteral("cbBuscaItem2"));
    m_valorItem->setEditable(true);
    m_valorItem->setMinimumWidth(200);
    auto *buscar = new QPushButton(QStringLiteral("Bu&scar"), this);
    buscar->setObjectName(QStringLiteral("btnBuscarItem"));
    auto *voltar = new QPushButton(QStringLiteral("V&oltar"), this);
    voltar->setObjectName(QStringLiteral("btnVoltarItem"));

    // The item model and the filter are both given the address of m_itens, so the list must stay
    // where it is for the window's lifetime.
    m_modeloItens = new ModeloDeItens(&m_itens, this);
    auto *filtrado = new FiltroDeItens(&m_itens, this);
    filtrado->setObjectName(QStringLiteral("filtroItens"));
    filtrado->setSourceModel(m_modeloItens);
    m_gradeItens = new QTableView(this);
    m_gradeItens->setObjectName(QStringLiteral("grdItens"));
    m_gradeItens->setModel(filtrado);
    m_gradeItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gradeItens->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gradeItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gradeItens->verticalHeader()->hide();
    m_gradeItens->verticalHeader()->setDefaultSectionSize(m_gradeItens->fontMetrics().height() + 6);

    auto *busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Itens da nota — buscar por:"), this));
    busca->addWidget(m_tipoItem);
    busca->addWidget(m_valorItem, 1);
    busca->addWidget(buscar);
    busca->addWidget(voltar);
    // The base layout is cast to a vertical box. The search bar and the item grid go in at
    // positions 2 and 3, after the base's first two entries, and the grid gets stretch 1.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->insertLayout(2, busca);
    layout->insertWidget(3, m_gradeItens, 1);

    connect(buscar, &QPushButton::clicked, this, &TfrmConsultaNotas::aplicaBuscaItem);
    connect(voltar, &QPushButton::clicked, this, &TfrmConsultaNotas::removeBuscaItem);
    // Every change of the current row in the upper grid asks mostraItens to load that note's
    // items.
    connect(grade()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { mostraItens(); });
    // The double-clicked index belongs to the proxy. mapToSource turns it into an index into
    // m_itens, which is what abreItem expects.
    connect(m_gradeItens, &QTableView::doubleClicked, this, [this, filtrado](const QModelIndex &i) {
        if (i.isValid())
            abreItem(filtrado->mapToSource(i).row());
    });
}

int TfrmConsultaNotas::itensVisiveis() const
{
    // Counts the rows of the proxy, meaning the items that pass the current search, not all of
    // m_itens.
    return m_gradeItens->model()->rowCount();
}

void TfrmConsultaNotas::aplicaBuscaItem()
{
    // The predicate comes from the search type's index and the typed text. An empty function from
    // filtroItem shows every item.
    static_cast<FiltroDeItens *>(m_gradeItens->model())
        ->define(cadastros::filtroItem(m_tipoItem->currentIndex(), m_valorItem->currentText()));
}

void TfrmConsultaNotas::removeBuscaItem()
{
    static_cast<FiltroDeItens *>(m_gradeItens->model())->define({});
}

JanelaDeLista::Entrega TfrmConsultaNotas::carrega(Database &db, const Period &periodo)
{
    const Session sessao;
    // Reads the period's notes with a default Session on the connection it is given. The shared
    // pointer carries the list into the returned closure, which installs it in m_notas when it
    // runs.
    auto notas = std::make_shared<QList<NotaConsultada>>(CorrecaoNotas(db, sessao).notas(periodo));
    return [this, notas] {
        m_notas = std::move(*notas);
        // The grid is rebuilt after this: the note in view is found again
        // once it is.
        QMetaObject::invokeMethod(this, [this] { reseleciona(); }, Qt::QueuedConnection);
    };
}

// Walks the visible rows of the upper grid and maps each one to its note. The first note whose key
// matches m_chaveAtual is selected and its items shown. When there is no key or nothing matches,
// the selection state and the item list are cleared.
void TfrmConsultaNotas::reseleciona()
{
    if (m_chaveAtual) {
        for (int l = 0; l < linhasVisiveis(); ++l) {
            const QModelIndex i = grade()->model()->index(l, 0);
            const int origem = static_cast<QSortFilterProxyModel *>(grade()->model())->mapToSource(i).row();
            if (mesmaChave(m_notas.at(origem).chave, *m_chaveAtual)) {
                selecionaNota(l);
                return;
            }
        }
    }
    m_notaAtual = -1;
    m_chaveAtual.reset();
    m_modeloItens->reinicia([this] { m_itens.clear(); });
}

void TfrmConsultaNotas::selecionaNota(int linhaVisivel)
{
    // Sets the current row in the proxy's terms. mostraItens is then called directly, in case
    // currentRowChanged does not fire because the row was already current.
    grade()->setCurrentIndex(grade()->model()->index(linhaVisivel, 0));
    mostraItens();
}

void TfrmConsultaNotas::mostraItens()
{
    // linhaAtual is used as an index into m_notas, and -1 means no note is selected.
    const int linha = linhaAtual();
    // Loading is skipped only when the same row still holds the same key and items are already
    // loaded. An empty item list is always read again, and setting m_notaAtual to -1 forces a
    // reload.
    if (linha == m_notaAtual && linha >= 0 && m_chaveAtual && mesmaChave(m_notas.at(linha).chave, *m_chaveAtual)
        && !m_itens.isEmpty())
        return;
    m_notaAtual = linha;
    QList<ItemConsultado> itens;
    if (linha >= 0) {
        m_chaveAtual = m_notas.at(linha).chave;
        // If the items cannot be read, the error is shown and the grid is emptied, but
        // m_chaveAtual keeps the note's key.
        try {
            itens = CorrecaoNotas(owner()->database(), owner()->session()).itens(*m_chaveAtual);
        } catch (...) {
            mostraErro(std::current_exception());
        }
    }
    // The lambda moves the local list in, which is empty when there was no note or the read
    // failed.
    m_modeloItens->reinicia([&] { m_itens = std::move(itens); });
}

QStringList TfrmConsultaNotas::colunas() const
{
    // Headers of the upper grid. Their order must match the cases in celula and the column numbers
    // tested in alinhaDireita.
    return {"dsStatus",   "dsmodelo",   "IND_OPER",      "IND_EMI",    "cdPessoa",     "PART",        "COD_MOD",
            "COD_SIT",    "SER",        "dsLancamento_1", "dsLancamento", "CHV_NFE",   "DT_DOC",      "DT_E_S",
            "VL_DOC",     "IND_PGTO",   "VL_DESC",       "VL_ABAT_NT", "VL_MERC",      "IND_FRT",     "VL_FRT",
            "VL_SEG",     "VL_OUT_DA",  "VL_BC_ICMS",    "VL_ICMS",    "VL_BC_ICMS_ST", "VL_ICMS_ST", "VL_IPI",
            "VL_PIS",     "VL_COFINS",  "VL_PIS_ST",     "VL_COFINS_ST", "CFOP",       "situacao",    "tipoFrete",
            "tipoMovimento"};
}

QString TfrmConsultaNotas::celula(int linha, int coluna) const
{
    const NotaConsultada &n = m_notas.at(linha);
    // Columns 1 and 6 both show COD_MOD. Columns 17, 30 and 31 always show a zero amount.
    switch (coluna) {
    case 0: return n.chave.dsStatus;
    case 1: return n.COD_MOD;
    case 2: return n.IND_OPER;
    case 3: return n.IND_EMI();
    case 4: return QString::number(n.chave.cdPessoa);
    case 5: return n.PART;
    case 6: return n.COD_MOD;
    case 7: return n.COD_SIT;
    case 8: return n.SER;
    case 9: return n.dsLancamento_1;
    case 10: return n.chave.dsLancamento;
    case 11: return n.CHV_NFE;
    case 12: return textoData(n.DT_DOC);
    case 13: return textoData(n.DT_E_S);
    case 14: return dinheiro(n.VL_DOC);
    case 15: return n.IND_PGTO;
    case 16: return dinheiro(n.VL_DESC);
    case 17: return dinheiro(Valor());
    case 18: return dinheiro(n.VL_MERC);
    case 19: return n.IND_FRT;
    case 20: return dinheiro(n.VL_FRT);
    case 21: return dinheiro(n.VL_SEG);
    case 22: return dinheiro(n.VL_OUT_DA);
    case 23: return dinheiro(n.VL_BC_ICMS);
    case 24: return dinheiro(n.VL_ICMS);
    case 25: return dinheiro(n.VL_BC_ICMS_ST);
    case 26: return dinheiro(n.VL_ICMS_ST);
    case 27: return dinheiro(n.VL_IPI);
    case 28: return dinheiro(n.VL_PIS);
    case 29: return dinheiro(n.VL_COFINS);
    case 30:
    case 31: return dinheiro(Valor());
    case 32: return n.CFOP;
    case 33: return n.situacao();
    case 34: return n.tipoFrete();
    case 35: return n.tipoMovimento();
    default: return {};
    }
}

bool TfrmConsultaNotas::alinhaDireita(int coluna) const
{
    // Right-aligns the amount columns: 14 (VL_DOC) and 16 to 31, except 19, which is the freight
    // indicator IND_FRT.
    return coluna == 14 || (coluna >= 16 && coluna <= 31 && coluna != 19);
}

QStringList TfrmConsultaNotas::tiposDeBusca() const
{
    return cadastros::tiposDeBuscaNota();
}

QStringList TfrmConsultaNotas::valoresDeBusca(int tipo) const
{
    return cadastros::valoresDeBuscaNota(tipo);
}

std::function<bool(int)> TfrmConsultaNotas::filtro(int tipo, const QString &valor) const
{
    // When cadastros builds no predicate, an empty function is returned, which the base takes as
    // no filter.
    auto f = cadastros::filtroNota(tipo, valor);
    if (!f)
        return {};
    // The int is an index into m_notas, and the predicate reads the note at that index.
    return [this, f](int linha) { return f(m_notas.at(linha)); };
}

void TfrmConsultaNotas::abreNota(int linha)
{
    // The key is copied before the dialog opens, because the save can change the participant in
    // the database.
    const ChaveDocumento chave = m_notas.at(linha).chave;
    TfrmDadosNota dados(owner(), m_notas.at(linha), this);
    // Listeners get the dialog before exec starts its modal loop.
    emit dialogoAberto(&dados);
    if (dados.exec() == QDialog::Accepted) {
        // The note may have a new participant: it is found by its new key.
        m_chaveAtual = chave;
        m_chaveAtual->cdPessoa = dados.alteracao().cdPessoa;
        // Setting m_notaAtual to -1 makes the next mostraItens read the items again, even for the
        // same row.
        m_notaAtual = -1;
        recarrega();
    }
}

void TfrmConsultaNotas::abreItem(int linhaDoItem)
{
    const int nota = linhaAtual();
    // Nothing happens when no note is selected or the item index is outside m_itens.
    if (nota < 0 || linhaDoItem < 0 || linhaDoItem >= m_itens.size())
        return;
    TfrmDadosItem dados(owner(), m_notas.at(nota), m_itens, linhaDoItem, this);
    emit dialogoAberto(&dados);
    dados.exec();
    // salvou is checked whatever the dialog returned, because the item dialog closes through
    // done(Rejected) even after a successful save.
    if (dados.salvou()) {
        m_notaAtual = -1;
        recarrega();
    }
}

// Lists every participant as "name | code", with the code in UserRole and the name in UserRole +
// 1. If reading fails, the error is shown and the list keeps whatever entries were added before
// the failure.
TfrmAlteraParticipante::TfrmAlteraParticipante(FormPrincipal *owner, const NotaConsultada &nota, QWidget *parent)
    : QDialog(parent), m_atual(nota.chave.cdPessoa)
{
    setObjectName(QStringLiteral("frmAlteraParticipante"));
    setWindowTitle(QStringLiteral("Alteração de Devedor / Credor"));
    setModal(true);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("lstParticipantes"));
    m_codigo = new QLabel(this);
    m_codigo->setObjectName(QStringLiteral("lblCodigo"));
    try {
        for (const auto &[codigo, nome] : CorrecaoNotas(owner->database(), owner->session()).participantes()) {
            auto *item = new QListWidgetItem(nome + QStringLiteral(" | ") + QString::number(codigo), m_lista);
            item->setData(Qt::UserRole, codigo);
            item->setData(Qt::UserRole + 1, nome);
        }
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
    auto *confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("btnConfirmar"));
    auto *sair = new QPushButton(QStringLiteral("Sai&r"), this);
    sair->setObjectName(QStringLiteral("btnSair"));

    auto *topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Nota:"), this), 0, 0);
    topo->addWidget(new QLabel(nota.chave.dsLancamento, this), 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("Status:"), this), 0, 2);
    topo->addWidget(new QLabel(nota.chave.dsStatus, this), 0, 3);
    topo->addWidget(new QLabel(QStringLiteral("Participante atual:"), this), 1, 0);
    topo->addWidget(new QLabel(QString::number(nota.chave.cdPessoa) + QStringLiteral(" - ") + nota.PART.toUpper(), this),
                    1, 1, 1, 3);
    auto *escolha = new QHBoxLayout;
    escolha->addWidget(m_lista, 1);
    escolha->addWidget(m_codigo);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(confirmar);
    botoes->addWidget(sair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addLayout(escolha, 1);
    layout->addLayout(botoes);
    resize(560, 420);

    connect(m_lista, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *i) {
        // The label follows the current entry and goes blank when there is none.
        m_codigo->setText(i ? QString::number(i->data(Qt::UserRole).toLongLong()) : QString());
    });
    connect(confirmar, &QPushButton::clicked, this, &TfrmAlteraParticipante::confirmar);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAlteraParticipante::confirmar()
{
    // m_escolhido is set only when a participant is selected and it differs from the current one.
    // The dialog is accepted in every case, so escolhido() stays empty for no choice or the same
    // choice.
    if (const QListWidgetItem *i = m_lista->currentItem()) {
        const qint64 codigo = i->data(Qt::UserRole).toLongLong();
        if (codigo != m_atual)
            m_escolhido = QPair<qint64, QString>(codigo, i->data(Qt::UserRole + 1).toString());
    }
    accept();
}

TfrmDadosNota::TfrmDadosNota(FormPrincipal *owner, const NotaConsultada &nota, QWidget *parent)
    : QDialog(parent), m_owner(owner), m_nota(nota), m_cdPessoa(nota.chave.cdPessoa)
{
    setObjectName(QStringLiteral("frmDadosNota"));
    setWindowTitle(QStringLiteral("Dados do documento"));
    setModal(true);
    auto *grid = new QGridLayout;
    Grade g(grid);
    // Shows a read-only field with its label in the next grid cell.
    const auto fixo = [&](const char *nome, const QString &rotulo, const QString &texto, bool valor = false) {
        QLineEdit *e = novoCampo(this, nome, false, valor);
        e->setText(texto);
        g.poe(this, rotulo, e);
        return e;
    };
    fixo("edtLancamento", QStringLiteral("Lançamento"), nota.chave.dsLancamento);
    fixo("edtStatus", QStringLiteral("Status"), nota.chave.dsStatus);
    fixo("edtOperacao", QStringLiteral("Tipo de operação"), nota.tipoMovimento());
    fixo("edtEmitente", QStringLiteral("Emitente"), nota.IND_EMI());

    auto *participante = new QWidget(this);
    auto *h = new QHBoxLayout(participante);
    h->setContentsMargins(0, 0, 0, 0);
    QLineEdit *codigo = novoCampo(participante, "edtCodParticipante", false);
    codigo->setText(QString::number(nota.chave.cdPessoa));
    codigo->setMaximumWidth(90);
    QLineEdit *nome = novoCampo(participante, "edtParticipante", false);
    nome->setText(nota.PART);
    auto *escolher = new QPushButton(QStringLiteral("..."), participante);
    escolher->setObjectName(QStringLiteral("btnParticipante"));
    escolher->setMaximumWidth(32);
    // The participant cannot be changed on a note whose model is "2D", compared ignoring case.
    escolher->setEnabled(nota.COD_MOD.compare(u"2D", Qt::CaseInsensitive) != 0);
    h->addWidget(codigo);
    h->addWidget(nome, 1);
    h->addWidget(escolher);
    g.poe(this, QStringLiteral("Participante"), participante, 2);

    m_modelo = new QComboBox(this);
    m_modelo->setObjectName(QStringLiteral("cbxModelo"));
    m_modelo->addItems(cadastros::modelosDeDocumento());
    int indice = -1;
    // Matches the first word of each entry against COD_MOD, ignoring case. If several entries
    // match, the last one wins.
    for (int i = 0; i < m_modelo->count(); ++i)
        if (m_modelo->itemText(i).section(u' ', 0, 0).compare(nota.COD_MOD, Qt::CaseInsensitive) == 0)
            indice = i;
    // A model outside the layout's list stays as it is unless changed.
    if (indice < 0 && !nota.COD_MOD.isEmpty()) {
        // The raw code is appended as its own entry. An empty COD_MOD leaves the index at -1, so
        // nothing is selected.
        m_modelo->addItem(nota.COD_MOD);
        indice = m_modelo->count() - 1;
    }
    m_modelo->setCurrentIndex(indice);
    g.poe(this, QStringLiteral("Modelo"), m_modelo, 2);
    fixo("edtSituacao", QStringLiteral("Situação"), nota.COD_SIT + QStringLiteral(" ") + nota.situacao());
    QLineEdit *serie = novoCampo(this, "edtSerie", true);
    serie->setText(nota.SER);
    g.poe(this, QStringLiteral("Série"), serie);
    QLineEdit *cfop = novoCampo(this, "edtCfop", true);
    // The CFOP takes digits only, at most four.
    FiltraTeclaInteiro(cfop);
    cfop->setMaxLength(4);
    cfop->setText(nota.CFOP);
    g.poe(this, QStringLiteral("CFOP"), cfop);
    fixo("edtLancamento1", QStringLiteral("Número do documento"), nota.dsLancamento_1);
    QLineEdit *chave = novoCampo(this, "edtChave", true);
    FiltraTeclaInteiro(chave);
    // The access key takes up to 44 digits.
    chave->setMaxLength(44);
    chave->setText(nota.CHV_NFE);
    g.poe(this, QStringLiteral("Chave de acesso"), chave, 2);
    fixo("edtEmissao", QStringLiteral("Data da emissão"), textoData(nota.DT_DOC));
    m_efetiva = new QDateEdit(this);
    m_efetiva->setObjectName(QStringLiteral("dtEfetiva"));
    m_efetiva->setCalendarPopup(true);
    m_efetiva->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // When the note has no valid entry/exit date, the date field starts at the emission date.
    m_efetiva->setDate(nota.DT_E_S.isValid() ? nota.DT_E_S : nota.DT_DOC);
    g.poe(this, QStringLiteral("Data da entrada/saída"), m_efetiva);
    fixo("edtValorDoc", QStringLiteral("Valor do documento"), dinheiro(nota.VL_DOC), true);
    fixo("edtPagamento", QStringLiteral("Indicador de pagamento"), nota.IND_PGTO);
    fixo("edtDesconto", QStringLiteral("Desconto"), dinheiro(nota.VL_DESC), true);
    fixo("edtMercadorias", QStringLiteral("Mercadorias"), dinheiro(nota.VL_MERC), true);
    fixo("edtFrete", QStringLiteral("Frete"), nota.tipoFrete());
    fixo("edtValorFrete", QStringLiteral("Valor do frete"), dinheiro(nota.VL_FRT), true);
    fixo("edtSeguro", QStringLiteral("Seguro"), dinheiro(nota.VL_SEG), true);
    fixo("edtOutras", QStringLiteral("Outras despesas"), dinheiro(nota.VL_OUT_DA), true);
    fixo("edtBaseIcms", QStringLiteral("Base do ICMS"), dinheiro(nota.VL_BC_ICMS), true);
    fixo("edtIcms", QStringLiteral("ICMS"), dinheiro(nota.VL_ICMS), true);
    fixo("edtBaseSt", QStringLiteral("Base do ICMS ST"), dinheiro(nota.VL_BC_ICMS_ST), true);
    fixo("edtSt", QStringLiteral("ICMS ST"), dinheiro(nota.VL_ICMS_ST), true);
    fixo("edtIpi", QStringLiteral("IPI"), dinheiro(nota.VL_IPI), true);
    // PIS and COFINS are the only amounts the user can edit here. They are shown as bare
    // two-decimal numbers without "R$ ", and alteracao reads them back the same way.
    for (const auto &[nomeCampo, rotulo, valor] :
         {std::tuple{"edtPis", "PIS", nota.VL_PIS}, std::tuple{"edtCofins", "COFINS", nota.VL_COFINS}}) {
        QLineEdit *e = novoCampo(this, nomeCampo, true, true);
        e->setText(valor.texto(2));
        g.poe(this, QString::fromLatin1(rotulo), e);
    }

    m_salvar = new QPushButton(QStringLiteral("&Salvar"), this);
    m_salvar->setObjectName(QStringLiteral("btnSalvar"));
    // Viewing is the window's right; a change needs the right to alter.
    m_salvar->setEnabled(owner->session().rights.allows(cadastros::kOpcaoConsultaNotas, QStringLiteral("A")));
    auto *fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(m_salvar);
    botoes->addWidget(fechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(botoes);

    // Applied once for the initial model before the signal is connected, so the key field starts
    // in the right enabled state.
    trocaModelo();
    connect(m_modelo, &QComboBox::currentIndexChanged, this, &TfrmDadosNota::trocaModelo);
    // The goods cannot enter or leave before the note was issued.
    connect(m_efetiva, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        // A date earlier than the emission is pushed back to it. When DT_DOC is invalid there is
        // no lower limit.
        if (m_nota.DT_DOC.isValid() && d < m_nota.DT_DOC)
            m_efetiva->setDate(m_nota.DT_DOC);
    });
    connect(escolher, &QPushButton::clicked, this, &TfrmDadosNota::escolheParticipante);
    connect(m_salvar, &QPushButton::clicked, this, &TfrmDadosNota::salvar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit *TfrmDadosNota::campo(const char *nome) const
{
    return findChild<QLineEdit *>(QLatin1String(nome));
}

void TfrmDadosNota::trocaModelo()
{
    // Only an NF-e carries an access key.
    campo("edtChave")->setEnabled(m_modelo->currentText().section(u' ', 0, 0) == u"55");
}

void TfrmDadosNota::escolheParticipante()
{
    TfrmAlteraParticipante dialogo(m_owner, m_nota, this);
    // Listeners get the dialog before it runs modally.
    emit participanteAberto(&dialogo);
    dialogo.exec();
    // Empty when the user left, selected nothing or confirmed the same participant, and in those
    // cases nothing changes.
    if (const auto escolhido = dialogo.escolhido())
        trocaParticipante(escolhido->first, escolhido->second);
}

void TfrmDadosNota::trocaParticipante(qint64 codigo, const QString &nome)
{
    // This is the code that alteracao reports, and abreNota uses it to find the note under its new
    // key.
    m_cdPessoa = codigo;
    campo("edtCodParticipante")->setText(QString::number(codigo));
    campo("edtParticipante")->setText(nome);
}

AlteracaoNota TfrmDadosNota::alteracao() const
{
    AlteracaoNota a;
    a.cdPessoa = m_cdPessoa;
    // Only the first word of the combo entry is saved, which is the model's code.
    a.dsModelo = m_modelo->currentText().section(u' ', 0, 0);
    a.dsSerie = campo("edtSerie")->text().trimmed();
    a.dsCFOP = campo("edtCfop")->text().trimmed();
    a.nrChvAcesso = campo("edtChave")->text().trimmed();
    a.dtEfetiva = m_efetiva->date();
    for (const auto &[nome, destino] : {std::pair{"edtPis", &a.vlPis}, std::pair{"edtCofins", &a.vlCofins}}) {
        const std::optional<Valor> v = LeValorDigitado(campo(nome)->text().trimmed());
        *destino = v && !v->negativo() ? *v : Valor();
    }
    return a;
}

void TfrmDadosNota::salvar()
{
    // Stops early if confereValores rejects the values.
    if (!confereValores(this))
        return;
    const AlteracaoNota a = alteracao();
    // A problem from verificaNota puts the focus on the access key field, whatever the problem is.
    if (const auto p = CorrecaoNotas::verificaNota(m_nota, a)) {
        prompter().warning(this, QStringLiteral("Atenção"), p->mensagem);
        campo("edtChave")->setFocus();
        return;
    }
    try {
        CorrecaoNotas(m_owner->database(), m_owner->session()).salvaNota(m_nota.chave, a);
    } catch (...) {
        // The dialog stays open after a failed save, so nothing typed is lost.
        mostraFalha(this, std::current_exception());
        return;
    }
    // Only a successful save accepts, which makes abreNota reload the list.
    accept();
}

TfrmDadosItem::TfrmDadosItem(FormPrincipal *owner, const NotaConsultada &nota, const QList<ItemConsultado> &itens,
                             int atual, QWidget *parent)
    : QDialog(parent), m_owner(owner), m_nota(nota), m_itens(itens), m_atual(atual)
{
    setObjectName(QStringLiteral("frmDadosItem"));
    setWindowTitle(QStringLiteral("Dados do item"));
    setModal(true);
    try {
        // If the context cannot be read, the error is shown and m_contexto keeps its default
        // state, which the CFOP check and the declarant preview then use.
        m_contexto = CorrecaoNotas(owner->database(), owner->session()).contexto(nota);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }

    auto *grid = new QGridLayout;
    Grade g(grid);
    // Adds a field to the next grid cell, editable or not, amount or not.
    const auto poe = [&](const char *nome, const QString &rotulo, bool editavel, bool valor, int largura = 1) {
        QLineEdit *e = novoCampo(this, nome, editavel, valor);
        g.poe(this, rotulo, e, largura);
        return e;
    };
    poe("edtNumItem", QStringLiteral("Item"), false, false);
    poe("edtCodItem", QStringLiteral("Produto"), false, false);
    poe("edtDescricao", QStringLiteral("Descrição"), false, false, 2);
    poe("edtQtd", QStringLiteral("Quantidade"), false, true);
    poe("edtUnidade", QStringLiteral("Unidade"), false, false);
    poe("edtValorItem", QStringLiteral("Valor do item"), false, true);
    poe("edtDescontoItem", QStringLiteral("Desconto"), false, true);
    // Only the ICMS CST and the CFOP are editable, and each takes up to four digits.
    QLineEdit *cst = poe("edtCstIcms", QStringLiteral("CST/ICMS"), true, false);
    QLineEdit *cfop = poe("edtCfop", QStringLiteral("CFOP"), true, false);
    FiltraTeclaInteiro(cst);
    cst->setMaxLength(4);
    FiltraTeclaInteiro(cfop);
    cfop->setMaxLength(4);
    poe("edtCstSped", QStringLiteral("CST ICMS SPED"), false, false, 2);
    QLineEdit *base = poe("edtBaseIcms", QStringLiteral("Base do ICMS"), true, true);
    QLineEdit *aliquota = poe("edtAliqIcms", QStringLiteral("Alíquota do ICMS"), true, true);
    // The ICMS value is never typed; recalculaIcms computes it.
    poe("edtIcms", QStringLiteral("Valor do ICMS"), false, true, 2);
    poe("edtBaseSt", QStringLiteral("Base do ICMS ST"), true, true);
    QLineEdit *aliquotaSt = poe("edtAliqSt", QStringLiteral("Alíquota do ICMS ST"), true, true);
    poe("edtIcmsSt", QStringLiteral("Valor do ICMS ST"), true, true, 2);
    poe("edtCstIpi", QStringLiteral("CST/IPI"), false, false);
    poe("edtBaseIpi", QStringLiteral("Base do IPI"), false, true);
    poe("edtAliqIpi", QStringLiteral("Alíquota do IPI"), false, true);
    poe("edtIpi", QStringLiteral("Valor do IPI"), false, true);
    // Adds one row each for PIS and COFINS: the CST (two digits), the base, the rate and the
    // value, all editable.
    for (const char *nome : {"edtCstPis", "edtCstCofins"}) {
        const bool pis = QLatin1String(nome) == QLatin1String("edtCstPis");
        QLineEdit *e = poe(nome, pis ? QStringLiteral("CST/PIS") : QStringLiteral("CST/COFINS"), true, false);
        FiltraTeclaInteiro(e);
        e->setMaxLength(2);
        poe(pis ? "edtBasePis" : "edtBaseCofins", QStringLiteral("Base"), true, true);
        poe(pis ? "edtAliqPis" : "edtAliqCofins", QStringLiteral("Alíquota"), true, true);
        poe(pis ? "edtPis" : "edtCofins", QStringLiteral("Valor"), true, true);
    }

    m_painel = new QGroupBox(QStringLiteral("ENFOQUE DO DECLARANTE (EFD)"), this);
    m_painel->setObjectName(QStringLiteral("pnlDeclarante"));
    auto *gp = new QGridLayout(m_painel);
    Grade gPainel(gp);
    // The panel's fields are read-only amounts that atualizaPainel fills.
    const auto previa = [&](const char *nome, const QString &rotulo) {
        QLineEdit *e = novoCampo(m_painel, nome, false, true);
        gPainel.poe(m_painel, rotulo, e);
    };
    previa("edtCstDeclarante", QStringLiteral("CST ICMS"));
    previa("edtBaseDeclarante", QStringLiteral("Base do ICMS"));
    previa("edtAliqDeclarante", QStringLiteral("Alíquota do ICMS"));
    previa("edtIcmsDeclarante", QStringLiteral("Valor do ICMS"));
    previa("edtBaseStDeclarante", QStringLiteral("Base do ICMS ST"));
    previa("edtAliqStDeclarante", QStringLiteral("Alíquota do ICMS ST"));
    previa("edtStDeclarante", QStringLiteral("Valor do ICMS ST"));

    m_anterior = new QPushButton(QStringLiteral("&Anterior"), this);
    m_anterior->setObjectName(QStringLiteral("btnAnterior"));
    m_proximo = new QPushButton(QStringLiteral("&Próximo"), this);
    m_proximo->setObjectName(QStringLiteral("btnProximo"));
    m_salvar = new QPushButton(QStringLiteral("&Salvar"), this);
    m_salvar->setObjectName(QStringLiteral("btnSalvar"));
    // Saving needs the "A" right on the note option; viewing does not.
    m_salvar->setEnabled(owner->session().rights.allows(cadastros::kOpcaoConsultaNotas, QStringLiteral("A")));
    auto *fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_anterior);
    botoes->addWidget(m_proximo);
    botoes->addStretch(1);
    botoes->addWidget(m_salvar);
    botoes->addWidget(fechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_painel);
    layout->addStretch(1);
    layout->addLayout(botoes);

    // Leaving an amount rewrites it with two decimals (campoValor); the ICMS
    // follows its base and rate, the COFINS base the PIS base.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        if (e->isReadOnly())
            continue;
        // textEdited fires only for typing, and any typing outside loading marks the item as
        // changed. podeSair uses that mark to ask before leaving.
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!m_carregando)
                m_alterado = true;
        });
        // Leaving the PIS base copies its text into the COFINS base, overwriting what was there.
        if (e->objectName() == u"edtBasePis")
            connect(e, &QLineEdit::editingFinished, this, [this, e] { campo("edtBaseCofins")->setText(e->text()); });
    }
    // Leaving the ICMS base, the ICMS rate or the ST rate recalculates the ICMS and then refreshes
    // the preview.
    for (QLineEdit *e : {base, aliquota, aliquotaSt})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            recalculaIcms();
            atualizaPainel();
        });
    // Leaving the CST or the CFOP tells at once what is wrong with it.
    verificaAoSair(cst, [this](CorrecaoNotas &c) { return c.verificaCstItem(campo("edtCstIcms")->text()); });
    verificaAoSair(cfop, [this](CorrecaoNotas &c) { return c.verificaCfopItem(m_contexto, campo("edtCfop")->text()); });
    connect(m_salvar, &QPushButton::clicked, this, &TfrmDadosItem::salvar);
    connect(fechar, &QPushButton::clicked, this, &TfrmDadosItem::fechar);
    connect(m_proximo, &QPushButton::clicked, this, &TfrmDadosItem::proximo);
    connect(m_anterior, &QPushButton::clicked, this, &TfrmDadosItem::anterior);
    mostra(atual);
}

// Checks run only when the user leaves the field, never while mostra is filling it. Each check
// opens its own CorrecaoNotas. A problem shows a warning and puts the focus back on the field, and
// an exception shows an error; in both cases the preview is not refreshed.
void TfrmDadosItem::verificaAoSair(QLineEdit *e,
                                   const std::function<std::optional<cadastros::ProblemaNota>(CorrecaoNotas &)> &verifica)
{
    connect(e, &QLineEdit::editingFinished, this, [this, e, verifica] {
        if (m_carregando)
            return;
        try {
            CorrecaoNotas correcao(m_owner->database(), m_owner->session());
            if (const auto p = verifica(correcao)) {
                prompter().warning(this, QStringLiteral("Atenção"), p->mensagem);
                e->setFocus();
                return;
            }
        } catch (...) {
            prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
            return;
        }
        atualizaPainel();
    });
}

QLineEdit *TfrmDadosItem::campo(const char *nome) const
{
    return findChild<QLineEdit *>(QLatin1String(nome));
}

void TfrmDadosItem::mostra(int indice)
{
    // m_carregando stays true while the fields are filled, so the field-exit checks stay quiet
    // during that time.
    m_carregando = true;
    m_atual = indice;
    const ItemConsultado &i = m_itens.at(indice);
    const auto poe = [this](const char *nome, const QString &texto) { campo(nome)->setText(texto); };
    poe("edtNumItem", QString::number(i.NUM_ITEM));
    poe("edtCodItem", QString::number(i.COD_ITEM));
    poe("edtDescricao", i.DESCR);
    poe("edtQtd", quantidade(i.QTD));
    poe("edtUnidade", i.UND);
    poe("edtValorItem", dinheiro(i.VL_ITEM));
    poe("edtDescontoItem", dinheiro(i.VL_DESC));
    poe("edtCstIcms", i.CST_ICMS);
    poe("edtCfop", i.CFOP);
    poe("edtCstSped", i.CST_ICMS_SPED);
    poe("edtBaseIcms", i.VL_BC_ICMS.texto(2));
    poe("edtAliqIcms", i.ALIQ_ICMS.texto(2));
    poe("edtBaseSt", i.VL_BC_ICMS_ST.texto(2));
    poe("edtAliqSt", i.ALIQ_ST.texto(2));
    poe("edtIcmsSt", i.VL_ICMS_ST.texto(2));
    poe("edtCstIpi", i.CST_IPI);
    poe("edtBaseIpi", dinheiro(i.VL_BC_IPI));
    poe("edtAliqIpi", taxa(i.ALIQ_IPI));
    poe("edtIpi", dinheiro(i.VL_IPI));
    poe("edtCstPis", i.CST_PIS);
    poe("edtBasePis", i.VL_BC_PIS.texto(2));
    poe("edtAliqPis", i.ALIQ_PIS.texto(2));
    poe("edtPis", i.VL_PIS.texto(2));
    poe("edtCstCofins", i.CST_COFINS);
    poe("edtBaseCofins", i.VL_BC_COFINS.texto(2));
    poe("edtAliqCofins", i.ALIQ_COFINS.texto(2));
    poe("edtCofins", i.VL_COFINS.texto(2));
    // The ICMS value shown is computed from the loaded base and rate, not copied from the stored
    // VL_ICMS.
    recalculaIcms();
    // Próximo is hidden on the last item and Anterior is disabled on the first.
    m_proximo->setVisible(indice + 1 < m_itens.size());
    m_anterior->setEnabled(indice > 0);
    m_alterado = false;
    m_carregando = false;
    // The preview is refreshed only after loading ends, so it reflects the item just shown.
    atualizaPainel();
}

void TfrmDadosItem::recalculaIcms()
{
    // The ICMS is computed from the parsed base and rate, and unreadable text counts as zero.
    campo("edtIcms")->setText(cadastros::icmsDoItem(lido(campo("edtBaseIcms")), lido(campo("edtAliqIcms"))).texto(2));
}

AlteracaoItem TfrmDadosItem::alteracao() const
{
    // Everything is read from the fields as typed. Codes are trimmed, and amounts go through lido,
    // so unreadable ones become zero.
    AlteracaoItem a;
    a.dsCST = campo("edtCstIcms")->text().trimmed();
    a.dsCFOP = campo("edtCfop")->text().trimmed();
    a.baseIcms = lido(campo("edtBaseIcms"));
    a.aliquotaIcms = lido(campo("edtAliqIcms"));
    a.baseSt = lido(campo("edtBaseSt"));
    a.aliquotaSt = lido(campo("edtAliqSt"));
    a.icmsSt = lido(campo("edtIcmsSt"));
    a.cstPis = campo("edtCstPis")->text().trimmed();
    a.basePis = lido(campo("edtBasePis"));
    a.aliquotaPis = lido(campo("edtAliqPis"));
    a.pis = lido(campo("edtPis"));
    a.cstCofins = campo("edtCstCofins")->text().trimmed();
    a.baseCofins = lido(campo("edtBaseCofins"));
    a.aliquotaCofins = lido(campo("edtAliqCofins"));
    a.cofins = lido(campo("edtCofins"));
    return a;
}

void TfrmDadosItem::atualizaPainel()
{
    // The item as typed, seen by the declarant.
    ItemConsultado item = m_itens.at(m_atual);
    const AlteracaoItem a = alteracao();
    item.CST_ICMS = a.dsCST;
    item.CFOP = a.dsCFOP;
    item.VL_BC_ICMS = a.baseIcms;
    item.ALIQ_ICMS = a.aliquotaIcms;
    item.VL_BC_ICMS_ST = a.baseSt;
    item.ALIQ_ST = a.aliquotaSt;
    item.VL_ICMS_ST = a.icmsSt;
    const cadastros::PreviaDeclarante p = cadastros::previaDoDeclarante(m_contexto, item);
    m_painel->setVisible(p.visivel);
    // The width is at least 860 when it was under 700 (650 becomes 860, 900 stays 900). The height
    // is 636 with the panel and 526 without it.
    resize(width() < 700 ? 860 : width(), p.visivel ? 636 : 526);
    campo("edtCstDeclarante")->setText(p.cst);
    campo("edtBaseDeclarante")->setText(p.baseIcms.texto(2));
    campo("edtAliqDeclarante")->setText(p.aliquotaIcms.texto(2));
    campo("edtIcmsDeclarante")->setText(p.icms.texto(2));
    campo("edtBaseStDeclarante")->setText(p.baseSt.texto(2));
    campo("edtAliqStDeclarante")->setText(p.aliquotaSt.texto(2));
    campo("edtStDeclarante")->setText(p.icmsSt.texto(2));
}

void TfrmDadosItem::focaCampo(CampoNota c)
{
    switch (c) {
    case CampoNota::Cfop: campo("edtCfop")->setFocus(); break;
    case CampoNota::CstIcms: campo("edtCstIcms")->setFocus(); break;
    case CampoNota::CstPis: campo("edtCstPis")->setFocus(); break;
    case CampoNota::CstCofins: campo("edtCstCofins")->setFocus(); break;
    // For any other field the focus stays where it is.
    default: break;
    }
}

bool TfrmDadosItem::salvar()
{
    if (!confereValores(this))
        return false;
    const AlteracaoItem a = alteracao();
    const ItemConsultado &item = m_itens.at(m_atual);
    CorrecaoNotas correcao(m_owner->database(), m_owner->session());
    try {
        // The typed values are checked before the save; a problem shows its message and focuses
        // the field it names.
        if (const auto p = correcao.verificaItem(a)) {
            prompter().warning(this, QStringLiteral("Atenção"), p->mensagem);
            focaCampo(p->campo);
            return false;
        }
        correcao.salvaItem(m_nota.chave, item.COD_ITEM, item.NUM_ITEM, a);
        // What the item now is, for the moves to the others and back.
        for (const ItemConsultado &novo : correcao.itens(m_nota.chave))
            if (novo.NUM_ITEM == item.NUM_ITEM)
                m_itens[m_atual] = novo;
    } catch (...) {
        mostraFalha(this, std::current_exception());
        return false;
    }
    // m_salvou tells abreItem to reload the list window after the dialog closes.
    m_salvou = true;
    m_alterado = false;
    prompter().information(this, QStringLiteral("Aviso"), QStringLiteral("Alteração realizada com sucesso"));
    return true;
}

bool TfrmDadosItem::podeSair()
{
    // With no changes, or without the right to save, leaving never asks.
    if (!m_alterado || !m_salvar->isEnabled())
        return true;
    // Answering no leaves and discards the changes. Answering yes leaves only if the save
    // succeeds.
    if (!prompter().question(this, QStringLiteral("Confirmação"), QStringLiteral("Deseja salvar as alterações?")))
        return true;
    return salvar();
}

void TfrmDadosItem::fechar()
{
    if (podeSair())
        done(QDialog::Rejected);
}

void TfrmDadosItem::reject()
{
    // Esc and the close button both pass through podeSair this way.
    fechar();
}

void TfrmDadosItem::proximo()
{
    vaiPara(m_atual + 1);
}

void TfrmDadosItem::anterior()
{
    vaiPara(m_atual - 1);
}

void TfrmDadosItem::vaiPara(int indice)
{
    // A move past either end is ignored.
    if (indice < 0 || indice >= m_itens.size())
        return;
    try {
        // The typed values are checked before moving, even if nothing was changed, and a problem
        // keeps the dialog on the current item.
        if (const auto p = CorrecaoNotas(m_owner->database(), m_owner->session()).verificaItem(alteracao())) {
            prompter().warning(this, QStringLiteral("Atenção"), p->mensagem);
            focaCampo(p->campo);
            return;
        }
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    if (podeSair())
        mostra(indice);
}

} // namespace orvel::gui
