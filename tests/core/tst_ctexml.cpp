/*
 * Checks the CT-e XML reader: building it from memory or from a file, finding elements by
 * slash-separated paths below the root within one namespace, reading decimal values as whole
 * millionths, and refusing DOCTYPEs, oversized files and malformed input with XmlInvalido. Each
 * test builds its XML with documento, which wraps a body in a cteProc root in the kNs namespace,
 * so every path queried starts below that root.
 */
#include "cadastros/LeitorXml.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

namespace {

// Namespace passed to every doConteudo and doArquivo call; the test at the end of
// elementosPorNamespaceENome shows elements outside it are not found.
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/cte");

// Wraps corpo in an XML declaration and a cteProc root in the kNs namespace; an empty corpo gives
// an empty root, which recusaDoctype relies on.
QByteArray documento(const QByteArray &corpo)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" "
           "versao=\"4.00\">"
        + corpo + "</cteProc>";
}

// The classic entity bomb: ten levels of ten references each.
QByteArray bombaDeEntidades()
{
    // lol0 is three characters and each later level holds ten references to the level below, so
    // lol9 would expand to 10^9 copies of lol, about 3 GB, if the reader ever expanded it.
    QByteArray dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE cteProc [\n<!ENTITY lol0 \"lol\">\n";
    for (int i = 1; i < 10; ++i) {
        dtd += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            dtd += "&lol" + QByteArray::number(i - 1) + ";";
        dtd += "\">\n";
    }
    return dtd + "]>\n<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe>&lol9;</CTe></cteProc>";
}

} // namespace

class TstCteXml : public QObject {
    Q_OBJECT

private slots:
    void elementosPorNamespaceENome();
    void valores_data();
    void valores();
    void recusaDoctype();
    void recusaArquivoGrande();
    void recusaXmlMalFormado_data();
    void recusaXmlMalFormado();
};

void TstCteXml::elementosPorNamespaceENome()
{
    // The signature's own namespace holds elements whose local names could
    // clash with the document's; only the document's namespace counts.
    const LeitorXml xml = LeitorXml::doConteudo(
        documento("<CTe><infCte Id=\"CTe123\"><ide><nCT> 42 </nCT></ide></infCte>"
                  "<x:ide xmlns:x=\"http://www.w3.org/2000/09/xmldsig#\"><x:nCT>99</x:nCT></x:ide></CTe>"
                  "<protCTe><infProt><chCTe>1</chCTe></infProt></protCTe>"),
        kNs);
    // raiz() names the root itself, and the paths below are relative to it rather than starting
    // with cteProc.
    QCOMPARE(xml.raiz().nome, QStringLiteral("cteProc"));
    // Text is trimmed, so ' 42 ' reads as '42', and the signature's x:nCT holding 99 is never
    // reached.
    QCOMPARE(xml.texto(QStringLiteral("CTe/infCte/ide/nCT")), QStringLiteral("42"));
    QCOMPARE(xml.elemento(QStringLiteral("CTe/infCte"))->atributo(QStringLiteral("Id")), QStringLiteral("CTe123"));
    QCOMPARE(xml.texto(QStringLiteral("protCTe/infProt/chCTe")), QStringLiteral("1"));
    // ide sits directly under CTe only in the signature namespace, so this lookup yields a null
    // element.
    QVERIFY(!xml.elemento(QStringLiteral("CTe/ide")));
    // A missing element reads as a null QString rather than throwing.
    QCOMPARE(xml.texto(QStringLiteral("CTe/infCte/ide/serie")), QString());

    // The same names in another namespace are not the document's.
    const LeitorXml outro = LeitorXml::doConteudo(
        "<cteProc xmlns=\"http://example.com/outro\"><CTe><infCte/></CTe></cteProc>", kNs);
    QVERIFY(!outro.elemento(QStringLiteral("CTe")));
}

