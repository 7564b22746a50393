/*
 * Tests the merging of the EFD PIS/COFINS files of one company's establishments into a single
 * file. Fixture files are built from `Estabelecimento` values by `linhasDe` and written with
 * `gravaArquivo`. They are then either compiled by `TClassCompiladorSpedPisCofins` into memory, or
 * merged by `juntaArquivosPisCofins` into a file that `leArquivo` reads back. The expected lines
 * are worked out by hand: block 0 takes each establishment's 0140 group, block C each C010 group
 * with movement, block M its sums by key, and block 9 is counted again. Bad inputs, an output that
 * names an input, cancelling, the command-line tool and two demo databases are checked too, each
 * time also for what is left on disk.
 */
#include "ArquivosPisCofins.h"
#include "SpedFileChecks.h"
#include "TestDb.h"

#include "erros/Erros.h"
#include "db/demo/DemoDatabase.h"
#include "fields/Valor.h"
#include "sped/common/SpedFileWriter.h"
#include "sped/piscofins/CompiladorSpedPisCofins.h"
#include "sped/piscofins/GeracaoSpedPisCofins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <unistd.h>

using namespace orvel;
using orvel::sped::piscofins::TClassCompiladorSpedPisCofins;
using orvel::sped::piscofins::juntaArquivosPisCofins;

using namespace arquivospiscofins;

namespace {

// The second "|"-separated field of each line, which is the register code because every line
// starts with "|": "|C100|1|..." gives "C100".
QStringList codigos(const QStringList &linhas)
{
    QStringList out;
    for (const QString &l : linhas)
        out << l.section(u'|', 1, 1);
    return out;
}

// Lines that begin with "|codigo|". The code may carry more fields, so "9900|C990" picks the block
// 9 line that counts register C990.
QStringList doRegistro(const QStringList &linhas, const QString &codigo)
{
    QStringList out;
    for (const QString &l : linhas)
        if (l.startsWith(u'|' + codigo + u'|'))
            out << l;
    return out;
}

// Lines whose register code starts with the given letter, openings and closings included. Block
// 9's "|9900|C..." lines start with '9', so they never count for block C. Lines of one character
// or none are skipped.
QStringList doBloco(const QStringList &linhas, QChar letra)
{
    QStringList out;
    for (const QString &l : linhas)
        if (l.size() > 1 && l.at(1) == letra)
            out << l;
    return out;
}

// The three CNPJs share the root 12345678, so they are one company, with establishment numbers
// 0001, 0002 and 0003.
const QString kMatriz = QStringLiteral("12345678000195");
const QString kFilial = QStringLiteral("12345678000276");
const QString kFilial2 = QStringLiteral("12345678000357");

} // namespace

class TestJuntaPisCofins : public QObject {
    Q_OBJECT

private slots:
    void headOfficeWithMovementAndBranchWithout();
    void blockC_data();
    void blockC();
    void apportionment0111_data();
    void apportionment0111();
    void participantInEachEstablishment();
    void blockMIsTheCompanys_data();
    void blockMIsTheCompanys();
    void blocksIAndPCarriedInTheirPlaces();
    void refusesABadInputByName_data();
    void refusesABadInputByName();
    void refusesToWriteOverAnInput_data();
    void refusesToWriteOverAnInput();
    void cancelLeavesNoFile();
    void mergesThirtyFiveBranches();
    void commandLine_data();
    void commandLine();
    void commandLineKeepsTheHeadOfficeFile();
    void demoHeadOfficeAndBranchPassTheCheck();

private:
    // Writes the lines under `nome` in the temporary folder and returns the path. A fixture that
    // cannot be written stops the run.
    QString grava(const QString &nome, const QStringList &linhas);
    QString grava(const QString &nome, const Estabelecimento &e) { return grava(nome, linhasDe(e)); }
    // The first establishment in the list is taken as the head office. Each file is named after
    // its CNPJ, so two entries with the same CNPJ would share one file.
    QStringList junta(const QList<Estabelecimento> &estabelecimentos);
    // Returns no lines if the file cannot be opened, and one marker line if it does not end in CR
    // LF, so either case fails the comparison that follows.
    QStringList leArquivo(const QString &caminho);

    QTemporaryDir m_dir;
};

QString TestJuntaPisCofins::grava(const QString &nome, const QStringList &linhas)
{
    const QString caminho = m_dir.filePath(nome);
    // `qFatal` rather than a test failure: with no fixture file, nothing after this point could
    // mean anything.
    if (!gravaArquivo(caminho, linhas))
        qFatal("cannot write the fixture");
    return caminho;
}

QStringList TestJuntaPisCofins::junta(const QList<Estabelecimento> &estabelecimentos)
{
    QStringList arquivos;
    for (const Estabelecimento &e : estabelecimentos)
        arquivos << grava(QStringLiteral("EFD_%1.txt").arg(e.cnpj), e);
    // The compiler writes to a sink that keeps the lines in memory, so these tests compare lines
    // without reading a file.
    sped::MemoryLineSink sink;
    TClassCompiladorSpedPisCofins(arquivos).compilar(sink);
    return sink.lines;
}

