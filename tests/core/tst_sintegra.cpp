/*
 * Tests the Sintegra export at three levels: single fixed-width fields through formataCampo,
 * half-to-even rounding of amounts, and whole files generated from a per-test SQLite database.
 * init opens a fresh database in the temporary directory before each test and seeds the company
 * and supplier 40 in BA. cleanup closes and deletes it, so no test sees another's rows. gera runs
 * TSintegra for March 2024 into an in-memory sink, and tests compare the lines with strings built
 * from the layout widths. Rejections surface as RegistroInvalido messages naming record, field and
 * document, or as ParametroInvalido for bad parameters.
 */
#include "SpedFixture.h"

#include "erros/Erros.h"
#include "declaracoes/RegistroFixo.h"
#include "sintegra/GeracaoSintegra.h"
#include "sintegra/LeiauteSintegra.h"
#include "sintegra/TSintegra.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::declaracoes;
using namespace orvel::sintegra;
using namespace spedfixture;

// Registers CampoFixo with the meta-type system so addColumn<CampoFixo> and QFETCH can carry it as
// a data column.
Q_DECLARE_METATYPE(orvel::declaracoes::CampoFixo)

// The Sintegra file: the fixed-width fields, the rounding of amounts, and
// whole records worked out by hand from the layout of Convênio ICMS 57/95.
class TestSintegra : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init before and cleanup after every test slot, so each test starts from the same
    // seeded database.
    void init();
    void cleanup();

    void campos_data();
    void campos();
    void camposRecusados_data();
    void camposRecusados();
    void arredondamento_data();
    void arredondamento();
    void leiauteDe126();

    void mesVazio();
    void documentoComDoisCfops();
    void documentosDoMes();
    void conhecimentoDeTransporte();
    void situacoes_data();
    void situacoes();
    void oitoTiposNoRegistro90();
    void valorQueNaoCabe();
    void arquivoGravado();

private:
    // Activity 0 writes record 51 and activity 1 does not, as documentoComDoisCfops checks, so the
    // default gives the shorter file.
    QStringList gera(int atividade = 1);
    // A plain private method, not a slot, so QTest never runs it on its own; documentoComDoisCfops
    // calls it to seed its data.
    void documentoDeEntrada();

    // Outlives every test; only the database file inside it is created and removed per test.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

namespace {

// The company's CNPJ as digits, matching the punctuated one given to company() in init.
const QString kCgc = QStringLiteral("12345678000195");
// Fourteen characters with trailing blanks, as the IE appears padded in records 10, 50, 51, 70 and
// 90.
const QString kIe = QStringLiteral("110042490114  ");
const QString kFornecedor = QStringLiteral("11222333000181");

// Period March 2024, which record 10 writes as 20240301 and 20240331.
ParametrosSintegra marco2024(int atividade = 1)
{
    ParametrosSintegra p;
    p.periodo = Period::month(2024, 3);
    p.atividade = atividade;
    return p;
}

QString brancos(int n)
{
    return QString(n, u' ');
}

} // namespace

void TestSintegra::init()
{
    // Each test opens a new file under the same name; cleanup deletes it afterwards.
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("sintegra.db")));
    company(*m_db, QStringLiteral("12.345.678/0001-95"), QStringLiteral("SP"));
    // Record 10 takes the municipality and fax from here (the fax reduced to its digits,
    // 1132850001), record 11 the street and contact.
    m_db->exec(QStringLiteral("update configuracao set dsMunicipio = 'SÃO PAULO', dsLogradouro = 'AV PAULISTA', "
                              "dsNomeContato = 'JOSÉ DA SILVA', dsFax = '(11) 3285-0001'"));
    person(*m_db, 40, "J", "FORNECEDOR", "11.222.333/0001-81");
    // The supplier's UF is what records 50, 51 and 70 write, not the company's SP.
    m_db->exec(QStringLiteral("update Endereco set dsUf = 'BA' where cdPessoa = 40"));
}

void TestSintegra::cleanup()
{
    // The connection is closed before the file is removed.
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("sintegra.db")));
}

