/*
 * Tests the CT-e transport document register: reading an XML into a CTe, finding the carrier by
 * CNPJ, the messages of verifica, importing folders, saving, editing and deleting, the
 * command-line import, and the list filter. init gives each test a fresh database holding the
 * company, four carriers, a supplier, municipalities, CFOPs and CSTs. cleanup closes it and
 * deletes the file. The temporary directory outlives the tests, so that deletion is what lets the
 * next init start empty. Fixtures are XML files read from the source tree, and the import test
 * also generates block D for November 2026.
 */
#include "SpedFixture.h"

#include "cadastros/CadastroCTe.h"
#include "cadastros/ImportacaoCTe.h"
#include "cadastros/LeitorXml.h"
#include "fields/ChaveAcesso.h"
#include "sped/fiscal/BlocoD.h"

#include "fields/SenhaForma.h"

#include <QCoreApplication>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::cadastros;
using namespace spedfixture;

namespace {

// The carriers of the fixture XML files (tests/core/cte).
const char *const kCnpjBandeirantes = "12681444000119";
// Carrier 301 is stored with this bare CNPJ, while carrier 300 keeps its punctuation, so lookups
// must match both forms.
const char *const kCnpjParanaense = "79113278000125";

// The path is fixed at build time from the test's source directory, not from the working
// directory.
QString fixture(const QString &nome)
{
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/cte/") + nome;
}

// A missing fixture aborts the whole test run through qFatal, not just the current test.
QByteArray conteudo(const QString &nome)
{
    QFile f(fixture(nome));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture missing");
    return f.readAll();
}

// The optional is dereferenced without a check, so each caller passes a literal that parses, such
// as "1250.40".
Valor v(const char *texto)
{
    return *Valor::doTexto(QString::fromLatin1(texto));
}

} // namespace

class TstCte : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mapeiaOXml();
    void transportadoraPeloCnpj_data();
    void transportadoraPeloCnpj();
    void verifica_data();
    void verifica();
    void importaPastaUmaVez();
    void recusaArquivosRuins();
    void salvaEAlteraNumaTransacao();
    void comandoImportarCte();
    void filtro_data();
    void filtro();

private:
    // A CT-e that verifica accepts with no message; each verifica row breaks one field of it.
    CTe valido() const;

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

void TstCte::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("cte.db")));
    company(*m_db);
    // Kept with its punctuation, as the registration screen writes it.
    person(*m_db, 300, "J", "TRANSPORTES RODOVIARIOS BANDEIRANTES LTDA", "12.681.444/0001-19", "T");
    // Stored without punctuation, unlike carrier 300.
    person(*m_db, 301, "J", "EXPRESSO CARGAS PARANAENSE LTDA", kCnpjParanaense, "T");
    // Code 112 first: a match on "contains 12" would take it.
    person(*m_db, 112, "J", "TRANSPORTES CENTO E DOZE", "11.211.211/0001-90", "T");
    // Code 12 after 112: the CNPJ lookup must match the whole number, not a part of it.
    person(*m_db, 12, "J", "TRANSPORTES DOZE", "12.121.212/0001-06", "T");
    // A supplier with a carrier's CNPJ, but no carrier.
    person(*m_db, 400, "J", "FORNECEDOR", "99887766000105", "F");
    // Only these four are carriers; person 400 exists but is not in Transportadora.
    for (int c : {300, 301, 112, 12})
        m_db->exec(QStringLiteral("insert into Transportadora (cdPessoa) values (:c)"), {{"c", c}});
    // These rows are the reference data verifica checks municipalities, CFOPs and CSTs against.
    m_db->exec(QStringLiteral("insert into municipio (cdMunicipio, dsMunicipio, dsUf) values ('3509502', "
                              "'CAMPINAS', 'SP'), ('3550308', 'SAO PAULO', 'SP'), ('4106902', 'CURITIBA', 'PR'), "
                              "('3548500', 'SANTOS', 'SP'), ('3552205', 'SOROCABA', 'SP')"));
    m_db->exec(QStringLiteral("insert into cfop (cdCfop, dsCfop) values ('1353', 'FRETE'), ('2353', 'FRETE'), "
                              "('5353', 'SAIDA')"));
    m_db->exec(QStringLiteral("insert into codigost (dsSituacaoTributaria) values ('000'), ('040'), ('100')"));
}

