/*
 * Tests the Nota da Gente generator against a database built anew for each test. init fills the
 * company, CFOP, municipality, people, products, notes and items through the nota and item
 * helpers, and cleanup closes the database. gera runs TNotaCidada::GeraTexto for November 2026
 * into memory, and the tests compare its lines with esperadoInclusao or parts of it. Other tests
 * call dadosNotaCidada, listaNotasCidada, registrosDaNota or gerarArquivoNotaCidada directly, and
 * check the RegistroInvalido raised by each empty or unknown value.
 */
#include "SpedFixture.h"

#include "declaracoes/NotaDaGente.h"
#include "declaracoes/RegistroFixo.h"
#include "erros/Erros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::declaracoes;
using spedfixture::insere;

// The Nota da Gente file (Modelo 1/1A): whole files worked out by hand from
// the layout, the notes it takes (whole days, issued and not cancelled, each
// by its whole key), the finalities, the fields' rules and the failures that
// stop it.
class TestNotaDaGente : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void arquivoPorFinalidade_data();
    void arquivoPorFinalidade();
    void dadosDeUmaNotaPelaChave();
    void listaFiltrada_data();
    void listaFiltrada();
    void regrasDosCampos_data();
    void regrasDosCampos();
    void ramoAtacadoDaCst3();
    void valorVazioParaOArquivo_data();
    void valorVazioParaOArquivo();
    void gravaSoComOArquivoCompleto();
    void periodoSemNotas();
    void nomeDoArquivo();

private:
    QStringList gera(FinalidadeNotaCidada finalidade);
    void nota(const char *numero, const char *status, int pessoa, const char *emissao, QVariantMap campos = {});
    void item(const char *numero, const char *status, int pessoa, int seq, int produto, const char *qtd,
              const char *bruto, QVariantMap campos = {});

    // One directory serves the whole test object; init removes and reopens the database file in it
    // before each test.
    QTemporaryDir m_dir;
    // Reset in cleanup so the database is closed before the next init removes its file.
    std::unique_ptr<Database> m_db;
};

namespace {

// The whole of November: the header gives 01/11/2026 to 30/11/2026.
const Period kNovembro = Period::month(2026, 11);

// The file's lines of the fixture with every record, in order.
QStringList esperadoInclusao()
{
    // The 90 trailer counts three 20 records, four 30 records (two items of note 100 and one for
    // each 5122), and three each of 40, 50 and 60. 1,5 × 3,333 = 4,9995 is written as 5,00. The
    // total 27,00 of note 100 is 26 of products plus 2 of vlAcrescimo less 1 of vlDesconto. An
    // exit at midnight is written as the date alone.
    return {
        "10|1,00|12345678000195|01/11/2026|30/11/2026",
        "20|I||VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS|0|100|03/11/2026 10:15:00|03/11/2026|1|5102|||CLIENTE "
        "UM LTDA|RUA DAS FLORES|120||CENTRO|Aracaju|SE|49010000|Brasil|||",
        "30|1|ARROZ TIPO 1|10063021|UN|2,0000|10,5000|21,00|1|18,00|0,00",
        "30|2|FEIJAO CARIOCA|07133319|KG|1,5000|3,3330|5,00|1|7,00|0,00",
        "40|1234,50|222,21|1.234,50|0,00|26,00|0,00|0,00|1,00|0,00|0,00|27,00|||",
        "50|0||||||||||||||",
        "60|||",
        // The NF-e and the NFC-e of the last day share their number: each
        // keeps its own customer, item and totals.
        "20|I||VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS|0|5122|30/11/2026 15:00:00|30/11/2026 15:00:00|1|5102|||"
        "CLIENTE UM LTDA|RUA DAS FLORES|120||CENTRO|Aracaju|SE|49010000|Brasil|||",
        "30|1|ARROZ TIPO 1|10063021|UN|10,0000|10,0000|100,00|1|18,00|0,00",
        "40|100,00|18,00|0,00|0,00|100,00|0,00|0,00|0,00|0,00|0,00|100,00|||",
        "50|1||||||||||||||",
        "60|||",
        "20|I||VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS|0|5122|30/11/2026 20:14:00||1|5102|||MARIA SEM "
        "ENDERECO|Nao declarado|0||Nao declarado|Nao declarado|SE||Brasil|||",
        "30|2|FEIJAO CARIOCA|07133319|KG|3,0000|7,0000|21,00|1|7,00|0,00",
        "40|0,00|0,00|0,00|0,00|21,00|0,00|0,00|0,00|0,00|0,00|21,00|||",
        "50|1||||||||||||||",
        "60|||",
        "90|00003|00004|00003|00003|00003",
    };
}

} // namespace

