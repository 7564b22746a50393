/*
 * Checks the block C lines the fiscal file generator writes for everything except ordinary
 * invoices. It covers the block's opening and closing counts, model 02 notes grouped by day and
 * series, fiscal printer records read from the ReducaoZ tables, and utility bills. Each test
 * starts from a fresh database file that init seeds with a company, two participants and two
 * products. The test then inserts rows with plain SQL, runs only the block C generator through
 * blocoC, and compares exact pipe-delimited lines. The printer tests also run block 0 or the whole
 * file, because items sold only on printers must still appear in 0200 and 0190. Amounts use a
 * decimal comma and dates are written day, month, year.
 */
#include "SpedFixture.h"

#include "sped/fiscal/BlocoC.h"
#include "sped/fiscal/GeracaoSpedFiscal.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::sped;
using namespace orvel::sped::fiscal;
using namespace spedfixture;

// Block C beyond the invoices: consumer sales notes, fiscal printers,
// utility bills and the block's opening and closing, worked out by hand.
class TestBlocoCVarejo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyBlock();
    void onlyNfceHasMovement();
    void notesPerDayAndSeries();
    void profileADeclaresEachNote();
    void totalizerPatterns_data();
    void totalizerPatterns();
    void printersByStateAndProfile_data();
    void printersByStateAndProfile();
    void printersEndedIn2018();
    void printersItemsPassTheCheck_data();
    void printersItemsPassTheCheck();
    void utilityBills();

private:
    // Builds block C alone for the given parameters; the state defaults to SP, which selects the
    // C425 branch rather than C495 in the printer tests.
    MemoryLineSink blocoC(const SpedFiscalParams &p, const QString &uf = QStringLiteral("SP"));
    // Inserts one note with its two items; dia may carry a time of day, and cancelada marks the
    // header as cancelled.
    void notaModelo02(const QString &numero, const char *serie, const char *dia, double valor, bool cancelada = false);
    // Loads one printer with two reduction days into the ReducaoZ_R1 to R5 tables.
    void impressora();

    // The database file lives here; cleanup deletes it after every test, so no test sees rows left
    // by another.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    // Built over *m_db, so it must not outlive the database.
    std::unique_ptr<FixedProcedures> m_procs;
};

void TestBlocoCVarejo::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("v.db")));
    m_procs = std::make_unique<FixedProcedures>(*m_db);
    company(*m_db);
    // Participant 20 is the buyer on every model 02 note and printer-free sale below; 30 is the
    // supplier of the utility bills.
    person(*m_db, 20, "F", "CONSUMIDOR", "529.982.247-25", "C");
    person(*m_db, 30, "J", "ENERGIA SA", "11.222.333/0001-81");
    // Product 1 (UN, CST 000) and product 2 (KG, CST 060) are the two items every note and coupon
    // uses.
    product(*m_db, 1, "UN", "000");
    product(*m_db, 2, "KG", "060");
}

void TestBlocoCVarejo::cleanup()
{
    // Released before the database it was built on, then the file is removed so the next init
    // opens an empty one.
    m_procs.reset();
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("v.db")));
}

MemoryLineSink TestBlocoCVarejo::blocoC(const SpedFiscalParams &p, const QString &uf)
{
    // The uf argument is passed separately from the parameters, so a test can change the state
    // without touching configuracao.
    return geraBloco<TBlocoC>(*m_db, *m_procs, p, uf);
}

