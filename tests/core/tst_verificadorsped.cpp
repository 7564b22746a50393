#include "app/Erros.h"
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
    "|C100|0|1|P1|55|00|1|123|35260211444777000161550010000001231000001234|05022026|05022026|100,00|0|0,00|0,00|"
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
        "|C100|0|1|P1|55|00|001|123|35260211444777000161550010000001231000001234|05022026|05022026|100,00|0|0,00|"
        "0,00|100,00|9|0,00|0,00|0,00|100,00|18,00|0,00|0,00|0,00|1,65|7,60|0,00|0,00|",
        "|C110|1|TEXTO|",
        "|C170|1|10||1,00000|UN|100,00|0,00|0|000|1102||100,00|18,00|18,00|0,00|0,00|0,00|0|||0,00|0,00|0,00|50|"
        "100,00|1,6500|||1,65|50|100,00|7,6000|||7,60|1|",
        "|C990|6|",
        "|D001|1|", // 20
        "|D990|2|",
        "|F001|1|",
        "|F990|2|",
        "|I001|1|",
        "|I990|2|", // 25
        "|M001|1|",
        "|M990|2|",
        "|P001|1|",
        "|P990|2|",
        "|1001|1|", // 30
        "|1990|2|",
        "|9001|0|",
    };
    for (const char *reg : {"0000", "0001", "0100", "0110", "0140", "0150", "0190", "0200", "0450", "0500",
                            "0990", "A001", "A990", "C001", "C010", "C100", "C110", "C170", "C990", "D001",
                            "D990", "F001", "F990", "I001", "I990", "M001", "M990", "P001", "P990", "1001",
                            "1990", "9001"})
        linhas << "|9900|" + QByteArray(reg) + "|1|"; // 33 to 64
    linhas << "|9900|9900|35|" << "|9900|9990|1|" << "|9900|9999|1|" << "|9990|38|" << "|9999|69|";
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
        const QByteArray linha = trocas.contains(numero) ? trocas.value(numero) : correto[i];
        if (linha.isEmpty())
            continue;
        bytes += linha.endsWith('\n') ? linha : linha + "\r\n";
    }
    return bytes;
}

QList<Achado> verifica(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<Achado> achados;
    VerificadorSped([&](const Achado &a) { achados << a; }).verifica(buffer);
    return achados;
}

QString lista(const QList<Achado> &achados)
{
    QStringList textos;
    for (const Achado &a : achados)
        textos << a.texto();
    return textos.join(u'\n');
}

// The one finding a data row of `linha`, `registro`, `campo` and the start
// of `descricao` expects.
void confereUmAchado(const QList<Achado> &achados)
{
    QFETCH(qint64, linha);
    QFETCH(QString, registro);
    QFETCH(int, campo);
    QFETCH(QString, descricao);
    QVERIFY2(achados.size() == 1, qPrintable(lista(achados)));
    const Achado &a = achados.first();
    QCOMPARE(a.linha, linha);
    QCOMPARE(a.registro, registro);
    QCOMPARE(a.campo, campo);
    QVERIFY2(a.descricao.startsWith(descricao), qPrintable(a.descricao));
}

// Block 9 after one line of block 0 to C is removed together with its 9900
// line: one register less, one line less in all.
Troca semUmRegistro(int linha9900)
{
    return {{linha9900, {}}, {61, "|9900|9900|32|"}, {64, "|9990|35|"}, {65, "|9999|63|"}};
}

Troca mais(Troca a, const Troca &b)
{
    a.insert(b);
    return a;
}

} // namespace

class TestVerificadorSped : public QObject {
    Q_OBJECT

private slots:
    void correctFileHasNoFinding();
    void plantedFaultIsReportedOnceAtItsLine_data();
    void plantedFaultIsReportedOnceAtItsLine();
    void contribuicoesReferenceIsReportedOnceAtItsLine_data();
    void contribuicoesReferenceIsReportedOnceAtItsLine();
    void sameCodeInTwoEstablishmentsIsDeclaredInEach();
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
    QTemporaryDir m_dir;
};

