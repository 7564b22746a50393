/*
 * Qt Test suite for the registration validation window and for the PDF listings it prints.
 * initTestCase points the settings file and config folder at a temporary directory. init then
 * recreates the database file, adds one configuration row and builds a main form with a session
 * user and company. Tests fill tables through SQL, press the window's buttons and check the tabs,
 * grids, correction panels, database rows and the messages the prompter recorded. cleanup tears
 * everything down in a fixed order. The last two tests call the report functions directly, with no
 * window.
 */
#include "PdfTexto.h"
#include "JanelaTeste.h"
#include "EscolhaDaFila.h"
#include "app/MolduraDeRolagem.h"
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "cadastros/ValidacaoCadastrosWindow.h"
#include "reports/ImpressaoListagens.h"
#include "sped/SpedFiscalWindow.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;
using cadastros::Lista;

// Each test opens its own window through open(), with the database recreated in init, so rows
// inserted by one test are gone in the next.
class TestValidacaoCadastrosWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTheLastPageWithEmptyCounts();
    void optionGroupsHideAgainOnChoosing();
    void generateCorrectAndPrint();
    void failedCorrectionKeepsThePanelOpen();
    void databaseErrorIsShownNotThrown();
    void opensFromTheMenuAndTheSpedWindow();
    void longListsRunOverNumberedPages();
    void pdfExportAddsItsExtensionAndSaysWhere();

