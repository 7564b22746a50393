#include "JanelaTeste.h"
#include "NumeracaoFixture.h"
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/FormPrincipal.h"
#include "app/MolduraDeRolagem.h"
#include "cadastros/ConsultaNFemitidasWindow.h"
#include "config/AppSettings.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace orvel;
using namespace orvel::gui;

// The numbering check window: the grid of numbers without a note and notes
// without items, in red, with the walk's limits; the check on a thread and
// connection of its own that the window stops and waits for when it closes.
class TestNumeracaoWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void grade_data();
    void grade();
    void mesSemNotas();
    void fecharNoMeioParaEEsperaAVerificacao();

private:
    TFrmConsultaNFemitidas *abrePeloMenu();

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

namespace {

const QDate kMes(2026, 3, 1);

// A grid line as its eight cells joined by "|", with "*" first when red.
QString linha(QTableView *g, int r)
{
    QStringList celulas;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        celulas << g->model()->index(r, c).data().toString();
    const bool vermelha = g->model()->index(r, 0).data(Qt::ForegroundRole).value<QBrush>().color() == Qt::red;
    return (vermelha ? QStringLiteral("*") : QString()) + celulas.join(u'|');
}

} // namespace

void TestNumeracaoWindow::initTestCase()
{
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("ORVEL_CONFIG_DIR", m_dir.path().toUtf8());
}

void TestNumeracaoWindow::init()
{
    const QString file = m_dir.filePath(QStringLiteral("numeracao.db"));
    QFile::remove(file);
    m_db = openTestDatabase(file);
    m_db->exec(QStringLiteral("insert into Pessoa (cdPessoa, nmPessoa) values (7, 'CLIENTE')"));
    // 104: a number declared unused (situation 05), without items by nature;
    // 103: a hundred items, its amounts shown with a thousands point.
    for (const char *nota : {"100;-1;1", "103;4;100", "102;2;0", "104;5;0;E;5"})
        insereNotaPropria(*m_db, kMes, QString::fromLatin1(nota));
    m_prompter = std::make_unique<RecordingPrompter>();
    m_main = std::make_unique<FormPrincipal>(*m_db);
}

void TestNumeracaoWindow::cleanup()
{
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

TFrmConsultaNFemitidas *TestNumeracaoWindow::abrePeloMenu()
{
    m_prompter->passwords = {QStringLiteral("KLOMBAX7")};
    m_main->runCommand(QStringLiteral("conferenciaQuenvar"));
    const QList<QMdiSubWindow *> abertas = m_main->mdiArea()->subWindowList();
    return abertas.size() == 1 ? qobject_cast<TFrmConsultaNFemitidas *>(formDe(abertas.first())) : nullptr;
}

void TestNumeracaoWindow::grade_data()
{
    QTest::addColumn<bool>("todas");
    QTest::addColumn<QStringList>("linhas");

    const QString falta = QStringLiteral("*101") + QStringLiteral("|VERIFIQUE").repeated(7);
    const QString semItens = QStringLiteral("*102|102|03/03/2026|55|7|CLIENTE|0,00|");
    QTest::newRow("divergentes") << false << QStringList{falta, semItens};
    const QString comItens = QStringLiteral("103|103|05/03/2026|55|7|CLIENTE|1.050,00|1.050,00");
    const QString inutilizada = QStringLiteral("104|104|06/03/2026|55|7|CLIENTE|0,00|");
    QTest::newRow("todas") << true << QStringList{falta, semItens, comItens, inutilizada};
}

void TestNumeracaoWindow::grade()
{
    QFETCH(bool, todas);
    QFETCH(QStringList, linhas);

    TFrmConsultaNFemitidas *w = abrePeloMenu();
    QVERIFY(w);
    QCOMPARE(w->DtPicInicial()->date().day(), 1);
    w->DtPicInicial()->setDate(kMes.addDays(9)); // any day of the month
    w->escolheTodas(todas);
    // By keys: Enter on "Consultar"; at the end the focus is back on it, so
    // Enter after the closing message checks again and never closes.
    m_main->show();
    QApplication::setActiveWindow(m_main.get());
    QPushButton *consultar = w->findChild<QPushButton *>(QStringLiteral("btnConsultar"));
    consultar->setFocus();
    QTest::keyClick(consultar, Qt::Key_Return);
    QVERIFY(w->consultando());
    QTRY_VERIFY_WITH_TIMEOUT(!w->consultando(), 20000);
    QCOMPARE(m_prompter->last(), QStringLiteral("Consulta finalizada com sucesso!"));
    QCOMPARE(QApplication::focusWidget(), consultar);
    QTest::keyClick(consultar, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!w->consultando(), 20000);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);

    QCOMPARE(w->campo("edtDataUltimaNF")->text(), QStringLiteral("28/02/2026"));
    QCOMPARE(w->campo("edtNumeroUltimaNF")->text(), QStringLiteral("100"));
    QCOMPARE(w->campo("edtPeriodoInicial")->text(), QStringLiteral("01/03/2026"));
    QCOMPARE(w->campo("edtPeriodoFinal")->text(), QStringLiteral("31/03/2026"));
    QCOMPARE(w->campo("edtUltimaNFPeriodo")->text(), QStringLiteral("104"));
    QCOMPARE(w->campo("edtQuantidade")->text(), QStringLiteral("4"));
    QCOMPARE(w->barraNumeros()->value(), 100);
    QStringList obtidas;
    for (int r = 0; r < w->grade()->model()->rowCount(); ++r)
        obtidas << linha(w->grade(), r);
    QCOMPARE(obtidas, linhas);
    QCOMPARE(w->grade()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("N° NF"));
}

