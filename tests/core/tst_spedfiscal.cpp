/*
 * Tests the EFD ICMS/IPI generator from the single line up to the whole file. It covers SpedLine
 * formatting, block 9 built from the writer's count table, the layout version by date, the block 0
 * registers drawn from company, participants, items, units and CIAP assets, the CST pre-step, the
 * file name, the Windows-1252 writer, the counts of a whole file, and the messages of failures and
 * of the checks run before generating. init gives each test a new database file and a
 * FixedProcedures built on it, whose rows and fail flag the tests set to decide what the item
 * listing returns; block0 runs block 0 into memory with them. Most tests build rows with the
 * spedfixture helpers and read one register back with linesOf. checksBeforeGenerating talks to the
 * user through RecordingInterlocutor, which keeps every message and answers each question with a
 * preset value.
 */
#include "SpedFixture.h"

#include "sped/common/Bloco9.h"
#include "sped/common/SpedFileWriter.h"
#include "sped/common/SpedLine.h"
#include "sped/fiscal/AjustaCstIcmsSped.h"
#include "sped/fiscal/Bloco0.h"
#include "sped/fiscal/GeracaoSpedFiscal.h"
#include "sped/fiscal/Registro1601Tabela.h"
#include "sped/fiscal/VerificacoesSpedFiscal.h"
#include "sped/fiscal/SpedFiscal.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::sped;
using namespace orvel::sped::fiscal;
using namespace spedfixture;

class TestSpedFiscal : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyLastFieldEndsWithTwoSeparators();
    void block9FromTheCountTable();
    void codVer_data();
    void codVer();
    void header_data();
    void header();
    void participantChangesSkipField7();
    void itemBoughtInItsOwnUnitHasFactorOne();
    void itemFields();
    void observationCodesAreListedOnce();
    void ciapAssetsBringTheirAccountAndCostCentre();
    void profileADeclaresItsUnits();
    void everyUnitAndComponentIsDeclared_data();
    void everyUnitAndComponentIsDeclared();
    void cestKeepsItsLeadingZero();
    void complementaryTexts_data();
    void complementaryTexts();
    void participantsOfBillsAndFreight();
    void carriersOfInvoicesAreParticipants();
    void cardParticipantsFrom2022();
    void cstPreStepOrder();
    void fileNameOfAPunctuatedCnpj();
    void windows1252Bytes();
    void wholeFileCountsMatch();
    void checksBeforeGenerating_data();
    void checksBeforeGenerating();
    void register1601TableKeepsZeroRowsBesideOthers();
    void failureLeavesNoFile_data();
    void failureLeavesNoFile();
    void engineErrorsSayWhatHappened_data();
    void engineErrorsSayWhatHappened();

private:
    MemoryLineSink block0(const SpedFiscalParams &p);

    // Holds the database file and the output folder of each test.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    // Built on m_db in init. Tests fill its rows or set fail, and some pass it where a Procedures
    // is expected.
    std::unique_ptr<FixedProcedures> m_procs;
};

void TestSpedFiscal::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("sped.db")));
    m_procs = std::make_unique<FixedProcedures>(*m_db);
}

void TestSpedFiscal::cleanup()
{
    // The procedures go before the database they were built on, and the file is deleted last.
    m_procs.reset();
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("sped.db")));
}

// Block 0 for the given parameters, with the items listed by m_procs instead of the database's own
// procedures.
MemoryLineSink TestSpedFiscal::block0(const SpedFiscalParams &p)
{
    return spedfixture::block0(*m_db, *m_procs, p);
}

void TestSpedFiscal::emptyLastFieldEndsWithTwoSeparators()
{
    // Reads a dot-decimal text as a Valor.
    const auto v = [](const char *t) { return *Valor::doTexto(QString::fromLatin1(t)); };
    // Each field is followed by a separator, so an empty last field leaves two separators at the
    // end. addDecimal writes six places with a comma.
    QCOMPARE(SpedLine(QStringLiteral("0220")).add("UN").addDecimal(Valor::inteiro(1), 6).add(QString()).text(),
             QStringLiteral("|0220|UN|1,000000||"));
    // addValor rounds to two places, with halves going away from zero: 2.675 gives 2,68 and -0.005
    // gives -0,01.
    QCOMPARE(SpedLine(QStringLiteral("C190")).addValor(v("2.675")).addValor(v("-0.005")).addValor(v("0.29")).text(),
             QStringLiteral("|C190|2,68|-0,01|0,29|"));
}

void TestSpedFiscal::block9FromTheCountTable()
{
    MemoryLineSink sink;
    EscritorSped escritor(sink);
    // Five lines: 0000 and 0001 once each, and 0990 three times.
    for (const char *reg : {"0000", "0001", "0990", "0990", "0990"})
        escritor.escreve(SpedLine(QString::fromLatin1(reg)).add(1));
    const Resumo table = escritor.resumo({"0000", "0001", "0150", "0990"});
    // The table's last row has Registro 0, and 0150, which wrote nothing, is still listed with a
    // count of |0|.
    QCOMPARE(table.last().Registro, QStringLiteral("0"));
    QCOMPARE(table.at(2).Qtd_linhas, QStringLiteral("|0|"));
    TBloco9 bloco;
    // Three registers wrote lines: 3 + 4 lines of 9900. Block 9 has
    // 1 + 7 + 2 = 10 lines; the file 10 + 1 + 1 + 3 = 15.
    QCOMPARE(bloco.Gerar(table, escritor), 15);
    // Block 9 starts after the five lines written above. 9900 names only the registers that wrote
    // lines, so 0150 is absent, followed by block 9's own registers. The 9900 count of 7 includes
    // the 9900 lines themselves.
    QCOMPARE(sink.lines.mid(5), QStringList({"|9001|0|", "|9900|0000|1|", "|9900|0001|1|", "|9900|0990|3|",
                                             "|9900|9001|1|", "|9900|9900|7|", "|9900|9990|1|", "|9900|9999|1|",
                                             "|9990|10|", "|9999|15|"}));
    // The writer's count for block 9 agrees with 9990.
    QCOMPARE(escritor.linhasDoBloco(u'9'), 10);
}

