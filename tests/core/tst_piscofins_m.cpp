#include "PisCofinsFixture.h"

#include "sped/piscofins/BlocoM.h"
#include "sped/piscofins/GeracaoSpedPisCofins.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::sped;
using namespace orvel::sped::piscofins;
using namespace spedfixture;

namespace {

// A sale of the shop to the customer (model 55, CFOP 5102) by default.
void documento(Database &db, const QString &numero, const QVariantMap &campos = {})
{
    insere(db, QStringLiteral("Lancto"), campos,
           {{"dsLancamento", numero}, {"dsStatus", "V"}, {"cdPessoa", 20}, {"cdTipo", 2}, {"dsEmitente", "P"},
            {"dsModelo", "55"}, {"dsSerie", "1"}, {"nrCod_Sit", 0}, {"dtEmissao", "2024-03-05"},
            {"Dt_Efefiva_E_S", "2024-03-05"}, {"dsCFOP", "5102"}, {"IND_PGTO", "0"}, {"nrFrete", "9"},
            {"vlValor", 0}, {"vlDesconto", 0}, {"vlValorProd", 0}});
}

// An item of `quantidade` x `preco` under one CST for both taxes (rate zero
// unless given).
void item(Database &db, const QString &numero, int seq, int produto, double quantidade, double preco,
          const char *cst, const QVariantMap &campos = {})
{
    insere(db, QStringLiteral("itelcto"), campos,
           {{"dsLancamento", numero}, {"dsStatus", "V"}, {"cdPessoa", 20}, {"cdIteLcto", seq}, {"cdProduto", produto},
            {"nrQtd", quantidade}, {"vlUnitario", preco}, {"vlUnitario_Bruto", preco}, {"dsCST", "000"},
            {"dsCFOP", "5102"}, {"dsPis_CST", cst}, {"dsCofins_CST", cst}, {"nrAliq_Pis", 0}, {"nrAliq_cofins", 0},
            {"bcPis", 0}, {"vlPIS", 0}, {"bcCofins", 0}, {"vlCOFINS", 0}});
}

// A product of a fiscal class with its nature-of-revenue code, or of none.
void produto(Database &db, int codigo, const QVariant &classe)
{
    product(db, codigo);
    db.exec(QStringLiteral("update produto set cdClassificacaoFiscal = :c where cdProduto = :p"),
            {{"c", classe}, {"p", codigo}});
}

QStringList registro(const MemoryLineSink &sink, const char *prefixo)
{
    QStringList out;
    for (const QString &l : sink.lines)
        if (l.startsWith(u'|' + QLatin1String(prefixo)))
            out << l;
    return out;
}

const QStringList kVazio = {"|M001|1|", "|M990|2|"};

} // namespace

// Block M of the PIS/COFINS file: the revenue without contribution by
// account and CST, with its nature-of-revenue breakdown, worked out by hand.
class TestPisCofinsM : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyBlock_data();
    void emptyBlock();
    void revenueByAccountCstAndNature_data();
    void revenueByAccountCstAndNature();
    void eachTaxByItsOwnCst();
    void zeroingCfopIsLeftOut();
    void monthOfOnlyExemptRevenue();
    void selectionOfDocuments_data();
    void selectionOfDocuments();
    void wholeDaysOfThePeriod();
    void totalsEqualTheItemLinesToTheCent();
    void revenueWithoutNatureIsAFinding();

private:
    MemoryLineSink blocoM(const QString &regime = QStringLiteral("R"), int dtEmissaoNFCe = 0);

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

