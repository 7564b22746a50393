/*
 * Tests the products-with-taxes window TFrmProdutosTributos over a demo database that initTestCase
 * builds once and every test reopens, so changes made by one test remain for the next. init logs
 * in with the demo credentials through tryLogin and gives that session to a new FormPrincipal. An
 * EscolhaDaFila object supplies the paths the file dialogs return and records their filters,
 * suggested folders and folders. An ImpressaoEmPdf object records how many times printing ran and
 * the printed body. Messages are read back from the RecordingPrompter.
 */
#include "EscolhaDaFila.h"
#include "JanelaTeste.h"
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "app/Login.h"
#include "app/MolduraDeRolagem.h"
#include "cadastros/ProdutosTributosWindow.h"
#include "db/demo/DemoDatabase.h"
#include "config/MemoriaDoUsuario.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;

// The window of the products with their taxes over the demo database: the
// sheets exported and imported back, an .xls refused, the two printed lists.
class TestProdutosTributosWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void botoes();
    void exportaEImporta_data();
    void exportaEImporta();
    void xlsRecusado();
    void imprimeAgrupado();
    void imprimeProdutosEExporta();
    void abreDoMenu();

private:
    QTemporaryDir m_dir;
    // Path of the demo database, created once for the whole run and shared by all tests.
    QString m_banco;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestProdutosTributosWindow::initTestCase()
{
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
    m_banco = m_dir.filePath(QStringLiteral("demo.db"));
    createDemoDatabase(m_banco, {QDate(2026, 11, 1), 1, 20261});
}

void TestProdutosTributosWindow::init()
{
    m_db = openTestDatabase(m_banco, false);
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
    // The session is replaced by the one returned for the demo user, so rights come from the demo
    // data.
    m_main->session() = *tryLogin(*m_db, QStringLiteral("DEMO"), QStringLiteral("demo"));
}

void TestProdutosTributosWindow::cleanup()
{
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

void TestProdutosTributosWindow::botoes()
{
    TFrmProdutosTributos w(m_main.get());
    QCOMPARE(w.windowTitle(), QStringLiteral("Produtos com seus tributos"));
    const QList<QPair<const char *, const char *>> botoes = {
        {"btnImprimirProdutos", "Imprimir produtos com tributação"},
        {"btnImprimirAgrupado", "Imprimir Agrupador por NCM"},
        {"btnExportarNcm", "Exportar Excel Agrupado por NCM"},
        {"btnImportarNcm", "Importar Excel Agrupado por NCM"},
        {"btnExportarProdutos", "Exportar Excel Todos os Produtos"},
        {"btnImportarProdutos", "Importar Excel Todos os Produtos"},
        {"btnSair", "Sair"},
    };
    for (const auto &[nome, texto] : botoes) {
        // The null check comes first, so a missing button stops the test before text() is called
        // on it.
        QVERIFY2(w.botao(nome), nome);
        // The '&' Alt-letter markers are removed before the captions are compared.
        QCOMPARE(w.botao(nome)->text().remove(u'&'), QString::fromUtf8(texto));
    }
}

void TestProdutosTributosWindow::exportaEImporta_data()
{
    QTest::addColumn<QString>("exportar");
    QTest::addColumn<QString>("importar");
    // Each row pairs an export button with the import button that reads its sheet back.
    QTest::newRow("agrupada por NCM") << "btnExportarNcm" << "btnImportarNcm";
    QTest::newRow("todos os produtos") << "btnExportarProdutos" << "btnImportarProdutos";
}

// The file takes the .xlsx extension; the import of what was just exported
// changes nothing and says so with its counts. The first dialog of a clerk
// opens in the documents folder, the import where the export went.
void TestProdutosTributosWindow::exportaEImporta()
{
    QFETCH(QString, exportar);
    QFETCH(QString, importar);
    // A different user name for each row means no folder is remembered yet, so the export's dialog
    // is a first dialog; the name is cleared again after the import.
    MemoriaDoUsuario::setUsuario(QStringLiteral("PLANILHAS-") + exportar);
    TFrmProdutosTributos w(m_main.get());
    EscolhaDaFila escolha;
    // The path has no extension; the export adds ".xlsx", as the next check shows.
    escolha.salvar = m_dir.filePath(exportar);
    clicaBotao(&w, qPrintable(exportar));
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages[0].title, QStringLiteral("Confirmação"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Arquivo gerado com sucesso"));
    QVERIFY(QFile::exists(escolha.salvar + QStringLiteral(".xlsx")));

    escolha.abrir = {escolha.salvar + QStringLiteral(".xlsx")};
    clicaBotao(&w, qPrintable(importar));
    QCOMPARE(escolha.filtros.last(), QStringLiteral("Arquivos do Excel (*.xlsx *.xls)"));
    QCOMPARE(escolha.sugestoes.size(), 1);
    // A single suggestion that is a prefix of the documents folder, for example that folder
    // itself.
    QVERIFY2(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).startsWith(escolha.sugestoes[0]),
             qPrintable(escolha.sugestoes[0]));
    // The import dialog opens in m_dir, the folder the export just wrote to.
    QCOMPARE(escolha.pastas, QStringList{m_dir.path()});
    MemoriaDoUsuario::setUsuario(QString());
    QCOMPARE(m_prompter->messages.size(), 2);
    QCOMPARE(m_prompter->messages[1].kind, QStringLiteral("information"));
    // Importing unchanged data applies nothing and reports no errors; the rest of the text is not
    // checked.
    QVERIFY2(m_prompter->last().startsWith(QStringLiteral("Importação concluída: 0 aplicadas, 0 com erro, ")),
             qPrintable(m_prompter->last()));
}

void TestProdutosTributosWindow::xlsRecusado()
{
    const QString xls = m_dir.filePath(QStringLiteral("antiga.xls"));
    QFile f(xls);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 512 bytes in all: eight fixed header bytes followed by 504 zero bytes, saved under an .xls
    // name.
    f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    f.close();
    TFrmProdutosTributos w(m_main.get());
    EscolhaDaFila escolha;
    escolha.abrir = {xls};
    clicaBotao(&w, "btnImportarProdutos");
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages[0].kind, QStringLiteral("error"));
    // The error names the file and says it is the old .xls format.
    QVERIFY2(m_prompter->last().contains(QStringLiteral("\"antiga.xls\" é uma planilha do Excel 97-2003 (.xls)")),
             qPrintable(m_prompter->last()));
}

