/*
 * Drives the CIAP asset window (TfrmControleCiap) against a database rebuilt for each test. It
 * types values through the window's fields and checks three things: the messages RecordingPrompter
 * records, the rows written to controleCiap and movimentacaoCIAP, and the block G lines generated
 * for February 2026. init gives every test its own FormPrincipal and prompter, and digita stands
 * in for a user leaving a field. A question the window asks gets No unless the test first queues
 * true in the prompter's answers, which is how the Yes paths are reached.
 */
#include "RecordingPrompter.h"
#include "CiapFixture.h"

#include "app/FormPrincipal.h"
#include "cadastros/CiapWindow.h"
#include "db/demo/DemoDatabase.h"
#include "sped/fiscal/BlocosFinais.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;
using namespace spedfixture;

// The CIAP window: an asset typed through it reaches block G, its states and
// messages, and an edit that keeps what the window does not show.
class TestCiapWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bemDigitadoChegaAoG125();
    void verificacoesAoSalvar();
    void alteraMantendoAContaEExclui();
    void voltarAConsultaSemSalvar();
    void g125DoMesDaDemoSegueAJanela();

private:
    void digita(QLineEdit *campo, const QString &texto);

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestCiapWindow::initTestCase()
{
    // The application's settings file and config directory point into the temporary directory for
    // the whole run, so the tests read and write settings only there.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestCiapWindow::init()
{
    // Each test starts from an empty database file: the old one is removed before opening, so rows
    // saved by one test never reach the next.
    const QString file = m_dir.filePath(QStringLiteral("ciap.db"));
    QFile::remove(file);
    m_db = openTestDatabase(file);
    company(*m_db);
    // Seeds the fixed assets the window lists; bemDigitadoChegaAoG125 expects two of them, coded
    // 61 and 62.
    ciapfixture::bensDoAtivo(*m_db, "2025-11-10");
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
    m_main->session().userName = QStringLiteral("ANA");
}

void TestCiapWindow::cleanup()
{
    // Torn down in reverse order of creation, so the main form, built on *m_db, is gone before the
    // database is closed.
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

// QLineEdit::setText does not emit editingFinished, so the signal is emitted by hand to run what
// the window does when the user leaves the field: invoice lookup, number formatting and rebuilding
// the schedule.
void TestCiapWindow::digita(QLineEdit *campo, const QString &texto)
{
    campo->setText(texto);
    emit campo->editingFinished();
}

void TestCiapWindow::bemDigitadoChegaAoG125()
{
    // The menu opens it as its own modal window.
    m_main->runCommand(QStringLiteral("controleCiap"));
    // findChild finds the instance runCommand opened; it must be modal and already shown.
    auto *doMenu = m_main->findChild<TfrmControleCiap *>();
    QVERIFY(doMenu && doMenu->isModal() && doMenu->isVisible());
    QTest::mouseClick(doMenu->botao("btnSair"), Qt::LeftButton);
    // Polled, because the window may be destroyed only on a later pass of the event loop after
    // Sair.
    QTRY_VERIFY(!m_main->findChild<TfrmControleCiap *>());

    // From here the window is built directly, without being shown, and driven through its
    // accessors and handlers.
    TfrmControleCiap w(m_main.get());
    QCOMPARE(w.windowTitle(), QStringLiteral("Controle Ciap"));
    QCOMPARE(w.grade()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Nº PARCELAS"));
    // Outside editing only Novo, Alterar and Excluir, and no data field.
    QVERIFY(w.botao("btnNovo")->isEnabled() && w.botao("btnAlterar")->isEnabled() && w.botao("btnExcluir")->isEnabled());
    QVERIFY(!w.botao("btnSalvar")->isEnabled() && !w.botao("btnCancelar")->isEnabled());
    QVERIFY(!w.campo("edtValorTotal")->isEnabled());
    // The items are the fixed assets, by name.
    QCOMPARE(w.lista("cbxDescricao")->count(), 2);
    QCOMPARE(w.lista("cbxDescricao")->itemText(0), QStringLiteral("BALCAO REFRIGERADO | 62"));

    // Novo moves to the tab at index 1 and swaps which buttons are enabled.
    QTest::mouseClick(w.botao("btnNovo"), Qt::LeftButton);
    QVERIFY(w.editando());
    QCOMPARE(w.abas()->currentIndex(), 1);
    QVERIFY(!w.botao("btnNovo")->isEnabled() && w.botao("btnSalvar")->isEnabled());
    // Typing the code chooses its item.
    w.campo("edtCodigo")->setText(QStringLiteral("61"));
    // The handler is called by hand after setText; code 61 then selects the item whose text ends
    // in | 61.
    w.edtCodigoChange();
    QCOMPARE(w.lista("cbxDescricao")->currentText(), QStringLiteral("MICROCOMPUTADOR CAIXA | 61"));
    w.findChild<QPlainTextEdit *>(QStringLiteral("memoFuncao"))->setPlainText(QStringLiteral("Caixa 1"));
    // The invoice is looked up when the number is left.
    digita(w.campo("edtNota"), QStringLiteral("9999"));
    // 9999 matches no invoice in the fixture, so leaving the field warns; 8841 then fills supplier
    // code, status and name from the invoice found.
    QCOMPARE(m_prompter->last(), QStringLiteral("Nota não encontrada!"));
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Atenção"));
    digita(w.campo("edtNota"), QStringLiteral("8841"));
    QCOMPARE(w.campo("edtCodFornecedor")->text(), QStringLiteral("200"));
    QCOMPARE(w.campo("edtStatus")->text(), QStringLiteral("E"));
    QCOMPARE(w.campo("edtFornecedor")->text(), QStringLiteral("INFORMATICA PAULISTA LTDA"));

    // On the movement tab the asset code and a default of one instalment are already filled.
    w.abas()->setCurrentIndex(2);
    QCOMPARE(w.campo("edtCodigoMov")->text(), QStringLiteral("61"));
    QCOMPARE(w.campo("edtQtdParcelas")->text(), QStringLiteral("1"));
    w.lista("cbxTipoMov")->setCurrentIndex(1);
    QCOMPARE(w.lista("cbxTipoMov")->currentText(), QStringLiteral("IM = Imobilização de bem individual;"));
    // The dot is read as a thousands separator: 1.000 becomes 1000 and is shown back as 1000,00.
    // With 48 instalments the monthly credit is 1000 / 48 = 20,833, shown as 20,83.
    digita(w.campo("edtValorTotal"), QStringLiteral("1.000"));
    QCOMPARE(w.campo("edtValorTotal")->text(), QStringLiteral("1000,00"));
    digita(w.campo("edtQtdParcelas"), QStringLiteral("48"));
    QCOMPARE(w.campo("edtCreditoMensal")->text(), QStringLiteral("20,83"));
    // Month 13 is rejected and leaves the schedule empty; 11/2025 then builds all 48 rows.
    digita(w.campo("edtMesInicial"), QStringLiteral("13/2024"));
    QCOMPARE(w.parcelas()->rowCount(), 0);
    digita(w.campo("edtMesInicial"), QStringLiteral("11/2025"));
    QCOMPARE(w.parcelas()->rowCount(), 48);
    const auto celula = [&](int l, int c) { return w.parcelas()->item(l, c)->text(); };
    // Row 3 is the fourth instalment: 11/2025, 12/2025, 01/2026, 02/2026. The last row, 47, falls
    // 47 months after 11/2025, in 10/2029.
    QCOMPARE(QStringList({celula(3, 0), celula(3, 1), celula(3, 2), celula(3, 3), celula(3, 4)}),
             QStringList({"4", "02/2026", "20,83", "1,00", "20,83"}));
    QCOMPARE(celula(47, 1), QStringLiteral("10/2029"));

    // Saving leaves editing mode, and the grid then shows the one saved asset.
    QTest::mouseClick(w.botao("btnSalvar"), Qt::LeftButton);
    QCOMPARE(m_prompter->last(), QStringLiteral("Salvo com sucesso!"));
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Salvo"));
    QVERIFY(!w.editando());
    QCOMPARE(w.linhasVisiveis(), 1);

    // The demo month's block G: the fourth instalment of the asset, with the
    // 48 × 20,83 = 999,84 of ICMS the schedule spreads.
    FixedProcedures procs(*m_db);
    // The March 2024 parameters are reused with only the period moved to February 2026, the fourth
    // month of the schedule. G990 counts the block's four lines, itself included.
    sped::fiscal::SpedFiscalParams p = march2024();
    p.periodo = Period::month(2026, 2);
    QCOMPARE(geraBloco<sped::fiscal::TBlocoG>(*m_db, procs, p).lines,
             QStringList({"|G001|0|", "|G110|01022026|28022026|999,84|20,83|0,00|0,00|1|20,83|0,00|",
                          "|G125|61|01022026|IM|999,84|0,00|0,00|0,00|4|20,83|", "|G990|4|"}));
    // The invoice number, supplier code, status, function text and instalment count typed in the
    // window must all have reached controleCiap.
    QCOMPARE(m_db->scalar(QStringLiteral("select DSLANCAMENTO || '/' || CDPESSOA || '/' || DSSTATUS || '/' || FUNC || "
                                         "'/' || NR_PARC from controleCiap"))
                 .toString(),
             QStringLiteral("8841/200/E/Caixa 1/48"));
}

void TestCiapWindow::verificacoesAoSalvar()
{
    TfrmControleCiap w(m_main.get());
    // Each Salvar stops at the first missing item, in this order: description, function,
    // instalments. The last refusal also moves to the movement tab (index 2).
    w.btnNovoClick();
    w.btnSalvarClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Selecione a descrição do item"));
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Atenção!"));
    QComboBox *descricao = w.lista("cbxDescricao");
    descricao->setCurrentIndex(0);
    // QComboBox::setCurrentIndex does not emit activated, which only user choices raise, so it is
    // emitted by hand; choosing item 0 fills code 62.
    emit descricao->activated(0);
    QCOMPARE(w.campo("edtCodigo")->text(), QStringLiteral("62"));
    w.btnSalvarClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Informe a função do bem"));
    w.findChild<QPlainTextEdit *>(QStringLiteral("memoFuncao"))->setPlainText(QStringLiteral("Expositor"));
    w.btnSalvarClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Informe as parcelas da movimentação"));
    QCOMPARE(w.abas()->currentIndex(), 2);
    // A code with no item leaves the item unchosen.
    w.abas()->setCurrentIndex(1);
    // 7 is no asset code, so the item selection is cleared and the first check fails again.
    w.campo("edtCodigo")->setText(QStringLiteral("7"));
    w.edtCodigoChange();
    QCOMPARE(descricao->currentIndex(), -1);
    w.btnSalvarClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Selecione a descrição do item"));
    // A refused save stays in editing mode and writes nothing.
    QVERIFY(w.editando());
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from controleCiap")).toInt(), 0);
}

void TestCiapWindow::alteraMantendoAContaEExclui()
{
    // An asset with three instalments from January 2026 is saved through CadastroCiap. Its two
    // account columns are then set in SQL because the window has no fields for them and must keep
    // them on save.
    cadastros::TControleCiap b = ciapfixture::bem(62, 3, QDate(2026, 1, 1), "300", "SI");
    cadastros::CadastroCiap(*m_db).salvar(b);
    m_db->exec(QStringLiteral("update controleCiap set COD_CTA = '1.2.03', COD_CCUS = 'LOJA'"));

    TfrmControleCiap w(m_main.get());
    // Column 5 of the grid shows COD_CCUS.
    QCOMPARE(w.grade()->model()->index(0, 5).data().toString(), QStringLiteral("LOJA"));
    // Searching by description, with the % the user may type.
    w.lista("cbxFiltro")->setCurrentIndex(2);
    w.lista("cbxPesquisa")->setEditText(QStringLiteral("%micro%"));
    w.aplicaFiltro();
    QCOMPARE(w.linhasVisiveis(), 0);
    w.lista("cbxPesquisa")->setEditText(QStringLiteral("%balc%"));
    w.aplicaFiltro();
    QCOMPARE(w.linhasVisiveis(), 1);

    // In Alterar the item and code are locked, and the fields reload the saved schedule: 3 rows,
    // 300,00, starting 01/2026.
    QVERIFY(w.selecionaBem(62));
    QTest::mouseClick(w.botao("btnAlterar"), Qt::LeftButton);
    QVERIFY(w.editando());
    QVERIFY(!w.lista("cbxDescricao")->isEnabled() && !w.campo("edtCodigo")->isEnabled());
    QCOMPARE(w.lista("cbxDescricao")->currentText(), QStringLiteral("BALCAO REFRIGERADO | 62"));
    QCOMPARE(w.parcelas()->rowCount(), 3);
    QCOMPARE(w.campo("edtValorTotal")->text(), QStringLiteral("300,00"));
    QCOMPARE(w.campo("edtMesInicial")->text(), QStringLiteral("01/2026"));
    // Checking the second radio button stores IDENT_MERC as 2.
    w.findChildren<QRadioButton *>().at(1)->setChecked(true); // "Componente"
    w.findChild<QPlainTextEdit *>(QStringLiteral("memoFuncao"))->setPlainText(QStringLiteral("Expositor de frios"));
    w.btnSalvarClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Salvo com sucesso!"));
    // The concatenated columns show the new type and function beside the untouched COD_CTA and
    // COD_CCUS.
    QCOMPARE(m_db->scalar(QStringLiteral("select IDENT_MERC || FUNC || COD_CTA || COD_CCUS from controleCiap")).toString(),
             QStringLiteral("2Expositor de frios1.2.03LOJA"));

    // Excluir asks first; No keeps it.
    QVERIFY(w.selecionaBem(62));
    // No answer is queued, so the confirmation gets No and the row stays.
    w.btnExcluirClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Confirma a exclusão do controle ciap do produto 62?"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from controleCiap")).toInt(), 1);
    // Deleted by someone else meanwhile: nothing to delete is no success.
    m_db->exec(QStringLiteral("delete from controleCiap"));
    m_prompter->answers << true;
    w.btnExcluirClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Não foi possível excluir o produto, verifique se o cadastro ainda existe!"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from movimentacaoCIAP")).toInt(), 0);
    QCOMPARE(w.linhasVisiveis(), 0);

    // Saved again and reloaded, so the last delete finds the row and succeeds.
    cadastros::CadastroCiap(*m_db).salvar(b);
    w.recarrega();
    QVERIFY(w.selecionaBem(62));
    m_prompter->answers << true;
    w.btnExcluirClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Excluído com sucesso!"));
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Produto excluído"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from controleCiap")).toInt(), 0);
    QCOMPARE(w.linhasVisiveis(), 0);
}

