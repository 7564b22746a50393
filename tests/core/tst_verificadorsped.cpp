/*
 * Tests the SPED file verifier against files whose every count is known. The correct EFD ICMS/IPI
 * and EFD Contribuições files are lists of lines; a Troca maps 1-based line numbers to new bytes,
 * and arquivoCom joins the result with CR LF. verifica runs VerificadorSped over those bytes in
 * memory and collects its findings. confereUmAchado then checks one finding against the current
 * data row. A Troca that adds or removes lines also rewrites the x990, 9900, 9990 and 9999 counts
 * it disturbs, so the planted fault is the only error. Other tests cover the layout tables per
 * version, file type detection from the header, unreadable files, and the command-line tool's
 * output and exit codes.
 */
#include "erros/Erros.h"
#include "sped/verificacao/LeiauteSped.h"
#include "sped/verificacao/VerificadorSped.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::sped;

namespace {

// A small EFD ICMS/IPI file of layout 020, correct in every respect: one
// entry invoice with its text, item and analytic line, the empty blocks, and
// block 9 counted by hand (65 lines).
const QList<QByteArray> kArquivoCorreto = {
    "|0000|020|0|01022026|28022026|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|||B|1|", // 1
    "|0001|0|",
    "|0150|P1|FORNECEDOR UM|1058|11444777000161|||3550308||RUA A|10||CENTRO|",
    "|0190|UN|UNIDADE|",
    "|0200|10|PRODUTO DEZ|||UN|00|22030000||||18,00||", // 5
    "|0450|1|TEXTO COMPLEMENTAR|",
    "|0500|01012026|01|A|1|1|CONTA UM|",
    "|0990|8|",
    "|B001|1|",
    "|B990|2|", // 10
    "|C001|0|",
    "|C100|0|1|P1|55|00|001|123|35260211444777000161550010000001231000001235|05022026|05022026|100,00|0|0,00|0,00|"
    "100,00|9|0,00|0,00|0,00|100,00|18,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
    "|C110|1|TEXTO|",
    "|C170|1|10||1,00000|UN|100,00|0,00|0|000|1102||100,00|18,00|18,00|0,00|0,00|0,00|0|||0,00|0,00|0,00|50|100,00|"
    "1,6500|||1,65|50|100,00|7,6000|||7,60|1|0,00|",
    "|C190|000|1102|18,00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||", // 15
    "|C990|6|",
    "|D001|1|",
    "|D990|2|",
    "|E001|1|",
    "|E990|2|", // 20
    "|G001|1|",
    "|G990|2|",
    "|H001|1|",
    "|H990|2|",
    "|K001|1|", // 25
    "|K990|2|",
    "|1001|0|",
    "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|",
    "|1990|3|",
    "|9001|0|", // 30
    "|9900|0000|1|",
    "|9900|0001|1|",
    "|9900|0150|1|",
    "|9900|0190|1|",
    "|9900|0200|1|", // 35
    "|9900|0450|1|",
    "|9900|0500|1|",
    "|9900|0990|1|",
    "|9900|B001|1|",
    "|9900|B990|1|", // 40
    "|9900|C001|1|",
    "|9900|C100|1|",
    "|9900|C110|1|",
    "|9900|C170|1|",
    "|9900|C190|1|", // 45
    "|9900|C990|1|",
    "|9900|D001|1|",
    "|9900|D990|1|",
    "|9900|E001|1|",
    "|9900|E990|1|", // 50
    "|9900|G001|1|",
    "|9900|G990|1|",
    "|9900|H001|1|",
    "|9900|H990|1|",
    "|9900|K001|1|", // 55
    "|9900|K990|1|",
    "|9900|1001|1|",
    "|9900|1010|1|",
    "|9900|1990|1|",
    "|9900|9001|1|", // 60
    "|9900|9900|33|",
    "|9900|9990|1|",
    "|9900|9999|1|",
    "|9990|36|",
    "|9999|65|", // 65
};

// A small EFD Contribuições file of layout 006, correct in every respect:
// block 0 with the establishment's participant, unit, item, text and
// account, one entry invoice with its text and item, the empty blocks, and
// block 9 counted by hand (61 lines).
QList<QByteArray> contribuicoesCorreto()
{
    // The 28 lines of blocks 0 to 1 plus 9001; the loop below appends block 9 after them. Index i
    // of the list is line i + 1, so the Contribuições data rows index it with the line number
    // minus one, as they do with kArquivoCorreto.
    QList<QByteArray> linhas = {
        "|0000|006|0|||01022026|28022026|EMPRESA TESTE LTDA|11222333000181|SP|3550308||00|2|", // 1
        "|0001|0|",
        "|0100|CONTADOR|12345678909|1SP000000O0||01014000|RUA A|1||CENTRO|||a@b.com|3550308|",
        "|0110|1|1|1||",
        "|0140||EMPRESA TESTE LTDA|11222333000181|SP|110042490114|3550308|||", // 5
        "|0150|P1|FORNECEDOR UM|1058|11444777000161|||3550308||RUA A|10||CENTRO|",
        "|0190|UN|UN.|",
        "|0200|10|PRODUTO DEZ|||UN|00|22030000||22||18,00|",
        "|0450|1|TEXTO COMPLEMENTAR|",
        "|0500|01012026|01|A|1|1|CONTA UM|||", // 10
        "|0990|11|",
        "|A001|1|",
        "|A990|2|",
        "|C001|0|",
        "|C010|11222333000181|2|", // 15
        "|C100|0|1|P1|55|00|001|123|35260211444777000161550010000001231000001235|05022026|05022026|100,00|0|0,00|"
        "0,00|100,00|9|0,00|0,00|0,00|100,00|18,00|0,00|0,00|0,00|1,65|7,60|0,00|0,00|",
        "|C110|1|TEXTO|",
        "|C170|1|10||1,00000|UN|100,00|0,00|0|000|1102||100,00|18,00|18,00|0,00|0,00|0,00|0|||0,00|0,00|0,00|50|"
        "100,00|1,6500|||1,65|50|100,00|7,6000|||7,60|1|",
        "|C990|6|",
        "|D001|1|", // 20
        "|D990|2|",
        "|F001|1|",
        "|F990|2|",
        "|M001|1|",
        "|M990|2|", // 25
        "|1001|1|",
        "|1990|2|",
        "|9001|0|",
    };
    for (const char *reg : {"0000", "0001", "0100", "0110", "0140", "0150", "0190", "0200", "0450", "0500",
                            "0990", "A001", "A990", "C001", "C010", "C100", "C110", "C170", "C990", "D001",
                            "D990", "F001", "F990", "M001", "M990", "1001", "1990", "9001"})
        linhas << "|9900|" + QByteArray(reg) + "|1|"; // 29 to 56
    // 9900 declares 31 of itself: the 28 registers above plus 9900, 9990 and 9999. Block 9 is
    // 9001, 31 lines of 9900, 9990 and 9999, which makes 34. The file has 28 + 28 + 5 = 61 lines.
    linhas << "|9900|9900|31|" << "|9900|9990|1|" << "|9900|9999|1|" << "|9990|34|" << "|9999|61|";
    return linhas;
}

// Line number (1-based, of the correct file) -> its new bytes; an empty
// value removes the line. A replacement without its own line end gets CR LF.
using Troca = QMap<int, QByteArray>;

QByteArray arquivoCom(const Troca &trocas, const QList<QByteArray> &correto = kArquivoCorreto)
{
    QByteArray bytes;
    for (int i = 0; i < correto.size(); ++i) {
        const int numero = i + 1;
        // A key present with an empty QByteArray (written `{}` in the rows) counts as removal.
        // contains() is checked first, so an absent key keeps the original line.
        const QByteArray linha = trocas.contains(numero) ? trocas.value(numero) : correto[i];
        if (linha.isEmpty())
            continue;
        // A replacement already ending in LF is kept as written, which lets a row plant a bare-LF
        // line ending. Inner lines of a multi-line replacement carry their own CR LF; only the
        // last line gets one here.
        bytes += linha.endsWith('\n') ? linha : linha + "\r\n";
    }
    return bytes;
}

// Adds `mais` to the count of the line that starts with `prefixo`.
void somaAoCampo(QByteArray &bytes, const QByteArray &prefixo, int mais)
{
    // The count is the text between the prefix and the next '|'. The search looks for LF + prefix,
    // so the line must follow a line end, and a prefix such as "|9900|9900|" cannot match inside
    // another line. Example: "|9999|61|" with mais 8 becomes "|9999|69|".
    const qsizetype i = bytes.indexOf("\n" + prefixo) + 1 + prefixo.size();
    const qsizetype fim = bytes.indexOf('|', i);
    bytes.replace(i, fim - i, QByteArray::number(bytes.mid(i, fim - i).toInt() + mais));
}

// Blocks I and P of EFD Contribuições, without data, in their places after
// blocks F and M, with their 9900 lines and the counts of block 9.
// `trocas` apply to the file without them, whose line numbers stay the same.
QByteArray contribuicoesCom(const Troca &trocas)
{
    QByteArray bytes = arquivoCom(trocas, contribuicoesCorreto());
    // Inserts `novas` right after the whole line `linha`: past the LF before it, the line itself
    // and its CR LF. It returns false when the line is not found, for instance because a troca
    // changed or removed it.
    const auto depois = [&](const QByteArray &linha, const QByteArray &novas) {
        const qsizetype i = bytes.indexOf("\n" + linha);
        if (i >= 0)
            bytes.insert(i + 1 + linha.size() + 2, novas);
        return i >= 0;
    };
    int acrescimos = 0;
    // A block counts only when both its own lines and its 9900 lines went in. Each block adds two
    // 9900 lines to block 9 and two lines elsewhere.
    if (depois("|F990|2|", "|I001|1|\r\n|I990|2|\r\n") && depois("|9900|F990|1|", "|9900|I001|1|\r\n|9900|I990|1|\r\n"))
        acrescimos += 2;
    if (depois("|M990|2|", "|P001|1|\r\n|P990|2|\r\n") && depois("|9900|M990|1|", "|9900|P001|1|\r\n|9900|P990|1|\r\n"))
        acrescimos += 2;
    // With both blocks added, acrescimos is 4: 9900|9900 goes from 31 to 35, 9990 from 34 to 38,
    // and 9999 from 61 to 69, because the file gains four block lines and four 9900 lines.
    somaAoCampo(bytes, "|9900|9900|", acrescimos);
    somaAoCampo(bytes, "|9990|", acrescimos);
    somaAoCampo(bytes, "|9999|", 2 * acrescimos);
    return bytes;
}

// The same without the lines of block `letra` and its 9900 lines.
QByteArray semBloco(QByteArray bytes, char letra)
{
    // Both lines are written with the empty-block values (IND_MOV 1, count 2) and with CR LF, so
    // they match only the lines contribuicoesCom inserted.
    const QByteArray abertura = '|' + QByteArray(1, letra) + "001|1|\r\n", fechamento = '|' + QByteArray(1, letra) + "990|2|\r\n";
    // The 9900 lines first: they end as the block's own lines do.
    for (const QByteArray &linha : {"|9900" + abertura.left(5) + "|1|\r\n", "|9900" + fechamento.left(5) + "|1|\r\n",
                                    abertura, fechamento})
        bytes.replace(linha, QByteArray());
    // Block 9 loses the two 9900 lines, so both the 9900 count and the 9990 count drop by 2. The
    // file loses four lines in all.
    somaAoCampo(bytes, "|9900|9900|", -2);
    somaAoCampo(bytes, "|9990|", -2);
    somaAoCampo(bytes, "|9999|", -4);
    return bytes;
}

// Reads the bytes through a QBuffer, so the verifier runs on the same QIODevice path it would use
// for a file, with nothing written to disk. The lambda appends the findings in the order the
// verifier passes them.
QList<Achado> verifica(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<Achado> achados;
    VerificadorSped([&](const Achado &a) { achados << a; }).verifica(buffer);
    return achados;
}

// Joins the texts of the findings one per line. An empty list gives an empty string, which
// contribuicoesBlocksByPeriodAndContent compares against directly. The other tests use it as the
// failure message.
QString lista(const QList<Achado> &achados)
{
    QStringList textos;
    for (const Achado &a : achados)
        textos << a.texto();
    return textos.join(u'\n');
}

// The one finding of severity `gravidade` a data row of `linha`, `registro`,
// `campo` and the start of `descricao` expects. A fault may also leave a
// finding of the other severity behind (a text code changed in C110 leaves
// its 0450 unused): that one is not the row's concern.
void confereUmAchado(const QList<Achado> &todos)
{
    // The QFETCH calls read the columns of the data row currently running. Only a test whose _data
    // function declares linha, registro, campo, descricao and gravidade with these types may call
    // this.
    QFETCH(qint64, linha);
    QFETCH(QString, registro);
    QFETCH(int, campo);
    QFETCH(QString, descricao);
    QFETCH(Gravidade, gravidade);
    QList<Achado> achados;
    for (const Achado &a : todos)
        if (a.gravidade == gravidade)
            achados << a;
    // The failure message lists every finding, not just those of the filtered severity, so an
    // unexpected extra error or warning shows up in the test output.
    QVERIFY2(achados.size() == 1, qPrintable(lista(todos)));
    const Achado &a = achados.first();
    QCOMPARE(a.linha, linha);
    QCOMPARE(a.registro, registro);
    QCOMPARE(a.campo, campo);
    // Only the start of the description is compared. Rows can leave out trailing detail, such as a
    // position or the list of the other fields.
    QVERIFY2(a.descricao.startsWith(descricao), qPrintable(a.descricao));
}

// Block 9 after one line of block 0 to C is removed together with its 9900
// line: one register less, one line less in all.
Troca semUmRegistro(int linha9900)
{
    // Sets the 9900 count to 32 (from 33) and the 9990 count to 35 (from 36) because one 9900 line
    // is gone. 9999 drops by two, from 65 to 63, because the caller also removes the register's
    // own line.
    return {{linha9900, {}}, {61, "|9900|9900|32|"}, {64, "|9990|35|"}, {65, "|9999|63|"}};
}

// Block D with one freight document (line 18) and its analytic line, with
// their counts.
Troca comCte(const QByteArray &d100)
{
    return {{17, "|D001|0|\r\n" + d100 + "\r\n|D190|000|1352|12,00|50,00|50,00|6,00|0,00||"},
            {18, "|D990|4|"},
            {47, "|9900|D001|1|\r\n|9900|D100|1|\r\n|9900|D190|1|"},
            {61, "|9900|9900|35|"},
            {64, "|9990|38|"},
            {65, "|9999|69|"}};
}

// An observation (0460) that no register uses, with its counts.
Troca comObservacaoSemUso()
{
    return {{6, "|0450|1|TEXTO COMPLEMENTAR|\r\n|0460|O1|OBSERVACAO|"},
            {8, "|0990|9|"},
            {36, "|9900|0450|1|\r\n|9900|0460|1|"},
            {61, "|9900|9900|34|"},
            {64, "|9990|37|"},
            {65, "|9999|67|"}};
}

// Block 1 with the given 1010 answer for card sales (IND_CART) and `n`
// register 1601 lines of participant P1, with their counts.
Troca comRespostaE1601(char indCart, int n)
{
    // Six N answers, the IND_CART answer, then six more: 14 fields counting REG, with IND_CART as
    // field 8. The rows expect a 1010 finding in that field.
    QByteArray bloco1 = "|1010|N|N|N|N|N|N|" + QByteArray(1, indCart) + "|N|N|N|N|N|N|";
    for (int i = 0; i < n; ++i)
        bloco1 += "\r\n|1601|P1||100,00|0,00|0,00|";
    // Block 1 counts 1001, 1010, the n lines of 1601 and 1990, which is 3 + n.
    Troca t{{28, bloco1}, {29, "|1990|" + QByteArray::number(3 + n) + "|"}};
    // With n = 0, block 9 is unchanged. With n > 0 there is one new 9900 line declaring n, so the
    // file grows by n + 1. Example: n = 2 gives 9999 68, with the 1601 lines at 29 and 30.
    if (n > 0)
        t.insert({{58, "|9900|1010|1|\r\n|9900|1601|" + QByteArray::number(n) + "|"},
                  {61, "|9900|9900|34|"},
                  {64, "|9990|37|"},
                  {65, "|9999|" + QByteArray::number(66 + n) + "|"}});
    return t;
}

// Copies a and inserts all of b. A key in both maps takes b's value, which is how "M400 without
// M410" replaces every line of blocoM.
Troca mais(Troca a, const Troca &b)
{
    a.insert(b);
    return a;
}

} // namespace

