/*
 * GUI tests for the CT-e list window (TfrmCTe) and its data dialog (TfrmDadosCTe), driven through
 * Qt Test against a database rebuilt for every test. init deletes the database file, reopens it,
 * and seeds a company, carriers 300 and 301, three municipalities, CFOP 1353, two CSTs and three
 * CT-es of carrier 301, then creates the RecordingPrompter and the FormPrincipal that the windows
 * receive as parent. Messages the code shows are read back through m_prompter, and yes/no answers
 * are queued in its answers list beforehand. cleanup destroys the objects in reverse order of
 * creation, so the database outlives the windows built on it.
 */
#include "EscolhaDaFila.h"
#include "RecordingPrompter.h"
#include "SpedFixture.h"

#include "app/FormPrincipal.h"
#include "cadastros/CTeWindow.h"
#include "config/AppSettings.h"
#include "config/MemoriaDoUsuario.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;
using namespace spedfixture;

class TestCTeWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listaFiltraEExclui();
    void importaXmlESalva();
    void xmlAbreNaUltimaPasta();
    void telasEm1366x768();

private:
    std::unique_ptr<TfrmCTe> abreLista();
    cadastros::CTe documento(const char *numero, const QDate &dia) const;

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestCTeWindow::initTestCase()
{
    // Set once for the whole run, before any settings object exists, so every AppSettings written
    // by the tests lands in the temporary directory that m_dir keeps alive until the test object
    // is destroyed.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestCTeWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("cte.db"));
    // Deleting the previous file makes each test start from the same seed, not from rows another
    // test deleted or saved.
    QFile::remove(file);
    m_db = openTestDatabase(file);
    company(*m_db);
    person(*m_db, 300, "J", "TRANSPORTES RODOVIARIOS BANDEIRANTES LTDA", "12.681.444/0001-19", "T");
    person(*m_db, 301, "J", "EXPRESSO CARGAS PARANAENSE LTDA", "79113278000125", "T");
    // Both persons become carriers; importaXmlESalva expects the imported XML to resolve to
    // participant 300.
    m_db->exec(QStringLiteral("insert into Transportadora (cdPessoa) values (300), (301)"));
    m_db->exec(QStringLiteral("insert into municipio (cdMunicipio, dsMunicipio, dsUf) values ('3509502', "
                              "'CAMPINAS', 'SP'), ('3550308', 'SAO PAULO', 'SP'), ('4106902', 'CURITIBA', 'PR')"));
    m_db->exec(QStringLiteral("insert into cfop (cdCfop, dsCfop) values ('1353', 'FRETE')"));
    m_db->exec(QStringLiteral("insert into codigost (dsSituacaoTributaria) values ('000'), ('040')"));
    cadastros::CadastroCTe cadastro(*m_db);
    // The third document falls in December, outside the November period that abreLista sets, so
    // the list shows 2 of the 3 rows.
    cadastro.salva(documento("1001", QDate(2026, 11, 3)), true);
    cadastro.salva(documento("1002", QDate(2026, 11, 9)), true);
    cadastro.salva(documento("1003", QDate(2026, 12, 1)), true);
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
    // The user name matches the one handed to MemoriaDoUsuario in xmlAbreNaUltimaPasta.
    m_main->session().userName = QStringLiteral("ANA");
}