// A model 02 note of one item of product 1 worth `valor` (and a second of
// product 2 worth 1,00).
void TestBlocoCVarejo::notaModelo02(const QString &numero, const char *serie, const char *dia, double valor,
                                    bool cancelada)
{
    // The header value is valor + 1 because the second item adds 2 x 0,50. PIS 0,10 sits on both
    // the header and item 1, and cancelada writes 'S' or an empty string to dsCancelado.
    m_db->exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, cdTipo, dsModelo, dsEmitente, "
                              "dsSerie, dtEmissao, Dt_Efefiva_E_S, vlValor, vlPIS, dsCancelado, dsCFOP) values (:n, "
                              "'E', 20, 2, '02', 'P', :s, :d, :d, :v, 0.10, :c, '5102')"),
               {{"n", numero}, {"s", serie}, {"d", dia}, {"v", valor + 1}, {"c", cancelada ? "S" : ""}});
    // Item 1 has quantity 1 at valor with an ICMS base of valor at 18% under CFOP 5102. Item 2 is
    // 2 KG at 0,50 under CFOP 5405 with no ICMS base.
    m_db->exec(QStringLiteral("insert into itelcto (dsLancamento, dsStatus, cdPessoa, cdIteLcto, nrNumeroItem, "
                              "cdProduto, nrQtd, vlUnitario, vlUnitario_Bruto, dsCFOP, nrBaseCalculoICMS, "
                              "nrAliquotaICMS, vlPIS) values (:n, 'E', 20, 1, 1, 1, 1, :v, :v, '5102', :v, 18, 0.10), "
                              "(:n, 'E', 20, 2, 2, 2, 2, 0.5, 0.5, '5405', 0, 0, 0)"),
               {{"n", numero}, {"v", valor}});
}

void TestBlocoCVarejo::emptyBlock()
{
    // With no movement the opening indicator is 1 and C990 counts only itself and C001.
    QCOMPARE(blocoC(march2024()).lines, QStringList({"|C001|1|", "|C990|2|"}));
}

void TestBlocoCVarejo::onlyNfceHasMovement()
{
    // Type 3 is registered first so the model 65 note below has a type row to join.
    m_db->exec(QStringLiteral("insert into tplancto (cdTipo, dsStatus) values (3, 'C')"));
    // A single model 65 note with no model 02 rows is enough to set the indicator to 0.
    m_db->exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, cdTipo, dsModelo, dsEmitente, "
                              "dsSerie, nrCod_Sit, dtEmissao, Dt_Efefiva_E_S, vlValor) values ('9', 'X', 20, 3, '65', "
                              "'P', '1', 0, '2024-03-05', '2024-03-05', 10)"));
    const QStringList lines = blocoC(march2024()).lines;
    QCOMPARE(lines.first(), QStringLiteral("|C001|0|"));
    // C990 must equal the total number of lines in the block, itself included.
    QCOMPARE(lines.last(), QStringLiteral("|C990|%1|").arg(lines.size()));
}

void TestBlocoCVarejo::notesPerDayAndSeries()
{
    // Series 1: notes 98, 99 (cancelled) and 100 on one day; series 2: one
    // note. Numbers order as numbers: 98 to 100, not "100" to "99".
    notaModelo02("98", "1", "2024-03-05", 10);
    notaModelo02("99", "1", "2024-03-05", 20, true);
    // The time of day must not split the note from the others dated 2024-03-05; all three share
    // one C300 day.
    notaModelo02("100", "1", "2024-03-05 18:30:00", 30);
    notaModelo02("7", "2", "2024-03-05", 5);
    const MemoryLineSink sink = blocoC(march2024());
    // VL_DOC: 11,00 + 31,00 and PIS 0,10 + 0,10: the cancelled note counts
    // nothing, so C300 agrees with its C321 lines (0,20).
    const QStringList serie1 = {
        "|C300|02|1||98|100|05032024|42,00|0,20|0,00||",
        "|C310|99|",
        "|C320|000|5102|18,00|40,00|40,00|7,20|0,00||",
        "|C321|1|2,000|UN|40,00|0,00|40,00|7,20|0,20|0,00|",
        "|C320|060|5405|0,00|2,00|0,00|0,00|0,00||",
        "|C321|2|4,000|KG|2,00|0,00|0,00|0,00|0,00|0,00|",
    };
    // Series 2 opens its own C300 even on the same day: 5 + 1 = 6,00, with ICMS 0,90 as 18% of
    // 5,00.
    const QStringList serie2 = {
        "|C300|02|2||7|7|05032024|6,00|0,10|0,00||",
        "|C320|000|5102|18,00|5,00|5,00|0,90|0,00||",
        "|C321|1|1,000|UN|5,00|0,00|5,00|0,90|0,10|0,00|",
        "|C320|060|5405|0,00|1,00|0,00|0,00|0,00||",
        "|C321|2|2,000|KG|1,00|0,00|0,00|0,00|0,00|0,00|",
    };
    // Drops C001 and C990. Series 1 sums notes 98 and 100: 40,00 at 18% gives 7,20, quantities 1 +
    // 1 = 2 UN and 2 + 2 = 4 KG.
    QCOMPARE(sink.lines.mid(1, sink.lines.size() - 2), serie1 + serie2);

    // Profile C has no items under the analytic lines.
    SpedFiscalParams c = march2024();
    c.IND_PERFIL = QStringLiteral("C");
    // The other records remain; only the item-level C321 lines disappear under profile C.
    QVERIFY(linesOf(blocoC(c), "C321").isEmpty());
}

