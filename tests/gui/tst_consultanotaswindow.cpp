/*
 * Drives the note query window and its note and item dialogs against a freshly seeded database for
 * each test, checking the listing, the filters, the edits and what gets written back. Each test
 * builds a FormPrincipal on that database, with a session whose rights direitos sets. It then
 * either opens the list through abreLista or builds a dialog directly from a note read with
 * CorrecaoNotas. Messages from the code under test are read back from the RecordingPrompter, and
 * database effects are checked with direct queries.
 */
#include "NotasFixture.h"
#include "RecordingPrompter.h"

#include "app/FormPrincipal.h"
#include "cadastros/ConsultaNotasWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace orvel;
using namespace orvel::gui;
using namespace orvel::cadastros;

namespace {

const ChaveDocumento kEntrada{QStringLiteral("5001"), QStringLiteral("C"), 100};
const ChaveDocumento kSaida{QStringLiteral("7001"), QStringLiteral("V"), 300};

// Counts the item rows of note 5001 with status C under one participant. A participant change
// shows up as this count dropping to 0 for the old code and reaching 2 for the new one; the code
// is bound as a query parameter.
int itensSob(Database &db, qint64 pessoa)
{
    return db.scalar(QStringLiteral("select count(*) from itelcto where dsLancamento = '5001' and dsStatus = 'C' and "
                                    "cdPessoa = :p"),
                     {{"p", pessoa}})
        .toInt();
}

} // namespace

// QtTest runs init before each test slot and cleanup after it, so every test gets its own
// database, prompter and main form.
class TestConsultaNotasWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listaFiltraESegueANota();
    void notaTrocaParticipanteESalva();
    void notaRecusaChaveCurtaEDataAntesDaEmissao();
    void itemVerificaCfopESalva();
    void itemMostraOEnfoqueDoDeclarante();
    void quemSoVeNaoSalva();

private:
    std::unique_ptr<TfrmConsultaNotas> abreLista();
    void direitos(const char *alterar);
    NotaConsultada nota(const ChaveDocumento &chave);

    // Lives for the whole test case, so the settings file and each test's database file share one
    // directory that is removed at the end.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestConsultaNotasWindow::initTestCase()
{
    // Set once, before any form exists, so settings and configuration are read from and written to
    // the temporary directory.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestConsultaNotasWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("notas.db"));
    // Removes the previous test's file so that openTestDatabase and the seed always start from the
    // same data.
    QFile::remove(file);
    m_db = openTestDatabase(file);
    notasDeNovembro(*m_db);
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
    m_main->session().userName = QStringLiteral("ANA");
    m_main->session().cdPessoa = 7;
    // Grants change rights by default; quemSoVeNaoSalva calls direitos again to take them away.
    direitos("X");
}

