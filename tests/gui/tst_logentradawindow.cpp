/*
 * Drives the entry log window inside a full main window built on a fresh test database: init seeds
 * two people and four log rows, then each test either runs the window's menu command under chosen
 * rights or builds the window directly. The helper numeros reads the grid's first column in view
 * order, so each check compares the listed launch numbers as the grid shows them. The tests read
 * the recording prompter's last text and its message list to check what the user was told.
 */
#include "JanelaTeste.h"
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "app/MolduraDeRolagem.h"
#include "cadastros/LogEntradaWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;

// The entry log window: opened from its menu entry under option 723 "V",
// the list follows the search as it is typed, the data page shows the
// current log, and the moves walk through the list. Nothing writes.
class TestLogEntradaWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void abrePeloMenuNaConsulta();
    void buscaDadosEMovimentos();

private:
    QStringList numeros(TFrmLogEntrada *w) const;

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestLogEntradaWindow::initTestCase()
{
    // Settings and configuration both point into the temporary folder, set once before init builds
    // any window, so the tests never read or write the user's own settings.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestLogEntradaWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("log.db"));
    // init runs before every test function and the folder outlives them, so removing the file
    // first gives each test an empty database.
    QFile::remove(file);
    m_db = openTestDatabase(file);
    m_db->exec(QStringLiteral("insert into Pessoa (cdPessoa, nmPessoa) values (5, 'DISTRIBUIDORA SUL'), (6, "
                              "'ATACADO NORTE')"));
    // The fourth row names person 99, who is not in Pessoa, and the full list expected below has
    // only three numbers, so that row never reaches the grid.
    m_db->exec(QStringLiteral(
        "insert into logEntrada (dsLancamento, cdPessoa, NatOp, dsTexto) values ('312', 5, 'COMPRA PARA "
        "COMERCIALIZAÇÃO', 'Entrada concluída.'), ('1200', 6, 'DEVOLUÇÃO', 'Itens conferidos.'), ('125', 5, "
        "'USO E CONSUMO', 'Custo atualizado.'), ('777', 99, 'DEVOLUÇÃO', 'Fornecedor não cadastrado.')"));
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
}

