#include "ExecutaCli.h"
#include "TestDb.h"

#include "db/demo/DemoDatabase.h"
#include "fields/Texto.h"
#include "reports/RelatorioDifal.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

// The demo month: the `fci` command's file saved in UTF-8 with its
// byte-order mark under "FCI 2026_11.txt", the company's CNPJ and CEP as
// digits, and the demo table's import content; the DIFAL report's notes,
// those of the state missing from the states table included.
class TestFciDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void arquivoDoMes();
    void mesInvalido();
    void relatorioDifal();

private:
    QTemporaryDir m_dir;
    QString m_db;
};

void TestFciDemo::initTestCase()
{
    m_db = m_dir.filePath(QStringLiteral("demo.db"));
    createDemoDatabase(m_db, {QDate(2026, 11, 1), 1, 20261});
}

void TestFciDemo::arquivoDoMes()
{
    const QString pasta = m_dir.filePath(QStringLiteral("FCI/Gerados"));
    QString saida;
    QCOMPARE(executaCli(m_dir.path(),
                        {"fci", "--database", m_db, "--usuario", "DEMO", "--mes", "11/2026", "--pasta", pasta},
                        &saida),
             0);
    QFile f(QDir(pasta).filePath(QStringLiteral("FCI 2026_11.txt")));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(saida));
    QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    const QStringList linhas = QString::fromUtf8(bytes.mid(3).chopped(2)).split(QStringLiteral("\r\n"));

    auto db = openTestDatabase(m_db, false);
    Cursor c = db->cursor(QStringLiteral("select dsCGC, dsCep from configuracao"));
    QVERIFY(c.next());
    const QString cnpj = SomenteNumeros(c.texto(0)), cep = SomenteNumeros(c.texto(1));
    c.fecha();
    QCOMPARE(cnpj.size(), 14);
    QCOMPARE(cep.size(), 8);
    QCOMPARE(linhas.at(0).section(u'|', 1, 1), cnpj);
    QCOMPARE(linhas.at(2).section(u'|', 1, 1), cnpj);
    QCOMPARE(linhas.at(2).section(u'|', 5, 5), cep);

    // September 2026: tables sold out of the state at 2 × 1.250,00 and
    // 1 × 1.400,00 (the cancelled one at 100,00 does not count): 1.300,00.
    // Glass tops bought at 10 × 200,00 and 5 × 230,00: 210,00, one per
    // table; eight screws at their purchase price 0,50 (no entry): 4,00;
    // the wooden legs are national. Imported 214,00; 214 ÷ 1300 = 16,46%.
    QVERIFY(linhas.contains(
        QStringLiteral("5020|MESA DE JANTAR MONTADA|94036000|9001|7891234567895|UN|1300,00|214,00|16,46")));
    QCOMPARE(linhas.last(), QStringLiteral("9999|%1").arg(linhas.size()));
}

void TestFciDemo::mesInvalido()
{
    QString saida;
    QCOMPARE(executaCli(m_dir.path(), {"fci", "--database", m_db, "--usuario", "DEMO", "--mes", "13/2026"}, &saida), 2);
    QVERIFY2(saida.contains(QStringLiteral("Mês inválido")), qPrintable(saida));
}

void TestFciDemo::relatorioDifal()
{
    auto db = openTestDatabase(m_db, false);
    const reports::RelatorioDifal r = reports::relatorioDifal(*db, Period::month(2026, 11));
    // Summed apart, with no join to the states table.
    Cursor c = db->cursor(QStringLiteral(
        "select count(*), sum(coalesce(vl_FCP_UF_DEST, 0)), sum(vl_ICMS_UF_DEST), sum(coalesce(vl_ICMS_UF_REM, 0)) "
        "from Lancto L where dsEmitente = 'P' and dsModelo = '55' and dtEmissao >= '2026-11-01' "
        "and dtEmissao < '2026-12-01' and vl_ICMS_UF_DEST > 0 and coalesce(dsCancelado, '') <> 'S' "
        "and dsUF <> (select dsUF from configuracao) "
        "and cdTipo in (select cdTipo from tplancto where dsStatus = 'C')"));
    QVERIFY(c.next());
    QCOMPARE(r.notas, int(c.inteiro(0)));
    QCOMPARE(r.total.fcp.texto(2), c.valor(1).texto(2));
    QCOMPARE(r.total.icmsDestino.texto(2), c.valor(2).texto(2));
    QCOMPARE(r.total.icmsOrigem.texto(2), c.valor(3).texto(2));
    c.fecha();

    // The demo leaves one destination state out of the states table.
    int semEstado = 0;
    for (const reports::GrupoDifal &g : r.grupos)
        if (db->scalar(QStringLiteral("select count(*) from Estado where dsUF = :uf"), {{"uf", g.uf}}).toInt() == 0) {
            ++semEstado;
            QVERIFY(!g.notas.isEmpty());
        }
    QCOMPARE(semEstado, 1);

    // September: the two tables sold to Bahia; the cancelled note is left out.
    const reports::RelatorioDifal setembro = reports::relatorioDifal(*db, Period::month(2026, 9));
    QCOMPARE(setembro.grupos.size(), 1);
    QCOMPARE(setembro.grupos.first().notas.size(), 2);
    QVERIFY(!setembro.grupos.first().ieSubstituto.isEmpty());
    // 6% of 2.500,00 and of 1.400,00.
    QCOMPARE(setembro.total.icmsDestino.texto(2), QStringLiteral("234,00"));
}

QTEST_GUILESS_MAIN(TestFciDemo)
#include "tst_fci_difal_demo.moc"
