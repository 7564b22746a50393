/*
 * Read-only drill-down over fiscal-printer data: printers in the period, then the Z-reductions of
 * the chosen printer, then the partial totals of the chosen reduction, then the items under the
 * chosen total. Each level is a NivelDeCupons that shows only cell texts. The window keeps the
 * typed rows in four lists, and a grid row's index is its index in the matching list. Whenever a
 * level emits linhaMudou, the window reloads the level below, so one search cascades down all four
 * levels. Filters only hide rows that were already read; they never query again.
 */
#include "ConsultaCuponsWindow.h"

#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "erros/Erros.h"
#include "fields/ValorDigitado.h"
#include "sped/JanelaSped.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvel::gui {

namespace {

QString textoDia(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// A level's filter over its rows, from the core's filter of its row type.
template <typename Linha, typename Cria>
auto filtroSobre(const QList<Linha> &linhas, Cria cria)
{
    return [&linhas, cria](int tipo, const QString &texto) -> std::optional<std::function<bool(int)>> {
        const auto filtro = cria(tipo, texto);
        // The core returns nothing when the text does not convert for that kind, and this passes
        // that result on.
        if (!filtro)
            return std::nullopt;
        // Indexes outside the list are rejected, so a grid with more rows than the list does not
        // read out of bounds.
        return [&linhas, f = *filtro](int i) { return i >= 0 && i < linhas.size() && f(linhas[i]); };
    };
}

} // namespace

NivelDeCupons::NivelDeCupons(const QString &titulo, const QStringList &tipos, const QStringList &colunas,
                             const QString &buscar, const QString &voltar)
    : QGroupBox(titulo)
{
    auto *layout = new QVBoxLayout(this);
    auto *filtro = new QHBoxLayout;
    m_tipo = new QComboBox;
    m_tipo->addItems(tipos);
    // No filter kind is chosen at the start.
    m_tipo->setCurrentIndex(-1);
    m_texto = new QLineEdit;
    m_texto->setProperty("enterIsAction", true); // Enter applies the filter
    m_buscar = botao(this, buscar, "btnBuscar");
    m_voltar = botao(this, voltar, "btnVoltar");
    m_voltar->setToolTip(QStringLiteral("Recarregar todos os registros"));
    filtro->addWidget(m_tipo);
    filtro->addWidget(m_texto, 1);
    filtro->addWidget(m_buscar);
    filtro->addWidget(m_voltar);
    layout->addLayout(filtro);
    m_grade = new QTableWidget(0, int(colunas.size()));
    m_grade->setHorizontalHeaderLabels(colunas);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grade);
    connect(m_buscar, &QPushButton::clicked, this, &NivelDeCupons::aplicaFiltro);
    connect(m_texto, &QLineEdit::returnPressed, this, &NivelDeCupons::aplicaFiltro);
    connect(m_voltar, &QPushButton::clicked, this, &NivelDeCupons::removeFiltro);
    // Only a change of row counts; moving to another column of the same row does not reload the
    // levels below.
    connect(m_grade, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
        if (linha != anterior)
            emit linhaMudou();
    });
}

void NivelDeCupons::mostra(const QList<QStringList> &linhas)
{
    {
        // Blocks the grid's signals while it is rebuilt, so clearing and selecting rows do not
        // trigger a reload for every step.
        const QSignalBlocker bloqueio(m_grade);
        m_grade->clearContents();
        m_grade->setRowCount(int(linhas.size()));
        int primeira = -1;
        for (int i = 0; i < linhas.size(); ++i) {
            // Cells beyond the grid's column count are dropped.
            for (int c = 0; c < linhas[i].size() && c < m_grade->columnCount(); ++c)
                m_grade->setItem(i, c, new QTableWidgetItem(linhas[i][c]));
            const bool mostrada = !m_filtro || m_filtro(i);
            m_grade->setRowHidden(i, !mostrada);
            // Finds the first visible row. When every row is hidden or there are none, -1 stays
            // and setCurrentCell leaves the grid with no current row.
            if (mostrada && primeira < 0)
                primeira = i;
        }
        m_grade->setCurrentCell(primeira, 0);
    }
    // Emitted once, even when the current row is unchanged, so the level below always reloads
    // after a redraw.
    emit linhaMudou();
}

int NivelDeCupons::linhaAtual() const
{
    const int linha = m_grade->currentRow();
    // A hidden current row counts as no row.
    return linha >= 0 && !m_grade->isRowHidden(linha) ? linha : -1;
}