// The first day of the period picks the code. So the step inside 2012 falls between 30 June and 1
// July, and the end of one year and the start of the next are both tried.
void TestSpedFiscal::codVer_data()
{
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QString>("versao");
    QTest::newRow("first half of 2012") << QDate(2012, 6, 30) << "005";
    QTest::newRow("second half of 2012") << QDate(2012, 7, 1) << "006";
    QTest::newRow("end of 2012") << QDate(2012, 12, 31) << "006";
    QTest::newRow("2013") << QDate(2013, 1, 1) << "007";
    QTest::newRow("2024") << QDate(2024, 3, 1) << "018";
    QTest::newRow("end of 2025") << QDate(2025, 12, 31) << "019";
    QTest::newRow("2026") << QDate(2026, 1, 1) << "020";
}

void TestSpedFiscal::codVer()
{
    QFETCH(QDate, inicio);
    QFETCH(QString, versao);
    QCOMPARE(fiscal::codVer(inicio), versao);
}

// A CNPJ goes into one field and a CPF into the next, digits only. The rest of 0000 comes from
// march2024() and the company helper.
void TestSpedFiscal::header_data()
{
    QTest::addColumn<QString>("cgc");
    QTest::addColumn<QString>("line");
    QTest::newRow("CNPJ") << "12.345.678/0001-95"
                          << "|0000|018|0|01032024|31032024|LOJA TESTE LTDA|12345678000195||SP|110042490114|3550308|||B|1|";
    QTest::newRow("CPF of a rural producer") << "529.982.247-25"
                                             << "|0000|018|0|01032024|31032024|LOJA TESTE LTDA||52998224725|SP|"
                                                "110042490114|3550308|||B|1|";
    // Neither a CNPJ nor a CPF: refused (failureLeavesNoFile).
}

void TestSpedFiscal::header()
{
    QFETCH(QString, cgc);
    QFETCH(QString, line);
    // Stores the given document as the company's.
    company(*m_db, cgc);
    const MemoryLineSink sink = block0(march2024());
    QCOMPARE(sink.lines.first(), line);
    QCOMPARE(sink.lines.at(1), QStringLiteral("|0001|0|"));
    // The company's name, address and contacts, as the fixture writes them.
    QCOMPARE(sink.lines.at(2), QStringLiteral("|0005|LOJA TESTE|01310100|AV PAULISTA|1000||BELA VISTA|1132850000||a@b.com|"));
    // No accountant: no 0100. Block: 0000, 0001, 0005, 0990.
    QCOMPARE(sink.lines.last(), QStringLiteral("|0990|4|"));
}

void TestSpedFiscal::participantChangesSkipField7()
{
    company(*m_db);
    person(*m_db, 10, "J", "FORNECEDOR UM", "11.222.333/0001-81");
    document(*m_db, "1", "C", 10, 1, "55", "T", "2024-03-10");
    for (const auto &[date, field, old] : QList<std::tuple<const char *, int, const char *>>{
             {"2024-03-05", 3, "NOME ANTIGO"}, {"2024-03-07", 7, "999"}, {"2024-03-20 10:30:00", 12, " BAIRRO VELHO "},
             {"2024-02-28", 3, "ANTES DO PERIODO"}})
        m_db->exec(QStringLiteral("insert into PESSOA_ALT_SPED (cdPessoa, dtAlteracao, nrCampo, dsConteudoAnterior) "
                                  "values (10, :d, :f, :o)"),
                   {{"d", date}, {"f", field}, {"o", old}});
    // Only two 0175 lines follow the participant's 0150 directly. The change of field 7 is left
    // out, and the February one falls outside March. The date keeps no time, the field number has
    // two digits, and the old text is trimmed.
    const MemoryLineSink sink = block0(march2024());
    // Supplier 10 is declared because of its March entry. indexOf returns -1 if the line differs
    // in any field.
    const int at = int(sink.lines.indexOf(
        QStringLiteral("|0150|10|FORNECEDOR UM|1058|11222333000181||110042490114|3550308||RUA A|10||CENTRO|")));
    QVERIFY(at > 0);
    QCOMPARE(sink.lines.mid(at + 1, 2),
             QStringList({"|0175|05032024|03|NOME ANTIGO|", "|0175|20032024|12|BAIRRO VELHO|"}));
    // No other 0175 line appears anywhere in the block.
    QCOMPARE(linesOf(sink, "0175").size(), 2);
}

void TestSpedFiscal::itemBoughtInItsOwnUnitHasFactorOne()
{
    company(*m_db);
    person(*m_db, 10, "J", "FORNECEDOR UM", "11.222.333/0001-81");
    product(*m_db, 1);
    product(*m_db, 2);
    document(*m_db, "1", "C", 10, 1, "55", "T", "2024-03-10");
    // Product 1 is bought in UN at factor 1; product 2 is bought twice in CX, at 12 and at 24.
    item(*m_db, "1", "C", 10, 1, 1, "000", "1102", "UN", 1);
    item(*m_db, "1", "C", 10, 2, 2, "000", "1102", "CX", 12);
    item(*m_db, "1", "C", 10, 3, 2, "000", "1102", "CX", 24);
    Registro0200Row one;
    one.COD_ITEM = 1;
    one.UNID_INV = QStringLiteral("UN");
    Registro0200Row two = one;
    two.COD_ITEM = 2;
    // The listing gives both products with UN as their stock unit.
    m_procs->rows = {one, two};
    const MemoryLineSink sink = block0(march2024());
    // From 2022 the line carries an empty COD_BARRA.
    QCOMPARE(linesOf(sink, "0220"), QStringList({"|0220|UN|1,000000||", "|0220|CX|24,000000||"}));
    // The two CX purchases of product 2 give one 0220 line with factor 24, and product 1, bought
    // in its own unit, still gets one with factor 1. 0190 names CX and UN once each, with the code
    // and a period as the description.
    QCOMPARE(linesOf(sink, "0190"), QStringList({"|0190|CX|CX.|", "|0190|UN|UN.|"}));
}