void TestNotaDaGente::init()
{
    QVERIFY(m_dir.isValid());
    const QString arquivo = m_dir.filePath(QStringLiteral("ndg.db"));
    // The previous test's file is still in m_dir; removing it gives each test an empty database.
    QFile::remove(arquivo);
    m_db = openTestDatabase(arquivo);
    spedfixture::company(*m_db);
    insere(*m_db, QStringLiteral("cfop"), {{"cdCfop", "5102"}, {"dsCfop", "VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS"}},
           {});
    insere(*m_db, QStringLiteral("municipio"), {{"cdMunicipio", "2800308"}, {"dsMunicipio", "Aracaju"}, {"dsUf", "SE"}},
           {});
    insere(*m_db, QStringLiteral("Pessoa"), {{"cdPessoa", 10}, {"nmPessoa", "CLIENTE UM LTDA"}}, {});
    insere(*m_db, QStringLiteral("Endereco"),
           {{"cdPessoa", 10}, {"nmLogradouro", "RUA DAS FLORES"}, {"nrNumero", "120"}, {"dsBairro", "CENTRO"},
            {"dsUf", "SE"}, {"dsCep", "49010000"}, {"cdMunicipio", "2800308"}},
           {});
    insere(*m_db, QStringLiteral("Pessoa"), {{"cdPessoa", 11}, {"nmPessoa", "MARIA SEM ENDERECO"}}, {});
    insere(*m_db, QStringLiteral("Pessoa"), {{"cdPessoa", 12}, {"nmPessoa", "FORNECEDOR"}}, {});
    // The dots of dsMercosul are dropped, giving 10063021 in the 30 records.
    insere(*m_db, QStringLiteral("produto"),
           {{"cdProduto", 1}, {"nmProduto", "ARROZ TIPO 1"}, {"dsMercosul", "1006.30.21"}, {"dsUnidade", "UN"},
            {"dsSituacaoTributaria", "000"}},
           {});
    insere(*m_db, QStringLiteral("produto"),
           {{"cdProduto", 2}, {"nmProduto", "FEIJAO CARIOCA"}, {"dsMercosul", "07133319"}, {"dsUnidade", "KG"},
            {"dsSituacaoTributaria", "020"}},
           {});

    // dsCancelado 'G' is not 'S', so this note stays in the file.
    nota("100", "E", 10, "2026-11-03 10:15:00",
         {{"Dt_Efefiva_E_S", "2026-11-03 00:00:00"}, {"nrFrete", "1"}, {"nrBaseCalculoICMS", 1234.5},
          {"nrValorICMS", 222.21}, {"nrBaseICMSSub", 1234.5}, {"vlValorProd", 26.0}, {"vlAcrescimo", 2.0},
          {"vlDesconto", 1.0}, {"dsCancelado", "G"}});
    item("100", "E", 10, 1, 1, "2", "10.5", {{"nrAliquotaICMS", 18.0}});
    // 2 × 10,5 gives 21,00 and 1,5 × 3,333 gives 5,00 in the 30 records.
    item("100", "E", 10, 2, 2, "1.5", "3.333", {{"nrAliquotaICMS", 7.0}});
    // A cancelled item stays out.
    item("100", "E", 10, 3, 1, "5", "1", {{"dsCancelado", "S"}});
    // An entry of the same number: another document, never mixed in.
    nota("100", "C", 12, "2026-11-04 09:00:00", {{"vlValorProd", 999.0}});
    item("100", "C", 12, 1, 2, "99", "99");

    // nrFrete 0 gives 1 in the 50 record, while the 1 of note 100 gives 0.
    nota("5122", "E", 10, "2026-11-30 15:00:00",
         {{"nrBaseCalculoICMS", 100.0}, {"nrValorICMS", 18.0}, {"vlValorProd", 100.0}, {"nrFrete", "0"}});
    item("5122", "E", 10, 1, 1, "10", "10", {{"nrAliquotaICMS", 18.0}});
    // The evening of the last day, without exit date and customer address.
    nota("5122", "X", 11, "2026-11-30 20:14:00", {{"Dt_Efefiva_E_S", QVariant()}, {"vlValorProd", 21.0}});
    item("5122", "X", 11, 1, 2, "3", "7", {{"nrAliquotaICMS", 7.0}});

    // Not notes of the file: cancelled, without CFOP, an entry, the next day.
    nota("101", "E", 10, "2026-11-05 11:00:00", {{"dsCancelado", "S"}});
    nota("102", "E", 10, "2026-11-05 12:00:00", {{"dsCFOP", ""}});
    nota("103", "C", 12, "2026-11-05 13:00:00");
    nota("104", "E", 10, "2026-12-01 00:00:00");
    // One second before November: with 104 at midnight of 1 December, this bounds the period on
    // both sides.
    nota("99", "X", 11, "2026-10-31 23:59:59");
}