void TestNumeracaoWindow::mesSemNotas()
{
    TFrmConsultaNFemitidas w(m_main.get());
    w.DtPicInicial()->setDate(kMes.addMonths(1));
    clicaBotao(&w, "btnConsultar");
    QTRY_VERIFY_WITH_TIMEOUT(!w.consultando(), 20000);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Não existem notas emitidas nesse mês")});
    QVERIFY(w.campo("edtNumeroUltimaNF")->text().isEmpty());
    QCOMPARE(w.grade()->model()->rowCount(), 0);

    // NFC-e (model 65) of the fixture's month: none either.
    w.DtPicInicial()->setDate(kMes);
    w.escolheModelo(true);
    clicaBotao(&w, "btnConsultar");
    QTRY_VERIFY_WITH_TIMEOUT(!w.consultando(), 20000);
    QCOMPARE(m_prompter->messages.size(), 2);
    QCOMPARE(m_prompter->last(), QStringLiteral("Não existem notas emitidas nesse mês"));
}

void TestNumeracaoWindow::fecharNoMeioParaEEsperaAVerificacao()
{
    std::atomic<int> chamadas{0};
    std::atomic<bool> comecou{false}, interrompida{false}, terminou{false};
    std::atomic<bool> outraConexao{false};
    const QString principal = m_db->connectionName();
    // A check that walks until it is told to stop, then takes a moment to end.
    auto lenta = [&](Database &db, const QDate &, const QString &, bool, const std::function<bool()> &interrompe,
                     const cadastros::AvancoNumeracao &avanca) {
        ++chamadas;
        outraConexao = db.connectionName() != principal && QThread::currentThread() != qApp->thread();
        comecou = true;
        QElapsedTimer limite;
        limite.start();
        for (qint64 n = 1; !interrompe() && limite.elapsed() < 20000; ++n) {
            avanca(n % 100, 100);
            QThread::msleep(5);
        }
        interrompida = interrompe();
        QThread::msleep(200);
        terminou = true;
        return cadastros::ResultadoNumeracao{};
    };
    auto *w = new TFrmConsultaNFemitidas(m_main.get(), lenta);
    w->setAttribute(Qt::WA_DeleteOnClose);
    m_main->show();
    m_main->mostraNaArea(w);
    QApplication::setActiveWindow(m_main.get());
    QPointer<TFrmConsultaNFemitidas> janela = w;
    // Started by Enter on "Consultar".
    QPushButton *consultar = w->findChild<QPushButton *>(QStringLiteral("btnConsultar"));
    consultar->setFocus();
    QTest::keyClick(consultar, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(comecou.load(), 10000);
    QVERIFY(w->consultando());
    // "Consultar" while the check runs does nothing.
    clicaBotao(w, "btnConsultar");
    w->btnConsultarClick();
    QCOMPARE(chamadas.load(), 1);

    // Esc over the running check asks first, "Não" the default: the window
    // and the check stay.
    m_prompter->answers = {false};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("questionDefaultNo"));
    QCOMPARE(m_prompter->last(),
             QStringLiteral("O trabalho desta janela ainda está em andamento. Deseja cancelá-lo e sair?"));
    QVERIFY(janela && w->consultando());
    QVERIFY(!interrompida.load());
    // "Sim" closes it; the window waited for the check to end before it went.
    m_prompter->messages.clear();
    m_prompter->answers = {true};
    QVERIFY(subJanelaDe(w)->close());
    QVERIFY(interrompida.load());
    QVERIFY(terminou.load());
    QVERIFY(outraConexao.load());
    QTRY_VERIFY(janela.isNull());
    QVERIFY(m_main->findChildren<QThread *>().isEmpty());
    QCOMPARE(m_prompter->texts(),
             QStringList{QStringLiteral("O trabalho desta janela ainda está em andamento. Deseja cancelá-lo e sair?")});
}

QTEST_MAIN(TestNumeracaoWindow)
#include "tst_numeracaowindow.moc"
