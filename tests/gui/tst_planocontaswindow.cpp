/*
 * Drives the chart-of-accounts window TfrmRegistro0500 against a database file that is rebuilt for
 * each test. init seeds four CFOP rows and three accounts through CadastroPlanoContas, then builds
 * a FormPrincipal whose session user is set directly, with no login. Each test opens the window
 * through abre, works its buttons, fields and grids, and checks the RecordingPrompter's messages,
 * the window's Status and the rows in tb_Registro0500SPED and ContaContabilCFOP. The tests rely on
 * an empty answer queue in the prompter being taken as "No", so a confirmation is accepted only
 * after a true is queued.
 */
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "cadastros/PlanoContasWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;
using cadastros::CadastroPlanoContas;
using cadastros::ContaContabil;

class TestPlanoContasWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listaEEstados();
    void alteracaoSemNomeRecusada();
    void cfopsDaConta();
    void novaContaSalva();
    void exclusaoDeContaComCfops();
    void telaEm1366x768();

private:
    // Shows a new window parented to the main form; the returned pointer owns it and goes out of
    // scope at the end of each test, before cleanup resets the main form.
    std::unique_ptr<TfrmRegistro0500> abre();
    // Counts the rows of the named table; the name is spliced into the SQL, so callers pass only
    // literal table names.
    int contaLinhas(const char *tabela) const
    {
        return m_db->scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).toInt();
    }

    // Holds the settings file, the config folder and the database for the whole run; each test
    // reuses the same folder.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestPlanoContasWindow::initTestCase()
{
    // Set before any window exists, so the settings file and the config folder named by these
    // variables are inside the temporary folder.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestPlanoContasWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("contas.db"));
    // Deleting the file first means openTestDatabase starts from an empty database, and each test
    // sees only the rows seeded below.
    QFile::remove(file);
    m_db = openTestDatabase(file);
    // Only these four CFOPs exist; 6102, 5910 and 1202 are left out so the tests can get "not
    // found" or insert them when needed.
    m_db->exec(QStringLiteral("insert into cfop (cdCfop, dsCfop) values ('5102', 'VENDA DE MERCADORIA ADQUIRIDA'), "
                              "('5405', 'VENDA COM SUBSTITUICAO TRIBUTARIA'), ('1102', 'COMPRA PARA COMERCIALIZACAO'), "
                              "('5949', 'OUTRA SAIDA')"));
    CadastroPlanoContas c(*m_db, 1);
    // Builds one analytic account (tipo "A") whose related account is "1.1." plus its code, e.g.
    // 31101 gives 1.1.31101, the name cfopsDaConta expects in the "already linked" message; each
    // CFOP is added with an empty second member.
    const auto conta = [&](const char *codigo, const char *nome, const char *natureza, const char *nivel,
                           QStringList cfops) {
        ContaContabil k;
        k.dtInclusao = QDate(2026, 10, 1);
        k.codigo = QString::fromLatin1(codigo);
        k.nome = QString::fromLatin1(nome);
        k.tipo = QStringLiteral("A");
        k.natureza = QString::fromLatin1(natureza);
        k.nivel = QString::fromLatin1(nivel);
        k.contaRelacionada = QStringLiteral("1.1.") + k.codigo;
        k.cnpjEstabelecimento = QStringLiteral("12681444000119");
        for (const QString &cfop : cfops)
            k.cfops.append({cfop, {}});
        c.inclui(k);
    };
    // Four links in all: two on 31101 and one each on 11201 and 99001; cfopsDaConta's count of 4
    // depends on this split.
    conta("31101", "RECEITA DE VENDAS", "04", "3", {"5102", "5405"});
    conta("11201", "ESTOQUE DE MERCADORIAS", "01", "2", {"1102"});
    conta("99001", "OUTRAS OPERACOES", "09", "4", {"5949"});
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
    m_main->session().userName = QStringLiteral("ANA");
}

