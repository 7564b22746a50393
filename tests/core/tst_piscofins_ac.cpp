#include "PisCofinsFixture.h"

#include "erros/Erros.h"
#include "sped/piscofins/BlocoC.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::sped;
using namespace orvel::sped::piscofins;
using namespace spedfixture;

namespace {

const QString kChave = QStringLiteral("35240312345678000195550010000002001000000015");
const QString kChaveXml = QStringLiteral("35240312345678000195550010000002001000000023");
const QString kChaveNfce = QStringLiteral("35240312345678000195650010000005001000000012");

// An own NF-e of a sale to the customer by default.
void documento(Database &db, const QVariantMap &campos = {})
{
    insere(db, QStringLiteral("Lancto"), campos,
           {{"dsLancamento", "200"}, {"dsStatus", "V"}, {"cdPessoa", 20}, {"cdTipo", 2}, {"dsEmitente", "P"},
            {"dsModelo", "55"}, {"dsSerie", "1"}, {"nrCod_Sit", 0}, {"dtEmissao", "2024-03-05"},
            {"Dt_Efefiva_E_S", "2024-03-05"}, {"dsCFOP", "5102"}, {"nrChvAcesso", kChave}, {"IND_PGTO", "0"},
            {"nrFrete", "1"}, {"vlValor", 110}, {"vlDesconto", 10}, {"vlValorProd", 100}, {"vlFrete", 5},
            {"vlSeguro", 2}, {"vlDespAcessorias", 3}, {"nrBaseCalculoICMS", 100}, {"nrValorICMS", 18},
            {"nrBaseICMSSub", 0}, {"nrICMSSub", 0}, {"vlIPI_Nota", 0}, {"vlPIS", 1.65}, {"vlCOFINS", 7.6}});
}

// A taxed item of 2 x 50,00 sold at 55,00 less 5,00.
void item(Database &db, const QVariantMap &campos = {})
{
    insere(db, QStringLiteral("itelcto"), campos,
           {{"dsLancamento", "200"}, {"dsStatus", "V"}, {"cdPessoa", 20}, {"cdIteLcto", 1}, {"cdProduto", 1},
            {"nrQtd", 2}, {"vlUnitario", 50}, {"vlUnitario_Bruto", 55}, {"dsCST", "000"}, {"dsCFOP", "5102"},
            {"nrBaseCalculoICMS", 100}, {"nrAliquotaICMS", 18}, {"nrBaseIcmsSub", 0}, {"nrAliquota_ICMS_SUB", 0},
            {"DSIPI_CST", "99"}, {"NRBASE_IPI", 0}, {"nrAliquotaIPI", 0}, {"nrValorIPI", 0}, {"dsPis_CST", "01"},
            {"bcPis", 100}, {"nrAliq_Pis", 1.65}, {"vlPIS", 1.65}, {"dsCofins_CST", "01"}, {"bcCofins", 100},
            {"nrAliq_cofins", 7.6}, {"vlCOFINS", 7.6}, {"vlFrete", 0}});
}

// A purchase of 2 boxes of 10 units at 50,00 a box from the supplier, with
// IPI and substitution on the note.
void compra(Database &db, const QString &numero = QStringLiteral("300"), const char *cstPis = "50",
            const char *cfop = "1102")
{
    documento(db, {{"dsLancamento", numero}, {"dsStatus", "C"}, {"cdPessoa", 10}, {"cdTipo", 1}, {"dsEmitente", "T"},
                   {"dtEmissao", "2024-03-10"}, {"Dt_Efefiva_E_S", "2024-03-10"}, {"dsCFOP", cfop},
                   {"IND_PGTO", "1"}, {"nrFrete", "0"}, {"vlValor", 125}, {"vlDesconto", 0}, {"vlFrete", 0},
                   {"vlSeguro", 0}, {"vlDespAcessorias", 0}, {"nrValorICMS", 12}, {"nrBaseICMSSub", 50},
                   {"nrICMSSub", 9}, {"vlIPI_Nota", 5}, {"vlPIS", 1.73}, {"vlCOFINS", 7.98}});
    item(db, {{"dsLancamento", numero}, {"dsStatus", "C"}, {"cdPessoa", 10}, {"cdProduto", 3}, {"nrQtd", 20},
              {"vlUnitario", 5}, {"vlUnitario_Bruto", 5.25}, {"conv_qtd", 2}, {"conv_preco_emb", 50},
              {"dsCST", "0060"}, {"dsCFOP", cfop}, {"nrAliquotaICMS", 12}, {"nrBaseIcmsSub", 50},
              {"nrAliquota_ICMS_SUB", 18}, {"DSIPI_CST", "49"}, {"NRBASE_IPI", 100}, {"nrAliquotaIPI", 5},
              {"nrValorIPI", 5}, {"dsPis_CST", cstPis}, {"bcPis", QVariant()}, {"vlPIS", 1.73},
              {"dsCofins_CST", cstPis}, {"bcCofins", QVariant()}, {"vlCOFINS", 7.98}});
}

// A consumer's NFC-e of 30,00 by default.
void nfce(Database &db, const QVariantMap &campos = {})
{
    QVariantMap c = campos;
    for (const auto &[coluna, valor] :
         std::initializer_list<std::pair<const char *, QVariant>>{
             {"dsLancamento", "500"}, {"dsModelo", "65"}, {"dtEmissao", "2024-03-12"},
             {"Dt_Efefiva_E_S", "2024-03-12"}, {"nrChvAcesso", kChaveNfce}, {"nrFrete", "9"}, {"vlValor", 30},
             {"vlDesconto", 0}, {"vlValorProd", 30}, {"vlFrete", 0}, {"vlSeguro", 0}, {"vlDespAcessorias", 0},
             {"nrBaseCalculoICMS", 30}, {"nrValorICMS", 5.4}, {"vlPIS", 0.5}, {"vlCOFINS", 2.28}})
        if (!c.contains(QLatin1String(coluna)))
            c.insert(QLatin1String(coluna), valor);
    documento(db, c);
}

// One unit of an NFC-e at `preco`.
void itemNfce(Database &db, const QString &numero, int seq, const char *cfop, double preco, const char *cst = "01",
              double aliqPis = 1.65, double pis = 0.17, double aliqCofins = 7.6, double cofins = 0.76)
{
    const double base = aliqPis > 0 ? 10 : 0;
    item(db, {{"dsLancamento", numero}, {"cdIteLcto", seq}, {"cdProduto", 1 + seq % 2}, {"nrQtd", 1},
              {"vlUnitario", preco}, {"vlUnitario_Bruto", preco}, {"dsCFOP", cfop}, {"dsPis_CST", cst},
              {"bcPis", base}, {"nrAliq_Pis", aliqPis}, {"vlPIS", pis}, {"dsCofins_CST", cst}, {"bcCofins", base},
              {"nrAliq_cofins", aliqCofins}, {"vlCOFINS", cofins}});
}

QStringList registro(const MemoryLineSink &sink, const char *reg)
{
    return linesOf(sink, QString::fromLatin1(reg));
}

// The empty fields of a void document from DT_DOC to VL_COFINS_ST.
const QString kSemValores = QString(20, u'|');

} // namespace