void TstCte::cleanup()
{
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("cte.db")));
}

CTe TstCte::valido() const
{
    CTe t;
    t.codPart = QStringLiteral("300");
    t.codMod = QStringLiteral("57");
    t.ser = QStringLiteral("1");
    t.numDoc = QStringLiteral("4101");
    // The key carries carrier 300's CNPJ and number 4101, so the key checks pass. Changing codPart
    // or numDoc alone makes them fail.
    t.chvCte = QStringLiteral("35261112681444000119570010000041011123456787");
    t.dtDoc = QDate(2026, 11, 5);
    // Acquisition one day after issue; the row that sets it before issue must fail.
    t.dtAP = QDate(2026, 11, 6);
    t.tpCte = QStringLiteral("0");
    t.vlDoc = t.vlServ = t.vlBcIcms = v("1250.40");
    // 12 % of 1250,40 is 150,048, which rounds to 150,05.
    t.vlIcms = v("150.05");
    t.aliqIcms = v("12");
    t.indFrt = QStringLiteral("1");
    t.cst = QStringLiteral("000");
    t.cfop = QStringLiteral("1353");
    t.codMunOrig = QStringLiteral("3509502");
    t.codMunDest = QStringLiteral("3550308");
    return t;
}

void TstCte::mapeiaOXml()
{
    CadastroCTe cadastro(*m_db);
    // The carrier is found because the XML's CNPJ matches person 300's after punctuation is
    // removed.
    const CTeDoXml lido = cadastro.leArquivoXml(fixture(QStringLiteral("validos/cte_bandeirantes_4101.xml")));
    QVERIFY(lido.transportadoraEncontrada);
    const CTe &t = lido.cte;
    QCOMPARE(t.codPart, QStringLiteral("300"));
    QCOMPARE(t.indEmit, QStringLiteral("1"));
    QCOMPARE(t.codMod, QStringLiteral("57"));
    QCOMPARE(t.numDoc, QStringLiteral("4101"));
    QCOMPARE(t.ser, QStringLiteral("1"));
    QCOMPARE(t.codMunOrig, QStringLiteral("3509502"));
    QCOMPARE(t.codMunDest, QStringLiteral("3550308"));
    QCOMPARE(t.dtDoc, QDate(2026, 11, 5));
    QCOMPARE(t.tpCte, QStringLiteral("0"));
    QCOMPARE(t.vlDoc, v("1250.40"));
    QCOMPARE(t.vlServ, v("1250.40"));
    QCOMPARE(t.cst, QStringLiteral("000"));
    QCOMPARE(t.vlBcIcms, v("1250.40"));
    QCOMPARE(t.vlIcms, v("150.05"));
    QCOMPARE(t.aliqIcms, v("12"));
    QCOMPARE(t.chvCte, QStringLiteral("35261112681444000119570010000041011123456787"));
    QCOMPARE(t.chvCteRef, QStringLiteral("35261145987321000170550010000209311876543218"));
    QVERIFY(chaveAcessoValida(t.chvCte) && chaveAcessoValida(t.chvCteRef));

    // An exempt CT-e (ICMS45) has no base, rate or value: zero, not an error.
    const CTe isento = cadastro.leArquivoXml(fixture(QStringLiteral("validos/cte_bandeirantes_4130_isento.xml"))).cte;
    QCOMPARE(isento.cst, QStringLiteral("040"));
    QVERIFY(isento.vlBcIcms.isZero() && isento.vlIcms.isZero() && isento.aliqIcms.isZero());

    // An amount the XML writes with a comma is an error, never zero.
    QByteArray comVirgula = conteudo(QStringLiteral("validos/cte_bandeirantes_4101.xml"));
    // Only the service total is rewritten, so the exception comes from that one amount.
    comVirgula.replace("<vTPrest>1250.40</vTPrest>", "<vTPrest>1250,40</vTPrest>");
    QVERIFY_THROWS_EXCEPTION(XmlInvalido, cadastro.leXml(LeitorXml::doConteudo(comVirgula, namespaceCTe())));
    // An NF-e is not a CT-e.
    QVERIFY_THROWS_EXCEPTION(
        XmlInvalido, cadastro.leXml(LeitorXml::doConteudo(
                         "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe/></nfeProc>", namespaceCTe())));
}

