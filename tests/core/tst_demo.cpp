/*
 * Builds one demo database in a temporary directory before any test runs, opens it once, and
 * checks that the generated data holds together. The checks cover headers against items, taxes
 * against bases and rates, instalments, registrations and access keys, fiscal printer reductions,
 * utility, freight and telecom bills, asset credit instalments, stock and consignment balances,
 * card payments and the demo user's rights. Most checks are count queries run through a small
 * lambda over Database::scalar that expect zero offending rows or an exact number. Others walk a
 * Cursor row by row and use Valor to compare money exactly. Every slot reads m_db, so initTestCase
 * must run first. The last three tests build further files in the same directory, and the
 * validation test works on a copy so that its writes stay off m_file.
 */
#include "TestDb.h"

#include "fields/SenhaForma.h"
#include "cadastros/CadastroContaFornecimento.h"
#include "cadastros/ConsultaCfop.h"
#include "cadastros/ValidacaoCadastros.h"
#include "db/demo/DemoCatalog.h"
#include "db/demo/DemoDatabase.h"
#include "fields/ChaveAcesso.h"
#include "fields/Decimal.h"
#include "fields/Documentos.h"
#include "fields/Valor.h"
#include "fields/ValidaIE.h"
#include "sped/fiscal/Participantes1601.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

namespace {

// Rounds to cents through roundDecimal, so an expected ICMS computed from base and rate is
// compared at the precision the stored value carries.
double r2(double v)
{
    return roundDecimal(v, 2);
}

// Half-cent tolerance for doubles read from the database: 10.004 and 10.000 count as the same
// amount, while 10.01 and 10.00 do not.
bool sameMoney(double a, double b)
{
    return std::abs(a - b) < 0.005;
}

} // namespace

// QTest runs each private slot as one test in declaration order. All of them share the file and
// connection set up in initTestCase; the helper digest and the last tests open further connections
// of their own.
class TestDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void headersAreTheSumOfTheirItems();
    void icmsIsBaseTimesRate();
    void instalmentsAddUpToTheTotal();
    void registrationsAreValid();
    void accessKeysAreValid();
    void monthHasTheExpectedVariety();
    void consumerSalesNotesCrossADigit();
    void printerItemsAddUpToTheirTotalizers();
    void printerReductionsAddUp();
    void utilityBillsAddUp();
    void freightDocumentsAddUp();
    void telecomBillsAddUp();
    void assetInstalmentsAreFortyEighths();
    void stockBalancesFollowTheMonth();
    void consignmentBalancesAtACustomer();
    void cardSalesPerAdministrator();
    void demoUserHasEveryRight();
    void registrationFaultsShowOnEveryList();
    void sameSeedSameDatabase();
    void badOptionsLeaveNoFile();

private:
    // Hashes a fixed selection of columns from many generated tables of the given file, so two
    // generated databases can be compared through one string.
    QString digest(const QString &file);

    // Holds every file the tests create. QTemporaryDir removes it with its contents when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // Path of the demo database built once in initTestCase. Later tests copy it, hash it, or
    // compare other builds against it.
    QString m_file;
    // Connection to m_file used by most tests. It is reset in cleanupTestCase.
    std::unique_ptr<Database> m_db;
};

void TestDemo::initTestCase()
{
    m_file = m_dir.filePath(QStringLiteral("demo.db"));
    // sameSeedSameDatabase rebuilds with these options but a later day of the same month and
    // expects an identical digest. Changing only the last option from 7 to 8 must give a different
    // digest.
    createDemoDatabase(m_file, {QDate(2026, 2, 1), 1, 7});
    // Opened only after generation has returned, so every test reads the finished file.
    m_db = openTestDatabase(m_file, false);
}

void TestDemo::cleanupTestCase()
{
    // Releases the shared connection once all tests are done. Members are destroyed in reverse
    // declaration order, so m_db would also close before m_dir removes the directory.
    m_db.reset();
}

void TestDemo::headersAreTheSumOfTheirItems()
{
    // Joins each document header to its items on the three-part key of number, status and person.
    // A document without items drops out of the inner join and is not checked here.
    orvel::Cursor q = m_db->cursor(QStringLiteral(
        "select L.dsLancamento, L.dsStatus, L.cdPessoa, L.vlValorProd, L.nrBaseCalculoICMS, L.nrValorICMS, "
        "L.nrICMSSub, L.vlPIS, L.vlCOFINS, L.vlValor, I.nrQtd, I.vlUnitario, I.nrBaseCalculoICMS, I.vlICMS, "
        "I.vlICMS_ST, I.vlPIS, I.vlCOFINS, I.nrValorIPI from Lancto L join itelcto I on I.dsLancamento = L.dsLancamento and "
        "I.dsStatus = L.dsStatus and I.cdPessoa = L.cdPessoa order by L.dsLancamento, L.dsStatus, L.cdPessoa"));
    // header holds the header's goods value, ICMS base, ICMS, ST, PIS, COFINS and total, in that
    // order. items accumulates the same seven figures from the items, starting from zero.
    struct Sums {
        double header[7];
        double items[7] = {};
    };
    // One Sums per document, keyed by the joined text key.
    QMap<QString, Sums> docs;
    while (q.next()) {
        // Key parts joined with '|': number 12, status E and person 3 give "12|E|3". The separator
        // keeps key parts such as 1/23 and 12/3 apart.
        const QString key = q.campo(0).toString() + u'|' + q.campo(1).toString() + u'|' + q.campo(2).toString();
        auto it = docs.find(key);
        if (it == docs.end()) {
            // First item seen for a document: copies header columns 3 to 8 into slots 0 to 5 and
            // the header total from column 9 into slot 6, once per document.
            Sums s;
            for (int i = 0; i < 6; ++i)
                s.header[i] = q.campo(3 + i).toDouble();
            s.header[6] = q.campo(9).toDouble();
            it = docs.insert(key, s);
        }
        // Rounded on the exact product, as the file's C190 rounds it.
        const double value = (Valor::lido(q.campo(10)) * Valor::lido(q.campo(11))).arredonda(2).toDouble();
        // Each item adds its rounded goods value, base, ICMS, ST, PIS and COFINS to the matching
        // slots.
        it->items[0] += value;
        it->items[1] += q.campo(12).toDouble();
        it->items[2] += q.campo(13).toDouble();
        it->items[3] += q.campo(14).toDouble();
        it->items[4] += q.campo(15).toDouble();
        it->items[5] += q.campo(16).toDouble();
        // goods plus ST and IPI charged on the note
        it->items[6] += value + q.campo(14).toDouble() + q.campo(17).toDouble();
    }
    // Keeps an empty or truncated generation from passing without checking anything: the month
    // must hold over a thousand documents with items.
    QVERIFY(docs.size() > 1000);
    // All seven figures must match to within half a cent. The failure message names the document
    // key, the field index and both values.
    for (auto it = docs.cbegin(); it != docs.cend(); ++it)
        for (int i = 0; i < 7; ++i)
            QVERIFY2(sameMoney(it->header[i], it->items[i]),
                     qPrintable(QStringLiteral("%1 campo %2: %3 x %4").arg(it.key()).arg(i).arg(it->header[i]).arg(
                         it->items[i])));
}

