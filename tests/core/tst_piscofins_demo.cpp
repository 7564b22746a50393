#include "SpedFileChecks.h"
#include "TestDb.h"

#include "db/demo/DemoDatabase.h"
#include "fields/Valor.h"
#include "sped/piscofins/GeracaoSpedPisCofins.h"
#include "sped/piscofins/ListasCfop.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

// The demo month's PIS/COFINS file checked against the EFD Contribuições
// layout tables by the structure check the generation runs (fields, order,
// counts, references), for the layout of each version the generator writes;
// block totals and block 9 agree with the lines actually written, and block
// 0 declares what the file names.
class TestPisCofinsDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void generatedFileChecksClean_data();
    void generatedFileChecksClean();
    void blockClosingsCountTheirBlocks();
    void blockCHasTheMonthsDocuments();
    void block9ListsEveryRegister();
    void block0DeclaresWhatItNames();
    void demoDataSteersTheFile();
    void freightAndTelecomStayOutOfTheFile();
    void linesAgreeWithTheirOwnBasesAndRates();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    QStringList m_lines;
    sped::ResultadoVerificacao m_verificacao;
};

namespace {

QString achados(const sped::ResultadoVerificacao &r)
{
    QStringList textos;
    for (const sped::Achado &a : r.achados.mid(0, 20))
        textos << a.texto();
    return textos.join(u'\n');
}

} // namespace

void TestPisCofinsDemo::initTestCase()
{
    const QString dbFile = m_dir.filePath(QStringLiteral("demo.db"));
    createDemoDatabase(dbFile, {QDate(2026, 2, 1), 1, 11});
    m_db = openTestDatabase(dbFile, false);
    sped::piscofins::SpedPisCofinsParams p;
    p.periodo = Period::month(2026, 2);
    p.dtEmissaoNFCe = 0;
    // The proportional apportionment brings 0111 in.
    p.metodo_apropriacao = QStringLiteral("2");
    const sped::ArquivoGerado arquivo = sped::piscofins::gerarArquivoSpedPisCofins(*m_db, p, m_dir.path());
    spedchecks::leArquivo(arquivo.caminho, m_lines);
    QCOMPARE(m_lines.size(), arquivo.linhas);
    m_verificacao = arquivo.verificacao;
}

void TestPisCofinsDemo::generatedFileChecksClean_data()
{
    QTest::addColumn<QDate>("mes");
    QTest::addColumn<QString>("versao");
    QTest::newRow("2018") << QDate(2018, 12, 1) << "004";
    QTest::newRow("2019") << QDate(2019, 2, 1) << "005";
    QTest::newRow("2026, with 0111") << QDate(2026, 2, 1) << "006";
}

void TestPisCofinsDemo::generatedFileChecksClean()
{
    QFETCH(QDate, mes);
    QFETCH(QString, versao);
    sped::ResultadoVerificacao verificacao = m_verificacao;
    QString primeira = m_lines.value(0);
    if (mes != QDate(2026, 2, 1)) {
        // The generator's defaults (apportionment method 1), another month.
        const QString pasta = m_dir.filePath(QString::number(mes.year()));
        createDemoDatabase(pasta + QStringLiteral(".db"), {mes, 1, 11});
        auto db = openTestDatabase(pasta + QStringLiteral(".db"), false);
        sped::piscofins::SpedPisCofinsParams p;
        p.periodo = Period::month(mes.year(), mes.month());
        p.dtEmissaoNFCe = 0;
        const sped::ArquivoGerado arquivo = sped::piscofins::gerarArquivoSpedPisCofins(*db, p, pasta);
        QStringList linhas;
        spedchecks::leArquivo(arquivo.caminho, linhas);
        primeira = linhas.value(0);
        verificacao = arquivo.verificacao;
        QCOMPARE(verificacao.linhas, qint64(arquivo.linhas));
    }
    QVERIFY2(primeira.startsWith("|0000|" + versao + "|"), qPrintable(primeira));
    QVERIFY2(verificacao.semProblemas(), qPrintable(achados(verificacao)));
    QVERIFY(verificacao.linhas > 0);
}

