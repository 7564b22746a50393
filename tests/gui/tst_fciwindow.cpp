/*
 * GUI tests for the FCI window TFrmFCI over a database rebuilt before each test. init adds the
 * company fixture, four products and their formulas, where 100 uses 2 × 101 and 3 × 102 and 200
 * uses 4 × 102, plus a control code for 100. initTestCase points settings at a temporary folder
 * and sets the FCI output folder inside it. Each test builds the window with 20 Nov 2026 as its
 * date and reads its grids, generated text and saved file, with prompter messages as the sign of
 * success or error.
 */
#include "JanelaTeste.h"
#include "RecordingPrompter.h"
#include "SpedFixture.h"

#include "app/FormPrincipal.h"
#include "config/AppSettings.h"
#include "declaracoes/FciWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;

// The FCI window: the products and components listed, "Calcular" with the
// window's dates, the searches, "Gerar" and "Salvar", and the stop on a
// product whose exit value is zero.
class TestFciWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listaECalcula();
    void buscas();
    void geraESalva();
    void saidaZeroPara();

private:
    QStringList linha(QTableWidget *g, int r) const;
    QStringList visiveis(QTableWidget *g) const;

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestFciWindow::initTestCase()
{
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
    // Saved FCI files land under m_dir/FCI/Gerados, the folder geraESalva opens afterwards.
    AppSettings().setValue(QStringLiteral("Saida/PastaFci"), m_dir.filePath(QStringLiteral("FCI/Gerados")));
}

void TestFciWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("fci.db"));
    // Each test starts from a new database file, so updates such as the one in saidaZeroPara never
    // carry over.
    QFile::remove(file);
    m_db = openTestDatabase(file);
    spedfixture::company(*m_db);
    // CST "100" marks 101 as imported and "000" marks 102 as national; 100 and 200 have sale
    // prices, the parts only purchase prices.
    m_db->exec(QStringLiteral(
        "insert into produto (cdProduto, nmProduto, dsMercosul, dsUnidade, dsSituacaoTributaria, vlPreco, vlCompra) "
        "values (100, 'CADEIRA', '94017100', 'UN', '300', 400, 0), (101, 'ASSENTO IMPORTADO', '94019000', 'UN', "
        "'100', 0, 50), (102, 'PE NACIONAL', '44219900', 'UN', '000', 0, 10), (200, 'MESA', '94036000', 'CX', "
        "'500', 250, 0)"));
    m_db->exec(QStringLiteral("insert into formula (cdProduto, cdProdFormula, nrQtd) values (100, 101, 2), "
                              "(100, 102, 3), (200, 102, 4)"));
    m_db->exec(QStringLiteral("insert into fci (cdProduto, cdControleFCI) values (100, 'ABC-123')"));
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
}

void TestFciWindow::cleanup()
{
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

// Returns every cell of row r, with an empty string for a column that has no item, so whole rows
// can be compared against literal lists.
QStringList TestFciWindow::linha(QTableWidget *g, int r) const
{
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c)
        out << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return out;
}

// Codes in column 0 of the rows that are not hidden by a search.
QStringList TestFciWindow::visiveis(QTableWidget *g) const
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        if (!g->isRowHidden(r))
            out << g->item(r, 0)->text();
    return out;
}

void TestFciWindow::listaECalcula()
{
    TFrmFCI w(m_main.get(), QDate(2026, 11, 20));
    QCOMPARE(w.windowTitle(), QStringLiteral("Ficha de Conteúdo de Importação"));
    QCOMPARE(w.paginas()->tabText(0), QStringLiteral("Co&nsulta  "));
    // Only the two products with a formula, 100 and 200, are listed; the parts are not.
    QCOMPARE(w.gradeProdutos()->rowCount(), 2);
    QVERIFY(w.btnGerar()->isEnabled());
    QVERIFY(!w.btnSalvar()->isEnabled());
    // The first product's components after loading.
    QCOMPARE(visiveis(w.gradeComponentes()), (QStringList{"101", "102"}));

    clicaBotao(&w, "btnCalcular");
    // The calculation does not finish inside the click; this polls up to 30 seconds until the
    // window stops working.
    QTRY_VERIFY_WITH_TIMEOUT(!w.gerando(), 30000);
    // An empty prompter means no error; on failure its last message is printed.
    QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->last()));
    // No movement at all: the retail price 400,00 and the purchase prices.
    // Seats 50,00 × 2 = 100,00 imported, 25,00% of 400,00.
    QCOMPARE(linha(w.gradeProdutos(), 0),
             (QStringList{"100", "CADEIRA", "94017100", "", "UN", "100,00", "400,00", "25,00", "300", "ABC-123"}));
    QCOMPARE(linha(w.gradeComponentes(), 0),
             (QStringList{"101", "ASSENTO IMPORTADO", "2,000", "0,00", "100", "50,00", "100,00", "25,00"}));
    // The national part costs 3 × 10,00 but adds 0,00 to the imported value.
    QCOMPARE(linha(w.gradeComponentes(), 1),
             (QStringList{"102", "PE NACIONAL", "3,000", "0,00", "000", "10,00", "0,00", "0,00"}));
    // Selecting MESA leaves only its one component, 102, visible.
    w.gradeProdutos()->selectRow(1);
    QCOMPARE(visiveis(w.gradeComponentes()), QStringList{"102"});
}