void TestDemo::icmsIsBaseTimesRate()
{
    // Reads every item, taxed or not. ICMS must equal base times rate over 100, rounded to cents:
    // base 250.00 at rate 18 gives 45.00.
    orvel::Cursor q = m_db->cursor(
        QStringLiteral("select nrBaseCalculoICMS, nrAliquotaICMS, vlICMS, dsCST from itelcto"));
    int taxed = 0;
    while (q.next()) {
        const double base = q.campo(0).toDouble();
        QVERIFY(sameMoney(q.campo(2).toDouble(), r2(base * q.campo(1).toDouble() / 100)));
        // An item with no base must carry exactly zero ICMS. This is stricter than the half-cent
        // check above.
        if (base > 0)
            ++taxed;
        else
            QCOMPARE(q.campo(2).toDouble(), 0.0);
    }
    // At least a hundred items must have a positive base, so the rule is exercised by real taxed
    // rows.
    QVERIFY(taxed > 100);
}

void TestDemo::instalmentsAddUpToTheTotal()
{
    // Groups each document's instalments. Because L.vlValor is in the group key, each group holds
    // exactly one header, and max(L.nrParcelas) is simply that header's instalment count.
    orvel::Cursor q = m_db->cursor(QStringLiteral(
        "select L.vlValor, sum(P.vlValor), count(*), max(L.nrParcelas) from Lancto L join parcela P on "
        "P.dsLancamento = L.dsLancamento and P.dsStatus = L.dsStatus and P.cdPessoa = L.cdPessoa "
        "group by L.dsLancamento, L.dsStatus, L.cdPessoa, L.vlValor"));
    int documents = 0;
    while (q.next()) {
        ++documents;
        // The instalment values must add up to the header total within half a cent.
        QVERIFY(sameMoney(q.campo(0).toDouble(), q.campo(1).toDouble()));
        // The number of parcela rows must equal nrParcelas: a header with 3 needs exactly three
        // rows.
        QCOMPARE(q.campo(2).toInt(), q.campo(3).toInt());
    }
    // Documents without instalments are absent from the inner join. This floor keeps the loop from
    // passing on too few documents.
    QVERIFY(documents > 10);
}

void TestDemo::registrationsAreValid()
{
    // The company's own CNPJ, state registration for its state, and the accountant's CPF must all
    // pass the validators.
    const QString company = m_db->scalar(QStringLiteral("select dsCGC from configuracao")).toString();
    QVERIFY(cnpjValido(company));
    QVERIFY(ValidaIE(m_db->scalar(QStringLiteral("select dsInscricao from configuracao")).toString(),
                     m_db->scalar(QStringLiteral("select dsUF from configuracao")).toString()));
    QVERIFY(cpfValido(m_db->scalar(QStringLiteral("select dsCpf from contabilista")).toString()));

    // Only people coded below the first planted fault are checked. Column 6 counts the
    // municipalities that match the address's code and state, and it must be exactly one.
    orvel::Cursor q = m_db->cursor(QStringLiteral(
        "select P.cdPessoa, P.existir, J.cgc, J.dsInscricaoEstadual, F.dsCpf, E.dsUf, "
        "(select count(*) from municipio M where M.cdMunicipio = E.cdMunicipio and M.dsUf = E.dsUf) "
        "from Pessoa P join Endereco E on E.cdPessoa = P.cdPessoa "
        "left join P_Juridica J on J.cdPessoa = P.cdPessoa left join P_Fisica F on F.cdPessoa = P.cdPessoa "
        "where P.cdPessoa < :comFalha"),
        {{"comFalha", kPrimeiroCadastroComFalha}}); // the planted faults of the validation come after
    int juridicas = 0, fisicas = 0;
    while (q.next()) {
        const QString id = q.campo(0).toString();
        QVERIFY2(q.campo(6).toInt() == 1, qPrintable(id + QStringLiteral(": município")));
        // Legal persons ('J') need a valid CNPJ and a state registration valid for their address's
        // state. Anyone else is checked only when a CPF is filled in, and only then counted.
        if (q.campo(1).toString() == u"J") {
            ++juridicas;
            QVERIFY2(cnpjValido(q.campo(2).toString()), qPrintable(id));
            QVERIFY2(ValidaIE(q.campo(3).toString(), q.campo(5).toString()), qPrintable(id));
        } else if (!q.campo(4).toString().isEmpty()) {
            ++fisicas;
            QVERIFY2(cpfValido(q.campo(4).toString()), qPrintable(id));
        }
    }
    // Minimum counts guard against a generation that plants too few legal or natural persons for
    // the checks above to mean anything.
    QVERIFY(juridicas >= 15);
    QVERIFY(fisicas >= 10);
    QVERIFY(juridicas + fisicas >= 30);
}

void TestDemo::accessKeysAreValid()
{
    // Every header with a key is checked, whatever its model or status.
    orvel::Cursor q = m_db->cursor(QStringLiteral("select nrChvAcesso, dsModelo, dsLancamento from Lancto"));
    while (q.next()) {
        const QString key = q.campo(0).toString();
        if (key.isEmpty())
            continue; // the unused number has no key
        // The key must pass the check-digit validation of chaveAcessoValida. The key text is
        // printed on failure.
        QVERIFY2(chaveAcessoValida(key), qPrintable(key));
        // In the 44-digit key, the two characters from index 20 are the model and the nine from
        // index 25 are the number. Number 123 therefore appears as 000000123, which toInt reads
        // back as 123.
        QCOMPARE(key.mid(20, 2), q.campo(1).toString());
        QCOMPARE(key.mid(25, 9).toInt(), q.campo(2).toInt());
    }
}

