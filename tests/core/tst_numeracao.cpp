#include "NumeracaoFixture.h"
#include "TestDb.h"

#include "cadastros/VerificacaoNumeracao.h"
#include "db/demo/DemoDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::cadastros;

// The numbering check of the company's own notes: the numbers without a note
// and the notes saved without items, from the last note before the month to
// the month's last.
class TstNumeracao : public QObject {
    Q_OBJECT

private slots:
    void divergencias_data();
    void divergencias();
    void mesDemoListaSuaFalta();
};

namespace {

const QDate kMes(2026, 3, 1);

// A listed row as "ordem:VERIFIQUE" or "ordem:número:valor das notas:valor dos itens".
QString descreve(const LinhaNumeracao &l)
{
    if (!l.encontrada)
        return QStringLiteral("%1:%2").arg(l.ordem).arg(QLatin1String(kVerifique));
    return QStringLiteral("%1:%2:%3:%4")
        .arg(l.ordem)
        .arg(l.numero, l.valorNota.texto(2), l.valorItens ? l.valorItens->texto(2) : QString());
}

} // namespace

void TstNumeracao::divergencias_data()
{
    QTest::addColumn<QStringList>("notas");
    QTest::addColumn<bool>("todas");
    QTest::addColumn<qint64>("ultimaAnterior");
    QTest::addColumn<qint64>("ultimaDoPeriodo");
    QTest::addColumn<QStringList>("linhas");

    QTest::newRow("número sem nota e nota sem itens")
        << QStringList{"100;-1;1", "103;4;2", "102;2;0"} << false << qint64(100) << qint64(103)
        << QStringList{"101:VERIFIQUE", "102:102:0,00:"};
    QTest::newRow("todas: também as notas com itens")
        << QStringList{"100;-1;1", "103;4;2", "102;2;0"} << true << qint64(100) << qint64(103)
        << QStringList{"101:VERIFIQUE", "102:102:0,00:", "103:103:21,00:21,00"};
    QTest::newRow("9999 antes de 10000 não é falta")
        << QStringList{"9998;-2;1", "10000;5;1", "9999;1;1"} << false << qint64(9998) << qint64(10000)
        << QStringList{};
    QTest::newRow("número gravado com zeros à esquerda")
        << QStringList{"100;-1;1", "000101;3;1", "102;4;1"} << false << qint64(100) << qint64(102) << QStringList{};
    // The five days before the month have no note: the start is the last
    // note before the month all the same.
    QTest::newRow("última nota semanas antes do mês")
        << QStringList{"40;-20;1", "42;3;1"} << false << qint64(40) << qint64(42) << QStringList{"41:VERIFIQUE"};
    QTest::newRow("sem nota antes do mês: começa no menor do mês")
        << QStringList{"500;0;1", "502;9;1"} << false << qint64(499) << qint64(502)
        << QStringList{"501:VERIFIQUE"};
    // A higher number before the month is of another run of numbers.
    QTest::newRow("número alto de outra sequência antes do mês")
        << QStringList{"770003;-1;1", "99;-1;1", "100;0;1"} << false << qint64(99) << qint64(100) << QStringList{};
    QTest::newRow("status em minúscula e número inutilizado")
        << QStringList{"100;-1;1", "101;0;1;j", "102;1;0;E;5", "103;2;1;x", "104;3;1"} << false << qint64(100)
        << qint64(104)
        << QStringList{"103:VERIFIQUE"};
}

void TstNumeracao::divergencias()
{
    QFETCH(QStringList, notas);
    QFETCH(bool, todas);
    QFETCH(qint64, ultimaAnterior);
    QFETCH(qint64, ultimaDoPeriodo);
    QFETCH(QStringList, linhas);

    QTemporaryDir dir;
    auto db = openTestDatabase(dir.filePath(QStringLiteral("n.db")));
    db->exec(QStringLiteral("insert into Pessoa (cdPessoa, nmPessoa) values (7, 'CLIENTE')"));
    for (const QString &nota : notas)
        insereNotaPropria(*db, kMes, nota);
    // Another model's note and another issuer's note of the same numbers are no part of it.
    db->exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, dsEmitente, dsModelo, dtEmissao) "
                            "values ('90000', 'E', 7, 'P', '65', '2026-03-10'), ('90000', 'C', 7, 'T', '55', "
                            "'2026-03-10')"));

    const ResultadoNumeracao r = verificaNumeracao(*db, kMes, QLatin1String(kModeloNfe), todas);
    QVERIFY(!r.semNotas);
    QCOMPARE(r.diaAnterior, QDate(2026, 2, 28));
    QCOMPARE(r.ultimaAnterior, ultimaAnterior);
    QCOMPARE(r.ultimaDoPeriodo, ultimaDoPeriodo);
    QStringList obtidas;
    for (const LinhaNumeracao &l : r.linhas)
        obtidas << descreve(l);
    QCOMPARE(obtidas, linhas);

    // A month without own notes of the model.
    QVERIFY(verificaNumeracao(*db, kMes.addMonths(1), QLatin1String(kModeloNfe), todas).semNotas);
}

void TstNumeracao::mesDemoListaSuaFalta()
{
    QTemporaryDir dir;
    const QString banco = dir.filePath(QStringLiteral("demo.db"));
    createDemoDatabase(banco, {QDate(2026, 11, 1), 1, 20261});
    auto db = openTestDatabase(banco, false);
    // The month's NF-e run from 5001; the month before ends at 4999.
    const ResultadoNumeracao r = verificaNumeracao(*db, QDate(2026, 11, 1), QLatin1String(kModeloNfe), false);
    QVERIFY(!r.semNotas);
    QCOMPARE(r.ultimaAnterior, qint64(4999));
    QCOMPARE(r.ultimaDoPeriodo, qint64(5122));
    QCOMPARE(r.linhas.size(), 1);
    QCOMPARE(r.linhas.first().ordem, qint64(5000));
    QVERIFY(!r.linhas.first().encontrada);
}

QTEST_GUILESS_MAIN(TstNumeracao)
#include "tst_numeracao.moc"
