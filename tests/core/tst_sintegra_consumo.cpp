/*
 * Checks the Sintegra records for consumer sales and for stock. Each test fills the printer
 * reduction tables, the sale documents or the stock rows of a new test database, runs the
 * generator through gera into an in-memory sink, and compares the fixed-width lines with lines
 * built by hand. init opens a new database file and writes the company before each test, and
 * cleanup closes and deletes that file, so no test sees another test's rows. The tests cut the
 * first two lines with mid(2) and end their expectations with registro90, whose total counts those
 * two lines and the 90 itself. Only diaSemTotaisParciais goes through gerarArquivoSintegra, which
 * writes into a folder and can refuse the month.
 */
#include "SpedFixture.h"

#include "sintegra/GeracaoSintegra.h"
#include "sintegra/TSintegra.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::sintegra;
using namespace spedfixture;

// The Sintegra records of sales to consumers and of the inventory: fiscal
// printer days (60M with its 60A), the month's printer items (60R), the
// consumer sales notes (61, 61R), the inventory (74), and the check that
// stops a month whose printer day lacks its totalizers. Expected lines are
// worked out by hand from the layout of Convênio ICMS 57/95.
class TestSintegraConsumo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void situacaoDoTotalizador_data();
    void situacaoDoTotalizador();
    void impressoraFiscal();
    void itensDosCupons();
    void notasAoConsumidor();
    void inventario_data();
    void inventario();
    void diaSemTotaisParciais();

private:
    QStringList gera(const Period &periodo, bool inventario = false);

    // Folder for the database file and the output folder. It lives as long as the test object, so
    // the files of one test are removed by cleanup and not by the folder.
    QTemporaryDir m_dir;
    // init recreates it for every test, and cleanup drops it before its file is deleted.
    std::unique_ptr<Database> m_db;
};

namespace {

// The company's 14 CNPJ digits, as records 90 and 74 carry them.
const QString kCgc = QStringLiteral("12345678000195");
// The state registration as its 14-character field holds it: 12 digits padded with two blanks, so
// it goes into expected lines unchanged.
const QString kIe = QStringLiteral("110042490114  ");
// Serial of printer A, 12 characters long; 8 blanks pad it to its 20-character field in 60M and
// 60A.
const QString kSerieA = QStringLiteral("BE0123456789");

// Blank filler for a fixed-width field.
QString brancos(int n)
{
    return QString(n, u' ');
}

// Record 90 with one counted type.
QString registro90(const char *tipo, int quantos, int total)
{
    // The fields are 90, the CNPJ, the state registration, the counted type with its 8-digit
    // count, then 99 with the 8-digit count of all lines, 75 blanks and a closing 1, which makes
    // 126 characters. For example, registro90("60", 10, 13) fits a file of two leading lines, ten
    // 60 lines and the 90 itself.
    return "90" + kCgc + kIe + QString::fromLatin1(tipo) + QString::number(quantos).rightJustified(8, u'0') + "99"
        + QString::number(total).rightJustified(8, u'0') + brancos(75) + "1";
}

} // namespace

// Runs before each test: opens a new database file in the temporary folder and writes the test
// company into it.
void TestSintegraConsumo::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("consumo.db")));
    company(*m_db);
}

void TestSintegraConsumo::cleanup()
{
    // The database is closed first, so its file is no longer held open when it is removed.
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("consumo.db")));
}

// Runs the generator for one period, with every other parameter at its default, and collects the
// lines in memory. Unlike gerarArquivoSintegra it writes no file. The flag decides whether the
// stock records 74 are asked for.
QStringList TestSintegraConsumo::gera(const Period &periodo, bool inventario)
{
    ParametrosSintegra p;
    p.periodo = periodo;
    p.inventario = inventario;
    sped::MemoryLineSink sink;
    TSintegra().Gerar(*m_db, p, sink);
    return sink.lines;
}