void TestBlocoCVarejo::profileADeclaresEachNote()
{
    // A ten-digit number is written whole in C350.
    notaModelo02("1234567890", "1", "2024-03-05", 10);
    // The cancelled note 11 leaves no line at all under profile A, unlike C310 under the default
    // profile.
    notaModelo02("11", "1", "2024-03-05", 20, true);
    SpedFiscalParams p = march2024();
    p.IND_PERFIL = QStringLiteral("A");
    const MemoryLineSink sink = blocoC(p);
    // One C350 per note, with C370 items numbered by position and C390 grouping by CST, CFOP and
    // rate: 10,00 at 18% gives 1,80.
    QCOMPARE(sink.lines.mid(1, sink.lines.size() - 2),
             QStringList({"|C350|1||1234567890|05032024||11,00|11,00|0,00|0,10|0,00||",
                          "|C370|1|1|1,000|UN|10,00|0,00|", "|C370|2|2|2,000|KG|1,00|0,00|",
                          "|C390|000|5102|18,00|10,00|10,00|1,80|0,00||",
                          "|C390|060|5405|0,00|1,00|0,00|0,00|0,00||"}));
}

void TestBlocoCVarejo::totalizerPatterns_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("padrao");
    // Judging by the rows, a leading two-character position becomes xx, digits become n and
    // letters stay.
    QTest::newRow("taxed at 18%") << "01T1800" << "xxTnnnn";
    QTest::newRow("service") << "02S0500" << "xxSnnnn";
    QTest::newRow("substitution") << "F1" << "Fn";
    QTest::newRow("exempt") << "I1" << "In";
    QTest::newRow("not taxed") << "N1" << "Nn";
    QTest::newRow("service substitution") << "FS1" << "FSn";
    QTest::newRow("five characters") << "T1800" << "Tnnnn";
    // Fixed codes such as Can-T, DT and OPNF map to themselves unchanged.
    QTest::newRow("cancelled") << "Can-T" << "Can-T";
    QTest::newRow("discount") << "DT" << "DT";
    QTest::newRow("non-fiscal") << "OPNF" << "OPNF";
    // A code matching no known form yields an empty pattern.
    QTest::newRow("unknown") << "X9" << "";
}

void TestBlocoCVarejo::totalizerPatterns()
{
    QFETCH(QString, codigo);
    QFETCH(QString, padrao);
    QCOMPARE(padraoTotalizador(codigo), padrao);
}

