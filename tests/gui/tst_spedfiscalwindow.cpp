/*
 * Drives the SPED Fiscal form TfrmSpedFiscal over the demo database that SpedWindowTest prepares:
 * its period, profile and inventory defaults, the questionnaire page, the 1601 participant grid
 * and its amount fields, the background generation with its cancel, failure and close paths,
 * saving a copy, and keyboard and laptop-size layout. initTestCase prepares the demo once with the
 * PastaEfdIcmsIpi output setting, init reopens it for each test, and cleanup answers "Yes" to any
 * question asked while it closes. Prompts pass through m_prompter, whose answers are consumed in
 * order and whose messages keep kind, title and text.
 */
#include "SpedWindowTest.h"
#include "EscolhaDaFila.h"

#include "app/FormPrincipal.h"
#include "app/Login.h"
#include "db/demo/DemoDatabase.h"
#include "sped/AchadosModel.h"
#include "sped/LinhasDoArquivo.h"
#include "sped/SpedFiscalWindow.h"
#include "sped/SpedWorker.h"
#include "fields/ValorDigitado.h"
#include "app/LoginWindow.h"
#include "app/MolduraDeRolagem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWheelEvent>

using namespace orvel;
using namespace orvel::gui;

// m_main, m_db, m_prompter and outputFolder() are used here but not declared, so they come from
// SpedWindowTest.
class TestSpedFiscalWindow : public SpedWindowTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnThePreviousMonth();
    void profileFollowsStateAndYear_data();
    void profileFollowsStateAndYear();
    void questionnaireIsSavedAndLoaded();
    void questionnaire1600ShowsTheStoredAnswer_data();
    void questionnaire1600ShowsTheStoredAnswer();
    void register1601Rows();
    void register1601AmountCell_data();
    void register1601AmountCell();
    void clickingAnAmountFieldSelectsIt();
    void tickedItemTypesReachTheGenerator();
    void generationNeedsTheNfceDateOption();
    void generatesAndShowsTheFile();
    void closingDuringAGenerationReturnsAtOnce();
    void importingTwiceKeepsOneRowPerParticipant();
    void cancellingSaysSoAndEmptiesTheGauge();
    void checksBeforeGeneratingAskThroughTheWindow_data();
    void checksBeforeGeneratingAskThroughTheWindow();
    void failingEmptiesTheGauge();
    void popUpCorrectsThePrintersDays();
    void enterAfterContinuarNeverClosesTheWindow();
    void closingOverTyped1601AmountsAsksFirst();
    void enterAfterTheLastAmountGoesOn();
    void screenshotOfTheAmountsAndTheWindowListAtLaptopSize();
    void altLettersAndPagesByKeys();
    void dateFieldsTakeTheWholeDateTyped();
    void register1600And1601MustAgree_data();
    void register1600And1601MustAgree();
    void salvarSavesACopyOrSaysTheFileChanged();
    void buttonsStayWithinReachOnALaptop();
    void screenshotsOfTheFourPagesOnALaptop();

private:
    std::unique_ptr<TfrmSpedFiscal> open(const QDate &hoje);
    // In the main window's work area, as the menu opens it.
    TfrmSpedFiscal *openInTheArea();
};

void TestSpedFiscalWindow::initTestCase()
{
    preparaDemo("PastaEfdIcmsIpi");
}

void TestSpedFiscalWindow::init()
{
    abreDemo();
}

void TestSpedFiscalWindow::cleanup()
{
    m_prompter->answers = {true};
    fechaDemo();
}

// hoje is handed to the form as its today, so every default derived from it is fixed whatever the
// real date is; most tests pass 10 March 2026, giving a February 2026 period.
std::unique_ptr<TfrmSpedFiscal> TestSpedFiscalWindow::open(const QDate &hoje)
{
    auto window = std::make_unique<TfrmSpedFiscal>(m_main.get(), hoje);
    // Shown so the focus, mouse and key tests act on a visible widget.
    window->show();
    return window;
}

// Places the form in the main window's work area, as the menu does; tests that close it keep it in
// a QPointer, which turns null once the window is deleted.
TfrmSpedFiscal *TestSpedFiscalWindow::openInTheArea()
{
    auto *w = new TfrmSpedFiscal(m_main.get(), QDate(2026, 3, 10));
    m_main->show();
    m_main->mostraNaArea(w);
    // Made the active window so key clicks and focus checks reach the form.
    QApplication::setActiveWindow(m_main.get());
    return w;
}

void TestSpedFiscalWindow::opensOnThePreviousMonth()
{
    auto w = open(QDate(2026, 3, 10));
    // 10 March 2026 gives 1 to 28 February, the whole month before.
    QCOMPARE(w->dtInicial()->date(), QDate(2026, 2, 1));
    QCOMPARE(w->dtFinal()->date(), QDate(2026, 2, 28));
    QCOMPARE(w->rgInventario()->checkedId(), 2); // last purchase plus IPI, freight and ST
    QVERIFY(w->grupoInventario()->isEnabled());
    // A February period takes December of the year before as inventory month;
    // tickedItemTypesReachTheGenerator sees it as 2025-12-31.
    QCOMPARE(w->dtMesReferencia()->date().month(), 12);
    QCOMPARE(w->paginas()->currentIndex(), int(TfrmSpedFiscal::GerarEfd));
    QVERIFY(m_prompter->messages.isEmpty()); // the demo company answered the questionnaire
    // Blanking IND_EXP makes the questionnaire incomplete; the warning appears only when the
    // generate page is entered again, hence the round trip through the 1601 page.
    m_db->exec(QStringLiteral("update registroSped1010 set IND_EXP = null"));
    w->paginas()->setCurrentIndex(TfrmSpedFiscal::Registro1601);
    w->paginas()->setCurrentIndex(TfrmSpedFiscal::GerarEfd);
    QVERIFY(m_prompter->last().startsWith(QStringLiteral("A configuração inicial (Obrigatoriedade")));

    // An April period takes no inventory: the choice drops to 0, its group is disabled and the
    // reference month moves to February.
    w->dtInicial()->setDate(QDate(2026, 4, 1));
    w->dtFinal()->setDate(QDate(2026, 4, 30));
    QCOMPARE(w->rgInventario()->checkedId(), 0);
    QVERIFY(!w->grupoInventario()->isEnabled());
    QCOMPARE(w->dtMesReferencia()->date().month(), 2);
}

// The expected profile depends on the state and on the year the period ends in: BA is A for
// December 2023 but B for December 2022, while SP is B.
void TestSpedFiscalWindow::profileFollowsStateAndYear_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QString>("perfil");
    QTest::newRow("BA, December 2023") << "BA" << QDate(2024, 1, 15) << "A - Perfil A;";
    QTest::newRow("BA, December 2022") << "BA" << QDate(2023, 1, 15) << "B - Perfil B;";
    QTest::newRow("SP, December 2023") << "SP" << QDate(2024, 1, 15) << "B - Perfil B;";
}