void TestNotaDaGente::cleanup()
{
    m_db.reset();
}

// Inserts a Lancto with CFOP 5102, an exit date equal to the emission date and every money field
// at zero. A key in campos replaces its default, as vlValorProd 26 of note 100 shows in its 40
// record.
void TestNotaDaGente::nota(const char *numero, const char *status, int pessoa, const char *emissao,
                           QVariantMap campos)
{
    insere(*m_db, QStringLiteral("Lancto"), campos,
           {{"dsLancamento", numero},
            {"dsStatus", status},
            {"cdPessoa", pessoa},
            {"dtEmissao", emissao},
            {"Dt_Efefiva_E_S", emissao},
            {"dsCFOP", "5102"},
            {"vlValor", 0.0},
            {"vlValorProd", 0.0},
            {"vlAcrescimo", 0.0},
            {"vlFrete", 0.0},
            {"vlDesconto", 0.0},
            {"vlIPI_Nota", 0.0},
            {"vlDespAcessorias", 0.0},
            {"nrBaseCalculoICMS", 0.0},
            {"nrValorICMS", 0.0},
            {"nrBaseICMSSub", 0.0},
            {"nrICMSSub", 0.0}});
}

void TestNotaDaGente::item(const char *numero, const char *status, int pessoa, int seq, int produto, const char *qtd,
                           const char *bruto, QVariantMap campos)
{
    insere(*m_db, QStringLiteral("itelcto"), campos,
           {{"dsLancamento", numero},
            {"dsStatus", status},
            {"cdPessoa", pessoa},
            {"cdIteLcto", seq},
            {"cdProduto", produto},
            {"nrQtd", QString::fromLatin1(qtd).toDouble()},
            {"vlUnitario_Bruto", QString::fromLatin1(bruto).toDouble()},
            {"nrAliquotaICMS", 0.0},
            {"nrAliquotaIPI", 0.0},
            {"nrValorIPI", 0.0}});
}

// Returns a one-line error list instead of the lines when the reported count disagrees, so the
// caller's comparison fails and shows it.
QStringList TestNotaDaGente::gera(FinalidadeNotaCidada finalidade)
{
    ParametrosNotaCidada p;
    p.periodo = kNovembro;
    p.finalidade = finalidade;
    sped::MemoryLineSink linhas;
    const ContagemNotaCidada c = TNotaCidada().GeraTexto(*m_db, p, linhas);
    if (c.linhas != linhas.lines.size())
        return {QStringLiteral("contagem de linhas errada")};
    return linhas.lines;
}

