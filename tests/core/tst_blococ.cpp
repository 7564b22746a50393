/*
 * Tests the block C generator of the SPED Fiscal file by writing documents and items into a fresh
 * test database and comparing the generated lines, or chosen pipe-separated fields of them, with
 * values worked out by hand. Each test gets its database from init: a company, two people and two
 * products. It inserts rows through documento and item, then runs TBlocoC through blocoC, or
 * directly when it needs the block's findings. Data-driven tests pair a _data function that names
 * the rows with a test that builds the fixture for each row. cleanup drops the procedures, then
 * the database, then its file, so no row carries into the next test.
 */
#include "SpedFixture.h"

#include "erros/Erros.h"
#include "sped/fiscal/BlocoC.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::sped;
using namespace orvel::sped::fiscal;
using namespace spedfixture;

namespace {

// A 44-digit access key that every fixture document carries. The tests expect it verbatim in C100,
// right after the document number.
const QString kChave = QStringLiteral("35240312345678000195550010000001001000000017");

// An entry invoice of a supplier by default.
void documento(Database &db, const QVariantMap &campos = {})
{
    // The defaults describe document 100 of person 10 with status C, model 55, series 1, situation
    // 0, CFOP 1102 and both dates on 10/03/2024. Tests pass `campos` to change single fields, such
    // as the number, status or person.
    insere(db, QStringLiteral("Lancto"), campos,
           {{"dsLancamento", "100"}, {"dsStatus", "C"}, {"cdPessoa", 10}, {"cdTipo", 1}, {"dsEmitente", "T"},
            {"dsModelo", "55"}, {"dsSerie", "1"}, {"nrCod_Sit", 0}, {"dtEmissao", "2024-03-10"},
            {"Dt_Efefiva_E_S", "2024-03-10"}, {"dsCFOP", "1102"}, {"nrChvAcesso", kChave}, {"IND_PGTO", "0"},
            {"nrFrete", "0"}});
}

void item(Database &db, const QVariantMap &campos = {})
{
    // Item 1 of product 1, one unit at 100, CFOP and CST 000. It is tied to its document by
    // dsLancamento, dsStatus and cdPessoa, so a test that changes those on the document passes the
    // same values here.
    insere(db, QStringLiteral("itelcto"), campos,
           {{"dsLancamento", "100"}, {"dsStatus", "C"}, {"cdPessoa", 10}, {"cdIteLcto", 1}, {"cdProduto", 1},
            {"nrQtd", 1}, {"vlUnitario", 100}, {"dsCFOP", "1102"}, {"dsCST", "000"}, {"cst_icms_sped", "000"}});
}

QStringList registro(const MemoryLineSink &sink, const char *reg)
{
    // Every line of the sink whose register is `reg`, in file order.
    return linesOf(sink, QString::fromLatin1(reg));
}

} // namespace

// Block C invoices: the document line and its children, worked out by hand
// from the register rules on small fixtures.
class TestBlocoC : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void documentLines_data();
    void documentLines();
    void tenDigitNumberKeepsItsChildren();
    void itemsInTheirOwnOrder();
    void destinationStateIcms_data();
    void destinationStateIcms();
    void declarantRecomputesTheEntry();
    void boxesAreDeclaredAsBought_data();
    void boxesAreDeclaredAsBought();
    void itemLineByLayoutVersion_data();
    void itemLineByLayoutVersion();
    void medicineLots();
    void summary_data();
    void summary();
    void summaryIcmsAddsUpToTheDocument_data();
    void summaryIcmsAddsUpToTheDocument();
    void profileCNfceFollowsItsSummary();
    void exitsPlacedByTheCompanysRule_data();
    void exitsPlacedByTheCompanysRule();
    void transportVolumesAreWhole_data();
    void transportVolumesAreWhole();
    void itemWithoutCfopStopsTheFile();
    void statementsDependOnDaysNotDocuments();

private:
    // Generates block C alone for state SP. The layout version defaults to 018 unless a test asks
    // for another.
    MemoryLineSink blocoC(const SpedFiscalParams &p, const QString &versao = QStringLiteral("018"));

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    // Built over m_db, so cleanup resets it before the database.
    std::unique_ptr<FixedProcedures> m_procs;
};

void TestBlocoC::init()
{
    // The same file name is reused by every test, and cleanup removes it.
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("c.db")));
    m_procs = std::make_unique<FixedProcedures>(*m_db);
    company(*m_db);
    // A type 3 with status C, which the NFC-e fixtures below use as their cdTipo.
    m_db->exec(QStringLiteral("insert into tplancto (cdTipo, dsStatus) values (3, 'C')"));
    // Person 10 is the supplier that every default document and item points to; person 20 is the
    // customer the exit fixtures use.
    person(*m_db, 10, "J", "FORNECEDOR UM", "11.222.333/0001-81");
    person(*m_db, 20, "F", "CLIENTE", "529.982.247-25", "C");
    product(*m_db, 1);
    // Product 2 with unit UN and "060", the product of the item under substitution in
    // declarantRecomputesTheEntry.
    product(*m_db, 2, "UN", "060");
}

void TestBlocoC::cleanup()
{
    // The procedures go first because they were built on the database.
    m_procs.reset();
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("c.db")));
}

