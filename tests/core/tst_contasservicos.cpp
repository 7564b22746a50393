/*
 * Tests the registration of telecom bills and of energy, water and gas bills, the CFOP lookup, and
 * the one-time marking of service CFOPs. init builds a fresh database for each test with the
 * company, three participants, a small CFOP table and four CST codes. telefone and energia each
 * give one valid bill, and the tests change one field at a time. Each registration is checked
 * through verifica and salva together, through the columns and LogEventos rows it writes, through
 * its list filters, and through the D500/D590 or C500/C590 lines generated for March 2024.
 */
#include "SpedFixture.h"

#include "cadastros/CadastroContaComunicacao.h"
#include "cadastros/CadastroContaFornecimento.h"
#include "cadastros/ConsultaCfop.h"
#include "fields/ValorDigitado.h"
#include "sped/fiscal/BlocoC.h"
#include "sped/fiscal/BlocoD.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::cadastros;
using namespace spedfixture;

namespace {

// Parses test amounts written with a point as the decimal separator, e.g. "99.90"; the result is
// dereferenced, so only literals that parse are passed.
Valor v(const char *texto)
{
    return *Valor::doTexto(QString::fromLatin1(texto));
}

} // namespace

// The telecom and the energy, water and gas bill registrations, and the CFOP
// lookup the energy bills use.
class TstContasServicos : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void comunicacaoGravaNumeros();
    void comunicacaoVerifica_data();
    void comunicacaoVerifica();
    void comunicacaoAlteraEExclui();
    void comunicacaoFiltro_data();
    void comunicacaoFiltro();
    void comunicacaoNoBlocoD();

    void fornecimentoVerifica_data();
    void fornecimentoVerifica();
    void fornecimentoGravaAgua();
    void fornecimentoAlteracaoQueFalhaNaoPerdeAConta();
    void fornecimentoNoBlocoC();

    void consultaCfop_data();
    void consultaCfop();
    void marcaServicosUmaVez();

private:
    ContaComunicacao telefone() const;
    ContaFornecimento energia() const;
    // Reads the first column of a query as an int; used to count rows and log entries.
    int conta(const QString &sql) { return m_db->scalar(sql).toInt(); }

    // Shared by every test; cleanup removes the database file so the next init starts empty.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

void TstContasServicos::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("contas.db")));
    company(*m_db);
    // Participant 30 is the energy supplier that energia() uses.
    person(*m_db, 30, "J", "COMPANHIA DE ENERGIA", "11.222.333/0001-81");
    // Another branch with the same name.
    person(*m_db, 31, "J", "COMPANHIA DE ENERGIA", "11.222.333/0002-62");
    // Participant 40 is the operator that telefone() uses.
    person(*m_db, 40, "J", "OPERADORA DE TELEFONIA", "22.333.444/0001-90");
    // CFOPs chosen for consultaCfop: group codes ending in 00 and 50, one entry (1152) with no
    // note nature, inbound and outbound codes, and descriptions with and without accents and in
    // mixed case.
    m_db->exec(QStringLiteral(
        "insert into cfop (cdCfop, dsCfop, dsCFOP_Sai_na_Nota) values "
        "('1100', 'COMPRAS PARA INDUSTRIALIZAÇÃO', '5100'), ('1102', 'COMPRA PARA COMERCIALIZAÇÃO', '5102'), "
        "('1150', 'TRANSFERÊNCIAS PARA INDUSTRIALIZAÇÃO', '5150'), ('1152', 'TRANSFERÊNCIA PARA COMERCIALIZAÇÃO', "
        "null), ('1250', 'COMPRAS DE ENERGIA ELÉTRICA', '5250'), ('1252', 'COMPRA DE ENERGIA ELÉTRICA POR "
        "ESTABELECIMENTO INDUSTRIAL', '5252'), ('1253', 'COMPRA DE ENERGIA ELÉTRICA POR ESTABELECIMENTO COMERCIAL', "
        "'5253'), ('1300', 'AQUISIÇÕES DE SERVIÇOS DE COMUNICAÇÃO', '5300'), ('1301', 'SERVICO DE COMUNICACAO PARA "
        "EXECUCAO DE SERVICO DA MESMA NATUREZA', '5301'), ('1303', 'Aquisição de serviço de comunicação por "
        "estabelecimento comercial', '5303'), ('1353', 'AQUISICAO DE SERVICO DE TRANSPORTE', '5353'), ('1556', "
        "'COMPRA DE MATERIAL PARA USO OU CONSUMO', '5556'), ('5102', 'VENDA DE MERCADORIA', '5102'), ('5933', "
        "'PRESTAÇÃO DE SERVIÇO TRIBUTADO PELO ISSQN', '5933'), ('6102', 'VENDA DE MERCADORIA', '6102')"));
    // '00' and '100' are registered, so fornecimentoVerifica sees them refused for length and
    // first digit, not as unknown; '020' is left out for the unknown case.
    m_db->exec(QStringLiteral("insert into codigost (dsSituacaoTributaria) values ('000'), ('090'), ('00'), "
                              "('100')"));
}

