/*
 * Tests the ICMS complement entry against a temporary database. Before each test, init opens a
 * fresh database, seeds a company and five people, and sets the UF of some addresses; cleanup
 * closes the connection and deletes the file. Each test reads the NF-e fixture through
 * EntradaComplemento, either from the file or from an in-memory copy with one substring replaced.
 * It then checks the fields read, the message verifica returns, and the rows that salva and exclui
 * leave in Lancto. Refusals arrive as ErroMostrado, and the tests compare its message with the
 * expected text.
 */
#include "SpedFixture.h"

#include "cadastros/EntradaComplemento.h"
#include "cadastros/LeitorXml.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>

using namespace orvel;
using namespace orvel::cadastros;
using namespace spedfixture;

namespace {

// Access key of the fixture note. The tests compare it with what is read and saved, and
// verificacoesDaChave derives its malformed keys from it.
const char *const kChave = "41260533444555000181550010000045211739204656";

QString arquivoNota()
{
    // QT_TESTCASE_SOURCEDIR is joined to the literal at compile time, so the path points into the
    // test's source folder whatever the working directory.
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/nfe/complemento_icms_4521.xml");
}

QByteArray conteudoNota()
{
    QFile f(arquivoNota());
    // A missing fixture aborts the whole run with qFatal instead of failing a single row.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture ausente");
    return f.readAll();
}

} // namespace

// The ICMS complement entry: the NF-e read in the C locale, the checks of the
// note and its key, and the header booked and removed in one transaction.
class TestComplementoIcms : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void importaSobLocaleAlemaoESalva();
    void segundaImportacaoDaMesmaChaveRecusada();
    void excluirNadaNaoESucesso();
    void leituras_data();
    void leituras();
    void verificacoesDaChave_data();
    void verificacoesDaChave();

private:
    FornecedorComplemento fornecedor(qint64 codigo);
    TNotaXML notaDoFixture();

    // Lives as long as the test object, across all tests; init creates the database file inside it
    // and cleanup removes that file, so each test starts from an empty file.
    QTemporaryDir m_dir;
    // Owned connection, reset in cleanup before the file is removed so the file is no longer open
    // when deleted.
    std::unique_ptr<Database> m_db;
};

void TestComplementoIcms::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("cpl.db")));
    company(*m_db);
    // Supplier 400 carries a punctuated CNPJ and 401 and 402 the bare digits. 403 is a natural
    // person, and 20 is marked C. 20 is the one left out of the four suppliers that fornecedores
    // returns.
    person(*m_db, 400, "J", "METALURGICA CAMPOS GERAIS LTDA", "33.444.555/0001-81");
    person(*m_db, 401, "J", "DISTRIBUIDORA SEM ENDERECO LTDA", "33444555000181");
    person(*m_db, 402, "J", "METALURGICA PAULISTA LTDA", "33444555000181");
    person(*m_db, 403, "F", "JOSE DA SILVA", "529.982.247-25");
    person(*m_db, 20, "F", "CLIENTE", "529.982.247-25", "C");
    // 400 and 403 get PR, which leads to CFOP 2102. 402 gets lower-case sp and still counts as the
    // company's state, giving 1102 in leituras. 401 keeps no UF, which leituras expects to be
    // refused.
    m_db->exec(QStringLiteral("update Endereco set dsUf = 'PR' where cdPessoa in (400, 403)"));
    m_db->exec(QStringLiteral("update Endereco set dsUf = 'sp' where cdPessoa = 402"));
}

void TestComplementoIcms::cleanup()
{
    // The connection is released first so the file is closed when it is removed.
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("cpl.db")));
}

// Picks the supplier from the same list EntradaComplemento offers for selection, so a test uses
// the record a user would pick rather than one built by hand.
FornecedorComplemento TestComplementoIcms::fornecedor(qint64 codigo)
{
    for (const FornecedorComplemento &f : EntradaComplemento(*m_db).fornecedores())
        if (f.cdPessoa == codigo)
            return f;
    // qFatal does not return, which is why no value follows the loop.
    qFatal("fornecedor ausente");
}