// One printer with one day: totalizers 01T1800 (two items of product 1),
// F1 (product 2) and Can-T, and a cancelled item.
void TestBlocoCVarejo::impressora()
{
    // Printer BE0101 with number 001; C400 writes the model without its hyphen and space.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao, dsNumeroEcf, dsModeloEcf) values ('BE0101', "
                              "'001', 'MP-4200 TH')"));
    // Two days: 04/06 with gross sales 45,00, and 05/06 with zero, which must still get a C405 but
    // no children.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R2 (nrFabricacao, dtMovimento, dsCRO, dsCrz, dsCoo, "
                              "vlTotalizadorGeral, vlVendaBrutaDiaria) values ('BE0101', '2018-06-04', '1', '0012', "
                              "'000150', 12345.67, 45.00), ('BE0101', '2018-06-05', '1', '0013', '000151', "
                              "12345.67, 0)"));
    // The I1 totalizer has zero accumulated and is expected to produce no C420.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R3 (nrFabricacao, dtMovimento, dsCodTotalizadorParcial, "
                              "nrValorAcumulado) values ('BE0101', '2018-06-04', '01T1800', 30), ('BE0101', "
                              "'2018-06-04', 'F1', 10), ('BE0101', '2018-06-04', 'Can-T', 5), ('BE0101', "
                              "'2018-06-04', 'I1', 0)"));
    // Coupon PIS adds up to 0,33 + 0,41 = 0,74 for C410. The null COFINS on coupon 000150 leaves
    // 1,52 rather than nulling the sum.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R4 (nrFabricacao, dtMovimento, dsCoo, vlValor, vlPIS, vlCOFINS) "
                              "values ('BE0101', '2018-06-04', '000149', 20, 0.33, 1.52), ('BE0101', '2018-06-04', "
                              "'000150', 25, 0.41, null)"));
    m_db->exec(QStringLiteral(
        "insert into ReducaoZ_R5 (nrFabricacao, dtMovimento, dsCoo, dsCodigoProduto, nrQtd, dsUND, vlValor, "
        "vlDesconto, vlValorTotalLiquido, nrBaseCalculoICMS, nrAliquotaICMS, dsCST, dsCfop, dsCodTotalizadorParcial, "
        "dsIndicadorCancelamento, vlPis, vlCofins) values "
        // The coupon keeps the product code as text, here with leading zeros
        // (C425 and C495 name product 1, as 0200 does), and its unit as the
        // printer typed it (C495 writes it as 0190 does).
        "('BE0101', '2018-06-04', '000149', '0001', 1, 'un ', 10, 0, 10, 10, 18, '000', '5102', '01T1800', 'N', 0.17, "
        "0.76), "
        "('BE0101', '2018-06-04', '000150', '1', 2, 'UN', 10, 0, 20, 20, 18, '000', '5102', '01T1800', 'N', 0.33, 1.52), "
        "('BE0101', '2018-06-04', '000150', '2', 1, 'KG', 10, 0, 10, 0, 0, '060', '5405', 'F1', 'N', null, null), "
        "('BE0101', '2018-06-04', '000150', '2', 1, 'KG', 5, 0, 5, 0, 0, '060', '5405', 'Can-T', 'S', 0, 0)"));
}

void TestBlocoCVarejo::printersByStateAndProfile_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("perfil");
    // Expected counts of C425 and C495 lines; the state and profile decide which of the two, if
    // either, is written.
    QTest::addColumn<int>("c425");
    QTest::addColumn<int>("c495");
    // No invoice carries an item: 0200 and 0190 declare what C425 or C495 name.
    QTest::addColumn<QStringList>("itens0200");
    QTest::addColumn<QStringList>("unidades0190");
    const QStringList ambos = {"|0200|1|", "|0200|2|"};
    const QStringList unidades = {"|0190|KG|KG.|", "|0190|UN|UN.|"};
    // Outside Bahia, profile B writes C425 for products 1 and 2 and no C495.
    QTest::newRow("elsewhere, profile B") << "SP" << "B" << 2 << 0 << ambos << unidades;
    QTest::newRow("Bahia, profile B") << "BA" << "B" << 0 << 4 << ambos << unidades;
    QTest::newRow("Bahia, profile A") << "BA" << "A" << 0 << 4 << ambos << unidades;
    // Profile C in Bahia, and profile A elsewhere, write neither item record, so block 0 declares
    // no items or units.
    QTest::newRow("Bahia, profile C") << "BA" << "C" << 0 << 0 << QStringList() << QStringList();
    QTest::newRow("elsewhere, profile A") << "SP" << "A" << 0 << 0 << QStringList() << QStringList();
}

