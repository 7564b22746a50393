#include "DemoSpedFiscal.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

// The demo month's SPED Fiscal file, generated for layouts of several years,
// checked against the layout tables: this keeps the generator's registers
// and field lists and the tables in agreement.
class TestVerificacaoDemo : public QObject {
    Q_OBJECT

private slots:
    void generatedFileChecksClean_data();
    void generatedFileChecksClean();

private:
    QTemporaryDir m_dir;
};

void TestVerificacaoDemo::generatedFileChecksClean_data()
{
    QTest::addColumn<QDate>("mes");
    QTest::addColumn<QString>("versao");
    QTest::newRow("2019: VL_ABAT_NT 0,00, 1010 with GIAF, block B") << QDate(2019, 2, 1) << "013";
    QTest::newRow("2022: 0220 with COD_BARRA, 1601") << QDate(2022, 2, 1) << "016";
    QTest::newRow("2026: K010") << QDate(2026, 2, 1) << "020";
}

void TestVerificacaoDemo::generatedFileChecksClean()
{
    QFETCH(QDate, mes);
    QFETCH(QString, versao);
    // With the ICMS computation, so E100 to E116 are checked too.
    const sped::fiscal::ArquivoGerado arquivo = geraArquivoDemo(m_dir.filePath(QString::number(mes.year())), mes, true);
    QFile file(arquivo.caminho);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readLine().startsWith("|0000|" + versao.toLatin1() + "|"));
    const sped::ResultadoVerificacao &r = arquivo.verificacao;
    QCOMPARE(r.linhas, qint64(arquivo.linhas));
    QStringList achados;
    for (const sped::Achado &a : r.achados)
        achados << a.texto();
    QVERIFY2(achados.isEmpty(), qPrintable(achados.mid(0, 20).join(u'\n')));
    QCOMPARE(r.totalDeAchados, 0);
}

QTEST_GUILESS_MAIN(TestVerificacaoDemo)
#include "tst_verificacao_demo.moc"
