/*
 * Drives the Sintegra form TFormSintegra against a database rebuilt in a temporary folder for
 * every test. initTestCase points the settings and config variables into that folder once and
 * names the output folder. init recreates the database, seeds one printer with a complete March
 * 2024 day, then builds the prompter and the main window. cleanup destroys them in reverse order
 * and removes the saved files. Replies to questions come from m_prompter's answers list, consumed
 * in order, and each prompt shown is kept in its messages with kind, title and text.
 */
#include "JanelaTeste.h"
#include "RecordingPrompter.h"
#include "SpedFixture.h"

#include "app/FormPrincipal.h"
#include "cadastros/LancamentoEcfWindow.h"
#include "config/AppSettings.h"
#include "sintegra/GeracaoSintegra.h"
#include "sintegra/SintegraWindow.h"
#include "sped/LinhasDoArquivo.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;
using namespace spedfixture;

// The Sintegra window: its defaults, "Salvar" only after a generation, a
// generation that shows the file and a save that writes it where the
// setting says (the same bytes as the command line's file), the printer day
// without totalizers that stops it and offers the Z-reduction entry, and
// the hidden DIC entry.
class TestSintegraWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void valoresIniciais();
    void geraEsalva();
    void diaSemTotais_data();
    void diaSemTotais();
    void entradaDic();
    void abreOLancamentoDaReducaoZ();

private:
    // Gives each test a fresh form whose period is March 2024, the month of the seeded printer
    // day.
    std::unique_ptr<TFormSintegra> janela();

    // Holds the settings file, the database and the SINTEGRA output folder; the environment points
    // into it, so it must live as long as the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    // Created before the main window in init and destroyed after it in cleanup; answers supplies
    // the replies, messages records every prompt.
    std::unique_ptr<RecordingPrompter> m_prompter;
};

namespace {

// Manufacture number of the only seeded printer; diaSemTotais expects it back in the question text
// and in the callback's second argument.
const QString kSerie = QStringLiteral("BE0123456789");

} // namespace

// Runs once for the whole class: both variables name paths inside m_dir, and Saida/PastaSintegra
// names the folder where geraEsalva later expects the saved file.
void TestSintegraWindow::initTestCase()
{
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
    AppSettings().setValue(QStringLiteral("Saida/PastaSintegra"), m_dir.filePath(QStringLiteral("SINTEGRA")));
}

// The database file is deleted first, so rows a test inserts (diaSemTotais adds a coupon) never
// leak into the next test.
void TestSintegraWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("sintegra.db"));
    QFile::remove(file);
    m_db = openTestDatabase(file);
    company(*m_db);
    // A printer day of March 2024 with its totalizer, and the February
    // stock.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao, dsNumeroEcf) values (:s, '1')"), {{"s", kSerie}});
    // The 5 March day has an R2 row and an R3 totalizer row, so it is complete; the 9 March coupon
    // added later has only an R4 row, which is the case diaSemTotais looks for.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R2 (nrFabricacao, dtMovimento, dsCrz, dsCRO, dsCoo, "
                              "vlVendaBrutaDiaria, vlTotalizadorGeral) values (:s, '2024-03-05', '7', '1', '20', 10, "
                              "900)"),
               {{"s", kSerie}});
    m_db->exec(QStringLiteral("insert into ReducaoZ_R3 (nrFabricacao, dtMovimento, dsCodTotalizadorParcial, "
                              "nrValorAcumulado) values (:s, '2024-03-05', 'F1', 10)"),
               {{"s", kSerie}});
    m_db->exec(QStringLiteral("insert into ReducaoZ_R4 (nrFabricacao, dtMovimento, dsCoo) values (:s, "
                              "'2024-03-05', '19')"),
               {{"s", kSerie}});
    m_db->exec(QStringLiteral("insert into ite_inventario (ano, cdProduto, nrQtdContab, vlCompra) values "
                              "(22024, 7, 2, 5)"));
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
    // The session keeps this single rights row; diaSemTotais clears the list to turn a "Yes" into
    // "Acesso Negado!" instead of opening the entry.
    m_main->session().rights.replace({RightsRow{720, "", "", "", "X", "", ""}});
}

// The main window goes first because it was built on the database, and the SINTEGRA folder is
// removed so geraEsalva's check that generating saves nothing starts from an empty folder.
void TestSintegraWindow::cleanup()
{
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
    QDir(m_dir.filePath(QStringLiteral("SINTEGRA"))).removeRecursively();
}

std::unique_ptr<TFormSintegra> TestSintegraWindow::janela()
{
    auto w = std::make_unique<TFormSintegra>(m_main.get());
    // Any day of a month selects that whole month, as valoresIniciais shows with 17 February
    // becoming 1 to 29 February.
    w->dtPeriodo()->setDate(QDate(2024, 3, 1));
    return w;
}