TNotaXML TestComplementoIcms::notaDoFixture()
{
    // Reads the fixture file as supplier 400 with a fixed entry date later than the note's issue
    // date. verificacoesDaChave overrides that date in one row.
    return EntradaComplemento(*m_db).leArquivoXml(arquivoNota(), fornecedor(400), QDate(2026, 5, 20));
}

void TestComplementoIcms::importaSobLocaleAlemaoESalva()
{
    // A workstation in German writes 1234,50 and reads "1234.50" as 123450
    // (the point groups thousands): the XML is read in its own C form.
    const QLocale antes;
    // Both the Qt default locale and the C library locale are switched, since a number could be
    // parsed through either.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Copied into a std::string because the text setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string lcAntes = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");

    EntradaComplemento entrada(*m_db);
    QCOMPARE(entrada.fornecedores().size(), 4); // suppliers only, by name
    QCOMPARE(entrada.fornecedores().first().nome, QStringLiteral("DISTRIBUIDORA SEM ENDERECO LTDA"));
    const TNotaXML nota = notaDoFixture();
    QCOMPARE(nota.lancamento, QStringLiteral("000004521"));
    QCOMPARE(nota.chave, QString::fromLatin1(kChave));
    QCOMPARE(nota.emissao, QDate(2026, 5, 17));
    QCOMPARE(nota.entrada, QDate(2026, 5, 20));
    QCOMPARE(nota.uf, QStringLiteral("PR"));
    QCOMPARE(nota.CFOP, QStringLiteral("2102"));
    QCOMPARE(nota.modelo, QStringLiteral("55"));
    QCOMPARE(nota.serie, QStringLiteral("1"));
    QCOMPARE(nota.codigoMunicipio, QStringLiteral("4106902"));
    // texto follows the German default locale and so writes a comma. Getting 1234,50 rather than
    // 123450 proves the point in the XML was taken as the decimal separator.
    QCOMPARE(nota.bcICMS.texto(2), QStringLiteral("1234,50"));
    QCOMPARE(nota.vICMS.texto(2), QStringLiteral("148,14"));
    QCOMPARE(nota.bcSUBSTITUTO.texto(2), QStringLiteral("0,00"));
    entrada.salva(nota);

    // Reads the saved header back by number and supplier, independently of EntradaComplemento.
    Cursor c = m_db->cursor(QStringLiteral(
        "select dsStatus, nrCod_Sit, cdTipo, dsCFOP, dsUF, nrBaseCalculoICMS, nrValorICMS, nrBaseICMSSub, nrICMSSub, "
        "dtEmissao, Dt_Efefiva_E_S, nrChvAcesso, dsModelo, dsSerie, Codigo_Municipio, nrFrete, dsEmitente, "
        "IND_PGTO, dsDocContabil, nrParcelas, vlValor, NotaDePedido, cdConvenio from Lancto where dsLancamento = "
        "'000004521' and cdPessoa = 400"));
    QVERIFY(c.next());
    // Status Y is what tells this row apart from the E row that excluirNadaNaoESucesso puts under
    // the same number.
    QCOMPARE(c.texto(0), QStringLiteral("Y"));
    QCOMPARE(c.inteiro(1), 6);
    QCOMPARE(c.inteiro(2), 1);
    QCOMPARE(c.texto(3), QStringLiteral("2102"));
    QCOMPARE(c.texto(4), QStringLiteral("PR"));
    // Expected amounts are parsed from point-form text, so the comparison does not depend on the
    // locale in force; doTexto returns an optional, dereferenced here.
    QCOMPARE(c.valor(5), *Valor::doTexto(u"1234.5"));
    QCOMPARE(c.valor(6), *Valor::doTexto(u"148.14"));
    QVERIFY(c.valor(7).isZero() && c.valor(8).isZero());
    QCOMPARE(c.data(9), QDate(2026, 5, 17));
    QCOMPARE(c.data(10), QDate(2026, 5, 20));
    QCOMPARE(c.texto(11), QString::fromLatin1(kChave));
    // Model, series and municipality code are compared as one string: 55 + 1 + 4106902.
    QCOMPARE(c.texto(12) + c.texto(13) + c.texto(14), QStringLiteral("5514106902"));
    // Likewise the four one-character fields, from nrFrete to dsDocContabil, must read 9, T, 2 and
    // S in that order.
    QCOMPARE(c.texto(15) + c.texto(16) + c.texto(17) + c.texto(18), QStringLiteral("9T2S"));
    QCOMPARE(c.inteiro(19), 1);
    QVERIFY(c.valor(20).isZero());
    QCOMPARE(c.inteiro(21), 0);
    // cdConvenio is left NULL, not zero or empty.
    QVERIFY(c.nulo(22));
    c.fecha();

    // Restores both locales so later tests run under what was in force before this one.
    std::setlocale(LC_ALL, lcAntes.c_str());
    QLocale::setDefault(antes);
}

