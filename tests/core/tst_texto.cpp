// Text helpers that clean and shape the fields of the fiscal files, and the
// money and quantity formats those files use.

#include "config/GravacaoSegura.h"
#include "fields/Decimal.h"
#include "fields/Formats.h"
#include "fields/Texto.h"
#include "fields/ValorDigitado.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

// Table-driven checks of the free text, number, date and file helpers. Each *_data slot builds
// named rows, and its partner slot fetches one row at a time and runs the comparison.
class TstTexto : public QObject {
    Q_OBJECT

private slots:
    void filtros_data();
    void filtros();

    void pegaParte_data();
    void pegaParte();
    void antesDoSeparador_data();
    void antesDoSeparador();
    void removeTexto_data();
    void removeTexto();

    void completa_data();
    void completa();
    void numeroZerosEsquerda_data();
    void numeroZerosEsquerda();

    void truncaDecimais_data();
    void truncaDecimais();
    void textoParaNumero_data();
    void textoParaNumero();
    void pontoParaVirgula();
    void leValorDigitado_data();
    void leValorDigitado();
    void textoDeTela_data();
    void textoDeTela();
    void mesAnoTexto_data();
    void mesAnoTexto();

    void salvaTextoUTF8ComBom();
    void salvaTextoUTF8EmBrancoNaoGrava_data();
    void salvaTextoUTF8EmBrancoNaoGrava();
    void salvaTextoUTF8PastaInexistente();

    void formatValor_data();
    void formatValor();
    void formatQuantidade_data();
    void formatQuantidade();
    void roundDecimal_data();
    void roundDecimal();
    void formatDatas();
};

// ---------------------------------------------------------------------------
// Filters: SomenteLetrasNumeros, SomenteNumeros, SomenteLetras

void TstTexto::filtros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("letrasNumeros");
    QTest::addColumn<QString>("numeros");
    QTest::addColumn<QString>("letras");

    // The CNPJ keeps all 14 digits for both digit filters, and SomenteLetras gives empty because
    // it holds no letters.
    QTest::newRow("CNPJ with dots, slash and dash")
        << QStringLiteral("12.345.678/0001-95") << QStringLiteral("12345678000195")
        << QStringLiteral("12345678000195") << QString();
    // Only ASCII letters survive: ã is dropped by both letter filters and never counts as a digit.
    QTest::newRow("accented letter is dropped") << QStringLiteral("São") << QStringLiteral("So")
                                                << QString() << QStringLiteral("So");
    QTest::newRow("cedilla and tilde words")
        << QStringLiteral("AÇÃO 12") << QStringLiteral("AO12") << QStringLiteral("12") << QStringLiteral("AO");
    QTest::newRow("IE with letters and punctuation")
        << QStringLiteral("P-01100424.3/002") << QStringLiteral("P011004243002")
        << QStringLiteral("011004243002") << QStringLiteral("P");
    QTest::newRow("telephone") << QStringLiteral("(79) 3211-0000") << QStringLiteral("7932110000")
                               << QStringLiteral("7932110000") << QString();
    // Superscript two and the ordinal indicator lie inside 32..254 but are not
    // ASCII digits or letters; full-width digits lie outside.
    QTest::newRow("non-ASCII digit-like and letter-like")
        << QStringLiteral("m² 1ª ２") << QStringLiteral("m1") << QStringLiteral("1") << QStringLiteral("m");
    // Tab, LF and CR are dropped like any other non-alphanumeric character.
    QTest::newRow("control characters") << QStringLiteral("A\tB\n1\r2") << QStringLiteral("AB12")
                                        << QStringLiteral("12") << QStringLiteral("AB");
    QTest::newRow("empty") << QString() << QString() << QString() << QString();
}

void TstTexto::filtros()
{
    QFETCH(QString, texto);
    QFETCH(QString, letrasNumeros);
    QFETCH(QString, numeros);
    QFETCH(QString, letras);

    QCOMPARE(SomenteLetrasNumeros(texto), letrasNumeros);
    QCOMPARE(SomenteNumeros(texto), numeros);
    QCOMPARE(SomenteLetras(texto), letras);
}

// ---------------------------------------------------------------------------
// Pieces