MemoryLineSink TestBlocoC::blocoC(const SpedFiscalParams &p, const QString &versao)
{
    return geraBloco<TBlocoC>(*m_db, *m_procs, p, QStringLiteral("SP"), versao);
}

void TestBlocoC::documentLines_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("nfceDate");
    QTest::addColumn<QString>("line");

    // A void document keeps only its identification: 20 empty fields after the key.
    QTest::newRow("cancelled own NF-e") << "cancelled" << 0
                                        << "|C100|1|0||55|02|001|123|" + kChave + QString(21, u'|');
    // Situation 05 and no key: the 21 pipes follow the number 200 directly.
    QTest::newRow("unused NFC-e number has no key") << "unused" << 0
                                                    << "|C100|1|0||65|05|001|200|" + QString(21, u'|');
    // COD_PART is empty although the row points to person 20. The 9 after the merchandise value is
    // the document's nrFrete.
    QTest::newRow("NFC-e without CFOP is still selected")
        << "nfce" << 0 << "|C100|1|0||65|00|001|300|" + kChave + "|10032024|10032024|50,00|0|0,00|0,00|50,00|9|"
                              "0,00|0,00|0,00|0,00|0,00||||||||";
    QTest::newRow("NFC-e sent in contingency, issue date") << "offline" << 0
        << "|C100|1|0||65|00|001|400|" + kChave + "|09032024|09032024|20,00|0|0,00|0,00|20,00|9|0,00|0,00|0,00|"
                                                  "0,00|0,00||||||||";
    // With nfceDate 1 both dates read 10/03, not the issue date 09/03 given to the document.
    QTest::newRow("NFC-e sent in contingency, date sent") << "offline" << 1
        << "|C100|1|0||65|00|001|400|" + kChave + "|10032024|10032024|20,00|0|0,00|0,00|20,00|9|0,00|0,00|0,00|"
                                                  "0,00|0,00||||||||";
    // Goods 100,00 with IPI 10,00 and ST 5,00 bought by a trader: the
    // merchandise value carries both and the IPI field is "0,00". A null
    // discount reads as 0 in VL_DOC.
    QTest::newRow("entry of a non-industrial company")
        << "trader" << 0 << "|C100|0|1|10|55|00|001|100|" + kChave + "|10032024|10032024|115,00|0|0,00|0,00|115,00|0|"
                              "0,00|0,00|0,00|0,00|0,00|0,00|5,00|0,00|0,00|0,00|0,00|0,00|";
    // Series "1" is written "001", and an empty series "000". With no vlValor stored, every value
    // reads 0,00.
    QTest::newRow("situation 6 and an empty series")
        << "complementary" << 0 << "|C100|0|1|10|55|06|000|100|" + kChave + "|10032024|10032024|0,00|0|0,00|0,00|"
                                     "0,00|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|";
}

void TestBlocoC::documentLines()
{
    QFETCH(QString, situation);
    QFETCH(int, nfceDate);
    QFETCH(QString, line);
    SpedFiscalParams p = march2024();
    // Header values are written as stored; declarantRecomputesTheEntry shows the other view.
    p.enfoque_declarante = false;
    p.dtEmissaoNFCe = nfceDate;
    const QVariantMap propria = {{"dsStatus", "E"}, {"cdPessoa", 20}, {"cdTipo", 2}, {"dsEmitente", "P"},
                                 {"dsCFOP", "5102"}};
    // An item is inserted too, so the line count below proves that the void document drops it.
    if (situation == u"cancelled") {
        QVariantMap campos = propria;
        campos.insert({{"dsLancamento", "123"}, {"nrCod_Sit", 2}, {"dsCancelado", "S"}, {"vlValor", 10}});
        documento(*m_db, campos);
        item(*m_db, {{"dsLancamento", "123"}, {"dsStatus", "E"}, {"cdPessoa", 20}, {"dsCFOP", "5102"}});
    } else if (situation == u"unused") {
        documento(*m_db, {{"dsLancamento", "200"}, {"dsStatus", "X"}, {"cdPessoa", 20}, {"cdTipo", 3},
                          {"dsEmitente", "P"}, {"dsModelo", "65"}, {"nrCod_Sit", 5}, {"dsCFOP", ""}});
    } else if (situation == u"nfce") {
        documento(*m_db, {{"dsLancamento", "300"}, {"dsStatus", "X"}, {"cdPessoa", 20}, {"cdTipo", 3},
                          {"dsEmitente", "P"}, {"dsModelo", "65"}, {"dsCFOP", ""}, {"vlValor", 50},
                          {"vlValorProd", 50}, {"nrFrete", "9"}});
    } else if (situation == u"offline") {
        documento(*m_db, {{"dsLancamento", "400"}, {"dsStatus", "X"}, {"cdPessoa", 20}, {"cdTipo", 3},
                          {"dsEmitente", "P"}, {"dsModelo", "65"}, {"dsCFOP", "5102"}, {"dtEmissao", "2024-03-09"},
                          {"vlValor", 20}, {"vlValorProd", 20}, {"nrFrete", "9"}});
        m_db->exec(QStringLiteral("insert into xml_emitidos (dsLancamento, dsStatus, cdPessoa, chaveacesso, "
                                  "nrprotocolo, tpEmissao) values ('400', 'X', 20, :k, '135240000000001', '9'), "
                                  "('400', 'X', 20, :k, '135240000000002', '9')"),
                   {{"k", kChave}}); // sent twice: still one C100
    } else if (situation == u"trader") {
        documento(*m_db, {{"vlValor", 115}, {"vlValorProd", 100}, {"vlIPI_Nota", 10}, {"nrICMSSub", 5}});
    } else if (situation == u"complementary") {
        documento(*m_db, {{"nrCod_Sit", 6}, {"dsSerie", ""}});
    }
    // One C100 is expected in each case.
    const MemoryLineSink sink = blocoC(p);
    QCOMPARE(registro(sink, "C100"), QStringList({line}));
    if (situation == u"cancelled" || situation == u"unused")
        QCOMPARE(sink.lines.size(), 3); // C001, C100, C990: no child of a void document
}