void TestPisCofinsM::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("m.db")));
    piscofinsfixture::company(*m_db, QStringLiteral("R"));
    person(*m_db, 20, "F", "CLIENTE", "529.982.247-25", "C");
    m_db->exec(QStringLiteral("insert into clfiscal (cdCodigo, cdClassificacao, dsCodigoNaturezaReceita) values "
                              "(1, '22021000', '201'), (2, '30049099', '101'), (3, '10063021', '')"));
    produto(*m_db, 1, 1);
    produto(*m_db, 2, 2);
    produto(*m_db, 3, QVariant());
    produto(*m_db, 4, 3);
    piscofinsfixture::cfop(*m_db, "5102", 1);
    piscofinsfixture::cfop(*m_db, "5405", 1);
    piscofinsfixture::cfop(*m_db, "5929", 1, 1);
    piscofinsfixture::cfop(*m_db, "5910", 0);
    piscofinsfixture::cfop(*m_db, "5403", 1);
    m_db->exec(QStringLiteral("insert into tb_Registro0500SPED (id, Codigo) values (1, '3.01.01'), (2, '3.01.02')"));
    // 5403 generates revenue but is booked to no account.
    m_db->exec(QStringLiteral("insert into ContaContabilCFOP (id_ContaContabil, id_CFOP) values (1, '5102'), "
                              "(2, '5405'), (1, '5929'), (1, '5910')"));
}

void TestPisCofinsM::cleanup()
{
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("m.db")));
}

MemoryLineSink TestPisCofinsM::blocoM(const QString &regime, int dtEmissaoNFCe)
{
    m_db->exec(QStringLiteral("update configuracao set tpEmpresa = :r"), {{"r", regime}});
    MemoryLineSink sink;
    EscritorSped escritor(sink);
    SpedPisCofinsParams p = piscofinsfixture::march2024();
    p.dtEmissaoNFCe = dtEmissaoNFCe;
    ContextoPisCofins ctx = piscofinsfixture::contexto(*m_db, p);
    // Block M lists what block C declared before it in the same file.
    MemoryLineSink blocoC;
    EscritorSped escritorC(blocoC);
    TBlocoC().Gerar(ctx, escritorC);
    TBlocoM bloco;
    bloco.Gerar(ctx, escritor);
    return sink;
}

void TestPisCofinsM::emptyBlock_data()
{
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("regime");
    QTest::newRow("only taxed revenue") << "5102" << "01" << "R";
    QTest::newRow("CFOP that generates nothing") << "5910" << "04" << "R";
    QTest::newRow("CFOP without an account") << "5403" << "04" << "R";
    // Suspended revenue (05) is not listed, so it is no movement either.
    QTest::newRow("suspended revenue") << "5102" << "05" << "N";
    QTest::newRow("no document") << "" << "" << "R";
    // A regime that declares no invoice in block C lists no revenue either.
    QTest::newRow("unknown regime") << "5102" << "04" << "X";
}

void TestPisCofinsM::emptyBlock()
{
    QFETCH(QString, cfop);
    QFETCH(QString, cst);
    QFETCH(QString, regime);
    if (!cfop.isEmpty()) {
        documento(*m_db, "1");
        item(*m_db, "1", 1, 1, 1, 10, qPrintable(cst), {{"dsCFOP", cfop}});
    }
    QCOMPARE(blocoM(regime).lines, kVazio);
}

void TestPisCofinsM::revenueByAccountCstAndNature_data()
{
    QTest::addColumn<QString>("regime");
    QTest::newRow("non-cumulative") << "R";
    QTest::newRow("cumulative") << "N";
}