// The test's QTemporaryDir is created when the test object is constructed. It holds the files of
// unreadableFileIsOneMessage and commandLineExitCodes.
class TestVerificadorSped : public QObject {
    Q_OBJECT

private slots:
    void correctFileHasNoFinding();
    void plantedFaultIsReportedOnceAtItsLine_data();
    void plantedFaultIsReportedOnceAtItsLine();
    void cardAnswerAgainstRegister1601_data();
    void cardAnswerAgainstRegister1601();
    void contribuicoesReferenceIsReportedOnceAtItsLine_data();
    void contribuicoesReferenceIsReportedOnceAtItsLine();
    void sameCodeInTwoEstablishmentsIsDeclaredInEach();
    void contribuicoesBlocksByPeriodAndContent_data();
    void contribuicoesBlocksByPeriodAndContent();
    void layoutTablesFollowTheVersions_data();
    void layoutTablesFollowTheVersions();
    void fileTypeFromTheHeader_data();
    void fileTypeFromTheHeader();
    void contribuicoesTablesFollowTheVersions_data();
    void contribuicoesTablesFollowTheVersions();
    void headerWithoutLayoutIsOneFinding_data();
    void headerWithoutLayoutIsOneFinding();
    void unreadableFileIsOneMessage();
    void commandLineExitCodes_data();
    void commandLineExitCodes();

private:
    // Every file written during the run goes here, named after the data tag, so rows do not
    // overwrite each other's files.
    QTemporaryDir m_dir;
};