QStringList TestJuntaPisCofins::leArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (!bytes.endsWith("\r\n"))
        return {QStringLiteral("(no CR LF at the end)")};
    // The final CR LF is cut first, so the split yields no empty last element; the bytes are
    // decoded as Windows-1252, the encoding the merged file is written in.
    return sped::fromWindows1252(bytes.chopped(2)).split(QStringLiteral("\r\n"));
}

void TestJuntaPisCofins::headOfficeWithMovementAndBranchWithout()
{
    // The flag marks the branch as having no movement, and "P2" names its participant, so the
    // branch brings block 0 lines and no block C.
    Estabelecimento filial{kFilial, false, QStringLiteral("P2")};
    // `{kMatriz}` takes the defaults, under which the head office has movement, as its C100 and
    // C170 below show.
    const QStringList merged = junta({{kMatriz}, filial});
    // Worked out from the rules: block 0 of the head office with both
    // establishment groups and one 0500, the head office's block C, its
    // blocks D to 1, and block 9 counted again.
    const QStringList esperado = {
        "|0000|006|0|||01032024|31032024|LOJA 12345678000195|12345678000195|SP|3550308||00|2|",
        "|0001|0|",
        "|0100|CONTADOR TESTE|12345678909|1SP000001||01310100|RUA B|5||CENTRO|||c@d.com|3550308|",
        "|0110|1|1||",
        "|0140||LOJA 12345678000195|12345678000195|SP|110042490114|3550308|||",
        "|0150|P1|CLIENTE P1|01058||12345678909||3550308||RUA A|1||CENTRO|",
        "|0200|10|ARROZ 12345678000195|||UN|00|10063021||||0,00||",
        "|0140||LOJA 12345678000276|12345678000276|SP|110042490114|3550308|||",
        "|0150|P2|CLIENTE P2|01058||12345678909||3550308||RUA A|1||CENTRO|",
        "|0200|10|ARROZ 12345678000276|||UN|00|10063021||||0,00||",
        "|0500|01012024|01|S|1|1.1|CAIXA||",
        "|0990|12|",
        "|A001|1|",
        "|A990|2|",
        "|C001|0|",
        "|C010|12345678000195|2|",
        "|C100|1|0|P1|55|00|1|0195||01032024|01032024|100,00|",
        "|C170|1|10||1,00000|UN|100,00|",
        "|C990|5|",
        "|D001|1|",
        "|D990|2|",
        "|F001|1|",
        "|F990|2|",
        "|M001|1|",
        "|M990|2|",
        "|1001|1|",
        "|1990|2|",
        "|9001|0|",
        "|9900|0000|1|",
        "|9900|0001|1|",
        "|9900|0100|1|",
        "|9900|0110|1|",
        "|9900|0140|2|",
        "|9900|0150|2|",
        "|9900|0200|2|",
        "|9900|0500|1|",
        "|9900|0990|1|",
        "|9900|A001|1|",
        "|9900|A990|1|",
        "|9900|C001|1|",
        "|9900|C010|1|",
        "|9900|C100|1|",
        "|9900|C170|1|",
        "|9900|C990|1|",
        "|9900|D001|1|",
        "|9900|D990|1|",
        "|9900|F001|1|",
        "|9900|F990|1|",
        "|9900|M001|1|",
        "|9900|M990|1|",
        "|9900|1001|1|",
        "|9900|1990|1|",
        "|9900|9001|1|",
        "|9900|9990|1|",
        "|9900|9999|1|",
        "|9900|9900|28|",
        "|9990|31|",
        "|9999|58|",
    };
    // The whole file is compared line by line, so order matters too. For example, 9900|9900 is 28
    // because 28 distinct codes are listed; 9990 is 31 = 9001 + 28 + 9990 + 9999; 9999 is the 58
    // lines in all.
    QCOMPARE(merged, esperado);
}

// Each row gives which establishments have movement and the block C lines expected from the merge.
void TestJuntaPisCofins::blockC_data()
{
    QTest::addColumn<bool>("matrizMovimenta");
    QTest::addColumn<bool>("filialMovimenta");
    QTest::addColumn<QStringList>("blocoC");

    // The two notes differ only in the field taken from the last four digits of each CNPJ.
    const QString notaMatriz = QStringLiteral("|C100|1|0|P1|55|00|1|0195||01032024|01032024|100,00|");
    const QString notaFilial = QStringLiteral("|C100|1|0|P1|55|00|1|0276||01032024|01032024|100,00|");
    const QString item = QStringLiteral("|C170|1|10||1,00000|UN|100,00|");
    // C990 counts the opening and the closing: 1 + (C010, C100, C170) + 1 = 5, and with both
    // establishments 1 + 2 × 3 + 1 = 8.
    QTest::newRow("head office with movement, branch without")
        << true << false
        << QStringList{"|C001|0|", "|C010|12345678000195|2|", notaMatriz, item, "|C990|5|"};
    QTest::newRow("head office without movement, branch with")
        << false << true
        << QStringList{"|C001|0|", "|C010|12345678000276|2|", notaFilial, item, "|C990|5|"};
    QTest::newRow("both with movement")
        << true << true
        << QStringList{"|C001|0|", "|C010|12345678000195|2|", notaMatriz, item,
                       "|C010|12345678000276|2|", notaFilial, item, "|C990|8|"};
    // With no movement anywhere, the block opens with indicator 1 and closes at 2 lines.
    QTest::newRow("neither") << false << false << QStringList{"|C001|1|", "|C990|2|"};
}

