/*
 * Qt tests that build SPED fiscal blocks D and E from rows written into a fresh SQLite file and
 * compare every emitted line with text worked out by hand. Before each test, init opens the file,
 * binds FixedProcedures to it and registers a company in SE and buyer 20; after each test, cleanup
 * releases both and deletes the file. Each test inserts its own rows, calls gera for one block,
 * and checks the whole output or only the registers picked by linesOf. ownStateComputation works
 * differently: it drives EscritorSped and TBlocoE directly, so that block E's ICMS computation
 * sees analytic lines fed in by the test.
 */
#include "SpedFixture.h"

#include "erros/Erros.h"
#include "sped/fiscal/BlocoD.h"
#include "sped/fiscal/BlocoE.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::sped;
using namespace orvel::sped::fiscal;
using namespace spedfixture;

// Blocks D (freight and telecom) and E (DIFAL and poverty fund), worked out
// by hand from their rules.
class TestBlocosDE : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyBlocks();
    void freightDocuments();
    void telecomBills();
    void difalPerState();
    void entriesAloneWriteNothing();
    void difalWithoutDestinationState();
    void ownStateComputation_data();
    void ownStateComputation();

private:
    template <typename Bloco>
    MemoryLineSink gera(const SpedFiscalParams &p = march2024());
    void saida(const QString &numero, const char *uf, double difal, double fcp, double remetente,
               const char *cancelada = "");

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FixedProcedures> m_procs;
};

void TestBlocosDE::init()
{
    // QTest runs init before every test slot, so each test starts from an empty database at the
    // same path.
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("de.db")));
    // Built on the database just opened, so it must come after it and be dropped before it.
    m_procs = std::make_unique<FixedProcedures>(*m_db);
    // SE is the company's own state: the DIFAL tests expect an E300 for SE beside the destination
    // state, and gera passes the same state.
    company(*m_db, QStringLiteral("12.345.678/0001-95"), QStringLiteral("SE"));
    // Person 20 is the buyer that saida points to and whose address difalWithoutDestinationState
    // edits.
    person(*m_db, 20, "F", "CONSUMIDOR", "529.982.247-25", "C");
}

void TestBlocosDE::cleanup()
{
    // The procedures were built on *m_db, so they are released first.
    m_procs.reset();
    m_db.reset();
    // m_dir lives as long as the test object, not one test, so the file is deleted here and the
    // next init creates it again.
    QFile::remove(m_dir.filePath(QStringLiteral("de.db")));
}

template <typename Bloco>
MemoryLineSink TestBlocosDE::gera(const SpedFiscalParams &p)
{
    // The state passed here has to match the company's state set in init.
    return geraBloco<Bloco>(*m_db, *m_procs, p, QStringLiteral("SE"));
}

void TestBlocosDE::saida(const QString &numero, const char *uf, double difal, double fcp, double remetente,
                         const char *cancelada)
{
    // Every exit row shares the same type, model, emission date (10 March 2024) and CFOP 6108.
    // Only the number, destination state, the three amounts and the cancel flag change, and these
    // are bound by name from the map.
    m_db->exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, cdTipo, dsModelo, dsEmitente, "
                              "dtEmissao, Dt_Efefiva_E_S, dsUF, vl_ICMS_UF_DEST, vl_FCP_UF_DEST, vl_ICMS_UF_REM, "
                              "dsCancelado, dsCFOP) values (:n, 'E', 20, 2, '55', 'P', '2024-03-10', '2024-03-10', :uf, "
                              ":d, :f, :r, :c, '6108')"),
               {{"n", numero}, {"uf", uf}, {"d", difal}, {"f", fcp}, {"r", remetente}, {"c", cancelada}});
}

void TestBlocosDE::emptyBlocks()
{
    // With no source rows, each block writes only its opening line with indicator 1 and its
    // closing line with count 2, the two lines themselves.
    QCOMPARE(gera<TBlocoD>().lines, QStringList({"|D001|1|", "|D990|2|"}));
    QCOMPARE(gera<TBlocoE>().lines, QStringList({"|E001|1|", "|E990|2|"}));
}

