/*
 * Tests the synchronisation that reads fixed-width printer memory files (E01, E11 to E15 and E21
 * registers) into the ReducaoZ tables. The helpers in the anonymous namespace build register lines
 * field by field, and grava writes them as CRLF Latin-1 files; tests pass them to sincroniza,
 * which also checks that progress only moves forward and ends at 100. ProcedimentosGravados
 * records what the synchronisation hands each procedure, so parsing is checked without writing
 * rows, while SqliteProcedimentosEcf writes real rows that linhasDe reads back as pipe-joined text
 * through textoNeutro. init registers the two printer serials and two products the tests rely on,
 * and cleanup deletes the database.
 */
#include "DemoSpedFiscal.h"
#include "ExecutaCli.h"
#include "TestDb.h"

#include "cadastros/ProcedimentosEcf.h"
#include "cadastros/SincronizacaoEcf.h"
#include "db/demo/DemoDatabase.h"
#include "db/demo/DemoMemoriaEcf.h"
#include "erros/Erros.h"
#include "sped/piscofins/GeracaoSpedPisCofins.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::cadastros;

namespace {

// Serial that init registers in ReducaoZ_R1 with printer number 001; coupon rows show that number
// as dsECF.
const QString kEcfA = QStringLiteral("BE091010100011201234");
// Exit code the command line gives for invalid usage, as linhaDeComando expects for option 6 and
// for a call without files.
constexpr int kUsoInvalidoCli = 2;
// Registered by init with printer number 002.
const QString kEcfB = QStringLiteral("DR0413BR000000567890");

// A register line of `tamanho` blanks with each field written at its
// 1-based position.
QString linha(const char *tipo, int tamanho, const QList<QPair<int, QString>> &campos)
{
    // Blanks fill every unset field, so the line keeps its register's width; each field overwrites
    // as many characters as it has, e.g. {93, "N"} on an E21 line sets index 92 only.
    QString l = QString(tamanho, u' ');
    // The register type always takes columns 1 to 3.
    l.replace(0, 3, QString::fromLatin1(tipo));
    for (const auto &[posicao, texto] : campos)
        l.replace(posicao - 1, texto.size(), texto);
    return l;
}

QString e01(const QString &ecf, const char *ordem = "001")
{
    // Default order number 001; both date fields hold the same day.
    return linha("E01", 147, {{4, ecf}, {96, QString::fromLatin1(ordem)}, {128, "20261110"}, {136, "20261110"}});
}

QString e11(const QString &ecf, const char *gt)
{
    // Grand total at column 110, in cents: "0000098765432" reads as 987654,32.
    return linha("E11", 122, {{4, ecf}, {110, QString::fromLatin1(gt)}});
}

QString e12(const QString &ecf, const char *crz, const char *dia, const char *venda)
{
    // The CRZ at column 47 is what ProcedimentosGravados cuts out for r2; the day is written at
    // both 65 and 73, and the gross sale at 87 is in cents ("00000000013000" gives 130).
    return linha("E12", 101, {{4, ecf}, {25, "MP-4000 TH FI"}, {45, "01"}, {47, QString::fromLatin1(crz)},
                              {53, "018240"}, {59, "000003"}, {65, QString::fromLatin1(dia)},
                              {73, QString::fromLatin1(dia)}, {81, "221510"}, {87, QString::fromLatin1(venda)},
                              {101, "N"}});
}

QString e13(const QString &ecf, const char *crz, const char *codigo, const char *valor)
{
    // Totalizer code at 53 and accumulated value in cents at 60; the CRZ at 47 ties the total to
    // its reduction.
    return linha("E13", 72, {{4, ecf}, {25, "MP-4000 TH FI"}, {45, "01"}, {47, QString::fromLatin1(crz)},
                             {53, QString::fromLatin1(codigo)}, {60, QString::fromLatin1(valor)}});
}

// A coupon: COO, subtotal, discount and increase on it, net total (cents).
QString e14(const QString &ecf, const char *coo, const char *subtotal, const char *desconto, const char *acrescimo,
            const char *liquido, const char *cpf = "00000000000000")
{
    // Column 178 holds the buyer's CPF/CNPJ. Values shorter than their field, such as "0", leave
    // the rest of it blank.
    return linha("E14", 191, {{4, ecf}, {47, "000001"}, {53, QString::fromLatin1(coo)}, {59, "20261110"},
                              {67, QString::fromLatin1(subtotal)}, {81, QString::fromLatin1(desconto)},
                              {95, QString::fromLatin1(acrescimo)}, {109, QString::fromLatin1(liquido)},
                              {123, "N"}, {178, QString::fromLatin1(cpf)}});
}

// An item: COO, item number, product, quantity (3 decimals), unit value,
// net total (cents), totalizer.
QString e15(const QString &ecf, const char *coo, const char *item, const char *produto, const char *quantidade,
            const char *unitario, const char *liquido, const char *totalizador)
{
    // Quantity at 176 has three decimals ("0002000" is 2, "0000500" is 0.5); unit value at 186 and
    // net total at 210 are in cents.
    return linha("E15", 267, {{4, ecf}, {25, "MP-4000 TH FI"}, {45, "01"}, {47, QString::fromLatin1(coo)},
                              {59, QString::fromLatin1(item)}, {62, QString::fromLatin1(produto)},
                              {76, "PRODUTO DE TESTE"}, {176, QString::fromLatin1(quantidade)}, {183, "UN"},
                              {186, QString::fromLatin1(unitario)}, {194, "00000000"}, {202, "00000000"},
                              {210, QString::fromLatin1(liquido)}, {224, QString::fromLatin1(totalizador)},
                              {231, "N"}, {232, "0000000"}, {239, "0000000000000"}, {252, "0000000000000"},
                              {265, "T32"}});
}

QString e21(const QString &ecf, const char *coo, const char *meio, const char *valor)
{
    // Means name at 65 and value in cents at 80; the serial and COO tie the payment to its coupon.
    return linha("E21", 106, {{4, ecf}, {47, QString::fromLatin1(coo)}, {65, QString::fromLatin1(meio)},
                              {80, QString::fromLatin1(valor)}, {93, "N"}});
}

// What the synchronisation hands the procedures, recorded; lines that
// contain `recusa` fail.
class ProcedimentosGravados : public ProcedimentosEcf {
public:
    // Keeps "CRZ=grand total": mid(46, 6) is columns 47 to 52 of an E12 line, and the total is
    // formatted with 2 decimals, e.g. "000412=987654,32".
    void sincronizaReducaoZ_R2(const QString &l, const Valor &gt) override
    {
        falhaSe(l);
        r2 << l.mid(46, 6) + u'=' + gt.texto(2);
    }
    void sincronizaReducaoZ_R3(const QString &l) override
    {
        falhaSe(l);
        // mid(52, 7) is columns 53 to 59 of an E13 line, the totalizer code, with its trailing
        // blanks trimmed.
        r3 << l.mid(52, 7).trimmed();
    }
    void sincronizaReducaoZ_R05(const QString &l, const CupomDoItem &c) override
    {
        falhaSe(l);
        // Each item line and the coupon data matched to it, kept at the same index.
        itens << l;
        cupons << c;
    }
    // Records COO, serial and the item numbers read, e.g. "18231/<serial>/1,3" as
    // opcaoCincoLimpaPorCupom expects.
    void sincReducaoZ_R5(const QString &coo, const QString &ecf, const QString &itensLidos) override
    {
        limpezas << coo + u'/' + ecf + u'/' + itensLidos;
    }
    // Deletion by period is not recorded.
    void deleteReducaoZ_R5(const QDate &, const QDate &, const QString &) override {}

