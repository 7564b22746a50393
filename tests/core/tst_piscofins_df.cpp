#include "PisCofinsFixture.h"
#include "TestDb.h"

#include "sped/piscofins/BlocosDF.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::sped;
using namespace orvel::sped::piscofins;
using piscofinsfixture::march2024;

// Blocks D and F of the PIS/COFINS file. The freight documents and telecom
// bills the shop keeps carry no PIS/COFINS credit data, so neither block
// ever has movement: whatever the month holds, each is its opening line
// with IND_MOV 1 and its closing line counting 2.
class TestPisCofinsDF : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void blocksWithoutMovement_data();
    void blocksWithoutMovement();

private:
    void freight(const char *situation, const char *taken);
    void telecomBill(int situation, const char *taken);

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

void TestPisCofinsDF::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("df.db")));
}

void TestPisCofinsDF::cleanup()
{
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("df.db")));
}

// A CT-e from carrier 40 taken into the books at `taken`.
void TestPisCofinsDF::freight(const char *situation, const char *taken)
{
    m_db->exec(QStringLiteral(
                   "insert into CTE (IND_OPER, IND_EMIT, COD_PART, COD_MOD, COD_SIT, SER, SUB, NUM_DOC, CHV_CTE, "
                   "DT_DOC, DT_A_P, TP_CTe, CHV_CTE_REF, VL_DOC, VL_DESC, IND_FRT, VL_SERV, VL_BC_ICMS, VL_ICMS, "
                   "VL_NT, COD_INF, COD_CTA, COD_MUN_ORIG, COD_MUN_DEST, CST, CFOP, ALIQ_ICMS) values ('0', '1', "
                   "'40', '57', :sit, '1', '', '101', 'K101', '2024-03-02', :taken, '0', '', 150, 0, '1', 150, 150, "
                   "18, 0, '', '', '2800308', '3550308', '000', '1352', 12)"),
               {{"sit", situation}, {"taken", taken}});
}

// A telecom bill from supplier 40, with the PIS and COFINS charged on it.
void TestPisCofinsDF::telecomBill(int situation, const char *taken)
{
    m_db->exec(QStringLiteral(
                   "insert into contaComunicacao (IND_OPER, IND_EMIT, COD_PART, COD_MOD, COD_SIT, SER, SUB, NUM_DOC, "
                   "DT_DOC, DT_A_P, VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, "
                   "COD_INF, VL_PIS, VL_COFINS, COD_CTA, TP_ASSINANTE, CST_ICMS, CFOP, ALIQ_ICMS, VL_OPR, "
                   "VL_BC_ICMS_UF, VL_ICMS_UF, VL_RED_BC, COD_OBS) values ('0', '1', 40, '22', :sit, 'U', 1, 7001, "
                   "'2024-03-01', :taken, 99.9, 0, 99.9, 0, 0, 0, 99.9, 27.97, '', 0.65, 3, '', 1, '000', '1303', 28, "
                   "99.9, 0, 0, 0, '')"),
               {{"sit", situation}, {"taken", taken}});
}

void TestPisCofinsDF::blocksWithoutMovement_data()
{
    QTest::addColumn<QString>("regime");
    QTest::addColumn<QString>("freightSituation"); // empty: no CT-e
    QTest::addColumn<int>("telecomSituation");     // -1: no telecom bill
    QTest::addColumn<QString>("taken");

    QTest::newRow("empty month, non-cumulative") << "R" << "" << -1 << "";
    QTest::newRow("empty month, cumulative") << "N" << "" << -1 << "";
    QTest::newRow("freight and telecom, non-cumulative") << "R" << "00" << 0 << "2024-03-04";
    QTest::newRow("freight and telecom, cumulative") << "N" << "00" << 0 << "2024-03-04";
    // Taken on the month's last day in the afternoon: inside March.
    QTest::newRow("freight on the last afternoon") << "R" << "00" << 0 << "2024-03-31 15:00:00";
    QTest::newRow("cancelled freight and bill") << "R" << "02" << 2 << "2024-03-06";
}

void TestPisCofinsDF::blocksWithoutMovement()
{
    QFETCH(QString, regime);
    QFETCH(QString, freightSituation);
    QFETCH(int, telecomSituation);
    QFETCH(QString, taken);
    piscofinsfixture::company(*m_db, regime);
    spedfixture::person(*m_db, 40, "J", "TRANSPORTES E TELECOM LTDA", "11.222.333/0001-81");
    // The freight and telecom CFOPs marked in both lists change nothing.
    piscofinsfixture::cfop(*m_db, "1352", 1, 1);
    piscofinsfixture::cfop(*m_db, "1303", 1, 1);
    if (!freightSituation.isEmpty())
        freight(freightSituation.toLatin1().constData(), taken.toLatin1().constData());
    if (telecomSituation >= 0)
        telecomBill(telecomSituation, taken.toLatin1().constData());

    QCOMPARE(piscofinsfixture::geraBloco<TBlocoD>(*m_db, march2024()).lines, QStringList({"|D001|1|", "|D990|2|"}));
    QCOMPARE(piscofinsfixture::geraBloco<TBlocoF>(*m_db, march2024()).lines, QStringList({"|F001|1|", "|F990|2|"}));

    // In the whole file: no other line of either block, one count line
    // for each of the four registers, and the carrier, named by no line of
    // the file, is no participant of it.
    const MemoryLineSink arquivo = piscofinsfixture::file(*m_db, march2024());
    QStringList blocosDF;
    for (const QString &l : arquivo.lines)
        if (l.startsWith(QStringLiteral("|D")) || l.startsWith(QStringLiteral("|F")))
            blocosDF << l;
    QCOMPARE(blocosDF, QStringList({"|D001|1|", "|D990|2|", "|F001|1|", "|F990|2|"}));
    for (const char *reg : {"D001", "D990", "F001", "F990"})
        QVERIFY2(arquivo.lines.contains(QStringLiteral("|9900|%1|1|").arg(QLatin1String(reg))), reg);
    QCOMPARE(piscofinsfixture::fieldOf(arquivo, QStringLiteral("0150"), 1), QStringList());
}

QTEST_GUILESS_MAIN(TestPisCofinsDF)
#include "tst_piscofins_df.moc"