void TestVerificadorSped::correctFileHasNoFinding()
{
    const QList<Achado> achados = verifica(arquivoCom({}));
    QVERIFY2(achados.isEmpty(), qPrintable(lista(achados)));
}

void TestVerificadorSped::plantedFaultIsReportedOnceAtItsLine_data()
{
    QTest::addColumn<Troca>("trocas");
    QTest::addColumn<qint64>("linha");
    QTest::addColumn<QString>("registro");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("descricao");

    // Registers and fields.
    QTest::newRow("register not in the version's layout")
        << Troca{{13, "|CX10|1|TEXTO|"}, {43, "|9900|CX10|1|"}} << qint64(13) << "CX10" << 0
        << "O registro CX10 não existe no leiaute 020.";
    QTest::newRow("wrong field count") << Troca{{4, "|0190|UN|UNIDADE|X|"}} << qint64(4) << "0190" << 0
                                       << "O registro 0190 tem 3 campos no leiaute 020; a linha tem 4.";
    QTest::newRow("text longer than its size")
        << Troca{{3, "|0150|P1|" + QByteArray(101, 'A') + "|1058|11444777000161|||3550308||RUA A|10||CENTRO|"}}
        << qint64(3) << "0150" << 3 << "Texto com 101 caracteres; o máximo é 100.";
    QTest::newRow("number with a decimal point")
        << Troca{{15, "|C190|000|1102|18.00|100,00|100,00|18,00|0,00|0,00|0,00|0,00||"}} << qint64(15) << "C190" << 4
        << "«18.00» não é um número";
    QTest::newRow("too many decimals") << Troca{{7, "|0500|01012026|01|A|1,5|1|CONTA UM|"}} << qint64(7) << "0500" << 5
                                       << "«1,5» deve ser um número inteiro.";
    QTest::newRow("date not ddmmyyyy") << Troca{{7, "|0500|30022026|01|A|1|1|CONTA UM|"}} << qint64(7) << "0500" << 2
                                       << "«30022026» não é uma data ddmmaaaa válida.";

    // Hierarchy and order.
    QTest::newRow("child outside its parent")
        << Troca{{7, "|0990|8|"}, {8, "|0500|01012026|01|A|1|1|CONTA UM|"}} << qint64(8) << "0500" << 0
        << "Registro 0500 fora da hierarquia: deve vir dentro de um registro 0001.";
    QTest::newRow("register out of the layout's order")
        << Troca{{13, kArquivoCorreto[13]}, {14, kArquivoCorreto[12]}} << qint64(14) << "C110" << 0
        << "Registro C110 fora da ordem do leiaute: não pode vir depois do registro C170.";
    QTest::newRow("blocks out of order")
        << Troca{{17, "|E001|1|"}, {18, "|E990|2|"}, {19, "|D001|1|"}, {20, "|D990|2|"}} << qint64(19) << "D001" << 0
        << "Registro D001 fora da ordem do leiaute: não pode vir depois do registro E990.";
    QTest::newRow("block without its opening") << mais(semUmRegistro(39), {{9, {}}, {10, "|B990|1|"}}) << qint64(9)
                                               << "B990" << 0 << "Bloco B sem o registro de abertura B001.";
    QTest::newRow("block without its closing") << mais(semUmRegistro(48), {{18, {}}}) << qint64(17) << "D001" << 0
                                               << "Bloco D sem o registro de encerramento D990.";
    QTest::newRow("missing block")
        << Troca{{19, {}}, {20, {}}, {49, {}}, {50, {}}, {61, "|9900|9900|31|"}, {64, "|9990|34|"}, {65, "|9999|61|"}}
        << qint64(19) << "G001" << 0 << "Falta o bloco E (registros E001 a E990).";
    QTest::newRow("line after 9999") << Troca{{65, "|9999|65|\r\n|0190|UN|UNIDADE|"}} << qint64(66) << "0190" << 0
                                     << "Linha depois do registro 9999, que encerra o arquivo.";
    QTest::newRow("participant declared twice")
        << Troca{{3, kArquivoCorreto[2] + "\r\n" + kArquivoCorreto[2]}, {8, "|0990|9|"}, {33, "|9900|0150|2|"},
                 {65, "|9999|66|"}}
        << qint64(4) << "0150" << 2 << "«P1» já foi declarado na linha 3.";
    QTest::newRow("period across two months")
        << Troca{{1, QByteArray(kArquivoCorreto[0]).replace("|28022026|", "|31032026|")}} << qint64(1) << "0000" << 5
        << "O período de 01/02/2026 a 31/03/2026 não está dentro de um mesmo mês; o arquivo é mensal.";
    QTest::newRow("file without 9999") << Troca{{63, {}}, {61, "|9900|9900|32|"}, {64, "|9990|34|"}, {65, {}}}
                                       << qint64(63) << "" << 0 << "Falta o registro 9999 no fim do arquivo.";

    // Counts.
    QTest::newRow("x990 against its block")
        << Troca{{16, "|C990|7|"}} << qint64(16) << "C990" << 2 << "O bloco C tem 6 linhas; o registro declara 7.";
    QTest::newRow("9900 against the register's lines") << Troca{{44, "|9900|C170|2|"}} << qint64(44) << "9900" << 3
                                                       << "O arquivo tem 1 linha do registro C170; o 9900 declara 2.";
    QTest::newRow("register missing from 9900")
        << Troca{{36, {}}, {61, "|9900|9900|32|"}, {64, "|9990|35|"}, {65, "|9999|64|"}} << qint64(6) << "0450" << 0
        << "O registro 0450 (1 linha) não consta das linhas 9900 do bloco 9.";
    QTest::newRow("9990 against block 9")
        << Troca{{64, "|9990|37|"}} << qint64(64) << "9990" << 2 << "O bloco 9 tem 36 linhas; o registro declara 37.";
    QTest::newRow("9999 against the file")
        << Troca{{65, "|9999|66|"}} << qint64(65) << "9999" << 2 << "O arquivo tem 65 linhas; o registro declara 66.";
    QTest::newRow("register twice in 9900")
        << Troca{{33, "|9900|0150|1|\r\n|9900|0150|1|"}, {61, "|9900|9900|34|"}, {64, "|9990|37|"}, {65, "|9999|66|"}}
        << qint64(34) << "9900" << 2 << "O registro 0150 já foi declarado na linha 33.";
    QTest::newRow("IND_MOV neither 0 nor 1") << Troca{{17, "|D001|2|"}} << qint64(17) << "D001" << 2
                                             << "O indicador de movimento do bloco D deve ser 0 ou 1.";
    QTest::newRow("IND_MOV 0 in an empty block") << Troca{{17, "|D001|0|"}} << qint64(17) << "D001" << 2
                                                 << "Indicador 0 (bloco com dados), mas o bloco D só tem a abertura";
    QTest::newRow("IND_MOV 1 in a block with data")
        << Troca{{11, "|C001|1|"}} << qint64(11) << "C001" << 2
        << "Indicador 1 (bloco sem dados), mas o bloco C tem 4 linhas de dados.";

    // Bytes and line ends.
    QTest::newRow("byte outside Windows-1252")
        << Troca{{4,
                  "|0190|UN|UNI\x81"
                  "DADE|"}}
        << qint64(4) << "" << 0 << "Byte 0x81 na posição 13 não é texto Windows-1252.";
    QTest::newRow("text in UTF-8") << Troca{{4, "|0190|UN|UNIDADE M\xC3\x89TRICA|"}} << qint64(4) << "" << 0
                                   << "Texto em UTF-8 na posição 19";
    QTest::newRow("UTF-8 byte order mark") << Troca{{1, "\xEF\xBB\xBF" + kArquivoCorreto[0]}} << qint64(1) << "" << 0
                                           << "Marca de UTF-8 (BOM) no início";
    QTest::newRow("CR inside a line") << Troca{{4, "|0190|UN|UNI\rDADE|"}} << qint64(4) << "" << 0
                                      << "CR no meio da linha";
    QTest::newRow("line ending in LF only") << Troca{{4, "|0190|UN|UNIDADE|\n"}} << qint64(4) << "" << 0
                                            << "A linha termina só com LF; o fim de linha deve ser CR LF.";

    // Cross-references.
    QTest::newRow("participant not in 0150")
        << Troca{{12, QByteArray(kArquivoCorreto[11]).replace("|P1|", "|P2|")}} << qint64(12) << "C100" << 4
        << "«P2» não está declarado em nenhum registro 0150.";
    QTest::newRow("item not in 0200") << Troca{{14, QByteArray(kArquivoCorreto[13]).replace("|1|10||", "|1|11||")}}
                                      << qint64(14) << "C170" << 3
                                      << "«11» não está declarado em nenhum registro 0200.";
    QTest::newRow("item's unit not in 0190 (used before block 0 ends)")
        << Troca{{5, "|0200|10|PRODUTO DEZ|||CX|00|22030000||||18,00||"}} << qint64(5) << "0200" << 6
        << "«CX» não está declarado em nenhum registro 0190.";
    QTest::newRow("text code not in 0450") << Troca{{13, "|C110|2|TEXTO|"}} << qint64(13) << "C110" << 2
                                           << "«2» não está declarado em nenhum registro 0450.";
    QTest::newRow("account not in 0500") << Troca{{14, QByteArray(kArquivoCorreto[13]).replace("|1|0,00|", "|2|0,00|")}}
                                         << qint64(14) << "C170" << 37
                                         << "«2» não está declarado em nenhum registro 0500.";

    // C190 against its C100.
    QTest::newRow("C190 ICMS against the invoice's")
        << Troca{{15, "|C190|000|1102|18,00|100,00|100,00|17,00|0,00|0,00|0,00|0,00||"}} << qint64(12) << "C100" << 22
        << "VL_ICMS 18,00 difere da soma de VL_ICMS dos registros C190 (17,00).";
}