    // Empty means no line fails; otherwise any line containing this text throws from the procedure
    // that receives it.
    QString recusa;
    QStringList r2, r3, itens, limpezas;
    QList<CupomDoItem> cupons;

private:
    void falhaSe(const QString &l) const
    {
        // Checked before recording, so a refused line leaves no trace in the lists.
        if (!recusa.isEmpty() && l.contains(recusa))
            throw ErroMostrado(QStringLiteral("falha simulada"));
    }
};

// One column list per table: what the demo writes and the synchronisation
// must write again (the ids, the item number and the protected copies are
// the synchronisation's own).
const char *const kColunasR2 = "nrFabricacao, dtMovimento, dsMfAdicional, dsModeloECF, dsNumeroUsuario, dsCrz, dsCoo, "
                               "dsCRO, dtEmissao, dsHrEmissao, vlVendaBrutaDiaria, dsParametroECF, vlTotalizadorGeral";
const char *const kColunasR3 = "nrFabricacao, dtMovimento, dsMfAdicional, dsModeloECF, dsNumeroUsuario, dsCrz, "
                               "dsCodTotalizadorParcial, nrValorAcumulado";
const char *const kColunasR4 = "nrFabricacao, dtMovimento, dsCoo, dsECF, coalesce(dsCNPJ_CPF, ''), vlSubTotal, "
                               "vlDesconto, vlValor, vlPIS, vlCOFINS, dsIndicadorCancelamento";
const char *const kColunasR5 =
    "nrFabricacao, dtMovimento, dsCoo, dsCodigoProduto, dsproduto, nrQtd, dsUND, vlValor, vlDesconto, "
    "vlValorCancelamento, vlValorCancel_Acrescimo, vlValorTotalLiquido, nrBaseCalculoICMS, nrAliquotaICMS, dsCST, "
    "dsCfop, dsCodTotalizadorParcial, dsIndicadorCancelamento, vlPis, vlCofins, CST_PIS, Aliquota_PIS, cst_cofins, "
    "Aliquota_COFINS";

// A value as text the same way through both drivers: QSQLITE gives dates as
// text and 130.0 as 130, the ODBC driver gives QDateTime and "130.0".
QString textoNeutro(const QVariant &v)
{
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    static const QRegularExpression diaEHora(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T00:00:00(\\.000)?$"));
    // Dates of either type become yyyy-MM-dd.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return sqlDate(v).toString(QStringLiteral("yyyy-MM-dd"));
    const QString texto = v.toString();
    // Decimals go through 'g' with 15 digits, so 130.0 and "130.0" both give "130" while 987654.32
    // keeps its decimals.
    if (v.typeId() == QMetaType::Double || decimal.match(texto).hasMatch())
        return QString::number(texto.toDouble(), 'g', 15);
    // Midnight date-time strings keep only their first 10 characters, the date; other text passes
    // unchanged.
    return diaEHora.match(texto).hasMatch() ? texto.left(10) : texto;
}

QStringList linhasDe(Database &db, const QString &sql, const SqlParams &params = {})
{
    // One string per row, columns joined by '|', in the order the query returns them.
    QStringList linhas;
    Cursor c = db.cursor(sql, params);
    while (c.next()) {
        QStringList campos;
        for (int i = 0; i < c.colunas(); ++i)
            campos << textoNeutro(c.campo(i));
        linhas << campos.join(u'|');
    }
    return linhas;
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    // Empty array when the file cannot be opened, so a missing SPED file never equals a nonempty
    // one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test writes its files into m_dir, where the database also lives.
class TstSincronizacaoEcf : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test, so the settings variable holds for the whole run.
    void initTestCase();
    void init();
    void cleanup();

    void descontoNoSubtotal_data();
    void descontoNoSubtotal();
    void cupomSemItemUmTomaOsProprios();
    void meiosDePagamento();
    void linhaRecusadaNoResumo();
    void pastaComArquivoSemCupons();
    void opcaoCincoLimpaPorCupom();
    void gravaReducaoTotaisCuponsEItens();
    void doisEcfsComOMesmoCoo();
    void itemQueSaiuDoArquivoSaiDoBanco_data();
    void itemQueSaiuDoArquivoSaiDoBanco();
    void demoSincronizadaDaOsMesmosArquivosSped();
    void linhaDeComando();

private:
    // Writes the lines into m_dir under nome and returns the path, or an empty string when the
    // file cannot be created.
    QString grava(const QString &nome, const QStringList &linhas);
    // Option 5 by default, the one that hands each coupon's items to the per-coupon cleanup.
    ResumoSincronizacaoEcf sincroniza(ProcedimentosEcf &proc, const QStringList &arquivos, int opcao = 5);

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

void TstSincronizacaoEcf::initTestCase()
{
    // Points ORVEL_SETTINGS at an ini file inside the temporary directory.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
}

void TstSincronizacaoEcf::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("ecf.db")));
    // dsNumeroEcf 001 for serial A and 002 for serial B.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao, dsNumeroEcf, dsModeloEcf, dsMarcaECF) values "
                              "(:a, '001', 'MP-4000 TH FI', 'BEMATECH'), (:b, '002', 'DR700', 'DARUMA')"),
               {{"a", kEcfA}, {"b", kEcfB}});
    // Product 7 is taxed at 18% with full PIS/COFINS; product 8 is a
    // monophasic drink (its NCM has a revenue nature code).
    m_db->exec(QStringLiteral("insert into clfiscal (cdCodigo, cdClassificacao, dsPis, nrPis, dsCofins, nrCofins, "
                              "dsCodigoNaturezaReceita) values (1, '39241000', '01', 1.65, '01', 7.6, null), "
                              "(2, '22021000', '01', 1.65, '01', 7.6, '101')"));
    // Product 7: CST 000, rate T18, CFOP 5102, classification 1; product 8: CST 060, rate FF, CFOP
    // 5405, classification 2. These values reappear in the R5 rows of
    // gravaReducaoTotaisCuponsEItens.
    m_db->exec(QStringLiteral("insert into produto (cdProduto, nmProduto, dsSituacaoTributaria, dsCodTributacao, "
                              "dsCFOPD, cdClassificacaoFiscal) values (7, 'BALDE', '000', 'T18', '5102', 1), "
                              "(8, 'REFRIGERANTE', '060', 'FF', '5405', 2)"));
}