void TstTexto::pegaParte_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("separador");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("esperado");

    // indicador holds one dash, so piece 1 is "01" and piece 2 is everything after the dash, with
    // blanks trimmed.
    const QString indicador = QStringLiteral("01 - No final no período;");
    QTest::newRow("code before the dash") << indicador << QStringLiteral("-") << 1 << QStringLiteral("01");
    QTest::newRow("last piece runs to the end")
        << indicador << QStringLiteral("-") << 2 << QStringLiteral("No final no período;");
    // Pieces are counted from 1; any n of 0 or below gives empty.
    QTest::newRow("n = 0 is empty") << indicador << QStringLiteral("-") << 0 << QString();
    QTest::newRow("negative n is empty") << indicador << QStringLiteral("-") << -1 << QString();
    QTest::newRow("middle piece trimmed") << QStringLiteral(" a ; b ; c ") << QStringLiteral(";") << 2
                                          << QStringLiteral("b");
    QTest::newRow("third of three") << QStringLiteral("a;b;c") << QStringLiteral(";") << 3 << QStringLiteral("c");
    // An n past the number of pieces gives the last piece, not empty.
    QTest::newRow("past the end gives what follows the last separator")
        << QStringLiteral("a;b;c") << QStringLiteral(";") << 5 << QStringLiteral("c");
    QTest::newRow("empty middle piece") << QStringLiteral("a;;c") << QStringLiteral(";") << 2 << QString();
    QTest::newRow("no separator in the text, first piece")
        << QStringLiteral("abc") << QStringLiteral(";") << 1 << QStringLiteral("abc");
    // Per this row, a two-character separator yields empty even though "a" comes before it.
    QTest::newRow("separator of two characters is empty")
        << QStringLiteral("a--b") << QStringLiteral("--") << 1 << QString();
}

void TstTexto::pegaParte()
{
    QFETCH(QString, texto);
    QFETCH(QString, separador);
    QFETCH(int, n);
    QFETCH(QString, esperado);

    QCOMPARE(PegaParte(texto, separador, n), esperado);
}

void TstTexto::antesDoSeparador_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("separador");
    QTest::addColumn<QString>("esperado");

    // Returns the trimmed text before the first separator; further separators are ignored.
    QTest::newRow("code of a drop-down item")
        << QStringLiteral("5102 - Venda de mercadoria") << QStringLiteral("-") << QStringLiteral("5102");
    QTest::newRow("only the first occurrence counts")
        << QStringLiteral("01 - A - B") << QStringLiteral("-") << QStringLiteral("01");
    QTest::newRow("separator absent: whole text trimmed")
        << QStringLiteral("  5102  ") << QStringLiteral("-") << QStringLiteral("5102");
    QTest::newRow("nothing before the separator") << QStringLiteral(" - B") << QStringLiteral("-") << QString();
    QTest::newRow("empty text") << QString() << QStringLiteral("-") << QString();
    // With the two-character separator " -", this row expects empty, as PegaParte does above.
    QTest::newRow("separator of two characters")
        << QStringLiteral("01 - A") << QStringLiteral(" -") << QString();
}

void TstTexto::antesDoSeparador()
{
    QFETCH(QString, texto);
    QFETCH(QString, separador);
    QFETCH(QString, esperado);

    QCOMPARE(AntesDoSeparador(texto, separador), esperado);
}

void TstTexto::removeTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("parte");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("every occurrence") << QStringLiteral("1.234.567,89") << QStringLiteral(".")
                                      << QStringLiteral("1234567,89");
    // "aabb" without "ab" is "ab", which still holds "ab": removal repeats.
    QTest::newRow("repeats until none is left") << QStringLiteral("aabb") << QStringLiteral("ab") << QString();
    // "a    b" holds two double blanks; both are removed, leaving "ab".
    QTest::newRow("double blanks collapse away")
        << QStringLiteral("a    b") << QStringLiteral("  ") << QStringLiteral("ab");
    QTest::newRow("nothing to remove") << QStringLiteral("abc") << QStringLiteral("x") << QStringLiteral("abc");
}

void TstTexto::removeTexto()
{
    QFETCH(QString, texto);
    QFETCH(QString, parte);
    QFETCH(QString, esperado);

    QCOMPARE(RemoveTexto(texto, parte), esperado);
}

// ---------------------------------------------------------------------------
// Filling

