/*
 * Qt Test suite for the SPED PIS/COFINS window, built on SpedWindowTest, which supplies the demo
 * database, the main form, the prompter and the output folder used here. initTestCase prepares the
 * demo once, init reopens it before each test, and cleanup ends the SPED workers before closing it
 * again. Each test opens its own window through open(), drives it with direct calls or QTest
 * input, and then checks the widgets, the database and the messages the prompter recorded.
 * Questions the window asks are answered from the prompter's queued answers, which a test sets
 * just before the action that asks them.
 */
#include "SpedWindowTest.h"

#include "app/FormPrincipal.h"
#include "app/Login.h"
#include "db/demo/DemoDatabase.h"
#include "sped/LinhasDoArquivo.h"
#include "sped/SpedPisCofinsWindow.h"
#include "sped/SpedWorker.h"
#include "sped/piscofins/ListasCfop.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;

class TestSpedPisCofinsWindow : public SpedWindowTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithTheWindowsDefaults();
    void receiptOnlyForARectifyingFile();
    void nothingToSaveBeforeAGeneration();
    void generationNeedsTheNfceDateOption();
    void rectifyingFileNeedsTheWholeReceipt();
    void cfopListsAreCheckedAndSaved();
    void leavingUnsavedListsAsks();
    void generatesAndShowsTheFile();

private:
    // Owned by the caller, so each window is destroyed when its test function returns and is never
    // shared between tests.
    std::unique_ptr<TfrmSpedPisCofins_> open();
};

void TestSpedPisCofinsWindow::initTestCase()
{
    preparaDemo("PastaEfdPisCofins");
}

void TestSpedPisCofinsWindow::init()
{
    abreDemo();
}

void TestSpedPisCofinsWindow::cleanup()
{
    // The workers are ended before fechaDemo, keeping that order, because generatesAndShowsTheFile
    // runs its generation in the background.
    SpedWorker::encerraTodas();
    fechaDemo();
}

std::unique_ptr<TfrmSpedPisCofins_> TestSpedPisCofinsWindow::open()
{
    // 10 March 2026 is the reference date, and the defaults the tests expect are all derived from
    // it.
    auto window = std::make_unique<TfrmSpedPisCofins_>(m_main.get(), QDate(2026, 3, 10));
    window->show();
    return window;
}

void TestSpedPisCofinsWindow::opensWithTheWindowsDefaults()
{
    auto w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("SPED Contribuições"));
    // From 10 March 2026 the period defaults to the whole previous month: 1 to 28 February, since
    // 2026 is not a leap year.
    QCOMPARE(w->dtmes()->date(), QDate(2026, 2, 1));
    QCOMPARE(w->dtFIM()->date(), QDate(2026, 2, 28));
    QCOMPARE(w->paginas()->currentIndex(), int(TfrmSpedPisCofins_::GerarEfd));
    QCOMPARE(w->combo(QStringLiteral("cbxTipo"))->currentText(), QStringLiteral("0 - Original;"));
    QCOMPARE(w->combo(QStringLiteral("cbxSituacaoEspecial"))->currentText(), QStringLiteral("Não"));
    QCOMPARE(w->combo(QStringLiteral("cbxAtividade"))->currentText(), QStringLiteral("2 - Atividade de comércio;"));
    QCOMPARE(w->combo(QStringLiteral("cbxApropriacao"))->currentIndex(), 0);
    // Index -1 means no NFCe contingency option has been chosen yet, and gerar refuses to start in
    // that state (see generationNeedsTheNfceDateOption).
    QCOMPARE(w->combo(QStringLiteral("cbxDtEnvioNFCe"))->currentIndex(), -1);
    QComboBox *criterio = w->combo(QStringLiteral("cbxCriterio"));
    QCOMPARE(criterio->currentText().left(1), QStringLiteral("9"));
    // The criterion combo shows a "9" option but is both disabled and hidden, so the user cannot
    // change it for this company.
    QVERIFY(!criterio->isEnabled() && !criterio->isVisible());
    // The demo company is non-cumulative: the method chosen, no criterion.
    w->combo(QStringLiteral("cbxApropriacao"))->setCurrentIndex(1);
    w->combo(QStringLiteral("cbxAtividade"))->setCurrentIndex(5);
    // Worked example: apropriação index 1 is read as method "2", activity index 5 as indicator 9,
    // and the untouched "Não" special situation as 5. The criterion is read as 0 even though its
    // hidden combo shows 9.
    const sped::piscofins::SpedPisCofinsParams p = w->parametros();
    QCOMPARE(p.metodo_apropriacao, QStringLiteral("2"));
    QCOMPARE(p.INDICADOR_CRITERIO_APURACAO, 0);
    QCOMPARE(p.indicador_situacao_especial, 5);
    QCOMPARE(p.indicador_atividade, 9);
    // The CFOP lists come from the CFOP table.
    QCOMPARE(w->lstCfopPar()->count(), int(sped::piscofins::cfopsGeradores(*m_db).size()));
    QCOMPARE(w->lstCfopPar2()->item(0)->text(), QStringLiteral("5929"));
    // The save button stays off until one of the lists is edited.
    QVERIFY(!w->btnSalvarPar()->isEnabled());
}