void TestSpedFiscalWindow::profileFollowsStateAndYear()
{
    QFETCH(QString, uf);
    QFETCH(QDate, hoje);
    QFETCH(QString, perfil);
    m_db->exec(QStringLiteral("update configuracao set dsUF = :uf"), {{"uf", uf}});
    auto w = open(hoje);
    QCOMPARE(w->combo(QStringLiteral("cbxPerfil"))->currentText(), perfil);
    // Disabled, so the clerk cannot override the computed profile.
    QVERIFY(!w->combo(QStringLiteral("cbxPerfil"))->isEnabled());
    if (uf == u"BA") { // the profile follows the end date too
        w->dtFinal()->setDate(QDate(2022, 12, 31));
        QCOMPARE(w->combo(QStringLiteral("cbxPerfil"))->currentText(), QStringLiteral("B - Perfil B;"));
    }
}

void TestSpedFiscalWindow::questionnaireIsSavedAndLoaded()
{
    {
        auto w = open(QDate(2026, 3, 10));
        for (const char *name : {"cbx1100", "cbx1200", "cbx1300", "cbx1390", "cbx1400", "cbx1500", "cbx1700", "cbx1800"})
            w->combo(QString::fromLatin1(name))->setCurrentIndex(1);
        // The stored "SNS" and the reopened texts, "Sim" for cbx1100 and "Não" for cbx1200, show
        // that index 0 stands for Sim and index 1 for Não.
        w->combo(QStringLiteral("cbx1100"))->setCurrentIndex(0);
        w->paginas()->setCurrentIndex(TfrmSpedFiscal::ConfiguracaoInicial);
        // Cleared so the save's confirmation is the first message recorded.
        m_prompter->messages.clear();
        w->salvaQuestionario();
        QCOMPARE(m_prompter->texts().first(), QStringLiteral("Alteração Ok!"));
        QCOMPARE(w->paginas()->currentIndex(), int(TfrmSpedFiscal::GerarEfd));
        QCOMPARE(m_prompter->messages.size(), 1); // complete now: no warning on entering the page
    }
    QCOMPARE(m_db->scalar(QStringLiteral("select IND_EXP || IND_CCRF || IND_CART from registroSped1010")).toString(),
             QStringLiteral("SNS"));
    auto again = open(QDate(2026, 3, 10));
    QCOMPARE(again->combo(QStringLiteral("cbx1100"))->currentText(), QStringLiteral("Sim"));
    QCOMPARE(again->combo(QStringLiteral("cbx1200"))->currentText(), QStringLiteral("Não"));
}

void TestSpedFiscalWindow::questionnaire1600ShowsTheStoredAnswer_data()
{
    QTest::addColumn<QString>("stored"); // empty: no questionnaire row at all
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("generates1601");
    QTest::newRow("stored N") << "N" << "Não" << false;
    QTest::newRow("stored S") << "S" << "Sim" << true;
    // With no questionnaire row at all, the 1600 answer shows as "Sim" and 1601 rows are
    // generated.
    QTest::newRow("nothing stored") << "" << "Sim" << true;
}

void TestSpedFiscalWindow::questionnaire1600ShowsTheStoredAnswer()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, generates1601);
    if (stored.isEmpty())
        m_db->exec(QStringLiteral("delete from registroSped1010"));
    else
        m_db->exec(QStringLiteral("update registroSped1010 set IND_CART = '%1'").arg(stored));
    auto w = open(QDate(2026, 3, 10));
    QCOMPARE(w->combo(QStringLiteral("cbx1600"))->currentText(), shown);
    QCOMPARE(w->parametros().gerarBloco1600, generates1601);
    // Without a row there is no stored answer to compare after saving.
    if (stored.isEmpty())
        return;
    // Saving the page untouched keeps the stored answers (the demo's others are "N").
    w->salvaQuestionario();
    QCOMPARE(m_db->scalar(QStringLiteral("select IND_EXP || IND_CART || IND_AER from registroSped1010")).toString(),
             QStringLiteral("N") + stored + QStringLiteral("N"));
}

void TestSpedFiscalWindow::register1601Rows()
{
    auto w = open(QDate(2026, 3, 10));
    m_prompter->messages.clear();
    // With no amount typed the add is refused with this message and no row is added.
    w->adicionaParticipante();
    QCOMPARE(m_prompter->last(), QStringLiteral("Obrigatório preencher pelo menos um dos valores."));
    QCOMPARE(w->sgParticipantes()->rowCount(), 0);

    // After the demo's card administrators.
    QComboBox *participante = w->combo(QStringLiteral("cbxParticipante"));
    // The demo database offers two participants before the one added here.
    QCOMPARE(participante->count(), 2);
    // Item text is split on "|": its first two fields fill grid columns 0 and 1, giving "77" and
    // "BANCO TESTE".
    participante->addItem(QStringLiteral("77 | BANCO TESTE | 1234 | Conta"));
    participante->setCurrentIndex(participante->count() - 1);
    // Leaving a field reformats it to two decimals with a comma: "1500,5" becomes "1500,50", and a
    // negative "-3" becomes "0,00".
    w->edtVenda()->setText(QStringLiteral("1500,5"));
    emit w->edtVenda()->editingFinished();
    QCOMPARE(w->edtVenda()->text(), QStringLiteral("1500,50"));
    w->edtServico()->setText(QStringLiteral("-3"));
    emit w->edtServico()->editingFinished();
    QCOMPARE(w->edtServico()->text(), QStringLiteral("0,00"));
    w->adicionaParticipante();
    QCOMPARE(w->sgParticipantes()->rowCount(), 1);
    QCOMPARE(w->sgParticipantes()->item(0, 0)->text(), QStringLiteral("77"));
    QCOMPARE(w->sgParticipantes()->item(0, 1)->text(), QStringLiteral("BANCO TESTE"));
    QCOMPARE(w->sgParticipantes()->item(0, 2)->text(), QStringLiteral("1500,50"));
    // After a row is added the amount fields go back to 0,00 and no participant stays selected,
    // ready for the next row.
    QCOMPARE(w->edtVenda()->text(), QStringLiteral("0,00"));
    QCOMPARE(w->combo(QStringLiteral("cbxParticipante"))->currentIndex(), -1);
    // The parameters carry the sale as a Valor equal to 1500.5; COD_PART_IT stays null for a
    // participant added this way.
    QCOMPARE(w->parametros().registro1601.first().TOT_VS, *Valor::doTexto(u"1500.5"));
    QVERIFY(w->parametros().registro1601.first().COD_PART_IT.isNull());
}