void TstTexto::completa_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("direita");
    QTest::addColumn<QString>("zeros");

    // Both pad only: CompletaDireita adds blanks on the right, CompletaZerosEsquerda adds zeros on
    // the left, and neither ever cuts a longer text.
    QTest::newRow("shorter") << QStringLiteral("12") << 5 << QStringLiteral("12   ") << QStringLiteral("00012");
    QTest::newRow("exact width") << QStringLiteral("12345") << 5 << QStringLiteral("12345")
                                 << QStringLiteral("12345");
    QTest::newRow("longer is unchanged") << QStringLiteral("1234567") << 3 << QStringLiteral("1234567")
                                         << QStringLiteral("1234567");
    QTest::newRow("empty") << QString() << 3 << QStringLiteral("   ") << QStringLiteral("000");
}

void TstTexto::completa()
{
    QFETCH(QString, texto);
    QFETCH(int, largura);
    QFETCH(QString, direita);
    QFETCH(QString, zeros);

    QCOMPARE(CompletaDireita(texto, largura), direita);
    QCOMPARE(CompletaZerosEsquerda(texto, largura), zeros);
}

void TstTexto::numeroZerosEsquerda_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("integer") << 3.0 << 4 << QStringLiteral("0003");
    // 12.5 becomes "12,5" with a comma before padding, and the comma counts toward the width: 6 -
    // 4 = 2 zeros.
    QTest::newRow("decimal with comma") << 12.5 << 6 << QStringLiteral("0012,5");
    // 0.1 is written by its shortest text, "0,1", then padded with two zeros to width 5.
    QTest::newRow("shortest text of 0.1") << 0.1 << 5 << QStringLiteral("000,1");
    QTest::newRow("longer than width") << 123456.0 << 3 << QStringLiteral("123456");
    // Eleven digits: no exponent notation may leak into a fixed-width field.
    QTest::newRow("large integer") << 12345678901.0 << 12 << QStringLiteral("012345678901");
}

void TstTexto::numeroZerosEsquerda()
{
    QFETCH(double, valor);
    QFETCH(int, largura);
    QFETCH(QString, esperado);

    QCOMPARE(NumeroZerosEsquerda(valor, largura), esperado);
}

// ---------------------------------------------------------------------------
// Numbers

void TstTexto::truncaDecimais_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("casas");
    QTest::addColumn<double>("esperado");

    QTest::newRow("1.239 to 2") << 1.239 << 2 << 1.23;
    QTest::newRow("-1.239 to 2, toward zero") << -1.239 << 2 << -1.23;
    // Binary 0.29 lies just below 0.29; cutting must work on the decimal value.
    QTest::newRow("0.29 stays") << 0.29 << 2 << 0.29;
    QTest::newRow("8.2 stays") << 8.2 << 2 << 8.2;
    QTest::newRow("1.15 stays") << 1.15 << 2 << 1.15;
    // Cutting at two places keeps 2,67 where rounding would give 2,68.
    QTest::newRow("2.675 is cut, not rounded") << 2.675 << 2 << 2.67;
    QTest::newRow("1.999 to 2") << 1.999 << 2 << 1.99;
    QTest::newRow("to no decimals") << 5.99 << 0 << 5.0;
    QTest::newRow("negative to no decimals") << -5.99 << 0 << -5.0;
    // 0,004 has nothing in the first two places, so it truncates to 0.
    QTest::newRow("below the last place") << 0.004 << 2 << 0.0;
    QTest::newRow("large amount") << 123456.789 << 2 << 123456.78;
    QTest::newRow("three places") << 12.34567 << 3 << 12.345;
}

void TstTexto::truncaDecimais()
{
    QFETCH(double, valor);
    QFETCH(int, casas);
    QFETCH(double, esperado);

    QCOMPARE(TruncaDecimais(valor, casas), esperado);
}

void TstTexto::textoParaNumero_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("esperado");

    // In these rows a comma is the decimal mark and points are dropped; a minus counts only as the
    // first character, and anything else not a digit is ignored.
    QTest::newRow("thousands dots are dropped") << QStringLiteral("1.234,56") << 1234.56;
    QTest::newRow("leading minus") << QStringLiteral("-12,5") << -12.5;
    QTest::newRow("minus elsewhere is dropped") << QStringLiteral("12-5") << 125.0;
    // The minus is not the first character here, so it is dropped and "R$ -5" reads as 5.
    QTest::newRow("currency before minus drops the minus") << QStringLiteral("R$ -5") << 5.0;
    // Only the first comma is the decimal mark; later commas are dropped, so "1,2,3" reads as
    // 1,23.
    QTest::newRow("only the first comma") << QStringLiteral("1,2,3") << 1.23;
    QTest::newRow("trailing letters") << QStringLiteral("12,5 kg") << 12.5;
    QTest::newRow("no digits") << QStringLiteral("abc") << 0.0;
    QTest::newRow("lone minus") << QStringLiteral("-") << 0.0;
    QTest::newRow("lone comma") << QStringLiteral(",") << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
}