void TestSpedFiscal::itemFields()
{
    company(*m_db);
    Registro0200Row row;
    row.COD_ITEM = 7;
    row.DESC_ITEM = QStringLiteral(" AGUA ");
    row.COD_BARRA = QStringLiteral("789123456789"); // 12 characters: not a barcode to declare
    row.UNID_INV = QStringLiteral("UN");
    row.TIPO_ITEM = QStringLiteral("00");
    row.COD_NCM = QStringLiteral("2201.10.00");
    // In 0200 only the first five characters of this text remain: 1401 and a blank.
    row.COD_LIST = QStringLiteral("1401 servico");
    row.ALIQ_ICMS = Valor::inteiro(18);
    row.CEST = QStringLiteral("0300100");
    row.cdANP = QStringLiteral("320102001");
    // Row 8 has a 13-digit barcode, an NCM with letters and a COD_GEN, but no ANP code.
    Registro0200Row letters = row;
    letters.COD_ITEM = 8;
    letters.COD_BARRA = QStringLiteral("7891234567895");
    letters.COD_NCM = QStringLiteral("AB12");
    letters.COD_GEN = QStringLiteral("22");
    letters.cdANP.clear();
    m_procs->rows = {row, letters};
    const MemoryLineSink sink = block0(march2024());
    // Row 7: description trimmed, 12-digit barcode dropped, NCM reduced to 22011000, rate written
    // as 18,00, CEST kept. Row 8: barcode kept, NCM AB12 reduced to its digits and zero-padded to
    // 00000012, and the COD_GEN and COD_LIST fields empty.
    QCOMPARE(linesOf(sink, "0200"),
             QStringList({"|0200|7|AGUA|||UN|00|22011000|||1401 |18,00|0300100|",
                          "|0200|8|AGUA|7891234567895||UN|00|00000012||||18,00|0300100|"}));
    // Only row 7 has an ANP code, so there is one 0206 line.
    QCOMPARE(linesOf(sink, "0206"), QStringList({"|0206|320102001|"}));
}

void TestSpedFiscal::observationCodesAreListedOnce()
{
    company(*m_db);
    person(*m_db, 20, "F", "CLIENTE", "529.982.247-25", "C");
    document(*m_db, "1", "E", 20, 2, "55", "P", "2024-03-10", "5102");
    document(*m_db, "2", "E", 20, 2, "55", "P", "2024-03-11", "5102");
    document(*m_db, "3", "E", 20, 2, "55", "P", "2024-04-01", "5102");
    // All four codes exist, but only a code that a written register cites is declared.
    m_db->exec(QStringLiteral("insert into TB_OBSCOMP_SPED (COD_OBS, TXT) values ('OBS1', ' TEXTO '), ('OBS2', 'X'), "
                              "('OBS3', 'Y'), ('OBS4', 'Z')"));
    // Observations tied to invoices: no register of the file carries them
    // (C195 is not written), so they declare nothing.
    m_db->exec(QStringLiteral("insert into TB_DADOS_OBS_SPED (dsLancamento, dsStatus, cdPessoa, COD_OBS) values "
                              "('1', 'E', 20, 'OBS2'), ('2', 'E', 20, 'OBS2'), ('3', 'E', 20, 'OBS2')"));
    // Two telecom bills point their D590 to OBS1; a cancelled one (no D590)
    // to OBS3, and one of April to OBS4.
    m_db->exec(QStringLiteral("insert into contaComunicacao (COD_PART, COD_MOD, COD_SIT, NUM_DOC, DT_DOC, DT_A_P, "
                              "COD_OBS) values (20, '22', 0, 1, '2024-03-01', '2024-03-02', 'OBS1'), "
                              "(20, '22', 0, 2, '2024-03-01', '2024-03-31', 'OBS1'), "
                              "(20, '22', 2, 3, '2024-03-01', '2024-03-02', 'OBS3'), "
                              "(20, '22', 0, 4, '2024-03-01', '2024-04-01', 'OBS4')"));
    // OBS1 appears once though two bills cite it, and its text is trimmed.
    QCOMPARE(linesOf(block0(march2024()), "0460"), QStringList({"|0460|OBS1|TEXTO|"}));
}

void TestSpedFiscal::ciapAssetsBringTheirAccountAndCostCentre()
{
    company(*m_db);
    // With no CIAP asset, none of the asset, account or cost-centre registers is written.
    MemoryLineSink without = block0(march2024());
    for (const char *reg : {"0300", "0305", "0500", "0600"})
        QVERIFY(linesOf(without, reg).isEmpty());

    // One asset, with blanks around its description and its function.
    m_db->exec(QStringLiteral("insert into controleCiap (COD_IND_BEM, IDENT_MERC, DESCR_ITEM, COD_PRNC, NR_PARC, FUNC, "
                              "VIDA_UTIL) values (1, 1, ' COMPUTADOR ', 0, 48, ' CAIXA ', 0)"));
    const MemoryLineSink with = block0(march2024());
    // 0300 and 0305 carry the texts trimmed. The account 1 and the cost centre 1, with their dates
    // and names, are not in the row; the generator writes them.
    QCOMPARE(linesOf(with, "0300"), QStringList({"|0300|1|1|COMPUTADOR||1|48|"}));
    QCOMPARE(linesOf(with, "0305"), QStringList({"|0305|1|CAIXA||"}));
    QCOMPARE(linesOf(with, "0500"), QStringList({"|0500|01072013|01|A|100|1|maquinas|"}));
    QCOMPARE(linesOf(with, "0600"), QStringList({"|0600|01072013|1|imobilizados|"}));

    // The inventory's lines name their account: declared too, unless it is
    // the assets' own "1".
    SpedFiscalParams inventario = march2024();
    inventario.gerar_inventario = QStringLiteral("A");
    QCOMPARE(linesOf(block0(inventario), "0500"), QStringList({"|0500|01072013|01|A|100|1|maquinas|"}));
    // An account of its own is added as a second 0500 line, dated on the first day of the period.
    inventario.COD_CONTA = QStringLiteral("1.1.4.01");
    QCOMPARE(linesOf(block0(inventario), "0500"), QStringList({"|0500|01072013|01|A|100|1|maquinas|",
                                                               "|0500|01032024|01|A|1|1.1.4.01|estoques|"}));
}

void TestSpedFiscal::profileADeclaresItsUnits()
{
    company(*m_db);
    person(*m_db, 10, "J", "FORNECEDOR UM", "11.222.333/0001-81");
    product(*m_db, 1);
    document(*m_db, "1", "C", 10, 1, "55", "T", "2024-03-10");
    item(*m_db, "1", "C", 10, 1, 1, "000", "1102");
    SpedFiscalParams p = march2024();
    // Profile A lists the unit of the bought product.
    p.IND_PERFIL = QStringLiteral("A");
    QCOMPARE(linesOf(block0(p), "0190"), QStringList({"|0190|UN|UN.|"}));
    p.IND_PERFIL = QStringLiteral("C"); // profile C without inventory declares no units
    QVERIFY(linesOf(block0(p), "0190").isEmpty());
}