void TestBlocoC::tenDigitNumberKeepsItsChildren()
{
    // A ten-digit number: NUM_DOC keeps only its last nine digits, yet the item still joins by the
    // full number.
    documento(*m_db, {{"dsLancamento", "1234567890"}, {"vlValor", 100}, {"vlValorProd", 100}});
    item(*m_db, {{"dsLancamento", "1234567890"}});
    SpedFiscalParams p = march2024();
    p.enfoque_declarante = false;
    const MemoryLineSink sink = blocoC(p);
    QCOMPARE(registro(sink, "C100").value(0).section(u'|', 8, 8), QStringLiteral("234567890"));
    QCOMPARE(registro(sink, "C170").size(), 1);
    // The item stores no ICMS base, so only its operation value of 100,00 appears.
    QCOMPARE(registro(sink, "C190"), QStringList({"|C190|000|1102|0,00|100,00|0,00|0,00|0,00|0,00|0,00|0,00||"}));
    // Five lines: C001, C100, C170, C190 and C990.
    QCOMPARE(sink.lines.last(), QStringLiteral("|C990|5|"));
}

void TestBlocoC::destinationStateIcms_data()
{
    QTest::addColumn<QString>("icmsDestino");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<QStringList>("lines");
    // Rounded to a whole number with halves to the even neighbour: 0,50 is 0.
    QTest::newRow("half rounds to zero") << "0.50" << "018" << QStringList();
    // The rounding only decides whether the line exists; the line still writes the stored 0,51
    // with the fund's 0,10.
    QTest::newRow("above half") << "0.51" << "018" << QStringList({"|C101|0,10|0,51|0,00|"});
    QTest::newRow("none") << "0" << "018" << QStringList();
    // C101 arrived with layout 010 (2016).
    QTest::newRow("before layout 010") << "0.51" << "009" << QStringList();
}

void TestBlocoC::destinationStateIcms()
{
    QFETCH(QString, icmsDestino);
    QFETCH(QString, versao);
    QFETCH(QStringList, lines);
    // An interstate exit (CFOP 6108) to the customer, with 0,10 for the poverty fund and nothing
    // for the sender's state.
    documento(*m_db, {{"dsStatus", "E"}, {"cdPessoa", 20}, {"cdTipo", 2}, {"dsEmitente", "P"}, {"dsCFOP", "6108"},
                      {"vl_FCP_UF_DEST", 0.1}, {"vl_ICMS_UF_DEST", icmsDestino}, {"vl_ICMS_UF_REM", 0}});
    QCOMPARE(registro(blocoC(march2024(), versao), "C101"), lines);
}

// Runs with march2024()'s own enfoque_declarante, which most other tests turn off.
void TestBlocoC::declarantRecomputesTheEntry()
{
    // Two items: one keeps its credit, the other was bought under
    // substitution (CFOP 1403) and gives none. The header's totals are not
    // what the declarant takes.
    documento(*m_db, {{"vlValor", 150}, {"vlValorProd", 150}, {"nrBaseCalculoICMS", 999}, {"nrValorICMS", 99}});
    item(*m_db, {{"nrBaseCalculoICMS", 100}, {"nrAliquotaICMS", 18}});
    item(*m_db, {{"cdIteLcto", 2}, {"cdProduto", 2}, {"vlUnitario", 50}, {"dsCFOP", "1403"}, {"dsCST", "060"},
                 {"cst_icms_sped", "060"}, {"nrBaseCalculoICMS", 50}, {"nrAliquotaICMS", 18}});
    const MemoryLineSink sink = blocoC(march2024());
    const QStringList c100 = registro(sink, "C100");
    // Fields 21 and 22 are the header's base and ICMS: 100,00 and 18,00 from item 1 alone, not the
    // stored 999 and 99. Item 2 stores a base of 50 yet adds nothing.
    QCOMPARE(c100.value(0).section(u'|', 21, 22), QStringLiteral("100,00|18,00"));
    QCOMPARE(registro(sink, "C170"),
             QStringList({"|C170|1|1||1,00000|UN|100,00|0,00|0|000|1102||100,00|18,00|18,00|0,00|0,00|0,00||||0,00|"
                          "0,00|0,00||0,00|0,00|||0,00||0,00|0,00|||0,00|||",
                          "|C170|2|2||1,00000|UN|50,00|0,00|0|060|1403||0,00|0,00|0,00|0,00|0,00|0,00||||0,00|0,00|"
                          "0,00||0,00|0,00|||0,00||0,00|0,00|||0,00|||"}));
    // The 1403 line keeps its operation value of 50,00 with a zero base and ICMS.
    QCOMPARE(registro(sink, "C190"), QStringList({"|C190|000|1102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||",
                                                  "|C190|060|1403|0,00|50,00|0,00|0,00|0,00|0,00|0,00|0,00||"}));
}