void TestDemo::monthHasTheExpectedVariety()
{
    // Runs a one-value query and returns it as an int. A null result, as from an empty table,
    // becomes 0.
    auto count = [&](const QByteArray &sql) { return m_db->scalar(QString::fromLatin1(sql)).toInt(); };
    // The first planted-fault code as text, appended to queries that must leave the faulty
    // registrations out.
    const QByteArray comFalha = QByteArray::number(kPrimeiroCadastroComFalha);
    QVERIFY(count("select count(*) from produto") >= 50);
    QVERIFY(count("select count(distinct dsUnidade) from produto") >= 4);
    // Every product below the fault code must have an eight-digit NCM equal to the code of its
    // fiscal classification. The count after the join must equal the plain count.
    QCOMPARE(count(QByteArray("select count(*) from produto P join clfiscal C on C.cdCodigo = P.cdClassificacaoFiscal "
                              "where length(P.dsMercosul) = 8 and P.dsMercosul = C.cdClassificacao and P.cdProduto < ")
                   + comFalha),
             count(QByteArray("select count(*) from produto where cdProduto < ") + comFalha));
    // Floors on variety: cancelled NF-e, issued NF-e of normal situation, NFC-e, interstate sales
    // with destination-state ICMS, and package conversions.
    QVERIFY(count("select count(*) from Lancto where dsStatus = 'C' and dsModelo = '55'") > 10);
    QVERIFY(count("select count(*) from Lancto where dsStatus = 'E' and dsModelo = '55' and nrCod_Sit = 0") > 50);
    QVERIFY(count("select count(*) from Lancto where dsModelo = '65'") > 100);
    QVERIFY(count("select count(*) from Lancto where dsStatus = 'E' and dsUF <> 'SP' and vl_ICMS_UF_DEST > 0") > 0);
    QVERIFY(count("select count(*) from itelcto where conv_und <> '' and conv_cada_embalagem > 1") > 0);
    // Bought by the package: boxes × box price is what the stock units cost.
    QCOMPARE(count("select count(*) from itelcto where conv_qtd > 0 and "
                   "abs(conv_qtd * conv_preco_emb - nrQtd * vlUnitario) >= 0.005"),
             0);
    // Exactly one NF-e in the month is cancelled, with situation 2 and the cancelled flag S.
    QCOMPARE(count("select count(*) from Lancto where dsModelo = '55' and nrCod_Sit = 2 and dsCancelado = 'S' "
                   "and dtEmissao >= '2026-02-01'"),
             1);
    // Exactly one situation-5 document exists, and it has no items.
    QCOMPARE(count("select count(*) from Lancto L where nrCod_Sit = 5 and not exists (select 1 from itelcto I "
                   "where I.dsLancamento = L.dsLancamento and I.dsStatus = L.dsStatus)"),
             1);
    // The inventory rows dated 2025-12-31 under the year code this query uses must number more
    // than thirty.
    QVERIFY(count("select count(*) from ite_inventario where ano = 122025 and dtData = '2025-12-31'") > 30);
    // What the invoices' child registers read.
    QVERIFY(count("select count(*) from TB_DADOS_COMP_SPED where COD_INF <> 'INF01'") >= 2);
    // At least one carrier entry must point to an existing carrier.
    QVERIFY(count("select count(*) from ITETRANSPORTADORA T join Transportadora C on C.cdPessoa = T.CDCODIGO") > 0);
    // Every entry from third parties with IND_PGTO '1' must have a billing type whose cdTipoSped
    // is set. A missing billing row also counts as a failure.
    QCOMPARE(count("select count(*) from Lancto L left join TP_COBRANCA C on C.cdCobranca = L.cdCobranca "
                   "where L.dsEmitente = 'T' and L.IND_PGTO = '1' and C.cdTipoSped is null"),
             0);
    // At least three distinct lots must appear on items of products whose IND_MED and TP_PROD take
    // the listed values.
    QVERIFY(count("select count(distinct I.nrLote) from itelcto I join IteLote Z on Z.nrLote = I.nrLote and "
                  "Z.cdProduto = I.cdProduto join produto P on P.cdProduto = I.cdProduto where "
                  "P.IND_MED in ('T', 'A', 'N', 'P', 'U') and P.TP_PROD in ('S', 'G', 'E')") >= 3);
    QVERIFY(count("select count(*) from itelcto where dsStatus = 'E' and dsCST = '000' and vlFCP_OP > 0") > 0);
    // At least one NFC-e must be a contingency issue. It needs emission type 9 both in its XML row
    // and as the 35th character of its key, a non-empty protocol, and an effective date one day
    // after issue.
    QVERIFY(count("select count(*) from Lancto L join xml_emitidos X on X.dsLancamento = L.dsLancamento and "
                  "X.dsStatus = L.dsStatus and X.cdPessoa = L.cdPessoa where L.dsModelo = '65' and "
                  "X.tpEmissao = '9' and coalesce(X.nrprotocolo, '') <> '' and substr(L.nrChvAcesso, 35, 1) = '9' "
                  "and date(L.Dt_Efefiva_E_S) = date(L.dtEmissao, '+1 day')") > 0);
    // Every document is dated inside the month (entries may be issued a few days before), but the
    // purchase and the three interstate sales two months before that the FCI averages read, and the
    // last three own NF-e of the month before, where the numbering check starts.
    QCOMPARE(count("select count(*) from Lancto where (Dt_Efefiva_E_S < '2026-02-01' or Dt_Efefiva_E_S >= "
                   "'2026-03-01') and not (Dt_Efefiva_E_S >= '2025-12-01' and Dt_Efefiva_E_S < '2026-01-01') "
                   "and not (Dt_Efefiva_E_S >= '2026-01-29' and Dt_Efefiva_E_S < '2026-02-01' and dsEmitente = "
                   "'P' and dsModelo = '55')"),
             0);
    // Exactly three documents fall in January. These are the last own NF-e of that month that the
    // comment above allows.
    QCOMPARE(count("select count(*) from Lancto where Dt_Efefiva_E_S >= '2026-01-01' and Dt_Efefiva_E_S < "
                   "'2026-02-01'"),
             3);
    // Four documents dated before January carry a product that appears in a formula, either as the
    // product or as an ingredient.
    QCOMPARE(count("select count(*) from Lancto L where L.Dt_Efefiva_E_S < '2026-01-01' and exists (select 1 from "
                   "itelcto I join formula F on F.cdProduto = I.cdProduto or F.cdProdFormula = I.cdProduto where "
                   "I.dsLancamento = L.dsLancamento and I.dsStatus = L.dsStatus and I.cdPessoa = L.cdPessoa)"),
             4);
}

void TestDemo::consumerSalesNotesCrossADigit()
{
    // Their sums are checked with every other document's above.
    auto count = [&](const char *sql) { return m_db->scalar(QString::fromLatin1(sql)).toInt(); };
    // Own model-02 notes with no access key and CFOP 5102 or 5405, issued in February on a type
    // whose status is C. At least nine are required.
    QVERIFY(count("select count(*) from Lancto L join tplancto T on T.cdTipo = L.cdTipo where L.dsModelo = '02' "
                  "and L.dsEmitente = 'P' and T.dsStatus = 'C' and L.dsCFOP in ('5102', '5405') and "
                  "coalesce(L.nrChvAcesso, '') = '' and L.dtEmissao >= '2026-02-01' and L.dtEmissao < '2026-03-01'")
            >= 9);
    // Exactly one model-02 note is cancelled.
    QCOMPARE(count("select count(*) from Lancto where dsModelo = '02' and dsCancelado = 'S'"), 1);
    // 98, 99 and 100 of series 1 and two notes of series 2 on one day.
    QCOMPARE(count("select count(distinct L.dsSerie || '/' || L.dsLancamento) from Lancto L join Lancto C on "
                   "date(C.dtEmissao) = date(L.dtEmissao) where C.dsModelo = '02' and C.dsLancamento = '100' and "
                   "L.dsModelo = '02' and (L.dsSerie = '2' or L.dsLancamento in ('98', '99', '100'))"),
             5);
    // No model-02 item may carry a CST other than its product's, or a CFOP outside 5102 and 5405.
    QCOMPARE(count("select count(*) from itelcto I join Lancto L on L.dsLancamento = I.dsLancamento and L.dsStatus = "
                   "I.dsStatus and L.cdPessoa = I.cdPessoa join produto P on P.cdProduto = I.cdProduto where "
                   "L.dsModelo = '02' and (I.dsCST <> P.dsSituacaoTributaria or I.dsCFOP not in ('5102', '5405'))"),
             0);
}