void TestVerificadorSped::plantedFaultIsReportedOnceAtItsLine()
{
    QFETCH(Troca, trocas);
    confereUmAchado(verifica(arquivoCom(trocas)));
}

void TestVerificadorSped::contribuicoesReferenceIsReportedOnceAtItsLine_data()
{
    QTest::addColumn<Troca>("trocas");
    QTest::addColumn<qint64>("linha");
    QTest::addColumn<QString>("registro");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("descricao");

    QTest::newRow("correct file") << Troca() << qint64(0) << QString() << 0 << QString();
    const QByteArray c170 = contribuicoesCorreto().at(17);
    QTest::newRow("participant not in 0150")
        << Troca{{16, QByteArray(contribuicoesCorreto().at(15)).replace("|P1|", "|P9|")}} << qint64(16) << "C100" << 4
        << "«P9» não está declarado em nenhum registro 0150.";
    QTest::newRow("item not in 0200") << Troca{{18, QByteArray(c170).replace("|1|10||", "|1|99||")}} << qint64(18)
                                      << "C170" << 3 << "«99» não está declarado em nenhum registro 0200.";
    QTest::newRow("unit not in 0190") << Troca{{18, QByteArray(c170).replace("|UN|", "|KG|")}} << qint64(18)
                                      << "C170" << 6 << "«KG» não está declarado em nenhum registro 0190.";
    QTest::newRow("account not in 0500") << Troca{{18, QByteArray(c170).replace("|7,60|1|", "|7,60|9|")}}
                                         << qint64(18) << "C170" << 37
                                         << "«9» não está declarado em nenhum registro 0500.";
    QTest::newRow("text not in 0450") << Troca{{17, "|C110|7|TEXTO|"}} << qint64(17) << "C110" << 2
                                      << "«7» não está declarado em nenhum registro 0450.";
    // The establishment's registers keep their place under 0140.
    QTest::newRow("participant before its establishment")
        << Troca{{5, contribuicoesCorreto().at(5)}, {6, contribuicoesCorreto().at(4)}} << qint64(5) << "0150" << 0
        << "Registro 0150 fora da hierarquia: deve vir dentro de um registro 0140.";
}

