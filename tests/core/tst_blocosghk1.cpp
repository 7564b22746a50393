/*
 * Qt tests for blocks B, G, H, K and 1 of the fiscal file, each comparing generated lines with
 * values worked out by hand. Before each test, init creates a fresh SQLite file with a company,
 * customer 20 and product 1 (unit UN, tax code T18 at 18%, price 4,99). After each test, cleanup
 * removes the file. estoque writes inventory rows from a map of columns. gera builds one block
 * with FixedProcedures. Some tests run TSpedFiscal over the whole file, because they check whether
 * whole blocks are present.
 */
#include "SpedFixture.h"

#include "sped/fiscal/BlocosFinais.h"
#include "sped/fiscal/Registro1601Tabela.h"
#include "sped/fiscal/SpedFiscal.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::sped;
using namespace orvel::sped::fiscal;
using namespace spedfixture;

// Blocks B, G, H, K and 1, worked out by hand from their rules.
class TestBlocosGHK1 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void blocksBAndKAroundTheEndOf2018();
    void ciapMovements();
    void inventoryByMethod_data();
    void inventoryByMethod();
    void inventoryIcmsByReason_data();
    void inventoryIcmsByReason();
    void consignmentStock();
    void stockOfTheMonthIsDeclared();
    void questionnaireByPeriod_data();
    void questionnaireByPeriod();
    void intermediariesOnlyWhenAskedAndFrom2022();

private:
    template <typename Bloco>
    MemoryLineSink gera(const SpedFiscalParams &p);
    void estoque(int produto, const char *ano, const QVariantMap &campos);

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FixedProcedures> m_procs;
};

void TestBlocosGHK1::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("g.db")));
    m_procs = std::make_unique<FixedProcedures>(*m_db);
    company(*m_db);
    person(*m_db, 20, "F", "CLIENTE", "529.982.247-25", "C");
    product(*m_db, 1, "UN", "000");
    // The 18% rate and the 4,99 price are the ones H020 uses: 4,99 × 18% = 0,8982, written as
    // 0,90.
    m_db->exec(QStringLiteral("insert into aliquotas (dsCodTributacao, vlValor, nrReducao, vlAliquotaReduzida) values "
                              "('T18', 18, 0, 0)"));
    m_db->exec(QStringLiteral("update produto set dsCodTributacao = 'T18', vlPreco = 4.99 where cdProduto = 1"));
}

void TestBlocosGHK1::cleanup()
{
    m_procs.reset();
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("g.db")));
}

template <typename Bloco>
MemoryLineSink TestBlocosGHK1::gera(const SpedFiscalParams &p)
{
    return geraBloco<Bloco>(*m_db, *m_procs, p);
}

// ano is month and year run together with no leading zero, for example "122018" for December 2018
// and "12019" for January 2019.
void TestBlocosGHK1::estoque(int produto, const char *ano, const QVariantMap &campos)
{
    QVariantMap linha = campos;
    linha.insert(QStringLiteral("cdProduto"), produto);
    linha.insert(QStringLiteral("ano"), QString::fromLatin1(ano));
    QStringList nomes = linha.keys();
    // QVariantMap keeps its keys sorted, so the columns and the named placeholders come out in the
    // same order. For cdProduto, ano and nrQtdContab this gives "ano, cdProduto, nrQtdContab" and
    // ":ano, :cdProduto, :nrQtdContab".
    m_db->exec(QStringLiteral("insert into ite_inventario (%1) values (:%2)")
                   .arg(nomes.join(QStringLiteral(", ")), nomes.join(QStringLiteral(", :"))),
               linha);
}