void TestCiapWindow::voltarAConsultaSemSalvar()
{
    // The stored function text here is Frente de caixa, which the No path below must restore.
    cadastros::TControleCiap b = ciapfixture::bem(61, 2, QDate(2026, 1, 1), "10", "SI");
    cadastros::CadastroCiap(*m_db).salvar(b);

    TfrmControleCiap w(m_main.get());
    QVERIFY(w.selecionaBem(61));
    // Changing tab with a row selected shows it.
    w.abas()->setCurrentIndex(1);
    // Selecting a row and changing tab loads it into the fields without entering editing.
    QCOMPARE(w.campo("edtCodigo")->text(), QStringLiteral("61"));
    QVERIFY(!w.editando());
    w.btnAlterarClick();
    auto *funcao = w.findChild<QPlainTextEdit *>(QStringLiteral("memoFuncao"));
    funcao->setPlainText(QStringLiteral("Outra"));
    // No: the changes are dropped.
    w.abas()->setCurrentIndex(0);
    // Leaving the edit tab while editing asks whether to save. With no answer queued it gets No,
    // editing ends and the field returns to the stored value.
    QCOMPARE(m_prompter->last(), QStringLiteral("As alterações não foram salvas. Deseja salvá-las?"));
    QVERIFY(!w.editando());
    QCOMPARE(funcao->toPlainText(), QStringLiteral("Frente de caixa"));
    // Yes: saved.
    w.btnAlterarClick();
    funcao->setPlainText(QStringLiteral("Outra"));
    // With Yes queued, the same tab change saves the edited function.
    m_prompter->answers << true;
    w.abas()->setCurrentIndex(0);
    QCOMPARE(m_prompter->last(), QStringLiteral("Salvo com sucesso!"));
    QCOMPARE(m_db->scalar(QStringLiteral("select FUNC from controleCiap")).toString(), QStringLiteral("Outra"));
}