QStringList TestSintegra::gera(int atividade)
{
    // Collecting lines in memory lets tests check content apart from encoding and line endings,
    // which arquivoGravado checks on disk.
    sped::MemoryLineSink sink;
    TSintegra().Gerar(*m_db, marco2024(atividade), sink);
    return sink.lines;
}

void TestSintegra::campos_data()
{
    QTest::addColumn<CampoFixo>("campo");
    QTest::addColumn<QVariant>("valor"); // text, double (as a Valor) or date
    QTest::addColumn<QString>("esperado");

    // X trims both ends, then pads right to the width.
    QTest::newRow("X trimmed and padded") << X("NOME", 6) << QVariant("  AB ") << "AB    ";
    // Each of tab, CR and LF becomes one blank: A, blank, B, two blanks, C, then one blank of
    // padding to reach 7.
    QTest::newRow("X control characters become blanks") << X("NOME", 7) << QVariant("A\tB\r\nC") << "A B  C ";
    QTest::newRow("X null") << X("NOME", 3) << QVariant() << "   ";
    // Without CortaFim a too-long X value is refused, as the UF row of camposRecusados_data shows.
    QTest::newRow("X free text keeps its start") << X("NOME", 4, Excesso::CortaFim) << QVariant("ABCDEF") << "ABCD";
    // N keeps only the digits of a text, then pads left with zeros.
    QTest::newRow("N punctuated CNPJ gives its digits")
        << N("CNPJ", 14) << QVariant("12.345.678/0001-95") << "12345678000195";
    QTest::newRow("N text without digits gives zeros") << N("CNPJ", 14) << QVariant("ISENTO") << "00000000000000";
    QTest::newRow("N punctuated fax") << N("FAX", 10) << QVariant("(11) 3285-0001") << "1132850001";
    // Leading zeros are dropped before the width check, so six characters still fit in three as
    // 012.
    QTest::newRow("N leading zeros do not count") << N("NUM", 3) << QVariant("000012") << "012";
    // UltimosDigitos keeps the rightmost digits instead of refusing: 1234567 becomes 234567.
    QTest::newRow("N document number keeps its last six")
        << N("NUM", 6, 0, Excesso::UltimosDigitos) << QVariant("1234567") << "234567";
    // Decimals are implied: 1234.5 with two decimals is 123450, padded left to 13.
    QTest::newRow("N amount with two implied decimals") << N("VAL", 13, 2) << QVariant(1234.5) << "0000000123450";
    QTest::newRow("N rate") << N("ALIQ", 4, 2) << QVariant(18.0) << "1800";
    QTest::newRow("N quantity with three") << N("QTD", 11, 3) << QVariant(2.5) << "00000002500";
    QTest::newRow("N zero") << N("VAL", 5, 2) << QVariant(0.0) << "00000";
    QTest::newRow("N widest amount") << N("VAL", 13, 2) << QVariant(99999999999.99) << "9999999999999";
    // D writes year, month, day; M writes month then year.
    QTest::newRow("date") << D("DATA") << QVariant(QDate(2026, 11, 5)) << "20261105";
    QTest::newRow("month") << M("MES") << QVariant(QDate(2026, 11, 5)) << "112026";
}

namespace {

// Maps a data column to ValorCampo: doubles go through Valor::deDouble, dates stay dates, an
// invalid QVariant gives an empty value (written as blanks), and anything else is passed as text.
ValorCampo valorDe(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double)
        return Valor::deDouble(v.toDouble());
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.isNull())
        return {};
    return v.toString();
}

} // namespace

void TestSintegra::campos()
{
    QFETCH(CampoFixo, campo);
    QFETCH(QVariant, valor);
    QFETCH(QString, esperado);
    // The record code and the context text only show up in error messages; a successful call
    // returns just the field text.
    QCOMPARE(formataCampo(QStringLiteral("50"), campo, valorDe(valor), QStringLiteral("documento 1")), esperado);
}