void TestConsultaNotasWindow::cleanup()
{
    // The main form was built on *m_db, so it is released before the database.
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

// Replaces the whole rights list with one row for the note query. Viewing is always allowed; the
// change flag is whatever is passed, so "X" allows saving and an empty string forbids it.
void TestConsultaNotasWindow::direitos(const char *alterar)
{
    RightsRow r;
    r.nrTag = kOpcaoConsultaNotas;
    r.dsVisualizar = QStringLiteral("X");
    r.dsAlterar = QString::fromLatin1(alterar);
    m_main->session().rights.replace({r});
}

NotaConsultada TestConsultaNotasWindow::nota(const ChaveDocumento &chave)
{
    // Reads the note as currently stored, so after a save it shows what was written. The result is
    // dereferenced directly, so the key must name a seeded note.
    return *CorrecaoNotas(*m_db, m_main->session()).nota(chave);
}

// The period covers November 2026, where the seeded notes lie. recarrega loads in the background,
// so the helper waits until carregando clears. QTRY_VERIFY returns from its enclosing function on
// failure, which a function returning a pointer cannot do, hence the void lambda around it.
std::unique_ptr<TfrmConsultaNotas> TestConsultaNotasWindow::abreLista()
{
    auto w = std::make_unique<TfrmConsultaNotas>(m_main.get());
    w->dtIni()->setDate(QDate(2026, 11, 1));
    w->dtFim()->setDate(QDate(2026, 11, 30));
    w->recarrega();
    [&] { QTRY_VERIFY(!w->carregando()); }();
    return w;
}

void TestConsultaNotasWindow::listaFiltraESegueANota()
{
    std::unique_ptr<TfrmConsultaNotas> w = abreLista();
    QCOMPARE(w->windowTitle(), QStringLiteral("Consulta de notas"));
    QVERIFY(w->windowState() & Qt::WindowMaximized);
    QVERIFY(w->botaoNovo()->isHidden() && w->botaoExcluir()->isHidden());
    QCOMPARE(w->linhasVisiveis(), 2);
    const QAbstractItemModel *m = w->grade()->model();
    // Column 14 carries the VL_DOC header; values are shown as currency with a decimal comma, so
    // 90 appears as "R$ 90,00".
    QCOMPARE(m->headerData(14, Qt::Horizontal).toString(), QStringLiteral("VL_DOC"));
    QCOMPARE(m->index(1, 14).data().toString(), QStringLiteral("R$ 90,00"));
    QCOMPARE(m->index(1, 33).data().toString(), QStringLiteral("Documento cancelado"));
    QCOMPARE(m->index(0, 35).data().toString(), QStringLiteral("Entrada"));

    // The items follow the note; their search keeps to the loaded rows.
    w->selecionaNota(0);
    // Selecting a note loads only that note's items: two for note 0 and one for note 1.
    QCOMPARE(w->itens().size(), 2);
    // Rates are shown with two decimals and a percent sign, quantities with five decimals.
    QCOMPARE(w->gradeItens()->model()->index(0, 13).data().toString(), QStringLiteral("18,00 %"));
    QCOMPARE(w->gradeItens()->model()->index(0, 4).data().toString(), QStringLiteral("1,00000"));
    // Search type 3 with "110" keeps one of the two items; removing the search restores both.
    w->tipoDeBuscaItem()->setCurrentIndex(3);
    w->valorDeBuscaItem()->setEditText(QStringLiteral("110"));
    w->aplicaBuscaItem();
    QCOMPARE(w->itensVisiveis(), 1);
    w->removeBuscaItem();
    QCOMPARE(w->itensVisiveis(), 2);
    w->selecionaNota(1);
    QCOMPARE(w->itens().size(), 1);

    // Exits only; a code with a quote is a value like any other.
    w->tipoDeBusca()->setCurrentIndex(0);
    w->valorDeBusca()->setCurrentIndex(1);
    w->aplicaBusca();
    QCOMPARE(w->linhasVisiveis(), 1);
    w->tipoDeBusca()->setCurrentIndex(2);
    // Had this text become part of the query's condition, both notes would match; no row matching
    // shows it is compared as a plain value.
    w->valorDeBusca()->setEditText(QStringLiteral("100' or '1'='1"));
    w->aplicaBusca();
    QCOMPARE(w->linhasVisiveis(), 0);
    w->removeBusca();
    QCOMPARE(w->linhasVisiveis(), 2);

    // The menu opens it with the right to view.
    m_main->runCommand(QStringLiteral("notasFiscais"));
    auto *doMenu = m_main->findChild<TfrmConsultaNotas *>();
    QVERIFY(doMenu);
    QTRY_VERIFY(!doMenu->carregando());
    doMenu->close();
}

void TestConsultaNotasWindow::notaTrocaParticipanteESalva()
{
    std::unique_ptr<TfrmConsultaNotas> w = abreLista();
    w->selecionaNota(0);
    // The window's double click: the note dialog, whose "..." opens the
    // participant's; an active customer is chosen and the note saved.
    bool abriu = false;
    // abreNota runs the dialog before returning, so the test's steps are attached when the dialog
    // announces itself. They are queued with zero-delay timers, which fire once the dialog's event
    // loop is running.
    connect(w.get(), &TfrmConsultaNotas::dialogoAberto, this, [&](QDialog *d) {
        auto *dados = qobject_cast<TfrmDadosNota *>(d);
        QVERIFY(dados);
        QCOMPARE(dados->windowTitle(), QStringLiteral("Dados do documento"));
        // The same pattern one level down: the participant dialog picks the only exact match and
        // confirms. That must fill the note dialog's code and name fields before the note is
        // saved.
        connect(dados, &TfrmDadosNota::participanteAberto, this, [&](TfrmAlteraParticipante *p) {
            QCOMPARE(p->windowTitle(), QStringLiteral("Alteração de Devedor / Credor"));
            QTimer::singleShot(0, p, [p] {
                const auto itens = p->lista()->findItems(QStringLiteral("JOSE CLIENTE | 301"), Qt::MatchExactly);
                QCOMPARE(itens.size(), 1);
                p->lista()->setCurrentItem(itens.first());
                p->confirmar();
            });
        });
        QTimer::singleShot(0, dados, [&, dados] {
            abriu = true;
            dados->escolheParticipante();
            QCOMPARE(dados->campo("edtCodParticipante")->text(), QStringLiteral("301"));
            QCOMPARE(dados->campo("edtParticipante")->text(), QStringLiteral("JOSE CLIENTE"));
            dados->salvar();
        });
    });
    w->abreNota(0);
    // abriu proves the queued steps ran before abreNota returned.
    QVERIFY(abriu);
    // Both items and both installments of note 5001 moved from participant 100 to participant 301.
    QCOMPARE(itensSob(*m_db, 100), 0);
    QCOMPARE(itensSob(*m_db, 301), 2);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from parcela where dsLancamento = '5001' and cdPessoa = "
                                         "301"))
                 .toInt(),
             2);
    // The list comes back on the note under its new key, with its items.
    QTRY_VERIFY(!w->carregando());
    // The list reloads in the background and comes back on the note under its new key, so its
    // items appear only after a wait.
    QTRY_COMPARE(w->itens().size(), 2);
    QCOMPARE(w->notas().at(0).chave.cdPessoa, qint64(301));
}