// Blocks A and C of the PIS/COFINS file, worked out by hand from the
// register rules on small fixtures.
class TestPisCofinsAC : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void periodWithoutDocuments();
    void blockAIsAlwaysEmpty();
    void oneSpellingPerUnitInTheWholeFile();
    void saleWithTextsAndItems();
    void itemsInTheirOwnOrder();
    void purchaseUnderNonCumulativeRegime();
    void purchaseInTheUnitBought();
    void headerCodesAsTheServerComparesThem();
    void purchaseUnderCumulativeRegime();
    void voidDocuments_data();
    void voidDocuments();
    void zeroingCfop_data();
    void zeroingCfop();
    void pisRateZeroClearsBothBases();
    void selectionByRegime_data();
    void selectionByRegime();
    void monthOfOnlyNfce();
    void nfceTaxesFromBaseAndRate();
    void nfceRowsGiveBackTheExcess_data();
    void nfceRowsGiveBackTheExcess();
    void childrenByStoredKey_data();
    void childrenByStoredKey();
    void fiscalPrinters();
    void utilityBills_data();
    void utilityBills();
    void printersOrBillsAloneHaveMovement_data();
    void printersOrBillsAloneHaveMovement();
    void statementsDependOnDaysNotDocuments();
    void nothingDroppedInSilence_data();
    void nothingDroppedInSilence();

private:
    MemoryLineSink blocoC(const QString &regime = QStringLiteral("R"), int dtEmissaoNFCe = 0);
    void impressora();

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

void TestPisCofinsAC::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("ac.db")));
    piscofinsfixture::company(*m_db, QStringLiteral("R"));
    person(*m_db, 10, "J", "FORNECEDOR UM", "11.222.333/0001-81");
    person(*m_db, 20, "F", "CLIENTE", "529.982.247-25", "C");
    product(*m_db, 1);
    product(*m_db, 2);
    product(*m_db, 3, "CX");
    piscofinsfixture::cfop(*m_db, "5102", 1);
    piscofinsfixture::cfop(*m_db, "1202", 1);
    piscofinsfixture::cfop(*m_db, "5405", 1);
    piscofinsfixture::cfop(*m_db, "5929", 0, 1);
    piscofinsfixture::cfop(*m_db, "1556", 0, 1);
    m_db->exec(QStringLiteral("insert into tb_Registro0500SPED (id, Codigo) values (1, '3.01.01'), (2, '3.01.01')"));
    // Of two accounts linked to a CFOP, the first registered is declared.
    m_db->exec(QStringLiteral("insert into ContaContabilCFOP (id_ContaContabil, id_CFOP) values (2, '5102'), "
                              "(1, '5102')"));
}

void TestPisCofinsAC::cleanup()
{
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("ac.db")));
}

MemoryLineSink TestPisCofinsAC::blocoC(const QString &regime, int dtEmissaoNFCe)
{
    m_db->exec(QStringLiteral("update configuracao set tpEmpresa = :r"), {{"r", regime}});
    SpedPisCofinsParams p = piscofinsfixture::march2024();
    p.dtEmissaoNFCe = dtEmissaoNFCe;
    MemoryLineSink sink;
    EscritorSped escritor(sink);
    ContextoPisCofins ctx = piscofinsfixture::contexto(*m_db, p);
    TBlocoC bloco;
    bloco.Gerar(ctx, escritor);
    return sink;
}

