#include "ExecutaCli.h"
#include "TestDb.h"

#include "db/demo/DemoDatabase.h"
#include "fields/Texto.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

// The `dominio` command on the demo month: the file it saves under the
// company code and CNPJ, its records at the layout's widths, the trailer
// without a line break, and the demo's payments: one in cash, one with a
// discount, two instalments of one document paid on one day by two means.
class TestDominioDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void arquivoDoMes();
    void codigoQueSaiDaPasta();

private:
    int executa(const QStringList &argumentos, QString *saida = nullptr);

    QTemporaryDir m_dir;
    QString m_db;
};

void TestDominioDemo::initTestCase()
{
    m_db = m_dir.filePath(QStringLiteral("demo.db"));
    createDemoDatabase(m_db, {QDate(2026, 11, 1), 1, 20261});
}

int TestDominioDemo::executa(const QStringList &argumentos, QString *saida)
{
    const QStringList mes{"dominio", "--database", m_db, "--usuario", "DEMO",
                          "--inicio", "01/11/2026", "--fim", "30/11/2026"};
    return executaCli(m_dir.path(), mes + argumentos, saida);
}

void TestDominioDemo::arquivoDoMes()
{
    const QString pasta = m_dir.filePath(QStringLiteral("saida"));
    QString saida;
    QCOMPARE(executa({"--empresa", "42", "--pasta", pasta}, &saida), 0);
    auto db = openTestDatabase(m_db, false);
    const QString cgc = SomenteNumeros(db->scalar(QStringLiteral("select dsCGC from configuracao")).toString());
    QFile f(QDir(pasta).filePath(QStringLiteral("ENTRA_42_112026_%1.txt").arg(cgc)));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(saida));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.endsWith("\r\n" + QByteArray(100, '9')));

    const QList<QByteArray> linhas = bytes.split('\n');
    const QHash<QByteArray, int> larguras = {{"01", 76}, {"02", 66}, {"03", 212}, {"04", 699}};
    QHash<QByteArray, int> porTipo;
    QSet<QByteArray> parcelas; // document (its 02's number and CNPJ) and instalment
    QByteArray nota;
    QList<QByteArray> numerosDoDia;
    QList<QByteArray> tiposDeLancamento;
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i) {
        QVERIFY(linhas.at(i).endsWith('\r'));
        const QByteArray l = linhas.at(i).chopped(1);
        const QByteArray tipo = l.left(2);
        QCOMPARE(l.size(), larguras.value(tipo));
        ++porTipo[tipo];
        // The sequence runs over records 02 to 04 from 1.
        if (tipo != "01")
            QCOMPARE(l.mid(2, 7).toInt(), int(i));
        if (tipo == "02") {
            nota = l.mid(9, 15) + l.mid(28, 14);
            numerosDoDia.clear();
        } else if (tipo == "03") {
            const QByteArray numero = l.right(3);
            QVERIFY2(!parcelas.contains(nota + numero), nota + numero);
            parcelas.insert(nota + numero);
            numerosDoDia << numero;
            if (numerosDoDia.size() == 2)
                QCOMPARE(numerosDoDia, (QList<QByteArray>{"001", "002"}));
        } else if (tipo == "04") {
            tiposDeLancamento << l.mid(85, 2);
        }
    }
    QCOMPARE(porTipo.value("01"), 1);
    // Two documents of one instalment and one of two.
    QCOMPARE(porTipo.value("02"), 3);
    QCOMPARE(porTipo.value("03"), 4);
    QCOMPARE(tiposDeLancamento.count("01"), 4);
    QCOMPARE(tiposDeLancamento.count("04"), 1);
    QCOMPARE(linhas.first().mid(2, 7), QByteArray("0000042"));
    QCOMPARE(linhas.first().mid(9, 14), cgc.toLatin1());
}

void TestDominioDemo::codigoQueSaiDaPasta()
{
    const QString pasta = m_dir.filePath(QStringLiteral("recusado"));
    QString saida;
    QCOMPARE(executa({"--empresa", "../x", "--pasta", pasta}, &saida), 1);
    QVERIFY2(saida.contains(QStringLiteral("só dígitos, no máximo 7")), qPrintable(saida));
    QVERIFY(QDir(pasta).entryList(QDir::Files).isEmpty());
    QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("ENTRA_*")}, QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestDominioDemo)
#include "tst_dominio_demo.moc"