void TstContasServicos::cleanup()
{
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("contas.db")));
}

// Valid telecom bill: document, service and ICMS base all 99,90, ICMS 27,97 at 28%, issued 1 March
// and entered 3 March 2024; codSit and sub stay unset.
ContaComunicacao TstContasServicos::telefone() const
{
    ContaComunicacao k;
    k.codPart = QStringLiteral("40");
    k.ser = QStringLiteral("U");
    k.numDoc = QStringLiteral("7001");
    k.dtDoc = QDate(2024, 3, 1);
    k.dtAP = QDate(2024, 3, 3);
    k.vlDoc = k.vlServ = k.vlBcIcms = v("99.90");
    k.vlIcms = v("27.97");
    k.aliqIcms = v("28");
    k.vlPis = v("0.65");
    k.vlCofins = v("3");
    k.cstIcms = QStringLiteral("000");
    k.cfop = QStringLiteral("1303");
    k.tpAssinante = QStringLiteral("1");
    return k;
}

// Valid energy bill of participant 30: total 210,50 = 200,00 supplied, which is also the ICMS
// base, + 10,50 not taxed by ICMS; ICMS 36,00 is 18% of 200,00. Issued 2 March and entered 4 March
// 2024.
ContaFornecimento TstContasServicos::energia() const
{
    ContaFornecimento f;
    f.dsModelo = QStringLiteral("06");
    f.cdParticipante = QStringLiteral("30");
    f.dsNumDoc = QStringLiteral("5501");
    f.dsSerie = QStringLiteral("1");
    f.dtEmissao = QDate(2024, 3, 2);
    f.dtEntradaSaida = QDate(2024, 3, 4);
    f.dsClasseConsumo = QStringLiteral("01");
    f.vlTotalDocumento = v("210.50");
    f.vlTotalFornecido = f.vlBcIcms = v("200");
    f.vlIcms = v("36");
    f.vlServNTribIcms = v("10.50");
    f.vlPis = v("3.47");
    f.vlCofins = v("16");
    f.cdTipoLigacao = QStringLiteral("3");
    f.cdGrupoTensao = QStringLiteral("12");
    f.cfop = QStringLiteral("1253");
    f.cst = QStringLiteral("000");
    f.aliqIcms = v("18");
    return f;
}