void TestPisCofinsAC::periodWithoutDocuments()
{
    // A document of another month is not in March.
    documento(*m_db, {{"dtEmissao", "2024-04-01"}, {"Dt_Efefiva_E_S", "2024-04-01"}});
    item(*m_db);
    QCOMPARE(blocoC().lines, (QStringList{"|C001|1|", "|C990|2|"}));
}

void TestPisCofinsAC::blockAIsAlwaysEmpty()
{
    documento(*m_db);
    item(*m_db);
    const MemoryLineSink sink = piscofinsfixture::file(*m_db, piscofinsfixture::march2024());
    QCOMPARE(registro(sink, "A001"), QStringList{"|A001|1|"});
    QCOMPARE(registro(sink, "A990"), QStringList{"|A990|2|"});
    QVERIFY(sink.lines.contains(QStringLiteral("|9900|C170|1|")));
    QVERIFY(sink.lines.contains(QStringLiteral("|9900|C010|1|")));
}

// Two products whose units differ only in case and blanks, as SQL Server
// keeps them: 0190 declares the unit once, and 0200 and C170 name it the
// same way.
void TestPisCofinsAC::oneSpellingPerUnitInTheWholeFile()
{
    m_db->exec(QStringLiteral("update produto set dsUnidade = 'cx ' where cdProduto = 1"));
    m_db->exec(QStringLiteral("update produto set dsUnidade = 'Cx' where cdProduto = 2"));
    documento(*m_db);
    item(*m_db);
    item(*m_db, {{"cdIteLcto", 2}, {"cdProduto", 2}});
    const MemoryLineSink sink = piscofinsfixture::file(*m_db, piscofinsfixture::march2024());
    QCOMPARE(registro(sink, "0190"), QStringList{"|0190|CX|CX.|"});
    QCOMPARE(piscofinsfixture::fieldOf(sink, QStringLiteral("0200"), 5), (QStringList{"CX", "CX"}));
    QCOMPARE(piscofinsfixture::fieldOf(sink, QStringLiteral("C170"), 5), (QStringList{"CX", "CX"}));
}

// An own NF-e: the issued XML's key, VL_MERC with freight, insurance and
// expenses, the complementary text and the item with its account.
void TestPisCofinsAC::saleWithTextsAndItems()
{
    documento(*m_db);
    item(*m_db);
    m_db->exec(QStringLiteral("insert into xml_emitidos (dsLancamento, dsStatus, cdPessoa, chaveacesso) values "
                              "('200', 'V', 20, :k)"),
               {{"k", kChaveXml}});
    m_db->exec(QStringLiteral("insert into TB_DADOS_COMP_SPED (dsLancamento, dsStatus, cdPessoa, COD_INF, TXT_COMPL) "
                              "values ('200', 'V', 20, ' 000001 ', ' ENTREGA NA LOJA ')"));
    const QStringList esperado = {
        "|C001|0|",
        "|C010|12345678000195|2|",
        "|C100|1|0|20|55|00|001|200|" + kChaveXml
            + "|05032024|05032024|100,00|0|10,00|0,00|110,00|1|5,00|2,00|3,00|100,00|18,00|0,00|0,00|0,00|1,65|7,60|"
              "0,00|0,00|",
        "|C110|000001|ENTREGA NA LOJA|",
        "|C170|1|1||2,00000|UN|100,00|10,00|0|000|5102||100,00|18,00|18,00|0,00|0,00|0,00||99||0,00|0,00|0,00|01|"
        "100,00|1,65|||1,65|01|100,00|7,60|||7,60|3.01.01|",
        "|C990|6|",
    };
    QCOMPARE(blocoC().lines, esperado);
}

// The items of a document come in their own numeric order, whatever order
// the rows are stored in: 2, 9, 10 (never 10 before 2 as text).
void TestPisCofinsAC::itemsInTheirOwnOrder()
{
    documento(*m_db);
    for (const int seq : {10, 2, 9})
        item(*m_db, {{"cdIteLcto", seq}, {"cdProduto", seq == 10 ? 3 : seq == 2 ? 1 : 2}});
    QCOMPARE(piscofinsfixture::fieldOf(blocoC(), QStringLiteral("C170"), 2), (QStringList{"1", "2", "3"}));
}

// A purchase from a supplier in the non-cumulative regime: no substitution
// on the note, the item in the unit and price it was bought in, the IPI in
// its value and the base of PIS/COFINS from the item when none is stored.
void TestPisCofinsAC::purchaseUnderNonCumulativeRegime()
{
    compra(*m_db);
    const MemoryLineSink sink = blocoC();
    QCOMPARE(registro(sink, "C100"),
             QStringList{"|C100|0|1|10|55|00|001|300|" + kChave
                         + "|10032024|10032024|125,00|1|0,00|0,00|114,00|0|0,00|0,00|0,00|100,00|12,00|0,00|0,00|5,00|"
                           "1,73|7,98|0,00|0,00|"});
    QCOMPARE(registro(sink, "C170"),
             QStringList{"|C170|1|3||2,00000|CX|105,00|5,00|0|060|1102||100,00|12,00|12,00|50,00|18,00|9,00||49||"
                         "100,00|5,00|5,00|50|105,00|1,65|||1,73|50|105,00|7,60|||7,98||"});
}