// Maps a totalizer code to the 4-character situation of 60A: cancellations give CANC, discounts
// give DESC, F1, I1 and N1 give their letter, and a rate code nnTdddd gives its four rate digits.
// A code that gives an empty situation writes no 60A line, as impressoraFiscal shows for AT and
// OPNF.
void TestSintegraConsumo::situacaoDoTotalizador_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("situacao");
    QTest::newRow("cancellations of ICMS") << "Can-T" << "CANC";
    QTest::newRow("cancellations of ISS") << "Can-S" << "CANC";
    QTest::newRow("discounts") << "DT" << "DESC";
    QTest::newRow("substitution") << "F1" << "F";
    QTest::newRow("exempt") << "I1" << "I";
    QTest::newRow("not taxed") << "N1" << "N";
    QTest::newRow("first rate") << "01T1800" << "1800";
    QTest::newRow("second rate") << "02T1200" << "1200";
    QTest::newRow("ninth rate") << "09T0700" << "0700";
    // Blanks around the code are trimmed before it is read.
    QTest::newRow("stored with blanks") << " 03T0700 " << "0700";
    QTest::newRow("additions: none") << "AT" << "";
    QTest::newRow("non-fiscal operations: none") << "OPNF" << "";
    QTest::newRow("second substitution totalizer: none") << "F2" << "";
    // Index 00 gives no rate, unlike 01, 02 and 09 above.
    QTest::newRow("rate index 00: none") << "00T1800" << "";
    QTest::newRow("empty") << "" << "";
}

void TestSintegraConsumo::situacaoDoTotalizador()
{
    QFETCH(QString, codigo);
    QFETCH(QString, situacao);
    // situacaoTotalizador is called on its own, with no database.
    QCOMPARE(situacaoTotalizador(codigo), situacao);
}

void TestSintegraConsumo::impressoraFiscal()
{
    // Printer A (shop number 2) reduced three days of March and one of
    // April; printer B (number 1) one day. A's COO are stored without
    // leading zeros: compared as text "1002" would be the smallest. Printer
    // QQ1, missing from the printers' table, still declares its day.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao, dsNumeroEcf) values (:a, '2'), ('ZZ999', '1')"),
               {{"a", kSerieA}});
    // One reduction per printer day. COO, CRZ and CRO are stored as text, while the sale and the
    // grand total are amounts. The April day must stay out of March, and QQ1's day shows with
    // printer number 000.
    m_db->exec(QStringLiteral(
                   "insert into ReducaoZ_R2 (nrFabricacao, dtMovimento, dsCrz, dsCRO, dsCoo, vlVendaBrutaDiaria, "
                   "vlTotalizadorGeral) values (:a, '2024-03-05', '0101', '1', '998', 150.75, 10000), "
                   "(:a, '2024-03-12', '0102', '1', '1002', 7, 10007), (:a, '2024-03-20', '0103', '1', '1500', 0, "
                   "10007), (:a, '2024-04-01', '0104', '1', '1600', 3, 10010), "
                   "('ZZ999', '2024-03-05', '12', '2', '50', 1, 500), ('QQ1', '2024-03-25', '5', '1', '7', 2, 20)"),
               {{"a", kSerieA}});
    // A's first day: a rate, additions, non-fiscal operations, a
    // cancellation, discounts of nothing and substitution.
    m_db->exec(QStringLiteral(
                   "insert into ReducaoZ_R3 (nrFabricacao, dtMovimento, dsCodTotalizadorParcial, nrValorAcumulado) "
                   "values (:a, '2024-03-05', '01T1800', 100.5), (:a, '2024-03-05', 'AT', 20), "
                   "(:a, '2024-03-05', 'OPNF', 5), (:a, '2024-03-05', 'Can-T', 3.25), (:a, '2024-03-05', 'DT', 0), "
                   "(:a, '2024-03-05', 'F1', 10), (:a, '2024-03-12', 'I1', 7), ('ZZ999', '2024-03-05', 'N1', 1)"),
               {{"a", kSerieA}});

    // Serials padded to their 20-character field: 12 + 8 and 5 + 15.
    const QString a = kSerieA + brancos(8), b = QStringLiteral("ZZ999") + brancos(15);
    // A's COO range over March, the same on each of its 60M lines: 998 to 1500, compared as
    // numbers. As text, 1002 would come first and 998 last, and April's 1600 would widen the range
    // if the period were ignored.
    const QString cooA = QStringLiteral("000998") + "001500";
    // On 5 March, B (number 001) comes before A (number 002), though B's serial sorts after A's.
    // Amounts are written in cents: 150.75 becomes 15075 and the total 10000 becomes 1000000. A's
    // AT, OPNF and its zero DT give no 60A line, and 20 March, which has no totalizers, has a 60M
    // line alone.
    const QStringList esperadas{
        "60M20240305" + b + "001" + "2D" + "000050" + "000050" + "000012" + "002" + "0000000000000100"
            + "0000000000050000" + brancos(37),
        "60A20240305" + b + "N   " + "000000000100" + brancos(79),
        "60M20240305" + a + "002" + "2D" + cooA + "000101" + "001" + "0000000000015075" + "0000000001000000"
            + brancos(37),
        "60A20240305" + a + "1800" + "000000010050" + brancos(79),
        "60A20240305" + a + "CANC" + "000000000325" + brancos(79),
        "60A20240305" + a + "F   " + "000000001000" + brancos(79),
        "60M20240312" + a + "002" + "2D" + cooA + "000102" + "001" + "0000000000000700" + "0000000001000700"
            + brancos(37),
        "60A20240312" + a + "I   " + "000000000700" + brancos(79),
        "60M20240320" + a + "002" + "2D" + cooA + "000103" + "001" + QString(16, u'0') + "0000000001000700"
            + brancos(37),
        "60M20240325" + QStringLiteral("QQ1") + brancos(17) + "000" + "2D" + "000007" + "000007" + "000005" + "001"
            + "0000000000000200" + "0000000000002000" + brancos(37),
        registro90("60", 10, 13)};
    // Five 60M and five 60A lines make ten lines of type 60, so the 90 counts 10, and 13 lines in
    // all with the two leading ones.
    QCOMPARE(gera(Period::month(2024, 3)).mid(2), esperadas);
}