void TstCte::transportadoraPeloCnpj_data()
{
    QTest::addColumn<QByteArray>("cnpj");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("cadastro com pontuação") << QByteArray("12681444000119") << QStringLiteral("300");
    QTest::newRow("outra transportadora") << QByteArray("79113278000125") << QStringLiteral("301");
    QTest::newRow("código 12 não pega 112") << QByteArray("12121212000106") << QStringLiteral("12");
    QTest::newRow("código 112") << QByteArray("11211211000190") << QStringLiteral("112");
    QTest::newRow("fornecedor não é transportadora") << QByteArray("99887766000105") << QString();
}

void TstCte::transportadoraPeloCnpj()
{
    QFETCH(QByteArray, cnpj);
    QFETCH(QString, codigo);
    QByteArray xml = conteudo(QStringLiteral("validos/cte_bandeirantes_4101.xml"));
    // Only the tag holding the Bandeirantes CNPJ is replaced, so each row changes the emitter
    // alone.
    xml.replace(QByteArray("<CNPJ>") + kCnpjBandeirantes + "</CNPJ>", "<CNPJ>" + cnpj + "</CNPJ>");
    CadastroCTe cadastro(*m_db);
    const CTeDoXml lido = cadastro.leXml(LeitorXml::doConteudo(xml, namespaceCTe()));
    QCOMPARE(lido.cte.codPart, codigo);
    QCOMPARE(lido.transportadoraEncontrada, !codigo.isEmpty());
    // The emitter's CNPJ is reported even when no carrier matches, so the caller can name it.
    QCOMPARE(lido.cnpjEmitente, QString::fromLatin1(cnpj));
}

void TstCte::verifica_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");

    // An empty field name leaves the CT-e untouched, and no problem is expected.
    QTest::newRow("válido") << QString() << QString() << QString();
    QTest::newRow("CFOP de saída") << "cfop" << "5353" << "Não é permitido usar CFOP de saída para essa operação.";
    // The message for this check starts with a line break.
    QTest::newRow("CFOP não cadastrado") << "cfop" << "1999" << "\r\nCFOP inválido ou não cadastrado.";
    QTest::newRow("CST de mercadoria") << "cst" << "100"
                                       << "Para documento fiscal de serviço o primeiro caractere do código do CST "
                                          "deverá ser igual a zero.";
    QTest::newRow("chave de outro CNPJ") << "codPart" << "301" << "CNPJ ou CPF diferente da chave de acesso.";
    // 43 digits, one short.
    QTest::newRow("chave curta") << "chvCte" << "3526111268144400011957001000004101112345678"
                                 << "O campo \"Chave do conhecimento de transporte eletrônico\" deve possuir 44 "
                                    "caracteres";
    // Only the last digit differs from the valid key.
    QTest::newRow("dígito da chave") << "chvCte" << "35261112681444000119570010000041011123456786"
                                     << "A chave do conhecimento de transporte eletrônico é inválida: o dígito "
                                        "verificador não confere.";
    QTest::newRow("número da chave") << "numDoc" << "4102"
                                     << "O número do documento informado na chave é diferente do número do "
                                        "conhecimento de transporte";
    QTest::newRow("tipo do CT-e") << "tpCte" << "" << "O campo \"Tipo do CT-e\" é obrigatório e deve ser preenchido.";
    // A series of a single space counts as missing.
    QTest::newRow("sem série") << "ser" << " " << "A série é um campo obrigatório e deve ser preenchido.";
    QTest::newRow("emissão depois da aquisição") << "dtAP" << "2026-11-04"
                                                 << "A data de emissão deve ser menor ou igual à data de "
                                                    "aquisição/prestação do serviço";
    QTest::newRow("sem frete") << "indFrt" << "" << "O campo \"Tipo do frete\" é obrigatório e deve ser preenchido.";
    QTest::newRow("origem desconhecida") << "codMunOrig" << "9999999"
                                         << "Codigo do Município de origem inválido ou não cadastrado.";
    // Model 08 has no key: the key checks are skipped.
    QTest::newRow("modelo 08 sem chave") << "modelo08" << "" << QString();
    // Both groups fail: the second group's message is the one shown.
    QTest::newRow("os dois grupos") << "serEcfop" << "" << "O CFOP é um campo obrigatório e deve ser preenchido.";
}