void TestConsultaNotasWindow::notaRecusaChaveCurtaEDataAntesDaEmissao()
{
    // Built without being shown, so signals such as editingFinished are emitted by hand below.
    TfrmDadosNota dados(m_main.get(), nota(kEntrada), nullptr);
    QVERIFY(dados.campo("edtChave")->isEnabled());
    dados.campo("edtChave")->setText(QStringLiteral("3526"));
    dados.salvar();
    // The key "3526" has 4 characters, short of 44, so the warning appears and the dialog is not
    // accepted.
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Atenção"));
    QCOMPARE(m_prompter->last(), QStringLiteral("A Chave da NFe deve ter 44 caracteres!"));
    QVERIFY(dados.result() != QDialog::Accepted);

    // Issued on 02/11: an earlier entry date falls back to it.
    dados.efetiva()->setDate(QDate(2026, 10, 20));
    QCOMPARE(dados.efetiva()->date(), QDate(2026, 11, 2));
    dados.campo("edtPis")->setText(QStringLiteral("-3"));
    emit dados.campo("edtPis")->editingFinished();
    // A negative PIS becomes zero, shown as "0,00", once the field is left.
    QCOMPARE(dados.campo("edtPis")->text(), QStringLiteral("0,00"));
    // A model 01 note has no key to check.
    dados.modelo()->setCurrentIndex(0);
    QVERIFY(!dados.campo("edtChave")->isEnabled());
    dados.campo("edtChave")->clear();
    dados.campo("edtCofins")->setText(QStringLiteral("12,5"));
    emit dados.campo("edtCofins")->editingFinished();
    dados.salvar();
    QCOMPARE(dados.result(), int(QDialog::Accepted));
    const NotaConsultada salva = nota(kEntrada);
    QCOMPARE(salva.COD_MOD, QStringLiteral("01"));
    // "12,5", typed with a comma, is stored as 12.5.
    QCOMPARE(salva.VL_COFINS, Valor::doTexto(u"12.5").value());
}

void TestConsultaNotasWindow::itemVerificaCfopESalva()
{
    const NotaConsultada saida = nota(kSaida);
    TfrmDadosItem dados(m_main.get(), saida, CorrecaoNotas(*m_db, m_main->session()).itens(kSaida), 0, nullptr);
    QCOMPARE(dados.windowTitle(), QStringLiteral("Dados do item"));
    // kSaida has a single item, so there is nothing to step to.
    QVERIFY(dados.botaoProximo()->isHidden()); // the only item
    // A same-state exit with an interstate CFOP.
    dados.campo("edtCfop")->setText(QStringLiteral("6102"));
    emit dados.campo("edtCfop")->editingFinished();
    // The message starts with a line break, and it is compared exactly as shown.
    QCOMPARE(m_prompter->last(), QStringLiteral("\r\nNão é permitido usar este CFOP em operações estaduais."));
    dados.campo("edtCfop")->setText(QStringLiteral("5102"));

    // Base and rate give the ICMS at once; the PIS base goes to COFINS.
    dados.campo("edtBaseIcms")->setText(QStringLiteral("100,5"));
    emit dados.campo("edtBaseIcms")->editingFinished();
    dados.campo("edtAliqIcms")->setText(QStringLiteral("2,5"));
    emit dados.campo("edtAliqIcms")->editingFinished();
    QCOMPARE(dados.campo("edtBaseIcms")->text(), QStringLiteral("100,50"));
    // A base of 100,50 at a 2,5 % rate gives 2,5125, shown rounded to 2,51; the base itself is
    // reformatted to two decimals.
    QCOMPARE(dados.campo("edtIcms")->text(), QStringLiteral("2,51"));
    dados.campo("edtBasePis")->setText(QStringLiteral("90"));
    emit dados.campo("edtBasePis")->editingFinished();
    // Leaving the PIS base copies its value into the COFINS base.
    QCOMPARE(dados.campo("edtBaseCofins")->text(), QStringLiteral("90,00"));
    QVERIFY(dados.salvar());
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Aviso"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Alteração realizada com sucesso"));
    // The item row and the note's totals both hold the new values, so the save updated the note
    // from its item as well.
    QCOMPARE(Valor::lido(m_db->scalar(QStringLiteral("select vlICMS from itelcto where dsLancamento = '7001'"))),
             Valor::doTexto(u"2.51").value());
    const NotaConsultada salva = nota(kSaida);
    QCOMPARE(salva.VL_BC_ICMS, Valor::doTexto(u"100.5").value());
    QCOMPARE(salva.VL_ICMS, Valor::doTexto(u"2.51").value());

    // An empty CST/PIS stops the save with its message.
    dados.campo("edtCstPis")->clear();
    // salvar reports failure by returning false, after showing the message.
    QVERIFY(!dados.salvar());
    QCOMPARE(m_prompter->last(), QStringLiteral("O CST/PIS é um campo obrigatório e deve ser preenchido."));
}