void TestPlanoContasWindow::cleanup()
{
    // The main form goes first because it was built on *m_db, and the database is released last.
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

std::unique_ptr<TfrmRegistro0500> TestPlanoContasWindow::abre()
{
    auto w = std::make_unique<TfrmRegistro0500>(m_main.get());
    w->show();
    return w;
}

void TestPlanoContasWindow::listaEEstados()
{
    std::unique_ptr<TfrmRegistro0500> w = abre();
    QCOMPARE(w->windowTitle(), QStringLiteral("Registro 0500 Plano de Contas Contábeis"));
    QCOMPARE(w->paginas()->currentWidget(), w->paginaLista());
    // The search field starts holding a single space, not empty text.
    QCOMPARE(w->EdtConsulta()->text(), QStringLiteral(" "));
    QCOMPARE(w->CmbConsulta()->currentText(), QStringLiteral("Todos"));
    QCOMPARE(w->contas().size(), 3);
    // Levels 2, 3 and 4 sort 11201, 31101, 99001, so the level-2 account comes first.
    QCOMPARE(w->contas()[0].codigo, QStringLiteral("11201")); // by level
    QVERIFY(w->grade()->isColumnHidden(0));
    // On the list only "&Imprimir" acts.
    for (const char *b : {"BtnMdNovo", "BtnMdAlterar", "BtnMdExcluir", "BtnMdSalvar", "BtnMdCancelar"})
        QVERIFY2(!w->botao(b)->isEnabled(), b);
    QVERIFY(w->botao("BtnMdImprimir")->isEnabled());
    w->botao("BtnMdImprimir")->click();
    QCOMPARE(m_prompter->last(), QStringLiteral("Relatório não disponível."));

    // Filter by name: those whose name begins with the text, by name.
    w->CmbConsulta()->setCurrentIndex(2);
    w->EdtConsulta()->setText(QStringLiteral("  OUT"));
    QCOMPARE(w->contas().size(), 1);
    // Quotes in the text are matched as plain characters, so the search gives zero rows instead of
    // all three.
    w->EdtConsulta()->setText(QStringLiteral("x' or '1'='1"));
    QCOMPARE(w->contas().size(), 0);
    w->EdtConsulta()->clear();
    QCOMPARE(w->contas().size(), 3);
    // With the search empty under the name filter the rows sort by name, and "ESTOQUE..." comes
    // before "OUTRAS..." and "RECEITA...".
    QCOMPARE(w->contas()[0].nome, QStringLiteral("ESTOQUE DE MERCADORIAS"));
    w->CmbConsulta()->setCurrentIndex(0);

    // The last account (nature 09) on the data page, read-only.
    w->botao("BtnMdUltimo")->click();
    w->grade()->doubleClicked(w->grade()->currentIndex());
    QCOMPARE(w->paginas()->currentWidget(), w->paginaDados());
    // The stored nature code "09" is shown with its label.
    QCOMPARE(w->lista("cbxNatureza")->currentText(), QStringLiteral("09 - Outras"));
    QCOMPARE(w->lista("cbxTipo")->currentText(), QStringLiteral("A - Analítica (Conta)"));
    QCOMPARE(w->campo("edtCodigo")->text(), QStringLiteral("99001"));
    QVERIFY(w->campo("edtNome")->isReadOnly());
    QVERIFY(!w->lista("cbxNatureza")->isEnabled());
    QCOMPARE(w->gradeCfop()->rowCount(), 1);
    QCOMPARE(w->gradeCfop()->item(0, 1)->text(), QStringLiteral("OUTRA SAIDA"));
    for (const char *b : {"BtnMdNovo", "BtnMdAlterar", "BtnMdExcluir", "BtnMdPrimeiro", "BtnMdUltimo"})
        QVERIFY2(w->botao(b)->isEnabled(), b);
    for (const char *b : {"BtnMdImprimir", "BtnMdSalvar", "BtnMdCancelar"})
        QVERIFY2(!w->botao(b)->isEnabled(), b);
    // One step back from 99001 reaches 31101, which has two CFOPs.
    w->botao("BtnMdAnterior")->click();
    QCOMPARE(w->campo("edtCodigo")->text(), QStringLiteral("31101"));
    QCOMPARE(w->gradeCfop()->rowCount(), 2);

    // Changing: only save and cancel; the list cannot be entered.
    w->botao("BtnMdAlterar")->click();
    QCOMPARE(w->Status(), int(TFrmMdCadastro::Alterando));
    QVERIFY(!w->campo("edtNome")->isReadOnly());
    // While an account is being changed, tab 0 (the list) is disabled.
    QVERIFY(!w->paginas()->isTabEnabled(0));
    for (const char *b : {"BtnMdNovo", "BtnMdAlterar", "BtnMdExcluir", "BtnMdImprimir", "BtnMdProximo"})
        QVERIFY2(!w->botao(b)->isEnabled(), b);
    w->campo("edtNome")->setText(QStringLiteral("QUALQUER"));
    w->botao("BtnMdCancelar")->click();
    QCOMPARE(w->Status(), int(TFrmMdCadastro::Navegando));
    // Cancel brings back the stored name and makes the field read-only again.
    QCOMPARE(w->campo("edtNome")->text(), QStringLiteral("RECEITA DE VENDAS"));
    QVERIFY(w->campo("edtNome")->isReadOnly());
}

// A change is checked as a new account is: a blank name is refused.
void TestPlanoContasWindow::alteracaoSemNomeRecusada()
{
    std::unique_ptr<TfrmRegistro0500> w = abre();
    // Shows the first account by level, 11201, on the data page.
    w->mostraDados();
    QCOMPARE(w->campo("edtCodigo")->text(), QStringLiteral("11201"));
    w->botao("BtnMdAlterar")->click();
    w->campo("edtNome")->clear();
    w->botao("BtnMdSalvar")->click();
    QCOMPARE(m_prompter->last(), QStringLiteral("Você não preencheu os campos obrigatórios!"));
    // The refused save leaves the window in Alterando and the database unchanged.
    QCOMPARE(w->Status(), int(TFrmMdCadastro::Alterando));
    QCOMPARE(m_db->scalar(QStringLiteral("select dsNome from tb_Registro0500SPED where Codigo = '11201'")).toString(),
             QStringLiteral("ESTOQUE DE MERCADORIAS"));

    // Filled again, it saves; the grid's CFOPs replace the links.
    w->campo("edtNome")->setText(QStringLiteral("estoque"));
    // The lower-case name is stored and shown in upper case.
    w->botao("BtnMdSalvar")->click();
    QCOMPARE(m_prompter->last(), QStringLiteral("Alteração Ok!"));
    QCOMPARE(w->Status(), int(TFrmMdCadastro::Navegando));
    QCOMPARE(m_db->scalar(QStringLiteral("select dsNome from tb_Registro0500SPED where Codigo = '11201'")).toString(),
             QStringLiteral("ESTOQUE"));
    QCOMPARE(w->campo("edtNome")->text(), QStringLiteral("ESTOQUE"));
    QVERIFY(w->campo("edtNome")->isReadOnly());
}

void TestPlanoContasWindow::cfopsDaConta()
{
    std::unique_ptr<TfrmRegistro0500> w = abre();
    w->mostraDados();
    w->botao("BtnMdAlterar")->click();
    QLineEdit *cfop = w->campo("edtCfop");

    // A three-digit code is refused as invalid before any lookup.
    cfop->setText(QStringLiteral("510"));
    w->btnAddClick();
    QCOMPARE(m_prompter->last(), QString::fromUtf8(cadastros::kMsgCfopInvalido));
    // Held by another account: named by its related account, grid unchanged.
    cfop->setText(QStringLiteral("5102"));
    w->btnAddClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("Esse CFOP já está acossiado a conta: 1.1.31101"));
    QCOMPARE(w->gradeCfop()->rowCount(), 1);
    // 6102 was never seeded in the cfop table.
    cfop->setText(QStringLiteral("6102"));
    w->btnAddClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("CFOP não encontrado."));
    QCOMPARE(w->gradeCfop()->rowCount(), 1);

    m_db->exec(QStringLiteral("insert into cfop (cdCfop, dsCfop) values ('5910', 'BONIFICACAO')"));
    cfop->setText(QStringLiteral("5910"));
    w->btnAddClick();
    QCOMPARE(m_prompter->last(), QStringLiteral("CFOP adicionado."));
    QCOMPARE(w->campo("edtDescricaoCfop")->text(), QStringLiteral("BONIFICACAO"));
    const int mensagens = int(m_prompter->messages.size());
    // Adding the same CFOP again adds no row and no message, so the counts before and after must
    // match.
    w->btnAddClick(); // twice: once in the grid, no second message
    QCOMPARE(int(m_prompter->messages.size()), mensagens);
    QCOMPARE(w->gradeCfop()->rowCount(), 2);

    // Double click: "No" keeps the line, "Yes" removes it.
    w->gradeCfopDuploClique(0);
    QCOMPARE(m_prompter->last(), QStringLiteral("Deseja excluir essa linha?"));
    QCOMPARE(w->gradeCfop()->rowCount(), 2);
    // With true queued the first row (1102) is removed, leaving 5910.
    m_prompter->answers << true;
    w->gradeCfopDuploClique(0);
    QCOMPARE(w->gradeCfop()->rowCount(), 1);
    QCOMPARE(w->gradeCfop()->item(0, 0)->text(), QStringLiteral("5910"));
    w->botao("BtnMdSalvar")->click();
    QCOMPARE(m_prompter->last(), QStringLiteral("Alteração Ok!"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ContaContabilCFOP C inner join tb_Registro0500SPED R "
                                         "on R.id = C.id_ContaContabil where R.Codigo = '11201' and C.id_CFOP = "
                                         "'5910'"))
                 .toInt(),
             1);
    // Total links stay at four: 1102 left 11201 and 5910 took its place.
    QCOMPARE(contaLinhas("ContaContabilCFOP"), 4);
    // Browsing: a double click on the CFOP grid does nothing.
    m_prompter->answers << true;
    w->gradeCfopDuploClique(0);
    QCOMPARE(w->gradeCfop()->rowCount(), 1);
}