void TestSintegraConsumo::itensDosCupons()
{
    // Product 7 sold on two days under the 18% totalizer, and once more in
    // an item cancelled on its coupon; product 8 under additions.
    m_db->exec(QStringLiteral(
        "insert into ReducaoZ_R5 (nrFabricacao, dtMovimento, dsCodigoProduto, dsCodTotalizadorParcial, nrQtd, "
        "vlValorTotalLiquido, nrBaseCalculoICMS, dsIndicadorCancelamento) values "
        "('A1', '2024-03-05', '7', '01T1800', 2, 20, 20, 'N'), ('A1', '2024-03-05', '7', '01T1800', 5, 50, 50, 'S'), "
        "('A1', '2024-03-12', '7', '01T1800', 1, 10, 10, null), ('A1', '2024-03-12', '7', 'F1', 1, 3, 0, 'N'), "
        "('A1', '2024-03-12', '8', 'AT', 1, 4, 0, 'N'), ('A1', '2024-04-02', '8', 'AT', 9, 90, 0, 'N')"));
    // 60R sums each product and totalizer over the month. Product 7 at 18% adds 2 + 1 = 3 units
    // worth 20 + 10 = 30: the cancelled item (S) is left out, and the item with a null indicator
    // counts. Quantities carry three decimals and values two. Additions (AT) still give a line,
    // with a blank situation, and the April sale is left out.
    const QStringList esperadas{
        "60R032024" + QStringLiteral("7") + brancos(13) + "0000000003000" + "0000000000003000" + "0000000000003000"
            + "1800" + brancos(54),
        "60R032024" + QStringLiteral("7") + brancos(13) + "0000000001000" + "0000000000000300" + QString(16, u'0')
            + "F   " + brancos(54),
        "60R032024" + QStringLiteral("8") + brancos(13) + "0000000001000" + "0000000000000400" + QString(16, u'0')
            + brancos(4) + brancos(54),
        registro90("60", 3, 6)};
    // Three 60R lines, so the 90 counts 3 of type 60 and 6 lines in all.
    QCOMPARE(gera(Period::month(2024, 3)).mid(2), esperadas);
}