void TestSintegraWindow::valoresIniciais()
{
    // Built directly rather than through janela(), so the default period is seen untouched.
    TFormSintegra w(m_main.get());
    QCOMPARE(w.windowTitle(), QStringLiteral("Sintegra"));
    QCOMPARE(w.paginas()->tabText(0), QStringLiteral("&Parametros"));
    QCOMPARE(w.paginas()->tabText(1), QStringLiteral("&Arquivo Gerado"));
    QCOMPARE(w.paginas()->currentIndex(), 0);
    // The first day of the month before today's.
    const QDate anterior = QDate::currentDate().addMonths(-1);
    QCOMPARE(w.dtPeriodo()->date(), QDate(anterior.year(), anterior.month(), 1));
    QCOMPARE(w.cbxFinalidade()->currentText(), QStringLiteral("Normal;"));
    QCOMPARE(w.estrutura()->checkedId(), 2);
    QCOMPARE(w.cbxNatureza()->currentText(), QStringLiteral("Totalidade das operações do informante."));
    QCOMPARE(w.cbxAtividade()->currentText(), QStringLiteral("1 - Outros."));
    QVERIFY(!w.chkInventario()->isChecked());
    // Nothing to save before a generation.
    QVERIFY(!w.btnSalvar()->isEnabled());

    // Widget positions are not passed through as they are: finality index 3 reads back as 5 and
    // structure button 0 as convenio 1 in parametros().
    w.cbxFinalidade()->setCurrentIndex(3);
    w.estrutura()->button(0)->setChecked(true);
    w.cbxNatureza()->setCurrentIndex(0);
    w.cbxAtividade()->setCurrentIndex(0);
    w.chkInventario()->setChecked(true);
    w.dtPeriodo()->setDate(QDate(2024, 2, 17));
    const sintegra::ParametrosSintegra p = w.parametros();
    QCOMPARE(p.finalidade, 5);
    QCOMPARE(p.convenio, 1);
    QCOMPARE(p.natureza, 1);
    QCOMPARE(p.atividade, 0);
    QVERIFY(p.inventario);
    // 17 February 2024 widens to the whole month, which ends on the 29th because 2024 is a leap
    // year.
    QCOMPARE(p.periodo.inicial, QDate(2024, 2, 1));
    QCOMPARE(p.periodo.final, QDate(2024, 2, 29));
}

void TestSintegraWindow::geraEsalva()
{
    auto w = janela();
    w->cbxFinalidade()->setCurrentIndex(3);
    w->chkInventario()->setChecked(true);
    // The click returns before the generation ends, so the test polls gerando() for up to 20
    // seconds.
    clicaBotao(w.get(), "btn1");
    QTRY_VERIFY_WITH_TIMEOUT(!w->gerando(), 20000);
    QCOMPARE(w->paginas()->currentIndex(), 1);
    // On failure the recorded prompt texts are printed, showing any message that stopped the
    // generation.
    QVERIFY2(w->btnSalvar()->isEnabled(), qPrintable(m_prompter->texts().join(u'\n')));
    // Records 10, 11, 60M, 60A, 74 and 90; "Desfazimento." is finality 5.
    QCOMPARE(w->linhas()->rowCount(), 6);
    QVERIFY(w->linhas()->linha(0).endsWith(QStringLiteral("335")));
    QVERIFY(w->linhas()->linha(4).startsWith(QStringLiteral("7420240229")));
    // Generating saves nothing.
    const QString salvo = m_dir.filePath(QStringLiteral("SINTEGRA/SINTEGRA_032024.txt"));
    QVERIFY(!QFile::exists(salvo));

    // The single "No" answers the question that closes the save message, so no folder is opened.
    m_prompter->answers = {false};
    clicaBotao(w.get(), "BitBtn1");
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Confirmação"));
    QVERIFY(m_prompter->last().startsWith(QStringLiteral("Arquivo salvo com sucesso!")));
    QVERIFY(m_prompter->last().endsWith(QStringLiteral("Deseja abrir a pasta recipiente ?")));
    QFile arquivo(salvo);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));

    // The command line's file for the same choices, byte for byte.
    sintegra::ParametrosSintegra p = w->parametros();
    // The command line writes under m_dir/cli, so the two compared files never share a path.
    const sped::ArquivoGerado cli = sintegra::gerarArquivoSintegra(*m_db, p, m_dir.filePath(QStringLiteral("cli")));
    QFile outro(cli.caminho);
    QVERIFY(outro.open(QIODevice::ReadOnly));
    QCOMPARE(arquivo.readAll(), outro.readAll());
}

// sim is the reply to the question, direito keeps or clears the rights, gancho installs the
// callback, and abriu says whether the callback received the day.
void TestSintegraWindow::diaSemTotais_data()
{
    QTest::addColumn<bool>("sim");
    QTest::addColumn<bool>("direito");
    QTest::addColumn<bool>("gancho");
    QTest::addColumn<QString>("mensagem"); // after the question, if any
    QTest::addColumn<bool>("abriu");

    QTest::newRow("no") << false << true << true << "" << false;
    QTest::newRow("yes, with the right") << true << true << true << "" << true;
    QTest::newRow("yes, without the right") << true << false << true << "Acesso Negado!" << false;
    QTest::newRow("yes, the entry not available")
        << true << true << false << "A tela de lançamento das reduções Z não está disponível nesta versão." << false;
}