void TestPlanoContasWindow::novaContaSalva()
{
    std::unique_ptr<TfrmRegistro0500> w = abre();
    w->mostraDados();
    // Novo clears the code, leaves the type unselected (index -1) and empties the CFOP grid.
    w->botao("BtnMdNovo")->click();
    QCOMPARE(w->Status(), int(TFrmMdCadastro::Incluindo));
    QCOMPARE(w->campo("edtCodigo")->text(), QString());
    QCOMPARE(w->lista("cbxTipo")->currentIndex(), -1);
    QCOMPARE(w->gradeCfop()->rowCount(), 0);
    w->campo("edtCodigo")->setText(QStringLiteral("41001"));
    w->campo("edtNivel")->setText(QStringLiteral("3"));
    // Typed key by key into the field; the field shows the text in upper case.
    QTest::keyClicks(w->campo("edtNome"), QStringLiteral("devolucoes"));
    QCOMPARE(w->campo("edtNome")->text(), QStringLiteral("DEVOLUCOES"));
    // Index 1 of cbxTipo is the synthetic type, and index 3 of cbxNatureza is stored as "04", as
    // the checks after the save show.
    w->lista("cbxTipo")->setCurrentIndex(1);
    w->lista("cbxNatureza")->setCurrentIndex(3);
    // Every field is filled but the grid has no CFOP, so an insert is refused with a message
    // worded differently from the one for a change.
    w->botao("BtnMdSalvar")->click();
    QCOMPARE(m_prompter->last(), QStringLiteral("Você não preencheu todos os campos obrigatórios."));
    QCOMPARE(contaLinhas("tb_Registro0500SPED"), 3);

    m_db->exec(QStringLiteral("insert into cfop (cdCfop, dsCfop) values ('1202', 'DEVOLUCAO DE VENDA')"));
    w->campo("edtCfop")->setText(QStringLiteral("1202"));
    w->btnAddClick();
    // One CFOP in the grid is enough for the insert to go through.
    w->botao("BtnMdSalvar")->click();
    QCOMPARE(m_prompter->last(), QStringLiteral("Inclusão Ok!"));
    QCOMPARE(contaLinhas("tb_Registro0500SPED"), 4);
    // The new account is the one shown.
    QCOMPARE(w->campo("edtCodigo")->text(), QStringLiteral("41001"));
    QCOMPARE(w->lista("cbxTipo")->currentText(), QStringLiteral("S - Sintética (Grupo de contas)"));
    QCOMPARE(m_db->scalar(QStringLiteral("select dsNatureza from tb_Registro0500SPED where Codigo = '41001'")).toString(),
             QStringLiteral("04"));
}