void TestComplementoIcms::segundaImportacaoDaMesmaChaveRecusada()
{
    EntradaComplemento entrada(*m_db);
    entrada.salva(notaDoFixture());
    // Importing it again is allowed (that is how an entry is deleted), but
    // booking it twice is not.
    const TNotaXML outraVez = notaDoFixture();
    // verifica returns the refusal text as an optional that is empty when the note may be booked.
    // value_or turns "no message" into an empty string for the comparison.
    QCOMPARE(entrada.verifica(outraVez).value_or(QString()),
             QStringLiteral("Esta nota já foi lançada: a chave de acesso %1 já consta dos lançamentos.")
                 .arg(QString::fromLatin1(kChave)));
    // salva runs the same check itself and throws, so the count stays at the one row booked first.
    QVERIFY_THROWS_EXCEPTION(ErroMostrado, entrada.salva(outraVez));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Lancto")).toInt(), 1);
}

void TestComplementoIcms::excluirNadaNaoESucesso()
{
    EntradaComplemento entrada(*m_db);
    const TNotaXML nota = notaDoFixture();
    // Before anything is saved there is nothing to delete, and exclui reports false rather than
    // success.
    QVERIFY(!entrada.exclui(nota.lancamento, nota.cdPessoa));
    // A document of another status with that number is not a complement entry.
    document(*m_db, nota.lancamento, "E", 400, 1, "55", "T", "2026-05-20");
    entrada.salva(nota);
    // The delete removes only the complement row, so the E row is the only one left.
    QVERIFY(entrada.exclui(nota.lancamento, nota.cdPessoa));
    QCOMPARE(m_db->scalar(QStringLiteral("select dsStatus from Lancto")).toString(), QStringLiteral("E"));
    // A second delete finds nothing again and reports false.
    QVERIFY(!entrada.exclui(nota.lancamento, nota.cdPessoa));
}