void TestFciWindow::buscas()
{
    TFrmFCI w(m_main.get(), QDate(2026, 11, 20));
    w.tipoBuscaProduto()->setCurrentText(QStringLiteral("Descrição"));
    // "cad" finds CADEIRA, so the description search ignores case.
    w.valorBuscaProduto()->setText(QStringLiteral("cad"));
    clicaBotao(&w, "btnBuscarProduto");
    QCOMPARE(visiveis(w.gradeProdutos()), QStringList{"100"});
    w.tipoBuscaProduto()->setCurrentText(QStringLiteral("Código"));
    // "20" finds nothing although "200" contains it, so the code search needs the whole code.
    w.valorBuscaProduto()->setText(QStringLiteral("20"));
    clicaBotao(&w, "btnBuscarProduto");
    QCOMPARE(visiveis(w.gradeProdutos()), QStringList{});
    clicaBotao(&w, "btnVoltarProduto");
    QCOMPARE(visiveis(w.gradeProdutos()), (QStringList{"100", "200"}));

    w.tipoBuscaComponente()->setCurrentText(QStringLiteral("CST/CSOSN"));
    // "10" finds nothing although "100" contains it; the CST search also needs the whole value.
    w.valorBuscaComponente()->setText(QStringLiteral("10"));
    clicaBotao(&w, "btnBuscarComponente");
    QCOMPARE(visiveis(w.gradeComponentes()), QStringList{});
    w.valorBuscaComponente()->setText(QStringLiteral("100"));
    clicaBotao(&w, "btnBuscarComponente");
    QCOMPARE(visiveis(w.gradeComponentes()), QStringList{"101"});
    clicaBotao(&w, "btnVoltarComponente");
    QCOMPARE(visiveis(w.gradeComponentes()), (QStringList{"101", "102"}));
}

void TestFciWindow::geraESalva()
{
    TFrmFCI w(m_main.get(), QDate(2026, 11, 20));
    clicaBotao(&w, "btnGerar");
    QTRY_VERIFY_WITH_TIMEOUT(!w.gerando(), 30000);
    QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->last()));
    // After generating, the window moves to the text tab, and only "Salvar" stays usable.
    QCOMPARE(w.paginas()->currentIndex(), 1);
    QVERIFY(!w.btnGerar()->isEnabled());
    QVERIFY(w.btnSalvar()->isEnabled());
    const QString texto = w.texto()->toPlainText();
    QVERIFY(texto.contains(QStringLiteral("5020|CADEIRA|94017100|100||UN|400,00|100,00|25,00")));
    // MESA's only component is national, so its imported value and percentage are 0,00.
    QVERIFY(texto.contains(QStringLiteral("5020|MESA|94036000|200||CX|250,00|0,00|0,00")));

    clicaBotao(&w, "btnSalvar");
    // The save shows a single confirmation message.
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.first().title, QStringLiteral("Confirmação"));
    // The file name is built from the year and month of the window's period.
    QFile f(m_dir.filePath(QStringLiteral("FCI/Gerados/FCI 2026_11.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The saved file begins with a UTF-8 byte order mark and then the 0000 record with the fixture
    // company's CNPJ.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "0000|12345678000195|"));
    QVERIFY(bytes.endsWith("9999|14\r\n"));
    // The trailer count 14 equals the number of CRLF-ended lines, the trailer included.
    QCOMPARE(bytes.count("\r\n"), 14);

    // Another month: the text of the earlier one is gone.
    w.paginas()->setCurrentIndex(0);
    w.dtIni()->setDate(QDate(2026, 10, 1));
    QVERIFY(w.texto()->toPlainText().isEmpty());
}

void TestFciWindow::saidaZeroPara()
{
    // With no sale price MESA has a zero exit value, which stops the generation.
    m_db->exec(QStringLiteral("update produto set vlPreco = 0 where cdProduto = 200"));
    TFrmFCI w(m_main.get(), QDate(2026, 11, 20));
    clicaBotao(&w, "btnGerar");
    QTRY_VERIFY_WITH_TIMEOUT(!w.gerando(), 30000);
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.first().title, QStringLiteral("Erro"));
    QVERIFY(m_prompter->last().startsWith(
        QStringLiteral("Ocorreu um erro, tente novamente ou entre em contato com o quenvar ao sistema: ")));
    // The error names the product as "code - name", and nothing is generated.
    QVERIFY(m_prompter->last().contains(QStringLiteral("200 - MESA")));
    QVERIFY(w.texto()->toPlainText().isEmpty());
    QCOMPARE(w.paginas()->currentIndex(), 0);
}

QTEST_MAIN(TestFciWindow)
#include "tst_fciwindow.moc"