void TestBlocosDE::freightDocuments()
{
    const char *const colunas = "insert into CTE (IND_OPER, IND_EMIT, COD_PART, COD_MOD, COD_SIT, SER, SUB, NUM_DOC, "
                                "CHV_CTE, DT_DOC, DT_A_P, TP_CTe, CHV_CTE_REF, VL_DOC, VL_DESC, IND_FRT, VL_SERV, "
                                "VL_BC_ICMS, VL_ICMS, VL_NT, COD_INF, COD_CTA, COD_MUN_ORIG, COD_MUN_DEST, CST, CFOP, "
                                "ALIQ_ICMS) values ";
    // Five CT-e rows: two normal ones with the same number, one with COD_SIT 02, one with 05, and
    // one taken in April.
    m_db->exec(QString::fromLatin1(colunas)
               + QStringLiteral(
                   "('0', '1', '40', '57', '00', '1', '', '101', 'K101', '2024-03-02', '2024-03-04', '0', '', 150, 0, "
                   "'1', 150, 150, 18, 0, '', '', '2800308', '3550308', '000', '1352', 12), "
                   // The same number from the same carrier, another row: its own analytic line.
                   "('0', '1', '40', '57', '00', '1', '', '101', 'K102', '2024-03-03', '2024-03-05', '0', '', 50, 0, "
                   "'1', 50, 0, 0, 50, '', '', '2800308', '3550308', '040', '1352', 0), "
                   "('0', '1', '40', '57', '02', '1', '', '102', 'K103', '2024-03-06', '2024-03-06', '0', '', 80, 0, "
                   "'1', 80, 80, 9.6, 0, '', '', '2800308', '3550308', '000', '1352', 12), "
                   "('0', '1', '40', '57', '05', '1', '', '103', 'K104', '2024-03-07', '2024-03-07', '0', '', 0, 0, "
                   "'1', 0, 0, 0, 0, '', '', '2800308', '3550308', '', '', 0), "
                   // Issued in March, taken in April: not in March's file.
                   "('0', '1', '40', '57', '00', '1', '', '104', 'K105', '2024-03-30', '2024-04-01', '0', '', 10, 0, "
                   "'1', 10, 0, 0, 10, '', '', '2800308', '3550308', '040', '1352', 0)"));
    // D990 counts 8: D001, four D100, two D190 and D990 itself. K105 is missing because of its
    // April date.
    const MemoryLineSink sink = gera<TBlocoD>();
    QCOMPARE(sink.lines,
             QStringList({"|D001|0|",
                          "|D100|0|1|40|57|00|001||101|K101|02032024|04032024|0||150,00|0,00|1|150,00|150,00|18,00|0,00|"
                          "||2800308|3550308|",
                          "|D190|000|1352|12,00|150,00|150,00|18,00|0,00||",
                          "|D100|0|1|40|57|00|001||101|K102|03032024|05032024|0||50,00|0,00|1|50,00|0,00|0,00|50,00|"
                          "||2800308|3550308|",
                          "|D190|040|1352|0,00|50,00|0,00|0,00|50,00||",
                          // A void CT-e: 15 empty fields after the key, the
                          // municipalities included; the series in three digits.
                          "|D100|0|1||57|02|001||102|K103" + QString(16, u'|'),
                          "|D100|0|1||57|05|001||103|" + QString(16, u'|'),
                          "|D990|8|"}));
}

void TestBlocosDE::telecomBills()
{
    // Two bills for the same participant: 7001 is normal and 7002 has COD_SIT 2.
    m_db->exec(QStringLiteral(
        "insert into contaComunicacao (IND_OPER, IND_EMIT, COD_PART, COD_MOD, COD_SIT, SER, SUB, NUM_DOC, DT_DOC, "
        "DT_A_P, VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, COD_INF, VL_PIS, VL_COFINS, "
        "COD_CTA, TP_ASSINANTE, CST_ICMS, CFOP, ALIQ_ICMS, VL_OPR, VL_BC_ICMS_UF, VL_ICMS_UF, VL_RED_BC, COD_OBS) values "
        "('0', '1', 40, '22', 0, 'U', 1, 7001, '2024-03-01', '2024-03-03', 99.9, 0, 99.9, 0, 0, 0, 99.9, 27.97, '', "
        "0.65, 3, '', 1, '000', '1303', 28, 99.9, 0, 0, 0, ''), "
        "('0', '1', 40, '22', 2, 'U', 1, 7002, '2024-03-01', '2024-03-03', 10, 0, 10, 0, 0, 0, 10, 2.8, '', 0, 0, '', "
        "1, '000', '1303', 28, 10, 0, 0, 0, '')"));
    const MemoryLineSink sink = gera<TBlocoD>();
    // COD_SIT is stored as a number and written as two digits. The void bill keeps its number and
    // date, but loses COD_PART, SUB and every value after the date.
    QCOMPARE(linesOf(sink, "D500"),
             QStringList({"|D500|0|1|40|22|00|U|1|7001|01032024|03032024|99,90|0,00|99,90|0,00|0,00|0,00|99,90|27,97||"
                          "0,65|3,00||1|",
                          "|D500|0|1||22|02|U||7002|01032024" + QString(15, u'|')}));
    // Only the normal bill gives a D590. The 2,80 of ICMS on the void bill is left out.
    QCOMPARE(linesOf(sink, "D590"), QStringList({"|D590|000|1303|28,00|99,90|99,90|27,97|0,00|0,00|0,00||"}));
}

