/*
 * Drives the window that imports a complementary NF-e XML for a chosen supplier and books its ICMS
 * as a Lancto entry. The tests cover import, save, a repeated save, delete, and the refusals that
 * clear the window. File choices come from EscolhaDaFila: its abrir queue feeds the open dialogs,
 * and its filtros and pastas record what the window asked for. Messages and Yes/No answers go
 * through RecordingPrompter. Each test builds a fresh database with two suppliers, and
 * escolheFornecedor selects one by the code in the combo item's third field.
 */
#include "EscolhaDaFila.h"
#include "RecordingPrompter.h"
#include "SpedFixture.h"

#include "app/FormPrincipal.h"
#include "cadastros/ComplementoIcmsWindow.h"
#include "config/AppSettings.h"
#include "config/MemoriaDoUsuario.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;
using namespace spedfixture;

namespace {

// The complementary NF-e every import reads; ORVEL_SOURCE_TESTS is a compile-time macro for the
// test sources directory.
const QString kFixture = QStringLiteral(ORVEL_SOURCE_TESTS "/core/nfe/complemento_icms_4521.xml");

} // namespace

// The ICMS complement window: import, save, a second save of the same key,
// delete, and the refusals that clear it.
class TestComplementoIcmsWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void importaSalvaEExclui();
    void recusasLimpamAJanela();
    void abreDoMenuEFechaEmSair();
    void xmlAbreNaUltimaPastaDoUsuario();

private:
    void escolheFornecedor(TformEntradaComplemento &w, qint64 codigo);
    // Counts booked entries in Lancto; the tests expect only 0 or 1.
    int lancamentos() const { return m_db->scalar(QStringLiteral("select count(*) from Lancto")).toInt(); }

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<EscolhaDaFila> m_arquivos;
};