void TstContasServicos::comunicacaoGravaNumeros()
{
    ContaComunicacao k = telefone();
    // As a clerk types it: thousands grouped by points, decimals by a comma.
    k.vlDoc = *LeValorDigitado(u"1.234,56");
    // User 7 is the one the log entry below must carry.
    CadastroContaComunicacao(*m_db, 7).salva(k, true);
    Cursor c = m_db->cursor(QStringLiteral("select typeof(VL_DOC), VL_DOC, typeof(VL_SERV), SUB, typeof(NUM_DOC), "
                                           "typeof(COD_PART), IND_OPER, VL_OPR, COD_OBS from contaComunicacao"));
    QVERIFY(c.next());
    // Amounts are stored as real numbers, not as the typed text.
    QCOMPARE(c.texto(0), QStringLiteral("real"));
    QCOMPARE(c.valor(1), v("1234.56"));
    QCOMPARE(c.texto(2), QStringLiteral("real"));
    // An empty subseries is null, not 0.
    QVERIFY(c.nulo(3));
    // Document number and participant code are stored as integers.
    QCOMPARE(c.texto(4), QStringLiteral("integer"));
    QCOMPARE(c.texto(5), QStringLiteral("integer"));
    // IND_OPER gets 0 and VL_OPR repeats VL_DOC's 1234,56, though telefone() sets neither.
    QCOMPARE(c.texto(6), QStringLiteral("0"));
    QCOMPARE(c.valor(7), v("1234.56"));
    QVERIFY(c.nulo(8));
    c.fecha();
    // A sum reads the number, not "1234,56" cut at the comma.
    QCOMPARE(Valor::lido(m_db->scalar(QStringLiteral("select sum(VL_DOC) from contaComunicacao"))), v("1234.56"));
    QCOMPARE(conta(QStringLiteral("select count(*) from LogEventos where cdUsuario = 7 and dsLancamento = '7001' "
                                  "and dsEvento = 'Inclusão de conta de comunicação'")),
             1);
}

void TstContasServicos::comunicacaoVerifica_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("válida") << QString() << QString() << QString();
    // A total of zero passes; only a negative one is refused.
    QTest::newRow("total zero") << "vlDoc" << "0" << QString();
    QTest::newRow("sem fornecedor") << "codPart" << ""
                                    << "O campo \"Fornecedor\" é obrigatório e deve ser preenchido.";
    QTest::newRow("sem número") << "numDoc" << ""
                                << "O campo \"Número do documento fiscal\" é obrigatório e deve ser preenchido";
    QTest::newRow("sem CST") << "cstIcms" << "" << "O CST/ICMS é um campo obrigatório e deve ser preenchido.";
    QTest::newRow("total negativo") << "vlDoc" << "-0.01"
                                    << "O campo \"Valor total do documento fiscal\" deve ser maior ou igual a zero";
    QTest::newRow("serviço negativo")
        << "vlServ" << "-5" << "O campo \"Valor total da prestação de serviço\" deve ser maior ou igual a zero";
    QTest::newRow("sem CFOP") << "cfop" << "" << "O CFOP é um campo obrigatório e deve ser preenchido.";
    // 'repetida' saves telefone() first, so checking the same bill as new finds its number and
    // participant taken.
    QTest::newRow("repetida") << "repetida" << "" << "Já existe uma nota fiscal com este número e este participante";
}

void TstContasServicos::comunicacaoVerifica()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    CadastroContaComunicacao cadastro(*m_db);
    ContaComunicacao k = telefone();
    if (campo == u"codPart")
        k.codPart = valor;
    else if (campo == u"numDoc")
        k.numDoc = valor;
    else if (campo == u"cstIcms")
        k.cstIcms = valor;
    else if (campo == u"cfop")
        k.cfop = valor;
    else if (campo == u"vlDoc")
        k.vlDoc = *Valor::doTexto(valor);
    else if (campo == u"vlServ")
        k.vlServ = *Valor::doTexto(valor);
    else if (campo == u"repetida")
        cadastro.salva(telefone(), true);
    // verifica with true checks the bill as new. salva with the same flag must then succeed, or
    // throw ErroMostrado when verifica found a problem, so both run the same rules.
    const std::optional<ProblemaComunicacao> p = cadastro.verifica(k, true);
    QCOMPARE(p ? p->mensagem : QString(), mensagem);
    if (mensagem.isEmpty()) {
        cadastro.salva(k, true);
        QVERIFY(cadastro.existe(k.numDoc, k.codPart));
    } else {
        QVERIFY_THROWS_EXCEPTION(ErroMostrado, cadastro.salva(k, true));
    }
}

