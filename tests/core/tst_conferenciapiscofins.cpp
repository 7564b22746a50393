/*
 * Tests the PIS/COFINS check listing over a database that conferenciafixture::preenche fills anew
 * before each test. marco builds a one-month filter with the chosen directions (entries, exits)
 * and document kinds (invoices, coupons). cfopsDaConferencia and cstsDaConferencia list the codes
 * a filter can offer. linhasDaConferencia, relatorioConferencia and the report builder then take
 * the ticked codes back. linha flattens each row into pipe-joined text, so whole results are
 * compared as string lists in order.
 */
#include "ConferenciaFixture.h"
#include "TestDb.h"

#include "reports/RelatorioConferenciaPisCofins.h"
#include "sped/piscofins/ConferenciaPisCofins.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace orvel;
using namespace orvel::sped::piscofins;

// Lets FiltroConferencia be a QTest data column, as QFETCH needs it registered as a metatype.
Q_DECLARE_METATYPE(orvel::sped::piscofins::FiltroConferencia)

namespace {

QString linha(const LinhaConferencia &l)
{
    // Amounts are formatted by texto(), giving comma decimals such as 1,65, which the expected
    // strings use.
    return QStringList{l.cfop, l.cst, l.lancamento, l.nmPessoa, l.bcPis.texto(), l.aliqPis.texto(), l.vlPis.texto(),
                       l.bcCofins.texto(), l.aliqCofins.texto(), l.vlCofins.texto()}
        .join(u'|');
}

QStringList linhas(const QList<LinhaConferencia> &rows)
{
    QStringList out;
    for (const LinhaConferencia &l : rows)
        out << linha(l);
    return out;
}

FiltroConferencia marco(bool entradas, bool saidas, bool notas, bool cupons)
{
    FiltroConferencia f;
    f.entradas = entradas;
    f.saidas = saidas;
    f.notas = notas;
    f.cupons = cupons;
    // Every filter covers the same single month, so the tests vary only directions and document
    // kinds.
    f.periodo = Period::month(2024, 3);
    return f;
}

} // namespace

class TestConferenciaPisCofins : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsCfopsAndCsts_data();
    void listsCfopsAndCsts();
    void bothDirectionsInOneOrderedResult();
    void filtersByTheTickedCfopsAndCsts();
    void documentNumberWithTheDocumentKind_data();
    void documentNumberWithTheDocumentKind();
    void groupsAndTotals();
    void documentWithoutSituationCounts_data();
    void documentWithoutSituationCounts();
    void reportStopsWhenCancelled();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

void TestConferenciaPisCofins::init()
{
    const QString file = m_dir.filePath(QStringLiteral("conferencia.db"));
    // The folder lives across tests and cleanup does not delete the file, so any previous database
    // is removed before the fixture is loaded.
    QFile::remove(file);
    m_db = openTestDatabase(file);
    conferenciafixture::preenche(*m_db);
}

void TestConferenciaPisCofins::cleanup()
{
    m_db.reset();
}

void TestConferenciaPisCofins::listsCfopsAndCsts_data()
{
    QTest::addColumn<FiltroConferencia>("filtro");
    QTest::addColumn<QStringList>("cfops");
    QTest::addColumn<QStringList>("csts"); // with every CFOP listed

    // Exits with invoices offer 5102 and 5405, but with coupons only 5102, so the coupon rows are
    // all 5102 with CST 01. Entries come under 1102 and 2102 with CST 50.
    QTest::newRow("exits, invoices") << marco(false, true, true, false) << QStringList{"5102", "5405"}
                                     << QStringList{"01", "04"};
    QTest::newRow("exits, coupons") << marco(false, true, false, true) << QStringList{"5102"} << QStringList{"01"};
    QTest::newRow("entries, both kinds") << marco(true, false, true, true) << QStringList{"1102", "2102"}
                                         << QStringList{"50"};
    QTest::newRow("everything") << marco(true, true, true, true) << QStringList{"1102", "2102", "5102", "5405"}
                                << QStringList{"01", "04", "50"};
    // Without a direction, or without a document kind, nothing is offered.
    QTest::newRow("no direction") << marco(false, false, true, true) << QStringList() << QStringList();
    QTest::newRow("no document kind") << marco(true, true, false, false) << QStringList() << QStringList();
}

void TestConferenciaPisCofins::listsCfopsAndCsts()
{
    QFETCH(FiltroConferencia, filtro);
    QFETCH(QStringList, cfops);
    QFETCH(QStringList, csts);
    QCOMPARE(cfopsDaConferencia(*m_db, filtro), cfops);
    // CSTs are listed for the CFOPs passed in, and an empty CFOP list yields none rather than all.
    QCOMPARE(cstsDaConferencia(*m_db, filtro, cfops), csts);
    QCOMPARE(cstsDaConferencia(*m_db, filtro, {}), QStringList());
}

