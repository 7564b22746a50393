#include "ExecutaCli.h"
#include "TestDb.h"

#include "db/demo/DemoDatabase.h"
#include "fields/Texto.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

// The `sintegra` command on the demo month: the file it saves holds records
// of 126 characters and CR LF, record 90 counts what the file holds, and
// every record the demo data feeds shows; the printer day after the month,
// whose totalizers were never read, stops the next month's file.
class TestSintegraDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void arquivoDoMes();
    void reducaoZIncompleta();
    void mesInvalido();

private:
    int executa(const QStringList &argumentos, QString *saida = nullptr);

    QTemporaryDir m_dir;
    QString m_db;
};

void TestSintegraDemo::initTestCase()
{
    m_db = m_dir.filePath(QStringLiteral("demo.db"));
    createDemoDatabase(m_db, {QDate(2026, 11, 1), 1, 20261});
}

int TestSintegraDemo::executa(const QStringList &argumentos, QString *saida)
{
    return executaCli(m_dir.path(), QStringList{"sintegra", "--database", m_db, "--usuario", "DEMO"} + argumentos, saida);
}

void TestSintegraDemo::arquivoDoMes()
{
    const QString pasta = m_dir.filePath(QStringLiteral("saida"));
    QString saida;
    QCOMPARE(executa({"--mes", "11/2026", "--atividade", "0", "--inventario", "--pasta", pasta}, &saida), 0);
    QFile f(QDir(pasta).filePath(QStringLiteral("SINTEGRA_112026.txt")));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(saida));
    const QByteArray bytes = f.readAll();
    // Every line: 126 characters without a line break of their own, CR LF.
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(bytes.size() % 128, 0);
    QList<QByteArray> linhas;
    QMap<QByteArray, int> porTipo;
    for (qsizetype i = 0; i < bytes.size(); i += 128) {
        const QByteArray l = bytes.mid(i, 126);
        QCOMPARE(bytes.mid(i + 126, 2), QByteArray("\r\n"));
        QVERIFY(!l.contains('\r') && !l.contains('\n'));
        linhas << l;
        ++porTipo[l.left(2)];
    }

    // Record 10 carries the company's 14 digits.
    auto db = openTestDatabase(m_db, false);
    const QString cgc = SomenteNumeros(db->scalar(QStringLiteral("select dsCGC from configuracao")).toString());
    QCOMPARE(cgc.size(), 14);
    QCOMPARE(linhas.first().mid(2, 14), cgc.toLatin1());

    // Record 90: one line, a pair per type with its count, the 99 pair with
    // every line.
    QCOMPARE(porTipo.value("90"), 1);
    const QByteArray r90 = linhas.last();
    QVERIFY(r90.startsWith("90" + cgc.toLatin1()));
    QMap<QByteArray, int> contados;
    int posicao = 30;
    for (; r90.mid(posicao, 2) != "99"; posicao += 10)
        contados[r90.mid(posicao, 2)] = r90.mid(posicao + 2, 8).toInt();
    QCOMPARE(r90.mid(posicao + 2, 8).toInt(), linhas.size());
    QMap<QByteArray, int> esperados = porTipo;
    esperados.remove("10");
    esperados.remove("11");
    esperados.remove("90");
    QCOMPARE(contados, esperados);
    for (const char *tipo : {"50", "51", "54", "60", "61", "70", "74", "75"})
        QVERIFY2(porTipo.value(tipo) > 0, tipo);
    // The entry numbered 1234567 keeps its last six digits.
    QVERIFY(bytes.contains(QByteArray("234567")));

    // A record 60M for each printer day of the month.
    QList<QByteArray> dias60M, dias;
    for (const QByteArray &l : std::as_const(linhas))
        if (l.startsWith("60M"))
            dias60M << l.mid(3, 28).trimmed();
    {
        Cursor c = db->cursor(QStringLiteral("select distinct dtMovimento, nrFabricacao from ReducaoZ_R2 where "
                                             "dtMovimento >= '2026-11-01' and dtMovimento < '2026-12-01'"));
        while (c.next())
            dias << (c.data(0).toString(QStringLiteral("yyyyMMdd")) + c.texto(1)).toLatin1();
    }
    std::sort(dias60M.begin(), dias60M.end());
    std::sort(dias.begin(), dias.end());
    QVERIFY(!dias.isEmpty());
    QCOMPARE(dias60M, dias);

    // Records 74: October's stock, dated its last day, held by the company.
    const int estoque = db->scalar(QStringLiteral("select count(*) from ite_inventario where ano = 102026")).toInt();
    QVERIFY(estoque > 0);
    QCOMPARE(porTipo.value("74"), estoque);
    for (const QByteArray &l : std::as_const(linhas))
        if (l.startsWith("74")) {
            QCOMPARE(l.mid(2, 8), QByteArray("20261031"));
            QCOMPARE(l.mid(50, 15), "1" + cgc.toLatin1());
        }
}

void TestSintegraDemo::reducaoZIncompleta()
{
    auto db = openTestDatabase(m_db, false);
    const QString serie = db->scalar(QStringLiteral("select min(nrFabricacao) from ReducaoZ_R1")).toString();
    db.reset();
    const QString pasta = m_dir.filePath(QStringLiteral("dezembro"));
    QString saida;
    QCOMPARE(executa({"--mes", "12/2026", "--pasta", pasta}, &saida), 1);
    QVERIFY2(saida.contains(QStringLiteral("Redução Z do dia 01/12/2026 do ECF '%1'").arg(serie)), qPrintable(saida));
    QVERIFY(QDir(pasta).entryList(QDir::Files).isEmpty());
}

void TestSintegraDemo::mesInvalido()
{
    const QString pasta = m_dir.filePath(QStringLiteral("invalido"));
    QString saida;
    QCOMPARE(executa({"--mes", "13/2026", "--pasta", pasta}, &saida), 2);
    QVERIFY2(saida.contains(QStringLiteral("Mês inválido: use mm/aaaa.")), qPrintable(saida));
    QCOMPARE(executa({"--mes", "11/2026", "--finalidade", "4", "--pasta", pasta}, &saida), 1);
    QVERIFY2(saida.contains(QStringLiteral("Finalidade do arquivo inválida")), qPrintable(saida));
    QVERIFY(QDir(pasta).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestSintegraDemo)
#include "tst_sintegra_demo.moc"