void TestJuntaPisCofins::blockC()
{
    QFETCH(bool, matrizMovimenta);
    QFETCH(bool, filialMovimenta);
    QFETCH(QStringList, blocoC);
    const QStringList merged = junta({{kMatriz, matrizMovimenta}, {kFilial, filialMovimenta}});
    QCOMPARE(doBloco(merged, u'C'), blocoC);
    // Whatever the movement, block 9 counts exactly one C990.
    QCOMPARE(doRegistro(merged, QStringLiteral("9900|C990")), QStringList{"|9900|C990|1|"});
}

void TestJuntaPisCofins::apportionment0111_data()
{
    // One 0111 line for each of the three files, in order; an empty string means that file has
    // none.
    QTest::addColumn<QStringList>("linhas0111"); // per file; empty: none
    QTest::addColumn<QStringList>("esperado");

    const QString matriz = QStringLiteral("|0111|100,00|0,00|0,00|50,00|150,00|");
    const QString filial = QStringLiteral("|0111|10,50|1,25|0,00|0,00|11,75|");
    // Column by column: 100,00 + 10,50 + 0,00 = 110,50, and the totals 150,00 + 11,75 + 2,00 =
    // 163,75.
    QTest::newRow("three files: the column sums")
        << QStringList{matriz, filial, "|0111|0,00|0,00|2,00|0,00|2,00|"}
        << QStringList{"|0111|110,50|1,25|2,00|50,00|163,75|"};
    // The head office and the first branch both have a 0111, yet with none in the last file the
    // merge has none.
    QTest::newRow("the last file without 0111") << QStringList{matriz, filial, ""} << QStringList();
    QTest::newRow("only the last file") << QStringList{"", "", filial} << QStringList{filial};
    // The last file has a 0111, but every column sums to zero, and the merge has none.
    QTest::newRow("sums of zero") << QStringList{"|0111|0,00|0,00|0,00|0,00|0,00|", "", "|0111|0|0|0|0|0|"}
                                  << QStringList();
}

void TestJuntaPisCofins::apportionment0111()
{
    QFETCH(QStringList, linhas0111);
    QFETCH(QStringList, esperado);
    const QStringList cnpjs = {kMatriz, kFilial, kFilial2};
    QList<Estabelecimento> estabelecimentos;
    for (int i = 0; i < 3; ++i)
        estabelecimentos << Estabelecimento{cnpjs[i], true, QStringLiteral("P1"), linhas0111[i]};
    const QStringList merged = junta(estabelecimentos);
    QCOMPARE(doRegistro(merged, QStringLiteral("0111")), esperado);
    if (!esperado.isEmpty())
        QCOMPARE(merged.indexOf(esperado.first()), 4); // right after 0110
    // Block 0 of three establishments without 0111 is 0000, 0001, 0100, 0110, 3 × (0140, 0150,
    // 0200), 0500 and 0990: 15 lines.
    QCOMPARE(doRegistro(merged, QStringLiteral("0990")), QStringList{QStringLiteral("|0990|%1|").arg(15 + esperado.size())});
}

void TestJuntaPisCofins::participantInEachEstablishment()
{
    const QStringList merged = junta({{kMatriz}, {kFilial}});
    // The seven lines after 0110 are the two establishment groups in file order, then the single
    // 0500.
    const QStringList grupos = codigos(merged.mid(4, 7));
    QCOMPARE(grupos, (QStringList{"0140", "0150", "0200", "0140", "0150", "0200", "0500"}));
    const QString participante = QStringLiteral("|0150|P1|CLIENTE P1|01058||12345678909||3550308||RUA A|1||CENTRO|");
    // The same participant appears once under each establishment; the merge does not collapse it
    // into one line.
    QCOMPARE(doRegistro(merged, QStringLiteral("0150")), (QStringList{participante, participante}));
    QVERIFY(merged.contains(QStringLiteral("|9900|0150|2|")));
}