void TestSpedFiscalWindow::register1601AmountCell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed"); // typed key by key, or the editor's whole text (a paste, a correction)
    QTest::addColumn<QString>("cell");
    // A lone point is a decimal separator whether typed or pasted, while "1.500,50" beside a comma
    // reads the point as thousands; text with letters leaves the cell at its 100,00.
    QTest::newRow("point typed as decimal") << "1500.5" << true << "1500,50";
    QTest::newRow("point read as decimal") << "1500.5" << false << "1500,50";
    QTest::newRow("thousands separator") << "1.500,50" << false << "1500,50";
    QTest::newRow("letters refused: previous value kept") << "abc" << false << "100,00";
    QTest::newRow("comma typed") << "2,5" << true << "2,50";
}

void TestSpedFiscalWindow::register1601AmountCell()
{
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(QString, cell);
    auto w = open(QDate(2026, 3, 10));
    QApplication::setActiveWindow(w.get());
    w->paginas()->setCurrentIndex(TfrmSpedFiscal::Registro1601);
    QComboBox *participante = w->combo(QStringLiteral("cbxParticipante"));
    participante->addItem(QStringLiteral("77 | BANCO TESTE | 1234 | Conta"));
    participante->setCurrentIndex(participante->count() - 1);
    // 100,00 is the starting cell value that a refused entry leaves in place.
    w->edtVenda()->setText(QStringLiteral("100,00"));
    w->adicionaParticipante();
    QTableWidget *grid = w->sgParticipantes();
    QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("100,00"));

    grid->setFocus();
    grid->setCurrentCell(0, 2);
    // Opening the editor selects its whole text, so typed keys replace the value instead of being
    // appended to it.
    grid->editItem(grid->item(0, 2));
    auto *editor = grid->findChild<QLineEdit *>(QStringLiteral("edtValorGrade"));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("100,00"));
    QCOMPARE(editor->selectedText(), QStringLiteral("100,00"));
    if (typed)
        QTest::keyClicks(editor, text);
    else
        editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return); // Enter commits the cell
    QCOMPARE(grid->item(0, 2)->text(), cell);
    // The cell text and the amount handed to the generator agree, both with two decimals.
    QCOMPARE(w->parametros().registro1601.first().TOT_VS.texto(2), cell);
}

void TestSpedFiscalWindow::clickingAnAmountFieldSelectsIt()
{
    auto w = open(QDate(2026, 3, 10));
    QApplication::setActiveWindow(w.get());
    w->paginas()->setCurrentIndex(TfrmSpedFiscal::Registro1601);
    for (QLineEdit *edit : {w->edtVenda(), w->edtServico(), w->edtBaixas()}) {
        // Focus is moved away first, so it is the click that brings it to the field.
        w->combo(QStringLiteral("cbxParticipante"))->setFocus();
        QVERIFY(!edit->hasFocus());
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
        QVERIFY(edit->hasFocus());
        // The selection may be applied after the click returns, hence the polling compare.
        QTRY_COMPARE(edit->selectedText(), QStringLiteral("0,00"));
        // Because all of "0,00" is selected, the keys replace it.
        QTest::keyClicks(edit, QStringLiteral("12.5"));
        // The point is read when the field is left: here the decimal separator.
        QCOMPARE(edit->text(), QStringLiteral("12.5"));
        w->combo(QStringLiteral("cbxParticipante"))->setFocus();
        QCOMPARE(edit->text(), QStringLiteral("12,50"));
    }
}

void TestSpedFiscalWindow::tickedItemTypesReachTheGenerator()
{
    auto w = open(QDate(2026, 3, 10));
    for (int i = 0; i < w->clbTipoProduto()->count(); ++i)
        w->clbTipoProduto()->item(i)->setCheckState(i == 0 || i == 4 ? Qt::Checked : Qt::Unchecked);
    QCOMPARE(w->parametros().tiposdeprodutoinventario, QStringList({"00", "04"}));
    QCOMPARE(w->parametros().gerar_inventario, QStringLiteral("A"));
    QCOMPARE(w->parametros().data_inventario, QDate(2025, 12, 31));
    w.reset(); // remembered for the next time
    auto again = open(QDate(2026, 3, 10));
    QCOMPARE(again->clbTipoProduto()->item(4)->checkState(), Qt::Checked);
    QCOMPARE(again->clbTipoProduto()->item(1)->checkState(), Qt::Unchecked);
}

void TestSpedFiscalWindow::generationNeedsTheNfceDateOption()
{
    auto w = open(QDate(2026, 3, 10));
    // Started from the 1601 page to show the check switches back to the generate page, where the
    // missing option sits.
    w->paginas()->setCurrentIndex(TfrmSpedFiscal::Registro1601);
    w->gerarArquivo();
    QVERIFY(m_prompter->texts().contains(QStringLiteral("Selecione a opção referente a emissão das NFCe em contingência.")));
    QCOMPARE(w->paginas()->currentIndex(), int(TfrmSpedFiscal::GerarEfd));
    QVERIFY(!w->gerando());
    // Either no output folder yet or an empty one: nothing was written.
    QVERIFY(!QDir(outputFolder()).exists() || QDir(outputFolder()).entryList(QDir::Files).isEmpty());
}

