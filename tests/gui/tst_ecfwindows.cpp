/*
 * GUI tests for two ECF windows, both opened from a FormPrincipal built by abre over a test
 * database. The session is set to user "ANA", code 77, with one rights row. initTestCase points
 * the settings and config variables at a temporary folder before any window exists. cleanup drops
 * the main form before the database it was built on. The first test builds a demo database, writes
 * its ECF memory to a folder, empties the Z-reduction tables of a copy and syncs them back through
 * the window. The second seeds Z-reduction rows by hand and checks the four linked grids of the
 * coupon query window.
 */
#include "EscolhaDaFila.h"
#include "JanelaTeste.h"
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "cadastros/ConsultaCuponsWindow.h"
#include "cadastros/SincronizarEcfWindow.h"
#include "config/MemoriaDoUsuario.h"
#include "db/demo/DemoDatabase.h"
#include "db/demo/DemoMemoriaEcf.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;

namespace {

// Fabrication number shared by every row the coupon test inserts, so the ECF grid is expected to
// list exactly this one value.
const QString kEcf = QStringLiteral("BE091010100011201234");

// Gathers the text of column c from visible rows only; rows a search hides are skipped, so the
// result matches what the clerk sees after filtering.
QStringList coluna(QTableWidget *grade, int c)
{
    QStringList textos;
    for (int i = 0; i < grade->rowCount(); ++i)
        if (!grade->isRowHidden(i))
            textos << grade->item(i, c)->text();
    return textos;
}

} // namespace

class TestEcfWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void sincronizaAPastaDaDemo();
    void consultaDeCuponsEmQuatroNiveis();

