/*
 * The list window shared by every registration and query window. monta builds and wires the
 * widgets. recarrega reads the period on a QThread, over a database connection of its own, and
 * hands the result back through a function run on the window's thread. A proxy model filters the
 * source rows with the predicate the subclass gives for the applied search. A generation counter
 * drops readings overtaken by a newer one, and column widths are measured once, after the first
 * non-empty load.
 */
#include "JanelaDeLista.h"

#include "ModeloDeGrade.h"

#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "erros/Erros.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QThread>
#include <QUuid>
#include <QVBoxLayout>

namespace orvel::gui {

namespace {

// Widths are measured on this many rows: enough to see the usual lengths,
// few enough for a list of thousands.
constexpr int kLinhasMedidas = 50;

} // namespace

// The search as a predicate on the source rows.
class FiltroDaLista : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Invalidating the filter makes the proxy re-test every source row with the new predicate; an
    // empty function accepts them all.
    void define(std::function<bool(int)> predicado)
    {
        m_predicado = std::move(predicado);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int linha, const QModelIndex &) const override
    {
        // The row index is the source model's, the same index the subclass uses for its rows; the
        // parent is ignored since the grid is flat.
        return !m_predicado || m_predicado(linha);
    }

private:
    std::function<bool(int)> m_predicado;
};

JanelaDeLista::JanelaDeLista(FormPrincipal *owner, int opcao, QWidget *parent)
    : QDialog(parent ? parent : static_cast<QWidget *>(owner)), m_owner(owner), m_opcao(opcao)
{
}

JanelaDeLista::~JanelaDeLista()
{
    // Here the base part still exists, so any reading still running is waited for before the grids
    // are detached. QThread::wait on a finished thread returns at once, so this repeat of the
    // subclass's call costs nothing.
    terminaLeituras();
    // A window destroyed while shown (its owner going first) is hidden by
    // QDialog's destructor, and hiding lays its grids out again: their
    // models would then ask for the columns and rows of a window whose own
    // part is already gone.
    for (QTableView *grade : findChildren<QTableView *>())
        grade->setModel(nullptr);
}

void JanelaDeLista::terminaLeituras()
{
    // Each reading thread is parented to the window in recarrega, so findChildren reaches every
    // one still alive.
    for (QThread *t : findChildren<QThread *>())
        t->wait();
}