void TestSintegra::camposRecusados_data()
{
    QTest::addColumn<CampoFixo>("campo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("code longer than its field")
        << X("UF", 2) << QVariant("BAH")
        << "Registro 50, campo UF, documento 1: \"BAH\" tem 3 caracteres e o campo só 2.";
    // N refuses rather than cuts unless the field asks for UltimosDigitos.
    QTest::newRow("number longer than its field")
        << N("CFOP", 4) << QVariant("51020") << "Registro 50, campo CFOP, documento 1: o número 51020 não cabe em 4 dígitos.";
    // 100000000000.00 with two implied decimals is 10000000000000, fourteen digits in a field of
    // thirteen.
    QTest::newRow("amount past thirteen digits")
        << N("VAL_TOT", 13, 2) << QVariant(100000000000.0)
        << "Registro 50, campo VAL_TOT, documento 1: o número 10000000000000 não cabe em 13 dígitos.";
    // The message shows the amount with a decimal comma, as texto(2) writes it.
    QTest::newRow("negative amount")
        << N("VAL_TOT", 13, 2) << QVariant(-1.5)
        << "Registro 50, campo VAL_TOT, documento 1: o valor -1,50 é negativo e o leiaute só aceita dígitos.";
    QTest::newRow("date in a number") << N("NUM", 6) << QVariant(QDate(2024, 3, 1))
                                      << "Registro 50, campo NUM, documento 1: uma data não serve a um campo numérico.";
}

void TestSintegra::camposRecusados()
{
    QFETCH(CampoFixo, campo);
    QFETCH(QVariant, valor);
    QFETCH(QString, mensagem);
    try {
        formataCampo(QStringLiteral("50"), campo, valorDe(valor), QStringLiteral("documento 1"));
        // Reached only if formataCampo returned instead of throwing.
        QFAIL("the value was written");
    } catch (const RegistroInvalido &e) {
        QCOMPARE(e.message(), mensagem);
    }
}

void TestSintegra::arredondamento_data()
{
    // Half to even on the exact decimal: the digit before a half decides.
    // Read from the database as doubles, as QSQLITE gives REAL columns.
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("campo"); // N 13,2

    // The double nearest 2.675 lies just below it, so rounding the binary value would give 2,67;
    // the expected 2,68 shows the tie is decided on the decimal from deDouble.
    QTest::newRow("2.675: 7 is odd, up") << 2.675 << "2,68" << "0000000000268";
    QTest::newRow("1234.565: 6 is even, stays") << 1234.565 << "1234,56" << "0000000123456";
    QTest::newRow("0.125: 2 is even, stays") << 0.125 << "0,12" << "0000000000012";
    QTest::newRow("10.005: 0 is even, stays") << 10.005 << "10,00" << "0000000001000";
    QTest::newRow("0.135: 3 is odd, up") << 0.135 << "0,14" << "0000000000014";
    // Not a tie, so ordinary rounding applies whatever the preceding digit.
    QTest::newRow("above the half, up") << 0.1251 << "0,13" << "0000000000013";
    QTest::newRow("below the half, down") << 2.6749 << "2,67" << "0000000000267";
}

void TestSintegra::arredondamento()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QFETCH(QString, campo);
    const Valor v = Valor::deDouble(valor);
    QCOMPARE(v.arredondaPar(2).texto(2), texto);
    // Rounding is symmetric: the negated value rounds to the same digits with a minus sign.
    QCOMPARE((-v).arredondaPar(2).texto(2), u'-' + texto);
    // An empty context is enough here because the value always fits.
    QCOMPARE(formataCampo(QStringLiteral("50"), N("VAL_TOT", 13, 2), v, {}), campo);
}

void TestSintegra::leiauteDe126()
{
    // Every record in the layout must add up to the common width, 126 as arquivoGravado confirms;
    // the record's name labels a failure.
    for (const RegistroFixo *r : leiaute::todos())
        QVERIFY2(r->largura() == kLarguraRegistro, qPrintable(r->nome));
}

void TestSintegra::mesVazio()
{
    // A month with no documents still gives records 10, 11 and 90, and record 90 counts those
    // three lines in its 99 pair.
    const QStringList linhas = gera();
    QCOMPARE(linhas,
             QStringList({"10" + kCgc + kIe + "LOJA TESTE LTDA" + brancos(20) + "SÃO PAULO" + brancos(21) + "SP"
                              + "1132850001" + "20240301" + "20240331" + "331",
                          "11AV PAULISTA" + brancos(23) + "01000" + brancos(22) + "BELA VISTA" + brancos(5)
                              + "01310100" + "JOSÉ DA SILVA" + brancos(15) + "001132850000",
                          "90" + kCgc + kIe + "99" + "00000003" + brancos(85) + "1"}));
}

