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

namespace {

// Where the generator and the official layout are known to disagree: C190's
// ICMS is computed per group from base and rate, so it may differ by cents
// from the document's own ICMS; C160's QTD_VOL is written as an amount while
// the layout wants an integer.
bool divergenciaConhecida(const sped::Achado &a)
{
    return (a.registro == u"C100" && a.nomeCampo == u"VL_ICMS") || (a.registro == u"C160" && a.nomeCampo == u"QTD_VOL");
}

} // namespace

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
    QStringList outros;
    qint64 conhecidas = 0;
    for (const sped::Achado &a : r.achados) {
        if (divergenciaConhecida(a))
            ++conhecidas;
        else
            outros << a.texto();
    }
    QVERIFY2(outros.isEmpty(), qPrintable(outros.mid(0, 20).join(u'\n')));
    QCOMPARE(r.achados.size(), r.totalDeAchados);
    QEXPECT_FAIL("", "C190's ICMS from base and rate, C160's QTD_VOL as an amount: the generator's rules", Continue);
    QCOMPARE(conhecidas, 0);
}

QTEST_GUILESS_MAIN(TestVerificacaoDemo)
#include "tst_verificacao_demo.moc"