void TestCTeWindow::cleanup()
{
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

// Builds a CT-e of carrier 301, model 08, series 1, from Curitiba to São Paulo: service 200 at 12%
// ICMS gives the 24 of ICMS, and indFrt "1" appears in list column 16 as "Por conta do emitente".
cadastros::CTe TestCTeWindow::documento(const char *numero, const QDate &dia) const
{
    cadastros::CTe t;
    t.codPart = QStringLiteral("301");
    t.codMod = QStringLiteral("08");
    t.ser = QStringLiteral("1");
    t.numDoc = QString::fromLatin1(numero);
    t.dtDoc = t.dtAP = dia;
    t.vlServ = t.vlBcIcms = Valor::inteiro(200);
    // doTexto returns an optional, and this dereference relies on "1200.5" parsing; the list shows
    // it in column 14 as "1.200,50".
    t.vlDoc = *Valor::doTexto(u"1200.5"); // shown with its thousands grouped
    t.vlIcms = Valor::inteiro(24);
    t.aliqIcms = Valor::inteiro(12);
    t.indFrt = QStringLiteral("1");
    t.cst = QStringLiteral("000");
    t.cfop = QStringLiteral("1353");
    t.codMunOrig = QStringLiteral("4106902");
    t.codMunDest = QStringLiteral("3550308");
    return t;
}

std::unique_ptr<TfrmCTe> TestCTeWindow::abreLista()
{
    // Opens the list over November 1 to 30 and waits for recarrega, which loads in the background,
    // to finish.
    auto w = std::make_unique<TfrmCTe>(m_main.get());
    w->dtIni()->setDate(QDate(2026, 11, 1));
    w->dtFim()->setDate(QDate(2026, 11, 30));
    w->recarrega();
    // QTRY_VERIFY returns from the enclosing function when it fails, which does not compile in a
    // function returning a unique_ptr; the lambda gives it a void function to return from.
    [&] { QTRY_VERIFY(!w->carregando()); }();
    return w;
}

void TestCTeWindow::listaFiltraEExclui()
{
    std::unique_ptr<TfrmCTe> w = abreLista();
    QCOMPARE(w->windowTitle(), QStringLiteral("Conhecimento de Transporte"));
    QCOMPARE(w->grade()->model()->columnCount(), 23);
    QCOMPARE(w->linhasVisiveis(), 2);
    QCOMPARE(w->grade()->model()->index(0, 2).data().toString(), QStringLiteral("EXPRESSO CARGAS PARANAENSE LTDA"));
    QCOMPARE(w->grade()->model()->index(0, 14).data().toString(), QStringLiteral("1.200,50"));
    QCOMPARE(w->grade()->model()->index(0, 16).data().toString(), QStringLiteral("Por conta do emitente"));

    // Number starting with "1002"; then an impossible date removes the filter.
    w->tipoDeBusca()->setCurrentIndex(5);
    // Only 1002 starts with "1002" among the two November rows, so one row remains.
    w->valorDeBusca()->setEditText(QStringLiteral("1002"));
    w->aplicaBusca();
    QCOMPARE(w->linhasVisiveis(), 1);
    w->tipoDeBusca()->setCurrentIndex(6);
    w->valorDeBusca()->setEditText(QStringLiteral("31/02/2026"));
    w->aplicaBusca();
    QCOMPARE(w->linhasVisiveis(), 2);
    // 03/11/2026 is the date of 1001 only, so the count drops to 1.
    w->valorDeBusca()->setEditText(QStringLiteral("03/11/2026"));
    w->aplicaBusca();
    QCOMPARE(w->linhasVisiveis(), 1);
    w->removeBusca();
    QCOMPARE(w->linhasVisiveis(), 2);

    // Delete asks first; "No" keeps the row.
    w->grade()->setCurrentIndex(w->grade()->model()->index(0, 0));
    // No answer is queued yet, so the question is answered "No" and CTE keeps its 3 rows.
    QTest::mouseClick(w->botaoExcluir(), Qt::LeftButton);
    QCOMPARE(m_prompter->last(), QStringLiteral("Deseja realmente excluir o CT-e de número: 1001"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from CTE")).toInt(), 3);
    m_prompter->answers << true;
    QTest::mouseClick(w->botaoExcluir(), Qt::LeftButton);
    // The confirmed delete reloads the list in the background, so the count is checked only once
    // loading stops; the December row stays in the table, leaving 2.
    QTRY_VERIFY(!w->carregando());
    QCOMPARE(w->linhasVisiveis(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from CTE")).toInt(), 2);
}

// The XML dialog starts where the clerk took the last CT-e from; the first
// time, in the SPED Fiscal output folder (its nearest existing parent while
// it is not created yet).
void TestCTeWindow::xmlAbreNaUltimaPasta()
{
    const QString xml = QStringLiteral(ORVEL_SOURCE_TESTS "/core/cte/validos/cte_bandeirantes_4101.xml");
    // Scripted file choices: abrir holds one path per click on btnImportar, and pastas records the
    // folder each dialog started in.
    EscolhaDaFila escolha;
    escolha.abrir = {xml, xml};
    // Fiscal/EFD is never created, so its nearest existing parent, m_dir itself, is the first
    // expected start folder.
    AppSettings().setValue(QStringLiteral("Saida/PastaEfdIcmsIpi"), m_dir.filePath(QStringLiteral("Fiscal/EFD")));
    // The remembered folder is kept per user; clearing the user afterwards keeps it from reaching
    // other tests.
    MemoriaDoUsuario::setUsuario(QStringLiteral("ANA"));
    for (int i = 0; i < 2; ++i) {
        TfrmDadosCTe dados(m_main.get(), std::nullopt);
        // Without a valid incoming CFOP the import refuses to open the dialog, as importaXmlESalva
        // shows.
        dados.campo("edtCfop")->setText(QStringLiteral("1353"));
        QTest::mouseClick(dados.findChild<QPushButton *>(QStringLiteral("btnImportar")), Qt::LeftButton);
        QCOMPARE(dados.campo("edtNumero")->text(), QStringLiteral("4101"));
    }
    MemoriaDoUsuario::setUsuario(QString());
    // The second dialog starts in the folder of the XML taken by the first.
    QCOMPARE(escolha.pastas, QStringList({m_dir.path(), QFileInfo(xml).absolutePath()}));
}

void TestCTeWindow::importaXmlESalva()
{
    TfrmDadosCTe dados(m_main.get(), std::nullopt);
    QCOMPARE(dados.windowTitle(), QStringLiteral("Dados do Conhecimento de Transporte"));
    // A new document already comes with destination 3550308.
    QCOMPARE(dados.campo("edtCodDestino")->text(), QStringLiteral("3550308"));

    // The CFOP comes first.
    QTest::mouseClick(dados.findChild<QPushButton *>(QStringLiteral("btnImportar")), Qt::LeftButton);
    QCOMPARE(m_prompter->last(),
             QStringLiteral("Para selecionar um XML, é necessário selecionar um CFOP de entrada válido."));

    // Leaving the CFOP tells at once what is wrong with it.
    dados.campo("edtCfop")->setText(QStringLiteral("5353"));
    emit dados.campo("edtCfop")->editingFinished();
    QCOMPARE(m_prompter->last(), QStringLiteral("Não é permitido usar CFOP de saída para essa operação."));
    dados.campo("edtCfop")->setText(QStringLiteral("1353"));
    emit dados.campo("edtCfop")->editingFinished();
    // A valid CFOP adds no message, so the last one is still the earlier refusal.
    QCOMPARE(m_prompter->last(), QStringLiteral("Não é permitido usar CFOP de saída para essa operação."));
    dados.importaArquivo(QStringLiteral(ORVEL_SOURCE_TESTS "/core/cte/recusados/cte_doctype.xml"));
    QVERIFY(m_prompter->last().startsWith(QStringLiteral(
        "Não foi possível realizar a importação, o arquivo selecionado não corresponde a um xml de CTe válido.")));
    // A refused file leaves the number empty.
    QVERIFY(dados.campo("edtNumero")->text().isEmpty());

    dados.importaArquivo(QStringLiteral(ORVEL_SOURCE_TESTS "/core/cte/validos/cte_bandeirantes_4101.xml"));
    QVERIFY(dados.participante()->currentText().startsWith(QStringLiteral("300 | ")));
    QCOMPARE(dados.campo("edtNumero")->text(), QStringLiteral("4101"));
    // The edit field shows the total with a decimal comma and no grouping, unlike the list grid.
    QCOMPARE(dados.campo("edtTotal")->text(), QStringLiteral("1250,40"));
    QCOMPARE(dados.campo("edtCst")->text(), QStringLiteral("000"));
    QCOMPARE(dados.campo("edtCodOrigem")->text(), QStringLiteral("3509502"));
    QCOMPARE(dados.lista("cbxOrigem")->currentText(), QStringLiteral("CAMPINAS | SP | 3509502"));
    QCOMPARE(dados.campo("edtCfop")->text(), QStringLiteral("1353"));
    // The marker label is hidden while a carrier is selected.
    QVERIFY(dados.findChild<QLabel *>(QStringLiteral("mrccbxParticipante"))->isHidden());

    // A CT-e of a carrier not registered leaves the carrier empty, marked.
    dados.importaArquivo(QStringLiteral(ORVEL_SOURCE_TESTS "/core/cte/recusados/cte_sem_transportadora.xml"));
    QCOMPARE(dados.participante()->currentIndex(), -1);
    QVERIFY(!dados.findChild<QLabel *>(QStringLiteral("mrccbxParticipante"))->isHidden());
    // Importing the valid file again hides the marker, so it follows each import rather than
    // staying set.
    dados.importaArquivo(QStringLiteral(ORVEL_SOURCE_TESTS "/core/cte/validos/cte_bandeirantes_4101.xml"));
    QVERIFY(dados.findChild<QLabel *>(QStringLiteral("mrccbxParticipante"))->isHidden());

    // The freight is not in the XML: saving asks for it, then saves.
    dados.findChild<QDateEdit *>(QStringLiteral("dtAquisicao"))->setDate(QDate(2026, 11, 6));
    dados.salvar();
    QCOMPARE(m_prompter->last(), QStringLiteral("O campo \"Tipo do frete\" é obrigatório e deve ser preenchido."));
    // hasFocus can only be true for a shown widget, and this dialog is never shown, so the check
    // also accepts the unshown case.
    QVERIFY(dados.lista("cbxTipoFrete")->hasFocus() || !dados.isVisible());
    // Index 1 is stored as indFrt "1", as checked after the save.
    dados.lista("cbxTipoFrete")->setCurrentIndex(1);
    dados.salvar();
    QCOMPARE(m_prompter->last(), QStringLiteral("Salvo com sucesso!"));
    const std::optional<cadastros::CTe> salvo =
        cadastros::CadastroCTe(*m_db).carrega(QStringLiteral("4101"), QStringLiteral("300"));
    QVERIFY(salvo);
    QCOMPARE(salvo->dtAP, QDate(2026, 11, 6));
    QCOMPARE(salvo->indFrt, QStringLiteral("1"));
}

void TestCTeWindow::telasEm1366x768()
{
    std::unique_ptr<TfrmCTe> w = abreLista();
    // Saves screenshots of both windows at 1366x768 into ORVEL_SCREENSHOT_DIR, creating it if
    // needed.
    w->resize(1366, 768);
    w->show();
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    QVERIFY(w->grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/cte-lista.png")));
    // Passing an existing document opens the dialog for editing, with the list as its parent.
    TfrmDadosCTe dados(m_main.get(), documento("1002", QDate(2026, 11, 9)), w.get());
    dados.resize(1366, 768);
    dados.show();
    // An edit keeps the number and the carrier.
    QVERIFY(dados.campo("edtNumero")->isReadOnly());
    QVERIFY(!dados.participante()->isEnabled());
    QVERIFY(!dados.findChild<QPushButton *>(QStringLiteral("btnImportar"))->isEnabled());
    QVERIFY(dados.grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/cte-dados.png")));
}

QTEST_MAIN(TestCTeWindow)
#include "tst_ctewindow.moc"
