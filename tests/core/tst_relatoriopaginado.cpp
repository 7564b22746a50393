#include "reports/RelatorioPaginado.h"

#include <QTest>

using namespace orvel::reports;

namespace {

// A line written as its kind's letter and its text: "G:5102" a group, "S"
// a subgroup, "C" column headings, "D" a detail, "T" a sum, "X" the grand
// total, "F" a filter line.
LinhaImpressa linha(const QString &codigo)
{
    static const QHash<QChar, TipoDeLinha> tipos = {
        {u'F', TipoDeLinha::Filtro},  {u'G', TipoDeLinha::Grupo}, {u'S', TipoDeLinha::Subgrupo},
        {u'C', TipoDeLinha::Colunas}, {u'D', TipoDeLinha::Detalhe}, {u'T', TipoDeLinha::Soma},
        {u'X', TipoDeLinha::TotalGeral}};
    return {tipos.value(codigo.at(0)), {codigo}};
}

QStringList codigos(const QList<LinhaImpressa> &linhas)
{
    QStringList out;
    for (const LinhaImpressa &l : linhas)
        out << l.celulas.value(0);
    return out;
}

// A page body of `corpo` points (the header takes none).
MedidasDaPagina pagina(qreal corpo)
{
    MedidasDaPagina m;
    m.cabecalho = 0;
    m.altura = corpo;
    return m;
}

std::unique_ptr<RelatorioPaginado> relatorio(const QStringList &linhas, qreal corpo)
{
    auto r = std::make_unique<RelatorioPaginado>(CabecalhoDoRelatorio{}, QList<int>{50, 50}, 1, pagina(corpo));
    for (const QString &l : linhas)
        r->acrescenta(linha(l));
    r->termina();
    return r;
}

} // namespace

// Pages decided once, while the lines are written: a line never splits,
// titles stay with what they head, and a table going on to a new page
// repeats its column headings there.
class TestRelatorioPaginado : public QObject {
    Q_OBJECT

private slots:
    void pages_data();
    void pages();
    void aLongReportKeepsEveryLineOnceAndWithinItsPage();
};

void TestRelatorioPaginado::pages_data()
{
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<qreal>("corpo");
    QTest::addColumn<QList<QStringList>>("paginas");

    // Heights: group 22, subgroup 15, headings 13, detail 11,5, sum 13,
    // grand total 24, filter 13.
    const QStringList tabela = {"G:1", "S:1", "C:1", "D1", "D2", "D3", "D4", "D5", "T:1"};
    // 22 + 15 + 13 + 3 × 11,5 = 84,5 fits 90; a fourth detail does not.
    QTest::newRow("details go on under repeated headings")
        << tabela << 90.0 << QList<QStringList>{{"G:1", "S:1", "C:1", "D1", "D2", "D3"}, {"C:1", "D4", "D5", "T:1"}};
    QTest::newRow("exactly full, nothing moves")
        << QStringList{"G:1", "S:1", "C:1", "D1", "D2", "D3"} << 84.5
        << QList<QStringList>{{"G:1", "S:1", "C:1", "D1", "D2", "D3"}};
    // 84,5 + 13 > 90: the sum goes alone, under its table's headings.
    QTest::newRow("a sum never splits from the page's foot")
        << QStringList{"G:1", "S:1", "C:1", "D1", "D2", "D3", "T:1"} << 90.0
        << QList<QStringList>{{"G:1", "S:1", "C:1", "D1", "D2", "D3"}, {"C:1", "T:1"}};
    // After 50 + 23 = 73 points a new group needs 22 + 15 + 13 + 11,5: its
    // titles do not stay alone at the foot, and no headings are doubled.
    QTest::newRow("titles move with their first line")
        << QStringList{"G:1", "S:1", "C:1", "D1", "D2", "G:2", "S:2", "C:2", "D3"} << 90.0
        << QList<QStringList>{{"G:1", "S:1", "C:1", "D1", "D2"}, {"G:2", "S:2", "C:2", "D3"}};
    // The grand total is a table of its own: no headings before it.
    QTest::newRow("the grand total on its own page without headings")
        << QStringList{"F:1", "G:1", "S:1", "C:1", "D1", "T:1", "X:1"} << 90.0
        << QList<QStringList>{{"F:1", "G:1", "S:1", "C:1", "D1", "T:1"}, {"X:1"}};
    QTest::newRow("nothing written, no page") << QStringList{} << 90.0 << QList<QStringList>{};
}

void TestRelatorioPaginado::pages()
{
    QFETCH(QStringList, linhas);
    QFETCH(qreal, corpo);
    QFETCH(QList<QStringList>, paginas);
    const auto r = relatorio(linhas, corpo);
    QList<QStringList> lidas;
    for (int i = 0; i < r->paginas(); ++i)
        lidas << codigos(r->pagina(i));
    QCOMPARE(lidas, paginas);
}

// A store's month in miniature: many groups of uneven sizes on an A4 body.
void TestRelatorioPaginado::aLongReportKeepsEveryLineOnceAndWithinItsPage()
{
    QStringList linhas = {"F:periodo", "F:tipo", "F:documento", "F:numero"};
    for (int cfop = 0; cfop < 40; ++cfop) {
        linhas << QStringLiteral("G:%1").arg(cfop);
        for (int cst = 0; cst < 1 + cfop % 3; ++cst) {
            linhas << QStringLiteral("S:%1.%2").arg(cfop).arg(cst) << QStringLiteral("C:%1.%2").arg(cfop).arg(cst);
            for (int d = 0; d < (cfop * 7 + cst * 13) % 90; ++d)
                linhas << QStringLiteral("D%1.%2.%3").arg(cfop).arg(cst).arg(d);
            linhas << QStringLiteral("T:cst%1.%2").arg(cfop).arg(cst);
        }
        linhas << QStringLiteral("T:cfop%1").arg(cfop);
    }
    linhas << QStringLiteral("X:total");
    const MedidasDaPagina a4;
    auto r = std::make_unique<RelatorioPaginado>(CabecalhoDoRelatorio{}, QList<int>{50, 50}, 1, a4);
    for (const QString &l : linhas)
        r->acrescenta(linha(l));
    r->termina();
    QVERIFY(r->paginas() > 20);
    QStringList lidas;
    for (int i = 0; i < r->paginas(); ++i) {
        const QList<LinhaImpressa> pagina = r->pagina(i);
        qreal altura = 0;
        for (const LinhaImpressa &l : pagina)
            altura += MedidasDaPagina::alturaDe(l.tipo);
        QVERIFY2(altura <= a4.corpo(), qPrintable(QString::number(i)));
        const TipoDeLinha ultima = pagina.last().tipo;
        QVERIFY(ultima != TipoDeLinha::Grupo && ultima != TipoDeLinha::Subgrupo && ultima != TipoDeLinha::Colunas);
        // A page that does not open a table opens with the headings of the
        // table it goes on with.
        QStringList desta = codigos(pagina);
        if (i > 0 && pagina.first().tipo == TipoDeLinha::Colunas && desta.size() > 1 && !lidas.isEmpty()
            && desta.first() == lidas.filter(QStringLiteral("C:")).last())
            desta.removeFirst();
        lidas << desta;
    }
    QCOMPARE(lidas, linhas);
}

QTEST_GUILESS_MAIN(TestRelatorioPaginado)
#include "tst_relatoriopaginado.moc"