void TestDemo::printerItemsAddUpToTheirTotalizers()
{
    auto count = [&](const char *sql) { return m_db->scalar(QString::fromLatin1(sql)).toInt(); };
    // Exactly two printers are registered.
    QCOMPARE(count("select count(*) from ReducaoZ_R1"), 2);
    // More than fifty printer items are required, so the sums below are not checked on a handful
    // of rows.
    QVERIFY(count("select count(*) from ReducaoZ_R5") > 50);
    // The SPED window refuses a printer day with coupons and no totalizers.
    // (The day after the month is the validation's pending reduction.)
    QCOMPARE(count("select count(*) from ReducaoZ_R4 R4 where not exists (select 1 from ReducaoZ_R3 R3 where "
                   "R3.nrFabricacao = R4.nrFabricacao and R3.dtMovimento = R4.dtMovimento) and R4.dtMovimento < "
                   "'2026-03-01'"),
             0);
    // Every item before March must sit on a totalizer of its day and printer with the same code,
    // and belong to a coupon with the same COO on the same printer.
    QCOMPARE(count("select count(*) from ReducaoZ_R5 R5 where R5.dtMovimento < '2026-03-01' and (not exists (select "
                   "1 from ReducaoZ_R3 R3 where "
                   "R3.nrFabricacao = R5.nrFabricacao and R3.dtMovimento = R5.dtMovimento and "
                   "R3.dsCodTotalizadorParcial = R5.dsCodTotalizadorParcial) or not exists (select 1 from "
                   "ReducaoZ_R4 R4 where R4.nrFabricacao = R5.nrFabricacao and R4.dsCoo = R5.dsCoo))"),
             0);
    // Each coupon is the sum of its items that were not cancelled.
    QCOMPARE(count("select count(*) from ReducaoZ_R4 R4 join (select nrFabricacao, dsCoo, sum(vlValorTotalLiquido) "
                   "as valor, sum(vlPis) as pis, sum(vlCofins) as cofins from ReducaoZ_R5 where "
                   "dsIndicadorCancelamento = 'N' group by nrFabricacao, dsCoo) I on I.nrFabricacao = "
                   "R4.nrFabricacao and I.dsCoo = R4.dsCoo where abs(R4.vlValor - I.valor) >= 0.005 or "
                   "abs(R4.vlPIS - I.pis) >= 0.005 or abs(R4.vlCOFINS - I.cofins) >= 0.005"),
             0);
    // Each ICMS totalizer is the sum of the day's items on it, but for one
    // day whose items fell a few cents short.
    orvel::Cursor q = m_db->cursor(QStringLiteral(
        "select R3.nrValorAcumulado, (select coalesce(sum(R5.vlValorTotalLiquido), 0) from ReducaoZ_R5 R5 where "
        "R5.nrFabricacao = R3.nrFabricacao and R5.dtMovimento = R3.dtMovimento and R5.dsCodTotalizadorParcial = "
        "R3.dsCodTotalizadorParcial and R5.dsIndicadorCancelamento = 'N') from ReducaoZ_R3 R3 where "
        "R3.dsCodTotalizadorParcial not in ('Can-T', 'DT', 'OPNF')"));
    // totalizers counts the ICMS totalizers read. shortfalls keeps each non-zero difference.
    int totalizers = 0;
    QList<Valor> shortfalls;
    while (q.next()) {
        ++totalizers;
        // The totalizer minus the item sum rounded to cents, in exact Valor arithmetic. Items
        // summing 99.996 round to 100.00 and match a totalizer of 100.00. A totalizer with no
        // items compares against 0 through coalesce.
        const Valor difference = Valor::lido(q.campo(0)) - Valor::lido(q.campo(1)).arredonda(2);
        if (!difference.isZero())
            shortfalls << difference;
    }
    // At least thirty totalizers are required, so the single exception below stands out against
    // many matches.
    QVERIFY(totalizers >= 30);
    QCOMPARE(shortfalls.size(), 1);
    // The one difference is positive, meaning the items fall short of the totalizer, and below
    // Valor::inteiro(1) / Valor::inteiro(10), which is 0.10.
    QVERIFY(shortfalls.first() > Valor() && shortfalls.first() < Valor::inteiro(1) / Valor::inteiro(10));
    // One item cancelled, in Can-T; discounts in DT.
    QCOMPARE(count("select count(*) from ReducaoZ_R5 R5 join ReducaoZ_R3 R3 on R3.nrFabricacao = R5.nrFabricacao "
                   "and R3.dtMovimento = R5.dtMovimento and R3.dsCodTotalizadorParcial = 'Can-T' where "
                   "R5.dsIndicadorCancelamento = 'S' and abs(R3.nrValorAcumulado - R5.vlValorCancelamento) < 0.005"),
             1);
    // Only one item in the whole file has an indicator other than N. It is the one whose
    // cancellation value was matched against Can-T just above.
    QCOMPARE(count("select count(*) from ReducaoZ_R5 where dsIndicadorCancelamento <> 'N'"), 1);
    // Each DT totalizer must equal the sum of the day's item discounts on the same printer within
    // half a cent.
    QCOMPARE(count("select count(*) from ReducaoZ_R3 R3 where R3.dsCodTotalizadorParcial = 'DT' and abs("
                   "R3.nrValorAcumulado - (select sum(vlDesconto) from ReducaoZ_R5 R5 where R5.nrFabricacao = "
                   "R3.nrFabricacao and R5.dtMovimento = R3.dtMovimento)) >= 0.005"),
             0);
}

void TestDemo::printerReductionsAddUp()
{
    // Gross sale: every totalizer but the non-fiscal operations; the grand
    // total grows by it and CRZ by one from one reduction to the next.
    orvel::Cursor q = m_db->cursor(QStringLiteral(
        "select R2.nrFabricacao, R2.dsCrz, R2.vlVendaBrutaDiaria, R2.vlTotalizadorGeral, R2.dsCoo, (select "
        "sum(R3.nrValorAcumulado) from ReducaoZ_R3 R3 where R3.nrFabricacao = R2.nrFabricacao and R3.dtMovimento = "
        "R2.dtMovimento and R3.dsCodTotalizadorParcial <> 'OPNF'), (select max(R4.dsCoo) from ReducaoZ_R4 R4 where "
        "R4.nrFabricacao = R2.nrFabricacao and R4.dtMovimento = R2.dtMovimento), (select count(*) from ReducaoZ_R3 "
        "R3 where R3.nrFabricacao = R2.nrFabricacao and R3.dtMovimento = R2.dtMovimento and R3.dsCrz = R2.dsCrz) "
        "from ReducaoZ_R2 R2 order by R2.nrFabricacao, R2.dtMovimento"));
    // State carried from the previous row: its printer, CRZ and grand total. The empty initial
    // printer makes the first row skip the sequence checks.
    QString printer;
    int crz = 0, reductions = 0;
    Valor gt;
    while (q.next()) {
        ++reductions;
        const Valor gross = Valor::lido(q.campo(2));
        // The stored gross sale must equal the rounded sum of the day's totalizers exactly, not
        // within a tolerance.
        QCOMPARE(gross, Valor::lido(q.campo(5)).arredonda(2));
        // For the same printer, CRZ rises by exactly one and the grand total by this day's gross.
        // A previous total of 10000.00 and a gross of 350.00 require 10350.00.
        if (q.campo(0).toString() == printer) {
            QCOMPARE(q.campo(1).toInt(), crz + 1);
            QCOMPARE(Valor::lido(q.campo(3)), gt + gross);
        }
        // Updated after the checks, so each row is compared with the one before it.
        printer = q.campo(0).toString();
        crz = q.campo(1).toInt();
        gt = Valor::lido(q.campo(3));
        QCOMPARE(q.campo(4).toString(), q.campo(6).toString()); // the day's last coupon
        // Each reduction must have at least six totalizers recorded under its own CRZ.
        QVERIFY(q.campo(7).toInt() >= 6);
    }
    // At least eight reductions across both printers.
    QVERIFY(reductions >= 8);
}