// The baseline: if the hand-counted file produced any finding, every planted-fault row would see
// an extra finding as well.
void TestVerificadorSped::correctFileHasNoFinding()
{
    const QList<Achado> achados = verifica(arquivoCom({}));
    QVERIFY2(achados.isEmpty(), qPrintable(lista(achados)));
}

// Each row plants one fault and names where it must be reported. linha is the line in the produced
// file, after any removals or insertions. campo is the 1-based field with REG as field 1, and 0
// means the whole line or register.
void TestVerificadorSped::plantedFaultIsReportedOnceAtItsLine_data()
{
    QTest::addColumn<Troca>("trocas");
    QTest::addColumn<qint64>("linha");
    QTest::addColumn<QString>("registro");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<Gravidade>("gravidade");

    // Registers and fields.
    QTest::newRow("register not in the version's layout")
        << Troca{{28, "|1X10|N|"}, {58, "|9900|1X10|1|"}} << qint64(28) << "1X10" << 0
        << "O registro 1X10 não existe no leiaute 020." << Gravidade::Erro;
    // The extra trailing field "X" makes four fields where layout 020 has three; the finding
    // points at the register, field 0.
    QTest::newRow("wrong field count") << Troca{{4, "|0190|UN|UNIDADE|X|"}} << qint64(4) << "0190" << 0
                                       << "O registro 0190 tem 3 campos no leiaute 020; a linha tem 4." << Gravidade::Erro;
    // The name field (field 3) holds 101 characters, one over the maximum of 100.
    QTest::newRow("text longer than its size")
        << Troca{{3, "|0150|P1|" + QByteArray(101, 'A') + "|1058|11444777000161|||3550308||RUA A|10||CENTRO|"}}
        << qint64(3) << "0150" << 3 << "Texto com 101 caracteres; o máximo é 100." << Gravidade::Erro;
    // The rate uses a point, so "18.00" fails as a number even though it would parse in a
    // point-decimal locale.
    QTest::newRow("number with a decimal point")
        << Troca{{15, "|C190|000|1102|18.00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||"}} << qint64(15) << "C190" << 4
        << "«18.00» não é um número" << Gravidade::Erro;
    // Field 5 of 0500 must be an integer, so "1,5" is refused for its decimal part.
    QTest::newRow("too many decimals") << Troca{{7, "|0500|01012026|01|A|1,5|1|CONTA UM|"}} << qint64(7) << "0500" << 5
                                       << "«1,5» deve ser um número inteiro." << Gravidade::Erro;
    // 30 February does not exist, so the date is rejected even though it has eight digits.
    QTest::newRow("date not ddmmyyyy") << Troca{{7, "|0500|30022026|01|A|1|1|CONTA UM|"}} << qint64(7) << "0500" << 2
                                       << "«30022026» não é uma data ddmmaaaa válida." << Gravidade::Erro;

    // Hierarchy and order.
    QTest::newRow("child outside its parent")
        << Troca{{7, "|0990|8|"}, {8, "|0500|01012026|01|A|1|1|CONTA UM|"}} << qint64(8) << "0500" << 0
        << "Registro 0500 fora da hierarquia: deve vir dentro de um registro 0001." << Gravidade::Erro;
    QTest::newRow("register out of the layout's order")
        << Troca{{13, kArquivoCorreto[13]}, {14, kArquivoCorreto[12]}} << qint64(14) << "C110" << 0
        << "Registro C110 fora da ordem do leiaute: não pode vir depois do registro C170." << Gravidade::Erro;
    QTest::newRow("blocks out of order")
        << Troca{{17, "|E001|1|"}, {18, "|E990|2|"}, {19, "|D001|1|"}, {20, "|D990|2|"}} << qint64(19) << "D001" << 0
        << "Registro D001 fora da ordem do leiaute: não pode vir depois do registro E990." << Gravidade::Erro;
    QTest::newRow("block without its opening") << mais(semUmRegistro(39), {{9, {}}, {10, "|B990|1|"}}) << qint64(9)
                                               << "B990" << 0 << "Bloco B sem o registro de abertura B001." << Gravidade::Erro;
    QTest::newRow("block without its closing") << mais(semUmRegistro(48), {{18, {}}}) << qint64(17) << "D001" << 0
                                               << "Bloco D sem o registro de encerramento D990." << Gravidade::Erro;
    QTest::newRow("missing block")
        << Troca{{19, {}}, {20, {}}, {49, {}}, {50, {}}, {61, "|9900|9900|31|"}, {64, "|9990|34|"}, {65, "|9999|61|"}}
        << qint64(19) << "G001" << 0 << "Falta o bloco E (registros E001 a E990)." << Gravidade::Erro;
    QTest::newRow("line after 9999") << Troca{{65, "|9999|65|\r\n|0190|UN|UNIDADE|"}} << qint64(66) << "0190" << 0
                                     << "Linha depois do registro 9999, que encerra o arquivo." << Gravidade::Erro;
    QTest::newRow("participant declared twice")
        << Troca{{3, kArquivoCorreto[2] + "\r\n" + kArquivoCorreto[2]}, {8, "|0990|9|"}, {33, "|9900|0150|2|"},
                 {65, "|9999|66|"}}
        << qint64(4) << "0150" << 2 << "«P1» já foi declarado na linha 3." << Gravidade::Erro;
    // Only the end date changes, to a later month, and the finding points at field 5, the period's
    // end.
    QTest::newRow("period across two months")
        << Troca{{1, QByteArray(kArquivoCorreto[0]).replace("|28022026|", "|31032026|")}} << qint64(1) << "0000" << 5
        << "O período de 01/02/2026 a 31/03/2026 não está dentro de um mesmo mês; o arquivo é mensal." << Gravidade::Erro;
    QTest::newRow("file without 9999") << Troca{{63, {}}, {61, "|9900|9900|32|"}, {64, "|9990|34|"}, {65, {}}}
                                       << qint64(63) << "" << 0 << "Falta o registro 9999 no fim do arquivo." << Gravidade::Erro;

    // Counts.
    QTest::newRow("x990 against its block")
        << Troca{{16, "|C990|7|"}} << qint64(16) << "C990" << 2 << "O bloco C tem 6 linhas; o registro declara 7." << Gravidade::Erro;
    QTest::newRow("9900 against the register's lines") << Troca{{44, "|9900|C170|2|"}} << qint64(44) << "9900" << 3
                                                       << "O arquivo tem 1 linha do registro C170; o 9900 declara 2." << Gravidade::Erro;
    // The 9900 for 0450 is removed and the counts are fixed for one 9900 line less. The fault is
    // then reported at the 0450 line, 6, not in block 9.
    QTest::newRow("register missing from 9900")
        << Troca{{36, {}}, {61, "|9900|9900|32|"}, {64, "|9990|35|"}, {65, "|9999|64|"}} << qint64(6) << "0450" << 0
        << "O registro 0450 (1 linha) não consta das linhas 9900 do bloco 9." << Gravidade::Erro;
    // Only the declared count changes. Block 9 has 36 lines: 9001, 33 lines of 9900, 9990 and
    // 9999.
    QTest::newRow("9990 against block 9")
        << Troca{{64, "|9990|37|"}} << qint64(64) << "9990" << 2 << "O bloco 9 tem 36 linhas; o registro declara 37." << Gravidade::Erro;
    // Field 2 of 9999 is the total line count, which here is the whole 65-line file.
    QTest::newRow("9999 against the file")
        << Troca{{65, "|9999|66|"}} << qint64(65) << "9999" << 2 << "O arquivo tem 65 linhas; o registro declara 66." << Gravidade::Erro;
    QTest::newRow("register twice in 9900")
        << Troca{{33, "|9900|0150|1|\r\n|9900|0150|1|"}, {61, "|9900|9900|34|"}, {64, "|9990|37|"}, {65, "|9999|66|"}}
        << qint64(34) << "9900" << 2 << "O registro 0150 já foi declarado na linha 33." << Gravidade::Erro;
    // IND_MOV is field 2 of the x001 line; 2 is neither 0 (with data) nor 1 (without data).
    QTest::newRow("IND_MOV neither 0 nor 1") << Troca{{17, "|D001|2|"}} << qint64(17) << "D001" << 2
                                             << "O indicador de movimento do bloco D deve ser 0 ou 1." << Gravidade::Erro;
    // D001 says the block has data, but D990 still closes it after the opening alone.
    QTest::newRow("IND_MOV 0 in an empty block") << Troca{{17, "|D001|0|"}} << qint64(17) << "D001" << 2
                                                 << "Indicador 0 (bloco com dados), mas o bloco D só tem a abertura" << Gravidade::Erro;
    // C001 says the block is empty while C100, C110, C170 and C190 follow, four data lines.
    QTest::newRow("IND_MOV 1 in a block with data")
        << Troca{{11, "|C001|1|"}} << qint64(11) << "C001" << 2
        << "Indicador 1 (bloco sem dados), mas o bloco C tem 4 linhas de dados." << Gravidade::Erro;

    // Bytes and line ends.
    QTest::newRow("byte outside Windows-1252")
        << Troca{{4,
                  "|0190|UN|UNI\x81"
                  "DADE|"}}
        << qint64(4) << "" << 0 << "Byte 0x81 na posição 13 não é texto Windows-1252." << Gravidade::Erro;
    // "|0190|UN|UNIDADE M" is 18 bytes, so the two-byte É starts at position 19 (counting from 1),
    // as the description says.
    QTest::newRow("text in UTF-8") << Troca{{4, "|0190|UN|UNIDADE M\xC3\x89TRICA|"}} << qint64(4) << "" << 0
                                   << "Texto em UTF-8 na posição 19" << Gravidade::Erro;
    QTest::newRow("UTF-8 byte order mark") << Troca{{1, "\xEF\xBB\xBF" + kArquivoCorreto[0]}} << qint64(1) << "" << 0
                                           << "Marca de UTF-8 (BOM) no início" << Gravidade::Erro;
    // The CR sits between field bytes, so the line still ends with CR LF and only the inner CR is
    // reported.
    QTest::newRow("CR inside a line") << Troca{{4, "|0190|UN|UNI\rDADE|"}} << qint64(4) << "" << 0
                                      << "CR no meio da linha" << Gravidade::Erro;
    QTest::newRow("line ending in LF only") << Troca{{4, "|0190|UN|UNIDADE|\n"}} << qint64(4) << "" << 0
                                            << "A linha termina só com LF; o fim de linha deve ser CR LF." << Gravidade::Erro;

    // Cross-references.
    QTest::newRow("participant not in 0150")
        << Troca{{12, QByteArray(kArquivoCorreto[11]).replace("|P1|", "|P2|")}} << qint64(12) << "C100" << 4
        << "«P2» não está declarado em nenhum registro 0150." << Gravidade::Erro;
    // Field 3 of C170 is the item code; "|1|10||" anchors on NUM_ITEM 1 so that only the code
    // changes.
    QTest::newRow("item not in 0200") << Troca{{14, QByteArray(kArquivoCorreto[13]).replace("|1|10||", "|1|11||")}}
                                      << qint64(14) << "C170" << 3
                                      << "«11» não está declarado em nenhum registro 0200." << Gravidade::Erro;
    // The unit is checked where it is used, in 0200 field 6 within block 0. This is before block 0
    // ends, not at the end of the file.
    QTest::newRow("item's unit not in 0190 (used before block 0 ends)")
        << Troca{{5, "|0200|10|PRODUTO DEZ|||CX|00|22030000||||18,00||"}} << qint64(5) << "0200" << 6
        << "«CX» não está declarado em nenhum registro 0190." << Gravidade::Erro;
    // Only C110 changes. The now unused 0450 may add a warning, which confereUmAchado does not
    // count because the row asks for an error.
    QTest::newRow("text code not in 0450") << Troca{{13, "|C110|2|TEXTO|"}} << qint64(13) << "C110" << 2
                                           << "«2» não está declarado em nenhum registro 0450." << Gravidade::Erro;
    // "|1|0,00|" matches only the end of the C170, whose account code is field 37 here.
    QTest::newRow("account not in 0500") << Troca{{14, QByteArray(kArquivoCorreto[13]).replace("|1|0,00|", "|2|0,00|")}}
                                         << qint64(14) << "C170" << 37
                                         << "«2» não está declarado em nenhum registro 0500." << Gravidade::Erro;

    // C190 against its C100.
    QTest::newRow("C190 ICMS against the invoice's")
        << Troca{{15, "|C190|000|1102|18,00|100,00|100,00|17,00|0,00|0,00|0,00|0,00||"}} << qint64(12) << "C100" << 22
        << "VL_ICMS 18,00 difere da soma de VL_ICMS dos registros C190 (17,00)." << Gravidade::Erro;

    // What the guide asks of the values.
    const QByteArray c100 = kArquivoCorreto[11];
    // 0190 keeps its field count with an empty description in field 3, so the only fault is the
    // required field.
    QTest::newRow("required field empty") << Troca{{4, "|0190|UN||"}} << qint64(4) << "0190" << 3
                                          << "Campo obrigatório vazio." << Gravidade::Erro;
    // IND_FRT is field 17 of C100, and "|100,00|9|" pins the replacement to the 9 that follows the
    // goods value.
    QTest::newRow("code outside its domain")
        << Troca{{12, QByteArray(c100).replace("|100,00|9|", "|100,00|7|")}} << qint64(12) << "C100" << 17
        << "«7» não é um valor aceito para IND_FRT (aceitos: 0, 1, 2, 3, 4, 9)." << Gravidade::Erro;
    // Only the document date (field 10) moves past 28/02/2026. The second date is left as it was.
    QTest::newRow("document dated after the period")
        << Troca{{12, QByteArray(c100).replace("|05022026|05022026|", "|05032026|05022026|")}} << qint64(12)
        << "C100" << 10 << "A data 05/03/2026 é posterior ao fim do período do arquivo (28/02/2026)."
        << Gravidade::Erro;
    // COD_SIT 02 forbids values from COD_PART on, and the finding is placed at field 4, the first
    // of the filled fields it lists.
    QTest::newRow("cancelled invoice with values")
        << Troca{{12, QByteArray(c100).replace("|55|00|", "|55|02|")}} << qint64(12) << "C100" << 4
        << "Documento com COD_SIT 02 (cancelado, denegado ou inutilizado): só REG, IND_OPER, IND_EMIT, COD_MOD, "
           "COD_SIT, SER, NUM_DOC, CHV_NFE podem ser preenchidos; estão preenchidos COD_PART, DT_DOC"
        << Gravidade::Erro;

    // Electronic documents.
    QTest::newRow("NF-e series of one character")
        << Troca{{12, QByteArray(c100).replace("|00|001|", "|00|1|")}} << qint64(12) << "C100" << 7
        << "A série de um documento eletrônico tem 3 caracteres: «1» deve ser «001», como na chave de acesso."
        << Gravidade::Erro;
    // Only the last digit of the access key changes, so the key is wrong only in its check digit.
    // The finding names the expected digit.
    QTest::newRow("access key's check digit")
        << Troca{{12, QByteArray(c100).replace("1000001235|", "1000001234|")}} << qint64(12) << "C100" << 9
        << "O dígito verificador da chave de acesso é 5; a chave traz 4." << Gravidade::Erro;
    // NUM_DOC changes to 124 while the key still carries 123, and the finding is placed on the key
    // (field 9).
    QTest::newRow("number against the access key")
        << Troca{{12, QByteArray(c100).replace("|001|123|", "|001|124|")}} << qint64(12) << "C100" << 9
        << "Na chave de acesso, o número 123 difere de NUM_DOC 124." << Gravidade::Erro;
    QTest::newRow("issuer against the access key")
        << Troca{{3, "|0150|P1|FORNECEDOR UM|1058|11444777000242|||3550308||RUA A|10||CENTRO|"}} << qint64(12)
        << "C100" << 9
        << "Na chave de acesso, o CNPJ 11444777000161 difere do emitente do documento (11444777000242)."
        << Gravidade::Erro;
    const QByteArray cte = "|D100|0|1|P1|57|00|001||456|35260211444777000161570010000004561000004565|05022026|05022026|"
                           "0||50,00|0,00|1|50,00|50,00|6,00|0,00|||3550308|3550308|";
    // As for the NF-e, field 7 is the series, which must have the three characters the key
    // carries.
    QTest::newRow("CT-e series of one character")
        << comCte(QByteArray(cte).replace("|57|00|001|", "|57|00|1|")) << qint64(18) << "D100" << 7
        << "A série de um documento eletrônico tem 3 caracteres: «1» deve ser «001», como na chave de acesso."
        << Gravidade::Erro;
    // The finding points at field 12, the first filled field not allowed for COD_SIT 02, and lists
    // every such field.
    QTest::newRow("cancelled CT-e with values")
        << comCte(QByteArray(cte).replace("|57|00|", "|57|02|")) << qint64(18) << "D100" << 12
        << "Documento com COD_SIT 02 (cancelado, denegado ou inutilizado): só REG, IND_OPER, IND_EMIT, COD_PART, "
           "COD_MOD, COD_SIT, SER, SUB, NUM_DOC, CHV_CTE, DT_DOC podem ser preenchidos; estão preenchidos DT_A_P, "
           "TP_CT-e, VL_DOC"
        << Gravidade::Erro;

    // The layout's arithmetic.
    QTest::newRow("C190 against its C170 (a warning)")
        << Troca{{14, QByteArray(kArquivoCorreto[13]).replace("|18,00|18,00|", "|18,00|17,00|")}} << qint64(15)
        << "C190" << 7
        << "VL_ICMS 18,00 difere da soma de VL_ICMS dos registros C170 de mesmo CST_ICMS, CFOP, ALIQ_ICMS (17,00)."
        << Gravidade::Aviso;
    QTest::newRow("E110's credit balance")
        << Troca{{19, "|E001|0|\r\n|E100|01022026|28022026|\r\n"
                      "|E110|0,00|0,00|0,00|0,00|18,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|10,00|0,00|"},
                 {20, "|E990|4|"},
                 {49, "|9900|E001|1|\r\n|9900|E100|1|\r\n|9900|E110|1|"},
                 {61, "|9900|9900|35|"},
                 {64, "|9990|38|"},
                 {65, "|9999|69|"}}
        << qint64(21) << "E110" << 14
        << "VL_SLD_CREDOR_TRANSPORTAR 10,00 difere de VL_TOT_CREDITOS + VL_AJ_CREDITOS + VL_TOT_AJ_CREDITOS + "
           "VL_ESTORNOS_DEB + VL_SLD_CREDOR_ANT − VL_TOT_DEBITOS − VL_AJ_DEBITOS − VL_TOT_AJ_DEBITOS − "
           "VL_ESTORNOS_CRED, quando positivo (18,00)."
        << Gravidade::Erro;

    // Declarations nobody uses.
    QTest::newRow("unused 0460 (a warning)") << comObservacaoSemUso() << qint64(7) << "0460" << 2
                                             << "«O1» não é usado por nenhum registro do arquivo." << Gravidade::Aviso;
}

