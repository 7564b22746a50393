/*
 * GUI tests for the TFormDIFAL report window against a database rebuilt for each test. init seeds
 * a company, the BA state with its substitute taxpayer registration, and two issued invoices dated
 * 2026-11-05: number 5 to BA with 60 of destination ICMS and number 6 to PE with 18.5, each with
 * value 1000 and 20 of FCP. Printing is captured by ImpressaoEmPdf into a PDF whose extracted text
 * is checked with spaces removed.
 */
#include "JanelaTeste.h"
#include "PdfTexto.h"
#include "RecordingPrompter.h"
#include "SpedFixture.h"

#include "app/FormPrincipal.h"
#include "app/MolduraDeRolagem.h"
#include "reports/DifalWindow.h"
#include "reports/ImpressaoListagens.h"

#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;

// The DIFAL and poverty fund report's window: the period, the printed
// report with its groups and totals, and the message when nothing is found.
class TestDifalWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void abreComHoje();
    void imprimeOsGrupos();
    void nadaEncontrado();
    void abreDoMenu();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestDifalWindow::initTestCase()
{
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestDifalWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("difal.db"));
    QFile::remove(file);
    m_db = openTestDatabase(file);
    spedfixture::company(*m_db);
    m_db->exec(QStringLiteral("insert into Estado (dsUF, dsInscriEstadContribSubstituto) values ('BA', '123456789')"));
    // The two destination ICMS values add up to the 78,50 that imprimeOsGrupos looks for: 60 +
    // 18.5.
    for (const auto &[numero, uf, destino] : {std::tuple{"5", "BA", 60.0}, std::tuple{"6", "PE", 18.5}})
        spedfixture::insere(*m_db, QStringLiteral("Lancto"),
                            {{"dsLancamento", numero}, {"dsUF", uf}, {"vl_ICMS_UF_DEST", destino}},
                            {{"dsStatus", "E"}, {"cdPessoa", 10}, {"cdTipo", 2}, {"dsEmitente", "P"},
                             {"dsModelo", "55"}, {"dsSerie", "1"}, {"dtEmissao", "2026-11-05 10:00:00"},
                             {"vlValor", 1000}, {"vl_FCP_UF_DEST", 20}});
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
}

void TestDifalWindow::cleanup()
{
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

void TestDifalWindow::abreComHoje()
{
    // The date given to the constructor fills both period ends, here 3 December.
    TFormDIFAL w(m_main.get(), QDate(2026, 12, 3));
    QCOMPARE(w.windowTitle(), QStringLiteral("Notas emitidas com DIFAL e FCP"));
    QCOMPARE(w.dtpInicial()->date(), QDate(2026, 12, 3));
    QCOMPARE(w.dtpFinal()->date(), QDate(2026, 12, 3));
    QCOMPARE(w.btnImprimir()->text(), QStringLiteral("&Imprimir"));
    QCOMPARE(w.btnImprimir()->toolTip(), QStringLiteral("Imprimir o relatório"));
}

void TestDifalWindow::imprimeOsGrupos()
{
    TFormDIFAL w(m_main.get(), QDate(2026, 12, 3));
    w.dtpInicial()->setDate(QDate(2026, 11, 1));
    w.dtpFinal()->setDate(QDate(2026, 11, 30));
    const QString pdf = m_dir.filePath(QStringLiteral("difal.pdf"));
    // While it exists, printing goes to this PDF file, and vezes counts the print runs.
    ImpressaoEmPdf impressao(pdf);
    w.btnImprimir()->click();
    // A message of any kind would mean no report, so the first one is shown as the failure text.
    QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->last()));
    QCOMPARE(impressao.vezes, 1);
    // semEspacos strips the spaces, which is why the expected parts are written without them.
    const QString texto = semEspacos(textoDoPdf(pdf));
    for (const char *parte : {"RelatóriodoDIFALeFCP", "UF:BA", "I.E.deContribuinteSubstituto:123456789", "UF:PE",
                              "TotaldaUF:", "Listados:", "78,50"})
        QVERIFY2(texto.contains(QString::fromUtf8(parte)), parte);
}

void TestDifalWindow::nadaEncontrado()
{
    TFormDIFAL w(m_main.get(), QDate(2026, 12, 3));
    ImpressaoEmPdf impressao(m_dir.filePath(QStringLiteral("vazio.pdf")));
    // The default period of 3 December holds neither invoice, so nothing is printed and only the
    // information message appears.
    w.btnImprimir()->click();
    QCOMPARE(impressao.vezes, 0);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Nenhum registro foi encontrado")});
    QCOMPARE(m_prompter->messages.first().kind, QStringLiteral("information"));
}

void TestDifalWindow::abreDoMenu()
{
    // The menu command opens exactly one MDI subwindow, and formDe takes the form out of its
    // frame.
    m_main->runCommand(QStringLiteral("difal"));
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    QVERIFY(qobject_cast<TFormDIFAL *>(formDe(m_main->mdiArea()->subWindowList().first())));
}

QTEST_MAIN(TestDifalWindow)
#include "tst_difalwindow.moc"