private:
    // Opens the named database and builds a fresh prompter and main form over it; each test calls
    // this once, after its data file exists.
    void abre(const QString &banco);

    // Holds settings.ini, the config folder and every database the tests create, for the whole
    // test case.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestEcfWindows::initTestCase()
{
    // Set once, before any window reads settings, so every test reads and writes them under m_dir.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestEcfWindows::abre(const QString &banco)
{
    m_db = openTestDatabase(banco, false);
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
    // Code 77 is the user the sync test later expects on every log entry it counts.
    m_main->session().userName = QStringLiteral("ANA");
    m_main->session().cdPessoa = 77;
    m_main->session().rights.replace({RightsRow{22, "", "", "", "X", "", ""}});
}

void TestEcfWindows::cleanup()
{
    // The main form goes first because it was built on *m_db; the database is released last.
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

void TestEcfWindows::sincronizaAPastaDaDemo()
{
    const QDate mes(2018, 6, 1);
    const QString demo = m_dir.filePath(QStringLiteral("demo.db")), copia = m_dir.filePath(QStringLiteral("copia.db"));
    const QString pasta = m_dir.filePath(QStringLiteral("memoria"));
    // The demo data is built into demo.db and a copy is synced, so the expected counts come from
    // untouched data.
    createDemoDatabase(demo, {mes, 1, 11});
    int reducoes = 0;
    {
        // Scoped so this connection is closed before the file is copied.
        auto original = openTestDatabase(demo, false);
        demo::escreveMemoriaEcf(*original, mes, pasta);
        // Z reductions dated before July 2018, which is the month written to the folder and
        // earlier; the sync must bring back exactly this many.
        reducoes = original->scalar(QStringLiteral("select count(*) from ReducaoZ_R2 where dtMovimento < '2018-07-01'"))
                       .toInt();
    }
    QVERIFY(QFile::copy(demo, copia));
    abre(copia);
    // Empties all four Z-reduction tables in the copy, so every row found after the run came from
    // the memory folder.
    for (const char *tabela : {"ReducaoZ_R2", "ReducaoZ_R3", "ReducaoZ_R4", "ReducaoZ_R5"})
        m_db->exec(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));

    m_main->show();
    m_main->runCommand(QStringLiteral("sincronizarEcf"));
    // Key clicks further down only reach widgets in the active window.
    QApplication::setActiveWindow(m_main.get());
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    auto *w = m_main->mdiArea()->subWindowList().first()->findChild<TFrmSincronizarECF *>();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Sincronizar dados com os ECF"));
    // Option 5 is the default and shows chk1; option 3 hides it, and 5 is selected again before
    // the run.
    QCOMPARE(w->opcoes()->checkedId(), 5);
    QVERIFY(!w->chk1()->isHidden());
    w->opcoes()->button(3)->setChecked(true);
    QVERIFY(w->chk1()->isHidden());
    w->opcoes()->button(5)->setChecked(true);

    // Without a file or folder nothing runs.
    w->sincronizar()->click();
    QCOMPARE(m_prompter->last(),
             QStringLiteral("Para executar este procedimento, você deverá selecionar um arquivo válido!"));
    // The missing-file message comes before any work starts, so the window is not busy.
    QVERIFY(!w->trabalhando());

    // The folder browser starts in the program's folder the first time, then
    // where the clerk took the files from.
    {
        // abre queues the folder each of the two browses returns, and pastas records where each
        // browse started.
        EscolhaDaFila escolha;
        // The user memory is set only around the two browses, so the remembered folder belongs to
        // "ANA" and no later step inherits a user.
        MemoriaDoUsuario::setUsuario(QStringLiteral("ANA"));
        w->pasta()->setChecked(true);
        escolha.abrir = {pasta, pasta};
        clicaBotao(w, "btnProcurar");
        clicaBotao(w, "btnProcurar");
        MemoriaDoUsuario::setUsuario(QString());
        QCOMPARE(escolha.pastas, QStringList({QCoreApplication::applicationDirPath(), pasta}));
    }
    QCOMPARE(w->EdtArquivo()->text(), pasta);
    // By keys: Enter on "Sincronizar"; Esc while it runs asks first, "Não"
    // the default, and the run goes on.
    QSignalSpy fim(w, &TFrmSincronizarECF::terminou);
    w->sincronizar()->setFocus();
    QTest::keyClick(w->sincronizar(), Qt::Key_Return);
    QVERIFY(w->trabalhando());
    // The button stays disabled for the whole run, which is why Escape goes to whatever widget
    // holds the focus.
    QVERIFY(!w->sincronizar()->isEnabled());
    // The prompter answers the coming question with "Não".
    m_prompter->answers = {false};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("questionDefaultNo"));
    QCOMPARE(m_prompter->last(),
             QStringLiteral("O trabalho desta janela ainda está em andamento. Deseja cancelá-lo e sair?"));
    // After refusing, the single subwindow is still open and the run continues.
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    // Waits up to 60 seconds for the run to finish.
    QVERIFY(fim.wait(60000));
    QCOMPARE(m_prompter->last(), QStringLiteral("Final do processo!"));
    QCOMPARE(w->barra()->value(), 100);
    QVERIFY(w->sincronizar()->isEnabled());
    // The focus is back on "Sincronizar", never on "Sair".
    QCOMPARE(QApplication::focusWidget(), w->sincronizar());
    QCOMPARE(w->findChild<QPushButton *>(QStringLiteral("btnSair"))->focusPolicy(), Qt::NoFocus);
    // The summary must report the same Z-reduction count as the original database; on failure the
    // whole summary is printed.
    QVERIFY2(w->resumo()->toPlainText().contains(QStringLiteral("Reduções Z: %1;").arg(reducoes)),
             qPrintable(w->resumo()->toPlainText()));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ReducaoZ_R2")).toInt(), reducoes);
    // One log entry per synced reduction, recorded under the session user code 77.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from LogEventos where cdUsuario = 77 and dsEvento = "
                                         "'Sincronização de Redução Z Orvel_Fiscal'"))
                 .toInt(),
             reducoes);
}