void TestDemo::utilityBillsAddUp()
{
    auto count = [&](const char *sql) { return m_db->scalar(QString::fromLatin1(sql)).toInt(); };
    // All three utility models must appear.
    QCOMPARE(count("select count(distinct dsModelo) from tbFornecimento where dsModelo in ('06', '28', '29')"), 3);
    // Exactly one bill has situation 2.
    QCOMPARE(count("select count(*) from tbFornecimento where cdSituacao = 2"), 1);
    // No bill may break any of these rules. The total must equal the supply plus untaxed services,
    // third-party values and accessory expenses, less the discount. ICMS must equal base times
    // rate. The CFOP is 1253 for model 06 and 1556 otherwise. The CST must be 000 or 090 and the
    // key empty. The bill must be issued in February and entered before March, never before issue.
    QCOMPARE(count("select count(*) from tbFornecimento where abs(vlTotalDocumento - (vlTotalFornecido + "
                   "vlServNTribICMS + vlTerceiros + vlDespesasAcess - vlTotalDesconto)) >= 0.005 or abs(vlIcms - "
                   "round(vlBcIcms * AliqICMS / 100, 2)) >= 0.005 or CFOP <> case dsModelo when '06' then 1253 else "
                   "1556 end or CST not in ('000', '090') or coalesce(dsCHV_DOCe, '') <> '' or dtEmissao < "
                   "'2026-02-01' or dtEntradaSaida >= '2026-03-01' or dtEntradaSaida < dtEmissao"),
             0);
    // Block 0 declares the utilities: legal persons with an address.
    QCOMPARE(count("select count(distinct F.cdParticipante) from tbFornecimento F join Pessoa P on P.cdPessoa = "
                   "F.cdParticipante join P_Juridica J on J.cdPessoa = P.cdPessoa join Endereco E on E.cdPessoa = "
                   "P.cdPessoa where P.existir = 'J' and F.cdEmitente = 1"),
             3);
    // The energy company's other branch bears its name: the bill windows
    // tell the two apart by their codes.
    QCOMPARE(count("select count(*) from Pessoa where nmPessoa = 'COMPANHIA PAULISTA DE DISTRIBUICAO DE ENERGIA "
                   "S/A' and ser = 'F'"),
             2);
    // The bills' CFOP lookup lists the entries; the group headings are refused.
    QVERIFY(!cadastros::listaCfop(*m_db, cadastros::tipoCfop::kContaDeConsumo, cadastros::PesquisaCfop::Codigo,
                                  QStringLiteral("12"))
                 .isEmpty());
    // verificaCfop returns an optional failure. Codes 1250 and 1300 must return this exact
    // message, and 1253 must return none.
    cadastros::CadastroContaFornecimento cadastro(*m_db);
    for (const char *cfop : {"1250", "1300"})
        QCOMPARE(cadastro.verificaCfop(QString::fromLatin1(cfop)).value().mensagem,
                 QStringLiteral("CFOP incorreto para este tipo de operação"));
    QVERIFY(!cadastro.verificaCfop(QStringLiteral("1253")));
}

void TestDemo::freightDocumentsAddUp()
{
    auto count = [&](const char *sql) { return m_db->scalar(QString::fromLatin1(sql)).toInt(); };
    // At least five normal freight documents must be taken before March.
    QVERIFY(count("select count(*) from CTE where COD_SIT = '00' and DT_A_P < '2026-03-01'") >= 5);
    // The cancelled one keeps a full 44-character key.
    QCOMPARE(count("select count(*) from CTE where COD_SIT = '02' and length(CHV_CTE) = 44"), 1);
    // The unused number, situation 05 of model 57, has an empty key.
    QCOMPARE(count("select count(*) from CTE where COD_SIT = '05' and COD_MOD = '57' and CHV_CTE = ''"), 1);
    // Issued on the month's last day, taken the next month.
    QCOMPARE(count("select count(*) from CTE where DT_A_P >= '2026-03-01'"), 1);
    // That single March document was issued on 2026-02-28 and taken on 2026-03-01.
    QCOMPARE(count("select count(*) from CTE where DT_DOC = '2026-02-28' and DT_A_P = '2026-03-01'"), 1);

    // The last column counts the legal persons with an address whose code equals COD_PART cast to
    // an integer. It must be exactly one for every document.
    orvel::Cursor q = m_db->cursor(QStringLiteral(
        "select NUM_DOC, COD_SIT, CHV_CTE, DT_DOC, DT_A_P, VL_DOC, VL_SERV, VL_BC_ICMS, VL_ICMS, ALIQ_ICMS, CFOP, "
        "(select count(*) from Pessoa P join P_Juridica J on J.cdPessoa = P.cdPessoa join Endereco E on "
        "E.cdPessoa = P.cdPessoa where P.cdPessoa = cast(C.COD_PART as integer) and P.existir = 'J') from CTE C"));
    int taken = 0;
    while (q.next()) {
        const QString numero = q.campo(0).toString();
        QVERIFY2(q.campo(11).toInt() == 1, qPrintable(numero));
        // Dates are compared as ISO text, which sorts like dates. Issue must fall in February or
        // later, and taking must be strictly after issue.
        QVERIFY2(q.campo(3).toString() >= u"2026-02-01" && q.campo(4).toString() > q.campo(3).toString(),
                 qPrintable(numero));
        // The document value must equal the service value exactly.
        QCOMPARE(Valor::lido(q.campo(5)), Valor::lido(q.campo(6)));
        // ICMS is recomputed in Valor and rounded to cents: base 1000.00 at 12 gives 120.00.
        const Valor icms = (Valor::lido(q.campo(7)) * Valor::lido(q.campo(9)) / Valor::inteiro(100)).arredonda(2);
        QVERIFY2(icms == Valor::lido(q.campo(8)), qPrintable(numero));
        // Unused numbers still pass the checks above. Key, rate and CFOP checks apply only to the
        // rest.
        if (q.campo(1).toString() == u"05")
            continue;
        ++taken;
        const QString key = q.campo(2).toString();
        QVERIFY2(chaveAcessoValida(key), qPrintable(key));
        QCOMPARE(key.mid(20, 2), QStringLiteral("57"));
        QCOMPARE(key.mid(25, 9).toInt(), numero.toInt());
        // The rate must be 7 or 12, and the CFOP 1352 or 2352.
        QVERIFY(q.campo(9).toDouble() == 7.0 || q.campo(9).toDouble() == 12.0);
        QVERIFY(q.campo(10).toString() == u"1352" || q.campo(10).toString() == u"2352");
    }
    // At least seven documents must reach the key checks.
    QVERIFY(taken >= 7);
}

