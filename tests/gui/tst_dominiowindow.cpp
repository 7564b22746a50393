/*
 * GUI tests for the TFormDominio window, covering the accounts page and file generation.
 * initTestCase points the settings at the temporary directory and sets the Domínio output folder
 * inside it; init rebuilds the database with a single configuration row holding the company CNPJ
 * and state. A second window opened after saving shows what the first one stored, and generation
 * runs in the background until gerando turns false.
 */
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "config/AppSettings.h"
#include "declaracoes/DominioWindow.h"
#include "sped/LinhasDoArquivo.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;
using declaracoes::ContasDominio;

// The Domínio window: the saved code and accounts on opening, the accounts
// page's save and its required code, and a generation that saves the file
// in the configured folder and shows it.
class TestDominioWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void contasSalvasECarregadas();
    void geraSemPagamentos();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestDominioWindow::initTestCase()
{
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
    // gerarArquivo writes its file under this folder, which geraSemPagamentos checks.
    AppSettings().setValue(QStringLiteral("Saida/PastaDominio"), m_dir.filePath(QStringLiteral("Dominio")));
}

void TestDominioWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("dominio.db"));
    QFile::remove(file);
    m_db = openTestDatabase(file);
    // The digits of this CNPJ, 12345678000195, end the generated file name.
    m_db->exec(QStringLiteral("insert into configuracao (cdConfiguracao, dsCGC, dsUF) values (1, "
                              "'12.345.678/0001-95', 'SP')"));
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
}

void TestDominioWindow::cleanup()
{
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

void TestDominioWindow::contasSalvasECarregadas()
{
    auto w = std::make_unique<TFormDominio>(m_main.get());
    QCOMPARE(w->paginas()->currentIndex(), 0);
    QCOMPARE(w->dtInicial()->date(), QDate::currentDate());
    QVERIFY(w->edtCodigoEmpresa()->text().isEmpty());

    w->edtConta(ContasDominio::ContasPagas)->setText(QStringLiteral("123"));
    w->salvarContas();
    // A save without the company code is refused and writes no account rows.
    QCOMPARE(m_prompter->last(), QStringLiteral("O campo código da empresa é obrigatório."));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from tb_contas_Dominio")).toInt(), 0);

    // edtEmpresa, on the accounts page, is what the save requires; saving copies it into
    // edtCodigoEmpresa, the field used for generation.
    w->edtEmpresa()->setText(QStringLiteral("42"));
    w->edtConta(ContasDominio::Caixa)->setText(QStringLiteral("45"));
    w->salvarContas();
    QCOMPARE(m_prompter->last(), QStringLiteral("Registros salvos com sucesso."));
    QCOMPARE(w->edtCodigoEmpresa()->text(), QStringLiteral("42"));

    // A fresh window loads the saved code and accounts; Juros was never filled and stays empty.
    auto outra = std::make_unique<TFormDominio>(m_main.get());
    QCOMPARE(outra->edtCodigoEmpresa()->text(), QStringLiteral("42"));
    QCOMPARE(outra->edtEmpresa()->text(), QStringLiteral("42"));
    QCOMPARE(outra->edtConta(ContasDominio::ContasPagas)->text(), QStringLiteral("123"));
    QCOMPARE(outra->edtConta(ContasDominio::Caixa)->text(), QStringLiteral("45"));
    QVERIFY(outra->edtConta(ContasDominio::Juros)->text().isEmpty());
}

void TestDominioWindow::geraSemPagamentos()
{
    auto w = std::make_unique<TFormDominio>(m_main.get());
    w->gerarArquivo();
    // Generation is refused while edtCodigoEmpresa is empty.
    QCOMPARE(m_prompter->last(), QStringLiteral("Para gerar o arquivo, é necessário o código da empresa."));

    w->dtInicial()->setDate(QDate(2026, 11, 1));
    w->dtFinal()->setDate(QDate(2026, 11, 30));
    w->edtCodigoEmpresa()->setText(QStringLiteral("42"));
    w->gerarArquivo();
    // Generation runs in the background, so the test waits up to 20 seconds for it to finish.
    QTRY_VERIFY_WITH_TIMEOUT(!w->gerando(), 20000);
    // The name joins the company code 42, month and year 112026 from the period, and the CNPJ
    // digits.
    const QString caminho = m_dir.filePath(QStringLiteral("Dominio/ENTRA_42_112026_12345678000195.txt"));
    // If the file is missing, every prompt shown is printed to explain why.
    QVERIFY2(QFile::exists(caminho), qPrintable(m_prompter->texts().join(u'\n')));
    QVERIFY(m_prompter->texts().contains(QStringLiteral("Não existem dados para esse período.")));
    // After generating, the window switches to page 1 to show the file's lines.
    QCOMPARE(w->paginas()->currentIndex(), 1);
    QCOMPARE(w->linhas()->rowCount(), 2);
    // linha(1) is a line of 100 '9' characters.
    QCOMPARE(w->linhas()->linha(1), QString(100, u'9'));
}

QTEST_MAIN(TestDominioWindow)
#include "tst_dominiowindow.moc"