// Only the lines of each row are taken here; confereUmAchado reads the expected finding from the
// same row.
void TestVerificadorSped::plantedFaultIsReportedOnceAtItsLine()
{
    QFETCH(Troca, trocas);
    confereUmAchado(verifica(arquivoCom(trocas)));
}

// The 1010 answer for card sales (IND_CART) and the 1601 lines must agree both ways. linha 0 marks
// a row where no finding at all is allowed.
void TestVerificadorSped::cardAnswerAgainstRegister1601_data()
{
    QTest::addColumn<Troca>("trocas");
    QTest::addColumn<qint64>("linha"); // 0: no finding
    QTest::addColumn<QString>("registro");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("descricao");

    // Both agreeing rows must give no finding of either severity.
    QTest::newRow("N without 1601") << comRespostaE1601('N', 0) << qint64(0) << QString() << 0 << QString();
    QTest::newRow("S with 1601") << comRespostaE1601('S', 1) << qint64(0) << QString() << 0 << QString();
    QTest::newRow("S without 1601")
        << comRespostaE1601('S', 0) << qint64(28) << "1010" << 8
        << "O registro 1010 responde «S» para o registro 1601 (vendas com cartão ou instrumento de pagamento "
           "eletrônico), mas o arquivo não tem nenhum registro 1601.";
    QTest::newRow("N with one 1601")
        << comRespostaE1601('N', 1) << qint64(29) << "1601" << 0
        << "O arquivo tem 1 registro 1601, mas o registro 1010 responde «N» para ele (IND_CART): o registro 1601 só "
           "vai no arquivo quando a resposta é «S».";
    QTest::newRow("N with two 1601: one finding at the first")
        << comRespostaE1601('N', 2) << qint64(29) << "1601" << 0
        << "O arquivo tem 2 registros 1601, mas o registro 1010 responde «N» para ele (IND_CART)";
}

