/*
 * Drives the PIS/COFINS merge window only through its buttons, grid and keys, then checks what it
 * asked, wrote and kept. Message boxes are read back from m_prompter, and each file dialog takes
 * the next answer queued in m_escolha. Both objects are rebuilt before every test, so message
 * counts and queued answers start empty each time. The head office file and the settings location
 * are set once per run and shared by every test. Helper escolhe() fills both inputs, and junta()
 * runs the merge and waits for its background work to finish.
 */
#include "ArquivosPisCofins.h"
#include "EscolhaDaFila.h"
#include "JanelaTeste.h"
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "app/MolduraDeRolagem.h"
#include "config/AppSettings.h"
#include "config/MemoriaDoUsuario.h"
#include "sped/JuntaSpedWindow.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;
using namespace arquivospiscofins;

class TestJuntaSpedWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void juntarNeedsTheHeadOfficeAndABranch();
    void branchListHasNoLimitNorRepeats();
    void removingABranchAsks();
    void mergesAndClears();
    void aBadBranchIsNamedAndNothingIsWritten();
    void cancellingTheSaveKeepsTheLists();
    void anOutputThatIsAnInputIsRefused();
    void opensFromTheMenu();
    void showsTheCnpjAndRemembersTheInputs();

private:
    // The head office and one branch chosen in the window.
    void escolhe(TfrmJuntaSped &w, const QStringList &filial);
    // "Juntar", then the wait while the files are read and written off the
    // window's thread.
    static void junta(TfrmJuntaSped &w);

    // Holds the settings file, the head office file and the branch file for the whole run, because
    // it lives as long as the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<EscolhaDaFila> m_escolha;
    // Written once in initTestCase and reused by every test, either as the head office input or,
    // in one test, as the save target.
    QString m_matriz;
};

void TestJuntaSpedWindow::initTestCase()
{
    // Set before any window or AppSettings object is built in this run, so the settings the tests
    // write go to a file inside m_dir.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    m_matriz = m_dir.filePath(QStringLiteral("matriz.txt"));
    // The head office file holds the lines of a single establishment, which is enough for the
    // merge tests.
    QVERIFY(gravaArquivo(m_matriz, linhasDe(Estabelecimento(QStringLiteral("12345678000195")))));
}

void TestJuntaSpedWindow::init()
{
    // Rebuilt for each test, so checks such as messages.size() == 1 count only that test's
    // prompts.
    m_prompter = std::make_unique<RecordingPrompter>();
    m_escolha = std::make_unique<EscolhaDaFila>();
}

void TestJuntaSpedWindow::cleanup()
{
    // Released in reverse order of creation.
    m_escolha.reset();
    m_prompter.reset();
}

void TestJuntaSpedWindow::escolhe(TfrmJuntaSped &w, const QStringList &filial)
{
    // Every call writes the same filial.txt and overwrites the branch file of the previous test.
    const QString caminho = m_dir.filePath(QStringLiteral("filial.txt"));
    QVERIFY(gravaArquivo(caminho, filial));
    // One path for the single-file head office dialog and one list for the multi-select branch
    // dialog, consumed by the two clicks below in that order.
    m_escolha->abrir = {m_matriz};
    m_escolha->varios = {{caminho}};
    clicaBotao(&w, "btnMatriz");
    clicaBotao(&w, "btnAdicionar");
    // Confirms the branch went in, so a later failure points at merging rather than at choosing.
    QCOMPARE(w.filiais(), QStringList{caminho});
}

void TestJuntaSpedWindow::junta(TfrmJuntaSped &w)
{
    // Cancel is enabled only while a merge runs, so it is checked before, during and after the
    // merge.
    auto *cancelar = w.findChild<QPushButton *>(QStringLiteral("btnCancelar"));
    QVERIFY(!cancelar->isEnabled());
    clicaBotao(&w, "btnJuntar");
    // Still true straight after the click because the work runs off the window's thread and the
    // click returns first.
    QVERIFY(w.juntando());
    QVERIFY(cancelar->isEnabled());
    // Spins the event loop for up to 60000 ms until the background merge reports it is done.
    QTRY_VERIFY_WITH_TIMEOUT(!w.juntando(), 60000);
    QVERIFY(!cancelar->isEnabled());
}