void TstTexto::textoParaNumero()
{
    QFETCH(QString, texto);
    QFETCH(double, esperado);

    QCOMPARE(TextoParaNumero(texto), esperado);
}

void TstTexto::pontoParaVirgula()
{
    // Every point is replaced, not only the last.
    QCOMPARE(PontoParaVirgula(QStringLiteral("1.234.5")), QStringLiteral("1,234,5"));
    QCOMPARE(PontoParaVirgula(QStringLiteral("12")), QStringLiteral("12"));
}

void TstTexto::mesAnoTexto_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("esperado");

    // The month is padded to two digits before the slash.
    QTest::newRow("one-digit month gets a zero") << QDate(2024, 3, 15) << QStringLiteral("03/2024");
    QTest::newRow("december") << QDate(2023, 12, 31) << QStringLiteral("12/2023");
}

void TstTexto::mesAnoTexto()
{
    QFETCH(QDate, data);
    QFETCH(QString, esperado);

    QCOMPARE(MesAnoTexto(data), esperado);
}

// ---------------------------------------------------------------------------
// SalvaTextoUTF8

void TstTexto::salvaTextoUTF8ComBom()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString nome = dir.filePath(QStringLiteral("fci.txt"));
    const QStringList linhas = {QStringLiteral("0000|Ação|São Cristóvão"), QStringLiteral("0010|12,50")};

    QVERIFY(SalvaTextoUTF8(nome, linhas));

    QFile arquivo(nome);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    // EF BB BF is the UTF-8 byte-order mark.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Exactly one byte-order mark, then the text in UTF-8.
    const QByteArray corpo = bytes.mid(3);
    QVERIFY(!corpo.startsWith("\xEF\xBB\xBF"));
    QVERIFY(corpo.contains("A\xC3\xA7\xC3\xA3o")); // "Ação" in UTF-8

    // Splits on LF and strips a trailing CR, so the check accepts either line ending.
    QStringList lidas = QString::fromUtf8(corpo).split(QLatin1Char('\n'));
    for (QString &l : lidas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // Trailing empty entries come from the final line break and are dropped before comparing.
    while (!lidas.isEmpty() && lidas.last().isEmpty())
        lidas.removeLast();
    QCOMPARE(lidas, linhas);
}

void TstTexto::salvaTextoUTF8EmBrancoNaoGrava_data()
{
    QTest::addColumn<QStringList>("linhas");

    QTest::newRow("no lines") << QStringList();
    QTest::newRow("one empty line") << QStringList{QString()};
    // Lines holding only blanks or tabs count as empty, so nothing is written at all.
    QTest::newRow("blanks only") << QStringList{QStringLiteral("   "), QString(), QStringLiteral("\t")};
}

void TstTexto::salvaTextoUTF8EmBrancoNaoGrava()
{
    QFETCH(QStringList, linhas);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // No file appears...
    const QString novo = dir.filePath(QStringLiteral("novo.txt"));
    // The return value is not checked here; only the effect on disk is.
    SalvaTextoUTF8(novo, linhas);
    QVERIFY(!QFile::exists(novo));

    // ...and an existing one is left as it was.
    const QString existente = dir.filePath(QStringLiteral("existente.txt"));
    {
        QFile f(existente);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    SalvaTextoUTF8(existente, linhas);
    QFile f(existente);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("anterior"));
}

void TstTexto::salvaTextoUTF8PastaInexistente()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString nome = dir.filePath(QStringLiteral("nao/existe/fci.txt"));

    // A missing parent folder is not created: the call fails and leaves no file.
    QVERIFY(!SalvaTextoUTF8(nome, {QStringLiteral("0000|x")}));
    QVERIFY(!QFile::exists(nome));
}

// ---------------------------------------------------------------------------
// Money and quantity formats: half away from zero on the decimal value