void TstContasServicos::comunicacaoAlteraEExclui()
{
    CadastroContaComunicacao cadastro(*m_db);
    cadastro.salva(telefone(), true);
    // An observation the window does not show stays with the bill.
    m_db->exec(QStringLiteral("update contaComunicacao set COD_OBS = 'OBS02'"));
    ContaComunicacao k = *cadastro.carrega(QStringLiteral("7001"), QStringLiteral("40"));
    // codSit, never set by telefone(), is read back as 00.
    QCOMPARE(k.codSit, QStringLiteral("00"));
    k.vlDoc = v("100");
    k.dtAP = QDate(2024, 3, 5);
    k.sub = QStringLiteral("2");
    // Saving with false edits the existing bill: one row remains, dtDoc keeps its value, the
    // COD_OBS set directly survives, and the changed fields are read back.
    cadastro.salva(k, false);
    QCOMPARE(conta(QStringLiteral("select count(*) from contaComunicacao")), 1);
    const ContaComunicacao lida = *cadastro.carrega(QStringLiteral("7001"), QStringLiteral("40"));
    QCOMPARE(lida.dtDoc, QDate(2024, 3, 1));
    QCOMPARE(lida.dtAP, QDate(2024, 3, 5));
    QCOMPARE(lida.vlDoc, v("100"));
    QCOMPARE(lida.sub, QStringLiteral("2"));
    QCOMPARE(lida.codObs, QStringLiteral("OBS02"));
    // An edit of an existing bill is no duplicate; a new one is.
    QVERIFY(!cadastro.verifica(lida, false));
    QVERIFY(cadastro.verifica(lida, true));

    // Deleting removes the row and logs one exclusion event.
    cadastro.exclui(QStringLiteral("7001"), QStringLiteral("40"));
    QCOMPARE(conta(QStringLiteral("select count(*) from contaComunicacao")), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from LogEventos where dsEvento = 'Exclusão de conta de "
                                  "comunicação'")),
             1);
}

void TstContasServicos::comunicacaoFiltro_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("linhas");
    // tipo picks the field as the row names show: 0 supplier, 1 number, 2 model, 3 situation, 4
    // issue date, 5 entry date. linhas counts which of the two bills pass: 7001 of participant 40,
    // and 7002 of participant 30, cancelled, issued 2 March.
    QTest::newRow("fornecedor") << 0 << "40" << 1;
    QTest::newRow("fornecedor de outra") << 0 << "41" << 0;
    // Text that is not a plain non-negative number, such as "OPERADORA" or "-40", gives no filter,
    // so both bills show.
    QTest::newRow("fornecedor que não é número") << 0 << "OPERADORA" << 2;
    QTest::newRow("fornecedor negativo") << 0 << "-40" << 2;
    QTest::newRow("número") << 1 << "7002" << 1;
    QTest::newRow("modelo 21") << 2 << "21 - Nota Fiscal de Serviço de Comunicação;" << 0;
    // Both bills are model 22, which D500 below also carries.
    QTest::newRow("modelo 22") << 2 << "22 - Nota Fiscal de Serviço de Telecomunicação." << 2;
    QTest::newRow("cancelada") << 3 << "02 - Documento cancelado" << 1;
    QTest::newRow("emissão") << 4 << "01/03/2024" << 1;
    // Both bills were entered on 3 March.
    QTest::newRow("entrada") << 5 << "03/03/2024" << 2;
    // An impossible date gives no filter rather than one that matches nothing.
    QTest::newRow("data impossível") << 5 << "31/02/2024" << 2;
}