void TestJuntaSpedWindow::juntarNeedsTheHeadOfficeAndABranch()
{
    TfrmJuntaSped w;
    w.show();
    // The expected title ends with a space, and the comparison is exact.
    QCOMPARE(w.windowTitle(), QStringLiteral("Juntar Arquivos da EFD PIS/COFINS "));
    QVERIFY(w.edtMatriz()->isReadOnly());
    clicaBotao(&w, "btnJuntar");
    // Only one warning appears because the head office check stops the branch check from running.
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("warning"));
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Atenção"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Informe o caminho do arquivo da EFD PIS/COFINS da MATRIZ"));
    // Focus moves to the button that supplies the missing input.
    QCOMPARE(w.focusWidget(), w.findChild<QPushButton *>(QStringLiteral("btnMatriz")));

    m_escolha->abrir = {m_matriz};
    clicaBotao(&w, "btnMatriz");
    QCOMPARE(w.edtMatriz()->text(), m_matriz);
    clicaBotao(&w, "btnJuntar");
    QCOMPARE(m_prompter->last(), QStringLiteral("Informe, no mínimo, um arquivo de EFD PIS/COFINS de filial"));
    QCOMPARE(w.focusWidget(), w.findChild<QPushButton *>(QStringLiteral("btnAdicionar")));
    // Neither failed check reaches the save dialog.
    QCOMPARE(m_escolha->salvamentos, 0);
    QCOMPARE(m_escolha->filtros.first(), QStringLiteral("Arquivos Sped (*.txt)"));
}

void TestJuntaSpedWindow::branchListHasNoLimitNorRepeats()
{
    TfrmJuntaSped w;
    w.show();
    m_escolha->abrir = {m_matriz};
    clicaBotao(&w, "btnMatriz");
    QStringList muitos;
    // Forty branches are added in one pick, to show that the list has no limit.
    for (int i = 1; i <= 40; ++i)
        muitos << QStringLiteral("/filiais/f%1.txt").arg(i);
    // The first pick also holds the head office, and the second repeats f3. Neither is added, so
    // the list ends as the 40 plus /outra.txt, 41 in all.
    m_escolha->varios = {muitos + QStringList{m_matriz}, {QStringLiteral("/filiais/f3.txt"), QStringLiteral("/outra.txt")}};
    clicaBotao(&w, "btnAdicionar");
    clicaBotao(&w, "btnAdicionar");
    QCOMPARE(w.filiais(), muitos + QStringList{QStringLiteral("/outra.txt")});
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    QVERIFY(w.grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/juntar-piscofins.png")));

    // Limpar empties both the branch list and the head office field.
    clicaBotao(&w, "btnLimpar");
    QVERIFY(w.filiais().isEmpty());
    QVERIFY(w.edtMatriz()->text().isEmpty());
}

void TestJuntaSpedWindow::removingABranchAsks()
{
    TfrmJuntaSped w;
    w.show();
    // These paths need not exist, because adding them only lists them.
    m_escolha->varios = {{QStringLiteral("/a.txt"), QStringLiteral("/b.txt"), QStringLiteral("/c.txt")}};
    clicaBotao(&w, "btnAdicionar");
    QTableWidget *grid = w.StringGrid1();
    // Centre of the row 1 cell, /b.txt.
    const QPoint celula = grid->visualItemRect(grid->item(1, 0)).center();

    // The single click makes row 1 current before the double click asks to remove it.
    const auto duploClique = [&] {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, celula);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, celula);
    };
    // The queued false answers "No" to the confirmation, so all three files stay.
    m_prompter->answers = {false};
    duploClique();
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Confirmação"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Deseja realmente excluir este arquivo da lista?"));
    QCOMPARE(w.filiais().size(), 3);

    m_prompter->answers = {true};
    duploClique();
    // The second "Yes" removes /b.txt, the row that was double-clicked.
    QCOMPARE(w.filiais(), (QStringList{"/a.txt", "/c.txt"}));

    grid->setCurrentCell(0, 0);
    m_prompter->answers = {true};
    // Delete removes the current row, /a.txt, after a third confirmation. That makes one prompt
    // per removal attempt, three in all.
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(w.filiais(), QStringList{"/c.txt"});
    QCOMPARE(m_prompter->messages.size(), 3);
}

