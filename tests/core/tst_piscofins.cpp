/*
 * Tests the SPED PIS/COFINS file on hand-written rows, building each slot's data in a fresh
 * database: init deletes and reopens the file, and cleanup closes it before the next init. Block 0
 * is produced by piscofinsfixture::block0 into a MemoryLineSink and compared line by line or field
 * by field. Whole-file tests write through gerarArquivoSpedPisCofins and compare the bytes. The
 * checks before generating go through verificaSpedPisCofins, which speaks to a
 * RecordingInterlocutor that records every message and replays scripted answers. The CFOP list
 * functions are tested for what they accept when a code is added and for rolling back a failed
 * save.
 */
#include "PisCofinsFixture.h"
#include "SpedFileChecks.h"
#include "TestDb.h"

#include "erros/Erros.h"
#include "sped/piscofins/GeracaoSpedPisCofins.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::sped::piscofins;
using piscofinsfixture::march2024;

// The PIS/COFINS file on small hand-written data: block 0 register by
// register, the selections by regime, the whole file with its block 9, the
// checks before generating and the CFOP lists. Expected lines are worked
// out from the layout and the fixture's rows.
class TestPisCofins : public QObject {
    Q_OBJECT

private slots:
    // Removes the previous slot's file before opening, because m_dir is shared by all slots and
    // old rows would change every count.
    void init();
    // Closes the database so the next init can delete its file.
    void cleanup();

    void header_data();
    void header();
    void receiptMustHave41Characters_data();
    void receiptMustHave41Characters();
    void regime0110_data();
    void regime0110();
    void grossRevenueSplit0111();
    void unknownRegimeStops();
    void establishment0140();
    void declaredByRegime_data();
    void declaredByRegime();
    void participantAndItemLines();
    void personOfNoKindIsDeclared();
    void textsOfTheInvoicesBlockCWrites();
    void productsTheFiscalPrintersSold();
    void wholeFileWithoutDocuments();
    void wholeFileWithoutGeneratingCfops();
    void offlineNfce_data();
    void offlineNfce();
    void addingCfops_data();
    void addingCfops();
    void savingCfopListsIsAllOrNothing();

private:
    // Fills the rows shared by the regime and block 0 tests; the company row must be written
    // before it by piscofinsfixture::company.
    void documentsOfMarch();

    QTemporaryDir m_dir;
    // Owned here; reset in cleanup and replaced in init.
    std::unique_ptr<Database> m_db;
};

namespace {

// Stands in for the user during the checks: notices, errors and questions all go to `messages`, in
// order, so a test can compare the exact texts.
class RecordingInterlocutor : public sped::Interlocutor {
public:
    void atencao(const QString &texto) override { messages << texto; }
    void erro(const QString &texto) override { messages << texto; }
    bool confirma(const QString &texto) override
    {
        messages << texto;
        // Answers are used in order; once they run out each further question is declined.
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    // Records the path and opens nothing.
    void abreArquivo(const QString &caminho) override { opened << caminho; }
    QStringList messages;
    QStringList opened;
    QList<bool> answers;
};

// Updates a product row that spedfixture::product must have inserted; on a missing code it changes
// nothing. `anp` defaults to an empty code.
void setProduct(Database &db, int code, const char *name, int classCode, const char *rate, const char *anp = "")
{
    db.exec(QStringLiteral("update produto set dsProdutoNota = :n, cdClassificacaoFiscal = :c, dsCodTributacao = :r, "
                           "cdANP = :a where cdProduto = :p"),
            {{"n", name}, {"c", classCode}, {"r", rate}, {"a", anp}, {"p", code}});
}

} // namespace

void TestPisCofins::init()
{
    QFile::remove(m_dir.filePath(QStringLiteral("t.db")));
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("t.db")));
}

void TestPisCofins::cleanup()
{
    m_db.reset();
}

void TestPisCofins::header_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<int>("situation");
    QTest::addColumn<int>("activity");
    QTest::addColumn<QString>("expected");

    // 41 characters, the only length receiptMustHave41Characters accepts.
    const QString recibo(41, u'7');
    // Going by the expected lines, kind 0 writes an empty receipt field, and situation 5 leaves
    // its field empty while 0 below writes "0".
    QTest::newRow("normal, no special situation, activity 9")
        << QDate(2024, 3, 1) << QDate(2024, 3, 31) << 0 << QString() << 5 << 9
        << "|0000|006|0|||01032024|31032024|LOJA TESTE LTDA|12345678000195|SP|3550308||00|9|";
    QTest::newRow("a normal file drops a receipt typed before")
        << QDate(2024, 3, 1) << QDate(2024, 3, 31) << 0 << recibo << 5 << 2
        << "|0000|006|0|||01032024|31032024|LOJA TESTE LTDA|12345678000195|SP|3550308||00|2|";
    // The period ends on the 15th, yet the header shows 31012019: the end written is the month's
    // last day.
    QTest::newRow("rectifying, merger, end on the 15th, 2019")
        << QDate(2019, 1, 1) << QDate(2019, 1, 15) << 1 << recibo << 2 << 2
        << "|0000|005|1|2|" + recibo + "|01012019|31012019|LOJA TESTE LTDA|12345678000195|SP|3550308||00|2|";
    QTest::newRow("December 2018, opening") << QDate(2018, 12, 1) << QDate(2018, 12, 31) << 0 << QString() << 0 << 0
                                            << "|0000|004|0|0||01122018|31122018|LOJA TESTE LTDA|12345678000195|SP|"
                                               "3550308||00|0|";
}

