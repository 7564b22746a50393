#include "ConferenciaFixture.h"
#include "PdfTexto.h"
#include "JanelaTeste.h"
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "app/MolduraDeRolagem.h"
#include "reports/ImpressaoListagens.h"
#include "sped/ConferenciaPisCofinsWindow.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;

namespace {

QStringList textos(const QListWidget *lista)
{
    QStringList out;
    for (int i = 0; i < lista->count(); ++i)
        out << lista->item(i)->text();
    return out;
}

void marca(QListWidget *lista, const QString &codigo, bool marcado = true)
{
    lista->findItems(codigo, Qt::MatchExactly).first()->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

} // namespace

class TestConferenciaPisCofinsWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnThePreviousMonth();
    void printChecksInOrder();
    void listsCfopsThenCsts();
    void printsTheReportWithItsTotals();
    void nothingFoundIsSaid();
    void opensOnceFromTheMenu();
    void screenshotOfThePreview();

private:
    std::unique_ptr<TfrmConferenciaPisCofins> open();
    // March 2024, both directions and both kinds, every CFOP and CST ticked.
    void preparaTudo(TfrmConferenciaPisCofins &w);

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestConferenciaPisCofinsWindow::initTestCase()
{
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestConferenciaPisCofinsWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("conferencia.db"));
    QFile::remove(file);
    m_db = openTestDatabase(file);
    conferenciafixture::preenche(*m_db);
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
}