void TstCteXml::valores_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<bool>("valido");
    // Expected value in millionths: 1234.56 becomes 1234560000 and 0.29 becomes 290000, an integer
    // scaled by one million.
    QTest::addColumn<qint64>("milionesimos");

    QTest::newRow("ponto decimal") << QByteArray("1234.56") << true << qint64(1234560000);
    QTest::newRow("inteiro") << QByteArray("80") << true << qint64(80000000);
    QTest::newRow("espacos em volta") << QByteArray(" 0.29 ") << true << qint64(290000);
    // Only a dot works as the decimal separator; commas, thousands separators, exponents, empty
    // text and letters are all rejected instead of being read as some number.
    QTest::newRow("virgula nao e do XML") << QByteArray("1234,56") << false << qint64(0);
    QTest::newRow("milhar e decimal") << QByteArray("1,234.56") << false << qint64(0);
    QTest::newRow("vazio nunca vira zero") << QByteArray("") << false << qint64(0);
    QTest::newRow("expoente") << QByteArray("1e3") << false << qint64(0);
    QTest::newRow("texto") << QByteArray("abc") << false << qint64(0);
}

void TstCteXml::valores()
{
    QFETCH(QByteArray, texto);
    QFETCH(bool, valido);
    QFETCH(qint64, milionesimos);
    const LeitorXml xml = LeitorXml::doConteudo(documento("<vTPrest>" + texto + "</vTPrest>"), kNs);
    if (valido) {
        QCOMPARE(xml.valor(QStringLiteral("vTPrest")).milionesimos(), milionesimos);
    } else {
        // Both the required and the optional reader throw for text that is present but unreadable;
        // valorOpcional tolerates only absence.
        QVERIFY_THROWS_EXCEPTION(XmlInvalido, xml.valor(QStringLiteral("vTPrest")));
        QVERIFY_THROWS_EXCEPTION(XmlInvalido, xml.valorOpcional(QStringLiteral("vTPrest")));
    }
    // Absent is told apart from unreadable.
    QVERIFY(!xml.valorOpcional(QStringLiteral("vBC")));
    QVERIFY_THROWS_EXCEPTION(XmlInvalido, xml.valor(QStringLiteral("vBC")));
}

void TstCteXml::recusaDoctype()
{
    // Refused before any entity can expand: the reader stops at the DOCTYPE.
    try {
        LeitorXml::doConteudo(bombaDeEntidades(), kNs);
        // Reached only if doConteudo returned; the caught message is required to mention DOCTYPE.
        QFAIL("a DOCTYPE was accepted");
    } catch (const XmlInvalido &e) {
        QVERIFY(e.message().contains(QStringLiteral("DOCTYPE")));
    }

    // A harmless DOCTYPE is refused all the same.
    QVERIFY_THROWS_EXCEPTION(XmlInvalido,
                             LeitorXml::doConteudo("<!DOCTYPE cteProc SYSTEM \"cte.dtd\">" + documento(""), kNs));
}

void TstCteXml::recusaArquivoGrande()
{
    // The temporary directory and the files in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("grande.xml"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray xml = documento("<xObs>");
    // The body alone is kTamanhoMaximo bytes, so with the wrapper the file is over the limit.
    xml += QByteArray(LeitorXml::kTamanhoMaximo, 'a');
    xml += "</xObs>";
    f.write(xml);
    f.close();
    try {
        LeitorXml::doArquivo(caminho, kNs);
        QFAIL("an oversized file was accepted");
    } catch (const XmlInvalido &e) {
        // The error text is expected to state the limit as 4 MB.
        QVERIFY(e.message().contains(QStringLiteral("4 MB")));
    }
    // One just under the limit is read.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(documento("<xObs>a</xObs>"));
    f.close();
    QCOMPARE(LeitorXml::doArquivo(caminho, kNs).texto(QStringLiteral("xObs")), QStringLiteral("a"));
    // A path that does not exist also raises XmlInvalido rather than another exception type.
    QVERIFY_THROWS_EXCEPTION(XmlInvalido, LeitorXml::doArquivo(dir.filePath(QStringLiteral("nao.xml")), kNs));
}

void TstCteXml::recusaXmlMalFormado_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    // Rows: empty input, a document cut off before its closing tags, CSV text, and a reference to
    // an entity that is declared nowhere.
    QTest::newRow("vazio") << QByteArray();
    QTest::newRow("cortado") << QByteArray("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe>");
    QTest::newRow("nao e xml") << QByteArray("CNPJ;valor\n1;2\n");
    QTest::newRow("entidade nao declarada") << documento("<nCT>&x;</nCT>");
}

void TstCteXml::recusaXmlMalFormado()
{
    QFETCH(QByteArray, conteudo);
    QVERIFY_THROWS_EXCEPTION(XmlInvalido, LeitorXml::doConteudo(conteudo, kNs));
}

QTEST_GUILESS_MAIN(TstCteXml)
#include "tst_ctexml.moc"