void TestPisCofins::header()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, kind);
    QFETCH(QString, receipt);
    QFETCH(int, situation);
    QFETCH(int, activity);
    QFETCH(QString, expected);
    piscofinsfixture::company(*m_db, QStringLiteral("R"));
    SpedPisCofinsParams p = march2024();
    p.periodo = {start, end};
    p.tipo_escrituracao = kind;
    p.numero_recibo_anterior = receipt;
    p.indicador_situacao_especial = situation;
    p.indicador_atividade = activity;
    const sped::MemoryLineSink sink = piscofinsfixture::block0(*m_db, p);
    QCOMPARE(sink.lines.value(0), expected);
    QCOMPARE(sink.lines.value(1), QStringLiteral("|0001|0|"));
}

void TestPisCofins::receiptMustHave41Characters_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("accepted");
    // Only exactly 41 passes; one character short or over, or none, is refused.
    QTest::newRow("41") << 41 << true;
    QTest::newRow("40") << 40 << false;
    QTest::newRow("42") << 42 << false;
    QTest::newRow("empty") << 0 << false;
}

void TestPisCofins::receiptMustHave41Characters()
{
    QFETCH(int, length);
    QFETCH(bool, accepted);
    piscofinsfixture::company(*m_db, QStringLiteral("R"));
    SpedPisCofinsParams p = march2024();
    // Kind 1 is a rectifying file, the case where the previous receipt is checked.
    p.tipo_escrituracao = 1;
    p.numero_recibo_anterior = QString(length, u'1');
    RecordingInterlocutor i;
    const QString pasta = m_dir.filePath(QStringLiteral("saida"));
    // The check returns false and shows one notice; generation also throws ParametroInvalido, so
    // the check cannot be skipped by generating directly.
    QCOMPARE(verificaSpedPisCofins(*m_db, p, QStringLiteral("DEMO"), pasta, i), accepted);
    QCOMPARE(i.messages, accepted ? QStringList()
                                  : QStringList{QStringLiteral("O Número do recibo da escrituração anterior a ser "
                                                               "retificada deve ter 41 caracteres")});
    if (!accepted)
        QVERIFY_THROWS_EXCEPTION(ParametroInvalido, gerarArquivoSpedPisCofins(*m_db, p, pasta));
}

void TestPisCofins::regime0110_data()
{
    QTest::addColumn<QString>("regime");
    QTest::addColumn<int>("apportionment"); // index of the window's box
    QTest::addColumn<QString>("expected");
    // R gives 1 in the first field with method and criterion filled; N gives 2 with the criterion
    // 9 and no method; any other letter leaves both empty.
    QTest::newRow("non-cumulative, direct") << "R" << 0 << "|0110|1|1|1||";
    QTest::newRow("cumulative: criterion, no method") << "N" << 1 << "|0110|2||1|9|";
    QTest::newRow("another letter: neither") << "S" << 1 << "|0110|||1||";
    // E is read as the cumulative regime.
    QTest::newRow("E read as N") << "E" << 0 << "|0110|2||1|9|";
}

void TestPisCofins::regime0110()
{
    QFETCH(QString, regime);
    QFETCH(int, apportionment);
    QFETCH(QString, expected);
    piscofinsfixture::company(*m_db, regime);
    SpedPisCofinsParams p = march2024();
    // The third argument 9 is what the cumulative rows show as the last field of 0110.
    const ValoresDoRegime valores = valoresDoRegime(tpEmpresa(*m_db), apportionment, 9);
    p.metodo_apropriacao = valores.metodo_apropriacao;
    p.INDICADOR_CRITERIO_APURACAO = valores.INDICADOR_CRITERIO_APURACAO;
    const sped::MemoryLineSink sink = piscofinsfixture::block0(*m_db, p);
    QCOMPARE(spedfixture::linesOf(sink, QStringLiteral("0110")), QStringList{expected});
    // These rows never use method 2, so there is no 0111; grossRevenueSplit0111 covers the case
    // with it.
    QVERIFY(spedfixture::linesOf(sink, QStringLiteral("0111")).isEmpty());
}