// Unlike confereUmAchado, nothing is filtered by severity: exactly one finding of any kind, and it
// must be an error.
void TestVerificadorSped::cardAnswerAgainstRegister1601()
{
    QFETCH(Troca, trocas);
    QFETCH(qint64, linha);
    QFETCH(QString, registro);
    QFETCH(int, campo);
    QFETCH(QString, descricao);
    const QList<Achado> achados = verifica(arquivoCom(trocas));
    if (linha == 0) {
        QVERIFY2(achados.isEmpty(), qPrintable(lista(achados)));
        return;
    }
    QVERIFY2(achados.size() == 1, qPrintable(lista(achados)));
    QCOMPARE(achados.first().linha, linha);
    QCOMPARE(achados.first().registro, registro);
    QCOMPARE(achados.first().campo, campo);
    QVERIFY2(achados.first().descricao.startsWith(descricao), qPrintable(achados.first().descricao));
    QCOMPARE(achados.first().gravidade, Gravidade::Erro);
}

void TestVerificadorSped::contribuicoesReferenceIsReportedOnceAtItsLine_data()
{
    QTest::addColumn<Troca>("trocas");
    QTest::addColumn<qint64>("linha");
    QTest::addColumn<QString>("registro");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<Gravidade>("gravidade");

    // Empty trocas stand for the correct file; the test then asks for no finding, and the other
    // columns go unused.
    QTest::newRow("correct file") << Troca() << qint64(0) << QString() << 0 << QString() << Gravidade::Erro;
    const QByteArray c170 = contribuicoesCorreto().at(17);
    QTest::newRow("participant not in 0150")
        << Troca{{16, QByteArray(contribuicoesCorreto().at(15)).replace("|P1|", "|P9|")}} << qint64(16) << "C100" << 4
        << "«P9» não está declarado em nenhum registro 0150." << Gravidade::Erro;
    QTest::newRow("item not in 0200") << Troca{{18, QByteArray(c170).replace("|1|10||", "|1|99||")}} << qint64(18)
                                      << "C170" << 3 << "«99» não está declarado em nenhum registro 0200." << Gravidade::Erro;
    // Only the unit (field 6) changes. The 0190 of UN goes unused, which is a warning outside this
    // row's severity.
    QTest::newRow("unit not in 0190") << Troca{{18, QByteArray(c170).replace("|UN|", "|KG|")}} << qint64(18)
                                      << "C170" << 6 << "«KG» não está declarado em nenhum registro 0190." << Gravidade::Erro;
    // "|7,60|1|" matches the end of the line, where the account code is field 37.
    QTest::newRow("account not in 0500") << Troca{{18, QByteArray(c170).replace("|7,60|1|", "|7,60|9|")}}
                                         << qint64(18) << "C170" << 37
                                         << "«9» não está declarado em nenhum registro 0500." << Gravidade::Erro;
    // Only the text code of C110 changes, to one that no 0450 declares.
    QTest::newRow("text not in 0450") << Troca{{17, "|C110|7|TEXTO|"}} << qint64(17) << "C110" << 2
                                      << "«7» não está declarado em nenhum registro 0450." << Gravidade::Erro;
    // The establishment's registers keep their place under 0140.
    QTest::newRow("participant before its establishment")
        << Troca{{5, contribuicoesCorreto().at(5)}, {6, contribuicoesCorreto().at(4)}} << qint64(5) << "0150" << 0
        << "Registro 0150 fora da hierarquia: deve vir dentro de um registro 0140." << Gravidade::Erro;
    // A participant of another establishment does not serve this one's documents.
    QTest::newRow("participant of another establishment")
        << Troca{{9, contribuicoesCorreto().at(8) + "\r\n|0140||FILIAL|11222333000262|SP|110042490114|3550308|||\r\n"
                     + QByteArray(contribuicoesCorreto().at(5)).replace("|P1|", "|P2|")},
                 {11, "|0990|13|"},
                 {16, QByteArray(contribuicoesCorreto().at(15)).replace("|P1|", "|P2|")},
                 {33, "|9900|0140|2|"},
                 {34, "|9900|0150|2|"},
                 {61, "|9999|63|"}}
        << qint64(18) << "C100" << 4
        << "«P2» está declarado em um registro 0150 de outro estabelecimento; o do CNPJ 11222333000181 não o declara."
        << Gravidade::Erro;

    // The layout's arithmetic.
    QTest::newRow("C175's PIS against base times rate")
        << Troca{{18, c170 + "\r\n|C175|5102|100,00|0,00|01|100,00|1,6500|||2,00|01|100,00|7,6000|||7,60|||"},
                 {19, "|C990|7|"},
                 {46, "|9900|C170|1|\r\n|9900|C175|1|"},
                 {57, "|9900|9900|32|"},
                 {60, "|9990|35|"},
                 {61, "|9999|63|"}}
        << qint64(19) << "C175" << 10 << "VL_PIS 2,00 difere de VL_BC_PIS × ALIQ_PIS / 100 (1,65)." << Gravidade::Erro;
    QTest::newRow("0111's total")
        << Troca{{4, "|0110|1|2|1||\r\n|0111|100,00|0,00|0,00|0,00|90,00|"},
                 {11, "|0990|12|"},
                 {32, "|9900|0110|1|\r\n|9900|0111|1|"},
                 {57, "|9900|9900|32|"},
                 {60, "|9990|35|"},
                 {61, "|9999|63|"}}
        << qint64(5) << "0111" << 6
        << "REC_BRU_TOTAL 90,00 difere de REC_BRU_NCUM_TRIB_MI + REC_BRU_NCUM_NT_MI + REC_BRU_NCUM_EXP + REC_BRU_CUM "
           "(100,00)."
        << Gravidade::Erro;
    const Troca blocoM = {{24, "|M001|0|\r\n|M400|04|100,00|||\r\n|M410|999|90,00|||"},
                          {25, "|M990|4|"},
                          {52, "|9900|M001|1|\r\n|9900|M400|1|\r\n|9900|M410|1|"},
                          {57, "|9900|9900|33|"},
                          {60, "|9990|36|"},
                          {61, "|9999|65|"}};
    // Block I comes before block M.
    const qint64 m400 = 27;
    // The total is compared with the sum of its M410 children: 100,00 against 90,00, in field 3.
    QTest::newRow("M400 against its M410") << blocoM << m400 << "M400" << 3
                                           << "VL_TOT_REC 100,00 difere da soma de VL_REC dos registros M410 (90,00)."
                                           << Gravidade::Erro;
    // mais overwrites all six keys of blocoM, so the file has an M400 of 0,00 with no M410. The
    // sum would agree, and only the missing child remains.
    QTest::newRow("M400 without M410")
        << mais(blocoM, {{24, "|M001|0|\r\n|M400|04|0,00|||"},
                         {25, "|M990|3|"},
                         {52, "|9900|M001|1|\r\n|9900|M400|1|"},
                         {57, "|9900|9900|32|"},
                         {60, "|9990|35|"},
                         {61, "|9999|63|"}})
        << m400 << "M400" << 0 << "O registro M400 deve ter ao menos um registro M410." << Gravidade::Erro;
}

