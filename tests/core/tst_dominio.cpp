/*
 * Checks the fixed-width Domínio export against whole files built by hand from the record helpers
 * below. init opens a fresh database with the company and two suppliers: one a legal entity, one a
 * natural person. Each test inserts a document with parcela and caixa rows, runs TDominio().gerar
 * or gerarArquivoDominio with parametros, and compares the text, the counts or the exception
 * raised. linhas splits the text into records after checking the trailer, and the width checks
 * confirm each record's fixed length. contas covers saving and loading the account table that
 * ParametrosDominio can take its code from.
 */
#include "SpedFixture.h"

#include "declaracoes/ExportacaoDominio.h"
#include "declaracoes/RegistroFixo.h"
#include "erros/Erros.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::declaracoes;
using namespace spedfixture;

// The accounting export for the Domínio software: whole files worked out by
// hand from the layout (records 01 of 76 characters, 02 of 66, 03 of 212, 04
// of 699 and the trailer of a hundred nines without a line break), the
// selection of the payments, the accounts and the company code.
class TestDominio : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pagamentoEmDinheiroComDesconto();
    void duasParcelasPorDoisMeios();
    void selecao_data();
    void selecao();
    void periodoSemPagamentos();
    void codigoDaEmpresaRecusado_data();
    void codigoDaEmpresaRecusado();
    void valorQueNaoCabe_data();
    void valorQueNaoCabe();
    void contas();

private:
    // Defaults to November 2026, code 42, paid-bills account 123 and cash account 45; these are
    // the accounts the expected cash 04 records show.
    ParametrosDominio parametros(const QString &codigo = QStringLiteral("42"));
    QStringList linhas(const QString &texto);
    // A null pagamento leaves the instalment unpaid, and the "numero/nrParcela" document text is
    // what follows DOC in the ledger history.
    void parcela(const QString &numero, int nrParcela, const char *pagamento, const char *valor,
                 const char *desconto = "0", int pessoa = 10);
    // The cash entry is tied to an instalment by document and instalment number; its default
    // accounts 999 and 888 let a test show when the configured ones are used instead.
    void caixa(const QString &numero, int nrParcela, const char *meio, const char *debito = "999",
               const char *credito = "888", int pessoa = 10);

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

namespace {

QString brancos(int n)
{
    return QString(n, u' ');
}

// One empty 13-digit value field per unit of vezes.
QString zeros13(int vezes)
{
    return QString(13 * vezes, u'0');
}

// Header record: 2 + 7 + 14 + 2 + 1 + 50 = 76 characters, with the code 42 zero-filled to seven
// digits and the CNPJ as digits only.
QString registro01()
{
    return QStringLiteral("01") + QStringLiteral("0000042") + QStringLiteral("12345678000195") + QStringLiteral("01")
        + QStringLiteral("4") + brancos(50);
}

// Payment record: seq is zero-filled to seven digits and values are 13-digit cents, so 2 + 7 + 10
// + 4×13 + 10 + 78 + 13 + 37 + 3 = 212 characters.
QString registro03(int seq, const char *pago, const char *valor, const char *juros, const char *desconto,
                   const char *vencimento, const char *parcela)
{
    return QStringLiteral("03") + QString::number(seq).rightJustified(7, u'0') + QLatin1String(pago)
        + QLatin1String(valor) + QLatin1String(juros) + zeros13(1) + QLatin1String(desconto)
        + QLatin1String(vencimento) + zeros13(6) + brancos(13) + brancos(37) + QLatin1String(parcela);
}

// Ledger record: the history is padded to 512 characters, giving 2 + 7 + 10 + 7 + 7 + 13 + 30 + 2
// + 7 + 2 + 512 + 100 = 699.
QString registro04(int seq, const char *data, const char *debito, const char *credito, const char *valor,
                   const char *tipo, const QString &historico)
{
    return QStringLiteral("04") + QString::number(seq).rightJustified(7, u'0') + QLatin1String(data)
        + QLatin1String(debito) + QLatin1String(credito) + QLatin1String(valor) + brancos(30) + QStringLiteral("06")
        + QStringLiteral("0000000") + QLatin1String(tipo) + historico.leftJustified(512, u' ') + brancos(100);
}

// Last line of every file, with no CR LF after it.
const QString kTrailer(100, u'9');

// Copies the account values in order, so that two ContasDominio can be compared with QCOMPARE.
QStringList lista(const ContasDominio &c)
{
    return QStringList(c.contas.begin(), c.contas.end());
}

} // namespace