void TestPisCofins::grossRevenueSplit0111()
{
    piscofinsfixture::company(*m_db, QStringLiteral("R"));
    piscofinsfixture::cfop(*m_db, "5102", 1);
    // The third argument marks the CFOP as generating and the fourth as zeroing, as the list tests
    // below read them back.
    piscofinsfixture::cfop(*m_db, "5929", 1, 1);
    for (int code : {1, 2, 3})
        spedfixture::product(*m_db, code);
    spedfixture::person(*m_db, 10, "J", "FORNECEDOR A", "11.222.333/0001-81");
    // A sale of 100,00: 31,00 outside the incidence (both CSTs 06), 69,00
    // taxed; its item of a zeroing CFOP (already sold by a printer) is no
    // revenue of the file.
    spedfixture::document(*m_db, QStringLiteral("A"), "S", 10, 2, "55", "P", "2024-03-05", "5102");
    // Two units of 15,50 make the 31,00 outside the incidence.
    piscofinsfixture::item(*m_db, QStringLiteral("A"), "S", 10, 1, 1, "5102", 2, 15.50, "06", "06");
    piscofinsfixture::item(*m_db, QStringLiteral("A"), "S", 10, 2, 2, "5102", 1, 69.00, "01", "01");
    // 10,00 under the zeroing 5929 must not reach any total of 0111.
    piscofinsfixture::item(*m_db, QStringLiteral("A"), "S", 10, 3, 2, "5929", 1, 10.00, "01", "01");
    // An NFC-e of 20,25 exempt (07); a purchase, a cancelled note and
    // April's note are no revenue of March.
    spedfixture::document(*m_db, QStringLiteral("C"), "S", 10, 2, "65", "P", "2024-03-06", "5102");
    // Sets the NFC-e's total to its single item's 20,25.
    m_db->exec(QStringLiteral("update Lancto set vlValor = 20.25 where dsLancamento = 'C'"));
    piscofinsfixture::item(*m_db, QStringLiteral("C"), "S", 10, 1, 3, "5102", 1, 20.25, "07", "07");
    spedfixture::document(*m_db, QStringLiteral("B"), "E", 10, 1, "55", "T", "2024-03-20");
    piscofinsfixture::item(*m_db, QStringLiteral("B"), "E", 10, 1, 3, "5102", 1, 50.25, "50", "50");
    spedfixture::document(*m_db, QStringLiteral("E"), "S", 10, 2, "55", "P", "2024-03-07", "5102");
    // Situation 2 makes E the cancelled note left out of revenue.
    m_db->exec(QStringLiteral("update Lancto set nrCod_Sit = 2 where dsLancamento = 'E'"));
    piscofinsfixture::item(*m_db, QStringLiteral("E"), "S", 10, 1, 1, "5102", 1, 50, "06", "06");
    spedfixture::document(*m_db, QStringLiteral("D"), "S", 10, 2, "55", "P", "2024-04-01", "5102");
    piscofinsfixture::item(*m_db, QStringLiteral("D"), "S", 10, 1, 1, "5102", 1, 999, "06", "06");
    // The fiscal printers' sales: 12,00 monophasic (04), 8,00 taxed; the
    // cancelled one is none.
    m_db->exec(QStringLiteral(
        "insert into ReducaoZ_R5 (nrFabricacao, dtMovimento, dsCodigoProduto, dsIndicadorCancelamento, "
        "vlValorTotalLiquido, CST_PIS, CST_COFINS) values ('E1', '2024-03-08', '1', 'N', 12, '04', '04'), "
        "('E1', '2024-03-08', '2', 'N', 8, '01', '01'), ('E1', '2024-03-08', '2', 'S', 5, '04', '04')"));

    SpedPisCofinsParams p = march2024();
    // Method 2 is the one that makes the block carry 0111, shown as the "2" in the third field of
    // 0110.
    p.metodo_apropriacao = QStringLiteral("2");
    const sped::MemoryLineSink sink = piscofinsfixture::block0(*m_db, p);
    QCOMPARE(spedfixture::linesOf(sink, QStringLiteral("0110")), QStringList{"|0110|1|2|1||"});
    // Total 100,00 + 20,25 + 12,00 + 8,00 = 140,25; outside the incidence
    // 31,00 + 20,25 + 12,00 = 63,25; taxed 77,00.
    QCOMPARE(spedfixture::linesOf(sink, QStringLiteral("0111")), QStringList{"|0111|77,00|63,25|0,00|0,00|140,25|"});
    // 0111 must come right after 0110.
    QCOMPARE(sink.lines.indexOf(QStringLiteral("|0111|77,00|63,25|0,00|0,00|140,25|")),
             sink.lines.indexOf(QStringLiteral("|0110|1|2|1||")) + 1);
}