// The stock rows are in the months on either side of the turn of the year, so the K block can be
// checked both before and after.
void TestBlocosGHK1::blocksBAndKAroundTheEndOf2018()
{
    estoque(1, "122018", {{"nrQtdContab", 5}});
    estoque(1, "12019", {{"nrQtdContab", 7}});
    SpedFiscalParams p = march2024();
    p.periodo = Period::month(2018, 12);
    MemoryLineSink sink;
    // The whole file is generated, because the test checks whether block B is there at all.
    TSpedFiscal().Gerar(*m_db, *m_procs, p, sink);
    // December 2018 has no B block, and its K block holds only the opening and closing lines.
    QVERIFY(linesOf(sink, "B001").isEmpty());
    QCOMPARE(linesOf(sink, "K001"), QStringList({"|K001|1|"}));
    QCOMPARE(linesOf(sink, "K990"), QStringList({"|K990|2|"}));

    p.periodo = Period::month(2019, 1);
    MemoryLineSink depois;
    TSpedFiscal().Gerar(*m_db, *m_procs, p, depois);
    // From January 2019 block B is written, empty.
    QCOMPARE(linesOf(depois, "B001"), QStringList({"|B001|1|"}));
    QCOMPARE(linesOf(depois, "B990"), QStringList({"|B990|2|"}));
    // Only the January stock (7 units) appears. The December 2018 row is not in the January file.
    const QStringList blocoK = {"|K001|0|", "|K100|01012019|31012019|", "|K200|31012019|1|7,000|0||", "|K990|4|"};
    QStringList k;
    for (const QString &l : depois.lines)
        if (l.startsWith(QStringLiteral("|K")))
            k << l;
    QCOMPARE(k, blocoK);
}

void TestBlocosGHK1::ciapMovements()
{
    // Three movements: asset 1 in March, with a null ST value; asset 2 on 31 March; asset 3 in
    // April, which falls outside the period.
    m_db->exec(QStringLiteral("insert into movimentacaoCIAP (COD_IND_BEM, DT_MOV, TIPO_MOV, VL_IMOB_ICMS_OP, "
                              "VL_IMOB_ICMS_ST, VL_IMOB_ICMS_FRT, VL_IMOB_ICMS_DIF, NUM_PARC, VL_PARC_PASS) values "
                              "(1, '2024-03-05', 'IM', 480, null, 20, 0, 1, 10.42), (2, '2024-03-31', 'IA', 96, 0, 0, 0, "
                              "3, 2), (3, '2024-04-01', 'IM', 100, 0, 0, 0, 1, 2.08)"));
    // G110 adds the March movements: 480+20+96 = 596,00 and 10,42+2,00 = 12,42. The null ST value
    // is written as 0,00, and G990 counts 5.
    QCOMPARE(gera<TBlocoG>(march2024()).lines,
             QStringList({"|G001|0|", "|G110|01032024|31032024|596,00|12,42|0,00|0,00|1|12,42|0,00|",
                          "|G125|1|05032024|IM|480,00|0,00|20,00|0,00|1|10,42|",
                          "|G125|2|31032024|IA|96,00|0,00|0,00|0,00|3|2,00|", "|G990|5|"}));
}

void TestBlocosGHK1::inventoryByMethod_data()
{
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<QVariantMap>("linha");
    QTest::addColumn<QString>("h010"); // from QTD to VL_ITEM

    QTest::newRow("last purchase price") << "C" << QVariantMap{{"vlCompra", 2.555}} << "10,000|2,555|25,55";
    // 10 × 3,1234 = 31,234 gives 31,23, and the unit value is written with three decimals.
    QTest::newRow("average cost") << "M" << QVariantMap{{"vlCompra", 2.555}, {"vlCustoMedio", 3.1234}}
                                  << "10,000|3,123|31,23";
    // A zero average cost falls back to the last purchase price.
    QTest::newRow("average cost missing") << "M" << QVariantMap{{"vlCompra", 2.555}, {"vlCustoMedio", 0}}
                                          << "10,000|2,555|25,55";
    // 10,00 + 10% IPI + 1,00 freight - 18% ICMS credit = 10,20 a unit.
    QTest::newRow("acquisition cost") << "A"
                                      << QVariantMap{{"vlCompra", 10}, {"nrIpi", 10}, {"nrFrete", 1}, {"nrIcms", 18}}
                                      << "10,000|10,200|102,00";
    // With ST: (10 + 10% of the product's IPI + 40% MVA) x 18% - 1,80 = 0,90 more.
    QTest::newRow("acquisition cost with substitution")
        << "A" << QVariantMap{{"vlCompra", 10}, {"nrIpi", 10}, {"nrFrete", 1}, {"nrIcms", 18}, {"nrIcmsSub", 18}}
        << "10,000|11,100|111,00";
    // A stored acquisition cost is used as it is, over the figures worked out from the purchase.
    QTest::newRow("acquisition cost stored") << "A" << QVariantMap{{"vlCompra", 10}, {"nrCustoAquisicao", 9.87}}
                                             << "10,000|9,870|98,70";
}