void TestComplementoIcms::leituras_data()
{
    // Each row replaces the substring de with para in the fixture XML; an empty de reads the
    // fixture as it is. The row then expects either the error message or the number, issue date
    // and CFOP read.
    QTest::addColumn<qint64>("fornecedor");
    QTest::addColumn<QByteArray>("de");
    QTest::addColumn<QByteArray>("para");
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("resultado"); // number, issue date, CFOP

    const QString lido = QStringLiteral("000004521 17/05/2026 2102");
    QTest::newRow("fixture") << qint64(400) << QByteArray() << QByteArray() << QString() << lido;
    QTest::newRow("sem dhEmi, dEmi") << qint64(400) << QByteArray("<dhEmi>2026-05-17T10:00:00-03:00</dhEmi>")
                                     << QByteArray("<dEmi>2009-05-17</dEmi>") << QString()
                                     << QStringLiteral("000004521 17/05/2009 2102");
    // An empty dhEmi element counts as absent, so the date comes from dEmi.
    QTest::newRow("dhEmi vazio usa dEmi")
        << qint64(400) << QByteArray("<dhEmi>2026-05-17T10:00:00-03:00</dhEmi>")
        << QByteArray("<dhEmi></dhEmi><dEmi>2023-05-18</dEmi>") << QString()
        << QStringLiteral("000004521 18/05/2023 2102");
    QTest::newRow("fornecedor do estado da empresa")
        << qint64(402) << QByteArray() << QByteArray() << QString() << QStringLiteral("000004521 17/05/2026 1102");
    // Only finNFe 2 is taken; turning it into 1 makes a normal note, which is refused.
    QTest::newRow("nota normal") << qint64(400) << QByteArray("<finNFe>2</finNFe>") << QByteArray("<finNFe>1</finNFe>")
                                 << QString::fromUtf8(kMsgNaoComplementar) << QString();
    // 400's CNPJ is stored with punctuation yet matches the bare digits in the fixture, so the
    // issuer is compared by digits. A CNPJ differing only in its last digit is another issuer.
    QTest::newRow("outro emitente") << qint64(400) << QByteArray("<CNPJ>33444555000181</CNPJ>")
                                    << QByteArray("<CNPJ>33444555000182</CNPJ>")
                                    << QString::fromUtf8(kMsgOutroFornecedor) << QString();
    // The natural person's CPF is not the issuer's document, so this row gets the same refusal as
    // another CNPJ.
    QTest::newRow("pessoa fisica de outro documento") << qint64(403) << QByteArray() << QByteArray()
                                                      << QString::fromUtf8(kMsgOutroFornecedor) << QString();
    QTest::newRow("fornecedor sem UF")
        << qint64(401) << QByteArray() << QByteArray()
        << QStringLiteral("O fornecedor selecionado não tem a UF informada no endereço do cadastro: sem ela não é "
                          "possível escolher o CFOP da nota (1102 ou 2102).")
        << QString();
    // The pattern includes the following vICMS line, so only the vBC followed by that value is
    // changed. A comma inside an XML number is refused, not read in the local form.
    QTest::newRow("valor com virgula") << qint64(400) << QByteArray("<vBC>1234.50</vBC>\n          <vICMS>148.14")
                                       << QByteArray("<vBC>1234,50</vBC>\n          <vICMS>148.14")
                                       << QStringLiteral("O valor de total/ICMSTot/vBC no XML não é um número: "
                                                         "\"1234,50\".")
                                       << QString();
    // Replacing vST with nothing removes the element, and a missing total is an error rather than
    // zero.
    QTest::newRow("sem vST") << qint64(400) << QByteArray("<vST>0.00</vST>") << QByteArray()
                             << QStringLiteral("O XML não traz o valor de total/ICMSTot/vST.") << QString();
    // Opening and closing tags both end in chNFe>, so the single replacement renames the element
    // whole.
    QTest::newRow("sem protocolo") << qint64(400) << QByteArray("chNFe>") << QByteArray("chave>")
                                   << QStringLiteral("O XML não traz protNFe/infProt/chNFe.") << QString();
    // nNF must be all digits.
    QTest::newRow("numero nao numerico") << qint64(400) << QByteArray("<nNF>4521</nNF>")
                                         << QByteArray("<nNF>45A1</nNF>")
                                         << QStringLiteral("O número da nota (nNF \"45A1\") não é um número de NF-e.")
                                         << QString();
    // Month 13 makes the issue timestamp unparsable, and the message quotes it in full.
    QTest::newRow("data invalida") << qint64(400) << QByteArray("2026-05-17T10") << QByteArray("2026-13-17T10")
                                   << QStringLiteral("A data de emissão da nota (\"2026-13-17T10:00:00-03:00\") não "
                                                     "é uma data.")
                                   << QString();
    // Any DOCTYPE is refused; here the declaration carries an internal entity.
    QTest::newRow("doctype") << qint64(400) << QByteArray("<nfeProc ")
                             << QByteArray("<!DOCTYPE nfeProc [<!ENTITY x \"y\">]>\n<nfeProc ")
                             << QStringLiteral("O arquivo XML traz uma declaração DOCTYPE, que não é aceita.")
                             << QString();
    // Changing the namespace leaves no element in the NF-e namespace that LeitorXml is given, so
    // infNFe is not found.
    QTest::newRow("cte no lugar") << qint64(400) << QByteArray("www.portalfiscal.inf.br/nfe\" versao")
                                  << QByteArray("www.portalfiscal.inf.br/cte\" versao")
                                  << QStringLiteral("O arquivo não traz uma NF-e (nfeProc/NFe/infNFe).") << QString();
}