void TestBlocoC::boxesAreDeclaredAsBought_data()
{
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QString>("boxUnit");
    QTest::addColumn<QString>("productUnit");
    QTest::addColumn<QString>("fields"); // QTD, UNID, VL_ITEM of the C170 line
    // 24 units at 2,50 make 60,00. Two boxes of 12 at 30 each also make 60,00, so only the
    // quantity and unit change.
    QTest::newRow("two boxes of 12") << "2" << "CX" << "UN" << "2,00000|CX|60,00";
    // Without a conversion quantity the item was bought in its own unit.
    QTest::newRow("no conversion") << "0" << "CX" << "UN" << "24,00000|UN|60,00";
    // Units are written as 0190 declares them, whatever their case.
    QTest::newRow("box unit in lower case") << "2" << "cx " << "UN" << "2,00000|CX|60,00";
    QTest::newRow("product unit in lower case") << "0" << "CX" << "un" << "24,00000|UN|60,00";
}

void TestBlocoC::boxesAreDeclaredAsBought()
{
    QFETCH(QString, boxes);
    QFETCH(QString, boxUnit);
    QFETCH(QString, productUnit);
    QFETCH(QString, fields);
    m_db->exec(QStringLiteral("update produto set dsUnidade = :u where cdProduto = 1"), {{"u", productUnit}});
    documento(*m_db, {{"vlValor", 60}, {"vlValorProd", 60}});
    item(*m_db, {{"nrQtd", 24}, {"vlUnitario", 2.5}, {"conv_qtd", boxes}, {"conv_und", boxUnit},
                 {"conv_preco_emb", 30}, {"conv_cada_embalagem", 12}});
    SpedFiscalParams p = march2024();
    p.enfoque_declarante = false;
    const MemoryLineSink sink = blocoC(p);
    // Fields 5 to 7 of C170 are QTD, UNID and VL_ITEM.
    QCOMPARE(registro(sink, "C170").value(0).section(u'|', 5, 7), fields);
    // C190's operation value is 60,00 whichever unit C170 uses.
    QCOMPARE(registro(sink, "C190").value(0).section(u'|', 5, 5), QStringLiteral("60,00"));
}

void TestBlocoC::itemLineByLayoutVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("ending"); // after VL_COFINS
    QTest::newRow("012") << "012" << 37 << "||";
    // Layout 013 adds one field, here 0,00; 014 keeps the count but leaves that field empty.
    QTest::newRow("013") << "013" << 38 << "||0,00|";
    QTest::newRow("014") << "014" << 38 << "|||";
}

void TestBlocoC::itemLineByLayoutVersion()
{
    QFETCH(QString, version);
    QFETCH(int, fields);
    QFETCH(QString, ending);
    documento(*m_db);
    // COFINS with CST 50, a base of 100 and 7,6 both as rate and value, which gives the ending
    // checked below.
    item(*m_db, {{"vlCOFINS", 7.6}, {"dsCofins_CST", "50"}, {"nrAliq_cofins", 7.6}, {"bcCofins", 100}});
    const QString line = registro(blocoC(march2024(), version), "C170").value(0);
    // Pipes minus one: a line of n fields has n + 1 pipes.
    QCOMPARE(int(line.count(u'|')) - 1, fields);
    // The two empty fields between the rate and the value stay empty for every version.
    QVERIFY2(line.endsWith(QStringLiteral("|50|100,00|7,60|||7,60") + ending), qPrintable(line));
}

// C170 follows the items' own order, whatever order the rows are stored in.
void TestBlocoC::itemsInTheirOwnOrder()
{
    documento(*m_db, {{"vlValor", 300}, {"vlValorProd", 300}});
    // Each item's price equals its number, so field 7 (VL_ITEM) shows the order of the lines.
    for (const int seq : {10, 2, 9})
        item(*m_db, {{"cdIteLcto", seq}, {"vlUnitario", seq}});
    SpedFiscalParams p = march2024();
    p.enfoque_declarante = false;
    QStringList valores;
    for (const QString &linha : registro(blocoC(p), "C170"))
        valores << linha.section(u'|', 7, 7);
    // Numeric order by item number: ordered as text, "10" would come before "2".
    QCOMPARE(valores, (QStringList{"2,00", "9,00", "10,00"}));
}