void TestComplementoIcmsWindow::initTestCase()
{
    // Settings and config go into the temporary directory for the whole run, so AppSettings and
    // the per-user memory used in xmlAbreNaUltimaPastaDoUsuario write there.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestComplementoIcmsWindow::init()
{
    // A new database file per test, removed first so earlier bookings are gone.
    const QString file = m_dir.filePath(QStringLiteral("cpl.db"));
    QFile::remove(file);
    m_db = openTestDatabase(file);
    company(*m_db);
    // Two suppliers with the same CNPJ digits, one formatted and one not. Only 400 gets a state
    // (PR), so 401 serves the missing-UF refusal.
    person(*m_db, 400, "J", "METALURGICA CAMPOS GERAIS LTDA", "33.444.555/0001-81");
    person(*m_db, 401, "J", "DISTRIBUIDORA SEM ENDERECO LTDA", "33444555000181");
    m_db->exec(QStringLiteral("update Endereco set dsUf = 'PR' where cdPessoa = 400"));
    m_prompter = std::make_unique<RecordingPrompter>();
    m_arquivos = std::make_unique<EscolhaDaFila>();
    // Four queued file choices, enough for the XML dialogs each test opens.
    m_arquivos->abrir = {kFixture, kFixture, kFixture, kFixture};
    m_main = std::make_unique<FormPrincipal>(*m_db);
    m_main->session().userName = QStringLiteral("ANA");
}

void TestComplementoIcmsWindow::cleanup()
{
    // Reverse order of creation, so the main form goes before the queue, prompter and database it
    // uses.
    m_main.reset();
    m_arquivos.reset();
    m_prompter.reset();
    m_db.reset();
}

// Combo items read name | CNPJ | code | UF, so field 2 is compared with the code. If no item
// matches, the selection is left as it was.
void TestComplementoIcmsWindow::escolheFornecedor(TformEntradaComplemento &w, qint64 codigo)
{
    const QString codigoTexto = QString::number(codigo);
    for (int i = 0; i < w.fornecedor()->count(); ++i)
        if (w.fornecedor()->itemText(i).split(QStringLiteral(" | ")).value(2) == codigoTexto)
            w.fornecedor()->setCurrentIndex(i);
}

void TestComplementoIcmsWindow::importaSalvaEExclui()
{
    // Before a supplier is chosen, XML and Salvar are disabled, and calling the XML handler anyway
    // is refused with a message.
    TformEntradaComplemento w(m_main.get());
    QCOMPARE(w.windowTitle(), QStringLiteral("Importação de notas fiscais de complemento de ICMS."));
    QCOMPARE(w.fornecedor()->itemText(1), QStringLiteral("METALURGICA CAMPOS GERAIS LTDA | 33.444.555/0001-81 | 400 | PR"));
    QVERIFY(!w.botao("btnXml")->isEnabled() && !w.botao("btnSalvar")->isEnabled());
    QCOMPARE(w.campo("edtBcIcms")->text(), QStringLiteral("0,00"));
    w.btnXmlClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Para importar os dados de um XML, é necessário selecionar o fornecedor."));

    // The receipt date is set before import; the saved entry's effective date is taken from it.
    w.recebimento()->setDate(QDate(2026, 5, 20));
    escolheFornecedor(w, 400);
    QVERIFY(w.botao("btnXml")->isEnabled());
    // The dialog asks only for .xml files. The import fills number, key, issue date and ICMS
    // values from the fixture.
    QTest::mouseClick(w.botao("btnXml"), Qt::LeftButton);
    QCOMPARE(m_arquivos->filtros, QStringList({"xml (*.xml)"}));
    QCOMPARE(w.campo("edtLancamento")->text(), QStringLiteral("000004521"));
    QCOMPARE(w.campo("edtChave")->text(), QStringLiteral("41260533444555000181550010000045211739204656"));
    QCOMPARE(w.emissao()->date(), QDate(2026, 5, 17));
    QCOMPARE(w.campo("edtBcIcms")->text(), QStringLiteral("1234,50"));
    QCOMPARE(w.campo("edtIcms")->text(), QStringLiteral("148,14"));
    QCOMPARE(w.campo("edtIcmsSt")->text(), QStringLiteral("0,00"));
    QVERIFY(w.botao("btnSalvar")->isEnabled());

    // A successful save reports with an information message and clears the form. It stores status
    // Y, the base 1234.5, CFOP 2102 and the receipt date.
    QTest::mouseClick(w.botao("btnSalvar"), Qt::LeftButton);
    QCOMPARE(m_prompter->last(), QStringLiteral("Lançamento confirmado com sucesso!"));
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("information"));
    QCOMPARE(w.fornecedor()->currentIndex(), -1);
    QVERIFY(w.campo("edtLancamento")->text().isEmpty());
    QVERIFY(!w.botao("btnSalvar")->isEnabled());
    QCOMPARE(m_db->scalar(QStringLiteral("select dsStatus || '/' || nrBaseCalculoICMS || '/' || dsCFOP || '/' || "
                                         "date(Dt_Efefiva_E_S) from Lancto"))
                 .toString(),
             QStringLiteral("Y/1234.5/2102/2026-05-20"));

    // The same note again: imported (that is how it is deleted), not booked.
    w.recebimento()->setDate(QDate(2026, 5, 20));
    // Importing the same note again is how an existing entry is reached for deletion; saving it is
    // refused and the form keeps its data.
    escolheFornecedor(w, 400);
    w.btnXmlClick();
    w.btnSalvarClick();
    QVERIFY(m_prompter->last().startsWith(QStringLiteral("Esta nota já foi lançada")));
    QCOMPARE(w.campo("edtLancamento")->text(), QStringLiteral("000004521")); // the window keeps its data
    QCOMPARE(lancamentos(), 1);

    // Delete asks; Yes removes it.
    w.btnExcluirClick();
    // The first call has no answer queued, so No keeps the entry; the second is answered Yes and
    // removes it.
    QCOMPARE(m_prompter->last(), QStringLiteral("Confirma a exclusão deste lançamento de crédito de ICMS?"));
    QCOMPARE(lancamentos(), 1);
    m_prompter->answers << true;
    w.btnExcluirClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Lançamento excluido com sucesso."));
    QCOMPARE(lancamentos(), 0);
    QVERIFY(w.campo("edtLancamento")->text().isEmpty());

    // Deleting what is not there says so.
    escolheFornecedor(w, 400);
    // After deletion the same note is imported once more; the confirmed delete finds no entry and
    // says nothing was removed.
    w.btnXmlClick();
    m_prompter->answers << true;
    w.btnExcluirClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Nenhum lançamento de complemento de ICMS desta nota e deste "
                                                "fornecedor foi encontrado: nada foi excluído."));
}