// Two boxes bought of a product kept in units: C170 counts 2 in the box
// unit, which 0190 declares beside the product's own.
void TestPisCofinsAC::purchaseInTheUnitBought()
{
    m_db->exec(QStringLiteral("update produto set dsUnidade = 'UN' where cdProduto = 3"));
    compra(*m_db);
    m_db->exec(QStringLiteral("update itelcto set conv_und = 'cx' where dsLancamento = '300'"));
    const MemoryLineSink sink = piscofinsfixture::file(*m_db, piscofinsfixture::march2024());
    QCOMPARE(registro(sink, "0190"), (QStringList{"|0190|CX|CX.|", "|0190|UN|UN.|"}));
    QCOMPARE(registro(sink, "C170").value(0).section(u'|', 5, 6), QStringLiteral("2,00000|CX"));
}

// A purchase whose type is stored in lower case and whose situation is
// null: SQL Server selects it as an entry of a third party in situation 00,
// and its C100 says so.
void TestPisCofinsAC::headerCodesAsTheServerComparesThem()
{
    compra(*m_db);
    m_db->exec(QStringLiteral("update tplancto set dsStatus = lower(dsStatus)"));
    m_db->exec(QStringLiteral("update Lancto set dsEmitente = 't', nrCod_Sit = null"));
    const QString c100 = registro(blocoC(), "C100").value(0);
    QVERIFY2(c100.startsWith(QStringLiteral("|C100|0|1|10|55|00|001|300|")), qPrintable(c100));
}

// The cumulative regime keeps the substitution of the note; the item goes
// in the bought unit without the IPI, whose base and value it works out.
void TestPisCofinsAC::purchaseUnderCumulativeRegime()
{
    // Entries of the cumulative regime are those of a generating CFOP with
    // situation 99 (a sales return).
    compra(*m_db, QStringLiteral("301"), "99", "1202");
    const MemoryLineSink sink = blocoC(QStringLiteral("N"));
    QCOMPARE(registro(sink, "C100"),
             QStringList{"|C100|0|1|10|55|00|001|301|" + kChave
                         + "|10032024|10032024|125,00|1|0,00|0,00|114,00|0|0,00|0,00|0,00|100,00|12,00|50,00|9,00|"
                           "5,00|1,73|7,98|0,00|0,00|"});
    // VL_ITEM 2 x 50,00; discount 20 x 0,25; VL_BC_IPI 100,00 and VL_IPI
    // 100,00 x 5 %; the base of PIS/COFINS 2 x 50,00.
    QCOMPARE(registro(sink, "C170"),
             QStringList{"|C170|1|3||2,00000|CX|100,00|5,00|0|060|1202||100,00|12,00|12,00|50,00|18,00|9,00||49||"
                         "100,00|5,00|5,00|99|100,00|1,65|||1,73|99|100,00|7,60|||7,98||"});
}

void TestPisCofinsAC::voidDocuments_data()
{
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("linha");

    QTest::newRow("cancelled NF-e keeps its key")
        << 2 << "55" << "|C100|1|0||55|02|001|200|" + kChave + kSemValores + "|";
    QTest::newRow("cancelled out of time") << 3 << "55" << "|C100|1|0||55|03|001|200|" + kChave + kSemValores + "|";
    QTest::newRow("cancelled model 01 has no key") << 2 << "01" << "|C100|1|0||01|02|1|200|" + kSemValores + "|";
    // An electronic document's series has three digits, as in its key.
    QTest::newRow("cancelled NFC-e") << 2 << "65" << "|C100|1|0||65|02|001|200|" + kChave + kSemValores + "|";
}

void TestPisCofinsAC::voidDocuments()
{
    QFETCH(int, situacao);
    QFETCH(QString, modelo);
    QFETCH(QString, linha);
    documento(*m_db, {{"nrCod_Sit", situacao}, {"dsModelo", modelo}});
    item(*m_db);
    m_db->exec(QStringLiteral("insert into TB_DADOS_COMP_SPED (dsLancamento, dsStatus, cdPessoa, COD_INF, TXT_COMPL) "
                              "values ('200', 'V', 20, '000001', 'TEXTO')"));
    QCOMPARE(blocoC().lines, (QStringList{"|C001|0|", "|C010|12345678000195|2|", linha, "|C990|4|"}));
}

void TestPisCofinsAC::zeroingCfop_data()
{
    QTest::addColumn<double>("pisDoDocumento");
    QTest::addColumn<double>("cofinsDoDocumento");
    QTest::addColumn<QString>("totais");

    // 2,15 - 0,50 and 9,90 - 2,30.
    QTest::newRow("subtracted") << 2.15 << 9.9 << "|1,65|7,60|";
    // 0,20 - 0,50 would be negative.
    QTest::newRow("never below zero") << 0.2 << 9.9 << "|0,00|7,60|";
}