void TstSincronizacaoEcf::cleanup()
{
    m_db.reset();
    // Closed first so the file can be deleted.
    QFile::remove(m_dir.filePath(QStringLiteral("ecf.db")));
}

QString TstSincronizacaoEcf::grava(const QString &nome, const QStringList &linhas)
{
    const QString caminho = m_dir.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // Every line, the last too, ends in CRLF; Latin-1 writes one byte per character, so the
    // columns stay at their byte positions.
    f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    return caminho;
}

ResumoSincronizacaoEcf TstSincronizacaoEcf::sincroniza(ProcedimentosEcf &proc, const QStringList &arquivos, int opcao)
{
    ParametrosSincronizacaoEcf p;
    p.arquivos = arquivos;
    p.opcao = opcao;
    // User code 5 is the cdUsuario the LogEventos rows get.
    p.cdUsuario = 5;
    QList<int> progresso;
    sped::Progress acompanha;
    // Records each percentage reported.
    acompanha.report = [&](int pct) { progresso << pct; };
    const ResumoSincronizacaoEcf resumo = sincronizaEcf(*m_db, proc, p, acompanha);
    // The bar moves forward only and ends exactly at its end.
    if (progresso.value(progresso.size() - 1) != 100 || !std::is_sorted(progresso.begin(), progresso.end()))
        QTest::qFail("the progress does not move forward to 100", __FILE__, __LINE__);
    return resumo;
}