// A company in Sergipe selling to Bahia: 100,00 of DIFAL and 20,00 of FCP to
// Bahia, and Sergipe's own share.
void TestBlocosDE::difalPerState()
{
    // Bahia's totals come from the first two notes: DIFAL 60+40=100, FCP 12+8=20 and the sender's
    // share 5+3=8. Each appears twice in E310 as the expected line shows.
    saida(QStringLiteral("1"), "BA", 60, 12, 5);
    saida(QStringLiteral("2"), "BA", 40, 8, 3);
    // If the cancelled note were counted, the totals would be 600 DIFAL and 120 FCP.
    saida(QStringLiteral("3"), "BA", 500, 100, 50, "S"); // cancelled: counts nothing
    const MemoryLineSink sink = gera<TBlocoE>();
    // E316 pays DIFAL plus FCP, 100+20=120,00, to BA and 8,00 to SE. E990 is 8: E001, two groups
    // of E300/E310/E316, and E990.
    QCOMPARE(sink.lines,
             QStringList({"|E001|0|", "|E300|BA|01032024|31032024|",
                          "|E310|1|0,00|100,00|0,00|0,00|0,00|100,00|0,00|100,00|0,00|0,00|0,00|20,00|0,00|0,00|0,00|"
                          "20,00|0,00|20,00|0,00|0,00|",
                          "|E316|003|120,00|15042024|100102|||||032024|", "|E300|SE|01032024|31032024|",
                          "|E310|1|0,00|8,00|0,00|0,00|0,00|8,00|0,00|8,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"
                          "0,00|0,00|0,00|0,00|",
                          "|E316|003|8,00|15042024|100102|||||032024|", "|E990|8|"}));

    // A period from the 5th: still due on the 15th of the next month.
    SpedFiscalParams p = march2024();
    // Only the start moves. The month and the expected due date, 15042024, stay the same.
    p.periodo.inicial = QDate(2024, 3, 5);
    QCOMPARE(linesOf(gera<TBlocoE>(p), "E316"),
             QStringList({"|E316|003|120,00|15042024|100102|||||032024|",
                          "|E316|003|8,00|15042024|100102|||||032024|"}));
}

void TestBlocosDE::entriesAloneWriteNothing()
{
    // An entry with destination-state ICMS gives no E300: the block says so.
    m_db->exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, cdTipo, dsModelo, dsEmitente, "
                              "dtEmissao, Dt_Efefiva_E_S, dsUF, vl_ICMS_UF_DEST) values ('9', 'C', 20, 1, '55', 'T', "
                              "'2024-03-10', '2024-03-10', 'BA', 10)"));
    // Block E ends up as empty as with no rows at all (indicator 1, count 2).
    QCOMPARE(gera<TBlocoE>().lines, QStringList({"|E001|1|", "|E990|2|"}));
}

void TestBlocosDE::difalWithoutDestinationState()
{
    // The buyer's address gives the state the invoice lacks.
    m_db->exec(QStringLiteral("update Endereco set dsUf = 'AL' where cdPessoa = 20"));
    // An empty state on the note makes block E take the state from the buyer's address.
    saida(QStringLiteral("1"), "", 10, 2, 1);
    // The sender's share still gives a second E300, for the company's own state.
    QCOMPARE(linesOf(gera<TBlocoE>(), "E300"),
             QStringList({"|E300|AL|01032024|31032024|", "|E300|SE|01032024|31032024|"}));
    // Layouts before 010 (2016) have no E300.
    QVERIFY(linesOf(geraBloco<TBlocoE>(*m_db, *m_procs, march2024(), QStringLiteral("SE"), QStringLiteral("009")),
                    "E300")
                .isEmpty());

    // Without either, the file cannot say which state is owed.
    m_db->exec(QStringLiteral("update Endereco set dsUf = '' where cdPessoa = 20"));
    // If gera does not throw, message stays empty and the comparison below fails.
    QString message;
    try {
        gera<TBlocoE>();
    } catch (...) {
        // mensagemDeErro turns the exception into text, so the test checks the exact wording,
        // which includes the note number.
        message = mensagemDeErro(std::current_exception());
    }
    QCOMPARE(message, QStringLiteral("A nota 1 tem DIFAL ou FCP, mas nem ela nem o destinatário têm a UF de destino."));
}