void TestConferenciaPisCofins::bothDirectionsInOneOrderedResult()
{
    // The exits come first in the statement; the order is over the whole
    // result, so the entries' CFOPs lead.
    const QStringList esperado = {
        "1102|50|200|FORNECEDOR TRES|30,00|1,65|0,50|30,00|7,60|2,28",
        "2102|50|201|FORNECEDOR TRES|100,00|1,65|1,65|100,00|7,60|7,60",
        "5102|01|00000042|CLIENTE UM|12,00|1,65|0,20|12,00|7,60|0,91",
        "5102|01|100|CLIENTE UM|25,00|1,65|0,41|25,00|7,60|1,90",
        "5405|04|101|CLIENTE DOIS|21,00|0,00|0,00|21,00|0,00|0,00",
    };
    // The values are consistent with base times rate rounded to cents. For example, 12,00 × 1,65%
    // = 0,198 gives 0,20, and 25,00 × 7,60% = 1,90.
    const FiltroConferencia todos = marco(true, true, true, true);
    const QStringList cfops = {"1102", "2102", "5102", "5405"}, csts = {"01", "04", "50"};
    QCOMPARE(linhas(linhasDaConferencia(*m_db, todos, cfops, csts)), esperado);
    // Whatever the company's regime.
    m_db->exec(QStringLiteral("update configuracao set tpEmpresa = 'R'"));
    QCOMPARE(linhas(linhasDaConferencia(*m_db, todos, cfops, csts)), esperado);
    // With one direction the result is exactly the matching slice: the first two rows are the
    // entries, the last three the exits.
    QCOMPARE(linhas(linhasDaConferencia(*m_db, marco(true, false, true, true), cfops, csts)), esperado.mid(0, 2));
    QCOMPARE(linhas(linhasDaConferencia(*m_db, marco(false, true, true, true), cfops, csts)), esperado.mid(2));
}

void TestConferenciaPisCofins::filtersByTheTickedCfopsAndCsts()
{
    const FiltroConferencia todos = marco(true, true, true, true);
    // 1102 carries CST 50, not 01, so only 5102's two rows remain, in the same order as in the
    // full result.
    QStringList rows = linhas(linhasDaConferencia(*m_db, todos, {"5102", "1102"}, {"01"}));
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.at(0).startsWith(QStringLiteral("5102|01|00000042|")));
    QVERIFY(rows.at(1).startsWith(QStringLiteral("5102|01|100|")));
    // An empty CST list yields no rows.
    QCOMPARE(linhasDaConferencia(*m_db, todos, {"5102"}, {}).size(), 0);
    // The codes are values, never SQL text.
    QCOMPARE(linhasDaConferencia(*m_db, todos, {"5102') or ('1' = '1"}, {"01') or ('1' = '1"}).size(), 0);
    QCOMPARE(cstsDaConferencia(*m_db, todos, {"x' or '1' = '1"}), QStringList());
}

void TestConferenciaPisCofins::documentNumberWithTheDocumentKind_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("notas");
    QTest::addColumn<bool>("cupons");
    QTest::addColumn<QStringList>("lancamentos");

    // A number is matched only within the ticked document kinds. 00000042 is a coupon: it is found
    // with coupons ticked and missing with invoices only. 201 is an entry.
    QTest::newRow("an invoice") << "100" << true << false << QStringList{"100"};
    QTest::newRow("a coupon's number with invoices only") << "00000042" << true << false << QStringList();
    QTest::newRow("a coupon") << "00000042" << false << true << QStringList{"00000042"};
    QTest::newRow("an entry") << "201" << true << true << QStringList{"201"};
}

void TestConferenciaPisCofins::documentNumberWithTheDocumentKind()
{
    QFETCH(QString, numero);
    QFETCH(bool, notas);
    QFETCH(bool, cupons);
    QFETCH(QStringList, lancamentos);
    FiltroConferencia f = marco(true, true, notas, cupons);
    f.lancamento = numero;
    QStringList encontrados;
    for (const LinhaConferencia &l : linhasDaConferencia(*m_db, f, {"1102", "2102", "5102", "5405"}, {"01", "04", "50"}))
        encontrados << l.lancamento;
    QCOMPARE(encontrados, lancamentos);
    // The CFOP list honours the number filter too, so it is empty exactly when no row is found.
    QCOMPARE(cfopsDaConferencia(*m_db, f).isEmpty(), lancamentos.isEmpty());
}