void TstCte::verifica()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    CTe t = valido();
    // Each branch changes the one field its row names; an unknown name changes nothing.
    if (campo == u"cfop")
        t.cfop = valor;
    else if (campo == u"cst")
        t.cst = valor;
    else if (campo == u"codPart")
        t.codPart = valor;
    else if (campo == u"chvCte")
        t.chvCte = valor;
    else if (campo == u"numDoc")
        t.numDoc = valor;
    else if (campo == u"tpCte")
        t.tpCte = valor;
    else if (campo == u"ser")
        t.ser = valor;
    else if (campo == u"dtAP")
        t.dtAP = QDate::fromString(valor, Qt::ISODate);
    else if (campo == u"indFrt")
        t.indFrt = valor;
    else if (campo == u"codMunOrig")
        t.codMunOrig = valor;
    else if (campo == u"modelo08") {
        // Model 08 without key and without CT-e type must pass, so those checks apply only to
        // keyed models.
        t.codMod = QStringLiteral("08");
        t.chvCte.clear();
        t.tpCte.clear();
    } else if (campo == u"serEcfop") {
        t.ser.clear();
        t.cfop.clear();
    }
    CadastroCTe cadastro(*m_db);
    const std::optional<ProblemaCTe> p = cadastro.verifica(t, true);
    // An accepted CT-e compares as an empty message.
    QCOMPARE(p ? p->mensagem : QString(), mensagem);
}

void TstCte::importaPastaUmaVez()
{
    ParametrosImportacaoCTe p;
    p.cfop = QStringLiteral("1353");
    const QStringList arquivos = arquivosXmlDe({fixture(QStringLiteral("validos"))});
    // The valid folder holds three XML files; each must import.
    QCOMPARE(arquivos.size(), 3);
    const ResumoImportacaoCTe primeira = importaCTes(*m_db, arquivos, p);
    for (const ResultadoImportacaoCTe &r : primeira.arquivos)
        QVERIFY2(r.situacao == ResultadoImportacaoCTe::Importado, qPrintable(r.arquivo + QStringLiteral(": ") + r.motivo));

    CadastroCTe cadastro(*m_db);
    // A document is addressed by its number and participant code.
    const std::optional<CTe> gravado = cadastro.carrega(QStringLiteral("778"), QStringLiteral("301"));
    QVERIFY(gravado);
    QCOMPARE(gravado->dtAP, QDate(2026, 11, 12));
    QCOMPARE(gravado->vlIcms, v("285.60"));
    QCOMPARE(gravado->cfop, QStringLiteral("1353"));
    QCOMPARE(gravado->indOper, QStringLiteral("0"));
    QVERIFY(cadastro.carrega(QStringLiteral("4130"), QStringLiteral("300")));

    // A second run finds every document already registered and adds nothing.
    const ResumoImportacaoCTe segunda = importaCTes(*m_db, arquivos, p);
    QCOMPARE(segunda.quantos(ResultadoImportacaoCTe::JaCadastrado), 3);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from CTE")).toInt(), 3);

    // The month's D100 and D190 carry them, with the series of a CT-e in
    // three digits and the acquisition date of an import its issue date.
    sped::fiscal::SpedFiscalParams params;
    params.periodo = Period::month(2026, 11);
    params.gerarBloco1600 = false;
    FixedProcedures procs(*m_db);
    // Block D is generated for November alone, with block 1600 turned off.
    const sped::MemoryLineSink bloco = geraBloco<sped::fiscal::TBlocoD>(*m_db, procs, params);
    QCOMPARE(linesOf(bloco, QStringLiteral("D100")).size(), 3);
    // Dates are written as ddMMyyyy and the series as "001".
    const int i = int(bloco.lines.indexOf(
        QStringLiteral("|D100|0|1|300|57|00|001||4101|35261112681444000119570010000041011123456787|05112026|"
                       "05112026|0|35261145987321000170550010000209311876543218|1250,40|0,00|1|1250,40|1250,40|"
                       "150,05|0,00|||3509502|3550308|")));
    QVERIFY2(i >= 0, qPrintable(bloco.lines.join(u'\n')));
    // The D190 must follow its D100 directly.
    QCOMPARE(bloco.lines.value(i + 1), QStringLiteral("|D190|000|1353|12,00|1250,40|1250,40|150,05|0,00||"));
}