void TestBlocoC::medicineLots()
{
    // Marks product 1 as the medicine that the lot register needs.
    m_db->exec(QStringLiteral("update produto set IND_MED = 'A', TP_PROD = 'G' where cdProduto = 1"));
    m_db->exec(QStringLiteral("insert into IteLote (nrLote, cdProduto, dtFabricacao, validade) values "
                              "('L1', 1, '2024-01-05', '2026-01-05'), ('L2', 1, '2024-02-01', '2026-02-01')"));
    // The same lot typed twice in the lot table, in another case: still one
    // line with the item's own quantity, not twice it.
    m_db->exec(QStringLiteral("insert into IteLote (nrLote, cdProduto, dtFabricacao, validade) values "
                              "('l1', 1, '2024-01-05', '2026-01-05')"));
    documento(*m_db);
    // Quantity 2 at 12,50 on lot L1, then quantity 3 at 11,00 on lot L2.
    item(*m_db, {{"nrQtd", 2}, {"vlUnitario", 12.5}, {"nrLote", "L1"}});
    item(*m_db, {{"cdIteLcto", 2}, {"nrQtd", 3}, {"vlUnitario", 11}, {"nrLote", "L2"}});
    SpedFiscalParams p = march2024();
    p.enfoque_declarante = false;
    const MemoryLineSink sink = blocoC(p);
    // Each item lists its own lot, right after its C170 line.
    const QStringList c170 = registro(sink, "C170");
    QCOMPARE(c170.size(), 2);
    const int first = int(sink.lines.indexOf(c170[0])), second = int(sink.lines.indexOf(c170[1]));
    // Quantity with three decimals, manufacture and expiry dates as ddMMyyyy, and last the item's
    // unit price (12,50), not its total of 25,00.
    QCOMPARE(sink.lines.value(first + 1), QStringLiteral("|C173|L1|2,000|05012024|05012026|1|1|12,50|"));
    QCOMPARE(sink.lines.value(second + 1), QStringLiteral("|C173|L2|3,000|01022024|01022026|1|1|11,00|"));
    // Only two lines, so the duplicate "l1" row adds none.
    QCOMPARE(registro(sink, "C173").size(), 2);
}

void TestBlocoC::summary_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("lines"); // C190 and C191

    // Under CST 060 the item's own base and 18 % are dropped: every ICMS field is 0,00, and the
    // operation value is 100 plus the ST of 5.
    QTest::newRow("entry of goods under substitution (CST 060)")
        << "cst060" << QStringList({"|C190|060|1102|0,00|105,00|0,00|0,00|0,00|0,00|0,00|0,00||"});
    // C191's first field is the item's vlFCP_OP of 2,00, written right after its C190.
    QTest::newRow("exit with the poverty fund") << "fcp" << QStringList({"|C190|000|5102|18,00|100,00|100,00|18,00|"
                                                                         "0,00|0,00|0,00|0,00||",
                                                                         "|C191|2,00|0,00|0,00|"});
    // C191 arrived with layout 013 (2019): a 2018 file has none.
    QTest::newRow("poverty fund under layout 012")
        << "fcp012" << QStringList({"|C190|000|5102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||"});
    QTest::newRow("exit without the poverty fund")
        << "nofcp" << QStringList({"|C190|000|5102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||"});
    // An origin and CSOSN in four characters is written in its last three, as C170 does.
    QTest::newRow("situation in four characters")
        << "csosn" << QStringList({"|C190|102|5102|0,00|100,00|0,00|0,00|0,00|0,00|0,00|0,00||"});
    // 0,29 exactly: a binary double would truncate it to 0,28.
    QTest::newRow("operation value truncated exactly")
        << "truncation" << QStringList({"|C190|000|5102|0,00|0,29|0,00|0,00|0,00|0,00|0,00|0,00||"});
    // 100 + 3,33 and 200 + 6,66. The shares add up to 9,99, so the cent lost to truncation goes to
    // no line.
    QTest::newRow("insurance shared by quantity")
        << "insurance" << QStringList({"|C190|000|5102|0,00|103,33|0,00|0,00|0,00|0,00|0,00|0,00||",
                                       "|C190|040|5102|0,00|206,66|0,00|0,00|0,00|0,00|0,00|0,00||"});
    // A document without quantity shares no insurance instead of failing.
    QTest::newRow("insurance without quantity")
        << "noquantity" << QStringList({"|C190|000|5102|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00||"});
}