void TestVerificadorSped::contribuicoesReferenceIsReportedOnceAtItsLine()
{
    QFETCH(Troca, trocas);
    const QList<Achado> achados = verifica(contribuicoesCom(trocas));
    if (trocas.isEmpty())
        QVERIFY2(achados.isEmpty(), qPrintable(lista(achados)));
    else
        confereUmAchado(achados);
}

// In EFD Contribuições each establishment (0140) declares its own
// participants: the same code under two establishments is no repetition.
void TestVerificadorSped::sameCodeInTwoEstablishmentsIsDeclaredInEach()
{
    // The base lines, used to copy the 0150 of P1 under a second 0140.
    const QList<QByteArray> correto = contribuicoesCorreto();
    // After the 0450 line come a new 0140 for another CNPJ and a second 0150 of P1. Blocks 0 and 9
    // and the total (61→63) are recounted; the 9900 lines for 0140 and 0150 declare 2 each.
    const Troca segundo = {
        {9, correto[8] + "\r\n|0140||FILIAL|11222333000262|SP|110042490114|3550308|||\r\n" + correto[5]},
        {11, "|0990|13|"},
        {33, "|9900|0140|2|"},
        {34, "|9900|0150|2|"},
        {61, "|9999|63|"}};
    const QList<Achado> achados = verifica(contribuicoesCom(segundo));
    // The second establishment has no document: its participant is unused.
    QVERIFY2(achados.size() == 1, qPrintable(lista(achados)));
    QCOMPARE(achados.first().texto(),
             QStringLiteral("Linha 11, registro 0150, campo 2 (COD_PART): «P1» não é usado por nenhum registro do arquivo."));
    QCOMPARE(achados.first().gravidade, Gravidade::Aviso);
}