void TestVerificadorSped::contribuicoesReferenceIsReportedOnceAtItsLine()
{
    QFETCH(Troca, trocas);
    const QList<Achado> achados = verifica(arquivoCom(trocas, contribuicoesCorreto()));
    if (trocas.isEmpty())
        QVERIFY2(achados.isEmpty(), qPrintable(lista(achados)));
    else
        confereUmAchado(achados);
}

// In EFD Contribuições each establishment (0140) declares its own
// participants: the same code under two establishments is no repetition.
void TestVerificadorSped::sameCodeInTwoEstablishmentsIsDeclaredInEach()
{
    const QList<QByteArray> correto = contribuicoesCorreto();
    const Troca segundo = {
        {9, correto[8] + "\r\n|0140||FILIAL|11222333000262|SP|110042490114|3550308|||\r\n" + correto[5]},
        {11, "|0990|13|"},
        {37, "|9900|0140|2|"},
        {38, "|9900|0150|2|"},
        {69, "|9999|71|"}};
    const QList<Achado> achados = verifica(arquivoCom(segundo, correto));
    QVERIFY2(achados.isEmpty(), qPrintable(lista(achados)));
}

void TestVerificadorSped::layoutTablesFollowTheVersions_data()
{
    // Fields (REG included) of the registers whose layout changed over the
    // versions the generator writes; 0: not in that version.
    QTest::addColumn<QString>("versao");
    QTest::addColumn<int>("c170");
    QTest::addColumn<int>("r0220");
    QTest::addColumn<int>("r1010");
    QTest::addColumn<int>("c500");
    QTest::addColumn<int>("b001");
    QTest::addColumn<int>("k010");
    QTest::addColumn<int>("r1601");
    QTest::newRow("2012 up to June") << "005" << 38 << 3 << 0 << 40 << 0 << 0 << 0;
    QTest::newRow("2012 from July") << "006" << 38 << 3 << 10 << 40 << 0 << 0 << 0;
    QTest::newRow("2018") << "012" << 37 << 3 << 10 << 40 << 0 << 0 << 0;
    QTest::newRow("2019") << "013" << 38 << 3 << 13 << 40 << 2 << 0 << 0;
    QTest::newRow("2020") << "014" << 38 << 3 << 14 << 40 << 2 << 0 << 0;
    QTest::newRow("2022") << "016" << 38 << 4 << 14 << 40 << 2 << 0 << 6;
    QTest::newRow("2023") << "017" << 38 << 4 << 14 << 40 << 2 << 2 << 6;
    QTest::newRow("2026") << "020" << 38 << 4 << 14 << 40 << 2 << 2 << 6;
}