void TestNotaDaGente::arquivoPorFinalidade_data()
{
    QTest::addColumn<int>("finalidade");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("inclusão: todos os registros") << int(FinalidadeNotaCidada::Inclusao) << esperadoInclusao();
    // Cancellation keeps the header and each 20 record; the trailer still counts three notes but
    // nothing else.
    QStringList cancelamento;
    for (const QString &l : esperadoInclusao())
        if (l.startsWith(u"10|") || l.startsWith(u"20|"))
            cancelamento << l;
    cancelamento << QStringLiteral("90|00003|00000|00000|00000|00000");
    QTest::newRow("cancelamento: só o registro 20") << int(FinalidadeNotaCidada::Cancelamento) << cancelamento;
    // Rectification writes no note: only the header and a trailer of zeros.
    QTest::newRow("retificação: só 10 e 90")
        << int(FinalidadeNotaCidada::Retificacao)
        << QStringList{esperadoInclusao().first(), QStringLiteral("90|00000|00000|00000|00000|00000")};
}

void TestNotaDaGente::arquivoPorFinalidade()
{
    QFETCH(int, finalidade);
    QFETCH(QStringList, esperado);
    QCOMPARE(gera(FinalidadeNotaCidada(finalidade)), esperado);
}

void TestNotaDaGente::dadosDeUmaNotaPelaChave()
{
    // A note is found by its whole key of number, status and person, so 5122/X is the NFC-e and
    // not the NF-e of the same number.
    const std::optional<DadosNotaCidada> nfce =
        dadosNotaCidada(*m_db, sped::ChaveDocumento(QStringLiteral("5122"), QStringLiteral("X"), 11));
    QVERIFY(nfce);
    QCOMPARE(nfce->nome, QStringLiteral("MARIA SEM ENDERECO"));
    QCOMPARE(nfce->itens.size(), 1);
    QCOMPARE(nfce->itens.first().cdProduto, QStringLiteral("2"));
    // texto(2) writes the value with two decimals and a comma.
    QCOMPARE(nfce->vlValorProd->texto(2), QStringLiteral("21,00"));
    // A cancelled note is no note of the file.
    QVERIFY(!dadosNotaCidada(*m_db, sped::ChaveDocumento(QStringLiteral("101"), QStringLiteral("E"), 10)));
}

void TestNotaDaGente::listaFiltrada_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("notas");
    // With no filter the text is ignored, and the three notes of the file come ordered by number,
    // then status.
    QTest::newRow("nenhum") << int(FiltroNotaCidada::Nenhum) << QStringLiteral("xyz")
                            << QStringList{"100/E", "5122/E", "5122/X"};
    QTest::newRow("número pelo começo") << int(FiltroNotaCidada::Numero) << QStringLiteral("51")
                                        << QStringList{"5122/E", "5122/X"};
    // % is matched as a literal, so no number starts with it.
    QTest::newRow("número: % é só texto") << int(FiltroNotaCidada::Numero) << QStringLiteral("%") << QStringList{};
    // Part of the name matches regardless of case.
    QTest::newRow("cliente por parte do nome") << int(FiltroNotaCidada::Cliente) << QStringLiteral("sem end")
                                               << QStringList{"5122/X"};
}

void TestNotaDaGente::listaFiltrada()
{
    QFETCH(int, tipo);
    QFETCH(QString, texto);
    QFETCH(QStringList, notas);
    QStringList obtidas;
    for (const NotaListada &n : listaNotasCidada(*m_db, kNovembro, {FiltroNotaCidada::Tipo(tipo), texto}))
        obtidas << n.nota + u'/' + n.chave.dsStatus();
    QCOMPARE(obtidas, notas);
}

void TestNotaDaGente::regrasDosCampos_data()
{
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("nrFrete");
    QTest::addColumn<QString>("ncm");
    QTest::addColumn<QString>("aliquota");
    QTest::addColumn<QString>("campos20");  // CEP
    QTest::addColumn<QString>("campo50");   // modFrete
    QTest::addColumn<QString>("campos30");  // NCM and pICMS
    // Only an eight-character CEP is written; with a hyphen, seven digits or nothing, the field
    // stays blank. In these rows only nrFrete 1 gives modFrete 0, while 0, 2, 9 and empty give 1.
    QTest::newRow("cep com hífen") << "49010-000" << "1" << "1006.30.21" << "1234.5" << "" << "0"
                                   << "10063021|1.234,50";
    QTest::newRow("cep de 7 dígitos") << "4901000" << "0" << "" << "0" << "" << "1" << "|0,00";
    QTest::newRow("cep de 8") << "49010000" << "2" << "SEM NCM" << "12" << "49010000" << "1" << "|12,00";
    // The NCM loses its dots and is cut to eight characters. SEM NCM and empty leave it blank, and
    // a short code such as 22 goes as it is. pICMS keeps its sign and is written with a dot for
    // thousands and a comma for decimals.
    QTest::newRow("frete 9, ncm longo") << "" << "9" << "1006302199" << "1000" << "" << "1" << "10063021|1.000,00";
    QTest::newRow("frete vazio") << "" << "" << "22" << "-1234.5" << "" << "1" << "22|-1.234,50";
}