void TestConferenciaPisCofins::groupsAndTotals()
{
    const RelatorioConferencia r =
        relatorioConferencia(*m_db, marco(true, true, true, true), {"1102", "2102", "5102", "5405"}, {"01", "04", "50"});
    QCOMPARE(r.empresa.nome, QStringLiteral("LOJA TESTE"));
    // One group per CFOP with rows, in the order 1102, 2102, 5102, 5405, so index 2 is the 5102
    // group.
    QCOMPARE(r.grupos.size(), 4);
    const GrupoCfop &vendas = r.grupos.at(2);
    QCOMPARE(vendas.cfop, QStringLiteral("5102"));
    QCOMPARE(vendas.csts.size(), 1);
    QCOMPARE(vendas.csts.first().linhas.size(), 2);
    // The 5102 sums add the rounded row values: bases 12 + 25 = 37,00, PIS 0,20 + 0,41 = 0,61,
    // COFINS 0,91 + 1,90 = 2,81.
    QCOMPARE(vendas.somas.bcPis.texto(), QStringLiteral("37,00"));
    QCOMPARE(vendas.somas.vlPis.texto(), QStringLiteral("0,61"));
    QCOMPARE(vendas.somas.vlCofins.texto(), QStringLiteral("2,81"));
    // 30 + 100 + 12 + 25 + 21; 0,50 + 1,65 + 0,20 + 0,41; 2,28 + 7,60 + 0,91 + 1,90.
    QCOMPARE(r.total.bcPis.texto(), QStringLiteral("188,00"));
    QCOMPARE(r.total.bcCofins.texto(), QStringLiteral("188,00"));
    QCOMPARE(r.total.vlPis.texto(), QStringLiteral("2,76"));
    QCOMPARE(r.total.vlCofins.texto(), QStringLiteral("12,69"));
    // Codes that match no row give an empty report.
    QVERIFY(relatorioConferencia(*m_db, marco(true, true, true, true), {"5949"}, {"49"}).vazio());
}

void TestConferenciaPisCofins::documentWithoutSituationCounts_data()
{
    QTest::addColumn<QVariant>("situacao");
    QTest::addColumn<QStringList>("lancamentos");
    // A note without a situation is a regular one, as the file declares it
    // (C100 writes 00); a denied one (4) is not.
    QTest::newRow("null situation") << QVariant() << QStringList{"100"};
    QTest::newRow("denied") << QVariant(4) << QStringList{};
}

void TestConferenciaPisCofins::documentWithoutSituationCounts()
{
    QFETCH(QVariant, situacao);
    QFETCH(QStringList, lancamentos);
    // The value is bound as a parameter; an empty QVariant stores NULL.
    m_db->exec(QStringLiteral("update Lancto set nrCod_Sit = :s where dsLancamento = '100'"), {{"s", situacao}});
    FiltroConferencia f = marco(false, true, true, false);
    f.lancamento = QStringLiteral("100");
    QStringList encontrados;
    for (const LinhaConferencia &l : linhasDaConferencia(*m_db, f, {"5102"}, {"01"}))
        encontrados << l.lancamento;
    QCOMPARE(encontrados, lancamentos);
}

void TestConferenciaPisCofins::reportStopsWhenCancelled()
{
    const FiltroConferencia todos = marco(true, true, true, true);
    const QStringList cfops{"1102", "2102", "5102", "5405"}, csts{"01", "04", "50"};
    std::atomic<bool> cancelar{false};
    sped::Progress progresso;
    progresso.cancel = &cancelar;
    // progresso holds a pointer to the flag, which the report builder consults while it works.
    QVERIFY(reports::relatorioConferenciaPisCofins(*m_db, todos, cfops, csts, {}, {}, progresso) != nullptr);
    // When the codes match nothing, the report function returns null rather than an empty report.
    QVERIFY(!reports::relatorioConferenciaPisCofins(*m_db, todos, {"5949"}, {"49"}, {}, {}, progresso));
    // With the flag set, the same call that succeeded above throws GenerationCancelled instead of
    // returning.
    cancelar = true;
    QVERIFY_THROWS_EXCEPTION(sped::GenerationCancelled,
                             reports::relatorioConferenciaPisCofins(*m_db, todos, cfops, csts, {}, {}, progresso));
}

// Runs the tests under a QCoreApplication; the moc include serves the Q_OBJECT class declared
// here.
QTEST_GUILESS_MAIN(TestConferenciaPisCofins)
#include "tst_conferenciapiscofins.moc"