void TestDemo::telecomBillsAddUp()
{
    auto count = [&](const char *sql) { return m_db->scalar(QString::fromLatin1(sql)).toInt(); };
    // At least three regular telecom bills (situation 0) and exactly one in situation 2.
    QVERIFY(count("select count(*) from contaComunicacao where COD_SIT = 0") >= 3);
    QCOMPARE(count("select count(*) from contaComunicacao where COD_SIT = 2"), 1);
    // Model 22 only, dated in February and taken strictly after issue. Value, service, ICMS base
    // and operation value must be equal, with CFOP 1303 and CST 000.
    QCOMPARE(count("select count(*) from contaComunicacao where COD_MOD <> '22' or DT_DOC < '2026-02-01' or "
                   "DT_A_P >= '2026-03-01' or DT_A_P <= DT_DOC or VL_DOC <> VL_SERV or VL_DOC <> VL_BC_ICMS or "
                   "VL_DOC <> VL_OPR or CFOP <> '1303' or CST_ICMS <> '000'"),
             0);
    orvel::Cursor q = m_db->cursor(
        QStringLiteral("select NUM_DOC, VL_DOC, VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_PIS, VL_COFINS from "
                       "contaComunicacao"));
    // Percentage of a base rounded to cents. PIS is 0.65 and COFINS 3 percent of the document
    // value, so 200.00 gives 1.30 and 6.00.
    const auto percent = [](const QVariant &base, const Valor &rate) {
        return (Valor::lido(base) * rate / Valor::inteiro(100)).arredonda(2);
    };
    while (q.next()) {
        const QString numero = q.campo(0).toString();
        // ICMS must equal base times the bill's own rate over 100.
        QVERIFY2(percent(q.campo(2), Valor::lido(q.campo(3))) == Valor::lido(q.campo(4)), qPrintable(numero));
        QVERIFY2(percent(q.campo(1), Valor::deDouble(0.65)) == Valor::lido(q.campo(5)), qPrintable(numero));
        QVERIFY2(percent(q.campo(1), Valor::inteiro(3)) == Valor::lido(q.campo(6)), qPrintable(numero));
    }
    // Block 0 declares the operator: a legal person with an address.
    QCOMPARE(count("select count(distinct T.COD_PART) from contaComunicacao T join Pessoa P on P.cdPessoa = "
                   "T.COD_PART join P_Juridica J on J.cdPessoa = P.cdPessoa join Endereco E on E.cdPessoa = "
                   "P.cdPessoa where P.existir = 'J'"),
             1);
}

void TestDemo::assetInstalmentsAreFortyEighths()
{
    auto count = [&](const char *sql) { return m_db->scalar(QString::fromLatin1(sql)).toInt(); };
    // One movement per asset in the month: its opening balance or, for the
    // month's first asset purchase, its acquisition.
    QCOMPARE(count("select count(*) from controleCiap C join movimentacaoCIAP M on M.COD_IND_BEM = C.COD_IND_BEM"),
             count("select count(*) from controleCiap"));
    // One distinct asset per movement, and as many as there are assets. Together with the join
    // above, this means each asset has exactly one movement.
    QCOMPARE(count("select count(distinct COD_IND_BEM) from movimentacaoCIAP"), count("select count(*) from controleCiap"));
    // Exactly one acquisition movement, IM, in the month.
    QCOMPARE(count("select count(*) from movimentacaoCIAP where TIPO_MOV = 'IM'"), 1);
    // No movement may fall outside February or outside its asset's instalment range. Opening
    // balances (SI) are dated 2026-02-01, from the second instalment on, with no ICMS amounts. The
    // acquisition is the first instalment, with positive own ICMS.
    QCOMPARE(count("select count(*) from movimentacaoCIAP M join controleCiap C on C.COD_IND_BEM = M.COD_IND_BEM "
                   "where DT_MOV < '2026-02-01' or DT_MOV >= '2026-03-01' or NUM_PARC < 1 or NUM_PARC > C.NR_PARC or "
                   "TIPO_MOV not in ('SI', 'IM') or (TIPO_MOV = 'SI' and (DT_MOV <> '2026-02-01' or NUM_PARC < 2 or "
                   "VL_IMOB_ICMS_OP + VL_IMOB_ICMS_ST + VL_IMOB_ICMS_FRT + VL_IMOB_ICMS_DIF <> 0)) or (TIPO_MOV = "
                   "'IM' and (NUM_PARC <> 1 or VL_IMOB_ICMS_OP <= 0))"),
             0);
    // The acquisition is a fixed-asset item of an entry of its day, with its
    // ICMS; the instalment is a 48th of the credit.
    QCOMPARE(count("select count(*) from movimentacaoCIAP M where TIPO_MOV = 'IM' and exists (select 1 from itelcto I "
                   "join Lancto L on L.dsLancamento = I.dsLancamento and L.dsStatus = I.dsStatus and L.cdPessoa = "
                   "I.cdPessoa join produto P on P.cdProduto = I.cdProduto where P.dsTipo_Item = '08' and "
                   "L.dsEmitente = 'T' and date(L.Dt_Efefiva_E_S) = date(M.DT_MOV) and I.dsCFOP in ('1551', "
                   "'2551') and abs(I.vlICMS - M.VL_IMOB_ICMS_OP) < 0.005)"),
             1);
    // Reads the acquisition's four ICMS parts and its instalment value.
    orvel::Cursor q = m_db->cursor(QStringLiteral(
        "select VL_IMOB_ICMS_OP, VL_IMOB_ICMS_ST, VL_IMOB_ICMS_FRT, VL_IMOB_ICMS_DIF, VL_PARC_PASS from "
        "movimentacaoCIAP where TIPO_MOV = 'IM'"));
    while (q.next()) {
        // The credit is own ICMS plus ST, freight and differential. The instalment must equal
        // credit / 48 rounded to cents: a credit of 960.00 gives 20.00.
        const Valor credito = Valor::lido(q.campo(0)) + Valor::lido(q.campo(1)) + Valor::lido(q.campo(2))
            + Valor::lido(q.campo(3));
        QCOMPARE(Valor::lido(q.campo(4)), (credito / Valor::inteiro(48)).arredonda(2));
    }
    // Every instalment must be positive and already a whole number of cents.
    QCOMPARE(count("select count(*) from movimentacaoCIAP where VL_PARC_PASS <= 0 or VL_PARC_PASS <> "
                   "round(VL_PARC_PASS, 2)"),
             0);
    // Every asset is a fixed-asset product; the one acquired in the month is
    // linked to the entry that brought it, the one of earlier months to none.
    QCOMPARE(count("select count(*) from controleCiap C join produto P on P.cdProduto = C.COD_IND_BEM and "
                   "P.dsTipo_Item = '08' and P.nmProduto = C.DESCR_ITEM"),
             2);
    // Two assets must satisfy this rule. The opening-balance asset has no entry link. The acquired
    // one points to an entry of its movement's day whose items include the asset itself.
    QCOMPARE(count("select count(*) from controleCiap C join movimentacaoCIAP M on M.COD_IND_BEM = C.COD_IND_BEM "
                   "where (M.TIPO_MOV = 'SI' and C.DSLANCAMENTO is null) or (M.TIPO_MOV = 'IM' and exists (select 1 "
                   "from Lancto L join itelcto I on I.dsLancamento = L.dsLancamento and I.dsStatus = L.dsStatus and "
                   "I.cdPessoa = L.cdPessoa where L.dsLancamento = C.DSLANCAMENTO and L.dsStatus = C.DSSTATUS and "
                   "L.cdPessoa = C.CDPESSOA and I.cdProduto = C.COD_IND_BEM and date(L.Dt_Efefiva_E_S) = "
                   "date(M.DT_MOV)))"),
             2);
}