void TstTexto::formatValor_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("2.675 rounds up") << 2.675 << QStringLiteral("2,68");
    QTest::newRow("-2.675 rounds away from zero") << -2.675 << QStringLiteral("-2,68");
    QTest::newRow("0.29 stays") << 0.29 << QStringLiteral("0,29");
    QTest::newRow("1.005 rounds up") << 1.005 << QStringLiteral("1,01");
    QTest::newRow("1.004 rounds down") << 1.004 << QStringLiteral("1,00");
    // 9,995 rounds the second place up, and the carry runs through both nines into the integer
    // part: 10,00.
    QTest::newRow("carry through nines") << 9.995 << QStringLiteral("10,00");
    QTest::newRow("no thousands separator") << 1234567.5 << QStringLiteral("1234567,50");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0,00");
    // -0,004 rounds to zero, and the sign is dropped as it is for Valor.
    QTest::newRow("tiny negative has no minus") << -0.004 << QStringLiteral("0,00");
    QTest::newRow("very small value") << 1e-7 << QStringLiteral("0,00");
    QTest::newRow("half cent") << 0.005 << QStringLiteral("0,01");
    // 123456789,125 is exactly representable in binary, so this is a true half, and it rounds up
    // to ,13.
    QTest::newRow("large with cents") << 123456789.125 << QStringLiteral("123456789,13");
}

void TstTexto::formatValor()
{
    QFETCH(double, valor);
    QFETCH(QString, esperado);

    QCOMPARE(orvel::formatValor(valor), esperado);
}

void TstTexto::formatQuantidade_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("fills three decimals") << 12.5 << QStringLiteral("12,500");
    // The fourth place is 5, so the third rounds up: 1,2345 becomes 1,235.
    QTest::newRow("half rounds up") << 1.2345 << QStringLiteral("1,235");
    QTest::newRow("below half rounds down") << 1.2344 << QStringLiteral("1,234");
    QTest::newRow("integer") << 7.0 << QStringLiteral("7,000");
}

void TstTexto::formatQuantidade()
{
    QFETCH(double, valor);
    QFETCH(QString, esperado);

    QCOMPARE(orvel::formatQuantidade(valor), esperado);
}

void TstTexto::roundDecimal_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("casas");
    QTest::addColumn<double>("esperado");

    QTest::newRow("2.675 to 2") << 2.675 << 2 << 2.68;
    QTest::newRow("-0.125 to 2") << -0.125 << 2 << -0.13;
    // Halves go away from zero, not to the even neighbour, so 2,5 gives 3 and not 2.
    QTest::newRow("2.5 to 0") << 2.5 << 0 << 3.0;
    QTest::newRow("-2.5 to 0") << -2.5 << 0 << -3.0;
    // The double nearest 1,45 lies just below it, yet the result is 1,5 because rounding works on
    // the decimal value.
    QTest::newRow("1.45 to 1") << 1.45 << 1 << 1.5;
}

void TstTexto::roundDecimal()
{
    QFETCH(double, valor);
    QFETCH(int, casas);
    QFETCH(double, esperado);

    QCOMPARE(orvel::roundDecimal(valor, casas), esperado);
}