void TestSpedFiscalWindow::generatesAndShowsTheFile()
{
    auto w = open(QDate(2026, 3, 10));
    // Index 0 fills the NFC-e option that generationNeedsTheNfceDateOption leaves unset.
    w->combo(QStringLiteral("cbxDtEnvioNFCe"))->setCurrentIndex(0);
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    QVERIFY(w->grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/sped-fiscal-gerar.png")));
    // The demo answers "S" for 1600: the clerk imports the card totals, as
    // the command line does by itself; then no to opening the folder.
    w->importa1601();
    // The import fills the 1601 grid, so the 1600/1601 question from register1600And1601MustAgree
    // is not asked and the single reply goes to the closing question.
    m_prompter->answers = {false};
    w->gerarArquivo();
    QTRY_VERIFY_WITH_TIMEOUT(!w->gerando(), 60000);
    QVERIFY2(!w->arquivoGerado().isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    // The name joins the period as MMYYYY, 022026 here, and the company's dsCGC with dots, slashes
    // and hyphens removed.
    QVERIFY(w->arquivoGerado().endsWith(QStringLiteral("EFDICMSIPI_022026_")
                                        + m_db->scalar(QStringLiteral("select dsCGC from configuracao"))
                                              .toString()
                                              .remove(u'.')
                                              .remove(u'/')
                                              .remove(u'-')
                                        + QStringLiteral(".txt")));
    QVERIFY(QFile::exists(w->arquivoGerado()));
    QCOMPARE(w->paginas()->currentIndex(), int(TfrmSpedFiscal::ArquivoGerado));
    // The page reads the lines from the file itself.
    const LinhasDoArquivo *linhas = w->linhasDoArquivo();
    // The first line carries the period 01022026 to 28022026; the last is |9999| followed by the
    // file's line count.
    QVERIFY(linhas->linha(0).startsWith(QStringLiteral("|0000|020|0|01022026|28022026|")));
    QCOMPARE(QStringLiteral("|9999|%1|").arg(linhas->rowCount()), linhas->linha(linhas->rowCount() - 1));
    QCOMPARE(w->barraStatus()->value(), 100);
    // The written file was checked: the demo month checks clean, and the
    // message and the page say so.
    QCOMPARE(w->achados()->rowCount(), 0);
    QCOMPARE(m_prompter->last(),
             QStringLiteral("Arquivo salvo com sucesso!\r\nPasta: %1\r\nVerificação do arquivo: Nenhum problema "
                            "encontrado.\r\nDeseja abrir a pasta recipiente ?")
                 .arg(QDir::toNativeSeparators(outputFolder())));
    QCOMPARE(w->resumoVerificacao()->text(), QStringLiteral("Verificação do arquivo: Nenhum problema encontrado."));
    QVERIFY(w->grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/sped-fiscal-arquivo.png")));

    // The command line, with the window's defaults, writes the same bytes.
    confereComALinhaDeComando(QStringLiteral("sped-fiscal"), w->arquivoGerado());
    confereVerificarArquivo(w.get());
}

void TestSpedFiscalWindow::closingDuringAGenerationReturnsAtOnce()
{
    auto w = open(QDate(2026, 3, 10));
    w->combo(QStringLiteral("cbxDtEnvioNFCe"))->setCurrentIndex(0);
    m_prompter->answers = {true, false, true}; // generate without 1601 rows; then "Não", then "Sim" to closing
    w->gerarArquivo();
    // gerarArquivo returns while the generation is still running.
    QVERIFY(w->gerando());
    // Closing asks first, "Não" keeps the window and its generation.
    QVERIFY(!w->close());
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("questionDefaultNo"));
    QCOMPARE(m_prompter->last(),
             QStringLiteral("O trabalho desta janela ainda está em andamento. Deseja cancelá-lo e sair?"));
    QVERIFY(w->gerando());
    // The window closes without waiting for the worker, which stops at its
    // next check and cleans up after itself.
    QVERIFY(w->close());
    w.reset();
    // Counted after the window is destroyed, so any prompt the worker's end tried to show would
    // appear as a difference.
    const int messages = int(m_prompter->texts().size());
    SpedWorker::encerraTodas();
    QCoreApplication::processEvents();
    QCOMPARE(int(m_prompter->texts().size()), messages); // nothing shown for a window that is gone
    // Never a half-written file: the folder holds the whole file or nothing
    // (no temporary file is left behind either).
    const QStringList files = QDir(outputFolder()).entryList(QDir::Files | QDir::Hidden);
    // Only the final name, EFDICMSIPI_022026_ plus digits plus .txt, is accepted; listing Hidden
    // files also catches a leftover dot-file.
    const QRegularExpression whole(QStringLiteral("^EFDICMSIPI_022026_\\d+\\.txt$"));
    QVERIFY2(files.isEmpty() || (files.size() == 1 && whole.match(files.first()).hasMatch()),
             qPrintable(files.join(u' ')));
}

void TestSpedFiscalWindow::cancellingSaysSoAndEmptiesTheGauge()
{
    auto w = open(QDate(2026, 3, 10));
    w->combo(QStringLiteral("cbxDtEnvioNFCe"))->setCurrentIndex(0);
    m_prompter->answers = {true}; // generate without 1601 rows
    w->gerarArquivo();
    QVERIFY(w->gerando());
    // Set by hand so the test can see the cancel bring it back to 0.
    w->barraStatus()->setValue(40); // as far as the gauge may have gone
    // Cleared so only the cancel's message is counted.
    m_prompter->messages.clear();
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btnCancelar")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w->gerando(), 60000);
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.first().kind, QStringLiteral("information"));
    QCOMPARE(m_prompter->messages.first().title, QStringLiteral("Informação"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Geração cancelada."));
    QCOMPARE(w->barraStatus()->value(), 0);
    QVERIFY(w->arquivoGerado().isEmpty());
    // After the cancel, Gerar is enabled again and Cancelar disabled.
    QVERIFY(w->findChild<QPushButton *>(QStringLiteral("btnGerar"))->isEnabled());
    QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("btnCancelar"))->isEnabled());
}

void TestSpedFiscalWindow::checksBeforeGeneratingAskThroughTheWindow_data()
{
    // respostas are the replies after the first "Yes"; tipo is the kind of the first message the
    // checks show; gera says whether a file is expected.
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QList<bool>>("respostas");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("gera");
    // Only ADM may go on past a note without items, and only when he says so.
    QTest::newRow("outro usuário") << "DEMO" << QList<bool>{} << "warning" << false;
    QTest::newRow("ADM desiste") << "ADM" << QList<bool>{false} << "question" << false;
    QTest::newRow("ADM segue") << "ADM" << QList<bool>{true, false} << "question" << true;
}

// The checks run with the generation, off the user-interface thread; their
// messages and questions still reach the clerk through the window.
void TestSpedFiscalWindow::checksBeforeGeneratingAskThroughTheWindow()
{
    QFETCH(QString, usuario);
    QFETCH(QList<bool>, respostas);
    QFETCH(QString, tipo);
    QFETCH(bool, gera);
    // Deletes the items of the February 2026 model-55 note with the smallest dsLancamento that
    // passes the status filters, leaving exactly one note without items, as the "Existe (m) 1
    // notas" text confirms.
    m_db->exec(QStringLiteral("delete from itelcto where dsLancamento = (select min(dsLancamento) from Lancto "
                              "where dsModelo = '55' and dsStatus <> 'Y' and coalesce(nrCod_Sit, 0) <> 5 and "
                              "dtEmissao >= '2026-02-01' and dtEmissao < '2026-03-01')"));
    // The user name decides whether the check only warns or asks whether to go on.
    m_main->session().userName = usuario;
    auto w = open(QDate(2026, 3, 10));
    w->combo(QStringLiteral("cbxDtEnvioNFCe"))->setCurrentIndex(0);
    m_prompter->answers = QList<bool>{true} + respostas; // the last "no" declines opening the folder
    w->gerarArquivo();
    QVERIFY(w->gerando());
    // The first message is the question about having no 1601 rows; it is removed so the checks'
    // message becomes the first.
    QCOMPARE(m_prompter->messages.first().kind, QStringLiteral("questionDefaultNo")); // no 1601 rows
    m_prompter->messages.removeFirst();
    QTRY_VERIFY_WITH_TIMEOUT(!w->gerando(), 60000);
    QCOMPARE(m_prompter->messages.first().kind, tipo);
    QVERIFY(m_prompter->messages.first().text.startsWith(QStringLiteral("Existe (m) 1 notas que ")));
    QCOMPARE(!w->arquivoGerado().isEmpty(), gera);
    // Exactly one .txt in the folder when the generation went on, none when it stopped.
    QCOMPARE(QDir(outputFolder()).entryList({QStringLiteral("*.txt")}, QDir::Files).size(), gera ? 1 : 0);
    QVERIFY(w->findChild<QPushButton *>(QStringLiteral("btnGerar"))->isEnabled());
    QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("btnCancelar"))->isEnabled());
}