void TestDemo::stockBalancesFollowTheMonth()
{
    auto count = [&](const QByteArray &sql) { return m_db->scalar(QString::fromLatin1(sql)).toInt(); };
    const QByteArray comFalha = QByteArray::number(kPrimeiroCadastroComFalha);
    // The products of the planted faults have no stock.
    const int produtos = count(QByteArray("select count(*) from produto where dsTipo_Item in ('00', '01', '04') and "
                                          "cdProduto < ") + comFalha);
    // One row per stockable product below the fault code, for the year code and date this query
    // uses. The same holds for the next query's date.
    QCOMPARE(count("select count(*) from ite_inventario where ano = 12026 and dtData = '2026-01-31'"), produtos);
    QCOMPARE(count("select count(*) from ite_inventario where ano = 22026 and dtData = '2026-02-28'"), produtos);
    // These rows must have a positive quantity and no acquisition cost. They copy the product's
    // purchase price, ST and MVA, and belong only to item types 00, 01 and 04.
    QCOMPARE(count("select count(*) from ite_inventario V join produto P on P.cdProduto = V.cdProduto where V.ano in "
                   "(12026, 22026) and (V.nrQtdContab <= 0 or V.nrCustoAquisicao is not null or V.vlCompra <> "
                   "P.vlCompra or V.nrIcmsSub <> P.nrIcmsSub or V.MVASTRET <> P.MVASTRET or P.dsTipo_Item not in "
                   "('00', '01', '04'))"),
             0);
    // The month's balance is the one before, plus the month's entries, less
    // its sales that were not cancelled.
    QCOMPARE(count("with movimento as (select I.cdProduto as produto, case when T.dsStatus = 'D' then I.nrQtd else "
                   "-I.nrQtd end as qtd from itelcto I join Lancto L on L.dsLancamento = I.dsLancamento and "
                   "L.dsStatus = I.dsStatus and L.cdPessoa = I.cdPessoa join tplancto T on T.cdTipo = L.cdTipo where "
                   "coalesce(L.dsCancelado, '') <> 'S' and L.Dt_Efefiva_E_S >= '2026-02-01' union all select "
                   "cast(dsCodigoProduto as integer), -nrQtd from "
                   "ReducaoZ_R5 where dsIndicadorCancelamento = 'N') select count(*) from ite_inventario A join "
                   "ite_inventario B on B.cdProduto = A.cdProduto and B.ano = 22026 where A.ano = 12026 and abs("
                   "A.nrQtdContab + coalesce((select sum(qtd) from movimento where produto = A.cdProduto), 0) - "
                   "B.nrQtdContab) >= 0.0005"),
             0);
}

void TestDemo::consignmentBalancesAtACustomer()
{
    auto count = [&](const char *sql) { return m_db->scalar(QString::fromLatin1(sql)).toInt(); };
    // The number of distinct consigned products, which must be two or three.
    const int produtos = count("select count(distinct cdProduto) from HistoricoConsignacao");
    QVERIFY(produtos >= 2 && produtos <= 3);
    // Each product must have exactly one row under each of the two year codes.
    QCOMPARE(count("select count(*) from HistoricoConsignacao where Ano = 12026"), produtos);
    QCOMPARE(count("select count(*) from HistoricoConsignacao where Ano = 22026"), produtos);
    // Every row of both codes must sit at a customer ('C') who is a legal person with an address,
    // hold a positive balance, and be item type 00. That gives twice the product count.
    QCOMPARE(count("select count(*) from HistoricoConsignacao H join Pessoa P on P.cdPessoa = H.cdCliente join "
                   "P_Juridica J on J.cdPessoa = P.cdPessoa join Endereco E on E.cdPessoa = P.cdPessoa join produto "
                   "X on X.cdProduto = H.cdProduto where P.ser = 'C' and H.nrQtdSaldo > 0 and X.dsTipo_Item = '00'"),
             2 * produtos);
}

void TestDemo::cardSalesPerAdministrator()
{
    // Converts from UTF-8 here, unlike the other count lambdas, because the queries contain the
    // non-ASCII literal 'Cartão'.
    auto count = [&](const char *sql) { return m_db->scalar(QString::fromUtf8(sql)).toInt(); };
    // Two card administrators, each a legal person with an address.
    QCOMPARE(count("select count(*) from admCartao A join Pessoa P on P.cdPessoa = A.cdPessoa join P_Juridica J on "
                   "J.cdPessoa = P.cdPessoa join Endereco E on E.cdPessoa = P.cdPessoa where P.ser = 'A' and "
                   "P.existir = 'J'"),
             2);
    // More than fifty card payments in the cash book.
    QVERIFY(count("select count(*) from caixa where dsExtenso = 'Cartão'") > 50);
    // Card payments of the month's own NF-e and NFC-e, on their day, for
    // at most what the document is worth; with the rest in cash, all of it.
    // (The cash entries that name an instalment pay supplier bills.)
    QCOMPARE(count("select count(*) from caixa X left join Lancto L on L.dsLancamento = X.dsLancamento and "
                   "L.dsStatus = X.dsStatus and L.cdPessoa = X.cdPessoa where X.nrParcela is null and ("
                   "L.dsLancamento is null or "
                   "L.dsEmitente <> 'P' or L.dsModelo not in ('55', '65') or L.nrCod_Sit <> 0 or date(X.dtData) <> "
                   "date(L.dtEmissao) or X.dsDeb_Cred <> 'C' or (X.dsExtenso = 'Cartão' and (X.dstPag not in "
                   "('03', '04') or X.cdParticipante not in (select cdPessoa from admCartao))))"),
             0);
    // The supplier bills' payments: each pays an instalment of an entry
    // document, on its payment day, for what the instalment amortised.
    QCOMPARE(count("select count(*) from caixa X join parcela P on P.dsLancamento = X.dsLancamento and P.dsStatus = "
                   "X.dsStatus and P.cdPessoa = X.cdPessoa and P.nrParcelas = X.nrParcela join Lancto L on "
                   "L.dsLancamento = P.dsLancamento and L.dsStatus = P.dsStatus and L.cdPessoa = P.cdPessoa where "
                   "L.dsEmitente = 'T' and date(X.dtData) = date(P.dtPagamento) and abs(X.vlValor - "
                   "P.vlAmortizado) < 0.005"),
             4);
    // Exactly four cash rows name an instalment, and each was matched above to an instalment of an
    // entry.
    QCOMPARE(count("select count(*) from caixa where nrParcela is not null"), 4);
    // The payments without an instalment must add up to their document's total within half a cent.
    QCOMPARE(count("select count(*) from Lancto L join (select dsLancamento, dsStatus, cdPessoa, sum(vlValor) as "
                   "pago from caixa where nrParcela is null group by dsLancamento, dsStatus, cdPessoa) X on "
                   "X.dsLancamento = L.dsLancamento "
                   "and X.dsStatus = L.dsStatus and X.cdPessoa = L.cdPessoa where abs(X.pago - L.vlValor) >= 0.005"),
             0);

    // The import of register 1601: one total of sales per administrator.
    const QList<sped::fiscal::Total1601> totais = sped::fiscal::importa1601(*m_db, Period::month(2026, 2));
    // One total per administrator.
    QCOMPARE(totais.size(), 2);
    for (const sped::fiscal::Total1601 &t : totais) {
        // Each total's code becomes the :adm parameter for the lookups below.
        const SqlParams adm{{"adm", t.codigo}};
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from admCartao where cdPessoa = :adm"), adm).toInt(), 1);
        const Valor vendas = Valor::lido(m_db->scalar(
            QStringLiteral("select sum(vlValor) from caixa where cdParticipante = :adm and dsExtenso = 'Cartão'"), adm));
        // The imported sales must equal the card cash rows of that administrator, both rounded to
        // cents.
        QCOMPARE(t.vendas.arredonda(2), vendas.arredonda(2));
        QVERIFY(t.vendas > Valor());
        // Sales are positive and services zero. The name must match the administrator's person.
        QVERIFY(t.servicos.isZero());
        QCOMPARE(t.nome, m_db->scalar(QStringLiteral("select nmPessoa from Pessoa where cdPessoa = :adm"), adm).toString());
    }
}