void TstSincronizacaoEcf::descontoNoSubtotal_data()
{
    QTest::addColumn<QString>("cupom");
    QTest::addColumn<QString>("parcela");
    QTest::addColumn<bool>("avisado");
    // parcela is the coupon's discount share with 8 decimals, 1 minus net over subtotal.
    QTest::newRow("sem desconto nem acréscimo")
        << e14(kEcfA, "018231", "00000000010000", "0000000000000", "0000000000000", "00000000010000") << "0.00000000"
        << false;
    // 1 − 90,00 / 100,00 = 0,1.
    QTest::newRow("desconto de 10,00 em 100,00")
        << e14(kEcfA, "018231", "00000000010000", "0000000001000", "0000000000000", "00000000009000") << "0.10000000"
        << false;
    // 1 − 2/3 = 0,333333333…, cut and not rounded.
    QTest::newRow("um terço, cortado")
        << e14(kEcfA, "018231", "00000000000300", "0000000000100", "0000000000000", "00000000000200") << "0.33333333"
        << false;
    // 1 − 105,00 / 100,00 = −0,05: an increase gives a negative share.
    QTest::newRow("acréscimo: parcela negativa")
        << e14(kEcfA, "018231", "00000000010000", "0000000000000", "0000000000500", "00000000010500")
        << "-0.05000000" << false;
    // With a zero subtotal there is no division: share 0 and a warning naming "subtotal zero".
    QTest::newRow("subtotal zero com desconto")
        << e14(kEcfA, "018231", "00000000000000", "0000000000500", "0000000000000", "00000000000000") << "0.00000000"
        << true;
    // Subtotal and discount both read 0, so there is no discount on the zero subtotal and no
    // warning.
    QTest::newRow("valores que não são números contam 0")
        << e14(kEcfA, "018231", "0000000001000X", "000000000050Y", "0000000000000", "00000000000000") << "0.00000000"
        << false;
}

void TstSincronizacaoEcf::descontoNoSubtotal()
{
    QFETCH(QString, cupom);
    QFETCH(QString, parcela);
    QFETCH(bool, avisado);
    ProcedimentosGravados proc;
    // One coupon with a single item of product 7.
    const QString arquivo = grava(QStringLiteral("cupom.txt"),
                                  {e01(kEcfA), cupom,
                                   e15(kEcfA, "018231", "001", "7", "0001000", "00010000", "00000000010000",
                                       "01T1800")});
    const ResumoSincronizacaoEcf resumo = sincroniza(proc, {arquivo});
    QCOMPARE(proc.cupons.size(), 1);
    QCOMPARE(proc.cupons[0].textoDescontoSubTotal(), parcela);
    // dsLancamento is the COO followed by "01".
    QCOMPARE(proc.cupons[0].dsLancamento, QStringLiteral("01823101"));
    QCOMPARE(proc.cupons[0].dtMovimento, QDate(2026, 11, 10));
    QCOMPARE(resumo.itens, 1);
    QCOMPARE(resumo.avisos.join(u'\n').contains(QStringLiteral("subtotal zero")), avisado);
    // Warnings alone do not make the run fail.
    QVERIFY(resumo.ok());
}

void TstSincronizacaoEcf::cupomSemItemUmTomaOsProprios()
{
    // The second coupon's first item was lost from the file: its item 2
    // still takes its own coupon's subtotal and buyer, not the first's.
    ProcedimentosGravados proc;
    // Lines: coupon 018231, coupon 018232 with a buyer, item 1 of 018231, item 2 of 018232, and
    // item 1 of COO 018299, which has no coupon.
    const QString arquivo = grava(
        QStringLiteral("cupons.txt"),
        {e01(kEcfA), e14(kEcfA, "018231", "00000000010000", "0", "0", "00000000010000"),
         e14(kEcfA, "018232", "00000000002500", "0", "0", "00000000002500", "00052998224725"),
         e15(kEcfA, "018231", "001", "7", "0001000", "00010000", "00000000010000", "01T1800"),
         e15(kEcfA, "018232", "002", "7", "0000250", "00010000", "00000000002500", "01T1800"),
         e15(kEcfA, "018299", "001", "7", "0001000", "00010000", "00000000010000", "01T1800")});
    const ResumoSincronizacaoEcf resumo = sincroniza(proc, {arquivo});
    QCOMPARE(proc.cupons.size(), 2);
    // "00000000002500" in cents is 25,00.
    QCOMPARE(proc.cupons[1].subTotal, Valor::inteiro(25));
    QCOMPARE(proc.cupons[1].dsCNPJ_CPF, QStringLiteral("00052998224725"));
    QCOMPARE(proc.cupons[1].dsLancamento, QStringLiteral("01823201"));
    // Items of a COO without its coupon are skipped and counted.
    QCOMPARE(resumo.itensSemCupom, 1);
    QCOMPARE(resumo.cupons, 2);
}

void TstSincronizacaoEcf::meiosDePagamento()
{
    // 50,00 in cash written in capitals, 20,00 by card, 5,00 by a means the
    // table does not have.
    ProcedimentosGravados proc;
    const QString arquivo =
        grava(QStringLiteral("pagamentos.txt"),
              {e01(kEcfA), e14(kEcfA, "018231", "00000000007500", "0", "0", "00000000007500"),
               e15(kEcfA, "018231", "001", "7", "0007500", "00001000", "00000000007500", "01T1800"),
               e21(kEcfA, "018231", "DINHEIRO", "0000000005000"), e21(kEcfA, "018231", "Cartao", "0000000002000"),
               e21(kEcfA, "018231", "PIX", "0000000000500"), e21(kEcfB, "018231", "Ticket", "0000000009900")});
    const ResumoSincronizacaoEcf resumo = sincroniza(proc, {arquivo});
    QCOMPARE(proc.cupons.size(), 1);
    // Each means is its name padded to 15 characters plus its value field; names are rewritten as
    // the means table spells them, "DINHEIRO" as "Dinheiro" and "Cartao" as "Cartão", and PIX is
    // kept as read.
    QCOMPARE(proc.cupons[0].dsExtenso, QStringLiteral("Dinheiro       0000000005000"
                                                      "Cartão         0000000002000"
                                                      "PIX            0000000000500"));
    // Three, not four: the "Ticket" payment is printer B's COO 018231, which has no coupon in this
    // file.
    QCOMPARE(resumo.pagamentos, 3);
    QCOMPARE(resumo.avisos.size(), 1);
    QVERIFY2(resumo.avisos[0].contains(QStringLiteral("linha 6")) && resumo.avisos[0].contains(QStringLiteral("PIX")),
             qPrintable(resumo.avisos[0]));
    QVERIFY(resumo.texto().contains(resumo.avisos[0]));
}