void TestConferenciaPisCofinsWindow::cleanup()
{
    m_prompter->answers = {true};
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

std::unique_ptr<TfrmConferenciaPisCofins> TestConferenciaPisCofinsWindow::open()
{
    auto window = std::make_unique<TfrmConferenciaPisCofins>(m_main.get(), QDate(2024, 4, 15));
    window->show();
    return window;
}

void TestConferenciaPisCofinsWindow::preparaTudo(TfrmConferenciaPisCofins &w)
{
    for (const char *nome : {"ckbEntrada", "ckbSaida", "ckbNota", "ckbCupom"})
        w.caixa(QLatin1String(nome))->setChecked(true);
    clicaBotao(&w, "BitBtn2");
    w.caixa(QStringLiteral("ckbTodosCFOP"))->click();
    w.caixa(QStringLiteral("ckbTodosCST"))->click();
}

void TestConferenciaPisCofinsWindow::opensOnThePreviousMonth()
{
    auto w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Relatório de Conferência de PIS/COFINS"));
    QCOMPARE(w->dtIni()->date(), QDate(2024, 3, 1));
    QCOMPARE(w->dtFim()->date(), QDate(2024, 3, 31));
    QCOMPARE(w->caixa(QStringLiteral("ckbSaida"))->text(), QStringLiteral("Saída"));
    QCOMPARE(w->caixa(QStringLiteral("ckbCupom"))->text(), QStringLiteral("Cupom Fiscal"));
    QTest::keyClicks(w->edtLancamento(), QStringLiteral("1a2-3"));
    QCOMPARE(w->edtLancamento()->text(), QStringLiteral("123"));
}

void TestConferenciaPisCofinsWindow::printChecksInOrder()
{
    auto w = open();
    const QStringList esperadas = {
        QStringLiteral("Você deve escolher o tipo de lançamento (Entrada ou Saída)"),
        QStringLiteral("Você deve escolher o tipo de documento (Nota Fiscal ou Cupom Fiscal)"),
        QStringLiteral("Você deve escolher pelo menos um CFOP"),
        QStringLiteral("Você deve escolher pelo menos um CST"),
    };
    clicaBotao(w.get(), "BitBtn1");
    w->caixa(QStringLiteral("ckbSaida"))->setChecked(true);
    clicaBotao(w.get(), "BitBtn1");
    w->caixa(QStringLiteral("ckbNota"))->setChecked(true);
    clicaBotao(w.get(), "BitBtn1");
    clicaBotao(w.get(), "BitBtn2");
    marca(w->lstCFOP(), QStringLiteral("5102"));
    clicaBotao(w.get(), "BitBtn1");
    QCOMPARE(m_prompter->texts(), esperadas);
    for (const RecordingPrompter::Message &m : std::as_const(m_prompter->messages))
        QCOMPARE(m.kind, QStringLiteral("information"));
    QVERIFY(w->btnImprimir()->isEnabled());
}

void TestConferenciaPisCofinsWindow::listsCfopsThenCsts()
{
    auto w = open();
    clicaBotao(w.get(), "BitBtn2");
    QVERIFY(textos(w->lstCFOP()).isEmpty()); // nothing ticked
    w->caixa(QStringLiteral("ckbSaida"))->setChecked(true);
    w->caixa(QStringLiteral("ckbNota"))->setChecked(true);
    clicaBotao(w.get(), "BitBtn2");
    QCOMPARE(textos(w->lstCFOP()), (QStringList{"5102", "5405"}));
    QVERIFY(textos(w->lstCST()).isEmpty());

    marca(w->lstCFOP(), QStringLiteral("5405"));
    QCOMPARE(textos(w->lstCST()), QStringList{"04"});
    QVERIFY(!w->caixa(QStringLiteral("ckbTodosCFOP"))->isChecked());
    marca(w->lstCFOP(), QStringLiteral("5102"));
    QCOMPARE(textos(w->lstCST()), (QStringList{"01", "04"}));
    QVERIFY(w->caixa(QStringLiteral("ckbTodosCFOP"))->isChecked());

    w->caixa(QStringLiteral("ckbTodosCST"))->click();
    QCOMPARE(w->lstCST()->item(1)->checkState(), Qt::Checked);
    marca(w->lstCST(), QStringLiteral("04"), false);
    QVERIFY(!w->caixa(QStringLiteral("ckbTodosCST"))->isChecked());

    // Changing the period keeps the lists until they are listed again.
    w->dtIni()->setDate(QDate(2024, 4, 1));
    w->dtFim()->setDate(QDate(2024, 4, 30));
    QCOMPARE(textos(w->lstCFOP()), (QStringList{"5102", "5405"}));
    // Unticking every CFOP empties the CST list.
    marca(w->lstCFOP(), QStringLiteral("5102"), false);
    marca(w->lstCFOP(), QStringLiteral("5405"), false);
    QVERIFY(textos(w->lstCST()).isEmpty());
    clicaBotao(w.get(), "BitBtn2");
    QCOMPARE(textos(w->lstCFOP()), QStringList{"5949"});
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestConferenciaPisCofinsWindow::printsTheReportWithItsTotals()
{
    m_main->session().company.LogoMarca.clear();
    auto w = open();
    preparaTudo(*w);
    QCOMPARE(textos(w->lstCST()), (QStringList{"01", "04", "50"}));
    const QString pdf = m_dir.filePath(QStringLiteral("conferencia.pdf"));
    ImpressaoEmPdf impressao(pdf);
    clicaBotao(w.get(), "BitBtn1");
    // Read off the window's thread: the gauge runs and "Cancelar" may stop it.
    QVERIFY(w->imprimindo());
    QVERIFY(w->findChild<QPushButton *>(QStringLiteral("btnCancelar"))->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!w->imprimindo(), 60000);
    QCOMPARE(w->barraStatus()->value(), 100);
    QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("btnCancelar"))->isEnabled());
    QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->last()));
    QCOMPARE(impressao.vezes, 1);
    const QString texto = semEspacos(textoDoPdf(pdf));
    QVERIFY2(texto.contains(semEspacos(QStringLiteral("RELATÓRIO DE CONFERÊNCIA DE PIS/COFINS"))), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("LOJATESTE")));
    QVERIFY(texto.contains(QStringLiteral("Página1")));
    // ("final" is left out: the PDF draws its "fi" as one ligature glyph.)
    QVERIFY2(texto.contains(semEspacos(QStringLiteral("PERÍODO: Data inicial: 01/03/2024"))), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral(":31/03/2024TIPODELANÇAMENTO:EntradasSaídasTIPODEDOCUMENTO:")));
    // CFOP groups in order, each with its CST groups.
    const QStringList grupos = {"CFOP:1102", "CST:50", "CFOP:2102", "CST:50", "CFOP:5102", "CST:01", "CFOP:5405",
                                "CST:04"};
    qsizetype desde = 0;
    for (const QString &grupo : grupos) {
        const qsizetype onde = texto.indexOf(grupo, desde);
        QVERIFY2(onde >= 0, qPrintable(grupo));
        desde = onde + grupo.size();
    }
    QVERIFY(texto.contains(semEspacos(QStringLiteral("LANÇAM. CLIENTE BC_PIS ALIQ_PIS VL_PIS BC_COFINS ALIQ_COFINS "
                                                     "VL_COFINS"))));
    // Detail lines: number, person, PIS base, rate, value, COFINS base, rate, value.
    QVERIFY(texto.contains(QStringLiteral("100CLIENTEUM25,001,650,4125,007,601,90")));
    QVERIFY(texto.contains(QStringLiteral("00000042CLIENTEUM12,001,650,2012,007,600,91")));
    // Sums worked out by hand: CST 01 and CFOP 5102 (25 + 12; 0,41 + 0,20;
    // 1,90 + 0,91), then the whole report.
    QVERIFY(texto.contains(QStringLiteral("TotaldoCST0137,000,6137,002,81")));
    QVERIFY(texto.contains(QStringLiteral("TotaldoCFOP510237,000,6137,002,81")));
    QVERIFY(texto.contains(QStringLiteral("TotaldoCFOP2102100,001,65100,007,60")));
    QVERIFY(texto.contains(QStringLiteral("TOTALGERAL:188,002,76188,0012,69")));
}