void TestDemo::demoUserHasEveryRight()
{
    // The password is passed through FormaSenha before matching, since the Senha table is queried
    // with that form.
    const SqlParams user{{"nome", QString::fromLatin1(kDemoUsuario)},
                         {"senha", FormaSenha(QString::fromLatin1(kDemoSenha))}};
    // Exactly one Senha row must hold this name and password.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Senha where dsNome = :nome and dsSenha = :senha"), user)
                 .toInt(),
             1);
    // Each listed option tag needs exactly one permission row for this user, with dsVisualizar
    // 'X'.
    for (int option : {22, 640, 722, 723, 724, 725}) {
        // A fresh copy of the user's parameters for each tag, so no tag carries over from one pass
        // to the next.
        SqlParams p = user;
        p.insert(QStringLiteral("tag"), option);
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Permissao where dsNome = :nome and dsSenha = "
                                             ":senha and nrTag = :tag and dsVisualizar = 'X'"),
                              p)
                     .toInt(),
                 1);
    }
}

QString TestDemo::digest(const QString &file)
{
    // A connection to the given file of its own, released when db goes out of scope on return.
    auto db = openTestDatabase(file, false);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Headers in key order. Each of the six columns is hashed as UTF-8 text, so the hash does not
    // depend on storage order.
    orvel::Cursor q = db->cursor(QStringLiteral("select dsLancamento, dsStatus, cdPessoa, vlValor, nrChvAcesso, "
                                           "dtEmissao from Lancto order by 1, 2, 3"));
    while (q.next())
        for (int i = 0; i < 6; ++i)
            hash.addData(q.campo(i).toString().toUtf8());
    // Each row of the other tables becomes one concatenated text, and the union is sorted. Every
    // listed table then contributes in a fixed order.
    orvel::Cursor r = db->cursor(QStringLiteral("select nrFabricacao || dsCoo || dsCodigoProduto || vlValorTotalLiquido "
                                                "from ReducaoZ_R5 union all select dsNumDoc || vlTotalDocumento from "
                                                "tbFornecimento union all select COD_PART || NUM_DOC || CHV_CTE || "
                                                "VL_DOC from CTE union all select NUM_DOC || VL_DOC from "
                                                "contaComunicacao union all select COD_IND_BEM || TIPO_MOV || "
                                                "NUM_PARC || VL_PARC_PASS from movimentacaoCIAP union all select "
                                                "ano || '/' || cdProduto || '/' || nrQtdContab from ite_inventario "
                                                "union all select Ano || cdCliente || cdProduto || nrQtdSaldo from "
                                                "HistoricoConsignacao union all select dsLancamento || cdPessoa || "
                                                "vlValor || coalesce(cdParticipante, '') || dstPag from caixa "
                                                "order by 1"));
    while (r.next())
        hash.addData(r.campo(0).toString().toUtf8());
    // Hex form of the SHA-256 result, so digests compare as plain strings.
    return QString::fromLatin1(hash.result().toHex());
}

void TestDemo::registrationFaultsShowOnEveryList()
{
    // On a copy: the municipality fill writes.
    const QString copia = m_dir.filePath(QStringLiteral("validacao.db"));
    // QFile::copy does not overwrite an existing file. This test needs a directory where
    // validacao.db does not yet exist.
    QVERIFY(QFile::copy(m_file, copia));
    auto db = openTestDatabase(copia, false);
    // Validates only active registrations, with 2026-03-10 as the reference date.
    cadastros::ValidacaoCadastros validacao(*db, cadastros::Situacao::Ativos, QDate(2026, 3, 10));
    // Exactly one municipality must be filled in on the copy.
    QCOMPARE(validacao.preencheMunicipios(), 1);
    const int p = kPrimeiroCadastroComFalha;
    // Each list must show exactly the codes given, in order. The planted faults take codes from p
    // onwards. The PIS/COFINS list expects the code one past the catalog's NCM count, and pending
    // reductions expect the lowest printer serial.
    const QList<QPair<cadastros::Lista, QStringList>> esperadas = {
        {cadastros::Lista::CstAliquota, {QString::number(p)}},
        {cadastros::Lista::AliquotaPisCofins, {QString::number(demo::ncms().size() + 1)}},
        {cadastros::Lista::Cidades, {QString::number(p + 1)}},
        {cadastros::Lista::Ncm, {QString::number(p + 1)}},
        {cadastros::Lista::ProdutosSemCst, {QString::number(p + 2)}},
        {cadastros::Lista::ProdutosSemDescricaoNota, {QString::number(p + 3)}},
        {cadastros::Lista::InscricaoEstadual, {QString::number(p + 2)}},
        {cadastros::Lista::ClientesSemRazao, {QString::number(p + 3)}},
        {cadastros::Lista::FornecedoresSemRazao, {QString::number(p + 4)}},
        {cadastros::Lista::ReducoesPendentes, {m_db->scalar(QStringLiteral("select min(nrFabricacao) from ReducaoZ_R1")).toString()}},
    };
    // Only the first column of each listed row, its code, is compared.
    for (const auto &[lista, codigos] : esperadas) {
        QStringList achados;
        for (const QStringList &linha : validacao.lista(lista))
            achados << linha.first();
        // Comparing whole lists fails on any extra, missing or reordered code.
        QCOMPARE(achados, codigos);
    }
}

void TestDemo::sameSeedSameDatabase()
{
    const QString again = m_dir.filePath(QStringLiteral("again.db"));
    const QString other = m_dir.filePath(QStringLiteral("other.db"));
    // Same options except the day, 14 instead of 1 in February.
    createDemoDatabase(again, {QDate(2026, 2, 14), 1, 7});
    // Same date but the last option 8 instead of 7.
    createDemoDatabase(other, {QDate(2026, 2, 1), 1, 8});
    // The day within the month must not change the data, so the digest must be identical to the
    // shared file's.
    QCOMPARE(digest(again), digest(m_file));
    // Changing the last option must change at least one hashed value.
    QVERIFY(digest(other) != digest(m_file));
}

void TestDemo::badOptionsLeaveNoFile()
{
    const QString file = m_dir.filePath(QStringLiteral("bad.db"));
    // A null date must make createDemoDatabase throw DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, createDemoDatabase(file, {QDate(), 1, 1}));
    // A second option of zero must also throw.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, createDemoDatabase(file, {QDate(2026, 1, 1), 0, 1}));
    // After both failures, neither the target file nor its '.building' companion may remain.
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFile::exists(file + QStringLiteral(".building")));
}

// Runs the tests with a QCoreApplication, since none needs a GUI.
QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