void TstContasServicos::comunicacaoFiltro()
{
    QFETCH(int, tipo);
    QFETCH(QString, valor);
    QFETCH(int, linhas);
    CadastroContaComunicacao cadastro(*m_db);
    cadastro.salva(telefone(), true);
    ContaComunicacao outra = telefone();
    outra.numDoc = QStringLiteral("7002");
    outra.codPart = QStringLiteral("30");
    outra.codSit = QStringLiteral("02");
    outra.dtDoc = QDate(2024, 3, 2);
    cadastro.salva(outra, true);
    const QList<LinhaContaComunicacao> todas = cadastro.lista();
    QCOMPARE(todas.size(), 2);
    // The list carries the participant's name, and the expected first row is bill 7001 of
    // participant 40.
    QCOMPARE(todas.first().nomeFornecedor, QStringLiteral("OPERADORA DE TELEFONIA"));
    const FiltroComunicacao f = filtroComunicacao(tipo, valor);
    int vistas = 0;
    for (const LinhaContaComunicacao &l : todas)
        vistas += !f || f(l);
    QCOMPARE(vistas, linhas);
}

void TstContasServicos::comunicacaoNoBlocoD()
{
    // Worked out from the layout: the bill's own row gives D500 and D590;
    // an empty subseries and no account leave their fields empty.
    CadastroContaComunicacao(*m_db).salva(telefone(), true);
    FixedProcedures procs(*m_db);
    // Generates block D for March 2024 with the fixture procedures; linesOf keeps the lines of one
    // register.
    const sped::MemoryLineSink sink = geraBloco<sped::fiscal::TBlocoD>(*m_db, procs, march2024());
    QCOMPARE(linesOf(sink, "D500"), QStringList({"|D500|0|1|40|22|00|U||7001|01032024|03032024|99,90|0,00|99,90|"
                                                 "0,00|0,00|0,00|99,90|27,97||0,65|3,00||1|"}));
    // D590 repeats the CST, the CFOP and the 28% rate with 99,90 for both totals and 27,97 of
    // ICMS.
    QCOMPARE(linesOf(sink, "D590"), QStringList({"|D590|000|1303|28,00|99,90|99,90|27,97|0,00|0,00|0,00||"}));
}

void TstContasServicos::fornecimentoVerifica_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("válida") << QString() << QString() << QString();
    // 1252 is registered and inbound, so it passes just as 1253 does.
    QTest::newRow("CFOP 1252 cadastrado") << "cfop" << "1252" << QString();
    QTest::newRow("sem tipo") << "dsModelo" << "" << "Selecione o tipo da conta!";
    QTest::newRow("sem participante") << "cdParticipante" << "" << "Selecione o Participante!";
    QTest::newRow("sem número") << "dsNumDoc" << "" << "Preencha o campo Lançamento!";
    QTest::newRow("total zero") << "vlTotalDocumento" << "0" << "Digite um valor maior que zero!";
    QTest::newRow("total negativo") << "vlTotalDocumento" << "-210.50" << "Digite um valor maior que zero!";
    // The supplied value must also be positive while the total is.
    QTest::newRow("fornecido zero com total") << "vlTotalFornecido" << "0" << "Digite um valor maior que zero!";
    // An issue on 5 March falls after the entry on 4 March.
    QTest::newRow("emissão depois da entrada")
        << "dtEmissao" << "2024-03-05" << "A data de entrada tem que ser maior que a data de emissão!";
    QTest::newRow("sem CFOP") << "cfop" << "" << "O CFOP é um campo obrigatório e deve ser preenchido.";
    QTest::newRow("CFOP curto") << "cfop" << "125" << "O CFOP deve possuir quatro (4) caracteres.";
    QTest::newRow("CFOP de saída") << "cfop" << "5102" << "Não é permitido usar CFOP de saída para essa operação.";
    // Codes ending in 50 and 00 are registered but still refused for this operation.
    QTest::newRow("CFOP 1250") << "cfop" << "1250" << "CFOP incorreto para este tipo de operação";
    QTest::newRow("CFOP 1300") << "cfop" << "1300" << "CFOP incorreto para este tipo de operação";
    QTest::newRow("CFOP não cadastrado") << "cfop" << "1254" << "CFOP inválido ou não cadastrado.";
    QTest::newRow("sem CST") << "cst" << "" << "O CST/ICMS é um campo obrigatório e deve ser preenchido.";
    // '00' and '100' exist in codigost; they fail on length and on the first character.
    QTest::newRow("CST curto") << "cst" << "00" << "O CST/ICMS tem menos de três caracteres.";
    QTest::newRow("CST de mercadoria") << "cst" << "100"
                                       << "Para documento fiscal de serviço o primeiro caractere do código do CST "
                                          "deverá ser igual a zero.";
    QTest::newRow("CST não cadastrado") << "cst" << "020" << "CST/ICMS inválido ou não cadastrado.";
    QTest::newRow("repetida") << "repetida" << "" << "Já existe uma conta com este número e o mesmo participante";
}