void TestBlocoC::summary()
{
    QFETCH(QString, situation);
    QFETCH(QStringList, lines);
    SpedFiscalParams p = march2024();
    // Header values as stored, as in documentLines.
    p.enfoque_declarante = false;
    const QVariantMap saida = {{"dsStatus", "E"}, {"cdPessoa", 20}, {"cdTipo", 2}, {"dsEmitente", "P"},
                               {"dsCFOP", "5102"}};
    const QVariantMap itemSaida = {{"dsStatus", "E"}, {"cdPessoa", 20}, {"dsCFOP", "5102"}};
    // `base` is taken by value, so saida and itemSaida stay unchanged for the later calls.
    const auto com = [](QVariantMap base, const QVariantMap &mais) {
        base.insert(mais);
        return base;
    };
    if (situation == u"cst060") {
        documento(*m_db);
        // Entry under substitution: ST base 100 and ST value 5, besides an own base of 100 at 18
        // %.
        item(*m_db, {{"dsCST", "060"}, {"nrBaseIcmsSub", 100}, {"vlICMS_ST", 5}, {"nrBaseCalculoICMS", 100},
                     {"nrAliquotaICMS", 18}});
    } else if (situation == u"fcp" || situation == u"fcp012" || situation == u"nofcp") {
        documento(*m_db, saida);
        item(*m_db, com(itemSaida, {{"nrBaseCalculoICMS", 100}, {"nrAliquotaICMS", 18},
                                    {"vlFCP_OP", situation == u"nofcp" ? 0 : 2}}));
    } else if (situation == u"csosn") {
        documento(*m_db, saida);
        item(*m_db, com(itemSaida, {{"dsCST", "0102"}}));
    } else if (situation == u"truncation") {
        documento(*m_db, saida);
        item(*m_db, com(itemSaida, {{"vlUnitario", 0.29}}));
    } else if (situation == u"insurance") {
        // 10,00 of insurance over 3 units: 3,33 (truncated) to the first
        // unit's class, 6,66 to the other two.
        documento(*m_db, com(saida, {{"vlSeguro", 10}}));
        item(*m_db, com(itemSaida, {}));
        // The second item, two units at 100 under CST 040, makes a second C190 line.
        item(*m_db, com(itemSaida, {{"cdIteLcto", 2}, {"nrQtd", 2}, {"dsCST", "040"}}));
    } else if (situation == u"noquantity") {
        documento(*m_db, com(saida, {{"vlSeguro", 10}}));
        // Quantity 0 gives an operation value of 0,00 and leaves nothing to share the insurance
        // by.
        item(*m_db, com(itemSaida, {{"nrQtd", 0}}));
    }
    const MemoryLineSink sink = blocoC(p, situation == u"fcp012" ? QStringLiteral("012") : QStringLiteral("018"));
    QStringList actual;
    // Keeps the C190 and C191 lines in file order, so each C191 must follow its C190.
    for (const QString &l : sink.lines)
        if (l.startsWith(QStringLiteral("|C19")))
            actual << l;
    QCOMPARE(actual, lines);
}

void TestBlocoC::summaryIcmsAddsUpToTheDocument_data()
{
    QTest::addColumn<QString>("icmsDocumento"); // the header's VL_ICMS
    QTest::addColumn<QString>("icms7");         // VL_ICMS of the 7 % line
    QTest::addColumn<QString>("icms12");        // VL_ICMS of the 12 % line
    QTest::addColumn<QString>("finding");       // the generation's finding, if any
    QTest::addColumn<QStringList>("bases12");   // the 12 % items' bases (one of 10,00 unless said)

    // Two items of 10,05 at 7 %: 0,7035 each, 1,407 for the group, written
    // 1,41; each item rounded alone is 0,70, so 1,40. One item of 10,00 at
    // 12 %: 1,20 either way. The group sums give 2,61, the items 2,60.
    const QStringList dez{"10"};
    QTest::newRow("group sums agree: kept") << "2.61" << "1,41" << "1,20" << "" << dez;
    QTest::newRow("the items' own rounding agrees: the exact split") << "2.60" << "1,40" << "1,20" << "" << dez;
    // Two items of 0,21 at 12 %: 0,0252 each, rounded alone 0,03, so 0,06;
    // the group's 0,0504 is 0,05. Both splits give the document's 1,46
    // (1,41 + 0,05 and 1,40 + 0,06): the items' own, which C170 shows, wins.
    QTest::newRow("both agree: the items' split")
        << "1.46" << "1,40" << "0,06" << "" << QStringList{"0.21", "0.21"};
    // Neither agrees, but three items can round a cent each: the cent goes
    // to the line with the largest ICMS (line 3, after C001 and C100), and
    // the clerk is told which note to correct.
    const QString movido = QStringLiteral("Linha 3, registro C190, campo 7 (VL_ICMS): Nota 100, participante 20: o "
                                          "ICMS da nota (%1) difere da soma dos itens (2,61); a diferença foi lançada "
                                          "neste C190. Corrija a nota na origem.");
    // 2,62 against the group sums of 2,61: one cent more on the 7 % line (1,41 becomes 1,42), the
    // line with the larger ICMS.
    QTest::newRow("a rounding cent to the largest line") << "2.62" << "1,42" << "1,20" << movido.arg("2,62") << dez;
    // Two cents under 2,61, within the three items' allowance: the 7 % line drops from 1,41 to
    // 1,39.
    QTest::newRow("two cents less, still rounding") << "2.59" << "1,39" << "1,20" << movido.arg("2,59") << dez;
    // More than a cent per item is no rounding: the document's data is wrong
    // and the check must see it.
    QTest::newRow("a larger difference is left") << "2.65" << "1,41" << "1,20" << "" << dez;
}