void TestSpedPisCofinsWindow::receiptOnlyForARectifyingFile()
{
    auto w = open();
    QLineEdit *recibo = w->edtEscrituracaoAnterior();
    // With the file type on Original, the receipt of a previous file cannot be typed.
    QVERIFY(recibo->isReadOnly());
    QCOMPARE(recibo->maxLength(), 41);
    // Index 1 is the rectifying type, and choosing it unlocks the receipt edit.
    w->combo(QStringLiteral("cbxTipo"))->setCurrentIndex(1);
    QVERIFY(!recibo->isReadOnly());
    // setText on a QLineEdit cuts the text to maxLength, so 45 characters become 41.
    recibo->setText(QString(45, u'1'));
    QCOMPARE(recibo->text().size(), 41);
    // Returning to Original locks the edit again and also clears what was typed.
    w->combo(QStringLiteral("cbxTipo"))->setCurrentIndex(0);
    QVERIFY(recibo->isReadOnly());
    QVERIFY(recibo->text().isEmpty());
}

void TestSpedPisCofinsWindow::nothingToSaveBeforeAGeneration()
{
    auto w = open();
    QVERIFY(!w->btnSalvarArquivo()->isEnabled());
    // salvar is called directly, past the disabled button. With nothing generated it shows no
    // message and does not create the output folder.
    w->salvar();
    QVERIFY(m_prompter->messages.isEmpty());
    QVERIFY(!QFileInfo::exists(outputFolder()));
}