void TestJuntaSpedWindow::mergesAndClears()
{
    TfrmJuntaSped w;
    w.show();
    escolhe(w, linhasDe(Estabelecimento(QStringLiteral("12345678000276"), false)));
    m_escolha->salvar = m_dir.filePath(QStringLiteral("saida/juntado.txt"));
    // A clerk who never saved a merge is offered the PIS/COFINS output folder.
    AppSettings().setValue(QStringLiteral("Saida/PastaEfdPisCofins"), m_dir.path());
    junta(w);
    // Cleared again because the settings file is shared by the later tests in this run.
    AppSettings().setValue(QStringLiteral("Saida/PastaEfdPisCofins"), QString());
    // The save dialog was offered that folder exactly once.
    QCOMPARE(m_escolha->sugestoes, QStringList{m_dir.path()});
    // The bar reaches 100 on success. When the output is refused it stays at 0.
    QCOMPARE(w.barraStatus()->value(), 100);
    // Saved and checked: the clerk is told so, with what the check found.
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("question"));
    QVERIFY2(m_prompter->last().startsWith(QStringLiteral("Arquivo salvo com sucesso!")), qPrintable(m_prompter->last()));
    QVERIFY2(m_prompter->last().contains(QStringLiteral("Verificação do arquivo: ")), qPrintable(m_prompter->last()));
    QFile saida(m_escolha->salvar);
    QVERIFY(saida.open(QIODevice::ReadOnly));
    const QByteArray bytes = saida.readAll();
    // The merged file opens with the head office's 0000 record.
    QVERIFY(bytes.startsWith("|0000|006|0|||01032024|31032024|LOJA 12345678000195|"));
    // The count in the closing 9999 record, 58, equals the number of CRLF line ends checked on the
    // next line.
    QVERIFY(bytes.endsWith("|9999|58|\r\n"));
    QCOMPARE(bytes.count("\r\n"), 58);
    // Only a saved merge clears the inputs. Cancelling, a bad branch and a refused output all keep
    // them.
    QVERIFY(w.filiais().isEmpty());
    QVERIFY(w.edtMatriz()->text().isEmpty());
}

void TestJuntaSpedWindow::aBadBranchIsNamedAndNothingIsWritten()
{
    TfrmJuntaSped w;
    w.show();
    QStringList truncado = linhasDe(Estabelecimento(QStringLiteral("12345678000276")));
    // Dropping the last line leaves the branch file truncated.
    truncado.removeLast();
    escolhe(w, truncado);
    m_escolha->salvar = m_dir.filePath(QStringLiteral("nao.txt"));
    junta(w);
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Erro"));
    // The error names the bad branch by its path in native separators.
    QVERIFY2(m_prompter->last().contains(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("filial.txt")))),
             qPrintable(m_prompter->last()));
    // Checked before the clerk is asked where to save.
    QCOMPARE(m_escolha->salvamentos, 0);
    // Nothing was written to the chosen output.
    QVERIFY(!QFile::exists(m_escolha->salvar));
    QCOMPARE(w.filiais().size(), 1);
    QCOMPARE(w.edtMatriz()->text(), m_matriz);
}

void TestJuntaSpedWindow::cancellingTheSaveKeepsTheLists()
{
    TfrmJuntaSped w;
    w.show();
    escolhe(w, linhasDe(Estabelecimento(QStringLiteral("12345678000276"))));
    // An empty save path answers the save dialog as cancelled.
    m_escolha->salvar.clear();
    junta(w);
    // The dialog was opened once and then cancelled, and no message follows.
    QCOMPARE(m_escolha->salvamentos, 1);
    QVERIFY(m_prompter->messages.isEmpty());
    QCOMPARE(w.filiais().size(), 1);
    QCOMPARE(w.edtMatriz()->text(), m_matriz);
}

void TestJuntaSpedWindow::anOutputThatIsAnInputIsRefused()
{
    TfrmJuntaSped w;
    w.show();
    escolhe(w, linhasDe(Estabelecimento(QStringLiteral("12345678000276"))));
    QFile matriz(m_matriz);
    QVERIFY(matriz.open(QIODevice::ReadOnly));
    const QByteArray antes = matriz.readAll();
    matriz.close();
    // The save target is the head office file itself.
    m_escolha->salvar = m_matriz;
    junta(w);
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Erro"));
    // %1 fills both places with the same native path.
    QCOMPARE(m_prompter->last(), QStringLiteral("O arquivo de saída %1 é o arquivo %1, um dos que serão juntados; "
                                                "escolha outro nome para o arquivo juntado.")
                                     .arg(QDir::toNativeSeparators(m_matriz)));
    QCOMPARE(w.barraStatus()->value(), 0);
    QVERIFY(matriz.open(QIODevice::ReadOnly));
    // The head office file is byte for byte as it was before the merge.
    QCOMPARE(matriz.readAll(), antes);
    // Nothing lost: the lists stay for another name.
    QCOMPARE(w.edtMatriz()->text(), m_matriz);
    QCOMPARE(w.filiais().size(), 1);
}

