/*
 * Builds the demo database for November 2026 once, runs the `nota-da-gente` command of the CLI
 * over that month and checks the text file it writes against the database rows it should come
 * from. The file's lines are counted by their two-character record code. The closing record 90
 * must carry the counts of records 20 to 60, and records 20 and 30 must match the notes and items
 * the SQL fragment `notas` selects. Table-driven cases check that bad arguments end the command
 * with exit code 2 and a message. Every slot reads m_db, so initTestCase must run before them.
 */
#include "ExecutaCli.h"
#include "TestDb.h"

#include "db/demo/DemoDatabase.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

// The demo month through `nota-da-gente`: the file under its name, record
// 90 counting what the file holds, the NFC-e of the last day's evening in it
// and the NF-e sharing its number kept apart, each with its own items.
class TestNotaDaGenteDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void arquivoDoMes();
    void usoErrado_data();
    void usoErrado();

private:
    // Lives as long as the test object, so the database built in initTestCase and the output
    // folder stay for every slot.
    QTemporaryDir m_dir;
    QString m_db;
};

void TestNotaDaGenteDemo::initTestCase()
{
    m_db = m_dir.filePath(QStringLiteral("demo.db"));
    // One demo month starting on 1 November 2026; the other two values are passed as they stand.
    createDemoDatabase(m_db, {QDate(2026, 11, 1), 1, 20261});
}

