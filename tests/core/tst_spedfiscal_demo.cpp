/*
 * Generates the demo month's SPED Fiscal file once into a temporary directory, reads its lines
 * back, and runs every check against that shared list. initTestCase must run first, since it fills
 * m_lines and no other slot regenerates the file. The checks split each line on the pipe, so
 * section 0 is the empty text before the leading pipe, section 1 is the register code and section
 * n is field n. Structural checks go to the spedchecks helpers, while value checks parse fields
 * with Valor::doTexto and fall back to a default Valor when parsing yields nothing.
 */
#include "DemoSpedFiscal.h"
#include "SpedFileChecks.h"

#include "fields/Valor.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

// The demo month's SPED Fiscal file checked against the layout: every line
// has its register's field count, block totals and block 9 agree with the
// lines actually written.
class TestSpedFiscalDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyLineHasItsRegistersFieldCount();
    void blockClosingsCountTheirBlocks();
    void block9ListsEveryRegister();
    void analyticSummaryAddsUpToTheDocument();
    void servicesTakenHaveTheirAnalyticLines();
    void assetCreditStockAndCardSales();

private:
    // Kept as a member so the directory holding the generated file outlives initTestCase.
    QTemporaryDir m_dir;
    QStringList m_lines;
};

void TestSpedFiscalDemo::initTestCase()
{
    // The date picks the month generated; later checks depend on it being February 2026, such as
    // the 022026 date suffix and the presence of block B.
    const sped::fiscal::ArquivoGerado arquivo = geraArquivoDemo(m_dir.filePath(QStringLiteral("demo")), QDate(2026, 2, 1));
    spedchecks::leArquivo(arquivo.caminho, m_lines);
    // The line count reported by the generator must equal the lines read back, so a short or
    // padded read fails here.
    QCOMPARE(m_lines.size(), arquivo.linhas);
}

void TestSpedFiscalDemo::everyLineHasItsRegistersFieldCount()
{
    // Fields per register (REG included) in the layout in force from 2022.
    const QHash<QString, int> fields = {
        {"0000", 15}, {"0001", 2}, {"0005", 10}, {"0100", 14}, {"0150", 13}, {"0175", 4}, {"0190", 3},
        {"0200", 13}, {"0205", 5}, {"0206", 2},  {"0210", 4},  {"0220", 4},  {"0300", 7}, {"0305", 4},
        {"0450", 3},  {"0460", 3}, {"0500", 7},  {"0600", 4},  {"0990", 2},  {"9001", 2}, {"9900", 3},
        {"C001", 2},  {"C100", 29}, {"C101", 4}, {"C110", 3},  {"C114", 6},  {"C140", 7}, {"C141", 4},
        {"C160", 7},  {"C170", 38}, {"C173", 8}, {"C190", 12}, {"C191", 4},  {"C990", 2},
        {"D100", 25}, {"D190", 9}, {"D500", 24}, {"D590", 11}, {"E300", 4}, {"E310", 22}, {"E316", 10},
        {"C300", 11}, {"C310", 2}, {"C320", 9}, {"C321", 10}, {"C350", 12}, {"C370", 7}, {"C390", 9},
        {"C400", 5}, {"C405", 7}, {"C410", 3}, {"C420", 5}, {"C425", 7}, {"C490", 8}, {"C495", 15},
        {"C500", 40}, {"C590", 11},
        {"G110", 10}, {"G125", 10}, {"H005", 4}, {"H010", 11}, {"H020", 4}, {"K010", 2}, {"K100", 3},
        {"K200", 6}, {"1010", 14}, {"1601", 6}, {"E100", 3}, {"E110", 15}, {"E116", 10},
        {"9990", 2},  {"9999", 2},
    };
    spedchecks::confereCampos(m_lines, fields);
}

void TestSpedFiscalDemo::blockClosingsCountTheirBlocks()
{
    spedchecks::confereFechamentos(m_lines);
    // linhasPorBloco is keyed by block letter; block B must hold exactly two lines.
    QVERIFY(spedchecks::linhasPorBloco(m_lines).value(u'B') == 2); // block B exists for 2026
}

void TestSpedFiscalDemo::block9ListsEveryRegister()
{
    const QMap<QString, int> actual = spedchecks::porRegistro(m_lines);
    // Both maps are keyed by register, so a register written but not listed in 9900, or listed
    // with a different count, fails the comparison.
    QCOMPARE(spedchecks::listadosNo9900(m_lines), actual);
    // Beyond consistency, each of these registers must occur at least once, so the demo really
    // exercises them.
    for (const char *reg : {"0100", "0150", "0175", "0190", "0200", "0205", "0220", "0300", "0450", "0460", "C110",
                            "C140", "C141", "C160", "C173", "C191", "D100", "D190", "D500", "D590", "G110", "G125",
                            "H005", "H010", "K100", "K200", "1601"})
        QVERIFY2(actual.value(QString::fromLatin1(reg)) > 0, reg);
}