void TestSpedFiscalWindow::failingEmptiesTheGauge()
{
    auto w = open(QDate(2026, 3, 10));
    w->combo(QStringLiteral("cbxDtEnvioNFCe"))->setCurrentIndex(0);
    // A table the generation reads (and the checks before it do not) is
    // gone: the worker fails part way.
    m_db->exec(QStringLiteral("drop table contabilista"));
    m_prompter->answers = {true}; // generate without 1601 rows
    w->gerarArquivo();
    QVERIFY(w->gerando());
    w->barraStatus()->setValue(40);
    m_prompter->messages.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!w->gerando(), 60000);
    QCOMPARE(m_prompter->messages.size(), 1);
    // A failure part way shows a single error, empties the gauge and leaves no generated file
    // name.
    QCOMPARE(m_prompter->messages.first().kind, QStringLiteral("error"));
    QCOMPARE(w->barraStatus()->value(), 0);
    QVERIFY(w->arquivoGerado().isEmpty());
}

void TestSpedFiscalWindow::popUpCorrectsThePrintersDays()
{
    auto w = open(QDate(2026, 3, 10)); // February 2026
    // With this policy the form's own actions make up its right-click menu, which is how the clerk
    // reaches the correction.
    QCOMPARE(w->contextMenuPolicy(), Qt::ActionsContextMenu);
    auto *corrige = w->findChild<QAction *>(QStringLiteral("CorrigeR3R4R5"));
    QVERIFY(corrige && w->actions().contains(corrige));
    QCOMPARE(corrige->text(), QStringLiteral("Corrige R3, R4, R5"));
    // A coupon of 9 whose one item is 8.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao) values ('BE0123')"));
    m_db->exec(QStringLiteral("insert into ReducaoZ_R2 (nrFabricacao, dtMovimento) values ('BE0123', '2026-02-10')"));
    m_db->exec(QStringLiteral("insert into ReducaoZ_R4 (id, nrFabricacao, dtMovimento, dsCoo, vlSubTotal, vlDesconto, "
                              "vlValor) values (900, 'BE0123', '2026-02-10', '000001', 9, 0, 9)"));
    m_db->exec(QStringLiteral("insert into ReducaoZ_R5 (nrFabricacao, dtMovimento, dsCoo, nrQtd, vlValor, vlDesconto, "
                              "vlValorTotalLiquido) values ('BE0123', '2026-02-10', '000001', 1, 8, 0, 8)"));

    corrige->trigger();
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Informação"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Script executado com sucesso!"));
    // The coupon's vlValor is rewritten from 9 to 8, the value of its single item.
    QCOMPARE(Valor::lido(m_db->scalar(QStringLiteral("select vlValor from ReducaoZ_R4 where id = 900"))), Valor::inteiro(8));

    // Without R3 the correction fails for this printer and the error names it.
    m_db->exec(QStringLiteral("drop table ReducaoZ_R3"));
    corrige->trigger();
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Erro"));
    QVERIFY2(m_prompter->last().startsWith(QStringLiteral("Não foi possível corrigir a impressora BE0123: ")),
             qPrintable(m_prompter->last()));
}

void TestSpedFiscalWindow::importingTwiceKeepsOneRowPerParticipant()
{
    auto w = open(QDate(2026, 3, 10));
    // Counts only rows whose first column holds a code, so rows without one do not affect the
    // comparison.
    const auto named = [&] {
        int rows = 0;
        for (int r = 0; r < w->sgParticipantes()->rowCount(); ++r)
            if (w->sgParticipantes()->item(r, 0) && !w->sgParticipantes()->item(r, 0)->text().isEmpty())
                ++rows;
        return rows;
    };
    w->importa1601();
    const int first = named();
    QVERIFY(first > 0);
    // A second import leaves the number of named rows unchanged.
    w->importa1601();
    QCOMPARE(named(), first);
}


namespace {

// The buttons a clerk needs on the form's current page: each one visible in
// the work area, at once or after scrolling the form (never cut off).
QStringList botoesForaDoAlcance(FormPrincipal &principal, QWidget *form, bool semRolar)
{
    QStringList fora;
    // The sub-window's widget is a MolduraDeRolagem around the form; each button is judged against
    // both the work area's viewport and this frame's viewport.
    auto *moldura = qobject_cast<MolduraDeRolagem *>(subJanelaDe(form)->widget());
    const QRect area = principal.mdiArea()->viewport()->rect();
    const QStringList nomes = {"Gerar Arquivo", "Sair", "Continuar", "Salvar"};
    for (QPushButton *botao : form->findChildren<QPushButton *>()) {
        const QString texto = QString(botao->text()).remove(u'&'); // without its Alt letter
        // Buttons hidden on the current page are skipped, so only the page shown is judged.
        if (!nomes.contains(texto) || !botao->isVisibleTo(form))
            continue;
        // With semRolar false the frame is first scrolled to the button; with true the button must
        // already be in view.
        if (!semRolar)
            moldura->ensureWidgetVisible(botao, 0, 0);
        const QRect naArea(botao->mapTo(principal.mdiArea()->viewport(), QPoint()), botao->size());
        const QRect naMoldura(botao->mapTo(moldura->viewport(), QPoint()), botao->size());
        // A button is out of reach when its rectangle is not wholly inside both the work area and
        // the frame's viewport.
        if (!area.contains(naArea) || !moldura->viewport()->rect().contains(naMoldura))
            fora << texto;
    }
    return fora;
}

} // namespace

void TestSpedFiscalWindow::enterAfterContinuarNeverClosesTheWindow()
{
    // The QPointer turns null if the window is deleted, which is how the loop below notices a
    // close.
    QPointer<TfrmSpedFiscal> w(openInTheArea());
    auto *continuar = w->findChild<QPushButton *>(QStringLiteral("btnContinuar"));
    continuar->setFocus();
    QTest::keyClick(continuar, Qt::Key_Return);
    QCOMPARE(w->paginas()->currentIndex(), int(TfrmSpedFiscal::Registro1601));
    // The page shown takes the focus to its first field, never to a button.
    QCOMPARE(QApplication::focusWidget(), w->combo(QStringLiteral("cbxParticipante")));
    // A clerk pressing Enter on and on goes through the fields and the
    // messages, but "Sair" never has the focus and the window stays.
    for (int i = 0; i < 12 && w; ++i) {
        QWidget *foco = QApplication::focusWidget();
        QVERIFY(foco);
        QVERIFY(foco->objectName() != QStringLiteral("btnSair1601"));
        QTest::keyClick(foco, Qt::Key_Return);
    }
    QVERIFY(w);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    // All three Sair buttons take no focus, so Enter can never land on one.
    for (const char *sair : {"btnSair", "btnSair1601", "btnSairArquivo"})
        QCOMPARE(w->findChild<QPushButton *>(QLatin1String(sair))->focusPolicy(), Qt::NoFocus);
}