void NivelDeCupons::aplicaFiltro()
{
    if (!criaFiltro)
        return;
    const std::optional<std::function<bool(int)>> filtro = criaFiltro(m_tipo->currentIndex(), m_texto->text());
    if (!filtro)
        return; // a text that does not convert keeps the filter the level had
    // A blank text, spaces included, removes the filter, so every row shows.
    m_filtro = m_texto->text().trimmed().isEmpty() ? std::function<bool(int)>() : *filtro;
    QList<QStringList> linhas;
    // The rows are rebuilt from the grid's cell texts and kept in their places, so each row's
    // index still matches the window's list.
    for (int i = 0; i < m_grade->rowCount(); ++i) {
        QStringList celulas;
        for (int c = 0; c < m_grade->columnCount(); ++c)
            celulas << (m_grade->item(i, c) ? m_grade->item(i, c)->text() : QString());
        linhas << celulas;
    }
    mostra(linhas);
}

void NivelDeCupons::removeFiltro()
{
    m_tipo->setCurrentIndex(-1);
    m_texto->clear();
    // The kind and text are reset first, so aplicaFiltro receives index -1 and empty text, and its
    // blank-text branch keeps no filter.
    m_filtro = {};
    aplicaFiltro();
}

TfrmConsultaCupons::TfrmConsultaCupons(FormPrincipal *owner, const QDate &hoje) : m_owner(owner)
{
    setWindowTitle(QStringLiteral("Consulta de cupons fiscais"));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("CONSULTA DE CUPONS"));
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 4);
    titulo->setFont(fonte);
    layout->addWidget(titulo);

    auto *periodoLayout = new QHBoxLayout;
    m_dtIni = campoData(this, "dtIni", QStringLiteral("dd/MM/yyyy"));
    m_dtFim = campoData(this, "dtFim", QStringLiteral("dd/MM/yyyy"));
    // The default period covers the whole month of hoje. In a month of 28 days it runs from day 1
    // to day 28.
    m_dtIni->setDate(QDate(hoje.year(), hoje.month(), 1));
    m_dtFim->setDate(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    QPushButton *buscarTudo = botao(this, QStringLiteral("&Buscar"), "btnBuscarTudo");
    auto *rotuloPeriodo = new QLabel(QStringLiteral("&Período:"));
    rotuloPeriodo->setBuddy(m_dtIni);
    periodoLayout->addWidget(rotuloPeriodo);
    periodoLayout->addWidget(m_dtIni);
    periodoLayout->addWidget(new QLabel(QStringLiteral("-")));
    periodoLayout->addWidget(m_dtFim);
    periodoLayout->addWidget(buscarTudo);
    periodoLayout->addStretch();
    layout->addLayout(periodoLayout);

    using namespace cadastros;
    // Each level's buttons get a different Alt letter, so the four levels' shortcuts do not clash.
    m_nivelEcfs = new NivelDeCupons(QStringLiteral("Equipamento ECF"), tiposDeFiltroEcf(),
                                    {QStringLiteral("Modelo do ECF"), QStringLiteral("Número de fabricação do ECF"),
                                     QStringLiteral("Caixa")},
                                    QStringLiteral("B&uscar"), QStringLiteral("&Voltar"));
    m_nivelReducoes = new NivelDeCupons(QStringLiteral("Reduções Z do período"), tiposDeFiltroReducao(),
                                        {QStringLiteral("Data da Redução Z"), QStringLiteral("Posição do CRO"),
                                         QStringLiteral("Posição do CRZ"), QStringLiteral("COO da Redução Z"),
                                         QStringLiteral("Valor da venda bruta"), QStringLiteral("GT final")},
                                        QStringLiteral("Bu&scar"), QStringLiteral("V&oltar"));
    m_nivelTotais = new NivelDeCupons(QStringLiteral("Totalizadores parciais"), tiposDeFiltroTotalizador(),
                                      {QStringLiteral("Código do totalizador"),
                                       QStringLiteral("Valor acumulado no totalizador")},
                                      QStringLiteral("Bus&car"), QStringLiteral("Vo&ltar"));
    m_nivelItens = new NivelDeCupons(
        QStringLiteral("Itens"), tiposDeFiltroItem(),
        {QStringLiteral("Código do item"), QStringLiteral("Descrição"), QStringLiteral("Quantidade acumulada do item"),
         QStringLiteral("Unidade do item"), QStringLiteral("Valor acumulado do item"), QStringLiteral("Valor do PIS"),
         QStringLiteral("Valor da COFINS")},
        QStringLiteral("Busc&ar"), QStringLiteral("Vol&tar"));
    // The filters capture the window's own lists, which live as long as the window and are
    // replaced, not moved, on each reload.
    m_nivelEcfs->criaFiltro = filtroSobre(m_ecfs, filtroCupomEcf);
    m_nivelReducoes->criaFiltro = filtroSobre(m_reducoes, filtroCupomReducao);
    m_nivelTotais->criaFiltro = filtroSobre(m_totais, filtroCupomTotalizador);
    m_nivelItens->criaFiltro = filtroSobre(m_itens, filtroCupomItem);
    auto *acima = new QHBoxLayout;
    acima->addWidget(m_nivelEcfs);
    acima->addWidget(m_nivelReducoes, 1);
    auto *abaixo = new QHBoxLayout;
    abaixo->addWidget(m_nivelTotais);
    abaixo->addWidget(m_nivelItens, 2);
    layout->addLayout(acima);
    layout->addLayout(abaixo);

    connect(buscarTudo, &QPushButton::clicked, this, &TfrmConsultaCupons::buscar);
    // The chain runs from printers to reductions, then to totals, then to items. A change at one
    // level reloads every level below it in turn.
    connect(m_nivelEcfs, &NivelDeCupons::linhaMudou, this, &TfrmConsultaCupons::carregaReducoes);
    connect(m_nivelReducoes, &NivelDeCupons::linhaMudou, this, &TfrmConsultaCupons::carregaTotalizadores);
    connect(m_nivelTotais, &NivelDeCupons::linhaMudou, this, &TfrmConsultaCupons::carregaItens);
    setWindowState(windowState() | Qt::WindowMaximized);
    // The first search runs at once, and its cascade fills all four levels.
    buscar();
}