void TestVerificadorSped::layoutTablesFollowTheVersions()
{
    QFETCH(QString, versao);
    const std::optional<LeiauteSped> leiaute = LeiauteSped::carrega(QStringLiteral("efd-icms-ipi"), versao);
    QVERIFY(leiaute);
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
    QTest::newRow("EFD Contribuicoes rectifying a receipt")
        << "|0000|006|1|4|" + QByteArray(41, '7') + "|01022026|28022026|EMPRESA|11222333000181|SP|3550308||00|2|"
        << true;
    QTest::newRow("EFD Contribuicoes with a malformed start")
        << QByteArray("|0000|006|0|||1022026|28022026|EMPRESA TESTE LTDA|11222333000181|SP|3550308||00|2|") << true;
    QTest::newRow("EFD ICMS/IPI")
        << QByteArray("|0000|006|0|01022026|28022026|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|||B|1|")
        << false;
    // A company named by eight digits is still a name.
    QTest::newRow("EFD ICMS/IPI of a company named 12345678")
        << QByteArray("|0000|006|0|01022026|28022026|12345678|11222333000181||SP|110042490114|3550308|||B|1|") << false;
    QTest::newRow("EFD ICMS/IPI with a malformed start")
        << QByteArray("|0000|006|0|1022026|28022026|EMPRESA TESTE LTDA|11222333000181||SP|110042490114|3550308|||B|1|")
        << false;
}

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
    QVERIFY2(!algum(1, QStringLiteral("O registro 0000 tem")), qPrintable(lista(achados)));
    QCOMPARE(!algum(3, QStringLiteral("O registro 0110 não existe no leiaute 006")), contribuicoes);
}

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
    QCOMPARE(leiaute->registro("C100")->pai, QByteArray("C010"));
}