void TestSpedFiscalWindow::closingOverTyped1601AmountsAsksFirst()
{
    QPointer<TfrmSpedFiscal> w(openInTheArea());
    w->paginas()->setCurrentIndex(TfrmSpedFiscal::Registro1601);
    w->edtVenda()->setFocus();
    w->edtVenda()->selectAll();
    // Typed over the selected 0,00, leaving 1601 amounts that are not yet in the grid.
    QTest::keyClicks(w->edtVenda(), QStringLiteral("1.500,50"));
    const QString pergunta = QStringLiteral("Os valores do registro 1601 digitados nesta janela serão perdidos. "
                                            "Deseja sair mesmo assim?");
    // "Sair": the question, "Não" its default, and the window stays.
    m_prompter->messages.clear();
    m_prompter->answers = {false};
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btnSair1601")), Qt::LeftButton);
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("questionDefaultNo"));
    QCOMPARE(m_prompter->last(), pergunta);
    QVERIFY(w);
    // The kept text still reads as 1500,50.
    QCOMPARE(LeValorDigitado(w->edtVenda()->text())->texto(2), QStringLiteral("1500,50")); // kept
    // Esc asks the same; the window's close button too.
    w->edtVenda()->setFocus();
    m_prompter->answers = {false};
    QTest::keyClick(w->edtVenda(), Qt::Key_Escape);
    QCOMPARE(m_prompter->messages.size(), 2);
    QVERIFY(w);
    m_prompter->answers = {false};
    // The sub-window's own close asks the same question and, after "Não", refuses.
    QVERIFY(!m_main->mdiArea()->subWindowList().first()->close());
    QCOMPARE(m_prompter->messages.size(), 3);
    // Closing the program asks for each such window; "Não" keeps both open.
    m_prompter->answers = {true, false};
    QVERIFY(!m_main->close());
    QVERIFY(w);
    // Added to the grid, the amount is read as the clerk meant it.
    w->combo(QStringLiteral("cbxParticipante"))->setCurrentIndex(0);
    w->adicionaParticipante();
    QCOMPARE(w->sgParticipantes()->item(0, 2)->text(), QStringLiteral("1500,50"));
    // Deleting a row asks with "Não" as the default.
    m_prompter->answers = {false};
    // Column 5 holds each row's delete button as a cell widget.
    auto *excluir = qobject_cast<QPushButton *>(w->sgParticipantes()->cellWidget(0, 5));
    QVERIFY(excluir);
    excluir->click();
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("questionDefaultNo"));
    QCOMPARE(w->sgParticipantes()->rowCount(), 1);
    // "Sim" closes.
    m_prompter->answers = {true};
    w->edtVenda()->setFocus();
    QTest::keyClick(w->edtVenda(), Qt::Key_Escape);
    // The window may be deleted after the key press returns, hence the polling.
    QTRY_VERIFY(!w);
    QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
}

void TestSpedFiscalWindow::enterAfterTheLastAmountGoesOn()
{
    QPointer<TfrmSpedFiscal> w(openInTheArea());
    w->paginas()->setCurrentIndex(TfrmSpedFiscal::Registro1601);
    // Two rows, one per demo participant, each with a sale of 10,00.
    for (int i = 0; i < 2; ++i) {
        w->combo(QStringLiteral("cbxParticipante"))->setCurrentIndex(i);
        w->edtVenda()->setText(QStringLiteral("10,00"));
        w->adicionaParticipante();
    }
    QTableWidget *grid = w->sgParticipantes();
    QCOMPARE(grid->rowCount(), 2);
    // Typing in the first row's last amount: Enter goes to the next row.
    grid->setFocus();
    // Column 4 is a row's last amount; Enter moves on to column 2, the first amount, of the next
    // row.
    grid->setCurrentCell(0, 4);
    grid->editItem(grid->item(0, 4));
    auto *editor = grid->findChild<QLineEdit *>(QStringLiteral("edtValorGrade"));
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("1.234,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    // "1.234,5" becomes 1234,50: beside a comma the point is a thousands separator.
    QCOMPARE(grid->item(0, 4)->text(), QStringLiteral("1234,50"));
    QTRY_COMPARE(grid->currentRow(), 1);
    QCOMPARE(grid->currentColumn(), 2);
    // After the last row's last amount: "Gerar Arquivo".
    grid->setCurrentCell(1, 4);
    // Enter on the last row's last amount, with no editor open, sends focus to Gerar.
    QTest::keyClick(grid, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), w->findChild<QPushButton *>(QStringLiteral("btnGerar")));
    QVERIFY(w);
}