void TestConferenciaPisCofinsWindow::nothingFoundIsSaid()
{
    auto w = open();
    w->caixa(QStringLiteral("ckbSaida"))->setChecked(true);
    w->caixa(QStringLiteral("ckbNota"))->setChecked(true);
    clicaBotao(w.get(), "BitBtn2");
    marca(w->lstCFOP(), QStringLiteral("5102"));
    marca(w->lstCST(), QStringLiteral("01"));
    // The document number combined with the invoices only: a coupon's
    // number finds nothing.
    w->edtLancamento()->setText(QStringLiteral("00000042"));
    ImpressaoEmPdf impressao(m_dir.filePath(QStringLiteral("nada.pdf")));
    clicaBotao(w.get(), "BitBtn1");
    QTRY_VERIFY_WITH_TIMEOUT(!w->imprimindo(), 60000);
    QCOMPARE(impressao.vezes, 0);
    QCOMPARE(m_prompter->last(), QStringLiteral("Nenhum registro foi encontrado"));
}

void TestConferenciaPisCofinsWindow::opensOnceFromTheMenu()
{
    m_main->show();
    m_main->session().rights.replace({RightsRow{640, "", "", "", "", "", ""}});
    m_main->runCommand(QStringLiteral("conferenciaPisCofins"));
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    QVERIFY(qobject_cast<TfrmConferenciaPisCofins *>(formDe(m_main->mdiArea()->subWindowList().first())));
    QVERIFY(!m_main->action(QStringLiteral("conferenciaPisCofins"))->isEnabled());
    clicaBotao(formDe(m_main->mdiArea()->subWindowList().first()), "btn2");
    QTRY_VERIFY(m_main->action(QStringLiteral("conferenciaPisCofins"))->isEnabled());

    m_main->session().rights.replace({RightsRow{641, "X", "X", "X", "X", "X", "X"}});
    m_main->runCommand(QStringLiteral("conferenciaPisCofins"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Acesso Negado!"));
}

void TestConferenciaPisCofinsWindow::screenshotOfThePreview()
{
    auto w = open();
    preparaTudo(*w);
    ImpressaoEmPdf impressao(m_dir.filePath(QStringLiteral("preview.pdf")));
    clicaBotao(w.get(), "BitBtn1");
    QTRY_VERIFY_WITH_TIMEOUT(!w->imprimindo(), 60000);
    QCOMPARE(impressao.vezes, 1);
    // The preview the clerk sees, drawn by the same renderer.
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewWidget preview(&printer);
    connect(&preview, &QPrintPreviewWidget::paintRequested, this,
            [&](QPrinter *p) { imprimeDocumento(impressao.documento, *p); });
    preview.resize(800, 1000);
    preview.show();
    preview.updatePreview();
    preview.fitToWidth();
    QCOMPARE(preview.pageCount(), 1);
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    QVERIFY(preview.grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/conferencia-piscofins-preview.png")));
    QVERIFY(w->grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/conferencia-piscofins.png")));
}

QTEST_MAIN(TestConferenciaPisCofinsWindow)
#include "tst_conferenciapiscofinswindow.moc"