void TestDominio::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("dominio.db")));
    company(*m_db, QStringLiteral("12.345.678/0001-95"), QStringLiteral("SP"));
    // Person 10's CNPJ fills record 02 as 14 digits; person 20's CPF has only 11 digits and is
    // padded there with spaces.
    person(*m_db, 10, "J", "FORNECEDOR A LTDA", "11.222.333/0001-81");
    person(*m_db, 20, "F", "JOAO DA SILVA", "123.456.789-09");
}

void TestDominio::cleanup()
{
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("dominio.db")));
}

ParametrosDominio TestDominio::parametros(const QString &codigo)
{
    ParametrosDominio p;
    p.periodo = Period::month(2026, 11);
    p.codigoEmpresa = codigo;
    p.contaContasPagas = QStringLiteral("123");
    p.contaCaixa = QStringLiteral("45");
    return p;
}

QStringList TestDominio::linhas(const QString &texto)
{
    // Every record ends with CR LF but the trailer.
    [&] {
        // The checks sit in a lambda because QVERIFY returns from its enclosing function on
        // failure, which a function returning QStringList cannot do.
        QVERIFY(texto.endsWith(kTrailer));
        QVERIFY(!texto.endsWith(u'\n'));
    }();
    // Splitting on CR LF leaves the trailer as the last element, so n records give n + 1 entries.
    return texto.split(QStringLiteral("\r\n"));
}

void TestDominio::parcela(const QString &numero, int nrParcela, const char *pagamento, const char *valor,
                          const char *desconto, int pessoa)
{
    insere(*m_db, QStringLiteral("parcela"),
           {{"dsLancamento", numero}, {"cdPessoa", pessoa}, {"nrParcelas", nrParcela},
            {"dtPagamento", pagamento ? QVariant(QString::fromLatin1(pagamento)) : QVariant()},
            {"vlAmortizado", QString::fromLatin1(valor).toDouble()},
            {"vlDesconto", QString::fromLatin1(desconto).toDouble()},
            {"dsDocumento", QStringLiteral("%1/%2").arg(numero).arg(nrParcela)}},
           {{"dsStatus", "D"}, {"dtVencimento", "2026-11-20"}, {"vlValor", 100.0}, {"vlAcrescimo", 0.0}});
}

void TestDominio::caixa(const QString &numero, int nrParcela, const char *meio, const char *debito,
                        const char *credito, int pessoa)
{
    insere(*m_db, QStringLiteral("caixa"),
           {{"dsLancamento", numero}, {"cdPessoa", pessoa}, {"nrParcela", nrParcela},
            {"dsExtenso", QString::fromUtf8(meio)}, {"dsContaDebito", QString::fromLatin1(debito)},
            {"dsContaCredito", QString::fromLatin1(credito)}},
           {{"dsStatus", "D"}, {"dtData", "2026-11-10"}, {"vlValor", 100.0}, {"dsDeb_Cred", "D"}});
}