// A regime letter the file cannot declare stops the generation before any
// file exists, naming the setting.
void TestPisCofins::unknownRegimeStops()
{
    // S is outside the letters 0110 can declare.
    piscofinsfixture::company(*m_db, QStringLiteral("S"));
    const QString pasta = m_dir.filePath(QStringLiteral("regime"));
    try {
        // Must throw before writing; returning means a file was made, and QFAIL ends the test.
        gerarArquivoSpedPisCofins(*m_db, march2024(), pasta);
        QFAIL("generated");
    } catch (const ParametroInvalido &e) {
        QCOMPARE(e.message(), QStringLiteral("O regime de tributação da empresa (campo tpEmpresa da configuração) está "
                                             "\"S\": informe R (não cumulativo) ou N (cumulativo) na configuração "
                                             "da empresa antes de gerar o SPED PIS/COFINS."));
    }
    // Hidden files are listed as well, so neither a partial nor a temporary file may remain.
    QVERIFY(QDir(pasta).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestPisCofins::establishment0140()
{
    piscofinsfixture::company(*m_db, QStringLiteral("R"));
    const sped::MemoryLineSink sink = piscofinsfixture::block0(*m_db, march2024());
    QCOMPARE(spedfixture::linesOf(sink, QStringLiteral("0140")),
             QStringList{"|0140||LOJA TESTE LTDA|12345678000195|SP|110042490114|3550308|||"});
    QCOMPARE(spedfixture::linesOf(sink, QStringLiteral("0100")),
             QStringList{"|0100|CONTADOR TESTE|12345678909|1SP000001||01310100|RUA B|5||CENTRO|1112345678||c@d.com|"
                         "3550308|"});
}

// March 2024: a purchase (10) of a CX item, a sale (20) carried by 30, an
// energy bill of 40, a fiscal printer's sale of item 4, a coupon (model 2D)
// of item 5, and April's sale (60) of item 6.
void TestPisCofins::documentsOfMarch()
{
    // Class 1 keeps full dots, class 2 has four digits, class 3 is a fuel class; rate T18 is 18%
    // with flag C, rate F carries flag F.
    Database &db = *m_db;
    db.exec(QStringLiteral("insert into clfiscal (cdCodigo, cdClassificacao) values (1, '2202.10.00'), (2, '2202'), "
                           "(3, '2710')"));
    db.exec(QStringLiteral("insert into aliquotas (dsCodTributacao, vlValor, dsFlag) values ('T18', 18, 'C'), "
                           "('F', 0, 'F')"));
    // Product 1 is the one with unit CX, which is why CX is declared in 0190 only when the
    // purchase is.
    spedfixture::product(db, 1, "CX");
    setProduct(db, 1, "PRODUTO UM", 2, "T18");
    spedfixture::product(db, 2);
    setProduct(db, 2, "PRODUTO DOIS", 1, "T18");
    spedfixture::product(db, 4);
    // The ANP code set here comes out as 0206 under item 4.
    setProduct(db, 4, "PRODUTO QUATRO", 3, "F", "320102001");
    spedfixture::product(db, 5);
    setProduct(db, 5, "PRODUTO CINCO", 1, "T18");
    spedfixture::product(db, 6);
    setProduct(db, 6, "PRODUTO SEIS", 1, "T18");
    piscofinsfixture::cfop(db, "1102", 0);
    piscofinsfixture::cfop(db, "5102", 1);
    // 1102 neither generating nor zeroing, 5102 generating, 5929 zeroing only.
    piscofinsfixture::cfop(db, "5929", 0, 1);

    spedfixture::person(db, 10, "J", "FORNECEDOR A", "11.222.333/0001-81");
    spedfixture::person(db, 20, "F", "CLIENTE B", "123.456.789-09");
    spedfixture::person(db, 30, "J", "TRANSPORTADORA C", "22.333.444/0001-90");
    spedfixture::person(db, 40, "J", "ENERGIA D", "33.444.555/0001-00");
    spedfixture::person(db, 60, "J", "CLIENTE DE ABRIL", "44.555.666/0001-11");
    // The consumer has no document number and, going by the rows below, is declared by no 0150.
    spedfixture::person(db, 70, "F", "CONSUMIDOR", "");

    spedfixture::document(db, QStringLiteral("E1"), "E", 10, 1, "55", "T", "2024-03-04", "1102");
    piscofinsfixture::item(db, QStringLiteral("E1"), "E", 10, 1, 1, "1102", 1, 10, "50", "50");
    spedfixture::document(db, QStringLiteral("S1"), "S", 20, 2, "55", "P", "2024-03-08", "5102");
    piscofinsfixture::item(db, QStringLiteral("S1"), "S", 20, 1, 2, "5102", 1, 10, "01", "01");
    // Links carrier 30 to S1; no register declares it.
    db.exec(QStringLiteral("insert into ITETRANSPORTADORA (dsLancamento, dsStatus, cdPessoa, CDCODIGO) values "
                           "('S1', 'S', 20, 30)"));
    // The spaces around the text are trimmed in 0450.
    db.exec(QStringLiteral("insert into TB_DADOS_COMP_SPED (dsLancamento, dsStatus, cdPessoa, COD_INF, TXT_COMPL) "
                           "values ('S1', 'S', 20, 'INF1', ' TEXTO DA NOTA ')"));
    // The energy bill (model 06) of supplier 40, which brings 40 into 0150 only in the
    // non-cumulative regime.
    db.exec(QStringLiteral("insert into tbFornecimento (dsModelo, cdParticipante, dtEmissao, dtEntradaSaida) values "
                           "('06', 40, '2024-03-09', '2024-03-10')"));
    // Printer sale of product 4, which keeps product 4 in 0200 even with no generating CFOP.
    db.exec(QStringLiteral("insert into ReducaoZ_R5 (nrFabricacao, dtMovimento, dsCodigoProduto, "
                           "dsCodTotalizadorParcial, dsIndicadorCancelamento) values ('ECF1', '2024-03-05', '4', "
                           "'01T1800', 'N')"));
    // The model 2D coupon under the zeroing 5929; product 5 is absent from every 0200 list.
    spedfixture::document(db, QStringLiteral("C1"), "S", 70, 2, "2D", "P", "2024-03-12", "5929");
    piscofinsfixture::item(db, QStringLiteral("C1"), "S", 70, 1, 5, "5929", 1, 10, "01", "01");
    // April's sale lies outside March, so participant 60 and product 6 are not declared through
    // it.
    spedfixture::document(db, QStringLiteral("S2"), "S", 60, 2, "55", "P", "2024-04-02", "5102");
    piscofinsfixture::item(db, QStringLiteral("S2"), "S", 60, 1, 6, "5102", 1, 10, "01", "01");
    // Only the description that ended the day before the period goes to 0205; the one covering
    // March does not.
    db.exec(QStringLiteral("insert into PRODUTO_ALT_SPED (cdProduto, DsDescricao, dtIni, dtFim) values "
                           "(2, 'NOME ANTIGO', '2023-01-01', '2024-02-29'), (2, 'NOME DE MARCO', '2024-03-01', "
                           "'2024-03-31')"));
}

void TestPisCofins::declaredByRegime_data()
{
    QTest::addColumn<QString>("regime");
    QTest::addColumn<bool>("generating"); // 5102 marked as generating
    QTest::addColumn<QStringList>("participants");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("items"); // by description
    QTest::addColumn<int>("texts");

    // The energy supplier (40) is declared where its bill is in C500: in the
    // non-cumulative regime, which takes a credit on it. The carrier (30) and
    // the model 2D coupon's product (5) are named by no register of the file.
    QTest::newRow("R: every document of the period")
        << "R" << true << QStringList{"10", "20", "40"} << QStringList{"CX", "UN"} << QStringList{"2", "4", "1"} << 1;
    // Cumulative: the sale S1 brings participant 20 and product 2, and the printer brings product
    // 4; purchase and energy bill add nothing.
    QTest::newRow("N: only what the revenue documents bring")
        << "N" << true << QStringList{"20"} << QStringList{"UN"} << QStringList{"2", "4"} << 1;
    QTest::newRow("E as N") << "E" << true << QStringList{"20"} << QStringList{"UN"} << QStringList{"2", "4"} << 1;
    // With no generating CFOP S1 drops out too, and with it unit UN's other source and the note's
    // text, leaving the printer's product 4.
    QTest::newRow("N without generating CFOPs: printers only")
        << "N" << false << QStringList{} << QStringList{"UN"} << QStringList{"4"} << 0;
}

void TestPisCofins::declaredByRegime()
{
    QFETCH(QString, regime);
    QFETCH(bool, generating);
    QFETCH(QStringList, participants);
    QFETCH(QStringList, units);
    QFETCH(QStringList, items);
    QFETCH(int, texts);
    piscofinsfixture::company(*m_db, regime);
    documentsOfMarch();
    // Clears the generating flag of every registered CFOP.
    if (!generating)
        m_db->exec(QStringLiteral("update cfop set gerar_piscofins = 0"));
    const sped::MemoryLineSink sink = piscofinsfixture::block0(*m_db, march2024());
    // Field 1 of each line of the register, in file order.
    QCOMPARE(piscofinsfixture::fieldOf(sink, QStringLiteral("0150"), 1), participants);
    QCOMPARE(piscofinsfixture::fieldOf(sink, QStringLiteral("0190"), 1), units);
    QCOMPARE(piscofinsfixture::fieldOf(sink, QStringLiteral("0200"), 1), items);
    QCOMPARE(spedfixture::linesOf(sink, QStringLiteral("0450")).size(), texts);
    // 0990 counts the block's lines, itself included.
    QCOMPARE(sink.lines.last(), QStringLiteral("|0990|%1|").arg(sink.lines.size()));
}

void TestPisCofins::participantAndItemLines()
{
    piscofinsfixture::company(*m_db, QStringLiteral("R"));
    documentsOfMarch();
    const sped::MemoryLineSink sink = piscofinsfixture::block0(*m_db, march2024());
    const QStringList expected = {
        "|0140||LOJA TESTE LTDA|12345678000195|SP|110042490114|3550308|||",
        "|0150|10|FORNECEDOR A|1058|11222333000181||110042490114|3550308||RUA A|10||CENTRO|",
        "|0150|20|CLIENTE B|1058||12345678909||3550308||RUA A|10||CENTRO|",
        "|0150|40|ENERGIA D|1058|33444555000100||110042490114|3550308||RUA A|10||CENTRO|",
        "|0190|CX|CX.|",
        "|0190|UN|UN.|",
        "|0200|2|PRODUTO DOIS|||UN|00|22021000||22||18,00|",
        // Only the description that ended on the day before the period.
        "|0205|NOME ANTIGO|01012023|29022024|2|",
        // Not an NCM item (substitution rate code): no NCM, genre 00.
        "|0200|4|PRODUTO QUATRO|||UN|00|||00||0,00|",
        "|0206|320102001|",
        // A four-digit class is filled with zeros in front.
        "|0200|1|PRODUTO UM|||CX|00|00002202||00||18,00|",
        "|0450|INF1|TEXTO DA NOTA|",
    };
    // The slice starts at 0140, which must come after the header (index above 0), and the expected
    // lines must follow it without a gap.
    const qsizetype start = sink.lines.indexOf(expected.first());
    QVERIFY(start > 0);
    QCOMPARE(sink.lines.mid(start, expected.size()), expected);
}

// A supplier registered as neither company nor individual is still the
// COD_PART of its invoice: it is declared, without CNPJ, CPF or IE.
void TestPisCofins::personOfNoKindIsDeclared()
{
    piscofinsfixture::company(*m_db, QStringLiteral("R"));
    documentsOfMarch();
    // Clears the person's kind, leaving it neither company nor individual.
    m_db->exec(QStringLiteral("update Pessoa set existir = null where cdPessoa = 10"));
    const sped::MemoryLineSink sink = piscofinsfixture::block0(*m_db, march2024());
    QCOMPARE(spedfixture::linesOf(sink, QStringLiteral("0150")).value(0),
             QStringLiteral("|0150|10|FORNECEDOR A|1058||||3550308||RUA A|10||CENTRO|"));
}

// 0450 declares the texts C110 names: a purchase issued in February and
// entered in March is in March's block C, one issued in March and entered in
// April is not; each code once.
void TestPisCofins::textsOfTheInvoicesBlockCWrites()
{
    piscofinsfixture::company(*m_db, QStringLiteral("R"));
    documentsOfMarch();
    // A purchase issued on `issued` and entered on `entered`, with one item and a text under
    // `code`; block C picks it by entry date, as the expected 0450 lines show.
    const auto purchase = [this](const char *number, const char *issued, const char *entered, const char *code) {
        m_db->exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, cdTipo, dsModelo, dsEmitente, "
                                  "nrCod_Sit, dtEmissao, Dt_Efefiva_E_S, dsCFOP) values (:n, 'E', 10, 1, '55', 'T', 0, "
                                  ":i, :e, '1102')"),
                   {{"n", number}, {"i", issued}, {"e", entered}});
        piscofinsfixture::item(*m_db, QString::fromLatin1(number), "E", 10, 1, 1, "1102", 1, 10, "50", "50");
        m_db->exec(QStringLiteral("insert into TB_DADOS_COMP_SPED (dsLancamento, dsStatus, cdPessoa, COD_INF, "
                                  "TXT_COMPL) values (:n, 'E', 10, :c, 'TEXTO')"),
                   {{"n", number}, {"c", code}});
    };
    // Issued in February, entered in March: its code FEV is declared.
    purchase("E2", "2024-02-27", "2024-03-02", "FEV");
    // Entered in April: its code ABR is not.
    purchase("E3", "2024-03-28", "2024-04-01", "ABR");
    // The same code worded otherwise on another document is declared once.
    purchase("E4", "2024-03-05", "2024-03-05", "FEV");
    // With FEV worded two ways, the expected single 0450 carries E4's wording.
    m_db->exec(QStringLiteral("update TB_DADOS_COMP_SPED set TXT_COMPL = 'OUTRO TEXTO' where dsLancamento = 'E4'"));
    const sped::MemoryLineSink sink = piscofinsfixture::block0(*m_db, march2024());
    QCOMPARE(spedfixture::linesOf(sink, QStringLiteral("0450")),
             (QStringList{"|0450|FEV|OUTRO TEXTO|", "|0450|INF1|TEXTO DA NOTA|"}));
}