void TestBlocoCVarejo::printersByStateAndProfile()
{
    QFETCH(QString, uf);
    QFETCH(QString, perfil);
    QFETCH(int, c425);
    QFETCH(int, c495);
    QFETCH(QStringList, itens0200);
    QFETCH(QStringList, unidades0190);
    impressora();
    // The generator also reads the state from configuracao, so it is kept in line with the uf
    // passed to the builders.
    m_db->exec(QStringLiteral("update configuracao set dsUF = :uf"), {{"uf", uf}});
    SpedFiscalParams p = march2024();
    // Moves the period to June 2018, where the reduction days fall.
    p.periodo = Period::month(2018, 6);
    p.IND_PERFIL = perfil;
    const MemoryLineSink bloco0 = geraBloco<TBloco0>(*m_db, *m_procs, p, uf);
    QStringList itens;
    // section 0..2 of "|0200|1|..." is "|0200|1"; the appended pipe leaves just the item code to
    // compare.
    for (const QString &l : linesOf(bloco0, "0200"))
        itens << l.section(u'|', 0, 2) + u'|';
    QCOMPARE(itens, itens0200);
    QCOMPARE(linesOf(bloco0, "0190"), unidades0190);
    const MemoryLineSink sink = blocoC(p, uf);
    QCOMPARE(linesOf(sink, "C400"), QStringList({"|C400|2D|MP4200TH|BE0101|001|"}));
    // The day without sales has no children.
    QCOMPARE(linesOf(sink, "C405"), QStringList({"|C405|04062018|1|0012|000150|12345,67|45,00|",
                                                 "|C405|05062018|1|0013|000151|12345,67|0,00|"}));
    // C410 carries the coupon PIS and COFINS totals and is left out under profile C.
    QCOMPARE(linesOf(sink, "C410"), perfil == u"C" ? QStringList() : QStringList({"|C410|0,74|1,52|"}));
    // C420 lines follow code order; the 18% totalizer carries its rate position 01, while Can-T
    // and F1 leave it empty.
    QCOMPARE(linesOf(sink, "C420"), QStringList({"|C420|01T1800|30,00|01||", "|C420|Can-T|5,00|||",
                                                 "|C420|F1|10,00|||"}));
    QCOMPARE(linesOf(sink, "C425").size(), c425);
    if (c425 > 0) {
        const int at = int(sink.lines.indexOf(QStringLiteral("|C420|01T1800|30,00|01||")));
        // C425 follows its own C420. Codes '0001' and '1' merge into product 1: 1 + 2 = 3 UN, 10 +
        // 20 = 30,00, PIS 0,17 + 0,33 = 0,50 and COFINS 0,76 + 1,52 = 2,28.
        QCOMPARE(sink.lines.value(at + 1), QStringLiteral("|C425|1|3,000|UN|30,00|0,50|2,28|"));
        // Product 2 shows only its F1 sale of 10,00; the cancelled 5,00 item is not added.
        QVERIFY(sink.lines.contains(QStringLiteral("|C425|2|1,000|KG|10,00|0,00|0,00|")));
    }
    // Analytic lines leave out the cancelled item: 30,00 at 18% gives 5,40, and the substitution
    // line totals 10,00 with no ICMS.
    QCOMPARE(linesOf(sink, "C490"), QStringList({"|C490|000|5102|18,00|30,00|30,00|5,40||",
                                                 "|C490|060|5405|0,00|10,00|0,00|0,00||"}));
    QCOMPARE(linesOf(sink, "C495").size(), c495);
    if (c495 > 0)
        QCOMPARE(linesOf(sink, "C495").first(),
                 QStringLiteral("|C495|18,00|1|1,000|0,000|UN|10,00|0,00|0,00|0,00|10,00|1,80|0,00|0,00|0,00|"));
}

void TestBlocoCVarejo::printersItemsPassTheCheck_data()
{
    QTest::addColumn<QString>("uf");
    QTest::newRow("C425 elsewhere") << "SP";
    QTest::newRow("C495 in Bahia") << "BA";
}

// A month whose printers sold items no invoice carried: the whole file, its
// C425 or C495 items declared in 0200 and their units in 0190, passes the
// built-in check.
void TestBlocoCVarejo::printersItemsPassTheCheck()
{
    QFETCH(QString, uf);
    impressora();
    m_db->exec(QStringLiteral("update configuracao set dsUF = :uf"), {{"uf", uf}});
    SpedFiscalParams p = march2024();
    p.periodo = Period::month(2018, 6);
    // Writes the whole file under a directory named after the state and collects the findings of
    // its built-in check.
    const ArquivoGerado arquivo = gerarArquivoSpedFiscal(*m_db, *m_procs, p, m_dir.filePath(uf));
    QStringList achados;
    for (const Achado &a : arquivo.verificacao.achados)
        achados << a.texto();
    // Any finding, such as an item or unit used in C but missing from block 0, fails with its text
    // shown.
    QCOMPARE(achados, QStringList());
}