Period TfrmConsultaCupons::periodo() const
{
    return {m_dtIni->date(), m_dtFim->date()};
}

template <typename F>
void TfrmConsultaCupons::tenta(F &&f)
{
    try {
        f();
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
}

void TfrmConsultaCupons::buscar()
{
    // m_ecfs is not cleared first, so a failed query shows the printers from the previous search
    // again.
    tenta([&] { m_ecfs = cadastros::ConsultaCupons(m_owner->database()).ecfs(periodo()); });
    QList<QStringList> linhas;
    for (const cadastros::EcfDaConsulta &e : std::as_const(m_ecfs))
        linhas << QStringList{e.ECF_MODELO, e.nrFabricacao, e.ECF_CX};
    m_nivelEcfs->mostra(linhas);
}

void TfrmConsultaCupons::carregaReducoes()
{
    // Cleared first, so when there is no printer row or the query fails, this level shows empty.
    // Its redraw still emits linhaMudou, which clears the levels below.
    m_reducoes.clear();
    const int ecf = m_nivelEcfs->linhaAtual();
    if (ecf >= 0)
        tenta([&] {
            m_reducoes = cadastros::ConsultaCupons(m_owner->database()).reducoes(periodo(), m_ecfs[ecf].nrFabricacao);
        });
    QList<QStringList> linhas;
    for (const cadastros::ReducaoDaConsulta &r : std::as_const(m_reducoes))
        linhas << QStringList{textoDia(r.dtMovimento), r.CRO, r.CRZ, r.COO, textoDeTela(r.VL_BRT),
                              textoDeTela(r.GT_FIN)};
    m_nivelReducoes->mostra(linhas);
}

void TfrmConsultaCupons::carregaTotalizadores()
{
    m_totais.clear();
    // A reduction is identified by the printer's serial number together with the reduction's
    // movement date.
    const int ecf = m_nivelEcfs->linhaAtual(), reducao = m_nivelReducoes->linhaAtual();
    if (ecf >= 0 && reducao >= 0)
        tenta([&] {
            m_totais = cadastros::ConsultaCupons(m_owner->database())
                           .totalizadores(m_ecfs[ecf].nrFabricacao, m_reducoes[reducao].dtMovimento);
        });
    QList<QStringList> linhas;
    for (const cadastros::TotalizadorDaConsulta &t : std::as_const(m_totais))
        linhas << QStringList{t.dsCodTotalizadorParcial, textoDeTela(t.VLR_ACUM_TOT)};
    m_nivelTotais->mostra(linhas);
}

void TfrmConsultaCupons::carregaItens()
{
    m_itens.clear();
    const int ecf = m_nivelEcfs->linhaAtual(), reducao = m_nivelReducoes->linhaAtual(),
              total = m_nivelTotais->linhaAtual();
    if (ecf >= 0 && reducao >= 0 && total >= 0)
        tenta([&] {
            m_itens = cadastros::ConsultaCupons(m_owner->database())
                          .itens(m_ecfs[ecf].nrFabricacao, m_reducoes[reducao].dtMovimento,
                                 m_totais[total].dsCodTotalizadorParcial);
        });
    QList<QStringList> linhas;
    for (const cadastros::ItemDeCupom &i : std::as_const(m_itens))
        linhas << QStringList{i.COD_ITEM,           i.DESCRICAO,         textoDeTela(i.QTD, 3),
                              i.UNID,               textoDeTela(i.VL_ITEM), textoDeTela(i.VL_PIS),
                              textoDeTela(i.VL_COFINS)};
    m_nivelItens->mostra(linhas);
}

} // namespace orvel::gui