void TestComplementoIcms::leituras()
{
    QFETCH(qint64, fornecedor);
    QFETCH(QByteArray, de);
    QFETCH(QByteArray, para);
    QFETCH(QString, erro);
    QFETCH(QString, resultado);
    // Read per row from disk, so each replacement starts from the untouched fixture.
    QByteArray xml = conteudoNota();
    if (!de.isEmpty()) {
        // Checks the pattern is present first, so a row cannot pass by leaving the XML unchanged;
        // replace then changes every occurrence.
        QVERIFY2(xml.contains(de), de.constData());
        xml.replace(de, para);
    }
    EntradaComplemento entrada(*m_db);
    try {
        // leXml reads from in-memory content instead of the file. this-> is needed because the
        // fetched qint64 named fornecedor hides the member function.
        const TNotaXML n = entrada.leXml(LeitorXml::doConteudo(xml, namespaceNFe()), this->fornecedor(fornecedor),
                                         QDate(2026, 5, 20));
        // Reaching this line when an error was expected fails the row, because the read should
        // have thrown.
        QCOMPARE(QString(), erro);
        QCOMPARE(n.lancamento + u' ' + n.emissao.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + n.CFOP, resultado);
    } catch (const ErroMostrado &e) {
        // The exception must carry exactly the expected text; in a row expecting success erro is
        // empty, so any throw fails.
        QCOMPARE(e.message(), erro);
    }
}

void TestComplementoIcms::verificacoesDaChave_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QDate>("entrada");
    QTest::addColumn<QString>("mensagem");

    const QDate dia20(2026, 5, 20);
    QTest::newRow("valida") << QString::fromLatin1(kChave) << dia20 << QString();
    // A short key and a key with a letter get the same length message, so the check counts digits,
    // not characters.
    QTest::newRow("43 digitos") << QString::fromLatin1(kChave).left(43) << dia20
                                << QStringLiteral("A chave de acesso da nota deve ter 44 dígitos.");
    QTest::newRow("letra") << QString::fromLatin1(kChave).replace(10, 1, u'X') << dia20
                           << QStringLiteral("A chave de acesso da nota deve ter 44 dígitos.");
    // Replacing only the last digit breaks the check digit and nothing else.
    QTest::newRow("digito verificador") << QString::fromLatin1(kChave).left(43) + u'5' << dia20
                                        << QStringLiteral("A chave de acesso da nota é inválida: o dígito verificador "
                                                          "não confere.");
    // Number 4522 and CNPJ 33444555000262, each with its check digit right.
    QTest::newRow("outro numero") << QStringLiteral("41260533444555000181550010000045221739204653") << dia20
                                  << QStringLiteral("O número da nota na chave de acesso é diferente do número da "
                                                    "nota.");
    QTest::newRow("outro cnpj") << QStringLiteral("41260533444555000262550010000045211739204659") << dia20
                                << QStringLiteral("O CNPJ ou CPF do emitente na chave de acesso é diferente do "
                                                  "emitente da nota.");
    // A receipt date one day before the issue date is refused; the valid row shows that the fixed
    // later entry date passes.
    QTest::newRow("recebida antes de emitida")
        << QString::fromLatin1(kChave) << QDate(2026, 5, 16)
        << QStringLiteral("A data de recebimento não pode ser anterior à data de emissão da nota.");
}

void TestComplementoIcms::verificacoesDaChave()
{
    QFETCH(QString, chave);
    QFETCH(QDate, entrada);
    QFETCH(QString, mensagem);
    // Only the key and entry date of a correctly read note change, so each row fails for one
    // reason alone.
    TNotaXML nota = notaDoFixture();
    nota.chave = chave;
    nota.entrada = entrada;
    EntradaComplemento cadastro(*m_db);
    QCOMPARE(cadastro.verifica(nota).value_or(QString()), mensagem);
    // For a valid row only verifica is checked, and nothing is saved.
    if (mensagem.isEmpty())
        return;
    // For a refused note salva throws as well and Lancto stays empty, so salva applies the same
    // checks as verifica before writing.
    QVERIFY_THROWS_EXCEPTION(ErroMostrado, cadastro.salva(nota));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Lancto")).toInt(), 0);
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication. The moc include that follows is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestComplementoIcms)
#include "tst_complementoicms.moc"