void TstTexto::formatDatas()
{
    // The SPED form is ddMMyyyy with no separators; an invalid QDate gives empty text in both
    // forms.
    QCOMPARE(formatDataSped(QDate(2024, 3, 5)), QStringLiteral("05032024"));
    QCOMPARE(formatDataTela(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    QCOMPARE(formatDataSped(QDate()), QString());
    QCOMPARE(formatDataTela(QDate()), QString());
}

void TstTexto::leValorDigitado_data()
{
    // The rule: a comma is the decimal separator and points before it group
    // thousands; without a comma, one point followed by one or two digits is
    // the decimal separator and points before groups of three digits group
    // thousands. More decimals than the field keeps are refused, not rounded.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("casas");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("value"); // with the field's decimals, as it shows it
    QTest::newRow("point as decimal, one digit") << "1500.5" << 2 << true << "1500,50";
    QTest::newRow("point as decimal, two digits") << "1500.25" << 2 << true << "1500,25";
    QTest::newRow("small point as decimal") << "1.5" << 2 << true << "1,50";
    QTest::newRow("small comma as decimal") << "1,5" << 2 << true << "1,50";
    QTest::newRow("thousands and comma") << "1.500,50" << 2 << true << "1500,50";
    QTest::newRow("millions and comma") << "1.234.567,8" << 2 << true << "1234567,80";
    // With no comma, a point followed by three digits groups thousands, so "1.500" is 1500 and not
    // 1,5.
    QTest::newRow("point before three digits groups thousands") << "1.500" << 2 << true << "1500,00";
    QTest::newRow("millions without comma") << "1.500.000" << 2 << true << "1500000,00";
    QTest::newRow("comma only") << "2,5" << 2 << true << "2,50";
    QTest::newRow("decimals without integer") << ",5" << 2 << true << "0,50";
    QTest::newRow("integer") << "300" << 2 << true << "300,00";
    QTest::newRow("negative") << "-2,5" << 2 << true << "-2,50";
    QTest::newRow("negative with thousands") << "-1.500,50" << 2 << true << "-1500,50";
    QTest::newRow("blanks around") << " 12,3 " << 2 << true << "12,30";
    QTest::newRow("empty is zero") << "" << 2 << true << "0,00";
    // Three decimals where the field keeps two are refused, not rounded.
    QTest::newRow("three decimals where two are kept") << "1,555" << 2 << false << "";
    QTest::newRow("many decimals") << "10,123456" << 2 << false << "";
    // The same text is accepted when the field keeps three decimals, so casas decides acceptance
    // as well as display.
    QTest::newRow("three decimals in a quantity") << "1,555" << 3 << true << "1,555";
    QTest::newRow("letters") << "abc" << 2 << false << "";
    QTest::newRow("letters after digits") << "12a" << 2 << false << "";
    QTest::newRow("currency sign") << "R$ 10,00" << 2 << false << "";
    // A point after the comma cannot group thousands, so the text is refused.
    QTest::newRow("point in the decimals") << "1,500.50" << 2 << false << "";
    QTest::newRow("two commas") << "1,5,0" << 2 << false << "";
    // A group of four digits after the point is neither thousands nor one or two decimals.
    QTest::newRow("badly grouped thousands") << "1.5000" << 2 << false << "";
    // Without a comma, "1.50.5" has a group of two after the first point, which is not a thousands
    // group.
    QTest::newRow("two points without comma") << "1.50.5" << 2 << false << "";
    QTest::newRow("minus alone") << "-" << 2 << false << "";
    QTest::newRow("minus inside") << "1-5" << 2 << false << "";
}

void TstTexto::leValorDigitado()
{
    QFETCH(QString, typed);
    QFETCH(int, casas);
    QFETCH(bool, accepted);
    QFETCH(QString, value);
    // casas is both the most decimals accepted and the number shown by texto.
    const std::optional<Valor> lido = LeValorDigitado(typed, casas);
    QCOMPARE(lido.has_value(), accepted);
    if (lido)
        QCOMPARE(lido->texto(casas), value);
}

void TstTexto::textoDeTela_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("tela");
    QTest::newRow("thousands") << "1500.5" << 2 << "1.500,50";
    QTest::newRow("below a thousand") << "999.99" << 2 << "999,99";
    // Exactly 1000 already receives a thousands point.
    QTest::newRow("exactly a thousand") << "1000" << 2 << "1.000,00";
    QTest::newRow("millions") << "1234567.8" << 2 << "1.234.567,80";
    QTest::newRow("negative") << "-1500.5" << 2 << "-1.500,50";
    QTest::newRow("negative below a thousand") << "-150" << 2 << "-150,00";
    QTest::newRow("zero") << "0" << 2 << "0,00";
    // Only the integer part is grouped; the three decimals follow the comma unchanged.
    QTest::newRow("quantity") << "12345.678" << 3 << "12.345,678";
    QTest::newRow("no decimals") << "100000" << 0 << "100.000";
}

// What the screen shows reads back as the same amount when typed.
void TstTexto::textoDeTela()
{
    QFETCH(QString, valor);
    QFETCH(int, casas);
    QFETCH(QString, tela);
    // The table holds only valid numbers, so the optional is dereferenced unchecked.
    const Valor v = *Valor::doTexto(valor);
    QCOMPARE(orvel::textoDeTela(v, casas), tela);
    // A refused reading falls back to zero, so the round trip fails unless the screen text reads
    // back as the same amount.
    QCOMPARE(LeValorDigitado(tela, casas).value_or(Valor()).texto(casas), v.texto(casas));
}

QTEST_GUILESS_MAIN(TstTexto)
#include "tst_texto.moc"
