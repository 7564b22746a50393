/*
 * Tests the ECF reduction entry window against a database rebuilt for each test. Each database
 * holds two printers and, for printer kEcf only, reductions on two consecutive days. init() builds
 * the database first, then the main window whose session supplies user and rights, then grants
 * full rights. Individual tests narrow the rights through direitos(). The tests cover opening the
 * window for one printer and day, adding a reduction through its fields and totals grid with the
 * sum check, refusals without rights, and a screenshot. Messages are read back from m_prompter.
 */
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "cadastros/LancamentoEcfWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;
using cadastros::CadastroReducaoZ;
using cadastros::ReducaoZ;

namespace {

// Manufacture number that carries every seeded reduction and is typed in as the filter text.
const QString kEcf = QStringLiteral("BE0907SC95611400001");

// Parses a dotted literal into a Valor and dereferences the result directly. It is used only on
// the fixed literals in this file.
Valor v(const char *texto)
{
    return *Valor::doTexto(QString::fromLatin1(texto));
}

} // namespace

class TestLancamentoEcfWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void abertoParaUmEcfEDia();
    void novaReducaoPelaJanela();
    void excluirPedeODireito();
    void telaEm1366x768();

private:
    void direitos(const char *incluir, const char *alterar, const char *excluir);
    int reducoesNoBanco() const
    {
        // ReducaoZ_R2 gains one row per saved reduction: 2 after init() and 3 after the new one is
        // saved.
        return m_db->scalar(QStringLiteral("select count(*) from ReducaoZ_R2")).toInt();
    }

    QTemporaryDir m_dir;
    // Destroyed in cleanup() with m_main before m_db, because the main window was built on *m_db.
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestLancamentoEcfWindow::initTestCase()
{
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    // Points the config folder at m_dir as well.
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestLancamentoEcfWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("ecf.db"));
    // Removed so each test starts from a new database.
    QFile::remove(file);
    m_db = openTestDatabase(file);
    // Two printers, with :ecf bound to kEcf. The second printer gets no reductions.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao, dsNumeroEcf, dsModeloEcf, dsMarcaECF) values "
                              "(:ecf, '001', 'MP-4000 TH FI', 'BEMATECH'), ('DR0413BR000000123456', '002', 'DR700', "
                              "'DARUMA')"),
               {{"ecf", kEcf}});
    CadastroReducaoZ c(*m_db, 1);
    for (const QDate &dia : {QDate(2026, 11, 9), QDate(2026, 11, 10)}) {
        ReducaoZ r;
        r.nrFabricacao = kEcf;
        r.modelo = QStringLiteral("MP-4000 TH FI");
        r.numeroUsuario = QStringLiteral("1");
        // CRZ is 400 plus the day of the month, so the reduction on the tenth gets 410, as checked
        // later.
        r.crz = QString::number(400 + dia.day());
        r.coo = QStringLiteral("18234");
        r.cro = QStringLiteral("3");
        r.dtMovimento = dia;
        r.dtEmissao = dia.addDays(1);
        r.hrEmissao = QStringLiteral("07:45:10");
        r.vendaBrutaDiaria = v("1234.56");
        r.totalizadorGeral = v("987654.32");
        // Three totalizers, with Can-T holding an empty Valor. The grid shows them as three rows.
        r.totalizadores = {{QStringLiteral("01T1700"), v("1000")}, {QStringLiteral("F1"), v("234.56")},
                           {QStringLiteral("Can-T"), Valor()}};
        c.inclui(r);
    }
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
    m_main->session().userName = QStringLiteral("ANA");
    // Full rights by default; the tests that need less call direitos() again.
    direitos("X", "X", "X");
}