// The most used NCM comes first.
void TestProdutosTributosWindow::imprimeAgrupado()
{
    TFrmProdutosTributos w(m_main.get());
    ImpressaoEmPdf impressao(m_dir.filePath(QStringLiteral("ncm.pdf")));
    clicaBotao(&w, "btnImprimirAgrupado");
    // A successful print shows no message at all.
    QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->last()));
    QCOMPARE(impressao.vezes, 1);
    const QString corpo = impressao.documento.corpo;
    QVERIFY(corpo.contains(QStringLiteral("Produtos agrupados por NCM")));
    QVERIFY(corpo.indexOf(QStringLiteral("22021000")) >= 0);
    // The NCM expected to be used most, 22021000, must be printed before 84715010.
    QVERIFY(corpo.indexOf(QStringLiteral("22021000")) < corpo.indexOf(QStringLiteral("84715010")));
}

void TestProdutosTributosWindow::imprimeProdutosEExporta()
{
    TFrmProdutosTributos w(m_main.get());
    ImpressaoEmPdf impressao(m_dir.filePath(QStringLiteral("produtos.pdf")));
    EscolhaDaFila escolha;
    escolha.salvar = m_dir.filePath(QStringLiteral("relatorio"));
    // The queued true answers "Yes" to the question about exporting the report to Excel.
    m_prompter->answers = {true};
    clicaBotao(&w, "btnImprimirProdutos");
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages[0].title, QStringLiteral("Confirmação"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Deseja exportar o relatório para o Excel?"));
    QVERIFY(QFile::exists(escolha.salvar + QStringLiteral(".xlsx")));
    QCOMPARE(impressao.vezes, 1);
    QVERIFY(impressao.documento.corpo.contains(QStringLiteral("MESA DE JANTAR MONTADA")));
    QVERIFY(impressao.documento.corpo.contains(QStringLiteral("2003800")));
}

void TestProdutosTributosWindow::abreDoMenu()
{
    m_main->runCommand(QStringLiteral("produtosTributos"));
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    // formDe takes the form out of the single MDI subwindow that the command opened.
    QVERIFY(qobject_cast<TFrmProdutosTributos *>(formDe(m_main->mdiArea()->subWindowList().first())));
}

QTEST_MAIN(TestProdutosTributosWindow)
#include "tst_produtostributoswindow.moc"