private:
    std::unique_ptr<TfrmValidacaoCadastros> open();
    // Adds a legal-entity client as a person, a company and an address row. companyName may be a
    // null QVariant or an empty string, so both blank forms of a missing Razão Social can be made.
    void client(int code, const char *name, const QVariant &companyName);

    // Aims at column 1 of the row. The plain click comes first because QTest::mouseDClick sends
    // only the double-click event, not the press and release a real mouse sends before it.
    static void doubleClick(QTableWidget *grid, int row)
    {
        const QPoint cell = grid->visualItemRect(grid->item(row, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    }

    // Holds the settings file, the config folder, the database file and the PDFs, and lives for
    // the whole suite.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestValidacaoCadastrosWindow::initTestCase()
{
    // Both variables are set before any window exists, so nothing a test saves reaches the user's
    // real settings.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestValidacaoCadastrosWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("cadastros.db"));
    // The previous test's file is removed first, so every test starts from an empty schema.
    QFile::remove(file);
    m_db = openTestDatabase(file);
    m_db->exec(QStringLiteral("insert into configuracao (cdConfiguracao, dsRazaoSocial, dsUF) values (1, 'LOJA TESTE "
                              "LTDA', 'SP')"));
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
    // The user and company names are set on the session by hand, and the company name matches the
    // configuration row inserted above.
    m_main->session().userName = QStringLiteral("ANA");
    m_main->session().company.dsRazaoSocial = QStringLiteral("LOJA TESTE LTDA");
}

void TestValidacaoCadastrosWindow::cleanup()
{
    // A yes is queued before the main form is destroyed, so any question asked while it closes
    // gets an answer.
    m_prompter->answers = {true};
    // The main form was built over *m_db, so it must go before the database, and the prompter goes
    // between them.
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

std::unique_ptr<TfrmValidacaoCadastros> TestValidacaoCadastrosWindow::open()
{
    auto window = std::make_unique<TfrmValidacaoCadastros>(m_main.get(), QDate(2026, 12, 13));
    window->show();
    return window;
}

void TestValidacaoCadastrosWindow::client(int code, const char *name, const QVariant &companyName)
{
    m_db->exec(QStringLiteral("insert into Pessoa (cdPessoa, nmPessoa, ser, existir, dsAtivo) values (:c, :n, 'C', "
                              "'J', 'S')"),
               {{"c", code}, {"n", name}});
    m_db->exec(QStringLiteral("insert into P_Juridica (cdPessoa, nmRazao, dsInscricaoEstadual) values (:c, :r, '')"),
               {{"c", code}, {"r", companyName}});
    m_db->exec(QStringLiteral("insert into Endereco (cdPessoa, dsCidade, dsUf, cdMunicipio) values (:c, 'Sao paulo', "
                              "'SP', null)"),
               {{"c", code}});
}

void TestValidacaoCadastrosWindow::opensOnTheLastPageWithEmptyCounts()
{
    auto w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Programa Validador ORVEL |  PVO"));
    // There are eleven tabs, and the window opens on the last one, index 10. Each tab's title ends
    // with its row count in parentheses, and the "&" marks its shortcut letter.
    QCOMPARE(w->paginas()->count(), 11);
    QCOMPARE(w->paginas()->currentIndex(), 10);
    QCOMPARE(w->paginas()->tabText(0), QStringLiteral("Inconsistências entre CST e &Alíquota (0)"));
    QCOMPARE(w->paginas()->tabText(9), QStringLiteral("Classes sem Nat&ureza da Receita (0)"));
    QCOMPARE(w->paginas()->tabText(10), QStringLiteral("Reduções &Z Pendentes (0) "));
    QStringList headings;
    QTableWidget *grid = w->grade(Lista::CstAliquota);
    for (int c = 0; c < grid->columnCount(); ++c)
        headings << grid->horizontalHeaderItem(c)->text();
    // The first heading is empty: that column numbers the rows (see generateCorrectAndPrint).
    QCOMPARE(headings, QStringList({"", "CÓD", "PRODUTO", "CST = x60; TRIB <> FF", "CST = x00 ou x10; ALÍQUOTA = 0",
                                    "CST = x30 ou x40 ou x41 ou x50; ALÍQUOTA <> 0", "CST = x20; REDUÇÃO(%) = 0"}));
    QVERIFY(!w->grupoSituacao()->isVisible());
    QVERIFY(!w->grupoEscopo()->isVisible());
    // Default options: active records only, and printing only the page on view.
    QCOMPARE(w->situacao(), cadastros::Situacao::Ativos);
    QVERIFY(!w->imprimeTodas());
}

void TestValidacaoCadastrosWindow::optionGroupsHideAgainOnChoosing()
{
    auto w = open();
    // The options button shows the situation group; picking a radio button hides it again and sets
    // the situation.
    clicaBotao(w.get(), "btnOpcoesGerar");
    QVERIFY(w->grupoSituacao()->isVisible());
    QCOMPARE(w->grupoSituacao()->toolTip(), QStringLiteral("Gerar relatórios de pessoas e produtos ativos ou inativos"));
    QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("gbSituacao2")), Qt::LeftButton);
    QVERIFY(!w->grupoSituacao()->isVisible());
    QCOMPARE(w->situacao(), cadastros::Situacao::Todos);

    clicaBotao(w.get(), "btnOpcoesImprimir");
    QVERIFY(w->grupoEscopo()->isVisible());
    // The print options button toggles its group: a second click hides it.
    clicaBotao(w.get(), "btnOpcoesImprimir");
    QVERIFY(!w->grupoEscopo()->isVisible());
}

void TestValidacaoCadastrosWindow::generateCorrectAndPrint()
{
    // The address rows say "Sao paulo", which differs in accent and case from "São Paulo". The
    // Cidades count of 0 shows the match by name still found the municipality.
    m_db->exec(QStringLiteral("insert into municipio (cdMunicipio, dsMunicipio, dsUf) values ('3550308', 'São Paulo', "
                              "'SP')"));
    // Client 1 has a null Razão Social and client 2 an empty one, and the tab count of 2 shows
    // both are listed.
    client(1, "PADARIA DO ZECA", QVariant());
    client(2, "ARMAZEM DA ANA", QStringLiteral(""));
    auto w = open();
    clicaBotao(w.get(), "btnGerar");
    QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->last()));
    QCOMPARE(w->paginas()->tabText(int(Lista::ClientesSemRazao)), QStringLiteral("C&lientes sem Razão Social (2)"));
    // The addresses got their municipality by name before the cities were listed.
    QCOMPARE(w->paginas()->tabText(int(Lista::Cidades)), QStringLiteral("&Cidade não cadastrada (0)"));

    w->paginas()->setCurrentIndex(int(Lista::ClientesSemRazao));
    QTableWidget *grid = w->grade(Lista::ClientesSemRazao);
    // The rows are sorted by name, so ARMAZEM (code 2) comes first. Column 0 holds 1 there, a row
    // number, not the code.
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("ARMAZEM DA ANA")); // by name
    // Row 1 is PADARIA, so the panel opens with code 1, locked against editing, and a
    // 100-character limit on the text.
    doubleClick(grid, 1);
    PainelCorrecao *panel = w->painel(Lista::ClientesSemRazao);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->codigo()->text(), QStringLiteral("1"));
    QVERIFY(panel->codigo()->isReadOnly());
    QCOMPARE(panel->texto()->maxLength(), 100);
    QTest::keyClicks(panel->texto(), QStringLiteral("PADARIA DO ZECA LTDA"));
    QTest::mouseClick(panel->ok(), Qt::LeftButton);

    QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->last()));
    QVERIFY(!panel->isVisible());
    // After a successful save the panel closes, empties itself, and the corrected row leaves the
    // grid and the tab count.
    QVERIFY(panel->codigo()->text().isEmpty() && panel->texto()->text().isEmpty());
    QCOMPARE(m_db->scalar(QStringLiteral("select nmRazao from P_Juridica where cdPessoa = 1")).toString(),
             QStringLiteral("PADARIA DO ZECA LTDA"));
    QCOMPARE(w->paginas()->tabText(int(Lista::ClientesSemRazao)), QStringLiteral("C&lientes sem Razão Social (1)"));
    QCOMPARE(grid->rowCount(), 1);

    // The fix is a button too; a blank Razão Social is refused and the
    // panel stays open.
    grid->setCurrentCell(0, 1);
    clicaBotao(w.get(), "pnlRazaoClienteBotao");
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->codigo()->text(), QStringLiteral("2"));
    // Only spaces are typed, which counts as a blank Razão Social.
    QTest::keyClicks(panel->texto(), QStringLiteral("   "));
    QTest::mouseClick(panel->ok(), Qt::LeftButton);
    QCOMPARE(m_prompter->last(), QStringLiteral("Informe a Razão Social."));
    QVERIFY(panel->isVisible());
    QCOMPARE(grid->rowCount(), 1);
    // Messages are cleared so the print checks below start from an empty record.
    m_prompter->messages.clear();
    panel->fecha();

    // "Imprimir" with scope "Um": the list of the page on view.
    const QString pdf = m_dir.filePath(QStringLiteral("clientes.pdf"));
    // While impressao exists, printing goes to this PDF, and vezes counts the prints.
    ImpressaoEmPdf impressao(pdf);
    clicaBotao(w.get(), "btnImprimir");
    QCOMPARE(impressao.vezes, 1);
    // Whitespace is removed from both sides before comparing, so the checks do not depend on how
    // the PDF text is spaced.
    const QString texto = semEspacos(textoDoPdf(pdf));
    QVERIFY2(texto.contains(semEspacos(QStringLiteral("CLIENTES SEM RAZÃO SOCIAL"))), qPrintable(texto));
    QVERIFY(texto.contains(semEspacos(QStringLiteral("CÓD.PESSOA NOME"))));
    QVERIFY(texto.contains(semEspacos(QStringLiteral("2 ARMAZEM DA ANA"))));
    // Only the page on view is printed. Its one remaining row is ARMAZEM, so PADARIA and the
    // supplier list are absent.
    QVERIFY(!texto.contains(QStringLiteral("PADARIA")));
    QVERIFY(!texto.contains(QStringLiteral("FORNECEDORES")));

    // The Z-reduction page has no printed list.
    w->paginas()->setCurrentIndex(int(Lista::ReducoesPendentes));
    clicaBotao(w.get(), "btnImprimir");
    // vezes stays at 1: the Z-reduction page sends nothing to the printer.
    QCOMPARE(impressao.vezes, 1);
}

