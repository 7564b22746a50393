/*
 * Tests the PIS/COFINS check report window and the paginated report behind it. The window opens on
 * the month before the date it is given. It lists CFOPs for the ticked types and CSTs for the
 * ticked CFOPs off its own thread, and it prints only once every choice is made. esperaLista waits
 * for that listing between steps. Printing goes through ImpressaoEmPdf, so the report is read back
 * as PDF text and its groups and totals checked. relatorioLongo builds a long report directly, to
 * check that PDF pages, preview pages and key navigation agree and that a stopped PDF write leaves
 * no file.
 */
#include "ConferenciaFixture.h"
#include "PdfTexto.h"
#include "JanelaTeste.h"
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "app/MolduraDeRolagem.h"
#include "reports/ImpressaoListagens.h"
#include "reports/ImpressaoPaginada.h"
#include "sped/ConferenciaPisCofinsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;

namespace {

// The CFOPs and CSTs are read off the window's thread.
void esperaLista(const TfrmConferenciaPisCofins &w)
{
    // Polls for up to 10 s until the background listing of CFOPs or CSTs has finished.
    QTRY_VERIFY_WITH_TIMEOUT(!w.listando(), 10000);
}

// Collects the list's item texts in display order.
QStringList textos(const QListWidget *lista)
{
    QStringList out;
    for (int i = 0; i < lista->count(); ++i)
        out << lista->item(i)->text();
    return out;
}

void marca(QListWidget *lista, const QString &codigo, bool marcado = true)
{
    // Ticks or unticks the item whose text is exactly codigo; the code must be in the list.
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
    void ticksWhileReadingAreReadAfter();
    void printsTheReportWithItsTotals();
    void nothingFoundIsSaid();
    void opensOnceFromTheMenu();
    void screenshotOfThePreview();
    void previewAndPdfHaveTheSamePagesAndWholeTotals();
    void pdfStoppedMidwayLeavesNoFile();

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
    // Settings and config live in the temporary directory for the whole run.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestConferenciaPisCofinsWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("conferencia.db"));
    QFile::remove(file);
    m_db = openTestDatabase(file);
    // Fills the invoices and coupons the tests list and print for March and April 2024.
    conferenciafixture::preenche(*m_db);
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
}

void TestConferenciaPisCofinsWindow::cleanup()
{
    // Yes is queued before the main form is destroyed, so a question asked while it closes gets an
    // answer.
    m_prompter->answers = {true};
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

std::unique_ptr<TfrmConferenciaPisCofins> TestConferenciaPisCofinsWindow::open()
{
    // 15/04/2024 is passed as the current date, so the period opens on the previous month,
    // 01/03/2024 to 31/03/2024. The window is shown because tests type and click into it.
    auto window = std::make_unique<TfrmConferenciaPisCofins>(m_main.get(), QDate(2024, 4, 15));
    window->show();
    return window;
}

void TestConferenciaPisCofinsWindow::preparaTudo(TfrmConferenciaPisCofins &w)
{
    // Ticks all four type boxes and lists the CFOPs. Ticking all CFOPs then starts the CST
    // listing, which must finish before all CSTs are ticked.
    for (const char *nome : {"ckbEntrada", "ckbSaida", "ckbNota", "ckbCupom"})
        w.caixa(QLatin1String(nome))->setChecked(true);
    clicaBotao(&w, "BitBtn2");
    esperaLista(w);
    w.caixa(QStringLiteral("ckbTodosCFOP"))->click();
    esperaLista(w);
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
    // Only digits are kept: the letter and the dash are dropped.
    QTest::keyClicks(w->edtLancamento(), QStringLiteral("1a2-3"));
    QCOMPARE(w->edtLancamento()->text(), QStringLiteral("123"));
}

void TestConferenciaPisCofinsWindow::printChecksInOrder()
{
    auto w = open();
    // Printing stops at the first unmet condition, and each step below meets one more, so the four
    // messages come in this order.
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
    esperaLista(*w);
    // Ticking a CFOP starts the CST listing, which must finish before printing.
    marca(w->lstCFOP(), QStringLiteral("5102"));
    esperaLista(*w);
    clicaBotao(w.get(), "BitBtn1");
    QCOMPARE(m_prompter->texts(), esperadas);
    for (const RecordingPrompter::Message &m : std::as_const(m_prompter->messages))
        QCOMPARE(m.kind, QStringLiteral("information"));
    // After the four refusals the print button is still enabled.
    QVERIFY(w->btnImprimir()->isEnabled());
}

void TestConferenciaPisCofinsWindow::listsCfopsThenCsts()
{
    auto w = open();
    clicaBotao(w.get(), "BitBtn2");
    esperaLista(*w);
    // With no type ticked the CFOP list comes back empty, without a message.
    QVERIFY(textos(w->lstCFOP()).isEmpty()); // nothing ticked
    w->caixa(QStringLiteral("ckbSaida"))->setChecked(true);
    w->caixa(QStringLiteral("ckbNota"))->setChecked(true);
    clicaBotao(w.get(), "BitBtn2");
    esperaLista(*w);
    QCOMPARE(textos(w->lstCFOP()), (QStringList{"5102", "5405"}));
    QVERIFY(textos(w->lstCST()).isEmpty());

    // Ticking a CFOP lists its CSTs, and 5405 has only 04. The all-CFOP box follows the ticks and
    // is checked only once every item is ticked.
    marca(w->lstCFOP(), QStringLiteral("5405"));

    esperaLista(*w);
    QCOMPARE(textos(w->lstCST()), QStringList{"04"});
    QVERIFY(!w->caixa(QStringLiteral("ckbTodosCFOP"))->isChecked());
    marca(w->lstCFOP(), QStringLiteral("5102"));
    esperaLista(*w);
    QCOMPARE(textos(w->lstCST()), (QStringList{"01", "04"}));
    QVERIFY(w->caixa(QStringLiteral("ckbTodosCFOP"))->isChecked());

    // The all-CST box ticks every CST; unticking one clears the box.
    w->caixa(QStringLiteral("ckbTodosCST"))->click();
    QCOMPARE(w->lstCST()->item(1)->checkState(), Qt::Checked);
    marca(w->lstCST(), QStringLiteral("04"), false);
    QVERIFY(!w->caixa(QStringLiteral("ckbTodosCST"))->isChecked());

    // Changing the period keeps the lists until they are listed again.
    w->dtIni()->setDate(QDate(2024, 4, 1));
    // A new period does not re-list by itself; the April listing then shows only 5949.
    w->dtFim()->setDate(QDate(2024, 4, 30));
    QCOMPARE(textos(w->lstCFOP()), (QStringList{"5102", "5405"}));
    // Unticking every CFOP empties the CST list.
    marca(w->lstCFOP(), QStringLiteral("5102"), false);
    esperaLista(*w);
    marca(w->lstCFOP(), QStringLiteral("5405"), false);
    esperaLista(*w);
    QVERIFY(textos(w->lstCST()).isEmpty());
    clicaBotao(w.get(), "BitBtn2");
    esperaLista(*w);
    QCOMPARE(textos(w->lstCFOP()), QStringList{"5949"});
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestConferenciaPisCofinsWindow::ticksWhileReadingAreReadAfter()
{
    auto w = open();
    w->caixa(QStringLiteral("ckbSaida"))->setChecked(true);
    w->caixa(QStringLiteral("ckbNota"))->setChecked(true);
    clicaBotao(w.get(), "BitBtn2");
    // The listing runs off the window's thread, and printing is disabled meanwhile.
    QVERIFY(w->listando());
    QVERIFY(!w->btnImprimir()->isEnabled());
    esperaLista(*w);
    QCOMPARE(textos(w->lstCFOP()), (QStringList{"5102", "5405"}));
    // The second tick comes while the first one's CSTs are being read.
    w->lstCFOP()->item(0)->setCheckState(Qt::Checked);
    // The second tick arrives while the first CFOP's CSTs are still being read; the final list
    // must hold the CSTs of both CFOPs.
    QVERIFY(w->listando());
    w->lstCFOP()->item(1)->setCheckState(Qt::Checked);
    esperaLista(*w);
    QCOMPARE(textos(w->lstCST()), (QStringList{"01", "04"}));
    QVERIFY(w->btnImprimir()->isEnabled());
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestConferenciaPisCofinsWindow::printsTheReportWithItsTotals()
{
    m_main->session().company.LogoMarca.clear();
    auto w = open();
    preparaTudo(*w);
    QCOMPARE(textos(w->lstCST()), (QStringList{"01", "04", "50"}));
    const QString pdf = m_dir.filePath(QStringLiteral("conferencia.pdf"));
    // The print goes to this file, and vezes counts how many prints were made.
    ImpressaoEmPdf impressao(pdf);
    clicaBotao(w.get(), "BitBtn1");
    // Read off the window's thread: the gauge runs and "Cancelar" may stop it.
    QVERIFY(w->imprimindo());
    QVERIFY(w->findChild<QPushButton *>(QStringLiteral("btnCancelar"))->isEnabled());
    // Waits up to 60 s for the background print; the gauge ends at 100 and Cancelar is disabled
    // again.
    QTRY_VERIFY_WITH_TIMEOUT(!w->imprimindo(), 60000);
    QCOMPARE(w->barraStatus()->value(), 100);
    QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("btnCancelar"))->isEnabled());
    QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->last()));
    QCOMPARE(impressao.vezes, 1);
    // Both sides go through semEspacos, so the expected strings are written without spaces.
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
    // Each group is searched from the end of the previous match, so the groups must appear in this
    // order.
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
    // Rates are percentages: 25,00 × 1,65% = 0,4125, printed 0,41, and 25,00 × 7,60% = 1,90. For
    // the second line, 12,00 gives 0,198 → 0,20 and 0,912 → 0,91.
    QVERIFY(texto.contains(QStringLiteral("00000042CLIENTEUM12,001,650,2012,007,600,91")));
    // Sums worked out by hand: CST 01 and CFOP 5102 (25 + 12; 0,41 + 0,20;
    // 1,90 + 0,91), then the whole report.
    QVERIFY(texto.contains(QStringLiteral("TotaldoCST0137,000,6137,002,81")));
    QVERIFY(texto.contains(QStringLiteral("TotaldoCFOP510237,000,6137,002,81")));
    // CFOP 2102: 100,00 × 1,65% = 1,65 and 100,00 × 7,60% = 7,60.
    QVERIFY(texto.contains(QStringLiteral("TotaldoCFOP2102100,001,65100,007,60")));
    QVERIFY(texto.contains(QStringLiteral("TOTALGERAL:188,002,76188,0012,69")));
}