void TestSintegra::documentoDeEntrada()
{
    // An entry NF-e numbered past six digits, from a supplier whose CNPJ is
    // stored with punctuation, with two CFOPs.
    document(*m_db, QStringLiteral("1234567"), "C", 40, 1, "55", "T", "2024-03-10", "1102");
    // vlValor 40.85 is the sum of both item totals (24.35 + 16.50) and is what record 51 writes as
    // the document total.
    m_db->exec(QStringLiteral("update Lancto set dsUF = 'BA', dsSerie = '1', vlValor = 40.85, vlValorProd = 36, "
                              "vlIPI_Nota = 2.10"));
    // These keys tie both items to the document just created.
    const QVariantMap item{{"dsLancamento", "1234567"}, {"dsStatus", "C"}, {"cdPessoa", 40}};
    // Item 1: 2 × 10.50 + 1.25 expenses + 2.10 IPI gives the 24.35 total of its record 50 line.
    QVariantMap i1{{"cdIteLcto", 1}, {"cdProduto", 7}, {"nrQtd", 2}, {"vlUnitario", 10.5}, {"vlUnitario_Desc", 10},
                   {"dsCFOP", "1102"}, {"dsCST", "000"}, {"nrBaseCalculoICMS", 21}, {"nrAliquotaICMS", 18},
                   {"nrValorIPI", 2.10}, {"vlDespAcessorias", 1.25}};
    QVariantMap i2{{"cdIteLcto", 2}, {"cdProduto", 8}, {"nrQtd", 3}, {"vlUnitario", 5}, {"dsCFOP", "1403"},
                   {"dsCST", "0601"}, {"nrBaseIcmsSub", 18}, {"vlICMS_ST", 1.5}};
    insere(*m_db, QStringLiteral("itelcto"), i1, item);
    insere(*m_db, QStringLiteral("itelcto"), i2, item);
    // T1's rate 18 and reduction 33.33 reach record 75 as 1800 and 03333 for product 7.
    m_db->exec(QStringLiteral("insert into aliquotas (dsCodTributacao, vlValor, nrReducao) values ('T1', 18, 33.33)"));
    m_db->exec(QStringLiteral("insert into ALIQUOTASIPI (dsCodtributacao, vlValor) values ('05', 5)"));
    // The punctuated NCM is written as 09012100; product 8 has no description, IPI or tax code, so
    // its record 75 carries blanks and zeros.
    m_db->exec(QStringLiteral("insert into produto (cdProduto, dsProdutoNota, dsUnidade, dsMercosul, cdIPI, "
                              "dsCodTributacao) values (7, 'CAFÉ TORRADO 500G', 'PC', '0901.21.00', '05', 'T1'), "
                              "(8, null, 'UN', '22021000', null, null)"));
}