// An item of a zeroing CFOP: situation 99 and no amounts, and its PIS and
// COFINS taken out of the note's totals (a cancelled item's stay).
void TestPisCofinsAC::zeroingCfop()
{
    QFETCH(double, pisDoDocumento);
    QFETCH(double, cofinsDoDocumento);
    QFETCH(QString, totais);
    documento(*m_db, {{"vlPIS", pisDoDocumento}, {"vlCOFINS", cofinsDoDocumento}});
    item(*m_db);
    item(*m_db, {{"cdIteLcto", 2}, {"dsCFOP", "5929"}, {"nrQtd", 1}, {"vlUnitario_Bruto", 50}, {"bcPis", 50},
                 {"vlPIS", 0.5}, {"bcCofins", 50}, {"vlCOFINS", 2.3}});
    item(*m_db, {{"cdIteLcto", 3}, {"dsCFOP", "5929"}, {"nrQtd", 1}, {"vlUnitario_Bruto", 50}, {"vlPIS", 9},
                 {"vlCOFINS", 9}, {"dsCancelado", "S"}});
    const MemoryLineSink sink = blocoC();
    const QString c100 = registro(sink, "C100").value(0);
    QVERIFY2(c100.endsWith(QStringLiteral("|0,00") + totais + QStringLiteral("0,00|0,00|")), qPrintable(c100));
    QCOMPARE(registro(sink, "C170").value(1),
             QStringLiteral("|C170|2|1||1,00000|UN|50,00|0,00|0|000|5929||100,00|18,00|18,00|0,00|0,00|0,00||99||"
                            "0,00|0,00|0,00|99|0,00|0,00|||0,00|99|0,00|0,00|||0,00||"));
}

void TestPisCofinsAC::pisRateZeroClearsBothBases()
{
    documento(*m_db);
    item(*m_db, {{"dsPis_CST", "06"}, {"nrAliq_Pis", 0}, {"vlPIS", 0}, {"dsCofins_CST", "06"}, {"vlCOFINS", 0}});
    QCOMPARE(registro(blocoC(), "C170"),
             QStringList{"|C170|1|1||2,00000|UN|100,00|10,00|0|000|5102||100,00|18,00|18,00|0,00|0,00|0,00||99||"
                         "0,00|0,00|0,00|06|0,00|0,00|||0,00|06|0,00|7,60|||0,00|3.01.01|"});
}

void TestPisCofinsAC::selectionByRegime_data()
{
    QTest::addColumn<QString>("regime");
    QTest::addColumn<int>("dataNfce");
    QTest::addColumn<QStringList>("numeros");

    // Every issued exit, and the purchases with credit that were not returned.
    QTest::newRow("non-cumulative") << "R" << 0 << QStringList{"600", "601", "602", "607"};
    // Exits with a generating CFOP and returns of sales (situation 99).
    QTest::newRow("cumulative") << "N" << 0 << QStringList{"600", "605", "607"};
    QTest::newRow("E as cumulative") << "E" << 0 << QStringList{"600", "605", "607"};
    QTest::newRow("other regime") << "X" << 0 << QStringList{};
    // Contingency NFC-e by the date they were sent.
    QTest::newRow("NFC-e by date sent") << "R" << 1 << QStringList{"600", "601", "602", "608"};
}

void TestPisCofinsAC::selectionByRegime()
{
    QFETCH(QString, regime);
    QFETCH(int, dataNfce);
    QFETCH(QStringList, numeros);
    documento(*m_db, {{"dsLancamento", "600"}});
    item(*m_db, {{"dsLancamento", "600"}});
    documento(*m_db, {{"dsLancamento", "601"}});
    item(*m_db, {{"dsLancamento", "601"}, {"dsCFOP", "5949"}});
    compra(*m_db, QStringLiteral("602"));
    compra(*m_db, QStringLiteral("603"));
    m_db->exec(QStringLiteral("insert into iteDevolucao (dsLancamento, dsStatus, cdPessoa, Ref_NF) values "
                              "('9', 'V', 10, '603')"));
    documento(*m_db, {{"dsLancamento", "604"}, {"nrCod_Sit", 4}});
    item(*m_db, {{"dsLancamento", "604"}});
    compra(*m_db, QStringLiteral("605"), "99", "1202");
    compra(*m_db, QStringLiteral("606"), "50", "1556");
    nfce(*m_db, {{"dsLancamento", "607"}, {"dtEmissao", "2024-03-31 15:00:00"}, {"Dt_Efefiva_E_S", "2024-04-01"}});
    itemNfce(*m_db, QStringLiteral("607"), 1, "5102", 30);
    nfce(*m_db, {{"dsLancamento", "608"}, {"dtEmissao", "2024-02-29"}, {"Dt_Efefiva_E_S", "2024-03-01"}});
    itemNfce(*m_db, QStringLiteral("608"), 1, "5102", 30);
    QStringList lidos;
    for (const QString &l : registro(blocoC(regime, dataNfce), "C100"))
        lidos << l.section(u'|', 8, 8);
    lidos.sort();
    QCOMPARE(lidos, numeros);
}