void TestComplementoIcmsWindow::recusasLimpamAJanela()
{
    TformEntradaComplemento w(m_main.get());
    // The receipt date the window starts with; limpa must bring it back at the end.
    const QDate hoje = w.recebimento()->date();
    QVERIFY(hoje.isValid());

    // A supplier without a state: no CFOP is guessed.
    escolheFornecedor(w, 401);
    // Supplier 401 has no UF, so the CFOP cannot be chosen between 1102 and 2102; the import is
    // refused and the supplier cleared.
    w.btnXmlClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("O fornecedor selecionado não tem a UF informada no endereço do "
                                                "cadastro: sem ela não é possível escolher o CFOP da nota (1102 ou "
                                                "2102)."));
    QCOMPARE(w.fornecedor()->currentIndex(), -1);

    // A normal note is no complement: the window is cleared, the supplier too.
    QFile fixture(kFixture);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray normal = fixture.readAll();
    // In the NF-e layout finNFe 2 marks a complementary note and 1 a normal one; the copy differs
    // from the fixture only there.
    normal.replace("<finNFe>2</finNFe>", "<finNFe>1</finNFe>");
    const QString arquivoNormal = m_dir.filePath(QStringLiteral("normal.xml"));
    QFile saida(arquivoNormal);
    QVERIFY(saida.open(QIODevice::WriteOnly));
    saida.write(normal);
    saida.close();
    escolheFornecedor(w, 400);
    // importaArquivo takes the path directly, skipping the dialog.
    w.importaArquivo(arquivoNormal);
    QCOMPARE(m_prompter->last(), QStringLiteral("Esse XML não é de uma nota complementar."));
    QCOMPARE(w.fornecedor()->currentIndex(), -1);
    QVERIFY(!w.nota());

    // Not an XML at all.
    escolheFornecedor(w, 400);
    // A file that is not NF-e XML is refused with a message beginning with the fixed text, and
    // Salvar stays disabled.
    w.importaArquivo(m_dir.filePath(QStringLiteral("settings.ini")));
    QVERIFY(m_prompter->last().startsWith(QStringLiteral(
        "Não foi possível realizar a importação, o arquivo selecionado não corresponde a um xml de distribuição.")));
    QVERIFY(!w.botao("btnSalvar")->isEnabled());

    // A new receipt date discards the imported note but stays.
    escolheFornecedor(w, 400);
    w.importaArquivo(kFixture);
    QVERIFY(w.nota());
    // Changing the receipt date drops the imported note and its key but keeps the new date.
    w.recebimento()->setDate(QDate(2026, 5, 21));
    QVERIFY(!w.nota());
    QCOMPARE(w.recebimento()->date(), QDate(2026, 5, 21));
    QVERIFY(w.campo("edtChave")->text().isEmpty());
    QVERIFY(!w.botao("btnSalvar")->isEnabled());

    // Received before it was issued.
    w.recebimento()->setDate(QDate(2026, 5, 16));
    // The fixture is issued on 17/05/2026, as importaSalvaEExclui checks, so a receipt on the 16th
    // is refused and nothing is booked.
    escolheFornecedor(w, 400);
    w.importaArquivo(kFixture);
    w.btnSalvarClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("A data de recebimento não pode ser anterior à data de emissão da nota."));
    QCOMPARE(lancamentos(), 0);
    w.limpa();
    QCOMPARE(w.recebimento()->date(), hoje);
}

void TestComplementoIcmsWindow::abreDoMenuEFechaEmSair()
{
    // One window at a time: the menu entry waits until "Sair" closes it.
    m_main->runCommand(QStringLiteral("complementoIcms"));
    // While the window is open the menu action is disabled, so the command cannot open a second
    // one. It is enabled again after Sair, polled because closing may complete later.
    QAction *entrada = m_main->action(QStringLiteral("complementoIcms"));
    QVERIFY(!entrada->isEnabled());
    auto *w = m_main->findChild<TformEntradaComplemento *>();
    QVERIFY(w);
    QTest::mouseClick(w->botao("btnSair"), Qt::LeftButton);
    QTRY_VERIFY(entrada->isEnabled());
    QTRY_VERIFY(!m_main->findChild<TformEntradaComplemento *>());
}

QTEST_MAIN(TestComplementoIcmsWindow)
#include "tst_complementoicmswindow.moc"

// The XML dialog starts where this user took the last XML from; another user
// (who never chose one) starts in the SPED Fiscal output folder.
void TestComplementoIcmsWindow::xmlAbreNaUltimaPastaDoUsuario()
{
    // Each call builds a new window, imports the fixture for supplier 400 and checks it was read.
    const auto importa = [this] {
        TformEntradaComplemento w(m_main.get());
        w.recebimento()->setDate(QDate(2026, 5, 20));
        escolheFornecedor(w, 400);
        w.btnXmlClick();
        QCOMPARE(w.campo("edtLancamento")->text(), QStringLiteral("000004521"));
    };
    const QString saida = m_dir.filePath(QStringLiteral("efd"));
    QVERIFY(QDir().mkpath(saida));
    // The SPED Fiscal output folder is where a user with no remembered folder starts.
    AppSettings().setValue(QStringLiteral("Saida/PastaEfdIcmsIpi"), saida);
    // The first user's first import starts in the output folder and remembers the XML's folder,
    // where the second import starts; the second user starts in the output folder again.
    MemoriaDoUsuario::setUsuario(QStringLiteral("ANA"));
    importa();
    importa();
    MemoriaDoUsuario::setUsuario(QStringLiteral("BIA"));
    importa();
    // The user is cleared so later tests do not inherit it.
    MemoriaDoUsuario::setUsuario(QString());
    const QString pastaDoXml = QFileInfo(kFixture).absolutePath();
    QCOMPARE(m_arquivos->pastas, QStringList({saida, pastaDoXml, saida}));
}