void TstSincronizacaoEcf::linhaRecusadaNoResumo()
{
    // The second reduction fails: it is listed with its line, the run goes
    // on with the next lines and files, and the grand total of each file's
    // E11 goes with its own reductions.
    ProcedimentosGravados proc;
    // "000413" appears only in um.txt's second E12, so that reduction's procedure throws.
    proc.recusa = QStringLiteral("000413");
    const QString um = grava(QStringLiteral("um.txt"), {e01(kEcfA), e11(kEcfA, "0000098765432"),
                                                       e12(kEcfA, "000412", "20261110", "00000000015000"),
                                                       e12(kEcfA, "000413", "20261111", "00000000001000"),
                                                       e13(kEcfA, "000412", "01T1800", "0000000015000")});
    const QString dois = grava(QStringLiteral("dois.txt"), {e01(kEcfB), e11(kEcfB, "0000000100000"),
                                                           e12(kEcfB, "000020", "20261110", "00000000000000")});
    const ResumoSincronizacaoEcf resumo = sincroniza(proc, {um, dois}, kOpcaoSoReducaoZ);
    // Each file's own grand total: um.txt's "0000098765432" gives 987654,32 and dois.txt's
    // "0000000100000" gives 1000,00; the refused 000413 is absent.
    QCOMPARE(proc.r2, QStringList({"000412=987654,32", "000020=1000,00"}));
    QCOMPARE(proc.r3, QStringList({"01T1800"}));
    QCOMPARE(resumo.reducoes, 2);
    QCOMPARE(resumo.totalizadores, 1);
    // All lines of both files: 5 in um.txt and 3 in dois.txt.
    QCOMPARE(resumo.linhas, 8);
    QVERIFY(!resumo.ok());
    QCOMPARE(resumo.recusadas.size(), 1);
    QCOMPARE(resumo.recusadas[0].arquivo, QStringLiteral("um.txt"));
    QCOMPARE(resumo.recusadas[0].linha, 4);
    QVERIFY(resumo.texto().contains(
        QStringLiteral("um.txt, linha 4: Não foi possivel fazer a alteração na R2: falha simulada")));
    // The summary text ends with the closing message even when a line was refused.
    QCOMPARE(resumo.texto().last(), QString::fromUtf8(kMsgFinalDoProcesso));
}

void TstSincronizacaoEcf::pastaComArquivoSemCupons()
{
    // A file without coupons stops the coupon phase there: the files after
    // it are not read for coupons.
    ProcedimentosGravados proc;
    const QString sem = grava(QStringLiteral("a.txt"), {e01(kEcfA), e11(kEcfA, "0000000000000")});
    const QString com = grava(QStringLiteral("b.txt"),
                              {e01(kEcfA), e14(kEcfA, "018231", "00000000010000", "0", "0", "00000000010000"),
                               e15(kEcfA, "018231", "001", "7", "0001000", "00010000", "00000000010000", "01T1800")});
    // a.txt comes first and has no coupons.
    const ResumoSincronizacaoEcf resumo = sincroniza(proc, {sem, com});
    QVERIFY(proc.itens.isEmpty());
    QCOMPARE(resumo.recusadas.size(), 1);
    // The coupon-less file is refused with the invalid-file message.
    QCOMPARE(resumo.recusadas[0].motivo, QString::fromUtf8(kMsgArquivoInvalido));
    // An empty file list throws out of sincronizaEcf instead of becoming a refused line.
    QVERIFY_THROWS_EXCEPTION(ErroMostrado, sincroniza(proc, {}));
}

void TstSincronizacaoEcf::opcaoCincoLimpaPorCupom()
{
    // Option 5 hands each coupon read, by printer and COO, the items its
    // file holds.
    ProcedimentosGravados proc;
    const QString arquivo = grava(
        QStringLiteral("limpa.txt"),
        {e01(kEcfA), e14(kEcfA, "018231", "00000000010000", "0", "0", "00000000010000"),
         e14(kEcfB, "018231", "00000000010000", "0", "0", "00000000010000"),
         e15(kEcfA, "018231", "001", "7", "0001000", "00010000", "00000000010000", "01T1800"),
         e15(kEcfB, "018231", "001", "7", "0001000", "00010000", "00000000010000", "01T1800"),
         e15(kEcfA, "018231", "003", "7", "0001000", "00010000", "00000000010000", "01T1800")});
    sincroniza(proc, {arquivo});
    // COO without leading zeros and item numbers as read: printer A lists items 1 and 3, as no
    // item 2 exists, and printer B its item 1 on its own.
    QCOMPARE(proc.limpezas, QStringList({"18231/" + kEcfA + "/1,3", "18231/" + kEcfB + "/1"}));
    proc.limpezas.clear();
    // Option 3 makes no cleanup calls.
    sincroniza(proc, {arquivo}, 3);
    QVERIFY(proc.limpezas.isEmpty());
}