void TestVerificadorSped::contribuicoesBlocksByPeriodAndContent_data()
{
    QTest::addColumn<QByteArray>("bloco"); // the block left out, or none
    QTest::addColumn<QString>("achado");   // empty: none
    QTest::newRow("blocks I and P") << QByteArray() << QString();
    QTest::newRow("without block I after June 2013")
        << QByteArray("I") << "Linha 24, registro M001: Falta o bloco I (registros I001 a I990).";
    // Block P (the payroll substitute contribution) only with 0145.
    QTest::newRow("without block P nor 0145") << QByteArray("P") << QString();
}

// semBloco takes the block's letter as a char, so only the first byte of the column is used.
void TestVerificadorSped::contribuicoesBlocksByPeriodAndContent()
{
    QFETCH(QByteArray, bloco);
    QFETCH(QString, achado);
    const QByteArray arquivo = bloco.isEmpty() ? contribuicoesCom({}) : semBloco(contribuicoesCom({}), bloco.at(0));
    QCOMPARE(lista(verifica(arquivo)), achado);
}

// Field counts per layout version for the registers that change. The QTEST names must match these
// column names exactly.
void TestVerificadorSped::layoutTablesFollowTheVersions_data()
{
    // Fields (REG included) of the registers whose layout changed over the
    // versions the generator writes; 0: not in that version.
    QTest::addColumn<QString>("versao");
    // The c170 column lists C170's field count: 37 in layout 012 and 38 in every other row.
    QTest::addColumn<int>("c170");
    QTest::addColumn<int>("r0220");
    QTest::addColumn<int>("r1010");
    QTest::addColumn<int>("c500");
    QTest::addColumn<int>("b001");
    QTest::addColumn<int>("k010");
    QTest::addColumn<int>("r1601");
    // Layout 005 has no 1010 (0) and no B001, so the blocks checked below have no B.
    QTest::newRow("2012 up to June") << "005" << 38 << 3 << 0 << 40 << 0 << 0 << 0;
    QTest::newRow("2012 from July") << "006" << 38 << 3 << 10 << 40 << 0 << 0 << 0;
    QTest::newRow("2018") << "012" << 37 << 3 << 10 << 40 << 0 << 0 << 0;
    // From 013 on, block B exists, so blocos() must also list B.
    QTest::newRow("2019") << "013" << 38 << 3 << 13 << 40 << 2 << 0 << 0;
    QTest::newRow("2020") << "014" << 38 << 3 << 14 << 40 << 2 << 0 << 0;
    // From 016 on, 0220 has 4 fields and 1601 exists with 6.
    QTest::newRow("2022") << "016" << 38 << 4 << 14 << 40 << 2 << 0 << 6;
    QTest::newRow("2023") << "017" << 38 << 4 << 14 << 40 << 2 << 2 << 6;
    QTest::newRow("2026") << "020" << 38 << 4 << 14 << 40 << 2 << 2 << 6;
}

// carrega must find a table for each version the generator writes; otherwise the optional is empty
// and QVERIFY stops the row.
void TestVerificadorSped::layoutTablesFollowTheVersions()
{
    QFETCH(QString, versao);
    const std::optional<LeiauteSped> leiaute = LeiauteSped::carrega(QStringLiteral("efd-icms-ipi"), versao);
    QVERIFY(leiaute);
    // A register missing from the version's table counts as 0 fields, matching the 0 in the data
    // rows.
    const auto campos = [&](const char *codigo) {
        const RegistroLeiaute *r = leiaute->registro(codigo);
        return r ? int(r->campos.size()) : 0;
    };
    QTEST(campos("C170"), "c170");
    QTEST(campos("0220"), "r0220");
    QTEST(campos("1010"), "r1010");
    QTEST(campos("C500"), "c500");
    QTEST(campos("B001"), "b001");
    QTEST(campos("K010"), "k010");
    QTEST(campos("1601"), "r1601");
    // The block order follows the presence of B001 in the same table, which ties block B's place
    // to its register.
    QCOMPARE(leiaute->blocos(), QByteArray(campos("B001") ? "0BCDEGHK19" : "0CDEGHK19"));
}

void TestVerificadorSped::fileTypeFromTheHeader_data()
{
    QTest::addColumn<QByteArray>("cabecalho");
    QTest::addColumn<bool>("contribuicoes");
    // Layout 006 exists for both files: only the header's shape tells them
    // apart. EFD ICMS/IPI has the period in fields 4 and 5, EFD
    // Contribuições in fields 6 and 7; without two dates in either place
    // the field count decides (15 against 14).
    QTest::newRow("EFD Contribuicoes")
        << QByteArray("|0000|006|0|||01022026|28022026|EMPRESA TESTE LTDA|11222333000181|SP|3550308||00|2|") << true;
    // A rectifying header fills fields 4 and 5 (indicator and receipt number), so the dates are
    // still found in fields 6 and 7.
    QTest::newRow("EFD Contribuicoes rectifying a receipt")
        << "|0000|006|1|4|" + QByteArray(41, '7') + "|01022026|28022026|EMPRESA|11222333000181|SP|3550308||00|2|"
        << true;
    // Neither place holds two valid dates ("1022026" has seven digits), so the 15-field ICMS/IPI
    // count against this 14-field line decides.
    QTest::newRow("EFD Contribuicoes with a malformed start")
        << QByteArray("|0000|006|0|||1022026|28022026|EMPRESA TESTE LTDA|11222333000181|SP|3550308||00|2|") << true;
    QTest::newRow("EFD ICMS/IPI")
        << QByteArray("|0000|006|0|01022026|28022026|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|||B|1|")
        << false;
    // A company named by eight digits is still a name.
    QTest::newRow("EFD ICMS/IPI of a company named 12345678")
        << QByteArray("|0000|006|0|01022026|28022026|12345678|11222333000181||SP|110042490114|3550308|||B|1|") << false;
    // A seven-digit start again, with the line's 15 fields deciding for EFD ICMS/IPI.
    QTest::newRow("EFD ICMS/IPI with a malformed start")
        << QByteArray("|0000|006|0|1022026|28022026|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|||B|1|")
        << false;
}

// The header plus 0001 and 0110 is enough: the test looks only for the two findings it names and
// ignores the rest.
void TestVerificadorSped::fileTypeFromTheHeader()
{
    QFETCH(QByteArray, cabecalho);
    QFETCH(bool, contribuicoes);
    // 0110 (the PIS/COFINS regime) exists only in EFD Contribuições.
    const QList<Achado> achados = verifica(cabecalho + "\r\n|0001|0|\r\n|0110|1|1|1||\r\n");
    const auto algum = [&](int linha, const QString &inicio) {
        return std::any_of(achados.cbegin(), achados.cend(),
                           [&](const Achado &a) { return a.linha == linha && a.descricao.startsWith(inicio); });
    };
    // No field count finding on the header means the layout matched the header's shape.
    QVERIFY2(!algum(1, QStringLiteral("O registro 0000 tem")), qPrintable(lista(achados)));
    // Negated: 0110 must be reported as unknown in layout 006 exactly when the header is of EFD
    // ICMS/IPI.
    QCOMPARE(!algum(3, QStringLiteral("O registro 0110 não existe no leiaute 006")), contribuicoes);
}