void TestBlocosGHK1::inventoryByMethod()
{
    QFETCH(QString, metodo);
    QFETCH(QVariantMap, linha);
    QFETCH(QString, h010);
    // These product values apply to every row. Only the rows using method A depend on them.
    m_db->exec(QStringLiteral("update produto set MVASTRET = 40, nrIpi = 10, nrFrete = 0 where cdProduto = 1"));
    // Every row has quantity 10, so the item value is ten times the unit value.
    linha.insert(QStringLiteral("nrQtdContab"), 10);
    estoque(1, "122023", linha);
    SpedFiscalParams p = march2024();
    p.gerar_inventario = metodo;
    p.data_inventario = QDate(2023, 12, 31);
    p.tiposdeprodutoinventario = {QStringLiteral("00")};
    const MemoryLineSink sink = gera<TBlocoH>(p);
    // The third field is VL_ITEM. H005 repeats it as the total because there is only one item. For
    // example, "10,000|2,555|25,55" gives "25,55".
    const QString valor = h010.section(u'|', 2, 2);
    QCOMPARE(sink.lines, QStringList({"|H001|0|", "|H005|31122023|" + valor + "|01|",
                                      "|H010|1|UN|" + h010 + "|0|||1|0,00|", "|H990|4|"}));
}

void TestBlocosGHK1::inventoryIcmsByReason_data()
{
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QStringList>("h020");
    QTest::newRow("end of period") << "01" << QStringList();
    // The sale price as base at the product's rate.
    QTest::newRow("change of regime") << "02" << QStringList({"|H020|000|4,99|0,90|"});
}

void TestBlocosGHK1::inventoryIcmsByReason()
{
    QFETCH(QString, motivo);
    QFETCH(QStringList, h020);
    // 2 units at 3,00 give the 6,00 in H010.
    estoque(1, "122023", {{"nrQtdContab", 2}, {"vlCompra", 3}});
    SpedFiscalParams p = march2024();
    p.gerar_inventario = QStringLiteral("C");
    p.motivo_inventario = motivo;
    p.data_inventario = QDate(2023, 12, 31);
    p.tiposdeprodutoinventario = {QStringLiteral("00")};
    p.COD_CONTA = QStringLiteral("1.1.4.01");
    const MemoryLineSink sink = gera<TBlocoH>(p);
    // The account code passed in the parameters appears in H010.
    QCOMPARE(linesOf(sink, "H010"), QStringList({"|H010|1|UN|2,000|3,000|6,00|0|||1.1.4.01|0,00|"}));
    QCOMPARE(linesOf(sink, "H020"), h020);
}

void TestBlocosGHK1::consignmentStock()
{
    // Product 1 has 7 units of its own stock. The customer holds 5 in March; the February balance
    // of 9 is not for this period.
    estoque(1, "32024", {{"nrQtdContab", 7}});
    m_db->exec(QStringLiteral("insert into HistoricoConsignacao (cdCliente, cdProduto, Ano, nrQtdSaldo) values "
                              "(20, 1, 32024, 5), (20, 1, 22024, 9)"));
    QCOMPARE(linesOf(gera<TBlocoK>(march2024()), "K200"),
             QStringList({"|K200|31032024|1|7,000|0||", "|K200|31032024|1|5,000|1|20|"}));
}