void TestBlocoC::summaryIcmsAddsUpToTheDocument()
{
    QFETCH(QString, icmsDocumento);
    QFETCH(QString, icms7);
    QFETCH(QString, icms12);
    QFETCH(QString, finding);
    QFETCH(QStringList, bases12);
    SpedFiscalParams p = march2024();
    p.enfoque_declarante = false;
    // The header base of 30,10 is the items' bases: 10,05 + 10,05 + 10,00.
    documento(*m_db, {{"dsStatus", "E"}, {"cdPessoa", 20}, {"cdTipo", 2}, {"dsEmitente", "P"}, {"dsCFOP", "5102"},
                      {"vlValor", 30.10}, {"vlValorProd", 30.10}, {"nrBaseCalculoICMS", 30.10},
                      {"nrValorICMS", icmsDocumento}});
    const QVariantMap saida = {{"dsStatus", "E"}, {"cdPessoa", 20}, {"dsCFOP", "5102"}};
    for (int i = 1; i <= 2; ++i) {
        QVariantMap campos = saida;
        campos.insert({{"cdIteLcto", i}, {"vlUnitario", 10.05}, {"nrBaseCalculoICMS", 10.05}, {"nrAliquotaICMS", 7}});
        item(*m_db, campos);
    }
    // Sums the 12 % bases through Valor, so the expected VL_OPR and base use Valor's own text.
    Valor soma12;
    for (int i = 0; i < bases12.size(); ++i) {
        QVariantMap doze = saida;
        doze.insert({{"cdIteLcto", 3 + i}, {"vlUnitario", bases12[i]}, {"nrBaseCalculoICMS", bases12[i]},
                     {"nrAliquotaICMS", 12}});
        item(*m_db, doze);
        soma12 += *Valor::doTexto(bases12[i]);
    }

    MemoryLineSink sink;
    EscritorSped escritor(sink);
    // Built by hand instead of through blocoC so that `bloco` survives and its findings can be
    // read.
    ContextoFiscal ctx{*m_db, *m_procs, p, QStringLiteral("SP"), QStringLiteral("018"), {}};
    TBlocoC bloco;
    bloco.Gerar(ctx, escritor);
    // Field 22, the header's VL_ICMS, is the stored value in every row, including the rows where
    // C190 was adjusted.
    QCOMPARE(registro(sink, "C100").value(0).section(u'|', 22, 22), QString(icmsDocumento).replace(u'.', u','));
    QCOMPARE(registro(sink, "C190"),
             QStringList({"|C190|000|5102|7,00|20,10|20,10|" + icms7 + "|0,00|0,00|0,00|0,00||",
                          "|C190|000|5102|12,00|" + soma12.texto() + u'|' + soma12.texto() + u'|' + icms12
                              + "|0,00|0,00|0,00|0,00||"}));
    QStringList achados;
    for (const Achado &a : bloco.FRegistroC100.FRegistroC190.acertos)
        achados << a.texto();
    // At most one finding, and only in the rows where a cent was moved.
    QCOMPARE(achados, finding.isEmpty() ? QStringList() : QStringList({finding}));
}

// With the declarant's view on profile C the C190 lines carry no ICMS, and
// the NFC-e's C100 follows them as every other document's does: base and
// ICMS 0,00 (its substitution fields stay empty), so C100 is the sum of its
// C190.
void TestBlocoC::profileCNfceFollowsItsSummary()
{
    // An NFC-e that stores a base of 100 and ICMS of 18 on the header and on the item; neither
    // value reaches the file.
    documento(*m_db, {{"dsLancamento", "500"}, {"dsStatus", "X"}, {"cdPessoa", 20}, {"cdTipo", 3},
                      {"dsEmitente", "P"}, {"dsModelo", "65"}, {"dsCFOP", "5102"}, {"vlValor", 100},
                      {"vlValorProd", 100}, {"nrFrete", "9"}, {"nrBaseCalculoICMS", 100}, {"nrValorICMS", 18}});
    item(*m_db, {{"dsLancamento", "500"}, {"dsStatus", "X"}, {"cdPessoa", 20}, {"dsCFOP", "5102"},
                 {"nrBaseCalculoICMS", 100}, {"nrAliquotaICMS", 18}});
    SpedFiscalParams p = march2024();
    // Profile C with march2024()'s own enfoque_declarante, which this test leaves as it is.
    p.IND_PERFIL = QStringLiteral("C");
    const MemoryLineSink sink = blocoC(p);
    QCOMPARE(registro(sink, "C100"),
             QStringList({"|C100|1|0||65|00|001|500|" + kChave + "|10032024|10032024|100,00|0|0,00|0,00|100,00|9|"
                                                                 "0,00|0,00|0,00|0,00|0,00||||||||"}));
    QCOMPARE(registro(sink, "C190"), QStringList({"|C190|000|5102|0,00|100,00|0,00|0,00|0,00|0,00|0,00|0,00||"}));
}

void TestBlocoC::exitsPlacedByTheCompanysRule_data()
{
    QTest::addColumn<bool>("porEmissao");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QStringList>("lines");

    // An own NF-e issued on 30/11 whose goods leave on 01/12, and a
    // supplier's NF-e issued on 30/11 that enters on 01/12.
    const QString saida = "|C100|1|0|20|55|00|001|700|" + kChave + "|30112026|%1|100,00|0|0,00|0,00|100,00|0|0,00|"
                                                                     "0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                                                                     "0,00|0,00|";
    const QString entrada = "|C100|0|1|10|55|00|001|100|" + kChave + "|30112026|01122026|0,00|0|0,00|0,00|0,00|0|"
                                                                     "0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                                                                     "0,00|0,00|0,00|";
    // By the exit date (today's rule): both in December.
    QTest::newRow("exit date, November") << false << 11 << QStringList();
    // The entry comes before the exit, with both documents in December.
    QTest::newRow("exit date, December") << false << 12 << QStringList({entrada, saida.arg("01122026")});
    // By the issue date: the exit in November with DT_E_S empty (its goods
    // leave after the period); the entry keeps its entry date.
    QTest::newRow("issue date, November") << true << 11 << QStringList({saida.arg(QString())});
    QTest::newRow("issue date, December") << true << 12 << QStringList({entrada});
}