void TestSpedPisCofinsWindow::generationNeedsTheNfceDateOption()
{
    auto w = open();
    // cbxDtEnvioNFCe is still at -1, so gerar shows one warning and never starts. The window is
    // not generating and btn1 stays enabled.
    w->gerar();
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.first().title, QStringLiteral("Atenção"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Selecione a opção referente a emissão das NFCe em contingência."));
    QVERIFY(!w->gerando());
    QVERIFY(w->findChild<QPushButton *>(QStringLiteral("btn1"))->isEnabled());
}

void TestSpedPisCofinsWindow::rectifyingFileNeedsTheWholeReceipt()
{
    auto w = open();
    w->combo(QStringLiteral("cbxDtEnvioNFCe"))->setCurrentIndex(0);
    w->combo(QStringLiteral("cbxTipo"))->setCurrentIndex(1);
    // The receipt has 40 characters, one short of the 41 required, so this is the only message and
    // no file is generated.
    w->edtEscrituracaoAnterior()->setText(QString(40, u'1'));
    w->gerar();
    QCOMPARE(m_prompter->texts(), QStringList{"O Número do recibo da escrituração anterior a ser retificada deve ter "
                                              "41 caracteres"});
    QVERIFY(!w->gerando());
    QVERIFY(w->arquivoGerado().isEmpty());
}

void TestSpedPisCofinsWindow::cfopListsAreCheckedAndSaved()
{
    auto w = open();
    w->paginas()->setCurrentIndex(TfrmSpedPisCofins_::Parametros);
    // An entry CFOP is neither an exit nor a return.
    QTest::keyClicks(w->edtCfopPar(), QStringLiteral("1102"));
    w->adicionaGerador();
    QCOMPARE(m_prompter->last(), QStringLiteral("1102 não é um CFOP de saída nem de devolução."));
    // After a refusal the typed CFOP is left selected, so the next keystrokes replace it.
    QCOMPARE(w->edtCfopPar()->selectedText(), QStringLiteral("1102"));
    // Digits only reach the edit.
    w->edtCfopPar()->clear();
    QTest::keyClicks(w->edtCfopPar(), QStringLiteral("59a49"));
    QCOMPARE(w->edtCfopPar()->text(), QStringLiteral("5949"));
    // 5949 is accepted: it joins the generating list, the edit is cleared, and the lists now count
    // as changed.
    w->adicionaGerador();
    QVERIFY(!w->lstCfopPar()->findItems(QStringLiteral("5949"), Qt::MatchExactly).isEmpty());
    QVERIFY(w->edtCfopPar()->text().isEmpty());
    QVERIFY(w->btnSalvarPar()->isEnabled());
    // Removing 6108 from the generating list.
    w->lstCfopPar()->setCurrentItem(w->lstCfopPar()->findItems(QStringLiteral("6108"), Qt::MatchExactly).first());
    // The queued true answers the single deletion question with yes.
    m_prompter->answers = {true};
    w->removeGerador();
    QCOMPARE(m_prompter->last(), QStringLiteral("Deseja excluir o CFOP 6108 da lista?"));
    // Removing 5929 from the zeroing list, keeping the generating list.
    w->lstCfopPar2()->setCurrentRow(0);
    // Two questions are asked in order: the first true confirms the deletion, and the false
    // declines keeping 5929 in the generating list.
    m_prompter->answers = {true, false};
    w->removeZerador();
    // Only the last two messages are compared, because earlier steps of this test already recorded
    // others.
    QCOMPARE(m_prompter->texts().mid(m_prompter->texts().size() - 2),
             (QStringList{"Excluir o CFOP 5929 da lista?",
                          "Manter o CFOP 5929 na lista de geradores de receitas (débitos) de PIS/COFINS?"}));
    QCOMPARE(w->lstCfopPar2()->count(), 0);

    // Saving writes both lists to the database, and the values are then read back through
    // cfopsGeradores and cfopsZeradores.
    QTest::mouseClick(w->btnSalvarPar(), Qt::LeftButton);
    QCOMPARE(m_prompter->last(), QStringLiteral("Parâmetros salvos com sucesso!"));
    QVERIFY(!w->btnSalvarPar()->isEnabled());
    const QStringList geradores = sped::piscofins::cfopsGeradores(*m_db);
    QVERIFY(geradores.contains(QStringLiteral("5949")) && !geradores.contains(QStringLiteral("6108")));
    QVERIFY(sped::piscofins::cfopsZeradores(*m_db).isEmpty());
}

void TestSpedPisCofinsWindow::leavingUnsavedListsAsks()
{
    auto w = open();
    w->paginas()->setCurrentIndex(TfrmSpedPisCofins_::Parametros);
    const int antes = w->lstCfopPar()->count();
    QTest::keyClicks(w->edtCfopPar(), QStringLiteral("5949"));
    w->adicionaGerador();
    QCOMPARE(w->lstCfopPar()->count(), antes + 1);
    // The false answers "save the changes?", which is asked when the test leaves the Parametros
    // page.
    m_prompter->answers = {false};
    w->paginas()->setCurrentIndex(TfrmSpedPisCofins_::GerarEfd);
    QCOMPARE(m_prompter->last(), QStringLiteral("Deseja salvar as alterações?"));
    // Not saved: the lists are read again.
    QCOMPARE(w->lstCfopPar()->count(), antes);
    QVERIFY(!w->btnSalvarPar()->isEnabled());
    QVERIFY(!sped::piscofins::cfopsGeradores(*m_db).contains(QStringLiteral("5949")));
}

void TestSpedPisCofinsWindow::generatesAndShowsTheFile()
{
    auto w = open();
    // The NFCe option must be chosen first, or gerar stops at its warning.
    w->combo(QStringLiteral("cbxDtEnvioNFCe"))->setCurrentIndex(0);
    // ORVEL_SCREENSHOT_DIR is a compile-time path, so the directory is created before each grab is
    // saved.
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    QVERIFY(w->grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/sped-piscofins-gerar.png")));
    m_prompter->answers = {false}; // do not open the folder
    // Generation runs in the background: gerando is true right after gerar returns.
    // QTRY_VERIFY_WITH_TIMEOUT then processes events for up to 60 s until it ends.
    w->gerar();
    QVERIFY(w->gerando());
    QTRY_VERIFY_WITH_TIMEOUT(!w->gerando(), 60000);
    // If no file was produced, the recorded messages are printed to explain why.
    QVERIFY2(!w->arquivoGerado().isEmpty(), qPrintable(m_prompter->texts().join(u'\n')));
    // The CNPJ is stripped of dots, slash and dash before it goes into the file name.
    const QString cnpj = m_db->scalar(QStringLiteral("select dsCGC from configuracao"))
                             .toString()
                             .remove(u'.')
                             .remove(u'/')
                             .remove(u'-');
    // Worked example: February 2026 gives "022026", so the name is EFDPISCOFINS_022026_ followed
    // by the bare CNPJ and .txt.
    QCOMPARE(QFileInfo(w->arquivoGerado()).fileName(), QStringLiteral("EFDPISCOFINS_022026_%1.txt").arg(cnpj));
    QCOMPARE(w->paginas()->currentIndex(), int(TfrmSpedPisCofins_::ArquivoGerado));
    const LinhasDoArquivo *linhas = w->linhasDoArquivo();
    // The 0000 record carries the period as 01022026 to 28022026, matching the window's default
    // dates.
    QVERIFY(linhas->linha(0).startsWith(QStringLiteral("|0000|006|0|||01022026|28022026|")));
    // The closing 9999 record holds the total line count of the file, including itself.
    QCOMPARE(linhas->linha(linhas->rowCount() - 1), QStringLiteral("|9999|%1|").arg(linhas->rowCount()));
    QCOMPARE(w->barraStatus()->value(), 100);
    QVERIFY(w->btnSalvarArquivo()->isEnabled());
    // The written file was checked, and the message says how it went.
    QCOMPARE(m_prompter->last(), QStringLiteral("Arquivo salvo com sucesso!\r\nPasta: ")
                                     + QDir::toNativeSeparators(outputFolder())
                                     + QStringLiteral("\r\nVerificação do arquivo: Nenhum problema encontrado."
                                                      "\r\nDeseja abrir a pasta recipiente ?"));
    // The page shows the check as the SPED Fiscal window does.
    QCOMPARE(w->achados()->rowCount(), 0);
    QCOMPARE(w->resumoVerificacao()->text(), QStringLiteral("Verificação do arquivo: Nenhum problema encontrado."));
    QVERIFY(w->grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/sped-piscofins-arquivo.png")));

    // The command line, with the window's defaults, writes the same bytes.
    confereComALinhaDeComando(QStringLiteral("sped-piscofins"), w->arquivoGerado());
    confereVerificarArquivo(w.get());
}

QTEST_MAIN(TestSpedPisCofinsWindow)
#include "tst_spedpiscofinswindow.moc"