void TstContasServicos::fornecimentoVerifica()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    CadastroContaFornecimento cadastro(*m_db);
    ContaFornecimento f = energia();
    if (campo == u"dsModelo")
        f.dsModelo = valor;
    else if (campo == u"cdParticipante")
        f.cdParticipante = valor;
    else if (campo == u"dsNumDoc")
        f.dsNumDoc = valor;
    else if (campo == u"vlTotalDocumento")
        f.vlTotalDocumento = *Valor::doTexto(valor);
    else if (campo == u"vlTotalFornecido")
        f.vlTotalFornecido = *Valor::doTexto(valor);
    else if (campo == u"dtEmissao")
        f.dtEmissao = QDate::fromString(valor, Qt::ISODate);
    else if (campo == u"cfop")
        f.cfop = valor;
    else if (campo == u"cst")
        f.cst = valor;
    else if (campo == u"repetida")
        cadastro.salva(energia(), true);
    // Same pairing as for telecom bills: verifica's outcome decides whether salva must succeed or
    // throw.
    const std::optional<ProblemaFornecimento> p = cadastro.verifica(f, true);
    QCOMPARE(p ? p->mensagem : QString(), mensagem);
    if (mensagem.isEmpty()) {
        cadastro.salva(f, true);
        // The bills keep the CFOP as a number and read it back as the code
        // the CFOP table knows.
        QCOMPARE(m_db->scalar(QStringLiteral("select typeof(CFOP) from tbFornecimento")).toString(),
                 QStringLiteral("integer"));
        // The integer column comes back as the code text, e.g. 1253 for "1253".
        QCOMPARE(cadastro.lista(Period::month(2024, 3)).value(0).cfop, f.cfop);
    } else {
        QVERIFY_THROWS_EXCEPTION(ErroMostrado, cadastro.salva(f, true));
    }
}

