/*
 * Checks the four-level drill-down of the coupon data: the ECFs with reductions in a period, then
 * that ECF's Z reductions, then the partial totalizers of one day, then the items sold under one
 * totalizer. init fills ReducaoZ_R1, R2, R3 and R5 with one populated ECF and one without
 * reductions. Each test opens a fresh database file in the shared temporary directory. The filter
 * checks show which typed texts become a filter and which leave every row shown.
 */
#include "TestDb.h"

#include "cadastros/ConsultaCupons.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::cadastros;

namespace {

// Key that every row inserted by init carries in nrFabricacao and that each query filters by.
const QString kEcf = QStringLiteral("BE091010100011201234");
// The day with nonzero totalizers and all the items; the day after it only holds zero totals.
const QDate kDia(2026, 11, 10);

} // namespace

class TstConsultaCupons : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void quatroNiveis();
    void codigoQueNaoENumeroAparece();
    void totaisZeradosDeixamOsNiveisVazios();
    void filtroDeReducoes_data();
    void filtroDeReducoes();

private:
    // Lives as long as the test object, so every test reuses one directory; cleanup removes the
    // file so init starts from an empty one.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

void TstConsultaCupons::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("cupons.db")));
    // The second ECF has no rows in ReducaoZ_R2, so the November listing is expected to leave it
    // out.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao, dsNumeroEcf, dsModeloEcf) values (:ecf, '001', "
                              "'MP-4000 TH FI'), ('SEM-REDUCAO', '002', 'DR700')"),
               {{"ecf", kEcf}});
    // Three reductions: two in November (the first with 130 of gross sales, the second with 0) and
    // one on 1 December, which a November period must exclude.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R2 (nrFabricacao, dtMovimento, dsCRO, dsCrz, dsCoo, "
                              "vlTotalizadorGeral, vlVendaBrutaDiaria) values (:ecf, '2026-11-10', '003', '0412', "
                              "'018240', 987654.32, 130), (:ecf, '2026-11-11', '003', '0413', '018300', 987654.32, 0), "
                              "(:ecf, '2026-12-01', '003', '0420', '018900', 0, 0)"),
               {{"ecf", kEcf}});
    // On the 10th, 'Can-T' holds 0 and is expected to drop out, leaving 01T1800 and F1; the 11th
    // holds only a zero 01T1800, which totaisZeradosDeixamOsNiveisVazios relies on.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R3 (nrFabricacao, dtMovimento, dsCodTotalizadorParcial, "
                              "nrValorAcumulado) values (:ecf, '2026-11-10', 'F1', 30), (:ecf, '2026-11-10', '01T1800', "
                              "100), (:ecf, '2026-11-10', 'Can-T', 0), (:ecf, '2026-11-11', '01T1800', 0)"),
               {{"ecf", kEcf}});
    // Product 7 sold twice (once as "0007"), and a code that is not a number.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R5 (nrFabricacao, dtMovimento, dsCoo, dsCodigoProduto, dsproduto, "
                              "nrQtd, dsUND, vlValorTotalLiquido, vlPis, vlCofins, dsCodTotalizadorParcial) values "
                              "(:ecf, '2026-11-10', '018231', '7', 'BALDE', 2, 'UN', 60, 0.5, 2.28, '01T1800'), "
                              "(:ecf, '2026-11-10', '018232', '0007', 'BALDE', 1, 'UN', 30, 0.5, 2.28, '01T1800'), "
                              "(:ecf, '2026-11-10', '018233', 'AB-12', 'AVULSO', 1, 'UN', 10, null, null, '01T1800'), "
                              "(:ecf, '2026-11-10', '018233', '8', 'REFRIGERANTE', 5, 'UN', 30, 0, 0, 'F1')"),
               {{"ecf", kEcf}});
}

void TstConsultaCupons::cleanup()
{
    // The database is released before its file is removed, so the next init does not open the
    // previous test's rows.
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("cupons.db")));
}

void TstConsultaCupons::quatroNiveis()
{
    ConsultaCupons consulta(*m_db);
    const Period novembro = Period::month(2026, 11);
    const QList<EcfDaConsulta> ecfs = consulta.ecfs(novembro);
    QCOMPARE(ecfs.size(), 1);
    QCOMPARE(ecfs[0].COD_MODELO, QStringLiteral("2D"));
    QCOMPARE(ecfs[0].ECF_CX, QStringLiteral("001"));
    const QList<ReducaoDaConsulta> reducoes = consulta.reducoes(novembro, kEcf);
    QCOMPARE(reducoes.size(), 2);
    QCOMPARE(reducoes[0].CRZ, QStringLiteral("0412"));
    QCOMPARE(reducoes[0].VL_BRT, Valor::inteiro(130));
    const QList<TotalizadorDaConsulta> totais = consulta.totalizadores(kEcf, kDia);
    QCOMPARE(totais.size(), 2);
    QCOMPARE(totais[0].dsCodTotalizadorParcial, QStringLiteral("01T1800"));
    QCOMPARE(totais[1].dsCodTotalizadorParcial, QStringLiteral("F1"));
    // Only the '8' row was sold under F1, with quantity 5.
    const QList<ItemDeCupom> itens = consulta.itens(kEcf, kDia, QStringLiteral("F1"));
    QCOMPARE(itens.size(), 1);
    QCOMPARE(itens[0].QTD, Valor::inteiro(5));
}