// A month of only NFC-e has movement: its notes without participant, IPI
// or substitution, consolidated by CFOP and rates.
void TestPisCofinsAC::monthOfOnlyNfce()
{
    nfce(*m_db);
    itemNfce(*m_db, QStringLiteral("500"), 1, "5102", 10.004);
    itemNfce(*m_db, QStringLiteral("500"), 2, "5405", 10.004, "04", 0, 0, 0, 0);
    itemNfce(*m_db, QStringLiteral("500"), 3, "5405", 10.004, "04", 0, 0, 0, 0);
    // 10,00 + 20,01 exceed the note's 30,00: the largest row gives the cent back.
    const QStringList esperado = {
        "|C001|0|",
        "|C010|12345678000195|2|",
        // The NFC-e's PIS and COFINS are those of its C175 lines.
        "|C100|1|0||65|00|001|500|" + kChaveNfce
            + "|12032024|12032024|30,00|0|0,00|0,00|30,00|9|0,00|0,00|0,00|30,00|5,40||||0,17|0,76|||",
        "|C175|5102|10,00|0,00|01|10,00|1,65|||0,17|01|10,00|7,60|||0,76|3.01.01||",
        "|C175|5405|20,00|0,00|04|0,00|0,00|||0,00|04|0,00|0,00|||0,00|||",
        "|C990|6|",
    };
    QCOMPARE(blocoC().lines, esperado);
}

// Three items of 10,00 whose stored PIS (0,17 each) and COFINS (0,76 each)
// add up to 0,51 and 2,28: C175 declares its base times its rate, 30,00 x
// 1,65 % = 0,495 -> 0,50 and 30,00 x 7,60 % = 2,28, and the note the sum of
// its lines, whatever the note stores (9,99).
void TestPisCofinsAC::nfceTaxesFromBaseAndRate()
{
    nfce(*m_db, {{"vlPIS", 9.99}, {"vlCOFINS", 9.99}});
    for (int seq = 1; seq <= 3; ++seq)
        itemNfce(*m_db, QStringLiteral("500"), seq, "5102", 10);
    const MemoryLineSink sink = blocoC();
    QCOMPARE(registro(sink, "C175"), QStringList{"|C175|5102|30,00|0,00|01|30,00|1,65|||0,50|01|30,00|7,60|||2,28|"
                                                 "3.01.01||"});
    QVERIFY(registro(sink, "C100").value(0).endsWith(QStringLiteral("|0,50|2,28|||")));
}

void TestPisCofinsAC::nfceRowsGiveBackTheExcess_data()
{
    QTest::addColumn<double>("valorDaNota");
    QTest::addColumn<QStringList>("valores");

    QTest::newRow("rows match") << 10.5 << QStringList{"10,00", "0,50"};
    QTest::newRow("rows below the note") << 11.0 << QStringList{"10,00", "0,50"};
    QTest::newRow("largest row absorbs") << 9.8 << QStringList{"9,30", "0,50"};
    // 10,30 over: the largest row goes to zero, the next gives the rest.
    QTest::newRow("never below zero") << 0.2 << QStringList{"0,00", "0,20"};
}

void TestPisCofinsAC::nfceRowsGiveBackTheExcess()
{
    QFETCH(double, valorDaNota);
    QFETCH(QStringList, valores);
    nfce(*m_db, {{"vlValor", valorDaNota}});
    // The small row comes first (CFOP 5102), the large one after.
    itemNfce(*m_db, QStringLiteral("500"), 1, "5102", 0.5);
    itemNfce(*m_db, QStringLiteral("500"), 2, "5405", 10, "04", 0, 0, 0, 0);
    QStringList lidos;
    for (const QString &l : registro(blocoC(), "C175"))
        lidos << l.section(u'|', 3, 3);
    QCOMPARE(lidos, (QStringList{valores[1], valores[0]}));
}

void TestPisCofinsAC::childrenByStoredKey_data()
{
    QTest::addColumn<QString>("numero");

    QTest::newRow("ten digits") << "1234567890";
    QTest::newRow("number with a hyphen") << "NF-77";
}

// The texts and items of a document come by its stored key, whatever its
// printed number and participant look like.
void TestPisCofinsAC::childrenByStoredKey()
{
    QFETCH(QString, numero);
    documento(*m_db, {{"dsLancamento", numero}});
    item(*m_db, {{"dsLancamento", numero}});
    item(*m_db, {{"dsLancamento", numero}, {"cdIteLcto", 2}});
    m_db->exec(QStringLiteral("insert into TB_DADOS_COMP_SPED (dsLancamento, dsStatus, cdPessoa, COD_INF, TXT_COMPL) "
                              "values (:n, 'V', 20, '000001', 'TEXTO')"),
               {{"n", numero}});
    const MemoryLineSink sink = blocoC();
    QCOMPARE(registro(sink, "C100").value(0).section(u'|', 8, 8), numero);
    QCOMPARE(registro(sink, "C110"), QStringList{"|C110|000001|TEXTO|"});
    QCOMPARE(registro(sink, "C170").size(), 2);
}