void TstContasServicos::fornecimentoGravaAgua()
{
    ContaFornecimento f = energia();
    // Model 29 with participant 31, the branch sharing participant 30's name, checks that the
    // code, not the name, is stored.
    f.dsModelo = QStringLiteral("29");
    f.cdParticipante = QStringLiteral("31");
    f.dsClasseConsumo = QStringLiteral("20");
    f.cdTipoLigacao.clear();
    f.cdGrupoTensao.clear();
    f.cst = QStringLiteral("090");
    f.cfop = QStringLiteral("1556");
    f.vlTotalDocumento = *LeValorDigitado(u"1.234,56");
    CadastroContaFornecimento(*m_db, 7).salva(f, true);
    Cursor c = m_db->cursor(QStringLiteral(
        "select cdParticipante, cdTipoLigacao, cdGrupoTensao, nrSubSerie, cdFIN_DOCe, cdIND_DEST, cdEmitente, "
        "typeof(vlTotalDocumento), vlTotalDocumento, dsCOD_MUN_DEST, cdInfCompl from tbFornecimento"));
    QVERIFY(c.next());
    QCOMPARE(c.inteiro(0), 31);
    // Fields water bills do not use, and the optional ones left empty, are stored as null, not as
    // empty text or 0.
    for (int col : {1, 2, 3, 4, 5, 10})
        QVERIFY2(c.nulo(col), qPrintable(QString::number(col)));
    // The bill sets neither cdEmitente nor the destination municipality; the row still holds 1 and
    // 3550308.
    QCOMPARE(c.inteiro(6), 1);
    QCOMPARE(c.texto(7), QStringLiteral("real"));
    QCOMPARE(c.valor(8), v("1234.56"));
    QCOMPARE(c.texto(9), QStringLiteral("3550308"));
    c.fecha();
    QCOMPARE(conta(QStringLiteral("select count(*) from LogEventos where cdUsuario = 7 and dsLancamento = '5501'")), 1);
}

void TstContasServicos::fornecimentoAlteracaoQueFalhaNaoPerdeAConta()
{
    CadastroContaFornecimento cadastro(*m_db);
    cadastro.salva(energia(), true);
    ContaFornecimento f = cadastro.lista(Period::month(2024, 3)).value(0);
    // lista returns the stored id, which the edit below keeps.
    QVERIFY(f.id > 0);

    // The delete passes, the insert fails: the bill stays as it was.
    m_db->exec(QStringLiteral("create trigger recusa before insert on tbFornecimento when new.vlTotalDocumento > "
                              "1000 begin select raise(abort, 'recusada'); end"));
    f.vlTotalDocumento = v("1500");
    // The edit fails with DatabaseError. The row is still there with its id and 210,50, and no
    // change event is logged.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, cadastro.salva(f, false));
    QList<ContaFornecimento> depois = cadastro.lista(Period::month(2024, 3));
    QCOMPARE(depois.size(), 1);
    QCOMPARE(depois.first().id, f.id);
    QCOMPARE(depois.first().vlTotalDocumento, v("210.50"));
    QCOMPARE(conta(QStringLiteral("select count(*) from LogEventos where dsEvento like 'Altera%'")), 0);

    // Without the fault, the edit replaces the row.
    m_db->exec(QStringLiteral("drop trigger recusa"));
    f.vlTotalDocumento = v("250");
    // The replacement keeps number 5501 and takes the new total.
    cadastro.salva(f, false);
    depois = cadastro.lista(Period::month(2024, 3));
    QCOMPARE(depois.size(), 1);
    QCOMPARE(depois.first().vlTotalDocumento, v("250"));
    QCOMPARE(depois.first().dsNumDoc, QStringLiteral("5501"));

    // Bills of this kind are deleted by id, not by number and participant as telecom bills are.
    cadastro.exclui(depois.first().id);
    QVERIFY(cadastro.lista(Period::month(2024, 3)).isEmpty());
}

void TstContasServicos::fornecimentoNoBlocoC()
{
    // Worked out from the layout: 40 fields, the municipality the company's,
    // the empty subseries empty; C590 from the bill's own row.
    CadastroContaFornecimento(*m_db).salva(energia(), true);
    FixedProcedures procs(*m_db);
    const sped::MemoryLineSink sink = geraBloco<sped::fiscal::TBlocoC>(*m_db, procs, march2024());
    const QStringList c500 = linesOf(sink, "C500");
    // The nine pipes after the municipality close the empty trailing fields.
    QCOMPARE(c500, QStringList({"|C500|0|1|30|06|00|1||01|5501|02032024|04032024|210,50|0,00|200,00|10,50|0,00|0,00|"
                                "200,00|36,00|0,00|0,00||3,47|16,00|3|12|||||3550308"
                                + QString(9, u'|')}));
    // Fields are pipes minus one: the leading pipe opens the first field and every other pipe ends
    // one.
    QCOMPARE(int(c500.first().count(u'|')) - 1, 40);
    // C590 carries the bill's CST, CFOP and 18% rate with the 210,50 total, the 200,00 base, the
    // 36,00 of ICMS and the 10,50 not taxed.
    QCOMPARE(linesOf(sink, "C590"), QStringList({"|C590|000|1253|18,00|210,50|200,00|36,00|0,00|0,00|10,50||"}));
}