void TestCiapWindow::g125DoMesDaDemoSegueAJanela()
{
    const QString arquivo = m_dir.filePath(QStringLiteral("demo.db"));
    QFile::remove(arquivo);
    createDemoDatabase(arquivo, {QDate(2026, 2, 1), 1, 7});
    std::unique_ptr<Database> demo = openTestDatabase(arquivo, false);
    FormPrincipal principal(*demo);
    TfrmControleCiap w(&principal);
    // The demo database, built for February 2026 with its own main form, starts with two assets in
    // the grid.
    QCOMPARE(w.linhasVisiveis(), 2);

    // The back-office computer's schedule retyped: 4920,00 in 48 instalments
    // from November 2025, so February is the fourth, of 102,50.
    QVERIFY(w.selecionaBem(800));
    w.btnAlterarClick();
    QCOMPARE(w.lista("cbxTipoMov")->currentText(), QStringLiteral("SI = Saldo inicial de bens imobilizados;"));
    digita(w.campo("edtValorTotal"), QStringLiteral("4920"));
    digita(w.campo("edtQtdParcelas"), QStringLiteral("48"));
    digita(w.campo("edtMesInicial"), QStringLiteral("11/2025"));
    w.btnSalvarClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Salvo com sucesso!"));

    FixedProcedures procs(*demo);
    sped::fiscal::SpedFiscalParams p = march2024();
    p.periodo = Period::month(2026, 2);
    const QStringList linhas = geraBloco<sped::fiscal::TBlocoG>(*demo, procs, p).lines;
    QStringList doBem;
    Valor parcelas;
    // Sums field 10 of every G125 line, the instalment value, and keeps asset 800's line. Fields
    // are split on |, so field 0 is the empty text before the first bar.
    for (const QString &l : linhas)
        if (l.startsWith(u"|G125|")) {
            parcelas += *Valor::doTexto(l.section(u'|', 10, 10));
            if (l.startsWith(u"|G125|800|"))
                doBem << l;
        }
    QCOMPARE(doBem, QStringList({"|G125|800|01022026|SI|4920,00|0,00|0,00|0,00|4|102,50|"}));
    // The checkout computer's link to the month's entry holds when it is
    // saved again unchanged.
    const qint64 caixa = demo->scalar(QStringLiteral("select COD_IND_BEM from controleCiap where COD_IND_BEM <> 800"))
                             .toLongLong();
    // caixa is the demo's other asset, found by excluding 800. The lambda joins its movement
    // columns into one text, so a change in any of them shows up in the comparison.
    const auto movimento = [&] {
        return demo->scalar(QStringLiteral("select DT_MOV || TIPO_MOV || VL_IMOB_ICMS_OP || VL_IMOB_ICMS_ST || "
                                           "VL_IMOB_ICMS_DIF || NUM_PARC || VL_PARC_PASS from movimentacaoCIAP where "
                                           "COD_IND_BEM = :c"),
                            {{"c", caixa}})
            .toString();
    };
    const QString antes = movimento();
    QVERIFY(w.selecionaBem(caixa));
    w.btnAlterarClick();
    // The edit form must show the linked invoice and supplier, and saving unchanged must leave the
    // movement row as it was.
    QVERIFY(!w.campo("edtNota")->text().isEmpty());
    QVERIFY(!w.campo("edtFornecedor")->text().isEmpty());
    w.btnSalvarClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Salvo com sucesso!"));
    QCOMPARE(movimento(), antes);
    QCOMPARE(linhas.size(), 5); // G001, G110, the two assets' G125 and G990
    // Field 5 of the G110 line must equal the sum of all G125 instalment values, written with two
    // decimals.
    QCOMPARE(linhas.at(1).section(u'|', 5, 5), parcelas.texto(2));
}

QTEST_MAIN(TestCiapWindow)
#include "tst_ciapwindow.moc"
