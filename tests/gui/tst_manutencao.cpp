/*
 * Tests the main window's maintenance: a database update runner taken from settings, started when
 * the main window is built and again by a click on its label, and version checks against the
 * ProgramasQuenvar table and a server folder. init gives each test a folder named after the test
 * function, holding its settings file and database, so a runner written by one test is never
 * configured in another. The runner is a shell script beside the settings file that logs its
 * arguments and runs and writes its outcome to LogRodascript.ini. The helpers le and programas
 * read back those files and the table, so tests can confirm the version checks leave the table as
 * it was.
 */
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "app/AtualizacaoDaBase.h"
#include "app/FormPrincipal.h"
#include "app/VerificacaoDeVersao.h"
#include "config/AppSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;

// The maintenance of the main window: the configured database update runner
// (its label, its outcome, the retry) and the version checks, which only
// tell of a newer version.
class TestManutencao : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void semComandoNadaRoda();
    void atualizadorComSeusArgumentos();
    void atualizadorComErroETentativaNova();
    void versaoMaisNovaSoAvisa();
    void verificacaoPeriodicaAvisaUmaVez();
    void erroDoBancoSoQuandoPedido();
    void copiaMaisNovaNoServidor();

private:
    // The runner: a program of the test's folder that writes down its
    // arguments and each run, then its outcome (the text of "erro.txt").
    QString criaAtualizador();
    // The main window's message label, found by its object name.
    QLabel *rotulo() const { return m_main->findChild<QLabel *>(QStringLiteral("lblMensagem")); }
    QString le(const char *arquivo) const;
    QStringList programas() const;

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_main;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestManutencao::initTestCase()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.9.1"));
}

void TestManutencao::init()
{
    // A fresh settings file and folder per test.
    const QString pasta = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()));
    QDir().mkpath(pasta);
    qputenv("ORVEL_SETTINGS", (pasta + QStringLiteral("/settings.ini")).toUtf8());
    m_db = openTestDatabase(pasta + QStringLiteral("/m.db"));
    m_prompter = std::make_unique<RecordingPrompter>();
}

void TestManutencao::cleanup()
{
    m_main.reset();
    m_prompter.reset();
    m_db.reset();
}