void TestSpedFiscal::everyUnitAndComponentIsDeclared_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("units");      // the 0190 lines expected
    QTest::addColumn<QStringList>("conversions"); // the 0220 lines expected

    // Each row names a situation the test builds on top of one UN purchase of product 1, together
    // with the 0190 and 0220 lines it expects.
    QTest::newRow("own-issued entry NF-e") << "own-entry" << QStringList({"|0190|UN|UN.|"})
                                           << QStringList({"|0220|UN|1,000000||"});
    QTest::newRow("exit issued on the last day of the month before")
        << "exit-before" << QStringList({"|0190|UN|UN.|"}) << QStringList({"|0220|UN|1,000000||"});
    QTest::newRow("component of a formula")
        << "formula" << QStringList({"|0190|LT|LT.|", "|0190|UN|UN.|"})
        << QStringList({"|0220|UN|1,000000||", "|0220|LT|1,000000||"});
    QTest::newRow("purchase units differing only in case")
        << "case" << QStringList({"|0190|CX|CX.|", "|0190|UN|UN.|"}) << QStringList({"|0220|CX|24,000000||"});
    QTest::newRow("server procedure wider than the file")
        << "wider" << QStringList({"|0190|KG|KG.|", "|0190|UN|UN.|"})
        << QStringList({"|0220|UN|1,000000||", "|0220|KG|1,000000||"});
}

// Whatever lists the items (the embedded procedure or the retail server's),
// every unit 0200 and 0220 name is in 0190 and every 0210 component has its
// own 0200.
void TestSpedFiscal::everyUnitAndComponentIsDeclared()
{
    QFETCH(QString, situation);
    QFETCH(QStringList, units);
    QFETCH(QStringList, conversions);
    // Common ground: supplier 10, customer 20, product 1, products 2 and 4 in KG and LT, and entry
    // 1 buying product 1.
    company(*m_db);
    person(*m_db, 10, "J", "FORNECEDOR UM", "11.222.333/0001-81");
    person(*m_db, 20, "F", "CLIENTE", "529.982.247-25", "C");
    product(*m_db, 1);
    product(*m_db, 2, "KG");
    product(*m_db, 4, "LT");
    document(*m_db, "1", "C", 10, 1, "55", "T", "2024-03-10");
    item(*m_db, "1", "C", 10, 1, 1, "000", "1102");
    SpedFiscalParams p = march2024();
    // By default the items come from the database's own procedures; only the wider case switches
    // to m_procs.
    auto procedures = Procedures::forDatabase(*m_db);
    Procedures *lista = procedures.get();
    // An own-issued entry of product 2 in CX. The expected lists add neither KG nor CX, so this
    // entry brings no unit.
    if (situation == u"own-entry") {
        document(*m_db, "2", "C", 10, 1, "55", "P", "2024-03-12", "1102");
        item(*m_db, "2", "C", 10, 1, 2, "000", "1102", "CX", 10);
    } else if (situation == u"exit-before") {
        document(*m_db, "3", "E", 20, 2, "55", "P", "2024-03-01", "5102");
        m_db->exec(QStringLiteral("update Lancto set dtEmissao = '2024-02-29 18:00:00' where dsLancamento = '3'"));
        item(*m_db, "3", "E", 20, 1, 2, "000", "5102");
    } else if (situation == u"formula") {
        p.IND_ATIV = 0;
        m_db->exec(QStringLiteral("update produto set dsTipo_Item = '04' where cdProduto = 1"));
        m_db->exec(QStringLiteral("insert into formula (cdProduto, cdProdFormula, nrQtd) values (1, 4, 0.25), "
                                  "(1, 1, 1)"));
    } else if (situation == u"case") {
        item(*m_db, "1", "C", 10, 2, 1, "000", "1102", "cx", 12);
        item(*m_db, "1", "C", 10, 3, 1, "000", "1102", "CX", 24);
        item(*m_db, "1", "C", 10, 4, 1, "000", "1102", "un", 1); // the product's own unit
    } else if (situation == u"wider") {
        Registro0200Row one, two;
        one.COD_ITEM = 1;
        one.UNID_INV = QStringLiteral("UN");
        two.COD_ITEM = 2;
        two.UNID_INV = QStringLiteral("KG");
        m_procs->rows = {one, two};
        lista = m_procs.get();
    }
    const MemoryLineSink sink = spedfixture::block0(*m_db, *lista, p);
    QCOMPARE(linesOf(sink, "0190"), units);
    QCOMPARE(linesOf(sink, "0220"), conversions);

    // The declared unit codes and the listed item codes. In |0190|UN|UN.|, section 2 is UN,
    // because the leading separator leaves section 0 empty.
    QSet<QString> declared, items;
    for (const QString &l : linesOf(sink, "0190"))
        declared << l.section(u'|', 2, 2);
    // Section 6 of a 0200 line is its stock unit: |0200|7|AGUA|||UN| has UN there.
    for (const QString &l : linesOf(sink, "0200")) {
        items << l.section(u'|', 2, 2);
        QVERIFY2(declared.contains(l.section(u'|', 6, 6)), qPrintable(l));
    }
    for (const QString &l : linesOf(sink, "0220"))
        QVERIFY2(declared.contains(l.section(u'|', 2, 2)), qPrintable(l));
    // The code of each 0210 component must also be a 0200 item.
    for (const QString &l : linesOf(sink, "0210"))
        QVERIFY2(items.contains(l.section(u'|', 2, 2)), qPrintable(l));
    // Components 1 and 4, with quantities 1 and 0.25, and 0,00 in the last field.
    if (situation == u"formula")
        QCOMPARE(linesOf(sink, "0210"), QStringList({"|0210|1|1,000000|0,00|", "|0210|4|0,250000|0,00|"}));
}

void TestSpedFiscal::cestKeepsItsLeadingZero()
{
    company(*m_db);
    person(*m_db, 10, "J", "FORNECEDOR UM", "11.222.333/0001-81");
    product(*m_db, 1);
    document(*m_db, "1", "C", 10, 1, "55", "T", "2024-03-10");
    item(*m_db, "1", "C", 10, 1, 1, "000", "1102");
    // The classification holds the key of its CEST row; the code is that row's text.
    m_db->exec(QStringLiteral("insert into TB_CEST (idCEST, CEST, Descricao) values (7, '0300100', 'Agua mineral')"));
    m_db->exec(QStringLiteral("insert into clfiscal (cdCodigo, cdClassificacao, idCest) values (1, '22021000', 7)"));
    m_db->exec(QStringLiteral("update produto set cdClassificacaoFiscal = 1 where cdProduto = 1"));
    auto procedures = Procedures::forDatabase(*m_db);
    // With the database's own procedures, the seven-character text reaches 0200 as it is stored.
    QVERIFY(linesOf(spedfixture::block0(*m_db, *procedures, march2024()), "0200").value(0).endsWith(u"|0300100|"));

    // A server that keeps the CEST in a numeric column gives it without the zero.
    Registro0200Row row;
    row.COD_ITEM = 1;
    row.UNID_INV = QStringLiteral("UN");
    row.CEST = QStringLiteral("300100");
    m_procs->rows = {row};
    // The six digits from the listing are padded back to seven: 300100 becomes 0300100.
    QVERIFY(linesOf(block0(march2024()), "0200").value(0).endsWith(u"|0300100|"));
}