void TstSincronizacaoEcf::gravaReducaoTotaisCuponsEItens()
{
    SqliteProcedimentosEcf proc(*m_db);
    const QString arquivo = grava(
        QStringLiteral("dia.txt"),
        {e01(kEcfA), e11(kEcfA, "0000098765432"), e12(kEcfA, "000412", "20261110", "00000000013000"),
         e13(kEcfA, "000412", "01T1800", "0000000010000"), e13(kEcfA, "000412", "F1", "0000000003000"),
         e14(kEcfA, "018231", "00000000013000", "0000000001300", "0000000000000", "00000000011700",
             "00052998224725"),
         e15(kEcfA, "018231", "001", "7", "0002000", "00005000", "00000000010000", "01T1800"),
         e15(kEcfA, "018231", "002", "8", "0000500", "00000600", "00000000003000", "F1"),
         e21(kEcfA, "018231", "Dinheiro", "0000000011700")});
    // Option 1 with the real procedures: reduction, totals, coupon and items all reach the tables.
    const ResumoSincronizacaoEcf resumo = sincroniza(proc, {arquivo}, 1);
    QVERIFY2(resumo.ok(), qPrintable(resumo.texto().join(u'\n')));

    // "00000000013000" cents gives the gross sale 130; the grand total reads 987654.32 through
    // textoNeutro.
    QCOMPARE(linhasDe(*m_db, QStringLiteral("select %1 from ReducaoZ_R2").arg(QLatin1String(kColunasR2))),
             QStringList({kEcfA + "|2026-11-10||MP-4000 TH FI|1|0412|018240|003|2026-11-10|22:15:10|130|N|987654.32"}));
    QCOMPARE(linhasDe(*m_db, QStringLiteral("select %1 from ReducaoZ_R3 order by rowid").arg(QLatin1String(kColunasR3))),
             QStringList({kEcfA + "|2026-11-10||MP-4000 TH FI|1|0412|01T1800|100",
                          kEcfA + "|2026-11-10||MP-4000 TH FI|1|0412|F1|30"}));
    // 10% off the subtotal; PIS and COFINS of the taxed item only (1,65% and
    // 7,6% of 100,00); the buyer's CPF without the zeros before it.
    QCOMPARE(linhasDe(*m_db, QStringLiteral("select %1 from ReducaoZ_R4").arg(QLatin1String(kColunasR4))),
             QStringList({kEcfA + "|2026-11-10|018231|001|52998224725|130|13|117|1.65|7.6|N"}));
    // Three-decimal quantities and cent values come back as 2 and 50 for item 1 and 0.5 and 6 for
    // item 2; ICMS base and rate, CST and CFOP follow each product, and product 8 gets PIS and
    // COFINS CST 04 with zero rates and values.
    QCOMPARE(linhasDe(*m_db, QStringLiteral("select nrItem, %1 from ReducaoZ_R5 order by nrItem")
                                 .arg(QLatin1String(kColunasR5))),
             QStringList({"1|" + kEcfA + "|2026-11-10|018231|7|PRODUTO DE TESTE|2|UN|50|0|0|0|100|100|18|000|5102|"
                                         "01T1800|N|1.65|7.6|01|1.65|01|7.6",
                          "2|" + kEcfA + "|2026-11-10|018231|8|PRODUTO DE TESTE|0.5|UN|6|0|0|0|30|0|0|060|5405|F1|N|0|0|"
                                         "04|0|04|0"}));
    // Each reduction's event and the closing one, keyed by the serial's
    // characters 11 to 20 as the Z-reduction entry keys them.
    QCOMPARE(linhasDe(*m_db, QStringLiteral("select dsEvento, dsLancamento, dsDocumento, cdUsuario, cdOpcao from "
                                            "LogEventos order by rowid")),
             QStringList({"Sincronização de Redução Z Orvel_Fiscal|0011201234|Crz 000412|5|22",
                          "Sinc. Itens Redução Z Orvel_Fiscal|0011201234|Crz 000412|5|22"}));

    // Synchronising again inserts nothing twice.
    sincroniza(proc, {arquivo}, 1);
    // Counts stay at the first run's two items, one coupon and two totals.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ReducaoZ_R5")).toInt(), 2);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ReducaoZ_R4")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ReducaoZ_R3")).toInt(), 2);
}

void TstSincronizacaoEcf::doisEcfsComOMesmoCoo()
{
    // Both printers printed a COO 018231 the same day, in one file each and
    // in one file together: each coupon keeps its own items and values.
    SqliteProcedimentosEcf proc(*m_db);
    const QStringList linhas = {
        e01(kEcfA),
        e14(kEcfA, "018231", "00000000010000", "0", "0", "00000000010000"),
        e14(kEcfB, "018231", "00000000000600", "0", "0", "00000000000600"),
        e15(kEcfA, "018231", "001", "7", "0001000", "00010000", "00000000010000", "01T1800"),
        e15(kEcfB, "018231", "001", "8", "0001000", "00000600", "00000000000600", "F1"),
    };
    // Both printers' COO 018231 coupons in a single file.
    const ResumoSincronizacaoEcf resumo = sincroniza(proc, {grava(QStringLiteral("juntos.txt"), linhas)});
    QVERIFY2(resumo.ok(), qPrintable(resumo.texto().join(u'\n')));
    QCOMPARE(resumo.cupons, 2);
    QCOMPARE(linhasDe(*m_db, QStringLiteral("select nrFabricacao, dsCoo, dsCodigoProduto, vlValorTotalLiquido from "
                                            "ReducaoZ_R5 order by nrFabricacao")),
             QStringList({kEcfA + "|018231|7|100", kEcfB + "|018231|8|6"}));
    // Each coupon row shows its own printer number; printer B's item is product 8, so its PIS is
    // 0.
    QCOMPARE(linhasDe(*m_db, QStringLiteral("select nrFabricacao, dsECF, vlSubTotal, vlPIS from ReducaoZ_R4 order by "
                                            "nrFabricacao")),
             QStringList({kEcfA + "|001|100|1.65", kEcfB + "|002|6|0"}));
}