void TestPisCofinsDemo::blockClosingsCountTheirBlocks()
{
    QString blocks;
    for (const QString &line : std::as_const(m_lines))
        if (!blocks.endsWith(line.at(1)))
            blocks += line.at(1);
    QCOMPARE(blocks, QStringLiteral("0ACDFIMP19"));
    spedchecks::confereFechamentos(m_lines);
    // Blocks without registers yet: their opening without data and closing.
    for (const char *bloco : {"A", "D", "F", "1"}) {
        QVERIFY(m_lines.contains(u'|' + QLatin1String(bloco) + QStringLiteral("001|1|")));
        QVERIFY(m_lines.contains(u'|' + QLatin1String(bloco) + QStringLiteral("990|2|")));
    }
    // The demo sells monophasic goods (PIS/COFINS CST 04): block M lists them.
    QVERIFY(m_lines.contains(QStringLiteral("|M001|0|")));
    const QMap<QString, int> porRegistro = spedchecks::porRegistro(m_lines);
    QVERIFY(porRegistro.value(QStringLiteral("M400")) > 0);
    QVERIFY(porRegistro.value(QStringLiteral("M800")) > 0);
}

// Block C carries the month's invoices, NFC-e, printers and bills, each
// group as its parents and children say.
void TestPisCofinsDemo::blockCHasTheMonthsDocuments()
{
    QVERIFY(m_lines.contains(QStringLiteral("|C001|0|")));
    const QMap<QString, int> porRegistro = spedchecks::porRegistro(m_lines);
    for (const char *reg : {"C010", "C100", "C110", "C170", "C175", "C400", "C405", "C481", "C485", "C500"})
        QVERIFY2(porRegistro.value(QString::fromLatin1(reg)) > 0, reg);
    QCOMPARE(porRegistro.value(QStringLiteral("C010")), 1);
    // Children follow their parents: C110/C170 an invoice, C175 an NFC-e,
    // C405 a printer, C481/C485 a reduction with sales.
    QString pai;
    for (const QString &line : std::as_const(m_lines)) {
        const QString reg = line.section(u'|', 1, 1);
        if (reg == u"C110" || reg == u"C170")
            QVERIFY2(pai == u"C100", qPrintable(line));
        else if (reg == u"C175")
            QVERIFY2(pai == u"C100/65", qPrintable(line));
        else if (reg == u"C405")
            QVERIFY2(pai == u"C400" || pai == u"C405", qPrintable(line));
        else if (reg == u"C481" || reg == u"C485")
            QVERIFY2(pai == u"C405", qPrintable(line));
        if (reg == u"C100")
            pai = line.section(u'|', 5, 5) == u"65" ? QStringLiteral("C100/65") : reg;
        else if (reg == u"C400" || reg == u"C405")
            pai = reg;
    }
}

void TestPisCofinsDemo::block9ListsEveryRegister()
{
    const QMap<QString, int> actual = spedchecks::porRegistro(m_lines);
    QCOMPARE(spedchecks::listadosNo9900(m_lines), actual);
    for (const char *reg : {"0100", "0110", "0111", "0140", "0150", "0190", "0200", "0205", "0450", "0500"})
        QVERIFY2(actual.value(QString::fromLatin1(reg)) > 0, reg);
}

void TestPisCofinsDemo::block0DeclaresWhatItNames()
{
    // Every unit of an item is declared in 0190; no participant or item twice.
    QSet<QString> unidades, participantes, itens;
    for (const QString &line : m_lines) {
        const QString reg = line.section(u'|', 1, 1);
        if (reg == u"0190")
            unidades.insert(line.section(u'|', 2, 2));
        else if (reg == u"0150") {
            QVERIFY2(!participantes.contains(line.section(u'|', 2, 2)), qPrintable(line));
            participantes.insert(line.section(u'|', 2, 2));
        } else if (reg == u"0200") {
            QVERIFY2(unidades.contains(line.section(u'|', 6, 6)), qPrintable(line));
            QVERIFY2(!itens.contains(line.section(u'|', 2, 2)), qPrintable(line));
            itens.insert(line.section(u'|', 2, 2));
        }
    }
    // The suppliers of the electricity bills that give a credit are
    // participants of the file.
    Cursor c = m_db->cursor(QStringLiteral("select distinct cdParticipante from tbFornecimento where dtEntradaSaida "
                                           ">= '2026-02-01' and dtEntradaSaida < '2026-03-01' and dsModelo in "
                                           "('06', '66') and cdSituacao not in (2, 3, 4, 5)"));
    int fornecedores = 0;
    while (c.next()) {
        ++fornecedores;
        QVERIFY2(participantes.contains(c.texto(0)), qPrintable(c.texto(0)));
    }
    QVERIFY(fornecedores > 0);
}