void TestValidacaoCadastrosWindow::failedCorrectionKeepsThePanelOpen()
{
    // A product with no description for the invoice, which the ProdutosSemDescricaoNota list
    // finds.
    m_db->exec(QStringLiteral("insert into produto (cdProduto, nmProduto, dsAtivo) values (5, 'VELA', 'S')"));
    auto w = open();
    clicaBotao(w.get(), "btnGerar");
    w->paginas()->setCurrentIndex(int(Lista::ProdutosSemDescricaoNota));
    QTableWidget *grid = w->grade(Lista::ProdutosSemDescricaoNota);
    QCOMPARE(grid->rowCount(), 1);
    doubleClick(grid, 0);
    PainelCorrecao *panel = w->painel(Lista::ProdutosSemDescricaoNota);
    QCOMPARE(panel->texto()->maxLength(), 40);
    QTest::keyClicks(panel->texto(), QStringLiteral("VELA DE ANIVERSARIO"));
    // The table is dropped after the panel is filled, so the update behind OK fails.
    m_db->exec(QStringLiteral("drop table produto"));
    QTest::mouseClick(panel->ok(), Qt::LeftButton);
    // The failure becomes exactly one message, titled "Erro", whose text starts with "Erro!" and
    // names the table.
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.first().title, QStringLiteral("Erro"));
    QVERIFY(m_prompter->last().startsWith(QStringLiteral("Erro!")));
    QVERIFY2(m_prompter->last().contains(QStringLiteral("produto")), qPrintable(m_prompter->last()));
    // A failed save leaves the panel open with the typed text, so the user can try again.
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->texto()->text(), QStringLiteral("VELA DE ANIVERSARIO"));

    // Another page closes the panel and empties it.
    w->paginas()->setCurrentIndex(0);
    QVERIFY(!panel->isVisible());
    QVERIFY(panel->texto()->text().isEmpty());
}