// 0200 declares every product C481/C485 name: a sale under a totaliser
// written in another form counts too, its code read as the product's number
// ("006" is product 6); a sale only cancelled, of a totaliser of no
// product, does not.
void TestPisCofins::productsTheFiscalPrintersSold()
{
    // Cumulative and with no generating CFOP, so only the printers' sales can name products in
    // 0200.
    piscofinsfixture::company(*m_db, QStringLiteral("N"));
    documentsOfMarch();
    m_db->exec(QStringLiteral("update cfop set gerar_piscofins = 0"));
    // " 006 " is trimmed and read as number 6; "T18,00" is another form of the totaliser; the
    // second row is a cancelled sale of totaliser "Can-T".
    m_db->exec(QStringLiteral("insert into ReducaoZ_R5 (nrFabricacao, dtMovimento, dsCodigoProduto, "
                              "dsCodTotalizadorParcial, dsIndicadorCancelamento) values ('ECF1', '2024-03-06', ' 006 ', "
                              "'T18,00', 'N'), ('ECF1', '2024-03-06', '2', 'Can-T', 'S')"));
    const sped::MemoryLineSink sink = piscofinsfixture::block0(*m_db, march2024());
    // Product 6 is declared through the printer although its only document is April's.
    QCOMPARE(piscofinsfixture::fieldOf(sink, QStringLiteral("0200"), 1), (QStringList{"4", "6"}));
}