void TestJuntaSpedWindow::opensFromTheMenu()
{
    const QString file = m_dir.filePath(QStringLiteral("menu.db"));
    // Removed so openTestDatabase starts from a new file.
    QFile::remove(file);
    std::unique_ptr<Database> db = openTestDatabase(file);
    FormPrincipal main(*db);
    main.show();
    main.runCommand(QStringLiteral("juntarFiliais"));
    // With the session's initial rights, the command is refused.
    QCOMPARE(m_prompter->last(), QStringLiteral("Acesso Negado!"));
    // Once the rights are replaced with this row, the same command opens exactly one subwindow.
    main.session().rights.replace({RightsRow{722, "", "", "", "X", "", ""}});
    main.runCommand(QStringLiteral("juntarFiliais"));
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QVERIFY(qobject_cast<TfrmJuntaSped *>(formDe(main.mdiArea()->subWindowList().first())));
    clicaBotao(formDe(main.mdiArea()->subWindowList().first()), "btnSair");
    // Closing completes through the event loop, so the count is polled.
    QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 0);
}

// Each branch shows its file's name and its establishment's CNPJ; the
// clerk's last inputs come back the next time the window opens.
void TestJuntaSpedWindow::showsTheCnpjAndRemembersTheInputs()
{
    // The remembered inputs are kept per user, set here.
    MemoriaDoUsuario::setUsuario(QStringLiteral("ANA"));
    {
        // The inner block destroys this window before the next one is built.
        TfrmJuntaSped w;
        w.show();
        escolhe(w, linhasDe(Estabelecimento(QStringLiteral("12345678000276"), false)));
        QCOMPARE(w.findChild<QTableWidget *>(QStringLiteral("StringGrid1"))->item(0, 0)->text(),
                 QStringLiteral("filial.txt  —  CNPJ 12.345.678/0002-76"));
        m_escolha->salvar.clear(); // the save dialog cancelled
        // The inputs are remembered even when the save is cancelled.
        junta(w);
    }
    TfrmJuntaSped again;
    QCOMPARE(again.edtMatriz()->text(), m_matriz);
    QCOMPARE(again.filiais(), QStringList{m_dir.filePath(QStringLiteral("filial.txt"))});
    // Both input dialogs start in the folder the last inputs came from.
    m_escolha->pastas.clear();
    clicaBotao(&again, "btnMatriz");
    clicaBotao(&again, "btnAdicionar");
    // Both dialogs record m_dir as their starting folder, giving two equal entries.
    QCOMPARE(m_escolha->pastas, QStringList(2, m_dir.path()));
    // A user who never chose one starts in the PIS/COFINS output folder.
    const QString saida = m_dir.filePath(QStringLiteral("efd-contribuicoes"));
    QVERIFY(QDir().mkpath(saida));
    AppSettings().setValue(QStringLiteral("Saida/PastaEfdPisCofins"), saida);
    // An empty user has no remembered inputs, so the head office field starts empty.
    MemoriaDoUsuario::setUsuario(QString());
    TfrmJuntaSped otherUser;
    QVERIFY(otherUser.edtMatriz()->text().isEmpty());
    clicaBotao(&otherUser, "btnMatriz");
    clicaBotao(&otherUser, "btnAdicionar");
    // Entries 2 and 3 belong to this user's two dialogs, both starting in the output folder.
    QCOMPARE(m_escolha->pastas.mid(2), QStringList(2, saida));
    AppSettings().setValue(QStringLiteral("Saida/PastaEfdPisCofins"), QString());
}

// QTEST_MAIN builds the application and runs the private slots. The .moc include supplies the
// meta-object code that Q_OBJECT needs in a .cpp file.
QTEST_MAIN(TestJuntaSpedWindow)
#include "tst_juntaspedwindow.moc"