// Two sales: the monophasic (04) and rate-zero (06) items of account
// 3.01.01 by CST, those of CFOP 5405 under account 3.01.02; a product
// without a class (3) or with a class without a code (4) is in the total
// but in no breakdown.
void TestPisCofinsM::revenueByAccountCstAndNature()
{
    QFETCH(QString, regime);
    documento(*m_db, "1");
    item(*m_db, "1", 1, 1, 2, 10.005, "04");  // 20,01
    item(*m_db, "1", 2, 2, 3, 3.333, "06");   // 9,999 is 10,00 on its line
    item(*m_db, "1", 3, 3, 1, 5, "04");       // no class
    item(*m_db, "1", 4, 1, 1, 100, "01", {{"nrAliq_Pis", 1.65}, {"vlPIS", 1.65}});
    documento(*m_db, "2", {{"dsModelo", "65"}, {"dtEmissao", "2024-03-20"}, {"Dt_Efefiva_E_S", "2024-03-20"},
                           {"vlValor", 18.4}});
    item(*m_db, "2", 1, 1, 4, 2.5, "04", {{"dsCFOP", "5405"}});  // 10,00
    item(*m_db, "2", 2, 2, 1, 7.3, "04");                         // 7,30
    item(*m_db, "2", 3, 4, 1, 1.1, "06");                         // 1,10, class without code

    const QStringList esperado = {
        "|M001|0|",
        "|M400|04|32,31|3.01.01||",
        "|M410|101|7,30|3.01.01||",
        "|M410|201|20,01|3.01.01||",
        "|M400|06|11,10|3.01.01||",
        "|M410|101|10,00|3.01.01||",
        "|M400|04|10,00|3.01.02||",
        "|M410|201|10,00|3.01.02||",
        "|M800|04|32,31|3.01.01||",
        "|M810|101|7,30|3.01.01||",
        "|M810|201|20,01|3.01.01||",
        "|M800|06|11,10|3.01.01||",
        "|M810|101|10,00|3.01.01||",
        "|M800|04|10,00|3.01.02||",
        "|M810|201|10,00|3.01.02||",
        "|M990|16|",
    };
    QCOMPARE(blocoM(regime).lines, esperado);
}

// PIS and COFINS are listed each by its own CST: an item exempt from PIS
// but taxed by COFINS is only in M400.
void TestPisCofinsM::eachTaxByItsOwnCst()
{
    documento(*m_db, "1");
    item(*m_db, "1", 1, 1, 1, 10, "07", {{"dsCofins_CST", "01"}});
    item(*m_db, "1", 2, 2, 1, 4, "01", {{"dsCofins_CST", "09"}});
    QCOMPARE(blocoM().lines, (QStringList{"|M001|0|", "|M400|07|10,00|3.01.01||", "|M410|201|10,00|3.01.01||",
                                          "|M800|09|4,00|3.01.01||", "|M810|101|4,00|3.01.01||", "|M990|6|"}));
}

// The item lines declare a zeroing CFOP's items under CST 99: they bear no
// revenue of these registers, whatever CST they were stored with.
void TestPisCofinsM::zeroingCfopIsLeftOut()
{
    documento(*m_db, "1", {{"dsCFOP", "5929"}});
    item(*m_db, "1", 1, 1, 1, 10, "04", {{"dsCFOP", "5929"}});
    QCOMPARE(blocoM().lines, kVazio);
    item(*m_db, "1", 2, 1, 1, 3, "04");
    QCOMPARE(registro(blocoM(), "M400"), QStringList{"|M400|04|3,00|3.01.01||"});
}

void TestPisCofinsM::monthOfOnlyExemptRevenue()
{
    documento(*m_db, "1");
    item(*m_db, "1", 1, 2, 3, 1.5, "07");
    documento(*m_db, "2", {{"dtEmissao", "2024-03-31"}, {"Dt_Efefiva_E_S", "2024-03-31"}});
    item(*m_db, "2", 1, 2, 1, 0.55, "07");
    QCOMPARE(blocoM(QStringLiteral("N")).lines,
             (QStringList{"|M001|0|", "|M400|07|5,05|3.01.01||", "|M410|101|5,05|3.01.01||",
                          "|M800|07|5,05|3.01.01||", "|M810|101|5,05|3.01.01||", "|M990|6|"}));
}