void TstConsultaCupons::codigoQueNaoENumeroAparece()
{
    const QList<ItemDeCupom> itens = ConsultaCupons(*m_db).itens(kEcf, kDia, QStringLiteral("01T1800"));
    QCOMPARE(itens.size(), 2);
    // "7" and "0007" are one product: 3 units, 90,00, PIS 3 × 0,50.
    QCOMPARE(itens[0].COD_ITEM, QStringLiteral("7"));
    QCOMPARE(itens[0].QTD, Valor::inteiro(3));
    QCOMPARE(itens[0].VL_ITEM, Valor::inteiro(90));
    QCOMPARE(itens[0].VL_PIS.texto(2), QStringLiteral("1,50"));
    // COFINS follows the same rule as PIS: 3 × 2,28 = 6,84.
    QCOMPARE(itens[0].VL_COFINS.texto(2), QStringLiteral("6,84"));
    QCOMPARE(itens[1].COD_ITEM, QStringLiteral("AB-12"));
    QCOMPARE(itens[1].VL_ITEM, Valor::inteiro(10));
    // The null PIS of AB-12 comes back as a default Valor, not as zero.
    QCOMPARE(itens[1].VL_PIS, Valor());
    // Filtering by code: a whole number finds its product; text filters nothing new.
    QVERIFY((*filtroCupomItem(0, QStringLiteral("0007")))(itens[0]));
    // The number 7 does not match the text code AB-12.
    QVERIFY(!(*filtroCupomItem(0, QStringLiteral("7")))(itens[1]));
    // Text that is not a whole number gives an empty optional, meaning no filter at all.
    QVERIFY(!filtroCupomItem(0, QStringLiteral("AB")));
}

void TstConsultaCupons::totaisZeradosDeixamOsNiveisVazios()
{
    ConsultaCupons consulta(*m_db);
    // On the 11th the only totalizer is 01T1800 at 0, so nothing is listed.
    QVERIFY(consulta.totalizadores(kEcf, kDia.addDays(1)).isEmpty());
}

void TstConsultaCupons::filtroDeReducoes_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("converte");
    QTest::addColumn<int>("mostradas");
    // tipo picks the field as the row names show (0 date, 1 CRO, 2 CRZ, 3 COO). converte says
    // whether the text becomes a filter. mostradas counts how many of the two November reductions
    // pass.
    QTest::newRow("sem texto: todas") << 2 << "" << true << 2;
    QTest::newRow("CRZ 412 acha 0412") << 2 << "412" << true << 1;
    QTest::newRow("CRZ 12a não filtra") << 2 << "12a" << false << 2;
    QTest::newRow("CRO 3") << 1 << "3" << true << 2;
    QTest::newRow("COO da redução") << 3 << "18300" << true << 1;
    QTest::newRow("data") << 0 << "11/11/2026" << true << 1;
    // There is no 31 November, so the date gives no filter and both reductions stay.
    QTest::newRow("data inválida não filtra") << 0 << "31/11/2026" << false << 2;
}

void TstConsultaCupons::filtroDeReducoes()
{
    QFETCH(int, tipo);
    QFETCH(QString, texto);
    QFETCH(bool, converte);
    QFETCH(int, mostradas);
    const QList<ReducaoDaConsulta> reducoes = ConsultaCupons(*m_db).reducoes(Period::month(2026, 11), kEcf);
    const std::optional<FiltroConsulta<ReducaoDaConsulta>> filtro = filtroCupomReducao(tipo, texto);
    QCOMPARE(filtro.has_value(), converte);
    // When the text does not convert, an accept-all predicate takes its place, so mostradas then
    // counts both reductions.
    const FiltroConsulta<ReducaoDaConsulta> aplicado =
        filtro.value_or([](const ReducaoDaConsulta &) { return true; });
    QCOMPARE(int(std::count_if(reducoes.begin(), reducoes.end(), aplicado)), mostradas);
}

QTEST_GUILESS_MAIN(TstConsultaCupons)
#include "tst_consultacupons.moc"