void TestLogEntradaWindow::cleanup()
{
    // The main window goes first, while the database it was built on still exists.
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

QStringList TestLogEntradaWindow::numeros(TFrmLogEntrada *w) const
{
    QStringList out;
    // Rows are read through column 0 in the model's order, so the result shows the grid's sort: as
    // text, "1200" comes before "125" and "312".
    for (int r = 0; r < w->grade()->model()->rowCount(); ++r)
        out << w->grade()->model()->index(r, 0).data().toString();
    return out;
}

void TestLogEntradaWindow::abrePeloMenuNaConsulta()
{
    // Viewing 722 is not viewing 723.
    RightsRow outra;
    outra.nrTag = 722;
    outra.dsVisualizar = QStringLiteral("X");
    // replace swaps the session's whole rights list, so only tag 722 with view "X" is granted
    // here.
    m_main->session().rights.replace({outra});
    m_main->runCommand(QStringLiteral("logEntradas"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Acesso Negado!"));
    QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());

    // The copy keeps dsVisualizar "X" and changes only the tag to 723.
    RightsRow visualiza = outra;
    visualiza.nrTag = 723;
    m_main->session().rights.replace({visualiza});
    m_main->runCommand(QStringLiteral("logEntradas"));
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    // The cast yields null for any other form type, which the QVERIFY below catches.
    auto *w = qobject_cast<TFrmLogEntrada *>(formDe(m_main->mdiArea()->subWindowList().first()));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Log de Entrada"));
    QCOMPARE(w->paginas()->tabText(0), QStringLiteral("&Consulta"));
    QCOMPARE(w->paginas()->tabText(1), QStringLiteral("&Dados"));
    QCOMPARE(w->paginas()->currentIndex(), 0);
    QCOMPARE(w->grade()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Natureza de Operação"));
    QCOMPARE(numeros(w), (QStringList{"1200", "125", "312"}));
    // With the window open, its menu action is disabled.
    QVERIFY(!m_main->action(QStringLiteral("logEntradas"))->isEnabled());
    // Nothing that writes is offered.
    for (const char *nome : {"BtnMdNovo", "BtnMdSalvar", "BtnMdAlterar", "BtnMdExcluir"})
        QVERIFY(w->botao(nome)->isHidden());
}

void TestLogEntradaWindow::buscaDadosEMovimentos()
{
    TFrmLogEntrada w(m_main.get());
    QCOMPARE(w.CmbConsulta()->itemText(0), QStringLiteral("Lançamento"));
    // Typing one key at a time filters as it goes: "12" keeps 1200 and 125 but drops 312, though
    // 312 contains "12", so the launch search matches from the start.
    QTest::keyClicks(w.EdtConsulta(), QStringLiteral("12"));
    QCOMPARE(numeros(&w), (QStringList{"1200", "125"}));
    // The second kind searches the nature: lower-case "devolu" still finds "DEVOLUÇÃO" of 1200,
    // while row 777 of the same nature stays out with its unknown person.
    w.CmbConsulta()->setCurrentIndex(1);
    w.EdtConsulta()->setText(QStringLiteral("devolu"));
    QCOMPARE(numeros(&w), QStringList{"1200"});
    w.EdtConsulta()->clear();
    QCOMPARE(numeros(&w), (QStringList{"1200", "125", "312"}));

    // A double click opens the row on the data page.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Row 2 of the sorted list is "312".
    w.setLinhaAtual(2);
    const QModelIndex celula = w.grade()->model()->index(2, 0);
    const QPoint ponto = w.grade()->visualRect(celula).center();
    // The single click selects the cell first; the double click at the same point then switches to
    // the data page.
    QTest::mouseClick(w.grade()->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(w.grade()->viewport(), Qt::LeftButton, {}, ponto);
    QCOMPARE(w.paginas()->currentIndex(), 1);
    QCOMPARE(w.campo("edtLancamento")->text(), QStringLiteral("312"));
    QCOMPARE(w.campo("edtNatOp")->text(), QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO"));
    QCOMPARE(w.campo("edtDestinatario")->text(), QStringLiteral("DISTRIBUIDORA SUL"));
    QCOMPARE(w.campo("edtCdPessoa")->text(), QStringLiteral("5"));
    QCOMPARE(w.memoLog()->toPlainText(), QStringLiteral("Entrada concluída."));
    // Both the memo and the fields are read-only, so the data page can only show the log.
    QVERIFY(w.memoLog()->isReadOnly());
    QVERIFY(w.campo("edtLancamento")->isReadOnly());

    // The moves follow the grid order: first 1200, next 125, back to 1200, last 312.
    clicaBotao(&w, "BtnMdPrimeiro");
    QCOMPARE(w.campo("edtLancamento")->text(), QStringLiteral("1200"));
    clicaBotao(&w, "BtnMdProximo");
    QCOMPARE(w.campo("edtLancamento")->text(), QStringLiteral("125"));
    QCOMPARE(w.memoLog()->toPlainText(), QStringLiteral("Custo atualizado."));
    clicaBotao(&w, "BtnMdAnterior");
    QCOMPARE(w.campo("edtLancamento")->text(), QStringLiteral("1200"));
    clicaBotao(&w, "BtnMdUltimo");
    QCOMPARE(w.campo("edtLancamento")->text(), QStringLiteral("312"));
    // At the last row "Próximo" stays on 312 instead of wrapping, and no move shows a message.
    clicaBotao(&w, "BtnMdProximo");
    QCOMPARE(w.campo("edtLancamento")->text(), QStringLiteral("312"));
    QVERIFY(m_prompter->messages.isEmpty());
}

QTEST_MAIN(TestLogEntradaWindow)
#include "tst_logentradawindow.moc"