void JanelaDeLista::monta()
{
    // The period pickers exist before anything else, since the recarrega at the end reads its
    // period from them.
    const Period inicial = periodoInicial();
    m_dtIni = new QDateEdit(inicial.inicial, this);
    m_dtFim = new QDateEdit(inicial.final, this);
    for (QDateEdit *d : {m_dtIni, m_dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    m_dtIni->setObjectName(QStringLiteral("dtIni"));
    m_dtFim->setObjectName(QStringLiteral("dtFim"));
    auto *buscarPeriodo = new QPushButton(QStringLiteral("&Buscar"), this);
    buscarPeriodo->setObjectName(QStringLiteral("btnBuscarPeriodo"));

    m_tipo = new QComboBox(this);
    m_tipo->setObjectName(QStringLiteral("cbBusca"));
    m_tipo->addItems(tiposDeBusca());
    m_valor = new QComboBox(this);
    m_valor->setObjectName(QStringLiteral("cbBusca2"));
    m_valor->setMinimumWidth(260);
    auto *buscar = new QPushButton(QStringLiteral("B&uscar"), this);
    buscar->setObjectName(QStringLiteral("btnBuscar"));
    auto *voltar = new QPushButton(QStringLiteral("&Voltar"), this);
    voltar->setObjectName(QStringLiteral("btnVoltar"));
    voltar->setToolTip(QStringLiteral("Recarregar todos os registros"));
    m_novo = new QPushButton(QStringLiteral("&Novo"), this);
    m_novo->setObjectName(QStringLiteral("btnNovo"));
    m_excluir = new QPushButton(QStringLiteral("&Excluir"), this);
    m_excluir->setObjectName(QStringLiteral("btnExcluir"));
    // New needs right "N" and delete needs right "E" of the option; with option 0, permite grants
    // both.
    m_novo->setEnabled(permite("N"));
    m_excluir->setEnabled(permite("E"));

    // The model asks the window's virtual functions for its shape and cells, which reach the
    // subclass; this is why the destructor detaches the grids.
    m_modelo = new ModeloDeGrade({[this] { return quantasLinhas(); }, [this] { return colunas(); },
                                  [this](int l, int c) { return celula(l, c); },
                                  [this](int c) { return alinhaDireita(c); }},
                                 this);
    // The view sees the proxy, so every view index must be mapped back to a source row (see
    // linhaAtual and the double-click handler).
    m_filtrado = new FiltroDaLista(this);
    m_filtrado->setSourceModel(m_modelo);
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("grdLista"));
    m_grade->setModel(m_filtrado);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->setDefaultSectionSize(m_grade->fontMetrics().height() + 6);
    m_grade->verticalHeader()->hide();

    auto *pickers = new QWidget(this);
    auto *datas = new QHBoxLayout(pickers);
    datas->setContentsMargins(0, 0, 24, 0);
    datas->addWidget(new QLabel(QStringLiteral("Período:"), pickers));
    datas->addWidget(m_dtIni);
    datas->addWidget(new QLabel(QStringLiteral("a"), pickers));
    datas->addWidget(m_dtFim);
    datas->addWidget(buscarPeriodo);
    // Hidden pickers still hold the period from periodoInicial, and recarrega reads that period
    // from them.
    pickers->setVisible(porPeriodo());
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(pickers);
    periodo->addWidget(new QLabel(QStringLiteral("Buscar por:"), this));
    periodo->addWidget(m_tipo);
    periodo->addWidget(m_valor, 1);
    periodo->addWidget(buscar);
    periodo->addWidget(voltar);
    // With no search value, the value box and its buttons are hidden, and a stretch keeps the kind
    // box from widening.
    if (!buscaComValor()) {
        for (QWidget *w : {static_cast<QWidget *>(m_valor), static_cast<QWidget *>(buscar),
                           static_cast<QWidget *>(voltar)})
            w->hide();
        periodo->addStretch(1);
    }
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(m_novo);
    botoes->addWidget(m_excluir);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(periodo);
    layout->addWidget(m_grade, 1);
    layout->addLayout(botoes);

    connect(buscarPeriodo, &QPushButton::clicked, this, &JanelaDeLista::recarrega);
    connect(buscar, &QPushButton::clicked, this, &JanelaDeLista::aplicaBusca);
    connect(voltar, &QPushButton::clicked, this, &JanelaDeLista::removeBusca);
    connect(m_tipo, &QComboBox::currentIndexChanged, this, &JanelaDeLista::trocaTipo);
    // Qt calls slots in the order they were connected, so trocaTipo refills the values before
    // aplicaBusca applies the new kind.
    if (!buscaComValor())
        connect(m_tipo, &QComboBox::currentIndexChanged, this, &JanelaDeLista::aplicaBusca);
    connect(m_novo, &QPushButton::clicked, this, [this] { novo(); });
    connect(m_excluir, &QPushButton::clicked, this, [this] {
        // Delete acts only on a selected row and passes the source row, not the row as the view
        // shows it.
        if (const int l = linhaAtual(); l >= 0)
            exclui(l);
    });
    connect(m_grade, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid() && permite(direitoDeAbrir()))
            edita(m_filtrado->mapToSource(i).row());
    });
    // The kind box was filled before its change signal was connected, so the first kind's values
    // are set up by hand here.
    trocaTipo(0);
    recarrega();
}

Period JanelaDeLista::periodoInicial() const
{
    const QDate hoje = QDate::currentDate();
    // A 30-day month gives day 1 to day 30 of the current month.
    return {QDate(hoje.year(), hoje.month(), 1), QDate(hoje.year(), hoje.month(), hoje.daysInMonth())};
}

bool JanelaDeLista::permite(const char *direito) const
{
    // Option 0 skips the rights check entirely.
    return m_opcao == 0 || m_owner->session().rights.allows(m_opcao, QString::fromLatin1(direito));
}

int JanelaDeLista::linhaAtual() const
{
    const QModelIndex i = m_grade->currentIndex();
    return i.isValid() ? m_filtrado->mapToSource(i).row() : -1;
}