void TestValidacaoCadastrosWindow::databaseErrorIsShownNotThrown()
{
    // Dropping clfiscal makes generation fail, and the failure arrives as one error message naming
    // the table.
    m_db->exec(QStringLiteral("drop table clfiscal"));
    auto w = open();
    clicaBotao(w.get(), "btnGerar");
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.first().kind, QStringLiteral("error"));
    QVERIFY(m_prompter->last().contains(QStringLiteral("clfiscal")));
}

void TestValidacaoCadastrosWindow::opensFromTheMenuAndTheSpedWindow()
{
    // Counts the MDI subwindows whose form is a validation window.
    auto validacoes = [&] {
        int n = 0;
        for (QMdiSubWindow *sub : m_main->mdiArea()->subWindowList())
            n += qobject_cast<TfrmValidacaoCadastros *>(formDe(sub)) ? 1 : 0;
        return n;
    };
    m_main->show();
    // Without rights the command only shows "Acesso Negado!" and opens nothing.
    m_main->runCommand(QStringLiteral("validarCadastros"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Acesso Negado!"));
    QCOMPARE(validacoes(), 0);

    // Grants the rights row 724 with "X" in its fifth field, after which the command opens the
    // window.
    m_main->session().rights.replace({RightsRow{724, "", "", "", "X", "", ""}});
    m_main->runCommand(QStringLiteral("validarCadastros"));
    QCOMPARE(validacoes(), 1);
    // Not one copy per command: the entry stays enabled.
    QVERIFY(m_main->action(QStringLiteral("validarCadastros"))->isEnabled());

    // A SPED Fiscal window with the same reference date, whose btnValidar opens the same command.
    TfrmSpedFiscal sped(m_main.get(), QDate(2026, 12, 13));
    sped.show();
    // One window per command: the SPED window's button brings the open one forward.
    clicaBotao(&sped, "btnValidar");
    QCOMPARE(validacoes(), 1);
    // The existing window is made the active subwindow instead of a second one being opened.
    QVERIFY(qobject_cast<TfrmValidacaoCadastros *>(formDe(m_main->mdiArea()->activeSubWindow())));
}

void TestValidacaoCadastrosWindow::longListsRunOverNumberedPages()
{
    reports::DocumentoListagens documento{QStringLiteral("Programa Validador ORVEL"), QStringLiteral("LOJA TESTE LTDA"),
                                          QStringLiteral("FIM DA LISTAGEM"), {}};
    reports::Listagem longa{QStringLiteral("PRODUTOS SEM CST"), {QStringLiteral("CÓDIGO"), QStringLiteral("PRODUTO")}, {}};
    // 150 rows, enough to need more than one page.
    for (int i = 1; i <= 150; ++i)
        longa.linhas << QStringList{QString::number(i), QStringLiteral("PRODUTO NUMERO %1").arg(i)};
    documento.listagens = {longa, {QStringLiteral("NCM NÃO CADASTRADA"), {QStringLiteral("CÓD.PRODUTO"), QStringLiteral("NCM")},
                                   {{QStringLiteral("7"), QStringLiteral("99999999")}}}};
    const QString pdf = m_dir.filePath(QStringLiteral("longa.pdf"));
    gravaListagensEmPdf(documento, pdf);
    const QString texto = semEspacos(textoDoPdf(pdf));
    // Worked example: the footer reads "Página1deN" once spaces are removed, and N is the total
    // number of pages.
    const QRegularExpressionMatch total = QRegularExpression(QStringLiteral("Página1de(\\d+)")).match(texto);
    QVERIFY2(total.hasMatch(), qPrintable(texto));
    const int paginas = total.captured(1).toInt();
    QVERIFY(paginas >= 3); // two pages of rows, and the second list on a page of its own
    QVERIFY(texto.contains(QStringLiteral("Página%1de%1").arg(paginas)));
    QVERIFY(texto.contains(QStringLiteral("150PRODUTONUMERO150")));
    // The second list starts only after the last row of the first.
    QVERIFY(texto.indexOf(QStringLiteral("NCMNÃOCADASTRADA")) > texto.indexOf(QStringLiteral("150PRODUTONUMERO150")));
    QVERIFY(texto.contains(QStringLiteral("FIMDALISTAGEM")));
    // The headings come again at the top of every page of a list.
    QVERIFY(texto.count(QStringLiteral("CÓDIGOPRODUTO")) >= 2);
}

void TestValidacaoCadastrosWindow::pdfExportAddsItsExtensionAndSaysWhere()
{
    // escolha supplies the path the save dialog would return, and here it has no extension.
    EscolhaDaFila escolha;
    escolha.salvar = m_dir.filePath(QStringLiteral("sem-extensao"));
    reports::DocumentoListagens documento{QStringLiteral("Programa Validador ORVEL"), QStringLiteral("LOJA TESTE LTDA"),
                                          QStringLiteral("FIM DA LISTAGEM"), {}};
    // The export runs with a null parent, and the ".pdf" is added to the chosen path.
    exportaDocumentoEmPdf(nullptr, reports::documentoDasListagens(documento));
    const QString pdf = escolha.salvar + QStringLiteral(".pdf");
    QVERIFY(QFile::exists(pdf));
    // Nothing is written at the bare path, only at the path with its extension.
    QVERIFY(!QFile::exists(escolha.salvar));
    QCOMPARE(m_prompter->last(), QStringLiteral("PDF salvo em %1").arg(QDir::toNativeSeparators(pdf)));
    // An existing extension in any case is kept as it is, so "a.PDF" gets no second ".pdf".
    QCOMPARE(comExtensaoPdf(QStringLiteral("a.PDF")), QStringLiteral("a.PDF"));
}

QTEST_MAIN(TestValidacaoCadastrosWindow)
#include "tst_validacaocadastroswindow.moc"