void TestPisCofinsM::selectionOfDocuments_data()
{
    QTest::addColumn<QVariantMap>("documento");
    QTest::addColumn<int>("dtEmissaoNFCe");
    QTest::addColumn<bool>("listado");
    // Block M lists what block C declares: every exit line of a generating
    // CFOP, whatever the document's own CFOP or model.
    QTest::newRow("sale") << QVariantMap{} << 0 << true;
    QTest::newRow("NFC-e") << QVariantMap{{"dsModelo", "65"}, {"vlValor", 10}} << 0 << true;
    QTest::newRow("void (situation 02)") << QVariantMap{{"nrCod_Sit", 2}} << 0 << false;
    QTest::newRow("entry") << QVariantMap{{"cdTipo", 1}} << 0 << false;
    QTest::newRow("model 01") << QVariantMap{{"dsModelo", "01"}} << 0 << true;
    QTest::newRow("document CFOP not registered") << QVariantMap{{"dsCFOP", "5999"}} << 0 << true;
    // The invoices go by the date they left, as in block C.
    QTest::newRow("issued in February, left in March") << QVariantMap{{"dtEmissao", "2024-02-29"}} << 0 << true;
    QTest::newRow("issued in March, left in April") << QVariantMap{{"Dt_Efefiva_E_S", "2024-04-02"}} << 0 << false;
    // A contingency NFC-e by its issue date or by the date it was sent.
    const QVariantMap contingencia = {{"dsModelo", "65"}, {"dtEmissao", "2024-02-29"}, {"vlValor", 10}};
    QTest::newRow("NFC-e by issue date") << contingencia << 0 << false;
    QTest::newRow("NFC-e by date sent") << contingencia << 1 << true;
}

void TestPisCofinsM::selectionOfDocuments()
{
    QFETCH(QVariantMap, documento);
    QFETCH(int, dtEmissaoNFCe);
    QFETCH(bool, listado);
    ::documento(*m_db, "1", documento);
    item(*m_db, "1", 1, 1, 1, 10, "04");
    // M001 follows what the block writes: movement only with lines.
    QCOMPARE(blocoM(QStringLiteral("R"), dtEmissaoNFCe).lines,
             listado ? (QStringList{"|M001|0|", "|M400|04|10,00|3.01.01||", "|M410|201|10,00|3.01.01||",
                                    "|M800|04|10,00|3.01.01||", "|M810|201|10,00|3.01.01||", "|M990|6|"})
                     : kVazio);
}

// An invoice that left in the evening of the last day is in the month; one
// of the first hour of the next month is not.
void TestPisCofinsM::wholeDaysOfThePeriod()
{
    documento(*m_db, "1", {{"Dt_Efefiva_E_S", "2024-03-31 21:45:00"}});
    item(*m_db, "1", 1, 1, 1, 10, "04");
    documento(*m_db, "2", {{"Dt_Efefiva_E_S", "2024-04-01 00:00:00"}});
    item(*m_db, "2", 1, 1, 1, 20, "04");
    documento(*m_db, "3", {{"Dt_Efefiva_E_S", "2024-03-01 00:00:00"}});
    item(*m_db, "3", 1, 1, 1, 1, "04");
    QCOMPARE(registro(blocoM(), "M400"), QStringList{"|M400|04|11,00|3.01.01||"});
}