void TestEcfWindows::consultaDeCuponsEmQuatroNiveis()
{
    const QString banco = m_dir.filePath(QStringLiteral("cupons.db"));
    // Opening once with the default second argument creates the database file; the temporary
    // handle is dropped at the end of the statement, before abre opens it again.
    openTestDatabase(banco)->exec(QStringLiteral("select 1"));
    abre(banco);
    m_db->exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao, dsNumeroEcf, dsModeloEcf) values (:ecf, '001', "
                              "'MP-4000 TH FI')"),
               {{"ecf", kEcf}});
    // Two Z reductions on 10 and 11 Nov 2026, CRZ 0412 and 0413; the second has zero gross daily
    // sales.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R2 (nrFabricacao, dtMovimento, dsCRO, dsCrz, dsCoo, "
                              "vlTotalizadorGeral, vlVendaBrutaDiaria) values (:ecf, '2026-11-10', '003', '0412', "
                              "'018240', 987654.32, 130), (:ecf, '2026-11-11', '003', '0413', '018300', 987654.32, 0)"),
               {{"ecf", kEcf}});
    // Totalizers exist only for the 10th: 100 + 30 = 130, the gross sales of that day.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R3 (nrFabricacao, dtMovimento, dsCodTotalizadorParcial, "
                              "nrValorAcumulado) values (:ecf, '2026-11-10', '01T1800', 100), (:ecf, '2026-11-10', "
                              "'F1', 30)"),
               {{"ecf", kEcf}});
    // Two items on the 10th; the second has a non-numeric product code and null PIS and COFINS.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R5 (nrFabricacao, dtMovimento, dsCoo, dsCodigoProduto, dsproduto, "
                              "nrQtd, dsUND, vlValorTotalLiquido, vlPis, vlCofins, dsCodTotalizadorParcial) values "
                              "(:ecf, '2026-11-10', '018231', '7', 'BALDE', 2, 'UN', 90, 0.5, 2.28, '01T1800'), "
                              "(:ecf, '2026-11-10', '018233', 'AB-12', 'AVULSO', 1, 'UN', 10, null, null, '01T1800')"),
               {{"ecf", kEcf}});

    // With 15 Nov 2026 as the reference date the window opens on the whole month, 1 to 30 Nov.
    TfrmConsultaCupons w(m_main.get(), QDate(2026, 11, 15));
    QCOMPARE(w.windowTitle(), QStringLiteral("Consulta de cupons fiscais"));
    QCOMPARE(w.dtIni()->date(), QDate(2026, 11, 1));
    QCOMPARE(w.dtFim()->date(), QDate(2026, 11, 30));
    QCOMPARE(coluna(w.ecfs()->grade(), 1), QStringList({kEcf}));
    QCOMPARE(coluna(w.reducoes()->grade(), 2), QStringList({"0412", "0413"}));
    // Amounts are shown with a point grouping thousands and a comma before the two decimals.
    QCOMPARE(coluna(w.reducoes()->grade(), 5), QStringList({"987.654,32", "987.654,32"}));
    // Right after loading, the lower grids follow the first reduction, the 10th.
    QCOMPARE(coluna(w.totalizadores()->grade(), 0), QStringList({"01T1800", "F1"}));
    // The code that is not a number shows beside the others.
    QCOMPARE(coluna(w.itens()->grade(), 0), QStringList({"7", "AB-12"}));
    QCOMPARE(coluna(w.itens()->grade(), 5), QStringList({"1,00", "0,00"}));

    // "12a" is no CRZ: nothing is filtered; 413 shows its day, without totals.
    w.reducoes()->tipo()->setCurrentIndex(2);
    w.reducoes()->texto()->setText(QStringLiteral("12a"));
    w.reducoes()->buscar()->click();
    QCOMPARE(coluna(w.reducoes()->grade(), 2).size(), 2);
    // Enter in the filter text applies it.
    w.reducoes()->texto()->clear();
    // "413" finds CRZ "0413", so the search compares numbers and ignores the leading zero.
    QTest::keyClicks(w.reducoes()->texto(), QStringLiteral("413"));
    QTest::keyClick(w.reducoes()->texto(), Qt::Key_Return);
    QCOMPARE(coluna(w.reducoes()->grade(), 2), QStringList({"0413"}));
    // The 11th has no totalizers or items, so both lower grids are left empty.
    QVERIFY(coluna(w.totalizadores()->grade(), 0).isEmpty());
    QVERIFY(coluna(w.itens()->grade(), 0).isEmpty());
    // "Voltar" shows all rows again and clears the search type to no selection.
    w.reducoes()->voltar()->click();
    QCOMPARE(coluna(w.reducoes()->grade(), 2).size(), 2);
    QCOMPARE(w.reducoes()->tipo()->currentIndex(), -1);
}

QTEST_MAIN(TestEcfWindows)
#include "tst_ecfwindows.moc"