void TestSpedFiscal::complementaryTexts_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QStringList>("lines");
    // The same line is expected for profiles A, B and C.
    QTest::newRow("A") << "A" << QStringList({"|0450|INF1|TEXTO COMPLEMENTAR|"});
    QTest::newRow("B") << "B" << QStringList({"|0450|INF1|TEXTO COMPLEMENTAR|"});
    QTest::newRow("C") << "C" << QStringList({"|0450|INF1|TEXTO COMPLEMENTAR|"});
}

// Every profile's C110 (written for regular documents) points to 0450.
void TestSpedFiscal::complementaryTexts()
{
    QFETCH(QString, profile);
    QFETCH(QStringList, lines);
    company(*m_db);
    person(*m_db, 10, "J", "FORNECEDOR UM", "11.222.333/0001-81");
    document(*m_db, "1", "C", 10, 1, "55", "T", "2024-03-10");
    // The text is stored with blanks around it; 0450 carries it trimmed.
    m_db->exec(QStringLiteral("insert into TB_DADOS_COMP_SPED (dsLancamento, dsStatus, cdPessoa, COD_INF, TXT_COMPL) "
                              "values ('1', 'C', 10, 'INF1', ' TEXTO COMPLEMENTAR ')"));
    SpedFiscalParams p = march2024();
    p.IND_PERFIL = profile;
    QCOMPARE(linesOf(block0(p), "0450"), lines);
}

void TestSpedFiscal::participantsOfBillsAndFreight()
{
    company(*m_db);
    // Two legal persons, and one of kind X with no document number.
    person(*m_db, 40, "J", "TRANSPORTADORA", "11.222.333/0001-81");
    person(*m_db, 41, "J", "ENERGIA", "11.222.333/0001-81");
    person(*m_db, 42, "X", "SEM TIPO", "");
    // Freight documents: person 40's has no model, and person 42's is model 57.
    m_db->exec(QStringLiteral("insert into CTE (COD_PART, COD_MOD, COD_SIT, DT_A_P) values ('40', null, '00', "
                              "'2024-03-10'), ('42', '57', '00', '2024-03-10')"));
    // Supplies: person 41's, at 15:00 on 31 March, still falls inside the period; the other
    // belongs to person 42.
    m_db->exec(QStringLiteral("insert into tbFornecimento (cdParticipante, dtEntradaSaida) values (41, '2024-03-31 "
                              "15:00:00'), (42, '2024-03-10')"));
    const QStringList lines = linesOf(block0(march2024()), "0150");
    QCOMPARE(lines.size(), 2); // a freight document without model still counts; a person of no kind does not
    // Person 40 comes before person 41.
    QVERIFY(lines[0].startsWith(QStringLiteral("|0150|40|TRANSPORTADORA|")));
    QVERIFY(lines[1].startsWith(QStringLiteral("|0150|41|ENERGIA|")));
}

// C160 names the carrier of an invoice, so 0150 must declare it.
void TestSpedFiscal::carriersOfInvoicesAreParticipants()
{
    company(*m_db);
    person(*m_db, 10, "J", "FORNECEDOR UM", "11.222.333/0001-81");
    person(*m_db, 50, "J", "TRANSPORTES RAPIDOS", "11.222.333/0001-81");
    document(*m_db, "1", "C", 10, 1, "55", "T", "2024-03-10");
    // The invoice's carrier row points to person 50.
    m_db->exec(QStringLiteral("insert into ITETRANSPORTADORA (dsLancamento, dsStatus, cdPessoa, CDCODIGO, VEIC_ID) "
                              "values ('1', 'C', 10, 50, 'ABC1D23')"));
    const QStringList lines = linesOf(block0(march2024()), "0150");
    // Supplier 10 first, then carrier 50.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[1].startsWith(QStringLiteral("|0150|50|TRANSPORTES RAPIDOS|")));
}

void TestSpedFiscal::cardParticipantsFrom2022()
{
    company(*m_db);
    person(*m_db, 30, "J", "ADMINISTRADORA DE CARTAO", "11.222.333/0001-81", "A");
    // The same participant and 1601 row in January 2021 and in January 2022; the participant is
    // declared only in 2022.
    for (const auto &[year, expected] : QList<QPair<int, int>>{{2021, 0}, {2022, 1}}) {
        // Fresh parameters for each year, with block 1600 asked for and one 1601 row of 100 for
        // participant 30.
        SpedFiscalParams p;
        p.periodo = Period::month(year, 1);
        p.gerarBloco1600 = true;
        p.registro1601 = {{30, QVariant(), Valor::inteiro(100), {}, {}}};
        MemoryLineSink sink;
        TSpedFiscal arquivo;
        // The whole file is generated, because 1601 belongs to block 1, not block 0.
        arquivo.Gerar(*m_db, *m_procs, p, sink);
        QCOMPARE(linesOf(sink, "0150").size(), expected);
    }
}