void TestSintegra::documentoComDoisCfops()
{
    documentoDeEntrada();
    // The number 1234567 keeps its last six digits, and series 1 is padded to three characters.
    const QString doc = kFornecedor + kIe + "20240310" + "BA" + "55" + "1  " + "234567";
    const QString doc54 = kFornecedor + "55" + "1  " + "234567";
    const QStringList esperadas{
        // total 2 × 10,50 + 1,25 + 2,10; base 21; ICMS 3,78; other 1,25; rate 18
        "50" + doc + "1102" + "T" + "0000000002435" + "0000000002100" + "0000000000378" + "0000000000000"
            + "0000000000125" + "1800" + "N",
        // total 3 × 5 + ICMS-ST 1,50
        "50" + doc + "1403" + "T" + "0000000001650" + QString(13 * 4, u'0') + "0000" + "N",
        // once for the document: its CFOP, total, IPI and products less IPI
        "51" + kFornecedor + kIe + "20240310" + "BA" + "1  " + "234567" + "1102" + "0000000004085" + "0000000000210"
            + "0000000003390" + "0000000000000" + brancos(20) + "N",
        "54" + doc54 + "1102" + "000" + "001" + "7" + brancos(13) + "00000002000" + "000000002100" + "000000000050"
            + "000000002100" + "000000000000" + "000000000210" + "1800",
        "54" + doc54 + "1403" + "060" + "002" + "8" + brancos(13) + "00000003000" + "000000001500" + "000000000000"
            + "000000000000" + "000000001800" + "000000000000" + "0000",
        "75" + QStringLiteral("20240301") + "20240331" + "7" + brancos(13) + "09012100" + "CAFÉ TORRADO 500G"
            + brancos(36) + "PC    " + "00500" + "1800" + "03333" + QString(13, u'0'),
        "75" + QStringLiteral("20240301") + "20240331" + "8" + brancos(13) + "22021000" + brancos(53) + "UN    "
            + "00000" + "0000" + "00000" + QString(13, u'0'),
        "90" + kCgc + kIe + "50" + "00000002" + "51" + "00000001" + "54" + "00000002" + "75" + "00000002" + "99"
            + "00000010" + brancos(45) + "1"};
    // mid(2) skips records 10 and 11. Record 90 counts 2 + 1 + 2 + 2 detail lines plus 10, 11 and
    // 90 itself, giving 10.
    QCOMPARE(gera(0).mid(2), esperadas);

    // Other activities write no record 51, and record 90 counts one line less.
    const QStringList outras = gera(1);
    // Dropping record 51 leaves nine lines; one pair fewer in record 90 turns 45 blanks into 55.
    QCOMPARE(outras.size(), 9);
    QCOMPARE(outras.filter(QRegularExpression(QStringLiteral("^51"))).size(), 0);
    QCOMPARE(outras.last(), "90" + kCgc + kIe + "50" + "00000002" + "54" + "00000002" + "75" + "00000002" + "99"
                                + "00000009" + brancos(55) + "1");
}

void TestSintegra::documentosDoMes()
{
    // A CPF is written as 14 digits with leading zeros, next to ISENTO as the IE.
    person(*m_db, 20, "F", "CONSUMIDOR", "529.982.247-25");
    for (int p = 7; p <= 11; ++p)
        product(*m_db, p);
    // Exits of model 55 by their issue date, also cancelled; not model 65.
    document(*m_db, QStringLiteral("100"), "V", 20, 2, "55", "P", "2024-03-05", "5102");
    item(*m_db, QStringLiteral("100"), "V", 20, 1, 7, "000", "5102");
    document(*m_db, QStringLiteral("101"), "V", 20, 2, "65", "P", "2024-03-05", "5102");
    item(*m_db, QStringLiteral("101"), "V", 20, 1, 8, "000", "5102");
    document(*m_db, QStringLiteral("102"), "V", 20, 2, "55", "P", "2024-03-06", "5102");
    item(*m_db, QStringLiteral("102"), "V", 20, 1, 9, "000", "5102");
    // A cancelled NF-e numbered past seven characters still lists its
    // products in record 75.
    document(*m_db, QStringLiteral("12345678"), "V", 20, 2, "55", "P", "2024-03-07", "5102");
    item(*m_db, QStringLiteral("12345678"), "V", 20, 1, 8, "000", "5102");
    // These two documents are written with situation S in record 50.
    m_db->exec(QStringLiteral("update Lancto set nrCod_Sit = 2, dsCancelado = 'S' where dsLancamento in ('102', "
                              "'12345678')"));
    // Entries by their entry date: issued in February, entered in March (one
    // item cancelled); issued in March, entered in April.
    document(*m_db, QStringLiteral("200"), "C", 40, 1, "55", "T", "2024-02-27", "1102");
    item(*m_db, QStringLiteral("200"), "C", 40, 1, 10, "000", "1102");
    item(*m_db, QStringLiteral("200"), "C", 40, 2, 11, "000", "1102");
    // The entry date, not the issue date, places document 200 in March; document 201's April entry
    // date keeps it out of the file.
    m_db->exec(QStringLiteral("update Lancto set Dt_Efefiva_E_S = '2024-03-02' where dsLancamento = '200'"));
    // The cancelled item drops product 10 from records 54 and 75, leaving only product 11 for
    // document 200.
    m_db->exec(QStringLiteral("update itelcto set dsCancelado = 'S' where dsLancamento = '200' and cdIteLcto = 1"));
    document(*m_db, QStringLiteral("201"), "C", 40, 1, "55", "T", "2024-03-30", "1102");
    item(*m_db, QStringLiteral("201"), "C", 40, 1, 10, "000", "1102");
    m_db->exec(QStringLiteral("update Lancto set Dt_Efefiva_E_S = '2024-04-01' where dsLancamento = '201'"));

    // Record 50: person, date, number, total and situation; 54: number and
    // product; 75: product.
    QStringList resumo;
    for (const QString &l : gera()) {
        // Offsets: 0–30 type, CNPJ and IE; 30–38 date; 45–51 number; 56–69 total; last character
        // the situation.
        if (l.startsWith(u"50"))
            resumo << l.mid(0, 30) + u'|' + l.mid(30, 8) + u'|' + l.mid(45, 6) + u'|' + l.mid(56, 13) + u'|' + l.right(1);
        else if (l.startsWith(u"54"))
            resumo << l.left(2) + u'|' + l.mid(21, 6) + u'|' + l.mid(37, 14).trimmed();
        else if (l.startsWith(u"75"))
            resumo << l.left(2) + u'|' + l.mid(18, 14).trimmed();
    }
    QCOMPARE(resumo, QStringList({"50" + kFornecedor + kIe + "|20240302|000200|0000000002000|N",
                                  "5000052998224725ISENTO        |20240305|000100|0000000001000|N",
                                  "5000052998224725ISENTO        |20240306|000102|0000000001000|S",
                                  "5000052998224725ISENTO        |20240307|345678|0000000001000|S",
                                  "54|000100|7", "54|000200|11", "75|7", "75|8", "75|11"}));
}