void TestPlanoContasWindow::exclusaoDeContaComCfops()
{
    std::unique_ptr<TfrmRegistro0500> w = abre();
    w->mostraDados();
    const int links = contaLinhas("ContaContabilCFOP");
    // The first click finds no queued answer, so the confirmation is refused and nothing is
    // deleted.
    w->botao("BtnMdExcluir")->click();
    QCOMPARE(m_prompter->last(), QStringLiteral("Confirma a exclusão dessa conta?"));
    m_prompter->answers << true;
    // Confirmed this time, but 11201 still holds CFOP 1102, so the deletion is refused and neither
    // table loses a row.
    w->botao("BtnMdExcluir")->click();
    QCOMPARE(m_prompter->last(), QString::fromUtf8(cadastros::kMsgContaComCfops));
    QCOMPARE(contaLinhas("ContaContabilCFOP"), links);
    QCOMPARE(contaLinhas("tb_Registro0500SPED"), 3);
    QCOMPARE(w->campo("edtCodigo")->text(), QStringLiteral("11201"));
}

void TestPlanoContasWindow::telaEm1366x768()
{
    std::unique_ptr<TfrmRegistro0500> w = abre();
    w->resize(1366, 768);
    // Moves one row forward on the list before the data page is shown for the picture.
    w->BtnMdProximoClick();
    w->mostraDados();
    // ORVEL_SCREENSHOT_DIR comes from the build; the folder is created if it is missing, and the
    // test fails if the PNG cannot be written.
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    QVERIFY(w->grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/plano-contas-0500.png")));
}

QTEST_MAIN(TestPlanoContasWindow)
#include "tst_planocontaswindow.moc"