void TstSincronizacaoEcf::itemQueSaiuDoArquivoSaiDoBanco_data()
{
    QTest::addColumn<bool>("apagaAntigos");
    QTest::newRow("limpeza por cupom") << false;
    // Deletes the file's days before reading it, instead of cleaning per coupon.
    QTest::newRow("apagando os dias do arquivo antes") << true;
}

void TstSincronizacaoEcf::itemQueSaiuDoArquivoSaiDoBanco()
{
    // The coupon's item 2 was read once and is gone from the file read again.
    QFETCH(bool, apagaAntigos);
    SqliteProcedimentosEcf proc(*m_db);
    const QString cupom = e14(kEcfA, "018231", "00000000010600", "0", "0", "00000000010600");
    const QString item1 = e15(kEcfA, "018231", "001", "7", "0001000", "00010000", "00000000010000", "01T1800");
    const QString item2 = e15(kEcfA, "018231", "002", "8", "0001000", "00000600", "00000000000600", "F1");
    // First read: one coupon with items 1 and 2.
    sincroniza(proc, {grava(QStringLiteral("antes.txt"), {e01(kEcfA), cupom, item1, item2})});
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ReducaoZ_R5")).toInt(), 2);
    ParametrosSincronizacaoEcf p;
    p.arquivos = {grava(QStringLiteral("depois.txt"), {e01(kEcfA), cupom, item1})};
    p.apagaAntigos = apagaAntigos;
    // Called directly, with no progress callback and the default option.
    const ResumoSincronizacaoEcf resumo = sincronizaEcf(*m_db, proc, p, {});
    QVERIFY2(resumo.ok() && resumo.avisos.isEmpty(), qPrintable(resumo.texto().join(u'\n')));
    // Either way only item 1, product 7, remains.
    QCOMPARE(linhasDe(*m_db, QStringLiteral("select nrItem, dsCodigoProduto from ReducaoZ_R5")), QStringList({"1|7"}));
}

void TstSincronizacaoEcf::demoSincronizadaDaOsMesmosArquivosSped()
{
    // The demo month's printers written to their memory files, read back
    // into a copy of the demo whose reduction tables were emptied. A month
    // before August 2018, when SPED Fiscal still has the printers' C400.
    const QDate mes(2018, 6, 1);
    const QString demo = m_dir.filePath(QStringLiteral("demo.db")), copia = m_dir.filePath(QStringLiteral("copia.db"));
    createDemoDatabase(demo, {mes, 1, 11});
    auto original = openTestDatabase(demo, false);
    // The demo month's printers written as memory files into the memoria folder; at least two are
    // expected.
    const QStringList arquivos = demo::escreveMemoriaEcf(*original, mes, m_dir.filePath(QStringLiteral("memoria")));
    QVERIFY(arquivos.size() >= 2);
    QVERIFY(QFile::copy(demo, copia));
    auto db = openTestDatabase(copia, false);
    // Only the four reduction tables are emptied; products, the printer registry and everything
    // else stay as in the demo.
    for (const char *tabela : {"ReducaoZ_R2", "ReducaoZ_R3", "ReducaoZ_R4", "ReducaoZ_R5"})
        db->exec(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));

    ParametrosSincronizacaoEcf p;
    // arquivosDaMemoriaEcf must find in the folder as many files as were written.
    p.arquivos = arquivosDaMemoriaEcf({m_dir.filePath(QStringLiteral("memoria"))});
    QCOMPARE(p.arquivos.size(), arquivos.size());
    SqliteProcedimentosEcf proc(*db);
    const ResumoSincronizacaoEcf resumo = sincronizaEcf(*db, proc, p, {});
    QVERIFY2(resumo.ok() && resumo.avisos.isEmpty(), qPrintable(resumo.texto().join(u'\n')));

    const SqlParams doMes = Period::month(mes.year(), mes.month()).params();
    const auto doisBancos = [&](const QString &sql) {
        const QStringList esperado = linhasDe(*original, sql, doMes);
        // A non-empty expectation keeps each comparison from passing on two empty results.
        QVERIFY(!esperado.isEmpty());
        QCOMPARE(linhasDe(*db, sql, doMes), esperado);
    };
    // Half-open month: from dtInicial up to, but not including, dtFinalMaisUm.
    const QString doPeriodo = QStringLiteral(" where dtMovimento >= :dtInicial and dtMovimento < :dtFinalMaisUm ");
    doisBancos(QStringLiteral("select %1 from ReducaoZ_R2").arg(QLatin1String(kColunasR2)) + doPeriodo
               + QStringLiteral("order by nrFabricacao, dtMovimento"));
    doisBancos(QStringLiteral("select %1 from ReducaoZ_R3").arg(QLatin1String(kColunasR3)) + doPeriodo
               + QStringLiteral("order by nrFabricacao, dtMovimento, rowid"));
    doisBancos(QStringLiteral("select %1 from ReducaoZ_R4").arg(QLatin1String(kColunasR4)) + doPeriodo
               + QStringLiteral("order by nrFabricacao, dtMovimento, dsCoo"));
    doisBancos(QStringLiteral("select %1 from ReducaoZ_R5").arg(QLatin1String(kColunasR5)) + doPeriodo
               + QStringLiteral("order by nrFabricacao, dtMovimento, dsCoo, id"));
    // The same sums per printer and day.
    doisBancos(QStringLiteral("select R2.nrFabricacao, R2.dtMovimento, R2.vlVendaBrutaDiaria, (select "
                              "sum(nrValorAcumulado) from ReducaoZ_R3 R3 where R3.nrFabricacao = R2.nrFabricacao and "
                              "R3.dtMovimento = R2.dtMovimento), (select sum(vlValorTotalLiquido) from ReducaoZ_R5 R5 "
                              "where R5.nrFabricacao = R2.nrFabricacao and R5.dtMovimento = R2.dtMovimento) from "
                              "ReducaoZ_R2 R2 where R2.dtMovimento >= :dtInicial and R2.dtMovimento < :dtFinalMaisUm "
                              "order by 1, 2"));
    // Both connections are closed before the generators open the files themselves.
    original.reset();
    db.reset();

    // Both SPED files of the copy equal the demo's byte for byte.
    const auto fiscal = [&](const QString &banco, const char *pasta) {
        return conteudo(geraArquivoDoBancoDemo(banco, m_dir.filePath(QLatin1String(pasta)), mes).caminho);
    };
    const QByteArray fiscalDemo = fiscal(demo, "fiscal-demo");
    // The demo's fiscal file must hold the printer registers C405, C425 and C490 for the byte
    // comparison to mean anything.
    QVERIFY(fiscalDemo.contains("|C405|") && fiscalDemo.contains("|C425|") && fiscalDemo.contains("|C490|"));
    QVERIFY(fiscalDemo == fiscal(copia, "fiscal-copia"));
    const auto pisCofins = [&](const QString &banco, const char *pasta) {
        auto b = openTestDatabase(banco, false);
        sped::piscofins::SpedPisCofinsParams pc;
        pc.periodo = Period::month(mes.year(), mes.month());
        pc.dtEmissaoNFCe = 0;
        return conteudo(sped::piscofins::gerarArquivoSpedPisCofins(*b, pc, m_dir.filePath(QLatin1String(pasta))).caminho);
    };
    const QByteArray pisCofinsDemo = pisCofins(demo, "piscofins-demo");
    // Likewise C481 and C485 in the PIS/COFINS file.
    QVERIFY(pisCofinsDemo.contains("|C481|") && pisCofinsDemo.contains("|C485|"));
    QVERIFY(pisCofinsDemo == pisCofins(copia, "piscofins-copia"));
}

