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
// every record the demo data feeds shows.
class TestSintegraDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void arquivoDoMes();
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
    QCOMPARE(executa({"--mes", "11/2026", "--atividade", "0", "--pasta", pasta}, &saida), 0);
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
    for (const char *tipo : {"50", "51", "54", "70", "75"})
        QVERIFY2(porTipo.value(tipo) > 0, tipo);
    // The entry numbered 1234567 keeps its last six digits.
    QVERIFY(bytes.contains(QByteArray("234567")));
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