void TestBlocosDE::ownStateComputation_data()
{
    QTest::addColumn<QStringList>("analiticos");
    // Every row's expected list starts at E100. E116 appears only when there is ICMS to pay.
    QTest::addColumn<QStringList>("lines"); // E100, E110 and E116

    // Credits (entries, bills, freight, telecom) above the debits: nothing to
    // pay, 55,37 carried forward; the item line C170 is not summed.
    QTest::newRow("credit carried")
        << QStringList({"|C190|000|5102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||",
                        "|C170|1|1||1,00000|UN|100,00|0,00|0|000|1102||100,00|18,00|18,00|",
                        "|C190|000|1102|10,00|100,00|100,00|10,00|0,00|0,00|0,00|0,00||",
                        "|D190|000|1352|12,00|100,00|100,00|12,00|0,00||",
                        "|C590|000|1253|18,00|210,50|200,00|36,00|0,00|0,00|10,50||",
                        "|C490|000|5102|18,00|30,00|30,00|5,40||",
                        "|D590|000|1303|28,00|99,90|99,90|27,97|0,00|0,00|0,00||",
                        "|C320|000|5102|18,00|40,00|40,00|7,20|0,00||"})
        << QStringList({"|E100|01032024|31032024|",
                        "|E110|30,60|0,00|0,00|0,00|85,97|0,00|0,00|0,00|0,00|0,00|0,00|0,00|55,37|0,00|"});
    // Debits 18,00 + 6,00 = 24,00 against a 7,00 credit leave 17,00 to pay, which E116 carries
    // with revenue code 0601.
    QTest::newRow("ICMS to pay")
        << QStringList({"|C190|000|5102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||",
                        "|C390|000|6102|12,00|50,00|50,00|6,00|0,00||",
                        "|C190|000|1102|7,00|100,00|100,00|7,00|0,00|0,00|0,00|0,00||"})
        << QStringList({"|E100|01032024|31032024|",
                        "|E110|24,00|0,00|0,00|0,00|7,00|0,00|0,00|0,00|0,00|17,00|0,00|17,00|0,00|0,00|",
                        "|E116|000|17,00|15042024|0601|||||032024|"});
}

// The computation sums the file's own analytic lines to the cent.
void TestBlocosDE::ownStateComputation()
{
    // In both rows, credits are the 1xxx CFOP totals and debits the 5xxx/6xxx ones. In the first
    // row, 10+12+36+27,97 = 85,97 against 18+5,40+7,20 = 30,60.
    QFETCH(QStringList, analiticos);
    QFETCH(QStringList, lines);
    // The analytic lines go through the line builder, as the registers write
    // them, with block E's computation watching.
    const auto gera = [&](const QString &codigoReceita, const QDate &inicio = QDate(2024, 3, 1)) {
        MemoryLineSink sink;
        EscritorSped escritor(sink);
        TBlocoE bloco;
        // The observer is set before any line is written, so every analytic line reaches the
        // computation held by the block.
        escritor.setObservador(&bloco.FApuracao);
        for (const QString &l : analiticos) {
            // Splitting on the pipes leaves an empty piece before the first pipe and one after the
            // last. mid drops both and keeps a trailing empty field. For example, "|E001|0|" has 3
            // pipes and gives E001 and 0.
            const QStringList campos = l.split(u'|').mid(1, l.count(u'|') - 1);
            SpedLine linha(campos.first());
            for (const QString &campo : campos.mid(1))
                linha.add(campo);
            escritor.escreve(linha);
        }
        SpedFiscalParams p = march2024();
        p.periodo.inicial = inicio;
        // Without this flag the block would not write E100/E110.
        p.gerarApuracaoIcms = true;
        p.codigoReceitaIcms = codigoReceita;
        // Layout 018 is passed directly, since this path does not go through geraBloco.
        ContextoFiscal ctx{*m_db, *m_procs, p, QStringLiteral("SE"), QStringLiteral("018"), {}};
        bloco.Gerar(ctx, escritor);
        return sink;
    };
    const MemoryLineSink sink = gera(QStringLiteral("0601"));
    // The sink also holds the analytic lines fed in, and then E001. The offset skips both, so the
    // comparison starts at E100.
    QCOMPARE(sink.lines.mid(analiticos.size() + 1, lines.size()), lines);
    // ICMS to pay without the state's revenue code: E116 cannot be written,
    // and the generation says why instead of leaving the code empty.
    if (!linesOf(sink, "E116").isEmpty()) {
        // Only reached when the row gives ICMS to pay. An empty revenue code must throw
        // ParametroInvalido.
        QVERIFY_THROWS_EXCEPTION(ParametroInvalido, gera(QString()));
        // From the 20th the ICMS is still due on the 15th of the next month.
        QCOMPARE(linesOf(gera(QStringLiteral("0601"), QDate(2024, 3, 20)), "E116"),
                 QStringList({"|E116|000|17,00|15042024|0601|||||032024|"}));
    }
}

QTEST_GUILESS_MAIN(TestBlocosDE)
#include "tst_blocosde.moc"