// A bill paid in cash with interest and a discount: the configured accounts
// (123 and 45) whatever the cash entry holds, the discount as a second
// ledger entry with the same date and accounts and the next number.
void TestDominio::pagamentoEmDinheiroComDesconto()
{
    document(*m_db, QStringLiteral("NF-123"), "D", 10, 1, "55", "T", "2026-11-03");
    parcela(QStringLiteral("NF-123"), 1, "2026-11-10 14:30:00", "98", "2");
    // Interest of 1.5 shows up as 150 cents in the juros field of record 03.
    m_db->exec(QStringLiteral("update parcela set vlAcrescimo = 1.5"));
    caixa(QStringLiteral("NF-123"), 1, "Dinheiro");

    // Record 02 takes sequence 1 and 03 and 04 follow on, while record 01 holds the company code
    // in that position.
    const ExportacaoDominio e = TDominio().gerar(*m_db, parametros());
    // The leading space matters, because each history is the entry kind, PAGO or DESCONTO,
    // followed by this text.
    const QString historico = QStringLiteral(" DOC NF-123/1 FORNECEDOR FORNECEDOR A LTDA");
    // In cents, the 98 paid, 1.5 interest and 2 discount give 9800, 150 and 200; the cash entry's
    // 999 and 888 give way to 123 and 45.
    const QStringList esperadas = {
        registro01(),
        QStringLiteral("02") + QStringLiteral("0000001") + QStringLiteral("000000000000123") + brancos(4)
            + QStringLiteral("11222333000181") + QStringLiteral("00") + brancos(22),
        registro03(2, "10/11/2026", "0000000009800", "0000000000150", "0000000000200", "20/11/2026", "001"),
        registro04(3, "10/11/2026", "0000123", "0000045", "0000000009800", "01", QStringLiteral("PAGO") + historico),
        registro04(4, "10/11/2026", "0000123", "0000045", "0000000000200", "04",
                   QStringLiteral("DESCONTO") + historico),
        kTrailer,
    };
    const QStringList obtidas = linhas(e.texto);
    QCOMPARE(obtidas, esperadas);
    // One width per expected line, the trailer included; record 02 is 2 + 7 + 15 + 4 + 14 + 2 + 22
    // = 66.
    const QList<int> larguras = {76, 66, 212, 699, 699, 100};
    for (int i = 0; i < larguras.size(); ++i)
        QCOMPARE(obtidas.at(i).size(), larguras.at(i));
    QCOMPARE(e.pagamentos, 1);
}

// Two instalments of one document paid on one day, one by cheque and one in
// cash: one record 02, each instalment once with its own number, each with
// the accounts of its own means; no discount entry.
void TestDominio::duasParcelasPorDoisMeios()
{
    document(*m_db, QStringLiteral("555"), "D", 20, 1, "55", "T", "2026-10-01");
    parcela(QStringLiteral("555"), 2, "2026-11-15", "100", "0", 20);
    parcela(QStringLiteral("555"), 3, "2026-11-15", "50.5", "0", 20);
    caixa(QStringLiteral("555"), 2, "Cheque", "2101", "1103", 20);
    caixa(QStringLiteral("555"), 3, "Dinheiro", "", "", 20);

    const QStringList l = linhas(TDominio().gerar(*m_db, parametros()).texto);
    // %1 takes the instalment number, 2 or 3.
    const QString historico = QStringLiteral("PAGO DOC 555/%1 FORNECEDOR JOAO DA SILVA");
    // The cheque keeps its own accounts 2101 and 1103, while the cash entry, whose accounts are
    // empty, gets 123 and 45; instalments 2 and 3 each have their own 03 and 04, and the sequence
    // runs on from 2 to 5.
    const QStringList esperadas = {
        registro01(),
        QStringLiteral("02") + QStringLiteral("0000001") + QStringLiteral("000000000000555") + brancos(4)
            + QStringLiteral("12345678909   ") + QStringLiteral("00") + brancos(22),
        registro03(2, "15/11/2026", "0000000010000", "0000000000000", "0000000000000", "20/11/2026", "002"),
        registro04(3, "15/11/2026", "0002101", "0001103", "0000000010000", "01", historico.arg(2)),
        registro03(4, "15/11/2026", "0000000005050", "0000000000000", "0000000000000", "20/11/2026", "003"),
        registro04(5, "15/11/2026", "0000123", "0000045", "0000000005050", "01", historico.arg(3)),
        kTrailer,
    };
    QCOMPARE(l, esperadas);
}

// What the selection leaves out: payments outside the period, exit
// documents, a CFOP that is not 4 characters, a document without a model,
// and an instalment without its cash entry.
void TestDominio::selecao_data()
{
    QTest::addColumn<QString>("alteracao");
    QTest::addColumn<int>("pagamentos");

    // Baseline row: an empty alteracao leaves the fixture built by selecao as it is.
    QTest::newRow("no periodo") << QString() << 1;
    // 23:00 on the last day still counts as inside the month.
    QTest::newRow("ultimo dia as 23h") << "update parcela set dtPagamento = '2026-11-30 23:00:00'" << 1;
    // The first day of the next month falls outside the period.
    QTest::newRow("fora do periodo") << "update parcela set dtPagamento = '2026-12-01'" << 0;
    QTest::newRow("nao paga") << "update parcela set dtPagamento = null" << 0;
    QTest::newRow("documento de saida") << "update Lancto set cdTipo = 2" << 0;
    QTest::newRow("cfop de 3") << "update Lancto set dsCFOP = '110'" << 0;
    QTest::newRow("sem modelo") << "update Lancto set dsModelo = null" << 0;
    // The layout's model condition admits every document with a model.
    QTest::newRow("modelo S") << "update Lancto set dsModelo = 'S'" << 1;
    // Moving the cash entry to instalment 2 leaves instalment 1 without a match, so it is dropped.
    QTest::newRow("caixa de outra parcela") << "update caixa set nrParcela = 2" << 0;
}