// Several CSTs and rates in invoices and NFC-e: every M400/M800 total is the
// sum of the VL_ITEM (C170) and VL_OPR (C175) of the exit lines of block C
// with its account and CST, and every breakdown adds up to its total.
void TestPisCofinsM::totalsEqualTheItemLinesToTheCent()
{
    documento(*m_db, "1", {{"vlValor", 200}});
    item(*m_db, "1", 1, 1, 3, 3.333, "04");
    item(*m_db, "1", 2, 2, 7, 1.115, "06");
    item(*m_db, "1", 3, 1, 2, 12.345, "01", {{"nrAliq_Pis", 1.65}, {"bcPis", 24.69}, {"vlPIS", 0.41},
                                             {"nrAliq_cofins", 7.6}, {"bcCofins", 24.69}, {"vlCOFINS", 1.88}});
    item(*m_db, "1", 4, 2, 1, 9.999, "07", {{"dsCFOP", "5405"}});
    item(*m_db, "1", 5, 1, 0.5, 0.33, "04", {{"dsCofins_CST", "08"}});
    documento(*m_db, "2", {{"dtEmissao", "2024-03-18"}, {"Dt_Efefiva_E_S", "2024-03-18"}, {"vlValor", 100}});
    item(*m_db, "2", 1, 2, 11, 0.777, "06");
    item(*m_db, "2", 2, 1, 1, 4.005, "04", {{"dsCFOP", "5405"}});
    item(*m_db, "2", 3, 2, 2, 2.5, "50", {{"nrAliq_Pis", 1.65}, {"nrAliq_cofins", 7.6}});
    // The NFC-e's items add up to 5 cents more than the note: its largest
    // C175 line (12,60) gives them back, and block M follows the line.
    documento(*m_db, "3", {{"dsModelo", "65"}, {"vlValor", 30.8}});
    item(*m_db, "3", 1, 1, 2, 4.25, "04");
    item(*m_db, "3", 2, 2, 1, 12.6, "06");
    item(*m_db, "3", 3, 2, 1, 9.75, "04", {{"dsCFOP", "5405"}});
    // A fiscal printer's day: C481/C485 by CST and product.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao, dsNumeroEcf, dsModeloEcf) values ('E1', '001', "
                              "'M1')"));
    m_db->exec(QStringLiteral("insert into ReducaoZ_R2 (nrFabricacao, dtMovimento, dsCRO, dsCrz, dsCoo, "
                              "vlTotalizadorGeral, vlVendaBrutaDiaria) values ('E1', '2024-03-07', '1', '1', '1', "
                              "100, 60)"));
    m_db->exec(QStringLiteral(
        "insert into ReducaoZ_R5 (nrFabricacao, dtMovimento, dsCodigoProduto, dsIndicadorCancelamento, "
        "vlValorTotalLiquido, CST_PIS, Aliquota_PIS, vlPis, CST_COFINS, Aliquota_COFINS, vlCofins, dsCfop) values "
        "('E1', '2024-03-07', '0001', 'N', 11.11, '04', 0, 0, '04', 0, 0, '5102'), "
        "('E1', '2024-03-07', '0002', 'N', 22.22, '06', 0, 0, '09', 0, 0, '5405'), "
        "('E1', '2024-03-07', '0002', 'S', 99, '06', 0, 0, '09', 0, 0, '5405'), "
        "('E1', '2024-03-07', '0001', 'N', 26.67, '01', 1.65, 0.44, '01', 7.6, 2.03, '5102')"));
    // An entry's items are not revenue.
    documento(*m_db, "4", {{"cdTipo", 1}, {"dsStatus", "C"}});
    item(*m_db, "4", 1, 1, 1, 50, "04", {{"dsStatus", "C"}});

    const MemoryLineSink sink = piscofinsfixture::file(*m_db, piscofinsfixture::march2024());
    // Sums of the exit item lines by (account, CST), per tax.
    QMap<QString, Valor> pis, cofins;
    bool saida = false;
    for (const QString &l : sink.lines) {
        const QStringList f = l.split(u'|');
        if (f[1] == u"C100")
            saida = f[2] == u"1";
        const bool c170 = f[1] == u"C170", c175 = f[1] == u"C175";
        if (f[1] == u"C481" || f[1] == u"C485")
            (f[1] == u"C481" ? pis : cofins)[f[10] + u'/' + f[2]] += *Valor::doTexto(f[3]);
        if (!saida || (!c170 && !c175))
            continue;
        const Valor valor = *Valor::doTexto(f[c170 ? 7 : 3]);
        const QString conta = f[c170 ? 37 : 17];
        pis[conta + u'/' + f[c170 ? 25 : 5]] += valor;
        cofins[conta + u'/' + f[c170 ? 31 : 11]] += valor;
    }
    const auto totais = [&](const char *reg, const char *detalhe, const QMap<QString, Valor> &linhas) {
        QMap<QString, Valor> detalhes;
        QString pai;
        for (const QString &l : sink.lines) {
            const QStringList f = l.split(u'|');
            if (f[1] == QLatin1String(reg)) {
                pai = f[4] + u'/' + f[2];
                QCOMPARE(*Valor::doTexto(f[3]), linhas.value(pai));
            } else if (f[1] == QLatin1String(detalhe)) {
                QCOMPARE(f[4] + u'/', pai.section(u'/', 0, 0) + u'/');
                detalhes[pai] += *Valor::doTexto(f[3]);
            }
        }
        int listados = 0;
        for (auto it = linhas.cbegin(); it != linhas.cend(); ++it)
            if (ReceitasDeclaradas::semContribuicao(it.key().section(u'/', 1))) {
                ++listados;
                QCOMPARE(detalhes.value(it.key()), it.value());
            }
        QCOMPARE(registro(sink, reg).size(), listados);
    };
    totais("M400", "M410", pis);
    totais("M800", "M810", cofins);
    // By hand: 3.01.01/04 = 10,00 (9,999) + 0,17 (0,165) + 8,50 + 11,11 (the
    // printer) = 29,78; 3.01.01/06 = 7,81 (7,805) + 8,55 (8,547) + 12,55.
    QVERIFY(sink.lines.contains(QStringLiteral("|M400|04|29,78|3.01.01||")));
    QVERIFY(sink.lines.contains(QStringLiteral("|M400|06|28,91|3.01.01||")));
    QVERIFY(sink.lines.contains(QStringLiteral("|M800|08|0,17|3.01.01||")));
    // COFINS 09 only from the printer, under the account of CFOP 5405.
    QVERIFY(sink.lines.contains(QStringLiteral("|M800|09|22,22|3.01.02||")));
    QVERIFY(sink.lines.contains(QStringLiteral("|M810|101|22,22|3.01.02||")));
}