void TestNotaDaGenteDemo::arquivoDoMes()
{
    const QString pasta = m_dir.filePath(QStringLiteral("ndg"));
    QString saida;
    // Exit code 0 is success; `saida` keeps the command's output so a failing check below can
    // print it.
    QCOMPARE(executaCli(m_dir.path(),
                        {"nota-da-gente", "--database", m_db, "--usuario", "DEMO", "--inicio", "01/11/2026", "--fim",
                         "30/11/2026", "--pasta", pasta},
                        &saida),
             0);
    // The expected name keeps its spaces exactly as written; a name without them does not open,
    // and the command's output is shown instead.
    QFile f(QDir(pasta).filePath(QStringLiteral("01-11-2026  - 30-11-2026 .txt")));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(saida));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    // Dropping the final CRLF before splitting keeps an empty last element out of `linhas`, where
    // it would be counted under key "" and become `linhas.last()`.
    const QStringList linhas = QString::fromLatin1(bytes.chopped(2)).split(QStringLiteral("\r\n"));

    QHash<QString, int> porRegistro;
    for (const QString &l : linhas)
        ++porRegistro[l.left(2)];
    QCOMPARE(porRegistro.value(QStringLiteral("10")), 1);
    QCOMPARE(porRegistro.value(QStringLiteral("90")), 1);
    // Each count is padded to five digits, e.g. 37 records 20 give "00037".
    QCOMPARE(linhas.last(), QStringLiteral("90|%1|%2|%3|%4|%5")
                                .arg(porRegistro.value(QStringLiteral("20")), 5, 10, QLatin1Char('0'))
                                .arg(porRegistro.value(QStringLiteral("30")), 5, 10, QLatin1Char('0'))
                                .arg(porRegistro.value(QStringLiteral("40")), 5, 10, QLatin1Char('0'))
                                .arg(porRegistro.value(QStringLiteral("50")), 5, 10, QLatin1Char('0'))
                                .arg(porRegistro.value(QStringLiteral("60")), 5, 10, QLatin1Char('0')));

    // The issued, not cancelled notes of the month with a CFOP, and their items.
    auto db = openTestDatabase(m_db, false);
    // One FROM/WHERE fragment reused by the three queries below, so the note count, the item count
    // and the shared-number search all start from the same notes.
    const QString notas = QStringLiteral(
        "from Lancto L where L.dsStatus in ('E', 'X') and (L.dsCancelado is null or L.dsCancelado in ('G', 'D')) "
        "and coalesce(L.dsCFOP, '') <> '' and L.dtEmissao >= '2026-11-01' and L.dtEmissao < '2026-12-01'");
    QCOMPARE(porRegistro.value(QStringLiteral("20")), db->scalar(QStringLiteral("select count(*) ") + notas).toInt());
    // Items are joined on all three key columns, so an item of another status or person with the
    // same number is not counted; cancelled items are left out.
    QCOMPARE(porRegistro.value(QStringLiteral("30")),
             db->scalar(QStringLiteral("select count(*) from itelcto I join (select L.dsLancamento, L.dsStatus, "
                                       "L.cdPessoa ")
                        + notas
                        + QStringLiteral(") L on L.dsLancamento = I.dsLancamento and L.dsStatus = I.dsStatus and "
                                         "L.cdPessoa = I.cdPessoa where I.dsCancelado is null"))
                 .toInt());

    // The two documents of the last day that share a number: the NF-e of the
    // afternoon and the NFC-e of the evening, to a customer without address.
    Cursor c = db->cursor(QStringLiteral("select L.dsLancamento, L.dsStatus, L.cdPessoa, "
                                         "(select count(*) from itelcto I where I.dsLancamento = L.dsLancamento and "
                                         "I.dsStatus = L.dsStatus and I.cdPessoa = L.cdPessoa) ")
                          + notas
                          + QStringLiteral(" and L.dtEmissao >= '2026-11-30' and exists (select 1 from Lancto O "
                                           "where O.dsLancamento = L.dsLancamento and O.dsStatus in ('E', 'X') and "
                                           "O.dsStatus <> L.dsStatus) "
                                           "order by L.dtEmissao"));
    QList<QPair<QString, int>> partilhadas; // status, items
    QString numero;
    while (c.next()) {
        // Both rows share the number, so keeping the last row's value gives that number.
        numero = c.texto(0);
        partilhadas.append({c.texto(1), int(c.inteiro(3))});
    }
    // The query orders by emission time, so the afternoon NF-e (E) comes first and the evening
    // NFC-e (X) second.
    QCOMPARE(partilhadas.size(), 2);
    QCOMPARE(partilhadas[0].first, QStringLiteral("E"));
    QCOMPARE(partilhadas[1].first, QStringLiteral("X"));

    // Each record 20 of that number with the 30s that follow it.
    QList<QPair<QString, int>> noArquivo; // dEmi, items
    for (int i = 0; i < linhas.size(); ++i) {
        // Field 5 of a record 20 is compared with the note number and field 6 is kept as its
        // emission date-time.
        if (!linhas[i].startsWith(u"20|") || linhas[i].section(u'|', 5, 5) != numero)
            continue;
        int itens = 0;
        // `value` returns an empty string past the end, so a record 20 on the last line stops the
        // count at the file's end.
        while (linhas.value(i + 1 + itens).startsWith(u"30|"))
            ++itens;
        noArquivo.append({linhas[i].section(u'|', 6, 6), itens});
        // The second record 20 with that number is the evening NFC-e; its fields 13 to 19 must
        // hold the placeholders written for a customer without an address.
        if (noArquivo.size() == 2)
            QCOMPARE(linhas[i].section(u'|', 13, 19),
                     QStringLiteral("Nao declarado|0||Nao declarado|Nao declarado|SE|"));
    }
    QCOMPARE(noArquivo.size(), 2);
    // Pairing by position requires the file to list the two documents in the same order as the
    // query's emission order.
    QCOMPARE(noArquivo[0].second, partilhadas[0].second);
    QCOMPARE(noArquivo[1].second, partilhadas[1].second);
    // A time starting with "2" after the date is an hour from 20 to 23, the evening of the last
    // day.
    QVERIFY2(noArquivo[1].first.startsWith(QStringLiteral("30/11/2026 2")), qPrintable(noArquivo[1].first));
}

void TestNotaDaGenteDemo::usoErrado_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("finalidade") << QStringList{"--finalidade", "substituicao"} << "Finalidade inválida";
    QTest::newRow("data") << QStringList{"--inicio", "31/02/2026"} << "Datas inválidas";
    QTest::newRow("período invertido") << QStringList{"--inicio", "30/11/2026", "--fim", "01/11/2026"}
                                       << "Período inválido";
}

void TestNotaDaGenteDemo::usoErrado()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, mensagem);
    QString saida;
    // Exit code 2 marks wrong usage; the case's arguments are appended to the common ones.
    QCOMPARE(executaCli(m_dir.path(),
                        QStringList{"nota-da-gente", "--database", m_db, "--usuario", "DEMO"} + argumentos, &saida),
             2);
    QVERIFY2(saida.contains(mensagem), qPrintable(saida));
}

QTEST_GUILESS_MAIN(TestNotaDaGenteDemo)
#include "tst_notadagente_demo.moc"