void TestSintegraConsumo::notasAoConsumidor()
{
    // Every note in this test is addressed to person 20.
    person(*m_db, 20, "F", "CONSUMIDOR", "529.982.247-25");
    product(*m_db, 7);
    product(*m_db, 8);
    // Creates a sale note with status V for person 20, then sets its series, which document() does
    // not take. The update finds the note by its number alone, so each number is used only once
    // here.
    const auto nota = [&](const char *numero, const char *serie, const char *data, const char *modelo = "02",
                          const char *emitente = "P") {
        document(*m_db, QString::fromLatin1(numero), "V", 20, 2, modelo, emitente, data, "5102");
        m_db->exec(QStringLiteral("update Lancto set dsSerie = :s where dsLancamento = :n"),
                   {{"s", serie}, {"n", numero}});
    };
    // Adds one item to a note. Base and rate are QVariant so that a null can be stored, as note 8
    // does.
    const auto itemDa = [&](const char *numero, int seq, int produto, double qtd, double preco, QVariant base,
                            QVariant aliquota) {
        m_db->exec(QStringLiteral("insert into itelcto (dsLancamento, dsStatus, cdPessoa, cdIteLcto, cdProduto, nrQtd, "
                                  "vlUnitario, nrBaseCalculoIcms, nrAliquotaICMS) values (:n, 'V', 20, :s, :p, :q, "
                                  ":u, :b, :a)"),
                   {{"n", numero}, {"s", seq}, {"p", produto}, {"q", qtd}, {"u", preco}, {"b", base}, {"a", aliquota}});
    };
    // Series 1 reaches 100 after 99; series 2 has notes of its own.
    nota("98", "1", "2024-03-04");
    itemDa("98", 1, 7, 1, 10, 10, 18);
    nota("99", "1", "2024-03-04");
    itemDa("99", 1, 7, 2, 5, 10, 18);
    itemDa("99", 2, 8, 1, 4, 4, 7);
    nota("100", "1", "2024-03-06");
    itemDa("100", 1, 7, 1, 10, 10, 18);
    itemDa("100", 2, 55, 1, 1, 0, 0); // a product no longer registered: in 61, not in 61R
    nota("7", "2", "2024-03-04");
    itemDa("7", 1, 8, 3, 2.5, 7.5, 12);
    nota("8", "2", "2024-03-05");
    // With a null base and rate, both the 61 and the 61R line carry a zero base, zero ICMS and
    // rate 0000.
    itemDa("8", 1, 8, 1, 2, QVariant(), QVariant());
    // Not consumer sales notes of the month: February's, an NFC-e, one
    // issued by a third party.
    nota("97", "1", "2024-02-28");
    itemDa("97", 1, 7, 1, 10, 10, 18);
    nota("101", "1", "2024-03-05", "65");
    itemDa("101", 1, 7, 1, 10, 10, 18);
    nota("102", "1", "2024-03-05", "02", "T");
    itemDa("102", 1, 7, 1, 10, 10, 18);

    // Model 02, the series padded to three characters, an empty two-character subseries, then the
    // first and last note numbers of the series in the month. These are the same on every line of
    // the series. They are compared as numbers, 98 to 100, though as text 100 sorts before 98.
    const QString serie1 = "02" + QStringLiteral("1  ") + brancos(2) + "000098" + "000100";
    const QString serie2 = "02" + QStringLiteral("2  ") + brancos(2) + "000007" + "000008";
    // Twenty-six zeros between the ICMS and the rate, as every expected 61 line holds them.
    const QString zeros = QString(26, u'0');
    // Builds a 61 line: 28 blanks, the date, the series block, total and base in 13 digits each,
    // ICMS in 12, the zeros, the rate and one closing blank, 126 characters in all.
    const auto r61 = [&](const char *data, const QString &serie, const char *total, const char *base,
                         const char *icms, const char *aliquota) {
        return "61" + brancos(28) + QString::fromLatin1(data) + serie + QString::fromLatin1(total)
            + QString::fromLatin1(base) + QString::fromLatin1(icms) + zeros + QString::fromLatin1(aliquota) + " ";
    };
    // There is one 61 line per note and rate, not one per day: on 4 March notes 98 and 99 each
    // keep their own 1800 line, and note 99 also has a 0700 line. ICMS is worked from base and
    // rate: 10 × 18% = 1.80, 4 × 7% = 0.28, and 7.50 × 12% = 0.90. Product 55's item still counts
    // in note 100's total of 1.00.
    const QStringList esperadas{
        r61("20240304", serie1, "0000000001000", "0000000001000", "000000000180", "1800"),
        r61("20240304", serie1, "0000000000400", "0000000000400", "000000000028", "0700"),
        r61("20240304", serie1, "0000000001000", "0000000001000", "000000000180", "1800"),
        r61("20240304", serie2, "0000000000750", "0000000000750", "000000000090", "1200"),
        r61("20240305", serie2, "0000000000200", "0000000000000", "000000000000", "0000"),
        r61("20240306", serie1, "0000000000100", "0000000000000", "000000000000", "0000"),
        r61("20240306", serie1, "0000000001000", "0000000001000", "000000000180", "1800"),
        "61R032024" + QStringLiteral("7") + brancos(13) + "0000000004000" + "0000000000003000" + "0000000000003000"
            + "1800" + brancos(54),
        "61R032024" + QStringLiteral("8") + brancos(13) + "0000000001000" + "0000000000000200" + QString(16, u'0')
            + "0000" + brancos(54),
        "61R032024" + QStringLiteral("8") + brancos(13) + "0000000001000" + "0000000000000400" + "0000000000000400"
            + "0700" + brancos(54),
        "61R032024" + QStringLiteral("8") + brancos(13) + "0000000003000" + "0000000000000750" + "0000000000000750"
            + "1200" + brancos(54),
        registro90("61", 11, 14)};
    // 61R sums each registered product and rate over the month: product 7 at 18% gives 1 + 2 + 1 =
    // 4 units worth 30, and product 8 gets one line per rate. With seven 61 lines and four 61R
    // lines, the 90 counts 11, and 14 lines in all.
    QCOMPARE(gera(Period::month(2024, 3)).mid(2), esperadas);
}