void TestLancamentoEcfWindow::cleanup()
{
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

void TestLancamentoEcfWindow::direitos(const char *incluir, const char *alterar, const char *excluir)
{
    // Replaces every rights row with one whose include, alter and delete columns come from the
    // arguments.
    m_main->session().rights.replace({RightsRow{720, QString::fromLatin1(incluir), QString::fromLatin1(alterar),
                                                QString::fromLatin1(excluir), "X", "", ""}});
}

// As the generation opens it for a day it found incomplete.
void TestLancamentoEcfWindow::abertoParaUmEcfEDia()
{
    // Opens the window as a work-area subwindow, already filtered to kEcf on that single day.
    TFrmLancamentoECF *w = TFrmLancamentoECF::abreParaEcf(m_main.get(), kEcf, QDate(2026, 11, 10));
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(w->windowTitle(), QStringLiteral("Lançamentos de ECF"));
    QCOMPARE(w->DtReducao1()->date(), QDate(2026, 11, 10));
    QCOMPARE(w->DtReducao2()->date(), QDate(2026, 11, 10));
    QCOMPARE(w->CmbConsulta()->currentText(), QStringLiteral("Número de Fabricação"));
    QCOMPARE(w->EdtConsulta()->text(), kEcf);
    QCOMPARE(w->reducoes().size(), 1);
    QCOMPARE(w->paginas()->currentWidget(), w->paginaDados());
    QCOMPARE(w->campo("EdtCrz")->text(), QStringLiteral("410"));
    QCOMPARE(w->campo("edtMarca")->text(), QStringLiteral("BEMATECH"));
    QCOMPARE(w->campo("EdtECF")->text(), QStringLiteral("001"));
    // Amounts are shown with a decimal comma.
    QCOMPARE(w->campo("EdtVendaDia")->text(), QStringLiteral("1234,56"));
    QCOMPARE(w->SgDados()->rowCount(), 3);
    // Totalizer 01T1700 is shown as "01 T17,00%".
    QCOMPARE(w->SgDados()->item(0, 1)->text(), QStringLiteral("01 T17,00%"));
    // The grid rows run 01T1700, Can-T, F1, so F1's 234,56 sits in row 2.
    QCOMPARE(w->SgDados()->item(2, 2)->text(), QStringLiteral("234,56"));
    QVERIFY(w->botao("BtnMdNovo")->isEnabled());
    QVERIFY(w->campo("EdtCrz")->isReadOnly());

    // A new reduction starts from that printer and day.
    w->botao("BtnMdNovo")->click();
    QCOMPARE(w->Status(), int(TFrmMdCadastro::Incluindo));
    QCOMPARE(w->CBXNumFabricacao()->currentText(), kEcf);
    QCOMPARE(w->DtLancto()->date(), QDate(2026, 11, 10));
    QCOMPARE(w->campo("EdtModelo")->text(), QStringLiteral("MP-4000 TH FI"));
    // Saving it again for the same day is refused.
    w->campo("EdtNumUsuario")->setText(QStringLiteral("1"));
    w->campo("edtHrEmissao")->setText(QStringLiteral("08:00:00"));
    w->botao("BtnMdSalvar")->click();
    QCOMPARE(m_prompter->last(),
             QStringLiteral("Já existe uma Reduçao Z deste ECF com esta Data de Movimento no sistema."));
    // The duplicate day was refused, so the count stays at 2.
    QCOMPARE(reducoesNoBanco(), 2);

    // The filter text is bound: a quote finds nothing and raises nothing.
    w->botao("BtnMdCancelar")->click();
    w->mostraLista();
    const int mensagens = int(m_prompter->messages.size());
    // The quote-laden text only narrows the list to nothing and adds no message.
    w->EdtConsulta()->setText(QStringLiteral("x' or '1'='1"));
    QCOMPARE(w->reducoes().size(), 0);
    QCOMPARE(int(m_prompter->messages.size()), mensagens);

    // "Sai&r" closes its child window.
    w->botao("BtnMdSair")->click();
    QTRY_COMPARE(m_main->mdiArea()->subWindowList().size(), 0);
}

void TestLancamentoEcfWindow::novaReducaoPelaJanela()
{
    TFrmLancamentoECF w(m_main.get());
    w.DtReducao1()->setDate(QDate(2026, 11, 1));
    w.DtReducao2()->setDate(QDate(2026, 11, 30));
    // A range covering the whole month finds both seeded reductions.
    QCOMPARE(w.reducoes().size(), 2);
    w.mostraDados();
    w.botao("BtnMdNovo")->click();
    QCOMPARE(w.campo("EdtCrz")->text(), QStringLiteral("0"));
    QCOMPARE(w.campo("EdtVendaDia")->text(), QStringLiteral("0,00"));
    QCOMPARE(w.SgDados()->rowCount(), 3);
    QCOMPARE(w.SgDados()->item(1, 2)->text(), QStringLiteral("0,00"));
    w.DtLancto()->setDate(QDate(2026, 11, 11));
    w.DtEmissao()->setDate(QDate(2026, 11, 12));
    w.CBXNumFabricacao()->setCurrentText(kEcf);
    // Called directly after setting the text so the printer's brand is filled in.
    w.CBXNumFabricacaoChange();
    QCOMPARE(w.campo("edtMarca")->text(), QStringLiteral("BEMATECH"));
    w.campo("EdtCrz")->setText(QStringLiteral("411"));
    w.campo("edtCOO")->setText(QStringLiteral("18300"));
    w.campo("edtCRO")->setText(QStringLiteral("3"));
    w.campo("EdtNumUsuario")->setText(QStringLiteral("1"));
    w.campo("edtHrEmissao")->setText(QStringLiteral("07:50:00"));
    // 987804,32 is the seeded 987654,32 plus the 150 of this day's totalizers.
    w.campo("EdtTotGeral")->setText(QStringLiteral("987804,32"));
    // 01T1700 = 100, Can-T empty (0), F1 = 50
    w.SgDados()->item(0, 2)->setText(QStringLiteral("100"));
    w.SgDados()->item(1, 2)->setText(QString());
    w.SgDados()->item(2, 2)->setText(QStringLiteral("50,00"));
    // Typed amounts are reformatted: "100" becomes "100,00" and an empty cell becomes "0,00".
    QCOMPARE(w.SgDados()->item(0, 2)->text(), QStringLiteral("100,00"));
    QCOMPARE(w.SgDados()->item(1, 2)->text(), QStringLiteral("0,00"));

    // The totalizers add up to 100 + 0 + 50 = 150, so 150,01 is refused with an error and the
    // window stays in Incluindo.
    w.campo("EdtVendaDia")->setText(QStringLiteral("150,01"));
    w.botao("BtnMdSalvar")->click();
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("error"));
    QCOMPARE(m_prompter->last(), QStringLiteral("A soma das alíquotas não bate com a Venda Bruta Diária."));
    QCOMPARE(reducoesNoBanco(), 2);
    QCOMPARE(w.Status(), int(TFrmMdCadastro::Incluindo));

    // 150,00 matches the sum, so the save goes through and the window returns to Navegando.
    w.campo("EdtVendaDia")->setText(QStringLiteral("150,00"));
    w.botao("BtnMdSalvar")->click();
    QCOMPARE(m_prompter->last(), QStringLiteral("Inclusão OK!"));
    QCOMPARE(reducoesNoBanco(), 3);
    QCOMPARE(w.Status(), int(TFrmMdCadastro::Navegando));
    QCOMPARE(w.campo("EdtCrz")->text(), QStringLiteral("411"));
    // Index 2 of the stored totalizers holds F1, saved as 50.
    QCOMPARE(CadastroReducaoZ(*m_db, 1).totalizadores(kEcf, QDate(2026, 11, 11)).at(2).valor, v("50"));
}

