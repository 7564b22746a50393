/*
 * Exercises the windows for communication service bills and for energy, water and gas bills:
 * listing, searching, entering, editing and deleting. It also covers the CFOP lookup opened from a
 * bill and the SPED Fiscal block C lines produced from a saved bill. init seeds a company, three
 * suppliers, a set of CFOP codes and three CSTs into a fresh database for each test, then builds
 * the main form on it. List windows are opened through abre, which waits for their background
 * load. Dialogs are either reached from a list or built directly with std::nullopt for a new bill,
 * and prompts and their answers go through the RecordingPrompter.
 */
#include "RecordingPrompter.h"
#include "SpedFixture.h"

#include "app/FormPrincipal.h"
#include "cadastros/CfopWindow.h"
#include "cadastros/ContaComunicacaoWindow.h"
#include "cadastros/ContaFornecimentoWindow.h"
#include "sped/fiscal/BlocoC.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;
using namespace spedfixture;

namespace {

// Types an amount as a clerk does and leaves the field.
void digita(QLineEdit *campo, const QString &texto)
{
    // setText alone does not emit editingFinished, so the signal is emitted here to run the
    // field's reformatting and checks, as leaving the field would.
    campo->setText(texto);
    emit campo->editingFinished();
}

int indiceDoCodigo(QComboBox *lista, const QString &codigo)
{
    // Matches on item data, not on text. An absent code gives -1, and setCurrentIndex(-1) then
    // leaves the list with no selection.
    return lista->findData(codigo);
}

} // namespace

class TestContasServicosWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void comunicacaoListaEGrava();
    void comunicacaoDatas();
    void fornecimentoComConsultaDeCfop();
    void fornecimentoListaEExclui();

private:
    // Builds a list window on the main form and waits for its load; construction alone must start
    // the load, since no reload is called. The lambda lets QTRY_VERIFY return on failure inside a
    // function that returns a value.
    template <typename Lista>
    std::unique_ptr<Lista> abre();

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestContasServicosWindow::initTestCase()
{
    // Set once, before any form exists, so settings and configuration stay in the temporary
    // directory.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestContasServicosWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("contas.db"));
    // Removes the previous test's file so that every test starts from the same seed.
    QFile::remove(file);
    m_db = openTestDatabase(file);
    company(*m_db);
    // Suppliers 30 and 31 share one name and differ in code and CNPJ, so a choice between them can
    // only be told apart by its code.
    person(*m_db, 30, "J", "COMPANHIA DE ENERGIA", "11.222.333/0001-81");
    person(*m_db, 31, "J", "COMPANHIA DE ENERGIA", "11.222.333/0002-62");
    person(*m_db, 40, "J", "OPERADORA DE TELEFONIA", "22.333.444/0001-90");
    // Seven CFOP codes are seeded: six begin with 1, and one, 5102, begins with 5.
    m_db->exec(QStringLiteral(
        "insert into cfop (cdCfop, dsCfop, dsCFOP_Sai_na_Nota) values ('1100', 'COMPRAS', '5100'), ('1102', "
        "'COMPRA PARA COMERCIALIZAÇÃO', '5102'), ('1250', 'COMPRAS DE ENERGIA ELÉTRICA', '5250'), ('1252', "
        "'COMPRA DE ENERGIA ELÉTRICA POR ESTABELECIMENTO INDUSTRIAL', '5252'), ('1253', 'COMPRA DE ENERGIA "
        "ELÉTRICA POR ESTABELECIMENTO COMERCIAL', '5253'), ('1303', 'AQUISIÇÃO DE SERVIÇO DE COMUNICAÇÃO', "
        "'5303'), ('5102', 'VENDA', '5102')"));
    m_db->exec(QStringLiteral("insert into codigost (dsSituacaoTributaria) values ('000'), ('090'), ('100')"));
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
    m_main->session().userName = QStringLiteral("ANA");
    m_main->session().cdPessoa = 5;
}