void TestConsultaNotasWindow::itemMostraOEnfoqueDoDeclarante()
{
    const QList<ItemConsultado> itens = CorrecaoNotas(*m_db, m_main->session()).itens(kEntrada);
    TfrmDadosItem dados(m_main.get(), nota(kEntrada), itens, 0, nullptr);
    // Item 1: CST 000 of a product taxed in full: nothing to show.
    QVERIFY(dados.painelDeclarante()->isHidden());
    // The dialog grows by 110 pixels, from 526 to 636, when the declarant panel is shown.
    QCOMPARE(dados.height(), 526);
    QVERIFY(!dados.botaoProximo()->isHidden());
    dados.proximo();
    QCOMPARE(dados.atual(), 1);
    // Item 2: CST 110 of a product whose ICMS was paid before (060): 260,
    // values zeroed; "Próximo" hides at the last item.
    QVERIFY(!dados.painelDeclarante()->isHidden());
    QCOMPARE(dados.height(), 636);
    QCOMPARE(dados.campo("edtCstDeclarante")->text(), QStringLiteral("260"));
    QCOMPARE(dados.campo("edtIcmsDeclarante")->text(), QStringLiteral("0,00"));
    QVERIFY(dados.botaoProximo()->isHidden());

    // A change asks before moving; "No" moves without saving.
    dados.campo("edtAliqIcms")->setText(QStringLiteral("12"));
    // setText does not emit textEdited, so the signal is emitted here to mark the item as changed.
    emit dados.campo("edtAliqIcms")->textEdited(QStringLiteral("12"));
    dados.anterior();
    // No answer is queued in the prompter here, and the move goes ahead without saving.
    QCOMPARE(m_prompter->last(), QStringLiteral("Deseja salvar as alterações?"));
    QCOMPARE(dados.atual(), 0);
    // Item 2 of note 5001 still has its seeded rate of 18, so the 12 was not written.
    QCOMPARE(Valor::lido(m_db->scalar(QStringLiteral("select nrAliquotaICMS from itelcto where cdIteLcto = 2 and "
                                                     "cdPessoa = 100"))),
             Valor::inteiro(18));
}

void TestConsultaNotasWindow::quemSoVeNaoSalva()
{
    direitos("");
    std::unique_ptr<TfrmConsultaNotas> w = abreLista();
    w->selecionaNota(0);
    // Viewing opens both dialogs; neither can save.
    int abertos = 0;
    // Each dialog must open with its save button disabled. It is then closed as rejected, so the
    // call that opened it can return.
    connect(w.get(), &TfrmConsultaNotas::dialogoAberto, this, [&](QDialog *d) {
        ++abertos;
        QPushButton *salvar = d->findChild<QPushButton *>(QStringLiteral("btnSalvar"));
        QVERIFY(salvar && !salvar->isEnabled());
        QTimer::singleShot(0, d, [d] { d->done(QDialog::Rejected); });
    });
    const QModelIndex primeira = w->grade()->model()->index(0, 0);
    // The grid's double click opens the note dialog, as abreNota does; abreItem opens the item
    // dialog.
    emit w->grade()->doubleClicked(primeira);
    w->abreItem(0);
    QCOMPARE(abertos, 2);

    // Called anyway, the save is refused and nothing changes.
    TfrmDadosNota dados(m_main.get(), nota(kEntrada), nullptr);
    // The participant is changed directly, bypassing the disabled button, to show that salvar
    // itself enforces the refusal.
    dados.trocaParticipante(301, QStringLiteral("JOSE CLIENTE"));
    dados.salvar();
    QCOMPARE(m_prompter->last(), QString::fromUtf8(kMsgSemDireitoDeAlterar));
    QCOMPARE(itensSob(*m_db, 100), 2);
    // The refused save leaves the items under participant 100 and writes no row to the event log.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from LogEventos")).toInt(), 0);
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestConsultaNotasWindow)
#include "tst_consultanotaswindow.moc"