void TestNotaDaGente::regrasDosCampos()
{
    QFETCH(QString, cep);
    QFETCH(QString, nrFrete);
    QFETCH(QString, ncm);
    QFETCH(QString, aliquota);
    QFETCH(QString, campos20);
    QFETCH(QString, campo50);
    QFETCH(QString, campos30);
    DadosNotaCidada n;
    n.nota = QStringLiteral("7");
    n.natOp = QStringLiteral("VENDA");
    n.cep = cep;
    n.nrFrete = nrFrete;
    // Every money value of the note is given a Valor, so none is empty when the records are built.
    for (auto *v : {&n.vlValorProd, &n.vlAcrescimo, &n.vlFrete, &n.vlDesconto, &n.vlIpiNota, &n.vlDespAcessorias,
                    &n.nrBaseCalculoICMS, &n.nrValorICMS, &n.nrBaseIcmsSub, &n.nrIcmsSub})
        *v = Valor();
    ItemNotaCidada i;
    i.cdProduto = QStringLiteral("1");
    i.dsMercosul = ncm;
    i.nrQtd = i.vlUnitarioBruto = i.nrAliquotaIpi = Valor();
    i.nrAliquotaICMS = Valor::doTexto(aliquota);
    n.itens << i;
    // One item gives five lines (20, 30, 40, 50 and 60), so index 1 is the item and index 3 the 50
    // record.
    const QStringList linhas = registrosDaNota(n, FinalidadeNotaCidada::Inclusao, QStringLiteral("1"));
    QCOMPARE(linhas.size(), 5);
    // Fields are counted from the record type at index 0, so field 19 of the 20 record is the CEP.
    QCOMPARE(linhas[0].section(u'|', 19, 19), campos20);
    QCOMPARE(linhas[1].section(u'|', 3, 3) + u'|' + linhas[1].section(u'|', 9, 9), campos30);
    QCOMPARE(linhas[3].section(u'|', 1, 1), campo50);
}

void TestNotaDaGente::ramoAtacadoDaCst3()
{
    // With campo_8 set to 'A', field 8 of each 30 record becomes 3 instead of the 1 in
    // esperadoInclusao.
    m_db->exec(QStringLiteral("update configuracao set campo_8 = 'A'"));
    for (const QString &l : gera(FinalidadeNotaCidada::Inclusao))
        if (l.startsWith(u"30|"))
            QCOMPARE(l.section(u'|', 8, 8), QStringLiteral("3"));
}

void TestNotaDaGente::valorVazioParaOArquivo_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensagem");
    // Each message begins with the record, the field and the note's whole key. startsWith lets a
    // message go on with detail, as the unknown product and CFOP do.
    QTest::newRow("frete da nota") << "update Lancto set vlFrete = null where dsLancamento = '100' and dsStatus = 'E'"
                                   << "Registro 40, campo vFrete, nota 100 (status E, pessoa 10)";
    QTest::newRow("base do ST") << "update Lancto set nrBaseICMSSub = null where dsStatus = 'X'"
                                << "Registro 40, campo vBCST, nota 5122 (status X, pessoa 11)";
    QTest::newRow("quantidade do item") << "update itelcto set nrQtd = null where dsStatus = 'X'"
                                        << "Registro 30, campo qCom, nota 5122 (status X, pessoa 11)";
    QTest::newRow("alíquota de IPI") << "update itelcto set nrAliquotaIPI = null where dsLancamento = '100' and "
                                        "cdIteLcto = 2"
                                     << "Registro 30, campo pIPI, nota 100 (status E, pessoa 10)";
    QTest::newRow("produto sem cadastro") << "update itelcto set cdProduto = 77 where dsStatus = 'X'"
                                          << "Registro 30, campo cProd, nota 5122 (status X, pessoa 11): o produto 77";
    QTest::newRow("CFOP sem cadastro") << "update Lancto set dsCFOP = '5949' where dsStatus = 'X'"
                                       << "Registro 20, campo natOp, nota 5122 (status X, pessoa 11): o CFOP 5949";
}

