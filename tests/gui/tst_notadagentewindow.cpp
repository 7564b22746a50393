/*
 * Tests the Nota da Gente window on a database with two notes numbered 100 in November 2026,
 * differing in status and person, only one of them with an address. The window gets a reference
 * date and opens with a period of one month ending on it; the list, the listed count, the selected
 * note's fields and its product grid follow the dates and the typed filter. Generating writes the
 * listed notes to a text file under the folder set in settings, in a subfolder named after the
 * current month, and the send step reports the missing service address.
 */
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "config/AppSettings.h"
#include "declaracoes/NotaDaGenteWindow.h"
#include "sped/LinhasDoArquivo.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;

// The Nota da Gente window: the period's list and its filter, the data of
// the selected note, the file of the listed notes saved in the configured
// folder and shown, and "Enviar" telling what keeps the file from the
// service. Its menu entry stays hidden.
class TestNotaDaGenteWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listaEDadosDaNota();
    void geraOsListadosEEnvia();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestNotaDaGenteWindow::initTestCase()
{
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
    // The generated files go under the "NDG" folder set here, once for the class.
    AppSettings().setValue(QStringLiteral("Saida/PastaNotaDaGente"), m_dir.filePath(QStringLiteral("NDG")));
}

void TestNotaDaGenteWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("ndg.db"));
    QFile::remove(file);
    m_db = openTestDatabase(file);
    // Both notes share number 100 and differ in dsStatus and cdPessoa; person 11's note has no
    // effective date, no address and no ICMS on its single item.
    for (const char *sql :
         {"insert into configuracao (cdConfiguracao, dsCGC, dsUF) values (1, '12.345.678/0001-95', 'SE')",
          "insert into cfop (cdCfop, dsCfop) values ('5102', 'VENDA DE MERCADORIA')",
          "insert into Pessoa (cdPessoa, nmPessoa) values (10, 'CLIENTE UM LTDA'), (11, 'MARIA SEM ENDERECO')",
          "insert into Endereco (cdPessoa, nmLogradouro, nrNumero, dsBairro, dsUf) values (10, 'RUA A', '5', "
          "'CENTRO', 'SE')",
          "insert into produto (cdProduto, nmProduto, dsUnidade, dsMercosul) values (1, 'ARROZ', 'UN', '10063021')",
          "insert into Lancto (dsLancamento, dsStatus, cdPessoa, dtEmissao, Dt_Efefiva_E_S, dsCFOP, vlValor, "
          "vlValorProd, vlAcrescimo, vlFrete, vlDesconto, vlIPI_Nota, vlDespAcessorias, nrBaseCalculoICMS, "
          "nrValorICMS, nrBaseICMSSub, nrICMSSub) values "
          "('100', 'E', 10, '2026-11-03 10:15:00', '2026-11-03 10:15:00', '5102', 20, 20, 0, 0, 0, 0, 0, 20, 3.6, 0, 0), "
          "('100', 'X', 11, '2026-11-30 20:14:00', null, '5102', 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
          "insert into itelcto (dsLancamento, dsStatus, cdPessoa, cdIteLcto, cdProduto, nrQtd, vlUnitario_Bruto, "
          "nrAliquotaICMS, nrAliquotaIPI, nrValorIPI) values ('100', 'E', 10, 1, 1, 2, 10, 18, 0, 0), "
          "('100', 'X', 11, 1, 1, 1, 7, 0, 0, 0)"})
        m_db->exec(QString::fromUtf8(sql));
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
}