void TestSintegra::conhecimentoDeTransporte()
{
    // The third CT-e is dated April and is left out; the time part of DT_A_P is ignored in the
    // written date.
    m_db->exec(QStringLiteral(
        "insert into CTE (COD_PART, COD_MOD, COD_SIT, SER, SUB, NUM_DOC, DT_A_P, VL_DOC, VL_BC_ICMS, VL_ICMS, VL_NT, "
        "IND_FRT, CFOP) values ('40', '57', '07', '1', '', '101', '2024-03-04 10:00:00', 150, 150, 18, 0, '9', '1352'), "
        "('40', '57', '01', '1', '', '102', '2024-03-31 15:00:00', 80.4, 0, 0, 80.4, '2', '1352'), "
        "('40', '57', '00', '1', '', '103', '2024-04-01', 10, 0, 0, 10, '1', '1352')"));
    // Both remaining rows come from participant 40, so they share this prefix.
    const QString cte = "70" + kFornecedor + kIe;
    QCOMPARE(gera().filter(QRegularExpression(QStringLiteral("^70"))),
             QStringList({cte + "20240304" + "BA" + "57" + "1" + "  " + "000101" + "1352" + "0000000015000"
                              + "00000000015000" + "00000000001800" + "00000000000000" + "00000000000000" + "0" + "N",
                          cte + "20240331" + "BA" + "57" + "1" + "  " + "000102" + "1352" + "0000000008040"
                              + "00000000000000" + "00000000000000" + "00000000008040" + "00000000000000" + "2"
                              + "E"}));
}

void TestSintegra::situacoes_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("letra");
    // Index n gives the expected letter for code 0n.
    const char *const letras[] = {"N", "E", "S", "X", "2", "4", "N", "N", "N"};
    for (int n = 0; n <= 8; ++n)
        QTest::addRow("0%d", n) << QStringLiteral("0%1").arg(n) << QString::fromLatin1(letras[n]);
    // A code without its leading zero gives the same letter as 03.
    QTest::newRow("as an integer column") << "3" << "X";
    QTest::newRow("null") << "" << "N";
}

void TestSintegra::situacoes()
{
    QFETCH(QString, codigo);
    QFETCH(QString, letra);
    QCOMPARE(situacaoSintegra(codigo), letra);
}