void TestSpedFiscalWindow::screenshotOfTheAmountsAndTheWindowListAtLaptopSize()
{
    m_main->resize(1366, 768);
    QPointer<TfrmSpedFiscal> w(openInTheArea());
    w->paginas()->setCurrentIndex(TfrmSpedFiscal::Registro1601);
    w->combo(QStringLiteral("cbxParticipante"))->setCurrentIndex(0);
    w->edtVenda()->setFocus();
    w->edtVenda()->selectAll();
    QTest::keyClicks(w->edtVenda(), QStringLiteral("1.500,50"));
    w->adicionaParticipante();
    QCOMPARE(w->sgParticipantes()->item(0, 2)->text(), QStringLiteral("1500,50"));
    // The "Janela" menu lists the open window, checked as the active one.
    QMenu *janela = nullptr;
    for (QAction *a : m_main->menuBar()->actions())
        if (a->text() == QStringLiteral("&Janela"))
            janela = a->menu();
    QVERIFY(janela);
    // Emitted by hand because the menu builds its window list when about to show; janelaAberta1 is
    // found only after that.
    emit janela->aboutToShow();
    QAction *aberta = janela->findChild<QAction *>(QStringLiteral("janelaAberta1"));
    QVERIFY(aberta);
    // The first open window is numbered &1 and titled by the form, and it is checked as the active
    // one.
    QCOMPARE(aberta->text(), QStringLiteral("&1 SPED Fiscal"));
    QVERIFY(aberta->isChecked());
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    const QImage tela = m_main->grab().toImage();
    // Divided by the pixel ratio so the size check also holds on high-density screens.
    QCOMPARE(tela.size() / tela.devicePixelRatio(), QSize(1366, 768));
    QVERIFY(tela.save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/sped-fiscal-1601-laptop.png")));
}

void TestSpedFiscalWindow::altLettersAndPagesByKeys()
{
    QPointer<TfrmSpedFiscal> w(openInTheArea());
    w->paginas()->setCurrentIndex(TfrmSpedFiscal::ConfiguracaoInicial);
    QWidget *campo = w->combo(QStringLiteral("cbx1100"));
    campo->setFocus();
    // Alt+S is the page's "Salvar", not the menu bar's "Consultas".
    m_prompter->messages.clear();
    // Alt+S saves the questionnaire, as the message and the return to the generate page show, and
    // no menu is left open.
    QTest::keyClick(campo, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(m_prompter->last(), QStringLiteral("Alteração Ok!"));
    QCOMPARE(w->paginas()->currentIndex(), int(TfrmSpedFiscal::GerarEfd));
    QVERIFY(!QApplication::activePopupWidget());
    // Ctrl+Tab / Ctrl+PgDn forward, Ctrl+Shift+Tab / Ctrl+PgUp back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w->paginas()->currentIndex(), int(TfrmSpedFiscal::Registro1601));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(w->paginas()->currentIndex(), int(TfrmSpedFiscal::ArquivoGerado));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(w->paginas()->currentIndex(), int(TfrmSpedFiscal::Registro1601));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w->paginas()->currentIndex(), int(TfrmSpedFiscal::GerarEfd));
    // The focus follows into the page shown rather than staying behind on the tab bar.
    QVERIFY(w->paginas()->currentWidget()->isAncestorOf(QApplication::focusWidget()));
}

void TestSpedFiscalWindow::dateFieldsTakeTheWholeDateTyped()
{
    QPointer<TfrmSpedFiscal> w(openInTheArea());
    QDateEdit *inicio = w->dtInicial();
    // By Tab from the field before it, and by a click on its year.
    w->combo(QStringLiteral("cbxFinalidade"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), inicio);
    QCoreApplication::processEvents();
    // Eight digits fill day, month and year in turn: 15032026 is 15 March 2026.
    QTest::keyClicks(inicio, QStringLiteral("15032026"));
    QCOMPARE(inicio->date(), QDate(2026, 3, 15));
    w->combo(QStringLiteral("cbxFinalidade"))->setFocus();
    // The click lands near the right end, on the year, yet the section goes back to the day, so
    // the same eight digits still give the whole date.
    QTest::mouseClick(inicio, Qt::LeftButton, Qt::NoModifier, QPoint(inicio->width() - 40, inicio->height() / 2));
    QTRY_COMPARE(inicio->currentSection(), QDateTimeEdit::DaySection);
    QTest::keyClicks(inicio, QStringLiteral("01022026"));
    QCOMPARE(inicio->date(), QDate(2026, 2, 1));
    // The wheel over a field not being typed in changes nothing.
    w->combo(QStringLiteral("cbxFinalidade"))->setFocus();
    // One wheel step of 120 units upward over the date field, which does not have the focus.
    QWheelEvent roda(QPointF(5, 5), inicio->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(inicio, &roda);
    QCOMPARE(inicio->date(), QDate(2026, 2, 1));
}

void TestSpedFiscalWindow::register1600And1601MustAgree_data()
{
    // answer1600 picks cbx1600 (index 0 Sim, 1 Não), withRow adds one participant, and pageAfterNo
    // is where "No" leaves the window: the 1601 page for missing rows, the questionnaire for
    // unused ones.
    QTest::addColumn<bool>("answer1600");
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("pageAfterNo");
    QTest::newRow("1600 Sim, no 1601 row")
        << true << false
        << "O registro 1600 está respondido \"Sim\" na configuração inicial, mas nenhum participante do registro "
           "1601 foi informado.\rDeseja gerar o arquivo mesmo assim?"
        << int(TfrmSpedFiscal::Registro1601);
    QTest::newRow("1600 Não, 1601 rows")
        << false << true
        << "Há valores do registro 1601 informados, mas o registro 1600 está respondido \"Não\" na configuração "
           "inicial: eles não irão para o arquivo.\rDeseja gerar o arquivo mesmo assim?"
        << int(TfrmSpedFiscal::ConfiguracaoInicial);
}

void TestSpedFiscalWindow::register1600And1601MustAgree()
{
    QFETCH(bool, answer1600);
    QFETCH(bool, withRow);
    QFETCH(QString, question);
    QFETCH(int, pageAfterNo);
    auto w = open(QDate(2026, 3, 10));
    w->combo(QStringLiteral("cbxDtEnvioNFCe"))->setCurrentIndex(0);
    w->combo(QStringLiteral("cbx1600"))->setCurrentIndex(answer1600 ? 0 : 1);
    if (withRow) {
        w->combo(QStringLiteral("cbxParticipante"))->setCurrentIndex(0);
        w->edtVenda()->setText(QStringLiteral("10,00"));
        w->adicionaParticipante();
    }
    m_prompter->messages.clear();
    // "No" to the question stops the generation before it starts.
    m_prompter->answers = {false};
    w->gerarArquivo();
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.first().kind, QStringLiteral("questionDefaultNo"));
    QCOMPARE(m_prompter->last(), question);
    QVERIFY(!w->gerando());
    QCOMPARE(w->paginas()->currentIndex(), pageAfterNo);
    QVERIFY(w->findChild<QPushButton *>(QStringLiteral("btnGerar"))->isEnabled());
}

void TestSpedFiscalWindow::salvarSavesACopyOrSaysTheFileChanged()
{
    // salvar is the path the save dialog returns and salvamentos counts how many dialogs were
    // shown.
    EscolhaDaFila escolha;
    auto w = open(QDate(2026, 3, 10));
    QVERIFY(!w->btnSalvarArquivo()->isEnabled()); // nothing generated yet
    w->combo(QStringLiteral("cbxDtEnvioNFCe"))->setCurrentIndex(0);
    // "Yes" to generating without 1601 rows, "No" to opening the folder.
    m_prompter->answers = {true, false};
    w->gerarArquivo();
    QTRY_VERIFY_WITH_TIMEOUT(!w->gerando(), 60000);
    const QString gerado = w->arquivoGerado();
    QVERIFY(QFile::exists(gerado));
    QVERIFY(w->btnSalvarArquivo()->isEnabled());

    // A copy where the clerk chooses, and the message says where.
    QTemporaryDir destino;
    escolha.salvar = destino.filePath(QStringLiteral("copia.txt"));
    m_prompter->answers = {false};
    QTest::mouseClick(w->btnSalvarArquivo(), Qt::LeftButton);
    QCOMPARE(escolha.salvamentos, 1);
    QFile original(gerado), copia(escolha.salvar);
    QVERIFY(original.open(QIODevice::ReadOnly) && copia.open(QIODevice::ReadOnly));
    QVERIFY(original.readAll() == copia.readAll());
    // Closed so the append below can open it again.
    original.close();
    QVERIFY(m_prompter->last().startsWith(QStringLiteral("Arquivo salvo com sucesso!\r\nPasta: ")
                                          + QDir::toNativeSeparators(destino.path())));

    // The generated file changed since: said in those words, nothing saved.
    QVERIFY(original.open(QIODevice::Append));
    // Appending a line changes the file after its generation, which the next save must detect.
    original.write("|9999|1|\r\n");
    original.close();
    // The earlier copy is removed, so its absence at the end shows nothing was written.
    QFile::remove(escolha.salvar);
    m_prompter->messages.clear();
    QTest::mouseClick(w->btnSalvarArquivo(), Qt::LeftButton);
    QCOMPARE(escolha.salvamentos, 1); // no dialog
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.first().kind, QStringLiteral("error"));
    QCOMPARE(m_prompter->last(), QStringLiteral("O arquivo gerado foi alterado depois da geração: %1\rGere o "
                                                "arquivo novamente antes de salvá-lo.")
                                     .arg(QDir::toNativeSeparators(QFileInfo(gerado).absoluteFilePath())));
    QVERIFY(!QFile::exists(escolha.salvar));

    // Gone: said so too.
    QVERIFY(QFile::remove(gerado));
    QTest::mouseClick(w->btnSalvarArquivo(), Qt::LeftButton);
    QCOMPARE(m_prompter->last(), QStringLiteral("O arquivo gerado não existe mais: %1\rGere o arquivo novamente.")
                                     .arg(QDir::toNativeSeparators(QFileInfo(gerado).absoluteFilePath())));
    // No message in this test mentions a CNPJ.
    QVERIFY(!m_prompter->texts().join(u' ').contains(QStringLiteral("CNPJ")));
}

// On a 1366 x 768 laptop the work area is about 1366 x 700: whatever the
// clerk does with the windows, the form's buttons stay within reach.
void TestSpedFiscalWindow::buttonsStayWithinReachOnALaptop()
{
    m_main->show();
    // folga is the room taken around the work area, so the resize leaves the viewport exactly 1366
    // x 700.
    const QSize folga = m_main->size() - m_main->mdiArea()->viewport()->size();
    m_main->resize(QSize(1366, 700) + folga);
    QTRY_COMPARE(m_main->mdiArea()->viewport()->size(), QSize(1366, 700));
    m_main->runCommand(QStringLiteral("spedFiscal"));
    QMdiSubWindow *sub = m_main->mdiArea()->subWindowList().value(0);
    QVERIFY(sub);
    auto *sped = qobject_cast<TfrmSpedFiscal *>(formDe(sub));
    QVERIFY(sped);
    // Logs in again as DEMO through the login window while the form stays open.
    const auto relogin = [this] {
        LoginWindow *login = m_main->showLogin(false);
        login->userBox()->setCurrentText(QStringLiteral("DEMO"));
        login->passwordEdit()->setText(QStringLiteral("demo"));
        login->confirm();
    };
    // Sets the February 2026 period and the NFC-e option again, generates and waits; the form ends
    // on the generated-file page.
    const auto gera = [this, sped] {
        sped->dtInicial()->setDate(QDate(2026, 2, 1));
        sped->dtFinal()->setDate(QDate(2026, 2, 28));
        sped->combo(QStringLiteral("cbxDtEnvioNFCe"))->setCurrentIndex(0);
        sped->paginas()->setCurrentIndex(TfrmSpedFiscal::GerarEfd);
        m_prompter->answers = {true, false};
        sped->gerarArquivo();
        QTRY_VERIFY_WITH_TIMEOUT(!sped->gerando(), 60000);
    };
    struct Acao {
        const char *nome;
        std::function<void()> faz;
        bool semRolar; // the form fits: no scrolling needed
    };
    // The actions run in order on the same open windows, so each check sees the result of all the
    // earlier ones; the second window stays open, as the final count of 2 shows.
    const QList<Acao> acoes = {
        {"abrir", [] {}, true},
        {"segunda janela", [this] { m_main->runCommand(QStringLiteral("validarCadastros")); }, true},
        {"cascata", [this] { m_main->runCommand(QStringLiteral("cascata")); }, true},
        {"lado a lado horizontal", [this] { m_main->runCommand(QStringLiteral("ladoHorizontal")); }, false},
        {"lado a lado vertical", [this] { m_main->runCommand(QStringLiteral("ladoVertical")); }, false},
        // Restored, the window goes back to its tiled size.
        {"maximizar e restaurar", [sub] { sub->showMaximized(); sub->showNormal(); }, false},
        {"novo login", relogin, true},
        {"gerar e mostrar o arquivo", gera, true},
    };
    for (const Acao &acao : acoes) {
        acao.faz();
        QCoreApplication::processEvents();
        const QRect area = m_main->mdiArea()->viewport()->rect();
        // Every sub-window must lie wholly inside the work area.
        for (QMdiSubWindow *janela : m_main->mdiArea()->subWindowList())
            QVERIFY2(area.contains(janela->geometry()), acao.nome);
        for (int pagina = 0; pagina < sped->paginas()->count(); ++pagina) {
            // After a generation the page is not switched; the index is only set so a failure
            // message names the file page that is shown.
            if (QString::fromLatin1(acao.nome).startsWith(u"gerar"))
                pagina = TfrmSpedFiscal::ArquivoGerado;
            else
                sped->paginas()->setCurrentIndex(pagina);
            const QStringList fora = botoesForaDoAlcance(*m_main, sped, acao.semRolar);
            QVERIFY2(fora.isEmpty(), qPrintable(QStringLiteral("%1, página %2: %3 fora do alcance")
                                                    .arg(QLatin1String(acao.nome))
                                                    .arg(pagina)
                                                    .arg(fora.join(QStringLiteral(", ")))));
        }
    }
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
}

void TestSpedFiscalWindow::screenshotsOfTheFourPagesOnALaptop()
{
    m_main->resize(1366, 768);
    m_main->show();
    m_main->runCommand(QStringLiteral("spedFiscal"));
    auto *sped = qobject_cast<TfrmSpedFiscal *>(formDe(m_main->mdiArea()->subWindowList().value(0)));
    QVERIFY(sped);
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    // One picture per page, numbered from 1.
    for (int pagina = 0; pagina < sped->paginas()->count(); ++pagina) {
        sped->paginas()->setCurrentIndex(pagina);
        QCoreApplication::processEvents();
        const QString arquivo = QStringLiteral(ORVEL_SCREENSHOT_DIR "/laptop-sped-fiscal-pagina-%1.png").arg(pagina + 1);
        QVERIFY(m_main->grab().save(arquivo));
    }
}

QTEST_MAIN(TestSpedFiscalWindow)
#include "tst_spedfiscalwindow.moc"