// The same checks for the efd-contribuicoes tables: C500 per version, then counts that every
// version must share.
void TestVerificadorSped::contribuicoesTablesFollowTheVersions_data()
{
    // Fields (REG included) of the registers the PIS/COFINS generator writes
    // or will write. C500 carries the electronic document's key in every
    // version, as the generator writes it.
    QTest::addColumn<QString>("versao");
    QTest::addColumn<int>("c500");
    QTest::newRow("2018") << "004" << 15;
    QTest::newRow("2019") << "005" << 15;
    QTest::newRow("2020 on") << "006" << 15;
}

void TestVerificadorSped::contribuicoesTablesFollowTheVersions()
{
    QFETCH(QString, versao);
    const std::optional<LeiauteSped> leiaute = LeiauteSped::carrega(QStringLiteral("efd-contribuicoes"), versao);
    QVERIFY(leiaute);
    const auto campos = [&](const char *codigo) {
        const RegistroLeiaute *r = leiaute->registro(codigo);
        return r ? int(r->campos.size()) : 0;
    };
    QTEST(campos("C500"), "c500");
    // Field counts, REG included, that every row's version must have. QVERIFY2 names the register
    // that fails.
    const QList<QPair<const char *, int>> fixos = {{"0000", 14}, {"0110", 5},  {"0111", 6},  {"0140", 9},
                                                   {"0150", 13}, {"0200", 12}, {"0500", 9},  {"A100", 21},
                                                   {"A170", 18}, {"C010", 3},  {"C100", 29}, {"C170", 37},
                                                   {"C175", 18}, {"C405", 7},  {"C481", 10}, {"M400", 5},
                                                   {"M410", 5},  {"M800", 5},  {"M810", 5}};
    for (const auto &[codigo, quantidade] : fixos)
        QVERIFY2(campos(codigo) == quantidade, codigo);
    QCOMPARE(leiaute->blocos(), QByteArray("0ACDFIMP19"));
    // Participants, units and items hang under the establishment (0140).
    QCOMPARE(leiaute->registro("0150")->pai, QByteArray("0140"));
    // The parent of 0150 is 0140, and C100 hangs under C010. This is why participants are checked
    // per establishment.
    QCOMPARE(leiaute->registro("C100")->pai, QByteArray("C010"));
}

// A header whose version has no table: exactly one finding, at field 2 (COD_VER), and the
// description says the file was not checked.
void TestVerificadorSped::headerWithoutLayoutIsOneFinding_data()
{
    QTest::addColumn<QByteArray>("cabecalho");
    QTest::addColumn<QString>("descricao");
    // Only the version field of the correct ICMS/IPI header changes. The named range comes from
    // the known ICMS/IPI tables.
    QTest::newRow("unknown version") << QByteArray(kArquivoCorreto[0]).replace("|020|", "|099|")
                                     << "Versão de leiaute «099» desconhecida (o programa conhece de 005 a 020); não "
                                        "foi conferido.";
    // The header's shape sets the range reported (004 to 006), although the body is the ICMS/IPI
    // file.
    QTest::newRow("unknown EFD Contribuicoes version")
        << QByteArray("|0000|003|0|||01022026|28022026|EMPRESA TESTE LTDA|11222333000181|SP|3550308||00|2|")
        << "Versão de leiaute «003» desconhecida (o programa conhece de 004 a 006); não foi conferido.";
}

void TestVerificadorSped::headerWithoutLayoutIsOneFinding()
{
    QFETCH(QByteArray, cabecalho);
    QFETCH(QString, descricao);
    // The rest of the file is the correct ICMS/IPI one, so a single finding means nothing after
    // the header was checked.
    const QList<Achado> achados = verifica(arquivoCom({{1, cabecalho}}));
    QVERIFY2(achados.size() == 1, qPrintable(lista(achados)));
    QCOMPARE(achados.first().linha, 1);
    QCOMPARE(achados.first().campo, 2);
    QCOMPARE(achados.first().descricao, descricao);
}

// verificaArquivoSped reports an unreadable path by throwing ErroMostrado. The lambda returns its
// message, or an empty string when nothing is thrown.
void TestVerificadorSped::unreadableFileIsOneMessage()
{
    const auto mensagem = [](const QString &caminho) {
        try {
            verificaArquivoSped(caminho);
        } catch (const ErroMostrado &e) {
            return e.message();
        }
        return QString();
    };
    // A path inside the temporary directory that the test never creates.
    const QString ausente = m_dir.filePath(QStringLiteral("nao-existe.txt"));
    QCOMPARE(mensagem(ausente),
             QStringLiteral("Não foi possível ler o arquivo %1: arquivo não encontrado.").arg(ausente));
    // The directory itself is an existing path that is not a file, and it gets its own message.
    QCOMPARE(mensagem(m_dir.path()),
             QStringLiteral("Não foi possível ler o arquivo %1: não é um arquivo.").arg(m_dir.path()));
}

// Runs the command-line tool on written files. Exit code 1 comes with errors or an unreadable
// file, and 0 with a clean file or warnings only.
void TestVerificadorSped::commandLineExitCodes_data()
{
    QTest::addColumn<QByteArray>("conteudo"); // empty: no file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("saida");
    // A clean file prints its line count and the phrase for no problem.
    QTest::newRow("clean") << arquivoCom({}) << 0 << "65 linhas. Nenhum problema encontrado.";
    QTest::newRow("findings")
        << arquivoCom({{16, "|C990|7|"}, {4, "|0190|UN|UNIDADE|\n"}}) << 1
        << "Erro - Linha 4: A linha termina só com LF; o fim de linha deve ser CR LF.\n"
           "Erro - Linha 16, registro C990, campo 2 (QTD_LIN_C): O bloco C tem 6 linhas; o registro declara 7.\n"
           "%1: 65 linhas. 2 erros encontrados.";
    // Warnings alone let the file through: exit code 0.
    QTest::newRow("warnings only") << arquivoCom(comObservacaoSemUso()) << 0
                                   << "Aviso - Linha 7, registro 0460, campo 2 (COD_OBS): «O1» não é usado por nenhum "
                                      "registro do arquivo.\n%1: 67 linhas. 1 aviso encontrado.";
    // Empty content means no file is written, so the tool gets a path that does not exist.
    QTest::newRow("missing file") << QByteArray() << 1 << "Não foi possível ler o arquivo";
}

void TestVerificadorSped::commandLineExitCodes()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(int, exitCode);
    QFETCH(QString, saida);
    // The data tag names the file, so each row writes its own file in the temporary directory.
    const QString caminho = m_dir.filePath(QStringLiteral("%1.txt").arg(QTest::currentDataTag()));
    if (!conteudo.isEmpty()) {
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(conteudo);
    }
    QProcess p;
    // The tool is looked up next to the test binary and called with the subcommand and the path.
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"),
            {QStringLiteral("verificar"), caminho});
    // waitForFinished returns false if the process has not ended after 60 seconds, which fails the
    // row instead of hanging.
    QVERIFY(p.waitForFinished(60000));
    // Standard output and standard error are joined, so the expected text is found whichever
    // stream the tool writes to.
    const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // Expected texts with %1 get the file's path, so the summary line is checked together with the
    // path it names.
    QVERIFY2(output.contains(saida.contains(u"%1") ? saida.arg(caminho) : saida), qPrintable(output));
    // A crash would still leave an exit code, so the exit status is checked before the code.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
}

QTEST_GUILESS_MAIN(TestVerificadorSped)
#include "tst_verificadorsped.moc"