void TestDominio::selecao()
{
    QFETCH(QString, alteracao);
    QFETCH(int, pagamentos);
    document(*m_db, QStringLiteral("77"), "D", 10, 1, "55", "T", "2026-11-03");
    parcela(QStringLiteral("77"), 1, "2026-11-10", "100");
    caixa(QStringLiteral("77"), 1, "Boleto");
    if (!alteracao.isEmpty())
        m_db->exec(alteracao);
    const ExportacaoDominio e = TDominio().gerar(*m_db, parametros());
    QCOMPARE(e.pagamentos, pagamentos);
    // One payment with no discount gives records 01, 02, 03 and 04, so 4; with no payment only the
    // header, so 1; the trailer is not counted.
    QCOMPARE(e.registros, pagamentos ? 4 : 1);
}

// A month without payments still gives a saved file: the header and the
// hundred nines, named with the company code as typed.
void TestDominio::periodoSemPagamentos()
{
    const QString pasta = m_dir.filePath(QStringLiteral("Dominio"));
    const ArquivoDominio a = gerarArquivoDominio(*m_db, parametros(), pasta);
    // The name joins the code as typed, the month and year as 112026, and the CNPJ digits.
    QCOMPARE(a.caminho, QDir(pasta).filePath(QStringLiteral("ENTRA_42_112026_12345678000195.txt")));
    QCOMPARE(a.exportacao.pagamentos, 0);
    QFile f(a.caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The saved bytes are Latin-1: the header, CR LF, then the trailer with no line break.
    QCOMPARE(f.readAll(), (registro01() + QStringLiteral("\r\n") + kTrailer).toLatin1());
}

// The code names the file and fills seven digits: anything else is refused
// before a file exists.
void TestDominio::codigoDaEmpresaRecusado_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem");

    const QString formato = QStringLiteral("O código da empresa na Domínio tem só dígitos, no máximo 7");
    QTest::newRow("vazio") << QString() << QStringLiteral("Para gerar o arquivo, é necessário o código da empresa.");
    QTest::newRow("sai da pasta") << QStringLiteral("../x") << formato;
    QTest::newRow("oito digitos") << QStringLiteral("12345678") << formato;
    QTest::newRow("letra") << QStringLiteral("4a") << formato;
    // A leading space is refused rather than trimmed.
    QTest::newRow("espaco") << QStringLiteral(" 42") << formato;
}

void TestDominio::codigoDaEmpresaRecusado()
{
    QFETCH(QString, codigo);
    QFETCH(QString, mensagem);
    const QString pasta = m_dir.filePath(QStringLiteral("recusado"));
    try {
        gerarArquivoDominio(*m_db, parametros(codigo), pasta);
        QFAIL("accepted");
    } catch (const ParametroInvalido &e) {
        QVERIFY2(e.message().startsWith(mensagem), qPrintable(e.message()));
    }
    // Checking the parent folder too covers "../x", whose text points out of the target folder.
    QVERIFY(QDir(pasta).entryList(QDir::Files).isEmpty());
    QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("ENTRA_*")}, QDir::Files).isEmpty());
}