void TstCte::recusaArquivosRuins()
{
    ParametrosImportacaoCTe p;
    p.cfop = QStringLiteral("1353");
    // The refused files come back in name order: the DOCTYPE file first, then the one whose CNPJ
    // belongs to no carrier.
    const ResumoImportacaoCTe r = importaCTes(*m_db, arquivosXmlDe({fixture(QStringLiteral("recusados"))}), p);
    QCOMPARE(r.arquivos.size(), 2);
    QCOMPARE(r.quantos(ResultadoImportacaoCTe::Recusado), 2);
    QVERIFY(r.arquivos[0].arquivo.endsWith(u"cte_doctype.xml"));
    QVERIFY(r.arquivos[0].motivo.contains(u"DOCTYPE"));
    QVERIFY(r.arquivos[1].motivo.contains(u"99887766000105"));

    // A CFOP of exit refuses every file with the check's message.
    p.cfop = QStringLiteral("5353");
    const ResumoImportacaoCTe saida =
        importaCTes(*m_db, {fixture(QStringLiteral("validos/cte_bandeirantes_4101.xml"))}, p);
    QCOMPARE(saida.arquivos[0].motivo, QStringLiteral("Não é permitido usar CFOP de saída para essa operação."));
    // The database is fresh for this test, so zero rows means no refused file was saved.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from CTE")).toInt(), 0);
}

void TstCte::salvaEAlteraNumaTransacao()
{
    CadastroCTe cadastro(*m_db);
    // Saved as new; a second new save with the same number and carrier must raise
    // kMsgCteDuplicado.
    cadastro.salva(valido(), true);
    // The same number and carrier is refused even with other dates.
    CTe outro = valido();
    outro.dtDoc = outro.dtAP = QDate(2026, 12, 1);
    try {
        cadastro.salva(outro, true);
        QFAIL("duplicate saved");
    } catch (const ErroMostrado &e) {
        QCOMPARE(e.message(), QString::fromUtf8(kMsgCteDuplicado));
    }
    // An edit addresses the row by number and carrier.
    outro.vlDesc = v("10.005");
    cadastro.salva(outro, false);
    const std::optional<CTe> lido = cadastro.carrega(QStringLiteral("4101"), QStringLiteral("300"));
    QVERIFY(lido);
    QCOMPARE(lido->dtAP, QDate(2026, 12, 1));
    QCOMPARE(lido->vlDesc, v("10.01"));
    // The list goes by the moved December dates, so November no longer has it.
    QCOMPARE(cadastro.lista(Period::month(2026, 12)).size(), 1);
    QCOMPARE(cadastro.lista(Period::month(2026, 11)).size(), 0);
    cadastro.exclui(QStringLiteral("4101"), QStringLiteral("300"));
    QVERIFY(!cadastro.carrega(QStringLiteral("4101"), QStringLiteral("300")));
}