void TestJuntaPisCofins::blockMIsTheCompanys_data()
{
    // Only the lines between M001 and M990 are given; `linhasDe` adds the opening and closing.
    QTest::addColumn<QStringList>("matriz"); // block M lines between M001 and M990
    QTest::addColumn<QStringList>("filial");
    QTest::addColumn<QStringList>("blocoM");

    // Summed by CST and account, natures by code and account under them;
    // the first description given stays; keys in order of CST, account.
    QTest::newRow("branch revenue added to the head office's")
        << QStringList{"|M400|06|100,00|1.1|REVENDA|", "|M410|401|100,00|1.1||", "|M800|06|100,00|1.1|REVENDA|",
                       "|M810|401|100,00|1.1||"}
        << QStringList{"|M400|06|50,25|1.1|OUTRA|", "|M410|401|30,00|1.1||", "|M410|402|20,25|1.1||",
                       "|M400|04|10,00|||", "|M800|06|50,25|1.1||", "|M810|401|50,25|1.1||"}
        << QStringList{"|M001|0|", "|M400|04|10,00|||", "|M400|06|150,25|1.1|REVENDA|", "|M410|401|130,00|1.1||",
                       "|M410|402|20,25|1.1||", "|M800|06|150,25|1.1|REVENDA|", "|M810|401|150,25|1.1||",
                       "|M990|8|"};
    // Same CST 06, but accounts 1.1 and 1.2 stay two lines.
    QTest::newRow("another account is another line")
        << QStringList{"|M400|06|1,00|1.1||"} << QStringList{"|M400|06|2,00|1.2||"}
        << QStringList{"|M001|0|", "|M400|06|1,00|1.1||", "|M400|06|2,00|1.2||", "|M990|4|"};
    QTest::newRow("only the branch has revenue")
        << QStringList() << QStringList{"|M400|07|100,00|||"}
        << QStringList{"|M001|0|", "|M400|07|100,00|||", "|M990|3|"};
    // M200 and M600, which only the head office has, stay interleaved with the summed M400 and
    // M800 in register order.
    QTest::newRow("the head office's other registers keep their places")
        << QStringList{"|M200|0,00|", "|M600|0,00|"} << QStringList{"|M400|06|1,00|||", "|M800|06|1,00|||"}
        << QStringList{"|M001|0|", "|M200|0,00|", "|M400|06|1,00|||", "|M600|0,00|", "|M800|06|1,00|||", "|M990|6|"};
    QTest::newRow("neither") << QStringList() << QStringList() << QStringList{"|M001|1|", "|M990|2|"};
}

void TestJuntaPisCofins::blockMIsTheCompanys()
{
    QFETCH(QStringList, matriz);
    QFETCH(QStringList, filial);
    QFETCH(QStringList, blocoM);
    Estabelecimento a{kMatriz}, b{kFilial};
    a.linhasDoBlocoM = matriz;
    b.linhasDoBlocoM = filial;
    const QStringList merged = junta({a, b});
    QCOMPARE(doBloco(merged, u'M'), blocoM);
    // Every code of the expected block M, M001 and M990 included, has a 9900 line with its count
    // in the merge.
    for (const QString &codigo : codigos(blocoM))
        QVERIFY2(merged.contains(QStringLiteral("|9900|%1|%2|").arg(codigo).arg(codigos(blocoM).count(codigo))),
                 qPrintable(codigo));
    // The last line counts every line of the merged file, so a register added or lost by the sums
    // would show here.
    QCOMPARE(merged.last(), QStringLiteral("|9999|%1|").arg(merged.size()));
}

void TestJuntaPisCofins::blocksIAndPCarriedInTheirPlaces()
{
    Estabelecimento a{kMatriz}, b{kFilial};
    a.blocosIeP = b.blocosIeP = true;
    b.linhasDoBlocoM = {QStringLiteral("|M400|06|1,00|||")};
    const QStringList merged = junta({a, b});
    const qsizetype d = merged.indexOf(QStringLiteral("|D001|1|"));
    QCOMPARE(merged.mid(d, 14), (QStringList{"|D001|1|", "|D990|2|", "|F001|1|", "|F990|2|", "|I001|1|", "|I990|2|",
                                             "|M001|0|", "|M400|06|1,00|||", "|M990|3|", "|P001|1|", "|P990|2|",
                                             "|1001|1|", "|1990|2|", "|9001|0|"}));
    for (const char *codigo : {"I001", "I990", "P001", "P990"})
        QVERIFY2(merged.contains(QStringLiteral("|9900|%1|1|").arg(QLatin1String(codigo))), codigo);
    QCOMPARE(merged.last(), QStringLiteral("|9999|%1|").arg(merged.size()));
}