void TestSpedFiscal::cstPreStepOrder()
{
    company(*m_db);
    // Product 1 has situation 000, and product 2 has 060.
    product(*m_db, 1, "UN", "000");
    product(*m_db, 2, "UN", "060");
    // Entry 1 of supplier 10, at 15:00 on 31 March, is inside the period; exit 2 is dated 10
    // March.
    document(*m_db, "1", "C", 10, 1, "55", "T", "2024-03-31 15:00:00");
    document(*m_db, "2", "E", 20, 2, "55", "P", "2024-03-10", "5102");
    const QList<std::tuple<int, const char *, const char *, QVariant>> cases = {
        {1, "0102", "1102", "090"}, // CSOSN without ST: the last three, then first character + 90
        {1, "0500", "1102", "060"}, // CSOSN with ST
        {1, "000", "1403", "060"},  // bought under ST: 60 whatever the CST
        {1, "900", "1102", QVariant()}, // origin 9 has no SPED origin
        {2, "100", "1102", "260"},  // taxed CST on a product exempt by its own situation; origin 1 -> 2
        {1, "000", "1556", "090"},  // use and consumption
        {1, "640", "1102", "740"},  // origin 6 -> 7
    };
    // Items are numbered 1 to 7 in case order, so the ordered query below pairs each item with its
    // expectation.
    int seq = 0;
    for (const auto &[produto, cst, cfop, expected] : cases)
        item(*m_db, "1", "C", 10, ++seq, produto, cst, cfop);
    item(*m_db, "2", "E", 20, 1, 1, "000", "5102"); // an exit: untouched
    // The same document number of another supplier, entered in April: untouched.
    document(*m_db, "1", "C", 20, 1, "55", "T", "2024-04-01");
    item(*m_db, "1", "C", 20, 1, 1, "000", "1403");

    // Writes cst_icms_sped on the entry items of the period.
    AjustaCstIcmsSped(*m_db, march2024().periodo);
    orvel::Cursor q = m_db->cursor(
        QStringLiteral("select cst_icms_sped from itelcto where dsStatus = 'C' and cdPessoa = 10 order by cdIteLcto"));
    for (const auto &[produto, cst, cfop, expected] : cases) {
        QVERIFY(q.next());
        // An empty column is compared as an invalid QVariant, which matches the origin 9 case.
        QCOMPARE(q.campo(0).isNull() ? QVariant() : QVariant(q.campo(0).toString()), expected);
    }
    q.fecha();
    // Neither the exit nor the April entry gets a value.
    QVERIFY(m_db->scalar(QStringLiteral("select cst_icms_sped from itelcto where dsStatus = 'E'")).isNull());
    QVERIFY(m_db->scalar(QStringLiteral("select cst_icms_sped from itelcto where cdPessoa = 20 and dsStatus = 'C'")).isNull());
}

void TestSpedFiscal::fileNameOfAPunctuatedCnpj()
{
    // The name keeps only the digits of the CNPJ, plus the month and year of the date.
    QCOMPARE(nomeArquivoSpedFiscal(QDate(2024, 3, 1), QStringLiteral("12.345.678/0001-95")),
             QStringLiteral("EFDICMSIPI_032024_12345678000195.txt"));
}

void TestSpedFiscal::windows1252Bytes()
{
    const QString file = m_dir.filePath(QStringLiteral("enc.txt"));
    SpedFileWriter writer(file, QStringLiteral("falhou"));
    QVERIFY(writer.open());
    // The accented letters and the euro sign exist in Windows-1252; the arrow does not.
    writer.line(QStringLiteral("|0150|AÇÃO É€|"));
    writer.line(QStringLiteral("|0150|→|"));
    QVERIFY(writer.commit());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Ç, Ã and É become C7, C3 and C9, the euro becomes 80, the arrow becomes ?, and each line
    // ends with CR LF.
    QCOMPARE(f.readAll(), QByteArray("|0150|A\xC7\xC3O \xC9\x80|\r\n|0150|?|\r\n"));
}

void TestSpedFiscal::wholeFileCountsMatch()
{
    company(*m_db);
    person(*m_db, 10, "J", "FORNECEDOR UM", "11.222.333/0001-81");
    product(*m_db, 1);
    document(*m_db, "1", "C", 10, 1, "55", "T", "2024-03-10");
    item(*m_db, "1", "C", 10, 1, 1, "000", "1102");
    Registro0200Row row;
    row.COD_ITEM = 1;
    row.UNID_INV = QStringLiteral("UN");
    // The listing gives product 1 in UN, the same unit as the bought item.
    m_procs->rows = {row};
    MemoryLineSink sink;
    TSpedFiscal arquivo;
    arquivo.Gerar(*m_db, *m_procs, march2024(), sink);

    // Counts lines per register, reading the field after the leading separator.
    QHash<QString, int> actual;
    for (const QString &l : sink.lines)
        ++actual[l.section(u'|', 1, 1)];
    int listed = 0;
    // Each 9900 line must give the real count of its register, including 9900 itself.
    for (const QString &l : linesOf(sink, "9900")) {
        const QString reg = l.section(u'|', 2, 2);
        QCOMPARE(l.section(u'|', 3, 3).toInt(), actual.value(reg));
        ++listed;
    }
    // One 9900 line per register present, and none for a register without lines.
    QCOMPARE(listed, actual.size());
    // 9999 holds the number of lines in the whole file.
    QCOMPARE(sink.lines.last(), QStringLiteral("|9999|%1|").arg(sink.lines.size()));
    // B001 carries 1, while C001, which opens a block holding the entry's records, carries 0.
    QCOMPARE(linesOf(sink, "B001"), QStringList({"|B001|1|"}));
    // C001, the entry's C100 with its C170 and C190, C990.
    QCOMPARE(linesOf(sink, "C001"), QStringList({"|C001|0|"}));
    QCOMPARE(linesOf(sink, "C990"), QStringList({"|C990|5|"}));
}

void TestSpedFiscal::failureLeavesNoFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    // The general prefix. The company and procedure failures carry it; the refusals of types, CNPJ
    // and dates do not.
    const QString geral = QString::fromUtf8(kMsgOcorreuErro);
    QTest::newRow("company settings missing") << "company" << geral + "A tabela de configuração da empresa está vazia.";
    QTest::newRow("item procedure fails") << "procedure"
                                          << geral + "Could not find stored procedure 'sp_registro0200'.";
    // A product type holding SQL text is refused, and the message quotes it as it stands.
    QTest::newRow("item type that is not a code") << "types" << "Tipo de produto inválido: 0') or 1=1";
    QTest::newRow("company without CNPJ or CPF")
        << "cnpj" << "A empresa está sem CNPJ ou CPF válido na configuração (dsCGC): informe-o antes de gerar o arquivo.";
    QTest::newRow("invoice without issue date")
        << "emissao" << "A nota 1 (participante 10) está sem data de emissão, ou com uma data ilegível: corrija-a "
                        "antes de gerar o arquivo.";
    QTest::newRow("invoice with an unreadable issue date")
        << "ilegivel" << "A nota 1 (participante 10) está sem data de emissão, ou com uma data ilegível: corrija-a "
                         "antes de gerar o arquivo.";
    QTest::newRow("invoice issued in the period without entry date")
        << "sem entrada" << "A nota 1 (participante 10) está sem data de entrada ou saída: corrija-a antes de gerar "
                            "o arquivo.";
}