void TestSintegraWindow::diaSemTotais()
{
    QFETCH(bool, sim);
    QFETCH(bool, direito);
    QFETCH(bool, gancho);
    QFETCH(QString, mensagem);
    QFETCH(bool, abriu);

    // Coupons of 9 March whose Z reduction brought no totalizer.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R4 (nrFabricacao, dtMovimento, dsCoo) values (:s, "
                              "'2024-03-09', '30')"),
               {{"s", kSerie}});
    // With the rights cleared, a "Yes" ends in "Acesso Negado!" rather than in the entry.
    if (!direito)
        m_main->session().rights.clear();
    auto w = janela();
    QDate dia;
    QString serie;
    // Without the callback a "Yes" ends in the "not available in this version" message instead.
    if (gancho)
        w->setAbreReducaoZ([&](const QDate &d, const QString &s) {
            dia = d;
            serie = s;
        });
    m_prompter->answers = {sim};
    clicaBotao(w.get(), "btn1");
    QTRY_VERIFY_WITH_TIMEOUT(!w->gerando(), 20000);
    // Awaited on its own, so the test also passes if the question is recorded after gerando()
    // turns false.
    QTRY_VERIFY(!m_prompter->messages.isEmpty());

    const RecordingPrompter::Message pergunta = m_prompter->messages.first();
    QCOMPARE(pergunta.kind, QStringLiteral("question"));
    QCOMPARE(pergunta.title, QStringLiteral("Erro"));
    QCOMPARE(pergunta.text,
             QStringLiteral("O arquivo a ser gerado possui inconsistências devido ao seu tipo de impressora.\r"
                            "Será necessário ter em mãos a Redução Z do dia 09/03/2024 do ECF 'BE0123456789' para a "
                            "sua correção. \r\nDeseja abrir a tela de correção agora?"));
    // One message when the reply needs no follow-up ("No", or "Yes" reaching the callback), two
    // when a "Yes" ends in a refusal.
    QCOMPARE(m_prompter->messages.size(), mensagem.isEmpty() ? 1 : 2);
    if (!mensagem.isEmpty())
        QCOMPARE(m_prompter->last(), mensagem);
    QCOMPARE(dia.isValid(), abriu);
    if (abriu) {
        QCOMPARE(dia, QDate(2024, 3, 9));
        QCOMPARE(serie, kSerie);
    }
    // The generation stopped: no file shown, nothing to save, "Gerar" back.
    QCOMPARE(w->paginas()->currentIndex(), 0);
    QCOMPARE(w->linhas()->rowCount(), 0);
    QVERIFY(!w->btnSalvar()->isEnabled());
    QVERIFY(w->btnGerar()->isEnabled());
}

// From the main window, "Yes" opens the Z-reduction entry on the printer
// and the day the check named.
void TestSintegraWindow::abreOLancamentoDaReducaoZ()
{
    m_db->exec(QStringLiteral("insert into ReducaoZ_R4 (nrFabricacao, dtMovimento, dsCoo) values (:s, "
                              "'2024-03-09', '30')"),
               {{"s", kSerie}});
    // Opened from the main window's action and with no setAbreReducaoZ call, so a "Yes" must put a
    // TFrmLancamentoECF in the work area by itself.
    m_main->action(QStringLiteral("sintegra"))->trigger();
    auto *w = m_main->mdiArea()->findChild<TFormSintegra *>();
    QVERIFY(w);
    w->dtPeriodo()->setDate(QDate(2024, 3, 1));
    m_prompter->answers = {true};
    clicaBotao(w, "btn1");
    QTRY_VERIFY_WITH_TIMEOUT(!w->gerando(), 20000);
    QTRY_VERIFY(m_main->mdiArea()->findChild<TFrmLancamentoECF *>());
}

void TestSintegraWindow::entradaDic()
{
    // The dic action is hidden yet still runs by command, showing only the notice and opening no
    // sub-window.
    QAction *dic = m_main->action(QStringLiteral("dic"));
    QVERIFY(dic);
    QVERIFY(!dic->isVisible());
    m_main->runCommand(QStringLiteral("dic"));
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("information"));
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Aviso"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Rotina em construção. Aguarde..."));
    QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());

    // The Sintegra entry opens its window once.
    QAction *sintegra = m_main->action(QStringLiteral("sintegra"));
    QCOMPARE(sintegra->statusTip(), QStringLiteral("Gera o arquivo das movimentações em um período no ley out  do Sintegra"));
    sintegra->trigger();
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    QVERIFY(m_main->mdiArea()->findChild<TFormSintegra *>());
    // Once its window is open the action is disabled, which keeps a second trigger from adding
    // another window.
    QVERIFY(!sintegra->isEnabled());
}

QTEST_MAIN(TestSintegraWindow)
#include "tst_sintegrawindow.moc"
