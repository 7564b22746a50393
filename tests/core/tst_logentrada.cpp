/*
 * Checks consultaLogEntrada against a small hand-made database and against the demo database.
 * busca_data gives a filter kind, a search text and the log numbers expected in order. busca
 * builds a fresh database for each row, inserts two people and five logs, runs the query, compares
 * the numbers and, when 312 is listed, its fields. demoTemLogsEUmDeDesconhecido builds the demo
 * database and checks that the query drops exactly the one log whose person is missing.
 */
#include "TestDb.h"

#include "cadastros/ConsultaLogEntrada.h"
#include "db/demo/DemoDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::cadastros;

// The entry log query: numbers that begin with the text, natures that contain
// it, only logs of registered people, the text always bound.
class TstLogEntrada : public QObject {
    Q_OBJECT

private slots:
    void busca_data();
    void busca();
    void demoTemLogsEUmDeDesconhecido();
};

void TstLogEntrada::busca_data()
{
    QTest::addColumn<int>("filtro");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("numeros");

    const int lancamento = int(FiltroLogEntrada::Lancamento), natureza = int(FiltroLogEntrada::NaturezaOperacao);
    // 777 belongs to a person not in Pessoa: never listed.
    QTest::newRow("vazio lista todos") << lancamento << QString() << QStringList{"1200", "125", "312", "45"};
    // 312 contains 12 but does not start with it, so the prefix match keeps only 1200 and 125.
    QTest::newRow("12 no começo, não no meio") << lancamento << QStringLiteral("12") << QStringList{"1200", "125"};
    QTest::newRow("número inteiro") << lancamento << QStringLiteral("312") << QStringList{"312"};
    // The natures of 312 (upper case) and 1200 (mixed case) both match the lower-case text, so
    // case is ignored; 125 has another nature and 45 has none.
    QTest::newRow("natureza contém o texto")
        << natureza << QStringLiteral("comercializa") << QStringList{"1200", "312"};
    // Log 45 has a NULL nature and is still listed, so an empty nature text does not drop null
    // natures.
    QTest::newRow("natureza vazia lista todos") << natureza << QString() << QStringList{"1200", "125", "312", "45"};
    // Pasted into the SQL, this text would match every row; the empty result shows it is compared
    // only as a literal.
    QTest::newRow("texto com aspas não muda a consulta")
        << lancamento << QStringLiteral("x' or '1'='1") << QStringList{};
}

void TstLogEntrada::busca()
{
    QFETCH(int, filtro);
    QFETCH(QString, texto);
    QFETCH(QStringList, numeros);

    QTemporaryDir dir;
    auto db = openTestDatabase(dir.filePath(QStringLiteral("l.db")));
    db->exec(QStringLiteral("insert into Pessoa (cdPessoa, nmPessoa) values (5, 'DISTRIBUIDORA SUL'), (6, "
                            "'ATACADO NORTE')"));
    // The dsTexto of 312 is bound with a CR LF pair, so the check below shows line breaks come
    // back unchanged.
    db->exec(QStringLiteral(
        "insert into logEntrada (dsLancamento, cdPessoa, NatOp, dsTexto) values ('312', 5, 'COMPRA PARA "
        "COMERCIALIZAÇÃO', :texto), ('1200', 6, 'Compra para comercialização', 'ok'), ('125', 5, 'USO E "
        "CONSUMO', ''), ('45', 6, NULL, 'sem natureza'), ('777', 99, 'COMPRA PARA COMERCIALIZAÇÃO', 'pessoa "
        "desconhecida')"),
        {{"texto", QStringLiteral("linha 1\r\nlinha 2")}});

    const QList<LogEntrada> logs =
        consultaLogEntrada(*db, FiltroLogEntrada(filtro), texto);
    QStringList obtidos;
    for (const LogEntrada &l : logs)
        obtidos << l.dsLancamento;
    QCOMPARE(obtidos, numeros);
    // The position of 312 in numeros equals its position in logs because the comparison above has
    // already passed.
    if (numeros.contains(QStringLiteral("312"))) {
        const LogEntrada &l = logs.at(numeros.indexOf(QStringLiteral("312")));
        QCOMPARE(l.cdPessoa, qint64(5));
        QCOMPARE(l.nmPessoa, QStringLiteral("DISTRIBUIDORA SUL"));
        QCOMPARE(l.natOp, QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO"));
        QCOMPARE(l.dsTexto, QStringLiteral("linha 1\r\nlinha 2"));
    }
}

void TstLogEntrada::demoTemLogsEUmDeDesconhecido()
{
    QTemporaryDir dir;
    const QString banco = dir.filePath(QStringLiteral("demo.db"));
    createDemoDatabase(banco, {QDate(2026, 11, 1), 1, 20261});
    auto db = openTestDatabase(banco, false);
    const int gravados = db->scalar(QStringLiteral("select count(*) from logEntrada")).toInt();
    const int semPessoa = db->scalar(QStringLiteral("select count(*) from logEntrada L where not exists (select 1 "
                                                    "from Pessoa P where P.cdPessoa = L.cdPessoa)"))
                              .toInt();
    QCOMPARE(semPessoa, 1);
    // At least three logs, so after dropping the unknown one the loop still checks two or more.
    QVERIFY(gravados >= 3);
    const QList<LogEntrada> logs = consultaLogEntrada(*db, FiltroLogEntrada::Lancamento, QString());
    // Exactly one log has no person, so every other log must be returned.
    QCOMPARE(logs.size(), gravados - 1);
    // Each listed log is of a purchase note the demo took in.
    for (const LogEntrada &l : logs) {
        QVERIFY(!l.dsTexto.isEmpty());
        // A count of exactly 1 rules out both a missing and a duplicated purchase entry.
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Lancto where dsLancamento = :n and cdPessoa = :p "
                                           "and dsEmitente = 'T'"),
                            {{"n", l.dsLancamento}, {"p", l.cdPessoa}})
                     .toInt(),
                 1);
    }
}

QTEST_GUILESS_MAIN(TstLogEntrada)
#include "tst_logentrada.moc"