// Any failure ends in one message and leaves no file; a parameter no run may
// start with is refused before the pre-step changes a single item.
void TestSpedFiscal::failureLeavesNoFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    // The company is left out in the first case. The CNPJ case stores 12 digits, which are neither
    // a CNPJ nor a CPF.
    if (fault != u"company")
        company(*m_db, fault == u"cnpj" ? QStringLiteral("12.345.678/0001") : QStringLiteral("12.345.678/0001-95"));
    document(*m_db, "1", "C", 10, 1, "55", "T", "2024-03-10");
    // An item bought under ST (1403), which the pre-step sets to 060 when it runs.
    item(*m_db, "1", "C", 10, 1, 1, "000", "1403");
    if (fault == u"emissao")
        m_db->exec(QStringLiteral("update Lancto set dtEmissao = null"));
    if (fault == u"ilegivel") // text a date column should never hold
        m_db->exec(QStringLiteral("update Lancto set dtEmissao = 'ontem'"));
    if (fault == u"sem entrada")
        m_db->exec(QStringLiteral("update Lancto set Dt_Efefiva_E_S = null"));
    // Makes the item listing fail with the message expected for this row.
    m_procs->fail = fault == u"procedure";
    SpedFiscalParams p = march2024();
    // A list of types in which one entry is not a code.
    if (fault == u"types")
        p.tiposdeprodutoinventario = {QStringLiteral("00"), QStringLiteral("0') or 1=1")};
    const QString folder = m_dir.filePath(QStringLiteral("saida"));
    QString shown;
    // Any exception is turned into the single message the user would see.
    try {
        gerarArquivoSpedFiscal(*m_db, *m_procs, p, folder);
    } catch (...) {
        shown = mensagemDeErro(std::current_exception());
    }
    QCOMPARE(shown, message);
    // No file at all in the output folder, hidden ones included.
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The pre-step ran before the other failures. A refused list of types stops before it, and an
    // invoice without an entry date is not one of its items.
    const QVariant cst = m_db->scalar(QStringLiteral("select cst_icms_sped from itelcto"));
    // (An invoice without entry date is no item of the period for the pre-step.)
    QCOMPARE(cst.isNull(), fault == u"types" || fault == u"sem entrada");
}

void TestSpedFiscal::engineErrorsSayWhatHappened_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("message");
    const QString geral = QString::fromUtf8(kMsgOcorreuErro);
    // The texts of a damaged file and of a disk error get a sentence of their own before the
    // engine's words.
    QTest::newRow("damaged file") << "database disk image is malformed"
                                  << geral + "O arquivo do banco de dados está danificado. Mensagem do banco de dados: "
                                             "database disk image is malformed";
    QTest::newRow("failing disk") << "disk I/O error"
                                  << geral + "Erro de leitura ou gravação no disco do banco de dados. Mensagem do "
                                             "banco de dados: disk I/O error";
    // The embedded engine's full disk, as the connection already says it.
    QTest::newRow("full disk") << "O disco do banco de dados está cheio."
                               << geral + "Disco cheio: o banco de dados não conseguiu gravar. Mensagem do banco de "
                                          "dados: O disco do banco de dados está cheio.";
    // Any other text follows the general prefix unchanged.
    QTest::newRow("anything else as the engine says it") << "A tabela Senha não existe no banco de dados."
                                                         << geral + "A tabela Senha não existe no banco de dados.";
}

// A database failure is told by what happened, before the engine's text.
void TestSpedFiscal::engineErrorsSayWhatHappened()
{
    QFETCH(QString, engine);
    QFETCH(QString, message);
    // DatabaseError carries the engine's text, and mensagemDeErro chooses the wording.
    QCOMPARE(mensagemDeErro(std::make_exception_ptr(DatabaseError(engine))), message);
}

namespace {

// Records what the checks say: every warning, error and question in order, plus each file they ask
// to open. Every question gets the preset answer.
class RecordingInterlocutor : public Interlocutor {
public:
    void atencao(const QString &texto) override { messages << texto; }
    void erro(const QString &texto) override { messages << texto; }
    bool confirma(const QString &texto) override
    {
        messages << texto;
        return answer;
    }
    void abreArquivo(const QString &caminho) override { opened << caminho; }
    QStringList messages;
    QStringList opened;
    bool answer = false;
};

} // namespace

void TestSpedFiscal::checksBeforeGenerating_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("proceeds");
    QTest::addColumn<QString>("message");

    // Expected texts join separate messages with \n; the lines inside one message are split by \r.
    QTest::newRow("nothing wrong") << "" << "ANA" << false << true << "";
    QTest::newRow("no NFC-e date option") << "nfce-option" << "ANA" << false << false
                                          << "Selecione a opção referente a emissão das NFCe em contingência.";
    QTest::newRow("dates reversed") << "reversed" << "ANA" << false << false
                                    << "A data inicial está maior que a data final.";
    QTest::newRow("key without CFOP") << "no-cfop" << "ANA" << false << false
                                      << "O documento de número: 7 está com campo CFOP vazio ou com modelo diferente "
                                         "de 55 ou S \rDocumento 7 (status E), participante 1, de 02/03/2024.";
    QTest::newRow("printer day without totals") << "ecf" << "ANA" << false << false
                                                << "O arquivo a ser gerado possui inconsistências devido ao seu tipo "
                                                   "de impressora.\rSerá necessário ter em mãos a Redução Z do dia "
                                                   "05/03/2024 do ECF 'BE0123' para a sua correção. ";
    // For offline NFC-e and for notes without items, ADM is asked whether to go on, while any
    // other user is told to resolve them first.
    QTest::newRow("offline NFC-e, user") << "offline" << "ANA" << true << false
                                         << "Existe (m) 1 NFCe off line. Você terá que reenviá-las antes de gerar o "
                                            "SPED.\rNFC-e 9 (status X), participante 1, emitida em 03/03/2024.";
    QTest::newRow("offline NFC-e, ADM goes on") << "offline" << "ADM" << true << true
                                                << "Existe (m) 1 NFCe off line, deseja gerar mesmo assim?\rNFC-e 9 "
                                                   "(status X), participante 1, emitida em 03/03/2024.";
    QTest::newRow("offline NFC-e, ADM stops") << "offline" << "ADM" << false << false
                                              << "Existe (m) 1 NFCe off line, deseja gerar mesmo assim?\rNFC-e 9 "
                                                 "(status X), participante 1, emitida em 03/03/2024.";
    // Third parties' notes by the day they were taken in; past ten, a count.
    QTest::newRow("twelve keys without CFOP")
        << "no-cfop-12" << "ANA" << false << false
        << "O documento de número: 20,21,22,23,24,25,26,27,28,29,30,31 está com campo CFOP vazio ou com modelo "
           "diferente de 55 ou S \rDocumento 20 (status C), participante 4, de 15/03/2024.\rDocumento 21 (status C), "
           "participante 4, de 15/03/2024.\rDocumento 22 (status C), participante 4, de 15/03/2024.\rDocumento 23 "
           "(status C), participante 4, de 15/03/2024.\rDocumento 24 (status C), participante 4, de 15/03/2024.\r"
           "Documento 25 (status C), participante 4, de 15/03/2024.\rDocumento 26 (status C), participante 4, de "
           "15/03/2024.\rDocumento 27 (status C), participante 4, de 15/03/2024.\rDocumento 28 (status C), "
           "participante 4, de 15/03/2024.\rDocumento 29 (status C), participante 4, de 15/03/2024.\r... e mais 2.";
    // Both versions list the note and point to the log holding the full list; {log} is replaced by
    // the log's native path.
    QTest::newRow("note without items, user") << "no-items" << "ANA" << true << false
                                              << "Existe (m) 1 notas que estão salvas com pendência. Você terá que "
                                                 "resolver esse problema antes de gerar o SPED.\rNota 8 (status E), "
                                                 "participante 1, emitida em 04/03/2024.\rA lista completa está no "
                                                 "arquivo {log}.";
    QTest::newRow("note without items, ADM") << "no-items" << "ADM" << true << true
                                             << "Existe (m) 1 notas que só estão salvas na tabela Lancto, deseja gerar "
                                                "mesmo assim?\rNota 8 (status E), participante 1, emitida em "
                                                "04/03/2024.\rA lista completa está no arquivo {log}.";
    QTest::newRow("inventory without types") << "inventory" << "ANA" << false << false
                                             << "Marque o tipo de produto a ser listado no inventário!";
}