// K200 declares the month's own stock: an item that was not in stock the
// month before and did not move in the month is declared in 0200 all the same.
void TestBlocosGHK1::stockOfTheMonthIsDeclared()
{
    product(*m_db, 2, "UN", "000");
    estoque(2, "32024", {{"nrQtdContab", 4}});
    m_db->exec(QStringLiteral("insert into HistoricoConsignacao (cdCliente, cdProduto, Ano, nrQtdSaldo) values "
                              "(20, 1, 32024, 5)"));
    MemoryLineSink sink;
    auto procedimentos = Procedures::forDatabase(*m_db); // the embedded list of the period's items
    TSpedFiscal().Gerar(*m_db, *procedimentos, march2024(), sink);
    // Product 1 is here only through consignment and product 2 only through its own stock, yet
    // both must appear in 0200.
    QCOMPARE(linesOf(sink, "K200"),
             QStringList({"|K200|31032024|1|5,000|1|20|", "|K200|31032024|2|4,000|0||"}));
    QStringList itens;
    for (const QString &l : linesOf(sink, "0200"))
        itens << l.section(u'|', 2, 2);
    QCOMPARE(itens, (QStringList{"1", "2"}));
}

void TestBlocosGHK1::questionnaireByPeriod_data()
{
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QStringList>("lines");
    // Before register 1010 exists, block 1 is empty even though the table has a row.
    QTest::newRow("first half of 2012") << QDate(2012, 3, 1) << QStringList({"|1001|1|", "|1990|2|"});
    // The table row holds nine indicators. The later layouts add fields that come out as N.
    QTest::newRow("2018: nine indicators") << QDate(2018, 3, 1)
                                           << QStringList({"|1001|0|", "|1010|N|N|N|N|N|N|S|N|N|", "|1990|3|"});
    QTest::newRow("2019: twelve") << QDate(2019, 3, 1)
                                  << QStringList({"|1001|0|", "|1010|N|N|N|N|N|N|S|N|N|N|N|N|", "|1990|3|"});
    QTest::newRow("2020: thirteen") << QDate(2020, 3, 1)
                                    << QStringList({"|1001|0|", "|1010|N|N|N|N|N|N|S|N|N|N|N|N|N|", "|1990|3|"});
}

void TestBlocosGHK1::questionnaireByPeriod()
{
    QFETCH(QDate, inicio);
    QFETCH(QStringList, lines);
    // Nine indicators, only IND_CART set to S.
    m_db->exec(QStringLiteral("insert into registroSped1010 (IND_EXP, IND_CCRF, IND_COMB, IND_USINA, IND_VA, IND_EE, "
                              "IND_CART, IND_FORM, IND_AER) values ('N', 'N', 'N', 'N', 'N', 'N', 'S', 'N', 'N')"));
    SpedFiscalParams p = march2024();
    p.periodo = Period::month(inicio.year(), inicio.month());
    QCOMPARE(gera<TBloco1>(p).lines, lines);
}

void TestBlocosGHK1::intermediariesOnlyWhenAskedAndFrom2022()
{
    m_db->exec(QStringLiteral("insert into registroSped1010 (IND_EXP, IND_CCRF, IND_COMB, IND_USINA, IND_VA, IND_EE, "
                              "IND_CART, IND_FORM, IND_AER) values ('N', 'N', 'N', 'N', 'N', 'N', 'S', 'N', 'N')"));
    // Participant 30, with 1500,5 and 20 for the next two fields; the last field is left empty and
    // is written as 0,00.
    preparaRegistro1601(*m_db, {{30, QVariant(), *Valor::doTexto(u"1500.5"), Valor::inteiro(20), {}}});
    SpedFiscalParams p = march2024();
    p.gerarBloco1600 = true;
    // The values are written with two decimals: 1500,50 and 20,00. The empty last field appears as
    // 0,00.
    QCOMPARE(linesOf(gera<TBloco1>(p), "1601"), QStringList({"|1601|30||1500,50|20,00|0,00|"}));
    p.gerarBloco1600 = false;
    QVERIFY(linesOf(gera<TBloco1>(p), "1601").isEmpty());
    p.gerarBloco1600 = true;
    p.periodo = Period::month(2021, 12);
    // In December 2021 block 1 holds only 1001, 1010 and 1990, hence count 3, so 1601 is left out
    // even when asked for.
    QCOMPARE(gera<TBloco1>(p).lines.last(), QStringLiteral("|1990|3|"));
}

QTEST_GUILESS_MAIN(TestBlocosGHK1)
#include "tst_blocosghk1.moc"