void TestVerificadorSped::headerWithoutLayoutIsOneFinding_data()
{
    QTest::addColumn<QByteArray>("cabecalho");
    QTest::addColumn<QString>("descricao");
    QTest::newRow("unknown version") << QByteArray(kArquivoCorreto[0]).replace("|020|", "|099|")
                                     << "Versão de leiaute «099» desconhecida (o programa conhece de 005 a 020); não "
                                        "foi conferido.";
    QTest::newRow("unknown EFD Contribuicoes version")
        << QByteArray("|0000|003|0|||01022026|28022026|EMPRESA TESTE LTDA|11222333000181|SP|3550308||00|2|")
        << "Versão de leiaute «003» desconhecida (o programa conhece de 004 a 006); não foi conferido.";
}

void TestVerificadorSped::headerWithoutLayoutIsOneFinding()
{
    QFETCH(QByteArray, cabecalho);
    QFETCH(QString, descricao);
    const QList<Achado> achados = verifica(arquivoCom({{1, cabecalho}}));
    QVERIFY2(achados.size() == 1, qPrintable(lista(achados)));
    QCOMPARE(achados.first().linha, 1);
    QCOMPARE(achados.first().campo, 2);
    QCOMPARE(achados.first().descricao, descricao);
}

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
    const QString ausente = m_dir.filePath(QStringLiteral("nao-existe.txt"));
    QCOMPARE(mensagem(ausente),
             QStringLiteral("Não foi possível ler o arquivo %1: arquivo não encontrado.").arg(ausente));
    QCOMPARE(mensagem(m_dir.path()),
             QStringLiteral("Não foi possível ler o arquivo %1: não é um arquivo.").arg(m_dir.path()));
}

void TestVerificadorSped::commandLineExitCodes_data()
{
    QTest::addColumn<QByteArray>("conteudo"); // empty: no file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("saida");
    QTest::newRow("clean") << arquivoCom({}) << 0 << "65 linhas. Nenhum problema encontrado.";
    QTest::newRow("findings")
        << arquivoCom({{16, "|C990|7|"}, {4, "|0190|UN|UNIDADE|\n"}}) << 1
        << "Linha 4: A linha termina só com LF; o fim de linha deve ser CR LF.\n"
           "Linha 16, registro C990, campo 2 (QTD_LIN_C): O bloco C tem 6 linhas; o registro declara 7.\n";
    QTest::newRow("missing file") << QByteArray() << 1 << "Não foi possível ler o arquivo";
}

void TestVerificadorSped::commandLineExitCodes()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(int, exitCode);
    QFETCH(QString, saida);
    const QString caminho = m_dir.filePath(QStringLiteral("%1.txt").arg(QTest::currentDataTag()));
    if (!conteudo.isEmpty()) {
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(conteudo);
    }
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"),
            {QStringLiteral("verificar"), caminho});
    QVERIFY(p.waitForFinished(60000));
    const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(output.contains(saida), qPrintable(output));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
}

QTEST_GUILESS_MAIN(TestVerificadorSped)
#include "tst_verificadorsped.moc"