void TestPisCofinsAC::impressora()
{
    m_db->exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao, dsNumeroEcf, dsModeloEcf) values ('BE-0512', "
                              "'001', 'MP-4200 TH')"));
    m_db->exec(QStringLiteral("insert into ReducaoZ_R2 (nrFabricacao, dtMovimento, dsCRO, dsCrz, dsCoo, "
                              "vlTotalizadorGeral, vlVendaBrutaDiaria) values ('BE-0512', '2024-03-05', ' 1 ', '0045', "
                              "'001234', 12345.67, 100), ('BE-0512', '2024-03-06', '1', '0046', '001240', 12345.67, 0)"));
    const QString r5 = QStringLiteral(
        "insert into ReducaoZ_R5 (nrFabricacao, dtMovimento, dsCodigoProduto, dsIndicadorCancelamento, "
        "vlValorTotalLiquido, CST_PIS, Aliquota_PIS, vlPis, cst_cofins, Aliquota_COFINS, vlCofins, dsCfop) values "
        "('BE-0512', :dia, :produto, :cancelado, :valor, :cst, :aliqPis, :pis, :cst, :aliqCofins, :cofins, :cfop)");
    const auto venda = [&](const char *dia, const char *produto, const char *cancelado, double valor, const char *cst,
                           double aliqPis, double pis, double aliqCofins, double cofins, const char *cfop) {
        m_db->exec(r5, {{"dia", dia}, {"produto", produto}, {"cancelado", cancelado}, {"valor", valor}, {"cst", cst},
                        {"aliqPis", aliqPis}, {"pis", pis}, {"aliqCofins", aliqCofins}, {"cofins", cofins},
                        {"cfop", cfop}});
    };
    // "0123 " and "0123" are product 123; the cancelled sale stays out.
    venda("2024-03-05", "0123 ", "N", 40, "01", 1.65, 0.66, 7.6, 3.04, "5102");
    // Stored taxes a cent off: the lines declare 60,00 x 1,65 % = 0,99 and
    // 60,00 x 7,60 % = 4,56, not the sums 1,00 and 4,57.
    venda("2024-03-05", "0123", "N", 20, "01", 1.65, 0.34, 7.6, 1.53, "5102");
    venda("2024-03-05", "0123", "N", 30, "01", 0.65, 0.2, 3, 0.9, "5102");
    venda("2024-03-05", "0456", "N", 10, "06", 0, 0, 0, 0, "5405");
    venda("2024-03-05", "0456", "S", 50, "06", 0, 0, 0, 0, "5405");
    // A day of no gross sales lists nothing, whatever its items say.
    venda("2024-03-06", "0123", "N", 5, "01", 1.65, 0.08, 7.6, 0.38, "5102");
}

void TestPisCofinsAC::fiscalPrinters()
{
    impressora();
    const QStringList esperado = {
        "|C001|0|",
        "|C010|12345678000195|2|",
        "|C400|2D|MP4200TH|BE0512|001|",
        "|C405|05032024|1|0045|001234|12345,67|100,00|",
        "|C481|01|30,00|30,00|0,6500|||0,20|123|3.01.01|",
        "|C481|01|60,00|60,00|1,6500|||0,99|123|3.01.01|",
        "|C481|06|10,00|10,00|0,0000|||0,00|456||",
        "|C485|01|30,00|30,00|3,0000|||0,90|123|3.01.01|",
        "|C485|01|60,00|60,00|7,6000|||4,56|123|3.01.01|",
        "|C485|06|10,00|10,00|0,0000|||0,00|456||",
        "|C405|06032024|1|0046|001240|12345,67|0,00|",
        "|C990|12|",
    };
    QCOMPARE(blocoC().lines, esperado);
}

void TestPisCofinsAC::utilityBills_data()
{
    QTest::addColumn<QString>("regime");
    QTest::addColumn<QStringList>("linhas");
    // 350,40 less its ICMS 63,07 is the base 287,33: PIS 4,740945 -> 4,74,
    // COFINS 21,83708 -> 21,84, booked to the account of the bill's CFOP
    // 1253. The NF3e (66) of 80,00 without ICMS nor CFOP: 1,32 and 6,08,
    // no account; its one-digit situation gets its leading zero.
    QTest::newRow("non-cumulative: electricity with its credit")
        << "R"
        << QStringList{"|C500|10|06|00|U|1|98765|02032024|04032024|350,40|63,07||4,74|21,84||",
                       "|C501|50|350,40|04|287,33|1,6500|4,74|3.01.01|",
                       "|C505|50|350,40|04|287,33|7,6000|21,84|3.01.01|",
                       "|C500|10|66|08|||555|20032024|21032024|80,00|0,00|3|1,32|6,08||",
                       "|C501|50|80,00|04|80,00|1,6500|1,32||",
                       "|C505|50|80,00|04|80,00|7,6000|6,08||"};
    QTest::newRow("cumulative: no credit, no bill") << "N" << QStringList{};
}

// Only the bills that give a credit: water (29), gas (28), a cancelled bill
// and one of April stay out.
void TestPisCofinsAC::utilityBills()
{
    QFETCH(QString, regime);
    QFETCH(QStringList, linhas);
    m_db->exec(QStringLiteral("insert into ContaContabilCFOP (id_ContaContabil, id_CFOP) values (1, '1253')"));
    m_db->exec(QStringLiteral(
        "insert into tbFornecimento (cdParticipante, dsModelo, cdSituacao, dsSerie, nrSubSerie, dsNumDoc, dtEmissao, "
        "dtEntradaSaida, vlTotalDocumento, vlIcms, cdInfCompl, vlPis, vlCofins, dsCHV_DOCe, CFOP) values "
        "(10, '06', 0, 'U', 1, '98765', '2024-03-02', '2024-03-04', 350.4, 63.07, null, 5.78, 26.63, '', 1253), "
        "(10, '66', 8, '', null, '555', '2024-03-20', '2024-03-21', 80, 0, 3, 0, 0, null, null), "
        "(10, '29', 0, '', null, '556', '2024-03-20', '2024-03-21', 40, 0, null, 0, 0, null, 1253), "
        "(10, '28', 0, '', null, '557', '2024-03-20', '2024-03-21', 45, 0, null, 0, 0, null, 1253), "
        "(10, '06', 2, 'U', 1, '98767', '2024-03-22', '2024-03-22', 70, 12.6, null, 0, 0, null, 1253), "
        "(10, '06', 0, 'U', 1, '98766', '2024-03-30', '2024-04-01', 90, 0, null, 1, 1, null, 1253)"));
    const MemoryLineSink sink = blocoC(regime);
    QStringList lidas;
    for (const QString &l : sink.lines)
        if (l.startsWith(QStringLiteral("|C50")))
            lidas << l;
    QCOMPARE(lidas, linhas);
}