void TestLancamentoEcfWindow::excluirPedeODireito()
{
    // Without the delete right the button stays enabled, and the refusal comes on click.
    direitos("X", "X", "");
    TFrmLancamentoECF w(m_main.get(), kEcf, QDate(2026, 11, 9));
    QVERIFY(w.botao("BtnMdExcluir")->isEnabled());
    w.botao("BtnMdExcluir")->click();
    QCOMPARE(m_prompter->last(), QStringLiteral("Acesso Negado!"));
    QCOMPARE(reducoesNoBanco(), 2);

    // With the right it asks first; "No" keeps the reduction.
    direitos("X", "X", "X");
    w.botao("BtnMdExcluir")->click();
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("question"));
    // With no answer queued, the question counted as "No" and the reduction stayed.
    QCOMPARE(reducoesNoBanco(), 2);
    m_prompter->answers << true;
    w.botao("BtnMdExcluir")->click();
    QCOMPARE(m_prompter->last(), QStringLiteral("Exclusão OK!"));
    QCOMPARE(reducoesNoBanco(), 1);
    // Three totalizer rows remain in ReducaoZ_R3, the number one reduction with three totalizers
    // would leave.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ReducaoZ_R3")).toInt(), 3);

    // Without the right to change, "&Alterar" leaves the fields read-only.
    direitos("X", "", "X");
    // Built after the alter right is removed, so the refusal applies to this window.
    TFrmLancamentoECF outra(m_main.get(), kEcf, QDate(2026, 11, 10));
    outra.botao("BtnMdAlterar")->click();
    QCOMPARE(m_prompter->last(), QStringLiteral("Acesso Negado!"));
    QCOMPARE(outra.Status(), int(TFrmMdCadastro::Navegando));
    QVERIFY(outra.campo("EdtCrz")->isReadOnly());
}

void TestLancamentoEcfWindow::telaEm1366x768()
{
    TFrmLancamentoECF w(m_main.get(), kEcf, QDate(2026, 11, 10));
    w.resize(1366, 768);
    w.show();
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    QVERIFY(w.grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/lancamentos-ecf.png")));
}

QTEST_MAIN(TestLancamentoEcfWindow)
#include "tst_lancamentoecfwindow.moc"