QString TestManutencao::le(const char *arquivo) const
{
    // Files are read from the folder of the current settings file, which init made per test; a
    // file that cannot be opened reads as an empty string.
    QFile f(QFileInfo(QString::fromLocal8Bit(qgetenv("ORVEL_SETTINGS"))).dir().filePath(QLatin1String(arquivo)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString TestManutencao::criaAtualizador()
{
    const QDir pasta = QFileInfo(QString::fromLocal8Bit(qgetenv("ORVEL_SETTINGS"))).dir();
    // The program's name holds a space, so the configured command quotes its path and the test
    // checks it still starts.
    const QString programa = pasta.filePath(QStringLiteral("roda script"));
    QFile f(programa);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // The script moves to its own folder so its files land beside the settings, writes each
    // argument on its own line, adds one "x" per run, and writes "erro=" with the text of
    // erro.txt, empty when that file is absent.
    f.write("#!/bin/sh\n"
            "cd \"$(dirname \"$0\")\"\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> argumentos.txt\n"
            "echo x >> execucoes.txt\n"
            "printf '[LOG]\\nerro=%s\\n' \"$(cat erro.txt 2>/dev/null)\" > LogRodascript.ini\n");
    f.close();
    // Without the owner's execute bit the runner could not be started.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // No shell reads the line: ";" and "$HOME" reach the program as they are.
    AppSettings().setValue(QStringLiteral("Atualizacao/Comando"),
                           QStringLiteral("\"%1\" --base \"loja 1\" a;b $HOME").arg(programa));
    return programa;
}

QStringList TestManutencao::programas() const
{
    QStringList out;
    // Ordering by cdSistema keeps the list stable, so a before and after comparison shows only
    // real changes.
    Cursor c = m_db->cursor(
        QStringLiteral("select cdSistema, nrVersao, dsBinary, Flag from ProgramasQuenvar order by cdSistema"));
    // dsBinary goes to hex so the comparison covers its exact bytes.
    while (c.next())
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(c.texto(0), c.texto(1), QString::fromLatin1(c.campo(2).toByteArray().toHex()), c.texto(3));
    return out;
}

void TestManutencao::semComandoNadaRoda()
{
    // With no command in settings, building the main window starts nothing and the label stays
    // hidden.
    m_main = std::make_unique<FormPrincipal>(*m_db);
    QVERIFY(rotulo()->isHidden());
    QVERIFY(!m_main->atualizacaoDaBase()->aguardando());
    // Asking for the update by command only tells that no runner is configured; nothing starts.
    m_main->runCommand(QStringLiteral("atualizarBase"));
    QVERIFY(m_prompter->last().startsWith(QStringLiteral("Nenhum atualizador da base de dados está configurado")));
    QVERIFY(rotulo()->isHidden());
    QVERIFY(!m_main->atualizacaoDaBase()->aguardando());
}

void TestManutencao::atualizadorComSeusArgumentos()
{
    QVERIFY(!criaAtualizador().isEmpty());
    m_main = std::make_unique<FormPrincipal>(*m_db);
    // Building the main window starts the runner at once: the label shows and aguardando is true
    // before any event is processed.
    QVERIFY(!rotulo()->isHidden());
    QCOMPARE(rotulo()->text(), QStringLiteral("Atualizando base de dados..."));
    QVERIFY(m_main->atualizacaoDaBase()->aguardando());
    // The outcome without an error hides the label at the next tick.
    QTRY_VERIFY_WITH_TIMEOUT(rotulo()->isHidden(), 15000);
    QVERIFY(!m_main->atualizacaoDaBase()->aguardando());
    // Each argument arrives whole: the quoted "loja 1" as one, and "a;b" and "$HOME" untouched,
    // four lines in all.
    QCOMPARE(le("argumentos.txt"), QStringLiteral("--base\nloja 1\na;b\n$HOME\n"));
    // One "x" means the runner ran exactly once.
    QCOMPARE(le("execucoes.txt"), QStringLiteral("x\n"));
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestManutencao::atualizadorComErroETentativaNova()
{
    const QString programa = criaAtualizador();
    {
        // The block closes the file before the main window starts the runner, which puts this text
        // into its outcome.
        QFile erro(QFileInfo(programa).dir().filePath(QStringLiteral("erro.txt")));
        QVERIFY(erro.open(QIODevice::WriteOnly));
        erro.write("Falha no script 12");
    }
    m_main = std::make_unique<FormPrincipal>(*m_db);
    const QString naoAtualizada = QStringLiteral("A base de dados não foi completamente atualizada, alguns processoas "
                                                 "podem não funcionar corretamente. Clique aqui para tentar novamente.");
    // An outcome with an error text keeps the label shown, now asking for a click to retry.
    QTRY_COMPARE_WITH_TIMEOUT(rotulo()->text(), naoAtualizada, 15000);
    // The tooltip carries the error text the runner reported.
    QCOMPARE(rotulo()->toolTip(), QStringLiteral("Falha no script 12"));
    // Blue text and a pointing hand make the label look clickable.
    QVERIFY(rotulo()->styleSheet().contains(QStringLiteral("blue")));
    QCOMPARE(rotulo()->cursor().shape(), Qt::PointingHandCursor);

    // A click runs it again, with the first label back.
    QTest::mouseClick(rotulo(), Qt::LeftButton);
    QCOMPARE(rotulo()->text(), QStringLiteral("Atualizando base de dados..."));
    // The earlier error's tooltip is cleared as soon as the retry starts.
    QVERIFY(rotulo()->toolTip().isEmpty());
    // A second "x" shows the runner really ran again, and its error brings the retry label back.
    QTRY_COMPARE_WITH_TIMEOUT(le("execucoes.txt"), QStringLiteral("x\nx\n"), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(rotulo()->text(), naoAtualizada, 15000);

    // The program gone: said, and the label hidden.
    QVERIFY(QFile::remove(programa));
    QTest::mouseClick(rotulo(), Qt::LeftButton);
    QCOMPARE(m_prompter->last(), QStringLiteral("O arquivo \"roda script\" não foi encontrado!"));
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Atenção"));
    QVERIFY(rotulo()->isHidden());
    // Still two lines: the missing program never ran.
    QCOMPARE(le("execucoes.txt"), QStringLiteral("x\nx\n"));
}

void TestManutencao::versaoMaisNovaSoAvisa()
{
    m_db->exec(QStringLiteral("insert into ProgramasQuenvar values (10, '2.9.1.1', :b, 1)"),
               {{"b", QByteArray("MZ outro programa")}});
    // The table is captured first and compared after the check, which must only read it.
    const QStringList antes = programas();
    m_main = std::make_unique<FormPrincipal>(*m_db);
    m_main->runCommand(QStringLiteral("verificarVersao"));
    QTRY_COMPARE_WITH_TIMEOUT(m_prompter->messages.size(), 1, 15000);
    QVERIFY(m_prompter->last().contains(QStringLiteral("versão mais nova disponível: 2.9.1.1")));
    QVERIFY(m_prompter->last().contains(QStringLiteral("2.9.1.0")));
    QCOMPARE(programas(), antes);

    // A flag of 0 stops it: nothing newer to tell.
    m_db->exec(QStringLiteral("update ProgramasQuenvar set Flag = 0"));
    // The first check must end before the next command, so the second run reads the changed flag.
    QTRY_VERIFY(!m_main->verificacaoDeVersao()->verificando());
    m_main->runCommand(QStringLiteral("verificarVersao"));
    QTRY_COMPARE_WITH_TIMEOUT(m_prompter->messages.size(), 2, 15000);
    QVERIFY(m_prompter->last().startsWith(QStringLiteral("Nenhuma versão mais nova")));
}

void TestManutencao::verificacaoPeriodicaAvisaUmaVez()
{
    m_db->exec(QStringLiteral("insert into ProgramasQuenvar values (10, '3.0.0.0', :b, 1)"),
               {{"b", QByteArray("MZ")}});
    const QStringList antes = programas();
    QWidget janela;
    // Given a period, the check runs by itself without any command, and its first run already
    // reports 3.0.0.0.
    auto *verificacao = new VerificacaoDeVersao(&janela, *m_db, 20);
    QTRY_COMPARE_WITH_TIMEOUT(m_prompter->messages.size(), 1, 15000);
    QVERIFY(m_prompter->last().contains(QStringLiteral("versão mais nova disponível: 3.0.0.0")));
    // Later ticks find the same version: not told again.
    QTest::qWait(300);
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(programas(), antes);
    delete verificacao; // waits for a check still running
}

void TestManutencao::erroDoBancoSoQuandoPedido()
{
    // Without the table every version query fails.
    m_db->exec(QStringLiteral("drop table ProgramasQuenvar"));
    QWidget janela;
    {
        // Once a minute a failing database would be a message a minute.
        VerificacaoDeVersao periodica(&janela, *m_db, 20);
        // The periodic check hits the failure during this wait but shows nothing.
        QTest::qWait(300);
        QVERIFY(m_prompter->messages.isEmpty());
    }
    // This check has no period, so it runs only when asked.
    VerificacaoDeVersao pedida(&janela, *m_db);
    // Asked for directly, the same failure is shown to the user, titled "Erro".
    pedida.verificaAgora(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_prompter->messages.size(), 1, 15000);
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Erro"));
}

void TestManutencao::copiaMaisNovaNoServidor()
{
    // The server folder sits inside this test's own folder.
    const QDir servidor(QFileInfo(QString::fromLocal8Bit(qgetenv("ORVEL_SETTINGS"))).dir().filePath(
        QStringLiteral("servidor")));
    QVERIFY(QDir().mkpath(servidor.path()));
    // The copy takes the running test program's file name, so the check sees it as the same
    // program.
    const QString copia = servidor.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QFile f(copia);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("programa novo");
    QVERIFY(f.flush());
    // A modification time a day ahead makes the copy newer than the running program.
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    f.close();
    // endServer of configuration row 1 points the check at this folder.
    m_db->exec(QStringLiteral("insert into configuracao (cdConfiguracao, endServer) values (1, :p)"),
               {{"p", servidor.path()}});
    m_main = std::make_unique<FormPrincipal>(*m_db);
    m_main->verificacaoDeVersao()->verificaServidor(*m_db);
    // The server check returns with its message already shown, so the count is compared at once.
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Atenção"));
    QVERIFY(m_prompter->last().contains(QStringLiteral("versão mais nova disponível no servidor")));
    // The running program is untouched.
    QVERIFY(QFileInfo(QCoreApplication::applicationFilePath()).lastModified() < QDateTime::currentDateTime());
}

QTEST_MAIN(TestManutencao)
#include "tst_manutencao.moc"