void TstContasServicos::consultaCfop_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("pesquisa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("codigos");
    // Entries without the group headings x.00 and x.50, nor those without a
    // nature printed on the note.
    QTest::newRow("conta com 11") << 5 << 0 << "11" << QStringList({"1102"});
    QTest::newRow("conta com 12") << 5 << 0 << "12" << QStringList({"1252", "1253"});
    QTest::newRow("saídas no estado") << 0 << 0 << "" << QStringList({"5102", "5933"});
    QTest::newRow("saídas para fora") << 1 << 0 << "" << QStringList({"6102"});
    // 1303 and 1353 begin with "aquisição" once accents and case are ignored; the expected order
    // puts 1353 first.
    QTest::newRow("descrição sem acento nem caixa")
        << 5 << 2 << "aquisição" << QStringList({"1353", "1303"});
    // Only 1301 begins with SERVICO; 1303 and 1353 have the word further on and are not expected.
    QTest::newRow("serviço acha SERVICO") << 5 << 2 << "serviço" << QStringList({"1301"});
    // pesquisa 1 searches the note nature: 5301, 5303 and 5353 contain 53.
    QTest::newRow("natureza") << 2 << 1 << "53" << QStringList({"1301", "1303", "1353"});
    // tipo 20 lists what marcaCfopsDeServico marked, the group code 1300 included.
    QTest::newRow("serviços marcados") << 20 << 0 << "" << QStringList({"1300", "1301", "1303", "1353", "5933"});
}

void TstContasServicos::consultaCfop()
{
    QFETCH(int, tipo);
    QFETCH(int, pesquisa);
    QFETCH(QString, texto);
    QFETCH(QStringList, codigos);
    // Every row marks the service CFOPs first, so tipo 20 has marks to list.
    marcaCfopsDeServico(*m_db, 7);
    QStringList achados;
    for (const LinhaCfop &l : listaCfop(*m_db, tipo, PesquisaCfop(pesquisa), texto))
        achados << l.cdCFOP;
    QCOMPARE(achados, codigos);
}

void TstContasServicos::marcaServicosUmaVez()
{
    // Before any marking, the services list is empty.
    QVERIFY(listaCfop(*m_db, tipoCfop::kServicos, PesquisaCfop::Codigo, QString()).isEmpty());
    // "SERVIÇOS", "serviço", "SERVICO" and "PRESTAÇÃO" are all services.
    QCOMPARE(marcaCfopsDeServico(*m_db, 7), 5);
    QCOMPARE(conta(QStringLiteral("select count(*) from cfop where dsStatus = 'S'")), 5);
    // The log keeps the number of marked CFOPs, 5, in dsDocumento.
    QCOMPARE(conta(QStringLiteral("select count(*) from LogEventos where cdUsuario = 7 and dsDocumento = '5' and "
                                  "dsEvento = 'Marcação dos CFOPs de serviço'")),
             1);
    // Once marked, the marks are the user's: nothing more is touched.
    m_db->exec(QStringLiteral("update cfop set dsStatus = null where cdCfop = '1353'"));
    // After a mark is cleared by hand, a second run marks none and logs nothing, leaving 4 marks.
    QCOMPARE(marcaCfopsDeServico(*m_db, 7), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from cfop where dsStatus = 'S'")), 4);
    QCOMPARE(conta(QStringLiteral("select count(*) from LogEventos")), 1);
}

QTEST_MAIN(TstContasServicos)
#include "tst_contasservicos.moc"