void TestPisCofins::wholeFileWithoutDocuments()
{
    piscofinsfixture::company(*m_db, QStringLiteral("R"));
    // Ç and Õ are in the name to check the file's single-byte encoding.
    m_db->exec(QStringLiteral("update configuracao set dsRazaoSocial = 'CONFECÇÕES LTDA'"));
    // The account text has spaces around it, which 0500 trims; the inclusion date is written as
    // 01012024.
    m_db->exec(QStringLiteral("insert into tb_Registro0500SPED (dtInclusao, Codigo, dsNome, dsTipo, dsNatureza, Nivel, "
                              "dsContaRelacionada, CnpjEstabelecimento) values ('2024-01-01', '1.1.01', ' CAIXA ', 'A', "
                              "'01', '4', '1.01.01.01.01', '12345678000195')"));
    // Block 0 has 7 lines and the eight empty blocks 2 each, 23 in all; block 9 is 9001, 27 lines
    // of 9900, 9990 and 9999, 30 lines; 23 + 30 = 53.
    const QStringList expected = {
        "|0000|006|0|||01032024|31032024|CONFECÇÕES LTDA|12345678000195|SP|3550308||00|2|",
        "|0001|0|",
        "|0100|CONTADOR TESTE|12345678909|1SP000001||01310100|RUA B|5||CENTRO|1112345678||c@d.com|3550308|",
        "|0110|1|1|1||",
        "|0140||CONFECÇÕES LTDA|12345678000195|SP|110042490114|3550308|||",
        "|0500|01012024|01|A|4|1.1.01|CAIXA|1.01.01.01.01|12345678000195|",
        "|0990|7|",
        "|A001|1|", "|A990|2|", "|C001|1|", "|C990|2|", "|D001|1|", "|D990|2|",
        "|F001|1|", "|F990|2|", "|I001|1|", "|I990|2|", "|M001|1|", "|M990|2|", "|P001|1|", "|P990|2|",
        "|1001|1|", "|1990|2|",
        "|9001|0|",
        "|9900|0000|1|", "|9900|0001|1|", "|9900|0100|1|", "|9900|0110|1|", "|9900|0140|1|", "|9900|0500|1|",
        "|9900|0990|1|", "|9900|A001|1|", "|9900|A990|1|", "|9900|C001|1|", "|9900|C990|1|", "|9900|D001|1|",
        "|9900|D990|1|", "|9900|F001|1|", "|9900|F990|1|", "|9900|I001|1|", "|9900|I990|1|", "|9900|M001|1|",
        "|9900|M990|1|", "|9900|P001|1|", "|9900|P990|1|", "|9900|1001|1|", "|9900|1990|1|",
        // Block 9's own: 23 registers above and these four.
        "|9900|9001|1|", "|9900|9900|27|", "|9900|9990|1|", "|9900|9999|1|",
        "|9990|30|",
        "|9999|53|",
    };
    QByteArray bytes;
    for (const QString &l : expected)
        bytes += l.toLatin1() + "\r\n"; // Ç and Õ are the same bytes in Windows-1252
    // Makes sure the expected bytes hold Ç and Õ as one byte each, so the comparison below tests
    // the encoding.
    QVERIFY(bytes.contains("CONFEC\xC7\xD5" "ES"));

    const QString pasta = m_dir.filePath(QStringLiteral("arquivo"));
    const sped::ArquivoGerado arquivo = gerarArquivoSpedPisCofins(*m_db, march2024(), pasta);
    // The name is built from month, year and CNPJ.
    QCOMPARE(arquivo.caminho, QDir(pasta).filePath(QStringLiteral("EFDPISCOFINS_032024_12345678000195.txt")));
    QCOMPARE(arquivo.linhas, 53);
    QFile f(arquivo.caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    // Only the generated file may be left in the folder.
    QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(arquivo.caminho).fileName()});
}