// March reads February's stock, dated 29 February 2024. January reads the stock of the December
// before, dated 31 December 2023. Neither month uses the table's rows for January or March 2024.
void TestSintegraConsumo::inventario_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<QStringList>("esperadas"); // the records 74

    // Closing block of each 74 line: a 1, the company's CNPJ and state registration, SP, and 45
    // blanks.
    const QString empresa = "1" + kCgc + kIe + "SP" + brancos(45);
    // Product 7 has 3 units worth 34.50 (3 × 11.50). Product 8 has 2.5 units worth 2.5 × 4 =
    // 10.00, since its null IPI and freight add nothing. Quantities carry three decimals and
    // values two.
    QTest::newRow("March: February's stock")
        << 3
        << QStringList{"7420240229" + QStringLiteral("7") + brancos(13) + "0000000003000" + "0000000003450" + empresa,
                       "7420240229" + QStringLiteral("8") + brancos(13) + "0000000002500" + "0000000001000" + empresa};
    QTest::newRow("January: the previous December's stock")
        << 1 << QStringList{"7420231231" + QStringLiteral("9") + brancos(13) + "0000000001000" + "0000000000100" + empresa};
}

void TestSintegraConsumo::inventario()
{
    QFETCH(int, mes);
    QFETCH(QStringList, esperadas);
    // Stocks are kept under their month as the number mmyyyy. Product 7
    // cost 10 with 10% IPI and 5% freight: 3 × 11,50.
    m_db->exec(QStringLiteral(
        "insert into ite_inventario (ano, cdProduto, nrQtdContab, vlCompra, nrIpi, nrFrete) values "
        "(22024, 7, 3, 10, 10, 5), (22024, 8, 2.5, 4, null, null), (122023, 9, 1, 1, 0, 0), (12024, 10, 4, 2, 0, 0), "
        "(32024, 11, 5, 3, 0, 0)"));
    const Period periodo = Period::month(2024, mes);
    // One run with the stock asked for; any other record it wrote would show up in the 90's total.
    const QStringList linhas = gera(periodo, true);
    QCOMPARE(linhas.filter(QRegularExpression(QStringLiteral("^74"))), esperadas);
    // Only 74 lines sit between the two leading lines and the 90, so the total is their count plus
    // 3.
    QCOMPARE(linhas.last(), registro90("74", int(esperadas.size()), int(esperadas.size()) + 3));
    // Without the inventory asked for, none.
    QCOMPARE(gera(periodo).filter(QRegularExpression(QStringLiteral("^74"))), QStringList());
}