int JanelaDeLista::linhasVisiveis() const
{
    // The proxy's count: rows that pass the search in force.
    return m_filtrado->rowCount();
}

void JanelaDeLista::mostraErro(std::exception_ptr erro)
{
    prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(erro));
}

void JanelaDeLista::recarrega()
{
    // The period is taken by value here, so the worker never touches a widget.
    const Period periodo{m_dtIni->date(), m_dtFim->date()};
    // Each call supersedes earlier readings. An overtaken reading that finishes later is dropped
    // and does not clear m_carregando; only the latest reading does.
    const int geracao = ++m_geracao;
    m_carregando = true;
    auto entrega = std::make_shared<Entrega>();
    auto erro = std::make_shared<std::exception_ptr>();
    // The main connection is captured by reference only to open another connection, whose name
    // includes a fresh UUID, so each reading asks for a distinct name.
    const Database &principal = m_owner->database();
    // The result and the error live in shared pointers, so both the worker and the finished
    // handler hold them, whichever ends last.
    QThread *leitura = QThread::create([this, &principal, periodo, entrega, erro] {
        try {
            std::unique_ptr<Database> db =
                principal.openAnother(QStringLiteral("lista-") + QUuid::createUuid().toString());
            *entrega = carrega(*db, periodo);
        } catch (...) {
            *erro = std::current_exception();
        }
    });
    // Parenting the thread to the window lets terminaLeituras find it.
    leitura->setParent(this);
    // The handler runs in the window's thread, since its context object is the window; the entrega
    // the subclass returned is passed to the model's troca there.
    connect(leitura, &QThread::finished, this, [this, leitura, geracao, entrega, erro] {
        leitura->deleteLater();
        if (geracao != m_geracao)
            return; // a newer reading replaces this one
        m_carregando = false;
        // On error the message is shown and the model keeps its previous rows.
        if (*erro) {
            mostraErro(*erro);
            return;
        }
        m_modelo->troca(*entrega);
        // The applied search is re-run over the new rows, so a reload keeps the search.
        refazBusca();
        mideColunas();
    });
    leitura->start();
}

void JanelaDeLista::trocaTipo(int tipo)
{
    // Fixed values make the box a pick list; none make it editable free text, seeded with
    // textoInicial.
    m_valor->clear();
    const QStringList valores = valoresDeBusca(tipo);
    m_valor->setEditable(valores.isEmpty());
    m_valor->addItems(valores);
    if (valores.isEmpty())
        m_valor->setEditText(textoInicial(tipo));
}

void JanelaDeLista::aplicaBusca()
{
    // The kind and value are captured when applied, so later edits in the boxes do not change the
    // filter until the search is applied again.
    m_tipoAplicado = m_tipo->currentIndex();
    m_valorAplicado = m_valor->currentText();
    refazBusca();
}

void JanelaDeLista::removeBusca()
{
    m_tipoAplicado = -1;
    m_valorAplicado.clear();
    refazBusca();
}

void JanelaDeLista::refazBusca()
{
    // No applied search gives an empty predicate, which shows every row.
    m_filtrado->define(m_tipoAplicado < 0 ? std::function<bool(int)>() : filtro(m_tipoAplicado, m_valorAplicado));
}

void JanelaDeLista::mideColunas()
{
    // An empty result does not use up the single measurement; the first load with rows does.
    if (m_larguras || quantasLinhas() == 0)
        return;
    m_larguras = true;
    const QFontMetrics fm = m_grade->fontMetrics();
    const QFontMetrics cabecalho = m_grade->horizontalHeader()->fontMetrics();
    const int n = int(colunas().size());
    for (int c = 0; c < n; ++c) {
        // Each column's width is the header text or the widest of the first 50 source rows, plus
        // 16, capped at 420. A 60-pixel header with a 500-pixel cell gives min(516, 420) = 420.
        int largura = cabecalho.horizontalAdvance(colunas().at(c));
        for (int l = 0; l < std::min(quantasLinhas(), kLinhasMedidas); ++l)
            largura = std::max(largura, fm.horizontalAdvance(celula(l, c)));
        m_grade->setColumnWidth(c, std::min(largura + 16, 420));
    }
}

} // namespace orvel::gui