void TestBlocoCVarejo::printersEndedIn2018()
{
    impressora();
    // Only the R2 days move to August; the R3 to R5 rows stay dated 2018-06-04.
    m_db->exec(QStringLiteral("update ReducaoZ_R2 set dtMovimento = '2018-08-06'"));
    SpedFiscalParams p = march2024();
    p.periodo = Period::month(2018, 8);
    // For August 2018 in Bahia the block holds only its opening and closing lines.
    QCOMPARE(blocoC(p, QStringLiteral("BA")).lines, QStringList({"|C001|1|", "|C990|2|"}));
    p.periodo = {QDate(2018, 7, 1), QDate(2018, 8, 31)}; // a period starting on 01/07/2018 still has them
    // This call uses the default state SP.
    QVERIFY(!linesOf(blocoC(p), "C400").isEmpty());
}

void TestBlocoCVarejo::utilityBills()
{
    // Two bills with the same number from different suppliers: each keeps
    // its own analytic line. The cancelled one keeps its identification only.
    person(*m_db, 31, "J", "AGUAS SA", "11.222.333/0001-81");
    // The first bill has base 200 and ICMS 36, with 10,50 of service outside ICMS inside a 210,50
    // total. The second is a model 29 bill of 80 under CST 090. The third has situation 2.
    m_db->exec(QStringLiteral(
        "insert into tbFornecimento (dsModelo, cdSituacao, cdEmitente, cdParticipante, dsNumDoc, dsSerie, nrSubSerie, "
        "dtEmissao, dtEntradaSaida, dsClasseConsumo, vlBcIcms, vlIcms, vlBcIcmsST, vlIcmsST, vlTotalDocumento, "
        "vlTotalFornecido, vlTotalDesconto, vlDespesasAcess, vlServNTribICMS, vlTerceiros, vlPis, vlCofins, "
        "cdInfCompl, cdTipoLigacao, cdGrupoTensao, CFOP, CST, AliqICMS, dsCOD_CTA) values "
        "('06', 0, 1, 30, '5501', '1', 0, '2024-03-02', '2024-03-04', '02', 200, 36, 0, 0, 210.5, 200, 0, 0, 10.5, 0, "
        "3.47, 16, null, 1, null, 1253, '000', 18, ''), "
        "('29', 0, 1, 31, '5501', 'U', 0, '2024-03-03', '2024-03-05', '', 0, 0, 0, 0, 80, 80, 0, 0, 0, 0, 0, 0, "
        "null, null, null, 1556, '090', 0, ''), "
        "('06', 2, 1, 30, '5502', '1', 0, '2024-03-06', '2024-03-08', '02', 100, 18, 0, 0, 100, 100, 0, 0, 0, 0, 0, "
        "0, null, 1, null, 1253, '000', 18, '')"));
    const MemoryLineSink sink = blocoC(march2024());
    // The cancelled bill writes situation 02 and its date but leaves every value field empty.
    QCOMPARE(linesOf(sink, "C500"),
             QStringList({"|C500|0|1|30|06|00|1|0|02|5501|02032024|04032024|210,50|0,00|200,00|10,50|0,00|0,00|200,00|"
                          "36,00|0,00|0,00||3,47|16,00|1" + QString(15, u'|'),
                          "|C500|0|1|31|29|00|U|0||5501|03032024|05032024|80,00|0,00|80,00|0,00|0,00|0,00|0,00|0,00|"
                          "0,00|0,00||0,00|0,00" + QString(16, u'|'),
                          "|C500|0|1||06|02|1|||5502|06032024" + QString(30, u'|')}));
    // The cancelled bill adds no C590. The first line repeats 210,50, base 200,00 and ICMS 36,00,
    // and ends with the 10,50 outside ICMS.
    QCOMPARE(linesOf(sink, "C590"), QStringList({"|C590|000|1253|18,00|210,50|200,00|36,00|0,00|0,00|10,50||",
                                                 "|C590|090|1556|0,00|80,00|0,00|0,00|0,00|0,00|0,00||"}));
    for (const QString &l : linesOf(sink, "C500"))
        QCOMPARE(int(l.count(u'|')) - 1, 40);
}

QTEST_GUILESS_MAIN(TestBlocoCVarejo)
#include "tst_blococvarejo.moc"