void TestBlocoC::exitsPlacedByTheCompanysRule()
{
    QFETCH(bool, porEmissao);
    QFETCH(int, mes);
    QFETCH(QStringList, lines);
    documento(*m_db, {{"dsLancamento", "700"}, {"dsStatus", "E"}, {"cdPessoa", 20}, {"cdTipo", 2},
                      {"dsEmitente", "P"}, {"dsCFOP", "5102"}, {"dtEmissao", "2026-11-30"},
                      {"Dt_Efefiva_E_S", "2026-12-01"}, {"vlValor", 100}, {"vlValorProd", 100}});
    // The default supplier entry, moved to the same two dates as the exit.
    documento(*m_db, {{"dtEmissao", "2026-11-30"}, {"Dt_Efefiva_E_S", "2026-12-01"}});
    SpedFiscalParams p = march2024();
    // Moves the period from march2024()'s month to the row's month of 2026.
    p.periodo = Period::month(2026, mes);
    p.enfoque_declarante = false;
    p.saidasPorEmissao = porEmissao;
    QCOMPARE(registro(blocoC(p), "C100"), lines);
    // The participants follow the same rule: the customer only where its
    // exit is.
    const bool cliente = linesOf(block0(*m_db, *m_procs, p), "0150").join(u' ').contains(QStringLiteral("|0150|20|"));
    // True in two rows, by issue date in November and by exit date in December, the same rows
    // where the exit's C100 appears.
    QCOMPARE(cliente, porEmissao == (mes == 11));
}

void TestBlocoC::transportVolumesAreWhole_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("whole") << "102" << "102";
    // Half rounds up here, unlike the half-to-even rule of destinationStateIcms.
    QTest::newRow("a half rounds up") << "2.5" << "3";
    QTest::newRow("under a half rounds down") << "2.4" << "2";
    QTest::newRow("none") << "" << "0";
}

void TestBlocoC::transportVolumesAreWhole()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    documento(*m_db);
    item(*m_db);
    m_db->exec(QStringLiteral("insert into ITETRANSPORTADORA (dsLancamento, dsStatus, cdPessoa, CDCODIGO, VEIC_ID, "
                              "QTD_VOL, PESO_BRT, PESO_LIQ, UF_ID) values ('100', 'C', 10, 10, 'ABC1D23', :v, 912.9, "
                              "877.25, 'SP')"),
               {{"v", stored.isEmpty() ? QVariant() : QVariant(stored)}});
    QCOMPARE(registro(blocoC(march2024()), "C160"),
             QStringList({"|C160|10|ABC1D23|" + written + "|912,90|877,25|SP|"}));
}

void TestBlocoC::itemWithoutCfopStopsTheFile()
{
    documento(*m_db, {{"dsLancamento", "77"}});
    // The document keeps its default CFOP; only its item's CFOP is empty.
    item(*m_db, {{"dsLancamento", "77"}, {"dsCFOP", ""}});
    QString message;
    try {
        blocoC(march2024());
    } catch (...) {
        // If nothing is thrown, `message` stays empty and the comparison below fails.
        message = mensagemDeErro(std::current_exception());
    }
    // Compared verbatim, with the number 77 and status C taken from the document and the text run
    // together as generated.
    QCOMPARE(message, QStringLiteral("O lançameto de número: 77, status Cestá com o campo CFOP vazio"));
}

// The nest runs one statement a day per register: 3 documents or 30 on the
// same days cost the same.
void TestBlocoC::statementsDependOnDaysNotDocuments()
{
    QList<quint64> counts;
    for (const int documentos : {3, 30}) {
        // Both tables are emptied between rounds, so the second round holds exactly 30 documents.
        m_db->exec(QStringLiteral("delete from Lancto"));
        m_db->exec(QStringLiteral("delete from itelcto"));
        for (int i = 0; i < documentos; ++i) {
            const QString numero = QString::number(1000 + i);
            // 10 + i % 3 spreads the documents over 10, 11 and 12 March in both rounds, so only
            // the number of documents per day changes.
            const QString dia = QStringLiteral("2024-03-%1").arg(10 + i % 3);
            documento(*m_db, {{"dsLancamento", numero}, {"dtEmissao", dia}, {"Dt_Efefiva_E_S", dia}});
            item(*m_db, {{"dsLancamento", numero}});
            item(*m_db, {{"dsLancamento", numero}, {"cdIteLcto", 2}});
        }
        // Counts only the statements run by the generation, not those run by the inserts above.
        const quint64 antes = m_db->instrucoesExecutadas();
        const MemoryLineSink sink = blocoC(march2024());
        QCOMPARE(registro(sink, "C100").size(), documentos);
        counts << m_db->instrucoesExecutadas() - antes;
    }
    QCOMPARE(counts[1], counts[0]);
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestBlocoC)
#include "tst_blococ.moc"