void TestSintegra::oitoTiposNoRegistro90()
{
    // One line of each counted type (two of type 60, sub-types M and A),
    // then record 90 with eight pairs, the 99 pair and five blanks.
    sped::MemoryLineSink sink;
    // The writer keeps a count of lines per record type, which record 90 reads.
    EscritorFixo escritor(sink, kLarguraRegistro);
    // Three characters of type plus 123 blanks make 126, so a type can carry a sub-type letter.
    const RegistroFixo qualquer{QStringLiteral("teste"), {X("TIPO", 3), B("RESTO", 123)}};
    // 60M and 60A are both counted under 60, giving 2.
    for (const char *tipo : {"50", "51", "54", "60M", "60A", "61", "70", "74", "75"})
        escritor.escreve(qualquer, {QString::fromLatin1(tipo)});
    escreveRegistro90(escritor, kCgc, kIe.trimmed());
    // Eight pairs of ten plus the 99 pair make 90 characters; 2 + 14 + 14 + 90 + 5 + 1 is 126. The
    // 99 pair counts the nine lines plus record 90 itself.
    QCOMPARE(sink.lines.last(), "90" + kCgc + kIe + "5000000001" + "5100000001" + "5400000001" + "6000000002"
                                    + "6100000001" + "7000000001" + "7400000001" + "7500000001" + "9900000010"
                                    + brancos(5) + "1");
}

void TestSintegra::valorQueNaoCabe()
{
    document(*m_db, QStringLiteral("9"), "C", 40, 1, "55", "T", "2024-03-10", "1102");
    // Quantity 1 × 123456789012 gives 12345678901200 with two decimals, one digit too many for
    // VAL_TOT.
    m_db->exec(QStringLiteral("insert into itelcto (dsLancamento, dsStatus, cdPessoa, cdIteLcto, cdProduto, nrQtd, "
                              "vlUnitario, dsCFOP) values ('9', 'C', 40, 1, 7, 1, 123456789012, '1102')"));
    const QString pasta = m_dir.filePath(QStringLiteral("saida"));
    try {
        gerarArquivoSintegra(*m_db, marco2024(), pasta);
        QFAIL("a cut amount was written");
    } catch (const RegistroInvalido &e) {
        // From the generator, the context adds the person and the status to the document number.
        QCOMPARE(e.message(), QStringLiteral("Registro 50, campo VAL_TOT, documento 9 da pessoa 40 (status C): o "
                                             "número 12345678901200 não cabe em 13 dígitos."));
        // mensagemDeErro yields the same text from the in-flight exception.
        QCOMPARE(mensagemDeErro(std::current_exception()), e.message());
    }
    // A failed generation leaves no output file behind.
    QVERIFY(!QFile::exists(QDir(pasta).filePath(QStringLiteral("SINTEGRA_032024.txt"))));
}

void TestSintegra::arquivoGravado()
{
    const QString pasta = m_dir.filePath(QStringLiteral("saida"));
    const sped::ArquivoGerado arquivo = gerarArquivoSintegra(*m_db, marco2024(), pasta);
    // The file name carries the period's month and year.
    QCOMPARE(arquivo.caminho, QDir(pasta).filePath(QStringLiteral("SINTEGRA_032024.txt")));
    // An empty month gives the three lines seen in mesVazio.
    QCOMPARE(arquivo.linhas, 3);
    QFile f(arquivo.caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Three records of 126 bytes and CR LF each, in Windows-1252.
    QCOMPARE(bytes.size(), 3 * 128);
    QCOMPARE(bytes.mid(126, 2), QByteArray("\r\n"));
    // Offset 65 is 2 + 14 + 14 + 35, where record 10 puts the municipality; Ã takes one byte,
    // 0xC3.
    QCOMPARE(bytes.mid(65, 9), QByteArray("S\xC3O PAULO"));

    ParametrosSintegra p = marco2024();
    // A finalidade of 4 is rejected.
    p.finalidade = 4;
    QVERIFY_THROWS_EXCEPTION(ParametroInvalido, gerarArquivoSintegra(*m_db, p, pasta));
    p = marco2024();
    // A period ending a day before the month's end is rejected.
    p.periodo.final = QDate(2024, 3, 30);
    QVERIFY_THROWS_EXCEPTION(ParametroInvalido, gerarArquivoSintegra(*m_db, p, pasta));
}

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code for a class
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSintegra)
#include "tst_sintegra.moc"