void TestNotaDaGente::valorVazioParaOArquivo()
{
    QFETCH(QString, sql);
    QFETCH(QString, mensagem);
    m_db->exec(sql);
    // QFAIL is reached only if generation returns; an exception other than RegistroInvalido makes
    // the test an error.
    try {
        gera(FinalidadeNotaCidada::Inclusao);
        QFAIL("o arquivo foi gerado");
    } catch (const RegistroInvalido &e) {
        QVERIFY2(e.message().startsWith(mensagem), qPrintable(e.message()));
    }
    // A null taken as zero by the total of the note does not stop it.
    if (sql.contains(u"vlFrete")) {
        // vlFrete is set back to zero first, so only vlAcrescimo is null. Element 4 is the 40
        // record of note 100, whose total falls from 27,00 to 25,00.
        m_db->exec(QStringLiteral("update Lancto set vlFrete = 0"));
        m_db->exec(QStringLiteral("update Lancto set vlAcrescimo = null"));
        QCOMPARE(gera(FinalidadeNotaCidada::Inclusao).at(4).section(u'|', 11, 11), QStringLiteral("25,00"));
    }
}

void TestNotaDaGente::gravaSoComOArquivoCompleto()
{
    // The folder is not created here, so the call must create it.
    const QString pasta = m_dir.filePath(QStringLiteral("saida/11-2026"));
    ParametrosNotaCidada p;
    p.periodo = kNovembro;
    // The default finality produces the inclusion file, as the byte comparison below shows.
    const ArquivoNotaCidada a = gerarArquivoNotaCidada(*m_db, p, pasta);
    QCOMPARE(a.caminho, pasta + QStringLiteral("/01-11-2026  - 30-11-2026 .txt"));
    QCOMPARE(a.contagem.notas, 3);
    QFile f(a.caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    // Lines are written in Latin-1, each ended by CR LF, the last one included.
    QCOMPARE(bytes, esperadoInclusao().join(QStringLiteral("\r\n")).toLatin1() + "\r\n");

    // A failure leaves the earlier file as it was, and no other.
    m_db->exec(QStringLiteral("update Lancto set vlDesconto = null where dsStatus = 'X'"));
    // A null vlDesconto on the NFC-e stops generation; the earlier file must stay byte for byte,
    // and no partial file may remain in the folder.
    QVERIFY_THROWS_EXCEPTION(RegistroInvalido, gerarArquivoNotaCidada(*m_db, p, pasta));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    QCOMPARE(QDir(pasta).entryList(QDir::Files), QStringList{QFileInfo(a.caminho).fileName()});
}

void TestNotaDaGente::periodoSemNotas()
{
    ParametrosNotaCidada p;
    p.periodo = Period::month(2026, 9);
    sped::MemoryLineSink linhas;
    // September has no notes: only the header with that month's bounds and a trailer of zeros.
    QCOMPARE(TNotaCidada().GeraTexto(*m_db, p, linhas).notas, 0);
    QCOMPARE(linhas.lines, (QStringList{"10|1,00|12345678000195|01/09/2026|30/09/2026",
                                        "90|00000|00000|00000|00000|00000"}));
}

void TestNotaDaGente::nomeDoArquivo()
{
    // The name keeps two spaces before the hyphen and one before .txt.
    QCOMPARE(nomeArquivoNotaCidada({QDate(2016, 3, 1), QDate(2016, 3, 31)}),
             QStringLiteral("01-03-2016  - 31-03-2016 .txt"));
}

QTEST_GUILESS_MAIN(TestNotaDaGente)
#include "tst_notadagente.moc"