void TestJuntaPisCofins::refusesABadInputByName_data()
{
    // The branch's lines; an empty list means no file is written, so its path does not exist.
    QTest::addColumn<QStringList>("filial"); // the branch file's lines; empty: no file at all
    QTest::addColumn<QString>("motivo");

    // A whole, valid branch file; each row below spoils one thing in a copy of it.
    const QStringList inteiro = linhasDe(Estabelecimento(kFilial));
    // Cut in the middle of block 9, as a copy interrupted halfway leaves it.
    QStringList truncado = inteiro.mid(0, inteiro.size() - 6);
    // Dropping three characters leaves the last line without its closing field and "|".
    truncado.last().chop(3);
    QTest::newRow("truncated") << truncado << "fora do formato";
    // The file ends at a line end, but the two lines dropped take the 9999 with them.
    QTest::newRow("cut at a line end") << inteiro.mid(0, inteiro.size() - 2)
                                       << "a última linha não é o registro 9999; o arquivo está incompleto.";
    QStringList semItem = inteiro;
    // The item is removed and 9999 is fixed to the new size, so only the 9900 count of C170 gives
    // it away.
    semItem.removeAll(QStringLiteral("|C170|1|10||1,00000|UN|100,00|"));
    semItem.last() = QStringLiteral("|9999|%1|").arg(semItem.size());
    QTest::newRow("a line taken out") << semItem
                                      << "o bloco 9 declara 1 linha(s) do registro C170 e o arquivo tem 0.";
    QStringList icms = inteiro;
    // A 0000 with another layout number and the fields in another order.
    icms.first() = QStringLiteral("|0000|017|0|01032024|31032024|LOJA|12345678000276||SP|110042490114|3550308|||A|1|");
    QTest::newRow("an EFD ICMS/IPI file") << icms << "não é um arquivo da EFD PIS/COFINS";
    QStringList abril = inteiro;
    abril.first().replace(QStringLiteral("|01032024|31032024|"), QStringLiteral("|01042024|30042024|"));
    QTest::newRow("another period") << abril
                                    << "é do período de 01/04/2024 a 30/04/2024, e o da matriz é de 01/03/2024 a "
                                       "31/03/2024.";
    QStringList outraEmpresa = inteiro;
    // The CNPJ root changes, so the file belongs to another company.
    outraEmpresa.first().replace(kFilial, QStringLiteral("99888777000100"));
    QTest::newRow("another company") << outraEmpresa
                                     << "é do CNPJ 99888777000100, de outra empresa que a matriz (12345678000195).";
    QStringList outroMetodo = inteiro;
    // Only the 0110 differs, and the message quotes both lines.
    outroMetodo[outroMetodo.indexOf(QStringLiteral("|0110|1|1||"))] = QStringLiteral("|0110|1|2||");
    QTest::newRow("another 0110") << outroMetodo
                                  << "o registro 0110 (|0110|1|2||) difere do da matriz (|0110|1|1||);";
    // The same CNPJ as the "outra.txt" file written in the test, so the third file repeats the
    // second.
    QTest::newRow("an establishment twice")
        << linhasDe(Estabelecimento(kFilial2))
        << "o estabelecimento de CNPJ 12345678000357 já está em outro arquivo da lista.";
    // "São" written in UTF-8: its "ã" takes two bytes, which Windows-1252
    // reads as "Ã£".
    QStringList utf8 = inteiro;
    // Index 5 is the file's sixth line, the line number given in the message.
    utf8[5] = QStringLiteral("|0150|P1|CLIENTE SÃ£O|01058||12345678909||3550308||RUA A|1||CENTRO|");
    QTest::newRow("UTF-8") << utf8
                           << "a linha 6 está em UTF-8; o arquivo da EFD PIS/COFINS é texto em Windows-1252, como o "
                              "programa o grava.";
    QStringList nulo = inteiro;
    // "<NUL>" is a placeholder that the test replaces with a real zero byte after the file is
    // written.
    nulo[5] = QStringLiteral("|0150|P1|CLIENTE<NUL>P1|01058||12345678909||3550308||RUA A|1||CENTRO|");
    QTest::newRow("a NUL byte") << nulo << "a linha 6 tem o byte nulo (NUL);";
    QStringList semCaractere = inteiro;
    semCaractere[5] = QStringLiteral("|0150|P1|CLIENTE") + QChar(0x81) + QStringLiteral("|01058||12345678909||3550308||RUA A|1||CENTRO|");
    QTest::newRow("a byte without character") << semCaractere
                                             << "a linha 6 tem o byte 81, que não é caractere do Windows-1252;";
    // The file is cut before 9001, block M's two lines are removed, and `comBloco9` rebuilds block
    // 9. The counts then agree, and only the missing M990 is reported.
    QStringList semBlocoM = inteiro.mid(0, inteiro.indexOf(QStringLiteral("|9001|0|")));
    semBlocoM.removeAll(QStringLiteral("|M001|1|"));
    semBlocoM.removeAll(QStringLiteral("|M990|2|"));
    QTest::newRow("no block M") << comBloco9(semBlocoM) << "não tem o registro M990; o arquivo está incompleto.";
    // A list holding one empty line, as opposed to the empty list that means no file at all.
    QTest::newRow("empty") << QStringList{QString()} << "fora do formato";
    QTest::newRow("missing") << QStringList() << "arquivo não encontrado.";
}

void TestJuntaPisCofins::refusesABadInputByName()
{
    QFETCH(QStringList, filial);
    QFETCH(QString, motivo);
    const QString matriz = grava(QStringLiteral("matriz.txt"), Estabelecimento{kMatriz});
    const QString outra = grava(QStringLiteral("outra.txt"), Estabelecimento{kFilial2});
    // The bad file goes last, after the head office and a good branch, and its path is the one the
    // message must name.
    const QString ruim = filial.isEmpty() ? m_dir.filePath(QStringLiteral("sumiu.txt"))
                                          : grava(QStringLiteral("filial ruim.txt"), filial);
    // The text written by `grava` holds the placeholder; here it becomes a zero byte and the file
    // is rewritten in place.
    if (filial.join(QString()).contains(QStringLiteral("<NUL>"))) {
        QFile f(ruim);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll().replace("<NUL>", QByteArray(1, '\0'));
        // `resize(0)` and `seek(0)` drop the old bytes, so the rewritten file has no tail left
        // over.
        QVERIFY(f.resize(0) && f.seek(0) && f.write(bytes) == bytes.size());
    }
    const QString saida = m_dir.filePath(QStringLiteral("saida/juntado.txt"));
    try {
        juntaArquivosPisCofins({matriz, outra, ruim}, saida);
        QFAIL("the bad file was merged");
    } catch (const ErroMostrado &e) {
        // The message names the file by its native path, then gives the reason.
        const QString esperado = QStringLiteral("O arquivo %1 não pode ser juntado: ").arg(QDir::toNativeSeparators(ruim));
        QVERIFY2(e.message().startsWith(esperado), qPrintable(e.message()));
        QVERIFY2(e.message().contains(motivo), qPrintable(e.message()));
    }
    // No merged file, and no other file left in the output folder, partial or temporary.
    QVERIFY(!QFile::exists(saida));
    QVERIFY(QDir(m_dir.filePath(QStringLiteral("saida"))).entryList(QDir::Files).isEmpty());
}