void TestNotaDaGenteWindow::cleanup()
{
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

void TestNotaDaGenteWindow::listaEDadosDaNota()
{
    QAction *entrada = m_main->findChild<QAction *>(QStringLiteral("notaDaGente"));
    QVERIFY(entrada);
    // The menu entry exists but stays hidden.
    QVERIFY(!entrada->isVisible());

    auto w = std::make_unique<TFormNotaCidada>(m_main.get(), QDate(2026, 12, 10));
    QCOMPARE(w->windowTitle(), QStringLiteral("Nota Fiscal Cidadã --- Geração do Arquivo para envio"));
    // A reference date of 10 December opens the period a month back, on 10 November.
    QCOMPARE(w->DTInicial()->date(), QDate(2026, 11, 10));
    QCOMPARE(w->DTFinal()->date(), QDate(2026, 12, 10));
    QCOMPARE(w->CBXFiltro()->currentText(), QStringLiteral("Nenhum"));
    // Only the evening note of the 30th is on or after the 10th.
    QCOMPARE(w->lblListados()->text(), QStringLiteral("Listados--> 1"));

    // Moving the start to 1 November brings in the note of the 3rd, listed first.
    w->DTInicial()->setDate(QDate(2026, 11, 1));
    QCOMPARE(w->lblListados()->text(), QStringLiteral("Listados--> 2"));
    QCOMPARE(w->grade()->item(0, 1)->text(), QStringLiteral("CLIENTE UM LTDA"));
    // The fields already show the first row's note, without any selection.
    QCOMPARE(w->campo("edtNome"), QStringLiteral("CLIENTE UM LTDA"));
    QCOMPARE(w->campo("edtNatOp"), QStringLiteral("VENDA DE MERCADORIA"));
    // The total 20,00 is two units at 10 on the one item, written with a decimal comma.
    QCOMPARE(w->campo("edtTotalNF"), QStringLiteral("20,00"));
    QCOMPARE(w->gradeProdutos()->rowCount(), 1);
    QCOMPARE(w->gradeProdutos()->item(0, 5)->text(), QStringLiteral("20,00"));

    // The second note of the same number is its own document.
    w->grade()->selectRow(1);
    QCOMPARE(w->campo("edtNome"), QStringLiteral("MARIA SEM ENDERECO"));
    QCOMPARE(w->gradeProdutos()->rowCount(), 1);
    // The other note's single item is one unit at 7.
    QCOMPARE(w->gradeProdutos()->item(0, 5)->text(), QStringLiteral("7,00"));

    // Choosing the kind does not reload; typing does.
    w->CBXFiltro()->setCurrentIndex(2);
    QCOMPARE(w->lblListados()->text(), QStringLiteral("Listados--> 2"));
    w->EdtConsulta()->setText(QStringLiteral("maria"));
    // Lower-case "maria" still finds "MARIA SEM ENDERECO", so the name filter ignores case.
    QCOMPARE(w->lblListados()->text(), QStringLiteral("Listados--> 1"));
}

void TestNotaDaGenteWindow::geraOsListadosEEnvia()
{
    // The window is owned by the main window's area; the QPointer below tells whether it was
    // deleted.
    auto *w = new TFormNotaCidada(m_main.get(), QDate(2026, 11, 30));
    m_main->show();
    m_main->mostraNaArea(w);
    QApplication::setActiveWindow(m_main.get());
    QPointer<TFormNotaCidada> janela(w);
    w->DTInicial()->setDate(QDate(2026, 11, 1));
    w->CBXFiltro()->setCurrentIndex(1);
    // The first kind searches the number, and "100" keeps both notes.
    w->EdtConsulta()->setText(QStringLiteral("100"));
    QCOMPARE(w->lblListados()->text(), QStringLiteral("Listados--> 2"));
    w->CBXFiltro()->setCurrentIndex(2);
    // The second kind searches the name, and "CLIENTE" keeps one of them.
    w->EdtConsulta()->setText(QStringLiteral("CLIENTE"));
    QCOMPARE(w->lblListados()->text(), QStringLiteral("Listados--> 1"));
    // "Enviar" stays disabled until a file has been generated.
    QVERIFY(!w->btnEnviar()->isEnabled());

    // By keys: Enter on "Gerar Arquivo"; Esc while the file is written asks
    // first, "Não" the default, and the window and its work stay.
    auto *gerar = w->findChild<QPushButton *>(QStringLiteral("btnGerar"));
    gerar->setFocus();
    QTest::keyClick(gerar, Qt::Key_Return);
    // The work is still running when the key returns, which lets Esc arrive in the middle of it.
    QVERIFY(w->ocupada());
    // The recorded answer false means the user picks "Não".
    m_prompter->answers = {false};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("questionDefaultNo"));
    QCOMPARE(m_prompter->last(),
             QStringLiteral("O trabalho desta janela ainda está em andamento. Deseja cancelá-lo e sair?"));
    QVERIFY(janela);
    // The generation carries on after the refused close and ends by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!w->ocupada(), 20000);
    // The subfolder takes the month of the run, not of the period; the file takes the period's
    // dates.
    const QString mes = QDate::currentDate().toString(QStringLiteral("MM-yyyy"));
    const QString caminho = m_dir.filePath(QStringLiteral("NDG/%1/01-11-2026  - 30-11-2026 .txt").arg(mes));
    QCOMPARE(w->arquivoSalvo(), caminho);
    QVERIFY2(QFile::exists(caminho), qPrintable(m_prompter->texts().join(u'\n')));
    // The final message tells where the file was saved.
    QVERIFY(m_prompter->last().contains(caminho));
    // Page 1 shows the lines of the generated file.
    QCOMPARE(w->paginas()->currentIndex(), 1);
    // The listed note alone: 10, 20, 30, 40, 50, 60 and 90.
    QCOMPARE(w->linhas()->rowCount(), 7);
    // The last line's count fields show 1 for each.
    QCOMPARE(w->linhas()->linha(6), QStringLiteral("90|00001|00001|00001|00001|00001"));
    QVERIFY(w->btnEnviar()->isEnabled());

    // Sending goes past the file check and stops at the missing service address, told in its
    // message.
    w->enviarArquivo();
    QTRY_VERIFY_WITH_TIMEOUT(!w->ocupada(), 20000);
    QVERIFY2(m_prompter->last().startsWith(QStringLiteral("O endereço do serviço Nota da Gente não está configurado")),
             qPrintable(m_prompter->last()));
}

QTEST_MAIN(TestNotaDaGenteWindow)
#include "tst_notadagentewindow.moc"