void TestSpedFiscalDemo::analyticSummaryAddsUpToTheDocument()
{
    // Every regular document (situation 00): its C190 operation values add
    // up to its VL_DOC.
    const auto valor = [](const QString &line, int field) {
        return Valor::doTexto(line.section(u'|', field, field)).value_or(Valor());
    };
    // Holds the C100 line whose group is being summed; empty means no document is open.
    QString documento;
    Valor total, resumo;
    int conferidos = 0;
    QStringList diferentes;
    // Closes the open document: compares the summed C190 field 5 against field 12 of its C100 and
    // records a mismatch, then clears documento so a repeated call does nothing.
    const auto confere = [&] {
        if (documento.isEmpty())
            return;
        ++conferidos;
        if (resumo != total)
            diferentes << QStringLiteral("%1 C190 %2").arg(documento, resumo.texto());
        documento.clear();
    };
    for (const QString &line : m_lines) {
        const QString reg = line.section(u'|', 1, 1);
        if (reg == u"C190") {
            resumo += valor(line, 5);
            continue;
        }
        // A new C100 or any register outside C1xx ends the previous group; C1xx children do not.
        // For C100, C170, C190, C190, C100, the second C100 checks the sum of both C190 values.
        if (reg == u"C100" || !reg.startsWith(u"C1"))
            confere();
        // Only situation 00 documents open a group; resumo restarts at zero for each.
        if (reg == u"C100" && line.section(u'|', 6, 6) == u"00") {
            documento = line;
            total = valor(line, 12);
            resumo = Valor();
        }
    }
    // Checks a document still open when the lines run out.
    confere();
    QVERIFY2(diferentes.isEmpty(), qPrintable(diferentes.join(u'\n')));
    // Guards against a pass that checked almost nothing.
    QVERIFY(conferidos > 1000);
}

void TestSpedFiscalDemo::servicesTakenHaveTheirAnalyticLines()
{
    // A regular CT-e or telecom bill is followed by its analytic line with
    // the document's value; a cancelled one or a number not used by none.
    // The CT-e taken in March is not in February's file.
    int regulares = 0, semValor = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString reg = m_lines[i].section(u'|', 1, 1);
        if (reg != u"D100" && reg != u"D500")
            continue;
        // Empty when the document is the last line, which fails the regular-document check below.
        const QString proxima = i + 1 < m_lines.size() ? m_lines[i + 1].section(u'|', 1, 1) : QString();
        const QString analitico = reg == u"D100" ? QStringLiteral("D190") : QStringLiteral("D590");
        // Field 6 is the situation; any value other than 00 must not be followed by an analytic
        // line.
        if (m_lines[i].section(u'|', 6, 6) != u"00") {
            ++semValor;
            QVERIFY2(proxima != analitico, qPrintable(m_lines[i]));
            continue;
        }
        ++regulares;
        QVERIFY2(proxima == analitico, qPrintable(m_lines[i]));
        // DT_A_P and VL_DOC of the document; VL_OPR of its analytic line.
        const int tomada = reg == u"D100" ? 12 : 11, valor = reg == u"D100" ? 15 : 12;
        QVERIFY2(m_lines[i].section(u'|', tomada, tomada).endsWith(QStringLiteral("022026")), qPrintable(m_lines[i]));
        // Compared as text, so the analytic value must match the document's formatting too.
        QCOMPARE(m_lines[i + 1].section(u'|', 5, 5), m_lines[i].section(u'|', valor, valor));
    }
    QVERIFY(regulares >= 8);
    QCOMPARE(semValor, 3); // one CT-e cancelled, one CT-e number not used, one bill cancelled
}

void TestSpedFiscalDemo::assetCreditStockAndCardSales()
{
    const auto valor = [](const QString &line, int field) {
        return Valor::doTexto(line.section(u'|', field, field)).value_or(Valor());
    };
    QSet<QString> participantes;
    Valor parcelas, inventario;
    QString g110, h005;
    int consignados = 0, proprios = 0, cartoes = 0;
    for (const QString &line : m_lines) {
        const QString reg = line.section(u'|', 1, 1);
        // Relies on 0150 lines coming before K200 and 1601 lines, since membership is checked in
        // the same pass.
        if (reg == u"0150")
            participantes.insert(line.section(u'|', 2, 2));
        else if (reg == u"G110")
            g110 = line;
        else if (reg == u"G125")
            parcelas += valor(line, 10);
        else if (reg == u"H005")
            h005 = line;
        else if (reg == u"H010")
            inventario += valor(line, 6);
        else if (reg == u"K200" && line.section(u'|', 5, 5) == u"0")
            ++proprios;
        else if (reg == u"K200") {
            // A K200 whose field 5 is not 0 must name, in field 6, a participant listed in 0150.
            ++consignados;
            QVERIFY2(participantes.contains(line.section(u'|', 6, 6)), qPrintable(line));
        } else if (reg == u"1601") {
            // A card sales line needs a known participant in field 2 and a positive value in field
            // 4.
            ++cartoes;
            QVERIFY2(participantes.contains(line.section(u'|', 2, 2)), qPrintable(line));
            QVERIFY2(valor(line, 4) > Valor(), qPrintable(line));
        }
    }
    // The month's instalments add up to what G110 appropriates.
    QVERIFY(parcelas > Valor());
    // Both G110 fields 5 and 9 must equal the sum of G125 field 10.
    QCOMPARE(valor(g110, 5), parcelas);
    QCOMPARE(valor(g110, 9), parcelas);
    // H005 field 3 must equal the sum of H010 field 6.
    QCOMPARE(valor(h005, 3), inventario);
    QVERIFY(proprios > 30);
    QVERIFY(consignados >= 2 && consignados <= 3);
    QCOMPARE(cartoes, 2);
}

QTEST_GUILESS_MAIN(TestSpedFiscalDemo)
#include "tst_spedfiscal_demo.moc"