void TstCte::comandoImportarCte()
{
    // User ANA, password ana1, with the view mark on tag 722: the rows the command reads to let
    // ANA import.
    m_db->exec(QStringLiteral("insert into Senha (dsNome, dsSenha, cdPessoa) values ('ANA', :s, 1)"),
               {{"s", FormaSenha(QStringLiteral("ana1"))}});
    m_db->exec(QStringLiteral("insert into Permissao (dsNome, dsSenha, nrTag, dsVisualizar) values ('ANA', :s, 722, "
                              "'X')"),
               {{"s", FormaSenha(QStringLiteral("ana1"))}});
    // Runs the command-line program found beside the test binary against this test's database.
    // Password, config directory and settings file come from the environment. It returns -1 after
    // 60 seconds without finishing, otherwise the exit code, with stdout and stderr joined in
    // saida.
    const auto roda = [this](const QStringList &xml, QString &saida) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVEL_SENHA"), QStringLiteral("ana1"));
        env.insert(QStringLiteral("ORVEL_CONFIG_DIR"), m_dir.path());
        env.insert(QStringLiteral("ORVEL_SETTINGS"), m_dir.filePath(QStringLiteral("settings.ini")));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"),
                QStringList{"importar-cte", "--database", m_dir.filePath(QStringLiteral("cte.db")), "--usuario",
                            "ANA", "--cfop", "1353"}
                    + xml);
        if (!p.waitForFinished(60000))
            return -1;
        saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    QString saida;
    const QStringList tudo{fixture(QStringLiteral("validos")), fixture(QStringLiteral("recusados"))};
    // Any refused file makes the command exit with 1.
    QCOMPARE(roda(tudo, saida), 1);
    QVERIFY2(saida.contains(QStringLiteral("Importados: 3; já cadastrados: 0; recusados: 2.")), qPrintable(saida));
    QVERIFY(saida.contains(QStringLiteral("cte_doctype.xml: O arquivo XML traz uma declaração DOCTYPE")));
    QVERIFY(saida.contains(QStringLiteral("cte_sem_transportadora.xml: Nenhuma transportadora cadastrada tem o "
                                          "CNPJ ou CPF 99887766000105.")));
    // A run where every file is already registered exits with 0.
    QCOMPARE(roda({fixture(QStringLiteral("validos"))}, saida), 0);
    QVERIFY2(saida.contains(QStringLiteral("Importados: 0; já cadastrados: 3; recusados: 0.")), qPrintable(saida));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from CTE")).toInt(), 3);
}

void TstCte::filtro_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("passam"); // of the three rows below; -1: no filter

    // An impossible date, like an empty value, yields no filter at all.
    QTest::newRow("data impossível remove o filtro") << 6 << "31/02/2026" << -1;
    QTest::newRow("valor vazio remove o filtro") << 5 << "" << -1;
    // Rows 0 and 1 keep the 05/11 issue date; row 2 moved to 12/11.
    QTest::newRow("data de emissão") << 6 << "05/11/2026" << 2;
    QTest::newRow("data de aquisição") << 7 << "07/11/2026" << 1;
    // 4101 and 4102 start with 41; 778 does not.
    QTest::newRow("número começa com") << 5 << "41" << 2;
    QTest::newRow("situação") << 4 << "02 Documento cancelado" << 1;
    QTest::newRow("emissão terceiros") << 1 << "Terceiros" << 3;
    QTest::newRow("operação prestação") << 0 << "Prestação" << 0;
    QTest::newRow("participante") << 2 << "301" << 1;
}

void TstCte::filtro()
{
    QFETCH(int, tipo);
    QFETCH(QString, valor);
    QFETCH(int, passam);
    // Row 0 differs in acquisition date, row 1 in number and situation 02, and row 2 in number,
    // participant 301 and issue date.
    QList<LinhaCTe> linhas(3, LinhaCTe{valido(), QString()});
    linhas[0].cte.dtAP = QDate(2026, 11, 7);
    linhas[1].cte.numDoc = QStringLiteral("4102");
    linhas[1].cte.codSit = QStringLiteral("02");
    linhas[2].cte.numDoc = QStringLiteral("778");
    linhas[2].cte.codPart = QStringLiteral("301");
    linhas[2].cte.dtDoc = QDate(2026, 11, 12);
    // An empty filter tests false, and a real one is counted over the three rows.
    const FiltroCTe f = filtroCTe(tipo, valor);
    if (passam < 0) {
        QVERIFY(!f);
        return;
    }
    QVERIFY(f);
    QCOMPARE(int(std::count_if(linhas.begin(), linhas.end(), f)), passam);
}

QTEST_GUILESS_MAIN(TstCte)
#include "tst_cte.moc"