void TestJuntaPisCofins::refusesToWriteOverAnInput_data()
{
    // The row names one of four ways in which the output path reaches an input file.
    QTest::addColumn<QString>("como"); // how the output names an input

    QTest::newRow("the head office's path") << "matriz";
    QTest::newRow("the branch's path written otherwise") << "outro caminho";
    QTest::newRow("a symbolic link to the head office's file") << "link";
    QTest::newRow("a hard link of the branch's file") << "hard link";
}

void TestJuntaPisCofins::refusesToWriteOverAnInput()
{
    QFETCH(QString, como);
    QTemporaryDir dir;
    const QString matriz = dir.filePath(QStringLiteral("MATRIZ.txt"));
    const QString filial = dir.filePath(QStringLiteral("FILIAL.txt"));
    QVERIFY(gravaArquivo(matriz, linhasDe(Estabelecimento(kMatriz))));
    QVERIFY(gravaArquivo(filial, linhasDe(Estabelecimento(kFilial))));
    // `nomeada` is the input the message must name. It stays the head office unless a row points
    // the output at the branch.
    QString saida = matriz, nomeada = matriz;
    if (como == u"outro caminho") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        // "sub/../FILIAL.txt" is another spelling of the branch's path, so the check has to
        // resolve the path rather than compare strings.
        saida = dir.filePath(QStringLiteral("sub/../FILIAL.txt"));
        nomeada = filial;
    } else if (como == u"link") {
        saida = dir.filePath(QStringLiteral("atalho.txt"));
        // A symbolic link to the head office's file, which the message must name.
        QVERIFY(QFile::link(matriz, saida));
    } else if (como == u"hard link") {
        saida = dir.filePath(QStringLiteral("outro nome.txt"));
        // POSIX `link`: a second name for the branch's file, with no path relation to it at all.
        QVERIFY(::link(QFile::encodeName(filial).constData(), QFile::encodeName(saida).constData()) == 0);
        nomeada = filial;
    }
    const auto bytes = [](const QString &caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray antesMatriz = bytes(matriz), antesFilial = bytes(filial);
    try {
        juntaArquivosPisCofins({matriz, filial}, saida);
        QFAIL("the merge was written over an input");
    } catch (const ErroMostrado &e) {
        QCOMPARE(e.message(), QStringLiteral("O arquivo de saída %1 é o arquivo %2, um dos que serão juntados; "
                                             "escolha outro nome para o arquivo juntado.")
                                  .arg(QDir::toNativeSeparators(saida), QDir::toNativeSeparators(nomeada)));
    }
    // Both inputs keep every byte they had before.
    QCOMPARE(bytes(matriz), antesMatriz);
    QCOMPARE(bytes(filial), antesFilial);
    // Two files are left, or three when the row made a link; the Hidden and System filters would
    // also show any temporary file left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), como == u"matriz" || como == u"outro caminho" ? 2 : 3);
}