// With no CFOP marked as generating, a cumulative-regime file has no
// invoice and no revenue in block M; its utility bill gives no credit in
// this regime, so neither it nor its supplier is declared.
void TestPisCofins::wholeFileWithoutGeneratingCfops()
{
    piscofinsfixture::company(*m_db, QStringLiteral("N"));
    documentsOfMarch();
    m_db->exec(QStringLiteral("update cfop set gerar_piscofins = 0"));
    // Builds the whole file in memory instead of on disk.
    const sped::MemoryLineSink sink = piscofinsfixture::file(*m_db, march2024());
    for (const char *reg : {"0150", "C100", "C170", "C175", "C500", "M400", "M800"})
        QVERIFY2(spedfixture::linesOf(sink, QString::fromLatin1(reg)).isEmpty(), reg);
    QCOMPARE(spedfixture::linesOf(sink, QStringLiteral("M001")), QStringList{"|M001|1|"});
    // What remains must still pass the shared checks of the closing registers.
    spedchecks::confereFechamentos(sink.lines);
}

void TestPisCofins::offlineNfce_data()
{
    QTest::addColumn<int>("offline");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("proceeds");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("last");

    // Lines are separated by a bare CR; each offline NFC-e is listed with its number and date.
    const QString question = QStringLiteral("Existe (m) 2 NFCe off line, deseja gerar mesmo assim?\rNFC-e 0, emitida "
                                            "em 31/03/2024.\rNFC-e 1, emitida em 31/03/2024.");
    QTest::newRow("none") << 0 << "CAIXA" << QList<bool>() << true << 0 << QString();
    QTest::newRow("a user says no") << 2 << "CAIXA" << QList<bool>{false} << false << 1 << question;
    // A user other than ADM who answers yes gets a notice that the NFC-e must be sent again first,
    // and the check fails.
    QTest::newRow("a user says yes, and is stopped")
        << 2 << "CAIXA" << QList<bool>{true} << false << 1
        << "Existe (m) 2 NFCe off line. Você terá que reenviá-las antes de gerar o SPED.\rNFC-e 0, emitida em "
           "31/03/2024.\rNFC-e 1, emitida em 31/03/2024.";
    // ADM is asked twice and only two yes answers let the check pass.
    QTest::newRow("ADM says yes twice") << 2 << "ADM" << QList<bool>{true, true} << true << 2 << question;
    QTest::newRow("ADM says yes, then no") << 2 << "ADM" << QList<bool>{true, false} << false << 2 << question;
}