void TestContasServicosWindow::cleanup()
{
    // The main form was built on *m_db, so it is released before the database.
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

template <typename Lista>
std::unique_ptr<Lista> TestContasServicosWindow::abre()
{
    auto w = std::make_unique<Lista>(m_main.get());
    [&] { QTRY_VERIFY(!w->carregando()); }();
    return w;
}

void TestContasServicosWindow::comunicacaoListaEGrava()
{
    std::unique_ptr<TfrmContaComunicacao> w = abre<TfrmContaComunicacao>();
    QCOMPARE(w->windowTitle(), QStringLiteral("Nota fiscal de serviço de comunicação ou telecomunicação"));
    // This window shows no date filter.
    QVERIFY(!w->dtIni()->isVisibleTo(w.get()));
    QCOMPARE(w->linhasVisiveis(), 0);

    QTest::mouseClick(w->botaoNovo(), Qt::LeftButton);
    TfrmDadosContaComunicacao *dados = w->dados();
    QVERIFY(dados);
    QCOMPARE(dados->windowTitle(), QStringLiteral("Dados da nota fiscal de serviço de comunicação ou "
                                                  "telecomunicação"));
    QCOMPARE(dados->lista("cbxModelo")->currentText(),
             QStringLiteral("22 - Nota Fiscal de Serviço de Telecomunicação."));
    QCOMPARE(dados->lista("CbxEmitente")->currentText(), QStringLiteral("1 - Terceiros"));
    // Six of the seven seeded CFOPs are offered, all but 5102, along with two of the three seeded
    // CSTs.
    QCOMPARE(dados->lista("cbxCFOP")->count(), 6); // entries only
    QCOMPARE(dados->lista("CbxCST")->count(), 2);  // service CSTs only

    // With nothing filled in, the supplier is the first required field reported.
    dados->salvar();
    QCOMPARE(m_prompter->last(), QStringLiteral("O campo \"Fornecedor\" é obrigatório e deve ser preenchido."));
    // Required fields left empty show their marker; a total of zero is empty.
    dados->lista("CbxParticipante")->setCurrentIndex(0);
    dados->lista("CbxParticipante")->setCurrentIndex(-1);
    QVERIFY(!dados->findChild<QLabel *>(QStringLiteral("mrcCbxParticipante"))->isHidden());
    digita(dados->campo("edtTotal"), QStringLiteral("0"));
    QVERIFY(!dados->findChild<QLabel *>(QStringLiteral("mrcedtTotal"))->isHidden());
    dados->lista("CbxParticipante")->setCurrentIndex(indiceDoCodigo(dados->lista("CbxParticipante"), "40"));
    QCOMPARE(dados->lista("CbxParticipante")->currentText(), QStringLiteral("40 - OPERADORA DE TELEFONIA"));
    dados->campo("edtNumero")->setText(QStringLiteral("7001"));
    dados->campo("edtSerie")->setText(QStringLiteral("U"));
    // The thousands point is dropped, so "1.234,56" becomes "1234,56", and the marker hides
    // because the total is no longer zero.
    digita(dados->campo("edtTotal"), QStringLiteral("1.234,56"));
    QCOMPARE(dados->campo("edtTotal")->text(), QStringLiteral("1234,56"));
    QVERIFY(dados->findChild<QLabel *>(QStringLiteral("mrcedtTotal"))->isHidden());
    digita(dados->campo("edtServico"), QStringLiteral("1234,56"));
    dados->lista("CbxCST")->setCurrentText(QStringLiteral("000"));
    dados->lista("cbxCFOP")->setCurrentText(QStringLiteral("1303"));
    // Index 0 of the subscriber type is stored as 1 and listed as "1 - Comercial/Industrial".
    dados->lista("cbxTipoAssinante")->setCurrentIndex(0);
    dados->salvar();
    QCOMPARE(m_prompter->last(), QStringLiteral("Salvo com sucesso!"));
    QTRY_COMPARE(w->linhasVisiveis(), 1);
    QTRY_VERIFY(!w->dados());

    Cursor c = m_db->cursor(QStringLiteral("select typeof(VL_DOC), VL_DOC, SUB, COD_PART, TP_ASSINANTE from "
                                           "contaComunicacao"));
    QVERIFY(c.next());
    // VL_DOC is stored as a real: 1234,56 equals 1 234 560 000 millionths. SUB was left empty and
    // is stored as null.
    QCOMPARE(c.texto(0), QStringLiteral("real"));
    QCOMPARE(c.valor(1), Valor::deMilionesimos(1'234'560'000));
    QVERIFY(c.nulo(2));
    QCOMPARE(c.inteiro(3), 40);
    QCOMPARE(c.inteiro(4), 1);
    // The cursor is closed before the table is used again.
    c.fecha();
    QCOMPARE(w->grade()->model()->index(0, 1).data().toString(), QStringLiteral("40 - OPERADORA DE TELEFONIA"));
    QCOMPARE(w->grade()->model()->index(0, 3).data().toString(),
             QStringLiteral("22 - Nota Fiscal de Serviço de Telecomunicação."));
    QCOMPARE(w->grade()->model()->index(0, 18).data().toString(), QStringLiteral("1 - Comercial/Industrial"));

    // A supplier search that is not a number shows every bill.
    w->tipoDeBusca()->setCurrentIndex(0);
    w->valorDeBusca()->setEditText(QStringLiteral("OPERADORA"));
    w->aplicaBusca();
    QCOMPARE(w->linhasVisiveis(), 1);
    w->valorDeBusca()->setEditText(QStringLiteral("41"));
    w->aplicaBusca();
    QCOMPARE(w->linhasVisiveis(), 0);
    w->removeBusca();

    // The edit keeps the number, the issuer and the supplier.
    emit w->grade()->doubleClicked(w->grade()->model()->index(0, 0));
    QVERIFY(w->dados());
    // Each of these is locked, and the saved CST is loaded back into its list.
    QVERIFY(w->dados()->campo("edtNumero")->isReadOnly());
    QVERIFY(!w->dados()->lista("CbxParticipante")->isEnabled());
    QVERIFY(!w->dados()->lista("CbxEmitente")->isEnabled());
    QCOMPARE(w->dados()->lista("CbxCST")->currentText(), QStringLiteral("000"));
    w->dados()->close();

    w->grade()->setCurrentIndex(w->grade()->model()->index(0, 0));
    // The queued true answers the delete confirmation, whose text names the note number. The row
    // disappears only after a background reload, hence the wait.
    m_prompter->answers << true;
    QTest::mouseClick(w->botaoExcluir(), Qt::LeftButton);
    QCOMPARE(m_prompter->messages.at(m_prompter->messages.size() - 1).text,
             QStringLiteral("Deseja realmente excluir a nota de número: 7001"));
    QTRY_COMPARE(w->linhasVisiveis(), 0);
}

void TestContasServicosWindow::comunicacaoDatas()
{
    // std::nullopt builds the dialog for a new bill.
    TfrmDadosContaComunicacao dados(m_main.get(), std::nullopt);
    dados.emissao()->setDate(QDate(2024, 3, 5));
    dados.entrada()->setDate(QDate(2024, 3, 10));
    QVERIFY(m_prompter->messages.isEmpty());
    // 12/03 is after the 10/03 entry date, so an error is shown and the issue date snaps to the
    // entry date rather than back to 05/03.
    dados.emissao()->setDate(QDate(2024, 3, 12));
    QCOMPARE(m_prompter->last(), QStringLiteral("A data de emissão deve ser menor ou igual à data de "
                                                "aquisição/prestação do serviço."));
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("error"));
    QCOMPARE(dados.emissao()->date(), QDate(2024, 3, 10));
    // In the same way, 01/03 is before the 10/03 issue date, so the entry date is set back to
    // 10/03.
    dados.entrada()->setDate(QDate(2024, 3, 1));
    QCOMPARE(m_prompter->last(), QStringLiteral("A data de aquisição/prestação do serviço deve ser maior ou igual à "
                                                "data de emissão."));
    QCOMPARE(dados.entrada()->date(), QDate(2024, 3, 10));
}

void TestContasServicosWindow::fornecimentoComConsultaDeCfop()
{
    TFormDadosTbFornecimento dados(m_main.get(), std::nullopt);
    // Shown so that focus, key clicks and the minimized state behave as they do on screen.
    dados.show();
    QCOMPARE(dados.windowTitle(), QStringLiteral("Dados da Conta de Energia, Água, Gás"));
    QCOMPARE(dados.campo("edtTotalDocumento")->text(), QStringLiteral("0,00"));
    QVERIFY(!dados.lista("CbxEmitente")->isEnabled());

    // Water has no connection type or voltage group; gas has the classes of
    // electricity.
    QComboBox *tipo = dados.lista("CbxTipoConta");
    // Model 29 offers 26 consumption classes and no connection type; 28 offers 8 classes and is
    // written to dsModelo; 06 enables the connection type.
    tipo->setCurrentIndex(indiceDoCodigo(tipo, "29"));
    QCOMPARE(dados.lista("CbxClasseConsumo")->count(), 26);
    QVERIFY(!dados.lista("CbxTipoLigacao")->isEnabled());
    tipo->setCurrentIndex(indiceDoCodigo(tipo, "28"));
    QCOMPARE(dados.lista("CbxClasseConsumo")->count(), 8);
    QCOMPARE(dados.conta().dsModelo, QStringLiteral("28"));
    tipo->setCurrentIndex(indiceDoCodigo(tipo, "06"));
    QVERIFY(dados.lista("CbxTipoLigacao")->isEnabled());

    // Two suppliers of one name: the one chosen is the one kept.
    QComboBox *fornecedor = dados.lista("CbxParticipante");
    // The two suppliers show the same text. Picking by code 31, and later reading 31 from
    // cdParticipante in the table, proves the code is what gets saved.
    QCOMPARE(fornecedor->itemText(0), fornecedor->itemText(1));
    fornecedor->setCurrentIndex(indiceDoCodigo(fornecedor, "31"));
    dados.campo("edtLancamento")->setText(QStringLiteral("9001"));
    dados.campo("edtSerie")->setText(QStringLiteral("1"));
    dados.emissao()->setDate(QDate(2024, 3, 2));
    dados.entrada()->setDate(QDate(2024, 3, 4));
    dados.lista("CbxClasseConsumo")->setCurrentIndex(0);
    QComboBox *ligacao = dados.lista("CbxTipoLigacao");
    ligacao->setCurrentIndex(indiceDoCodigo(ligacao, "3"));
    QComboBox *tensao = dados.lista("CbxGrupoTensao");
    tensao->setCurrentIndex(0);
    // Delete clears the voltage group to no selection.
    QTest::keyClick(tensao, Qt::Key_Delete);
    QCOMPARE(tensao->currentIndex(), -1);
    digita(dados.campo("edtTotalDocumento"), QStringLiteral("1.234,56"));
    // "1.000" is read as one thousand and shown as "1000,00".
    digita(dados.campo("edtTotalFornecido"), QStringLiteral("1.000"));
    QCOMPARE(dados.campo("edtTotalFornecido")->text(), QStringLiteral("1000,00"));
    digita(dados.campo("edtBaseIcms"), QStringLiteral("1000"));
    digita(dados.campo("edtAliquota"), QStringLiteral("18"));
    digita(dados.campo("edtIcms"), QStringLiteral("180"));
    dados.lista("CbxST")->setCurrentText(QStringLiteral("000"));

    // "*" in the CFOP opens the lookup of the entries that suit a bill.
    QLineEdit *cfop = dados.campo("edtCfop");
    // The "*" is taken as a command rather than typed. The field stays empty, a TFrmCFOP child
    // opens with vTipoForm 5, and the bill dialog is minimized while the lookup is open.
    cfop->setFocus();
    QTest::keyClick(cfop, '*');
    auto *consulta = dados.findChild<TFrmCFOP *>();
    QVERIFY(consulta);
    QVERIFY(cfop->text().isEmpty());
    QCOMPARE(consulta->windowTitle(), QStringLiteral("Consulta de CFOP"));
    QCOMPARE(consulta->vTipoForm(), 5);
    QVERIFY(dados.isMinimized());
    // The lookup filters as the user types: "11" leaves only 1102 among the seeded codes, and the
    // counter reads "Listados--> 1".
    QTest::keyClicks(consulta->pesquisa(), QStringLiteral("11"));
    QCOMPARE(consulta->grade()->rowCount(), 1);
    QCOMPARE(consulta->grade()->item(0, 0)->text(), QStringLiteral("1102"));
    QCOMPARE(consulta->contador()->text(), QStringLiteral("Listados--> 1"));
    // Enter on an empty list leaves the lookup open.
    QTest::keyClicks(consulta->pesquisa(), QStringLiteral("9"));
    QCOMPARE(consulta->grade()->rowCount(), 0);
    QTest::keyClick(consulta->pesquisa(), Qt::Key_Return);
    QVERIFY(consulta->isVisible());
    consulta->pesquisa()->clear();
    QTest::keyClicks(consulta->pesquisa(), QStringLiteral("125"));
    QCOMPARE(consulta->grade()->rowCount(), 2);
    // "125" leaves two rows; Down moves to the second row, and Return puts 1253 into the field.
    // The lookup is removed later, hence the wait, and the bill dialog is restored.
    QTest::keyClick(consulta->pesquisa(), Qt::Key_Down);
    QTest::keyClick(consulta->pesquisa(), Qt::Key_Return);
    QCOMPARE(cfop->text(), QStringLiteral("1253"));
    QTRY_VERIFY(!dados.findChild<TFrmCFOP *>());
    QVERIFY(!dados.isMinimized());

    dados.salvar();
    QCOMPARE(m_prompter->last(), QStringLiteral("Salvo com sucesso!"));
    QCOMPARE(m_db->scalar(QStringLiteral("select cdParticipante from tbFornecimento")).toInt(), 31);

    // The SPED Fiscal file of the month carries the bill typed here, worked
    // out from the layout.
    FixedProcedures procs(*m_db);
    // FixedProcedures and march2024 give the period in which the bill's March 2024 dates fall.
    const sped::MemoryLineSink sink = geraBloco<sped::fiscal::TBlocoC>(*m_db, procs, march2024());
    // Dates are written as DDMMYYYY, so 2 March 2024 becomes 02032024. Amounts keep a comma and
    // two decimals, and nine more separators close the line.
    QCOMPARE(linesOf(sink, "C500"),
             QStringList({"|C500|0|1|31|06|00|1||01|9001|02032024|04032024|1234,56|0,00|1000,00|0,00|0,00|0,00|"
                          "1000,00|180,00|0,00|0,00||0,00|0,00|3||||||3550308"
                          + QString(9, u'|')}));
    // The C590 line totals the bill under its CST 000, CFOP 1253 and 18,00 rate: 1234,56 for the
    // document, 1000,00 for the base and 180,00 for the ICMS.
    QCOMPARE(linesOf(sink, "C590"), QStringList({"|C590|000|1253|18,00|1234,56|1000,00|180,00|0,00|0,00|0,00||"}));
}

void TestContasServicosWindow::fornecimentoListaEExclui()
{
    // Two bills are saved directly through the register, with models 29 and 06. Both are dated
    // today, so the window's default period includes them.
    cadastros::ContaFornecimento f;
    f.dsModelo = QStringLiteral("29");
    f.cdParticipante = QStringLiteral("30");
    f.dsNumDoc = QStringLiteral("8001");
    f.dtEmissao = f.dtEntradaSaida = QDate::currentDate();
    f.vlTotalDocumento = f.vlTotalFornecido = Valor::inteiro(80);
    f.cfop = QStringLiteral("1102");
    f.cst = QStringLiteral("090");
    cadastros::CadastroContaFornecimento(*m_db).salva(f, true);
    f.dsModelo = QStringLiteral("06");
    f.dsNumDoc = QStringLiteral("8002");
    cadastros::CadastroContaFornecimento(*m_db).salva(f, true);

    std::unique_ptr<TFrmRegistroConta> w = abre<TFrmRegistroConta>();
    QCOMPARE(w->windowTitle(), QStringLiteral("Registro de Conta de Energia, Gás e Água"));
    // The default period ends 30 days after it starts.
    QCOMPARE(w->dtFim()->date().addDays(-30), w->dtIni()->date());
    QCOMPARE(w->linhasVisiveis(), 2);
    // Model 29 is listed as "Água", and the amount 80 as "80,00".
    QCOMPARE(w->grade()->model()->index(0, 1).data().toString(), QStringLiteral("Água"));
    QCOMPARE(w->grade()->model()->index(0, 3).data().toString(), QStringLiteral("80,00"));
    // Changing the search type filters at once, without aplicaBusca: type 1 keeps only the 06
    // bill, 8002, and type 0 shows both again.
    w->tipoDeBusca()->setCurrentIndex(1);
    QCOMPARE(w->linhasVisiveis(), 1);
    QCOMPARE(w->grade()->model()->index(0, 0).data().toString(), QStringLiteral("8002"));
    w->tipoDeBusca()->setCurrentIndex(0);
    QCOMPARE(w->linhasVisiveis(), 2);

    // An edit finds its supplier by code and keeps it.
    emit w->grade()->doubleClicked(w->grade()->model()->index(0, 0));
    QVERIFY(w->dados());
    // The edit dialog selects the supplier by its stored code, 30, not by name.
    QCOMPARE(w->dados()->lista("CbxParticipante")->currentData().toString(), QStringLiteral("30"));
    QVERIFY(!w->dados()->lista("CbxParticipante")->isEnabled());
    QVERIFY(!w->dados()->lista("CbxTipoLigacao")->isEnabled());
    w->dados()->close();

    w->grade()->setCurrentIndex(w->grade()->model()->index(0, 0));
    m_prompter->answers << true;
    QTest::mouseClick(w->botaoExcluir(), Qt::LeftButton);
    // The confirmation is the second-to-last message because a success message follows the delete.
    QCOMPARE(m_prompter->messages.at(m_prompter->messages.size() - 2).text,
             QStringLiteral("Confirma a exclusão deste registro?"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Registro excluido!"));
    QTRY_COMPARE(w->linhasVisiveis(), 1);
}

QTEST_MAIN(TestContasServicosWindow)
#include "tst_contasservicoswindow.moc"