void TestSintegraConsumo::diaSemTotaisParciais()
{
    // Coupons of printer A on 7 March, whose totalizers were never read;
    // printer B's that day were.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R4 (nrFabricacao, dtMovimento, dsCoo) values "
                              "('ZZ999', '2024-03-07', '10'), (:a, '2024-03-07', '20'), (:a, '2024-03-09', '30')"),
               {{"a", kSerieA}});
    // Totals exist for B's day of 7 March and for A's day of 9 March, which leaves only A's 7
    // March without any.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R3 (nrFabricacao, dtMovimento, dsCodTotalizadorParcial, "
                              "nrValorAcumulado) values ('ZZ999', '2024-03-07', 'F1', 5), (:a, '2024-03-09', 'F1', 5)"),
               {{"a", kSerieA}});
    // Only the month is set. The run goes through gerarArquivoSintegra, which writes into the
    // folder and makes the check.
    ParametrosSintegra p;
    p.periodo = Period::month(2024, 3);
    const QString pasta = m_dir.filePath(QStringLiteral("saida"));
    try {
        gerarArquivoSintegra(*m_db, p, pasta);
        // Reached only when generation returns instead of throwing.
        QFAIL("the file was generated");
    } catch (const ReducaoZIncompleta &e) {
        // The exception names the day found without totals and its printer's serial; B's 7 March
        // and A's 9 March both have totals.
        QCOMPARE(e.dia().dia, QDate(2024, 3, 7));
        QCOMPARE(e.dia().nrFabricacao, kSerieA);
        // The message shows the date as dd/MM/yyyy and the serial without padding, with its two
        // sentences split by a carriage return.
        QCOMPARE(mensagemDeErro(std::current_exception()),
                 QStringLiteral("O arquivo a ser gerado possui inconsistências devido ao seu tipo de impressora.\r"
                                "Será necessário ter em mãos a Redução Z do dia 07/03/2024 do ECF 'BE0123456789' "
                                "para a sua correção. "));
    }
    // A refused month leaves no file behind.
    QVERIFY(!QFile::exists(QDir(pasta).filePath(QStringLiteral("SINTEGRA_032024.txt"))));

    // Once the day's totalizers are keyed in, the month goes through.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R3 (nrFabricacao, dtMovimento, dsCodTotalizadorParcial, "
                              "nrValorAcumulado) values (:a, '2024-03-07', 'F1', 5)"),
               {{"a", kSerieA}});
    // Once every coupon day has totals, the month passes the check and the file is written, with 3
    // lines.
    QCOMPARE(gerarArquivoSintegra(*m_db, p, pasta).linhas, 3);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSintegraConsumo)
#include "tst_sintegra_consumo.moc"