void TestPisCofins::offlineNfce()
{
    QFETCH(int, offline);
    QFETCH(QString, user);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, proceeds);
    QFETCH(int, questions);
    QFETCH(QString, last);
    piscofinsfixture::company(*m_db, QStringLiteral("R"));
    // An empty protocol on the last day of March makes each of these an offline NFC-e.
    for (int n = 0; n < offline; ++n)
        m_db->exec(QStringLiteral("insert into xml_emitidos (dsLancamento, dtEmissao, nrprotocolo, nrCod_Sit) values "
                                  "(:n, '2024-03-31 22:10:00', '', 0)"),
                   {{"n", QString::number(n)}});
    // Authorised, or of another month: not counted.
    m_db->exec(QStringLiteral("insert into xml_emitidos (dsLancamento, dtEmissao, nrprotocolo, nrCod_Sit) values "
                              "('X', '2024-03-10', '135240000000001', 0), ('Y', '2024-04-01', '', 0)"));
    RecordingInterlocutor i;
    i.answers = answers;
    QCOMPARE(verificaSpedPisCofins(*m_db, march2024(), user, m_dir.filePath(QStringLiteral("saida")), i), proceeds);
    // Questions are told from notices by their closing words.
    QCOMPARE(int(i.messages.filter(QStringLiteral("deseja gerar mesmo assim?")).size()), questions);
    QCOMPARE(i.messages.isEmpty() ? QString() : i.messages.last(), last);
}

void TestPisCofins::addingCfops_data()
{
    QTest::addColumn<bool>("generating"); // which list
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("title"); // empty: accepted
    QTest::addColumn<QString>("text");

    // Exits (5xxx) and sales returns such as 1202 are accepted for the generating list; an entry
    // and a five-digit code are refused.
    QTest::newRow("exit") << true << "5102" << QStringList() << "" << "";
    QTest::newRow("sales return") << true << "1202" << QStringList() << "" << "";
    QTest::newRow("an entry") << true << "1102" << QStringList() << "Atenção"
                              << "1102 não é um CFOP de saída nem de devolução.";
    QTest::newRow("five digits") << true << "51020" << QStringList() << "Atenção"
                                 << "51020 não é um CFOP de saída nem de devolução.";
    // A duplicate in the generating list is reported as information, not as a warning.
    QTest::newRow("listed") << true << "5102" << QStringList{"5102"} << "Informação"
                            << "O CFOP 5102 já existe na lista";
    QTest::newRow("not registered") << true << "5999" << QStringList() << "Atenção"
                                    << "O CFOP 5999 não existe no cadastro";
    // The zeroing list takes any class, but a duplicate there is a warning.
    QTest::newRow("zeroing: any class") << false << "1102" << QStringList() << "" << "";
    QTest::newRow("zeroing: listed") << false << "5102" << QStringList{"5102"} << "Atenção"
                                     << "O CFOP 5102 já existe na lista";
    QTest::newRow("zeroing: not registered") << false << "5999" << QStringList() << "Atenção"
                                             << "O CFOP 5999 não existe no cadastro";
}

void TestPisCofins::addingCfops()
{
    QFETCH(bool, generating);
    QFETCH(QString, code);
    QFETCH(QStringList, list);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // Registers 1102, 1202 and 5102 only, so 5999 and 51020 are unknown.
    for (const char *c : {"1102", "1202", "5102"})
        piscofinsfixture::cfop(*m_db, c, 0);
    // An empty optional means the code is accepted.
    const std::optional<AvisoCfop> aviso = generating ? verificaInclusaoGerador(*m_db, code, list)
                                                      : verificaInclusaoZerador(*m_db, code, list);
    QCOMPARE(aviso ? aviso->titulo : QString(), title);
    QCOMPARE(aviso ? aviso->texto : QString(), text);
    // The `informacao` flag must be set exactly when the title is Informação.
    QCOMPARE(aviso && aviso->informacao, title == u"Informação");
}

void TestPisCofins::savingCfopListsIsAllOrNothing()
{
    piscofinsfixture::cfop(*m_db, "5102", 1);
    piscofinsfixture::cfop(*m_db, "5405", 0);
    piscofinsfixture::cfop(*m_db, "5929", 0, 1);
    // The second list's update fails: the first one's is undone. (The
    // trigger is SQLite's own, created beside the program's statements.)
    QSqlQuery ddl(m_db->handle());
    // Aborts any update of zerar_piscofins, so the second list's update fails.
    QVERIFY(ddl.exec(QStringLiteral("create trigger falha before update of zerar_piscofins on cfop begin "
                                    "select raise(abort, 'disco cheio'); end")));
    // The first argument is the generating list, the second the zeroing one; the throw must leave
    // both lists as they were.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, salvaListasCfop(*m_db, {"5405"}, {}));
    QCOMPARE(cfopsGeradores(*m_db), QStringList{"5102"});
    QCOMPARE(cfopsZeradores(*m_db), QStringList{"5929"});
    QVERIFY(ddl.exec(QStringLiteral("drop trigger falha")));

    // A save replaces each list whole: 5405 joins 5102 and the empty zeroing list clears 5929.
    salvaListasCfop(*m_db, {"5405", "5102"}, {});
    QCOMPARE(cfopsGeradores(*m_db), (QStringList{"5102", "5405"}));
    QVERIFY(cfopsZeradores(*m_db).isEmpty());
    // A code is a bound value: quotes in it match no CFOP and mark nothing.
    salvaListasCfop(*m_db, {"5102') or ('1' = '1"}, {});
    QVERIFY(cfopsGeradores(*m_db).isEmpty());
    // An empty list matches nothing, not even an item without CFOP.
    SqlParams params;
    // An empty list gives a condition that is always false and binds no parameter.
    QCOMPARE(condicaoEmLista(QStringLiteral("I.dsCFOP"), {}, QStringLiteral("g"), params), QStringLiteral("1 = 0"));
    QVERIFY(params.isEmpty());
}

QTEST_GUILESS_MAIN(TestPisCofins)
#include "tst_piscofins.moc"