void TestJuntaPisCofins::cancelLeavesNoFile()
{
    const QString matriz = grava(QStringLiteral("matriz.txt"), Estabelecimento{kMatriz});
    const QString filial = grava(QStringLiteral("filial.txt"), Estabelecimento{kFilial});
    const QString saida = m_dir.filePath(QStringLiteral("cancelado/juntado.txt"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("cancelado"))));
    std::atomic<bool> cancelar{false};
    sped::Progress progresso;
    // The clerk cancels once the inputs are checked, while the merge is written.
    progresso.report = [&](int percent) {
        // The flag is set at 45 percent or more, so the merge is stopped after it has started
        // reporting.
        if (percent >= 45)
            cancelar = true;
    };
    progresso.cancel = &cancelar;
    QVERIFY_THROWS_EXCEPTION(sped::GenerationCancelled, juntaArquivosPisCofins({matriz, filial}, saida, progresso));
    // The cancelled merge leaves the folder without even a hidden file.
    QVERIFY(QDir(m_dir.filePath(QStringLiteral("cancelado"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestJuntaPisCofins::mergesThirtyFiveBranches()
{
    // Beyond the thirty rows of the old grid and with more distinct codes
    // than block 9 used to hold.
    QStringList arquivos{grava(QStringLiteral("matriz.txt"), Estabelecimento{kMatriz})};
    for (int i = 1; i <= 35; ++i) {
        // The CNPJ is "123456780" + the branch number in three digits + "99": branch 1 is
        // 12345678000199.
        QStringList linhas = linhasDe(Estabelecimento(QStringLiteral("123456780%1").arg(i, 3, 10, QChar(u'0')) + QStringLiteral("99")));
        // Each branch with registers of its own, so the file has over a hundred codes.
        const int antes = int(linhas.indexOf(QStringLiteral("|C170|1|10||1,00000|UN|100,00|")));
        // Branch i adds C(180 + 3i) to C(182 + 3i), three codes after its C170: from C183 for
        // branch 1 to C287 for branch 35, 105 codes in all.
        for (int k = 0; k < 3; ++k)
            linhas.insert(antes + 1 + k, QStringLiteral("|C%1|X|").arg(180 + i * 3 + k));
        // Block 9 is cut and rebuilt so its counts take in the added lines.
        linhas = comBloco9(linhas.mid(0, linhas.indexOf(QStringLiteral("|9001|0|"))));
        arquivos << grava(QStringLiteral("filial%1.txt").arg(i), linhas);
    }
    const QString saida = m_dir.filePath(QStringLiteral("trinta e cinco.txt"));
    // The number of lines the merge reports is checked against the lines actually read back from
    // the file.
    const int total = juntaArquivosPisCofins(arquivos, saida).linhas;
    const QStringList merged = leArquivo(saida);
    QCOMPARE(merged.size(), total);
    // One 0140 and one C010 for each of the 36 establishments, but one 0500 for the company.
    QCOMPARE(doRegistro(merged, QStringLiteral("0140")).size(), 36);
    QCOMPARE(doRegistro(merged, QStringLiteral("C010")).size(), 36);
    QCOMPARE(doRegistro(merged, QStringLiteral("0500")).size(), 1);
    // Block C: one opening, 36 x (C010, C100, C170), 35 x 3 own codes, one closing.
    QCOMPARE(doRegistro(merged, QStringLiteral("C990")), QStringList{QStringLiteral("|C990|%1|").arg(1 + 36 * 3 + 105 + 1)});
    QCOMPARE(merged.last(), QStringLiteral("|9999|%1|").arg(merged.size()));
    QSet<QString> distintos;
    // Codes outside block 9, plus 9001: each has a 9900 line. With 9900, 9990 and 9999 added,
    // these give the count 9900|9900 must hold.
    for (const QString &codigo : codigos(merged))
        if (!codigo.startsWith(u'9') || codigo == u"9001")
            distintos.insert(codigo);
    QVERIFY(distintos.size() > 100);
    QVERIFY(merged.contains(QStringLiteral("|9900|9900|%1|").arg(distintos.size() + 3)));
    // C250 is 180 + 3 × 23 + 1, a register of branch 23.
    QVERIFY(merged.contains(QStringLiteral("|9900|C250|1|")));
    QVERIFY(merged.contains(QStringLiteral("|9900|C010|36|")));
    // The merged file is itself a whole file: it passes the same input check
    // and takes one more establishment, but not one it already holds.
    const QString outra = grava(QStringLiteral("outra.txt"), Estabelecimento{QStringLiteral("12345678099999")});
    // The merged file is an input here, followed by one more establishment.
    QCOMPARE(juntaArquivosPisCofins({saida, outra}, m_dir.filePath(QStringLiteral("de novo.txt"))).linhas,
             total + 3 + 3); // one more 0140 group (0140, 0150, 0200), one more C010 group (C010, C100, C170)
    try {
        // `arquivos.at(1)` is branch 1, which the merged file already holds.
        juntaArquivosPisCofins({saida, arquivos.at(1)}, m_dir.filePath(QStringLiteral("repetida.txt")));
        QFAIL("an establishment was merged twice");
    } catch (const ErroMostrado &e) {
        QVERIFY2(e.message().endsWith(QStringLiteral("o estabelecimento de CNPJ 12345678000199 já está em outro "
                                                     "arquivo da lista.")),
                 qPrintable(e.message()));
    }
    // The refused merge leaves no output.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("repetida.txt"))));
}

void TestJuntaPisCofins::commandLine_data()
{
    // Whether the branch file is whole, or has its last line, the 9999, removed.
    QTest::addColumn<bool>("filialInteira");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("mensagem");

    // The merged file's check is printed as the generators print it.
    QTest::newRow("merged") << true << 0 << "Verificação do arquivo: ";
    QTest::newRow("a truncated branch") << false << 1 << "não pode ser juntado";
}

void TestJuntaPisCofins::commandLine()
{
    QFETCH(bool, filialInteira);
    QFETCH(int, exitCode);
    QFETCH(QString, mensagem);
    const QString matriz = grava(QStringLiteral("matriz.txt"), Estabelecimento{kMatriz});
    QStringList filial = linhasDe(Estabelecimento(kFilial, false));
    if (!filialInteira)
        filial.removeLast();
    const QString caminhoFilial = grava(QStringLiteral("filial.txt"), filial);
    // One output per data row, named by its tag, so one row's file cannot answer for another's.
    const QString saida = m_dir.filePath(QStringLiteral("cli-%1.txt").arg(QTest::currentDataTag()));
    QProcess p;
    // The tool is looked for next to the test binary.
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"),
            {"juntar-piscofins", "--saida", saida, matriz, caminhoFilial});
    QVERIFY(p.waitForFinished(60000));
    // Both streams are joined, so the message is found wherever the tool prints it.
    const QString saidaPadrao = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY2(saidaPadrao.contains(mensagem), qPrintable(saidaPadrao));
    // An output file exists exactly when the tool exits with 0.
    QCOMPARE(QFile::exists(saida), exitCode == 0);
    if (exitCode == 0)
        QCOMPARE(leArquivo(saida).size(), 58);
    else
        QVERIFY(saidaPadrao.contains(QDir::toNativeSeparators(caminhoFilial)));
}

void TestJuntaPisCofins::commandLineKeepsTheHeadOfficeFile()
{
    QTemporaryDir dir;
    QVERIFY(gravaArquivo(dir.filePath(QStringLiteral("MATRIZ.txt")), linhasDe(Estabelecimento(kMatriz))));
    QVERIFY(gravaArquivo(dir.filePath(QStringLiteral("FILIAL.txt")), linhasDe(Estabelecimento(kFilial))));
    QFile matriz(dir.filePath(QStringLiteral("MATRIZ.txt")));
    QVERIFY(matriz.open(QIODevice::ReadOnly));
    const QByteArray antes = matriz.readAll();
    matriz.close();
    QProcess p;
    // The tool runs in the folder, so the output and the inputs are all the same relative name.
    p.setWorkingDirectory(dir.path());
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"),
            {"juntar-piscofins", "--saida", "MATRIZ.txt", "MATRIZ.txt", "FILIAL.txt"});
    QVERIFY(p.waitForFinished(60000));
    const QString erro = QString::fromUtf8(p.readAllStandardError());
    QVERIFY(p.exitCode() != 0);
    QVERIFY2(erro.contains(QStringLiteral("O arquivo de saída MATRIZ.txt é o arquivo MATRIZ.txt, um dos que serão "
                                          "juntados")),
             qPrintable(erro));
    QVERIFY(matriz.open(QIODevice::ReadOnly));
    QCOMPARE(matriz.readAll(), antes);
    // Only the two inputs remain; nothing else was written.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestJuntaPisCofins::demoHeadOfficeAndBranchPassTheCheck()
{
    // The same demo company's head office and one of its branches (another
    // establishment number in the CNPJ), each generating its own file.
    QStringList arquivos;
    QList<QStringList> linhas;
    for (int estabelecimento : {1, 2}) {
        const QString pasta = m_dir.filePath(QStringLiteral("demo%1").arg(estabelecimento));
        // The two databases differ only in `estabelecimento`, which is set right after this.
        DemoOptions opcoes{QDate(2026, 2, 1), 1, 11};
        opcoes.estabelecimento = estabelecimento;
        createDemoDatabase(pasta + QStringLiteral(".db"), opcoes);
        std::unique_ptr<Database> db = openTestDatabase(pasta + QStringLiteral(".db"), false);
        sped::piscofins::SpedPisCofinsParams p;
        p.periodo = Period::month(2026, 2);
        p.dtEmissaoNFCe = 0;
        // Each establishment generates its own file in its own folder.
        arquivos << sped::piscofins::gerarArquivoSpedPisCofins(*db, p, pasta).caminho;
        linhas << leArquivo(arquivos.last());
    }
    // The first line shows the establishment number within each file's CNPJ: 0001 for the head
    // office and 0002 for the branch.
    QVERIFY(linhas[0].first().contains(QStringLiteral("0001")));
    QVERIFY(linhas[1].first().contains(QStringLiteral("0002")));
    const sped::ArquivoGerado juntado = juntaArquivosPisCofins(arquivos, m_dir.filePath(QStringLiteral("empresa.txt")));
    QStringList textos;
    // At most twenty findings are joined into the failure message.
    for (const sped::Achado &a : juntado.verificacao.achados.mid(0, 20))
        textos << a.texto();
    QVERIFY2(juntado.verificacao.semProblemas(), qPrintable(textos.join(u'\n')));
    const QStringList merged = leArquivo(juntado.caminho);
    QCOMPARE(doRegistro(merged, QStringLiteral("0140")).size(), 2);
    QCOMPARE(doRegistro(merged, QStringLiteral("C010")).size(), 2);
    // Each M400 and M800 of the merge is the sum of the inputs' lines of its
    // CST and account.
    for (const QString &registro : {QStringLiteral("M400"), QStringLiteral("M800")}) {
        // Key is CST and account (fields 2 and 4), value the amount in field 3, summed over both
        // input files.
        QMap<QString, Valor> soma;
        for (const QStringList &arquivo : linhas)
            for (const QString &l : doRegistro(arquivo, registro))
                soma[l.section(u'|', 2, 2) + u'|' + l.section(u'|', 4, 4)] += *Valor::doTexto(l.section(u'|', 3, 3));
        QVERIFY2(!soma.isEmpty(), qPrintable(registro));
        QMap<QString, Valor> juntada;
        for (const QString &l : doRegistro(merged, registro))
            juntada[l.section(u'|', 2, 2) + u'|' + l.section(u'|', 4, 4)] += *Valor::doTexto(l.section(u'|', 3, 3));
        // The merge has the same keys, the same sums to two decimals, and one line per key.
        QCOMPARE(juntada.keys(), soma.keys());
        for (auto it = soma.cbegin(); it != soma.cend(); ++it)
            QCOMPARE(juntada.value(it.key()).texto(2), it->texto(2));
        QCOMPARE(doRegistro(merged, registro).size(), soma.size());
    }
}

QTEST_GUILESS_MAIN(TestJuntaPisCofins)
#include "tst_juntapiscofins.moc"