void TestSpedFiscal::checksBeforeGenerating()
{
    QFETCH(QString, situation);
    QFETCH(QString, user);
    QFETCH(bool, answer);
    QFETCH(bool, proceeds);
    QFETCH(QString, message);
    company(*m_db);
    document(*m_db, "1", "C", 10, 1, "55", "T", "2024-03-10");
    item(*m_db, "1", "C", 10, 1, 1, "000", "1102");
    SpedFiscalParams p = march2024();
    if (situation == u"nfce-option")
        p.dtEmissaoNFCe = -1;
    else if (situation == u"reversed")
        p.periodo = {QDate(2024, 3, 31), QDate(2024, 3, 1)};
    else if (situation == u"no-cfop")
        m_db->exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, dsModelo, dsEmitente, "
                                  "dtEmissao, nrChvAcesso) values ('7', 'E', 1, '55', 'P', '2024-03-02', '3524')"));
    else if (situation == u"no-cfop-12")
        for (int n = 20; n < 32; ++n)
            m_db->exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, dsModelo, dsEmitente, "
                                      "dtEmissao, Dt_Efefiva_E_S, nrChvAcesso) values (:n, 'C', 4, '55', 'T', "
                                      "'2024-02-27', '2024-03-15', '3524')"),
                       {{"n", QString::number(n)}});
    else if (situation == u"ecf")
        m_db->exec(QStringLiteral("insert into ReducaoZ_R4 (nrFabricacao, dtMovimento, dsCoo) values ('BE0123', "
                                  "'2024-03-05', '1')"));
    else if (situation == u"offline")
        m_db->exec(QStringLiteral("insert into xml_emitidos (dsLancamento, dsStatus, cdPessoa, dtEmissao, nrCod_Sit, "
                                  "nrprotocolo) values ('9', 'X', 1, '2024-03-03 10:00:00', 0, '')"));
    else if (situation == u"no-items") {
        // The NFC-e with a CFOP but no items is listed. The model 55 note without a CFOP is not,
        // once it is marked with situation 5.
        document(*m_db, "8", "E", 1, 2, "65", "P", "2024-03-04", "5102");
        document(*m_db, "9", "E", 1, 2, "55", "P", "2024-03-04", "");
        m_db->exec(QStringLiteral("update Lancto set nrCod_Sit = 5 where dsLancamento = '9'")); // unused number
    } else if (situation == u"inventory")
        p.gerar_inventario = QStringLiteral("A");

    RecordingInterlocutor interlocutor;
    interlocutor.answer = answer;
    // The log is removed first, so the file read below is the one this run wrote.
    const QString log = m_dir.filePath(QStringLiteral("orvel-fiscal.log"));
    QFile::remove(log);
    // Returns whether generation may go on.
    QCOMPARE(verificaAntesDeGerar(*m_db, p, user, log, interlocutor), proceeds);
    QCOMPARE(interlocutor.messages.join(u'\n'),
             QString(message).replace(QStringLiteral("{log}"), QDir::toNativeSeparators(log)));
    // The listed notes also go into the log, which is then opened for the user.
    if (situation == u"no-items") {
        QCOMPARE(interlocutor.opened, QStringList({log}));
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        // A header, a rule of 32 dashes, and one line per note.
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral("Numero  |Status|cdPessoa|Emissao\n--------------------------------\n"
                                "8 | E | 1 | 04/03/2024\n"));
    }
}

void TestSpedFiscal::register1601TableKeepsZeroRowsBesideOthers()
{
    // Counts the rows of the temporary table that preparaRegistro1601 fills.
    const auto count = [&] { return m_db->scalar(QStringLiteral("select count(*) from {temp(registro1601)}")).toInt(); };
    const Valor dez = Valor::inteiro(10), cinco = Valor::inteiro(5);
    // Participant 30 with no amounts, participant 31 with 10, then a row for participant 0.
    preparaRegistro1601(*m_db, {{30, QVariant(), {}, {}, {}}, {31, QVariant(), dez, {}, {}}, {0, QVariant(), cinco, {}, {}}});
    QCOMPARE(count(), 2); // up to the first row without a participant
    // A list holding one row without amounts leaves the table empty, and the two rows of the first
    // call are gone too.
    preparaRegistro1601(*m_db, {{30, QVariant(), {}, {}, {}}});
    QCOMPARE(count(), 0);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSpedFiscal)
#include "tst_spedfiscal.moc"