void TestPisCofinsAC::printersOrBillsAloneHaveMovement_data()
{
    QTest::addColumn<bool>("impressoras");
    QTest::addColumn<bool>("contas");
    QTest::addColumn<QString>("abertura");

    QTest::newRow("printers") << true << false << "|C001|0|";
    QTest::newRow("bills") << false << true << "|C001|0|";
    QTest::newRow("neither") << false << false << "|C001|1|";
}

void TestPisCofinsAC::printersOrBillsAloneHaveMovement()
{
    QFETCH(bool, impressoras);
    QFETCH(bool, contas);
    QFETCH(QString, abertura);
    if (impressoras)
        impressora();
    if (contas)
        m_db->exec(QStringLiteral("insert into tbFornecimento (cdParticipante, dsModelo, cdSituacao, dsNumDoc, "
                                  "dtEmissao, dtEntradaSaida) values (10, '06', 0, '1', '2024-03-02', '2024-03-04')"));
    const MemoryLineSink sink = blocoC();
    QCOMPARE(sink.lines.value(0), abertura);
    QCOMPARE(registro(sink, "C010").size(), abertura == u"|C001|0|" ? 1 : 0);
    QCOMPARE(sink.lines.last(), QStringLiteral("|C990|%1|").arg(sink.lines.size()));
}

// The nest runs one statement a day per register: 3 documents or 30 on the
// same days cost the same.
void TestPisCofinsAC::statementsDependOnDaysNotDocuments()
{
    QList<quint64> counts;
    for (const int documentos : {3, 30}) {
        m_db->exec(QStringLiteral("delete from Lancto"));
        m_db->exec(QStringLiteral("delete from itelcto"));
        for (int i = 0; i < documentos; ++i) {
            const QString numero = QString::number(1000 + i);
            const QString dia = QStringLiteral("2024-03-%1").arg(10 + i % 3);
            if (i % 2 == 0) {
                documento(*m_db, {{"dsLancamento", numero}, {"dtEmissao", dia}, {"Dt_Efefiva_E_S", dia}});
                item(*m_db, {{"dsLancamento", numero}});
                item(*m_db, {{"dsLancamento", numero}, {"cdIteLcto", 2}});
            } else {
                nfce(*m_db, {{"dsLancamento", numero}, {"dtEmissao", dia}, {"Dt_Efefiva_E_S", dia}});
                itemNfce(*m_db, numero, 1, "5102", 30);
            }
        }
        const quint64 antes = m_db->instrucoesExecutadas();
        const MemoryLineSink sink = blocoC();
        QCOMPARE(registro(sink, "C100").size(), documentos);
        counts << m_db->instrucoesExecutadas() - antes;
    }
    QCOMPARE(counts[1], counts[0]);
}

void TestPisCofinsAC::nothingDroppedInSilence_data()
{
    QTest::addColumn<QString>("correcao");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("item without a product code")
        << "update itelcto set cdProduto = null where cdIteLcto = 2"
        << "O item 2 do lançamento 200 (status V, pessoa 20) está sem código de produto: informe o produto do item "
           "antes de gerar o SPED PIS/COFINS.";
    QTest::newRow("item of a product not registered")
        << "update itelcto set cdProduto = 77 where cdIteLcto = 2"
        << "O item 2 do lançamento 200 (status V, pessoa 20) tem o produto 77, que não está cadastrado: corrija o "
           "item antes de gerar o SPED PIS/COFINS.";
    QTest::newRow("document without a model")
        << "update Lancto set dsModelo = null"
        << "O lançamento 200 (status V, pessoa 20) está sem modelo de documento: informe o modelo antes de gerar o "
           "SPED PIS/COFINS.";
}

// A document the file cannot declare whole stops the generation and is
// named, instead of leaving it (or its item) out of the file.
void TestPisCofinsAC::nothingDroppedInSilence()
{
    QFETCH(QString, correcao);
    QFETCH(QString, mensagem);
    documento(*m_db);
    item(*m_db);
    item(*m_db, {{"cdIteLcto", 2}});
    m_db->exec(correcao);
    try {
        blocoC();
        QFAIL("the generation went on");
    } catch (const ErroMostrado &e) {
        QCOMPARE(e.message(), mensagem);
    }
}

QTEST_GUILESS_MAIN(TestPisCofinsAC)
#include "tst_piscofins_ac.moc"