// A value longer than its field stops the file with the record, the field
// and the document named; no file is left.
void TestDominio::valorQueNaoCabe_data()
{
    QTest::addColumn<QString>("alteracao");
    QTest::addColumn<QString>("registro");

    // Eight digits do not fit the seven-digit account field of record 04.
    QTest::newRow("conta de 8 digitos") << "update caixa set dsContaDebito = '12345678'"
                                        << "Registro 04, campo codigoDebito";
    QTest::newRow("CNPJ com 15 digitos") << "update P_Juridica set cgc = '112223330001810'"
                                         << "Registro 02, campo CNPJ";
    // A negative amount does not fit the digits-only value field either.
    QTest::newRow("valor negativo") << "update parcela set vlAmortizado = -1" << "Registro 03, campo ValorPagoTotal";
    // Two statements separated by "; ", which valorQueNaoCabe runs one at a time; 1000 needs four
    // digits in the three-digit instalment field.
    QTest::newRow("parcela 1000") << "update parcela set nrParcelas = 1000; update caixa set nrParcela = 1000"
                                  << "Registro 03, campo parcela";
    // A second cash entry for the same instalment is refused with the document named instead of a
    // field.
    QTest::newRow("dois caixas da parcela")
        << "insert into caixa (dsLancamento, dsStatus, cdPessoa, nrParcela, dsExtenso) values ('88', 'D', 10, 1, "
           "'Cheque')"
        << "Registro 03, documento 88";
}

void TestDominio::valorQueNaoCabe()
{
    QFETCH(QString, alteracao);
    QFETCH(QString, registro);
    document(*m_db, QStringLiteral("88"), "D", 10, 1, "55", "T", "2026-11-03");
    parcela(QStringLiteral("88"), 1, "2026-11-10", "100");
    caixa(QStringLiteral("88"), 1, "Boleto");
    // Splits the text so that each statement goes to its own exec call.
    for (const QString &sql : alteracao.split(QStringLiteral("; ")))
        m_db->exec(sql);
    const QString pasta = m_dir.filePath(QStringLiteral("naocabe"));
    try {
        gerarArquivoDominio(*m_db, parametros(), pasta);
        QFAIL("written");
    } catch (const RegistroInvalido &e) {
        QVERIFY2(e.message().startsWith(registro), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("documento 88")), qPrintable(e.message()));
    }
    // The error comes before anything is written, so the target folder stays empty.
    QVERIFY(QDir(pasta).entryList(QDir::Files).isEmpty());
}

// The accounts page: the whole table rewritten at each save; the company
// code kept when every account box is empty; an empty code refused with
// the earlier rows left as they were.
void TestDominio::contas()
{
    ContasDominio c;
    c.codigoEmpresa = QStringLiteral("42");
    c.conta(ContasDominio::ContasPagas) = QStringLiteral("123");
    c.conta(ContasDominio::Caixa) = QStringLiteral("45");
    c.conta(ContasDominio::Descontos) = QStringLiteral("46");
    c.salva(*m_db);
    // Three accounts set give three rows, because each save rewrites the whole table.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from tb_contas_Dominio")).toInt(), 3);
    // Reads one row by its identifier to check its stored type and description together.
    QCOMPARE(m_db->scalar(QStringLiteral("select tipo || descricao from tb_contas_Dominio where identificador = 5"))
                 .toString(),
             QStringLiteral("CConta credito Descontos Obitidos"));
    ContasDominio lida = ContasDominio::carrega(*m_db);
    QCOMPARE(lida.codigoEmpresa, QStringLiteral("42"));
    QCOMPARE(lista(lida), lista(c));

    ContasDominio semCodigo = c;
    semCodigo.codigoEmpresa.clear();
    // An empty code throws, and the next line shows the table left as it was.
    QVERIFY_THROWS_EXCEPTION(ParametroInvalido, semCodigo.salva(*m_db));
    QCOMPARE(lista(ContasDominio::carrega(*m_db)), lista(c));

    ContasDominio soCodigo;
    soCodigo.codigoEmpresa = QStringLiteral("77");
    // A code with no accounts still saves: the code is kept and the account list comes back as
    // empty as it was set.
    soCodigo.salva(*m_db);
    lida = ContasDominio::carrega(*m_db);
    QCOMPARE(lida.codigoEmpresa, QStringLiteral("77"));
    QCOMPARE(lista(lida), lista(soCodigo));

    ParametrosDominio p;
    // usaContas takes the company code from the loaded accounts.
    p.usaContas(ContasDominio::carrega(*m_db));
    QCOMPARE(p.codigoEmpresa, QStringLiteral("77"));
}

QTEST_GUILESS_MAIN(TestDominio)
#include "tst_dominio.moc"