void TstSincronizacaoEcf::linhaDeComando()
{
    // One good reduction and one with a day that does not exist: the run
    // goes to its end, lists the refused line and exits with 1.
    const QString banco = m_dir.filePath(QStringLiteral("cli.db"));
    createDemoDatabase(banco, {QDate(2026, 11, 1), 1, 11});
    const QString pasta = m_dir.filePath(QStringLiteral("cli"));
    QDir().mkpath(pasta);
    grava(QStringLiteral("cli/a.txt"), {e01(kEcfA), e11(kEcfA, "0000098765432"),
                                        e12(kEcfA, "000412", "20261110", "00000000013000"),
                                        e12(kEcfA, "000413", "20261131", "00000000013000")});
    QString saida;
    // Option 0 over the folder: one reduction written, the invalid day refused, exit code 1.
    QCOMPARE(executaCli(m_dir.path(), {"sincronizar-ecf", "--database", banco, "--usuario", "DEMO", "--opcao", "0",
                                       pasta},
                        &saida),
             1);
    QVERIFY2(saida.contains(QStringLiteral("Reduções Z: 1;")), qPrintable(saida));
    QVERIFY2(saida.contains(QStringLiteral("a.txt, linha 4: Não foi possivel fazer a alteração na R2: Registro E12 "
                                           "inválido: data do movimento \"20261131\" não é uma data (aaaammdd).")),
             qPrintable(saida));
    QVERIFY(saida.contains(QStringLiteral("Final do processo!")));
    // Option 6 is rejected with the invalid-usage code.
    QCOMPARE(executaCli(m_dir.path(), {"sincronizar-ecf", "--database", banco, "--usuario", "DEMO", "--opcao", "6",
                                       pasta}),
             kUsoInvalidoCli);
    // A file that is not there: one message, nothing written.
    QCOMPARE(executaCli(m_dir.path(), {"sincronizar-ecf", "--database", banco, "--usuario", "DEMO",
                                       m_dir.filePath(QStringLiteral("nada.txt"))},
                        &saida),
             1);
    QVERIFY2(saida.contains(QStringLiteral("Erro na leitura do arquivo nada.txt")), qPrintable(saida));
    // No file or folder at all: invalid usage, and the output asks for a file to be selected.
    QCOMPARE(executaCli(m_dir.path(), {"sincronizar-ecf", "--database", banco, "--usuario", "DEMO"}, &saida),
             kUsoInvalidoCli);
    QVERIFY(saida.contains(QString::fromUtf8(kMsgSelecioneArquivo)));
}

QTEST_GUILESS_MAIN(TstSincronizacaoEcf)
#include "tst_sincronizacaoecf.moc"