void TestPisCofinsDemo::demoDataSteersTheFile()
{
    // The demo company is non-cumulative, marks its sales as generating and
    // keeps a chart of accounts.
    const auto linhas = [this](const char *reg) {
        QStringList out;
        for (const QString &l : m_lines)
            if (l.startsWith(u'|' + QLatin1String(reg) + u'|'))
                out << l;
        return out;
    };
    QCOMPARE(linhas("0110"), QStringList{"|0110|1|2|1||"});
    QVERIFY(sped::piscofins::cfopsGeradores(*m_db).contains(QStringLiteral("5102")));
    QCOMPARE(sped::piscofins::cfopsZeradores(*m_db), QStringList{"5929"});
    QVERIFY(linhas("0500").size() >= 4);
}

void TestPisCofinsDemo::freightAndTelecomStayOutOfTheFile()
{
    // The month has CT-e and telecom bills (a cancelled one among them),
    // none with PIS/COFINS credit data: blocks D and F stay without movement.
    for (const char *tabela : {"CTE", "contaComunicacao"}) {
        Cursor c = m_db->cursor(
            QStringLiteral("select count(*) n from %1 where DT_A_P >= :dtInicial and DT_A_P < :dtFinalMaisUm")
                .arg(QLatin1String(tabela)),
            Period::month(2026, 2).params());
        QVERIFY(c.next());
        QVERIFY2(c.inteiro(0) > 0, tabela);
    }
    QStringList blocosDF;
    for (const QString &l : std::as_const(m_lines))
        if (l.startsWith(QStringLiteral("|D")) || l.startsWith(QStringLiteral("|F")))
            blocosDF << l;
    QCOMPARE(blocosDF, QStringList({"|D001|1|", "|D990|2|", "|F001|1|", "|F990|2|"}));
}

// The demo month's file as the validator reads it: blocks I and P without
// movement; every C175 tax is its base times its rate, and an NFC-e's
// taxes the sum of its C175 lines; each electricity bill with its credit;
// the monophasic revenue (CST 04) detailed by nature (M410/M810) to its
// total.
void TestPisCofinsDemo::linesAgreeWithTheirOwnBasesAndRates()
{
    for (const char *l : {"|I001|1|", "|I990|2|", "|P001|1|", "|P990|2|"})
        QVERIFY2(m_lines.contains(QLatin1String(l)), l);
    const auto valor = [](const QString &texto) { return *Valor::doTexto(texto); };
    const auto produto = [&](const QString &base, const QString &aliquota) {
        return (valor(base) * valor(aliquota) / Valor::inteiro(100)).arredonda(2);
    };
    QStringList nfce;
    Valor pis, cofins;
    int c175 = 0, nfces = 0, c501 = 0, m410 = 0, m810 = 0;
    const auto confereNfce = [&] {
        if (nfce.size() > 27 && nfce[6] == u"00") {
            ++nfces;
            QCOMPARE(valor(nfce[26]), pis);
            QCOMPARE(valor(nfce[27]), cofins);
        }
        nfce.clear();
    };
    // Each M400/M800 total and the sum of its M410/M810 lines.
    QMap<QString, Valor> totais, detalhes;
    QString atual;
    for (const QString &l : std::as_const(m_lines)) {
        const QStringList f = l.split(u'|');
        if (f[1] != u"C175")
            confereNfce();
        if (f[1] == u"C100") {
            nfce = f[5] == u"65" ? f : QStringList();
            pis = cofins = Valor();
        } else if (f[1] == u"C175") {
            ++c175;
            QCOMPARE(valor(f[10]), produto(f[6], f[7]));
            QCOMPARE(valor(f[16]), produto(f[12], f[13]));
            pis += valor(f[10]);
            cofins += valor(f[16]);
        } else if (f[1] == u"C501" || f[1] == u"C505") {
            ++c501;
            QCOMPARE(f[2], QStringLiteral("50"));
            QCOMPARE(f[4], QStringLiteral("04"));
            QCOMPARE(valor(f[7]), produto(f[5], f[6]));
        } else if (f[1] == u"M400" || f[1] == u"M800") {
            atual = f[1] + u'/' + f[2] + u'/' + f[4];
            totais[atual] = valor(f[3]);
            detalhes[atual] = Valor();
        } else if (f[1] == u"M410" || f[1] == u"M810") {
            ++(f[1] == u"M410" ? m410 : m810);
            detalhes[atual] += valor(f[3]);
        }
    }
    QVERIFY(c175 > 0 && nfces > 0);
    QVERIFY(c501 > 0);
    QCOMPARE(c501, 2 * spedchecks::porRegistro(m_lines).value(QStringLiteral("C500")));
    QVERIFY(m410 > 0 && m810 > 0);
    QCOMPARE(detalhes, totais);
}

QTEST_GUILESS_MAIN(TestPisCofinsDemo)
#include "tst_piscofins_demo.moc"