void TestConferenciaPisCofinsWindow::nothingFoundIsSaid()
{
    auto w = open();
    w->caixa(QStringLiteral("ckbSaida"))->setChecked(true);
    w->caixa(QStringLiteral("ckbNota"))->setChecked(true);
    clicaBotao(w.get(), "BitBtn2");
    esperaLista(*w);
    marca(w->lstCFOP(), QStringLiteral("5102"));
    esperaLista(*w);
    marca(w->lstCST(), QStringLiteral("01"));
    // The document number combined with the invoices only: a coupon's
    // number finds nothing.
    w->edtLancamento()->setText(QStringLiteral("00000042"));
    // With only invoices ticked, a coupon's number matches nothing, so no PDF is made and the
    // window says so.
    ImpressaoEmPdf impressao(m_dir.filePath(QStringLiteral("nada.pdf")));
    clicaBotao(w.get(), "BitBtn1");
    QTRY_VERIFY_WITH_TIMEOUT(!w->imprimindo(), 60000);
    QCOMPARE(impressao.vezes, 0);
    QCOMPARE(m_prompter->last(), QStringLiteral("Nenhum registro foi encontrado"));
}

void TestConferenciaPisCofinsWindow::opensOnceFromTheMenu()
{
    m_main->show();
    // With this rights row the command opens one MDI subwindow and disables its menu action until
    // the window's btn2 closes it.
    m_main->session().rights.replace({RightsRow{640, "", "", "", "", "", ""}});
    m_main->runCommand(QStringLiteral("conferenciaPisCofins"));
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    QVERIFY(qobject_cast<TfrmConferenciaPisCofins *>(formDe(m_main->mdiArea()->subWindowList().first())));
    QVERIFY(!m_main->action(QStringLiteral("conferenciaPisCofins"))->isEnabled());
    clicaBotao(formDe(m_main->mdiArea()->subWindowList().first()), "btn2");
    QTRY_VERIFY(m_main->action(QStringLiteral("conferenciaPisCofins"))->isEnabled());

    // With the rights replaced by this row, the same command is refused with Acesso Negado.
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
    // The preview the clerk sees, drawn by the same painter as the PDF.
    QVERIFY(impressao.relatorio);
    // The report kept in impressao.relatorio is shown in PreviewDoRelatorio at 1366×768, which
    // must fit it on one page.
    PreviewDoRelatorio preview(impressao.relatorio);
    preview.resize(1366, 768);
    preview.show();
    QCOMPARE(preview.paginas(), 1);
    // Screenshots go to ORVEL_SCREENSHOT_DIR, created first if it is missing.
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    QVERIFY(preview.grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/conferencia-piscofins-preview.png")));
    QVERIFY(w->grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/conferencia-piscofins.png")));
}

namespace {

// A report of many groups, each CFOP with a few hundred document lines of
// its own values: tens of pages.
std::shared_ptr<reports::RelatorioPaginado> relatorioLongo()
{
    using reports::TipoDeLinha;
    // Eight column widths, one per cell of a detail line.
    auto r = std::make_shared<reports::RelatorioPaginado>(
        reports::CabecalhoDoRelatorio{QStringLiteral("RELATÓRIO LONGO"), QStringLiteral("LOJA TESTE"),
                                      {QStringLiteral("CNPJ: 1")}, QDateTime(QDate(2024, 4, 1), QTime(8, 0)), {}},
        QList<int>{12, 22, 11, 11, 11, 11, 11, 11}, 2);
    // CFOPs 5100 to 5111. CFOP n has 40 + 17n detail lines, from 40 up to 227, each with a base of
    // 1,00, so its totals equal its line count: for n = 3, 91,00.
    for (int cfop = 0; cfop < 12; ++cfop) {
        r->acrescenta({TipoDeLinha::Grupo, {QStringLiteral("CFOP: 51%1").arg(cfop, 2, 10, QChar(u'0'))}});
        r->acrescenta({TipoDeLinha::Subgrupo, {QStringLiteral("CST: 01")}});
        r->acrescenta({TipoDeLinha::Colunas, {"LANÇAM.", "CLIENTE", "BC_PIS", "ALIQ_PIS", "VL_PIS", "BC_COFINS",
                                              "ALIQ_COFINS", "VL_COFINS"}});
        for (int d = 0; d < 40 + cfop * 17; ++d)
            r->acrescenta({TipoDeLinha::Detalhe, {QString::number(cfop * 1000 + d), QStringLiteral("CLIENTE"), "1,00",
                                                  "1,65", "0,02", "1,00", "7,60", "0,08"}});
        const QString soma = QStringLiteral("%1,00").arg(40 + cfop * 17);
        r->acrescenta({TipoDeLinha::Soma, {QStringLiteral("Total do CST 01"), soma, "", "x", soma, "", "y"}});
        r->acrescenta({TipoDeLinha::Soma, {QStringLiteral("Total do CFOP 51%1").arg(cfop, 2, 10, QChar(u'0')), soma,
                                           "", "x", soma, "", "y"}});
    }
    // The grand total is the sum of all detail lines: 12 × 40 + 17 × (0 + 1 + … + 11) = 480 + 1122
    // = 1602.
    r->acrescenta({TipoDeLinha::TotalGeral, {QStringLiteral("TOTAL GERAL:"), "1.602,00", "", "x", "1.602,00", "", "y"}});
    // termina is called after the last line and before any page is read.
    r->termina();
    return r;
}

} // namespace

// The PDF has the pages the preview shows, each with the lines the page
// holds, and every sum whole on one page.
void TestConferenciaPisCofinsWindow::previewAndPdfHaveTheSamePagesAndWholeTotals()
{
    const std::shared_ptr<reports::RelatorioPaginado> relatorio = relatorioLongo();
    QVERIFY(relatorio->paginas() > 20);
    const QString pdf = m_dir.filePath(QStringLiteral("longo.pdf"));
    QVERIFY(gravaRelatorioEmPdf(*relatorio, pdf));
    // The PDF text is split into pages on newlines, with empty parts dropped; there must be
    // exactly one part per report page.
    const QStringList paginas = textoDoPdf(pdf).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(paginas.size(), relatorio->paginas());
    // Each page must show Página i de n and the joined cells of every line the report puts on that
    // page.
    for (int i = 0; i < relatorio->paginas(); ++i) {
        const QString pagina = semEspacos(paginas[i]);
        QVERIFY2(pagina.contains(QStringLiteral("Página%1de%2").arg(i + 1).arg(relatorio->paginas())),
                 qPrintable(pagina.left(200)));
        for (const reports::LinhaImpressa &linha : relatorio->pagina(i))
            QVERIFY2(pagina.contains(semEspacos(linha.celulas.join(QString()))),
                     qPrintable(QStringLiteral("página %1: %2").arg(i + 1).arg(linha.celulas.join(u' '))));
    }
    // Each CFOP total must appear once in the whole PDF and on exactly one page, so no sum is
    // split across a page break.
    for (int cfop = 0; cfop < 12; ++cfop) {
        const QString total = QStringLiteral("TotaldoCFOP51%1%2,00x%2,00y")
                                  .arg(cfop, 2, 10, QChar(u'0'))
                                  .arg(40 + cfop * 17);
        QCOMPARE(semEspacos(paginas.join(QString())).count(total), 1);
        QCOMPARE(std::count_if(paginas.cbegin(), paginas.cend(),
                               [&](const QString &p) { return semEspacos(p).contains(total); }),
                 1);
    }

    PreviewDoRelatorio preview(relatorio);
    preview.show();
    // paginaAtual counts from 0, while the page spin box shows 1-based numbers.
    QCOMPARE(preview.paginas(), paginas.size());
    QCOMPARE(preview.paginaAtual(), 0);
    clicaBotao(&preview, "btnUltima");
    QCOMPARE(preview.paginaAtual(), relatorio->paginas() - 1);
    QCOMPARE(preview.findChild<QSpinBox *>(QStringLiteral("spnPagina"))->value(), relatorio->paginas());
    clicaBotao(&preview, "btnAnterior");
    QCOMPARE(preview.paginaAtual(), relatorio->paginas() - 2);
    // And by keys: Ctrl+Home, Ctrl+PgDn.
    preview.activateWindow();
    // Once the preview is active, Ctrl key clicks go to the focused widget, or to the preview if
    // none has focus.
    QVERIFY(QTest::qWaitForWindowActive(&preview));
    const auto tecla = [&preview](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &preview, k, Qt::ControlModifier);
    };
    tecla(Qt::Key_Home);
    QCOMPARE(preview.paginaAtual(), 0);
    tecla(Qt::Key_PageDown);
    QCOMPARE(preview.paginaAtual(), 1);
    // End then PageUp lands on the second-to-last page, and the image shown must match that page
    // drawn at 96 dpi.
    tecla(Qt::Key_End);
    tecla(Qt::Key_PageUp);
    QCOMPARE(preview.imagemMostrada(), imagemDaPagina(*relatorio, relatorio->paginas() - 2, 96));
}

void TestConferenciaPisCofinsWindow::pdfStoppedMidwayLeavesNoFile()
{
    const std::shared_ptr<reports::RelatorioPaginado> relatorio = relatorioLongo();
    const QString pdf = m_dir.filePath(QStringLiteral("parado.pdf"));
    int impressas = 0;
    // The callback gets each page number and lets writing go on while it is below 2. At page 2 it
    // returns false, so the write stops and reports failure.
    QVERIFY(!gravaRelatorioEmPdf(*relatorio, pdf, [&](int pagina) {
        impressas = pagina;
        return pagina < 2;
    }));
    QCOMPARE(impressas, 2);
    // Stopping leaves neither the PDF nor any other file, hidden ones included, whose name starts
    // with parado.
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("parado*")}, QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestConferenciaPisCofinsWindow)
#include "tst_conferenciapiscofinswindow.moc"