// Revenue of a class without a nature-of-revenue code (class 3), or of a
// product without a class (3), is in M400/M800 but in no M410/M810: the
// generation names each under the line of its total.
void TestPisCofinsM::revenueWithoutNatureIsAFinding()
{
    documento(*m_db, "1");
    item(*m_db, "1", 1, 4, 1, 6, "04");
    item(*m_db, "1", 2, 3, 1, 4, "04");
    item(*m_db, "1", 3, 1, 1, 5, "04");
    const QString pasta = m_dir.filePath(QStringLiteral("saida"));
    const ArquivoGerado arquivo = gerarArquivoSpedPisCofins(*m_db, piscofinsfixture::march2024(), pasta);
    QFile f(arquivo.caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    const qint64 m400 = linhas.indexOf(QStringLiteral("|M400|04|15,00|3.01.01||")) + 1;
    const qint64 m800 = linhas.indexOf(QStringLiteral("|M800|04|15,00|3.01.01||")) + 1;
    QVERIFY(m400 > 0 && m800 > 0);
    QCOMPARE(linhas.at(m400), QStringLiteral("|M410|201|5,00|3.01.01||"));
    const QString classe = QStringLiteral("A classe fiscal 3 vende com o CST 04 sem código de natureza da receita: "
                                          "informe-o no cadastro da classe fiscal, senão sua receita fica fora do "
                                          "detalhamento (M410/M810).");
    const QString produto = QStringLiteral("O produto 3, vendido com o CST 04, não tem classe fiscal: sem o código de "
                                           "natureza da receita, sua receita fica fora do detalhamento (M410/M810).");
    QStringList achados;
    for (const Achado &a : arquivo.verificacao.achados)
        if (a.registro.startsWith(u'M'))
            achados << QStringLiteral("%1 %2 %3").arg(a.linha).arg(a.registro, a.descricao);
    // The check of the saved file also sees the total its details miss (10,00
    // of the 15,00), which the authorities' validator rejects.
    const auto semDetalhe = [](const char *detalhe) {
        return QStringLiteral("VL_TOT_REC 15,00 difere da soma de VL_REC dos registros %1 (5,00).").arg(QLatin1String(detalhe));
    };
    QCOMPARE(achados, (QStringList{QStringLiteral("%1 M400 ").arg(m400) + semDetalhe("M410"),
                                   QStringLiteral("%1 M400 ").arg(m400) + produto,
                                   QStringLiteral("%1 M400 ").arg(m400) + classe,
                                   QStringLiteral("%1 M800 ").arg(m800) + semDetalhe("M810"),
                                   QStringLiteral("%1 M800 ").arg(m800) + produto,
                                   QStringLiteral("%1 M800 ").arg(m800) + classe}));
    QCOMPARE(arquivo.verificacao.totalDeAchados, qint64(arquivo.verificacao.achados.size()));
}

QTEST_GUILESS_MAIN(TestPisCofinsM)
#include "tst_piscofins_m.moc"
