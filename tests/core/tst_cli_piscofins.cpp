/*
 * Runs the orvel-fiscal-cli binary with the sped-piscofins command and checks the combined output,
 * the exit code and the files each run leaves in its own output folder. The binary must sit beside
 * the test executable. Every run uses the demo database built once in initTestCase. The
 * environment helper supplies the password and points configuration and settings at the shared
 * temporary directory. On success the test also reads the first line of the written file and
 * checks that it starts with the row's expected header.
 */
#include "TestDb.h"

#include "fields/SenhaForma.h"
#include "db/demo/DemoDatabase.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

// orvel-fiscal-cli sped-piscofins: the window's parameters as options, the
// same login, right and checks; exit code 0 only when the file was written.
class TestCliPisCofins : public QObject {
    Q_OBJECT

private slots:
    // Builds the demo database and the extra CAIXA user that every later test reads, so it must
    // run before them.
    void initTestCase();
    void runs_data();
    void runs();
    void helpCreatesNoFolder();

private:
    // Environment for each child: the caller's own variables, the password, and paths that keep
    // configuration and settings inside the temporary directory.
    QProcessEnvironment environment(const QString &password) const;

    // Holds the database, the settings file and every output folder; QTemporaryDir removes it with
    // its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_db;
};

void TestCliPisCofins::initTestCase()
{
    m_db = m_dir.filePath(QStringLiteral("demo.db"));
    createDemoDatabase(m_db, {QDate(2026, 1, 1), 1, 5});
    auto db = openTestDatabase(m_db, false);
    // A user who may see notes (option 22) but not generate SPED files (722).
    db->exec(QStringLiteral("insert into Senha (dsNome, dsSenha, cdPessoa) values ('CAIXA', :s, 1)"),
             {{"s", FormaSenha(QStringLiteral("caixa1"))}});
    // Both rows store the password as FormaSenha forms it. In the "without the right" row the
    // password matches and only the right is absent, yet that row expects the same "Acesso
    // Negado!" as a wrong password.
    db->exec(QStringLiteral("insert into Permissao (dsNome, dsSenha, nrTag, dsVisualizar) values ('CAIXA', :s, 22, "
                            "'X')"),
             {{"s", FormaSenha(QStringLiteral("caixa1"))}});
}

QProcessEnvironment TestCliPisCofins::environment(const QString &password) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes in ORVEL_SENHA rather than on the command line; helpCreatesNoFolder passes
    // an empty one.
    env.insert(QStringLiteral("ORVEL_SENHA"), password);
    env.insert(QStringLiteral("ORVEL_CONFIG_DIR"), m_dir.path());
    env.insert(QStringLiteral("ORVEL_SETTINGS"), m_dir.filePath(QStringLiteral("settings.ini")));
    return env;
}

void TestCliPisCofins::runs_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("header"); // start of the file's first line

    // A receipt of exactly 41 characters, the length the "40 characters" row shows to be required.
    const QString recibo(41, u'9');
    const QStringList ok = {"--data-nfce", "emissao"};
    // Without --tipo the fourth header field is 0 and the two fields after it stay empty. The
    // period fields read 01012026 and 31012026 from the January dates that runs() adds by default.
    QTest::newRow("generates with the window's defaults")
        << "DEMO" << "demo" << ok << 0 << "Arquivo salvo com sucesso" << "|0000|006|0|||01012026|31012026|";
    // Each option shows in the header: --tipo 1 as the fourth field, --situacao-especial 2 as the
    // fifth, then the 41-character receipt, then the same January period.
    QTest::newRow("rectifying, merger, services")
        << "DEMO" << "demo"
        << QStringList{"--data-nfce", "envio", "--tipo", "1", "--recibo", recibo, "--situacao-especial", "2",
                       "--atividade", "1"}
        << 0 << "Arquivo salvo com sucesso" << "|0000|006|1|2|" + recibo + "|01012026|31012026|";
    QTest::newRow("wrong password") << "DEMO" << "errada" << ok << 1 << "Acesso Negado!" << "";
    QTest::newRow("without the right") << "CAIXA" << "caixa1" << ok << 1 << "Acesso Negado!" << "";
    QTest::newRow("no NFC-e date option") << "DEMO" << "demo" << QStringList() << 1
                                          << "Selecione a opção referente a emissão das NFCe em contingência." << "";
    QTest::newRow("a receipt of 40 characters")
        << "DEMO" << "demo" << QStringList{"--data-nfce", "emissao", "--tipo", "1", "--recibo", QString(40, u'9')}
        << 1 << "O Número do recibo da escrituração anterior a ser retificada deve ter 41 caracteres" << "";
    // Exit code 2, the code this program gives for a usage error, rather than the 1 of the other
    // refusals.
    QTest::newRow("an activity the layout does not have")
        << "DEMO" << "demo" << QStringList{"--data-nfce", "emissao", "--atividade", "7"} << 2 << "inválidos" << "";
    QTest::newRow("inverted period")
        << "DEMO" << "demo" << QStringList{"--data-nfce", "emissao", "--inicio", "31/01/2026", "--fim", "01/01/2026"}
        << 1 << "A data inicial está maior que a data final." << "";
    // The file is monthly: a first day alone runs to the end of its month,
    // and a period across two months is refused.
    QTest::newRow("first day alone") << "DEMO" << "demo" << QStringList{"--data-nfce", "emissao", "--inicio", "01/01/2026"}
                                     << 0 << "Arquivo salvo com sucesso" << "|0000|006|0|||01012026|31012026|";
    QTest::newRow("two months")
        << "DEMO" << "demo" << QStringList{"--data-nfce", "emissao", "--inicio", "01/01/2026", "--fim", "28/02/2026"}
        << 1 << "O arquivo é mensal: as datas inicial e final devem ser do mesmo mês." << "";
}

void TestCliPisCofins::runs()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, header);
    // Each row writes to a folder named after its data tag, so a file left by one row is never
    // counted by another.
    const QString folder = m_dir.filePath(QStringLiteral("saida-%1").arg(QTest::currentDataTag()));
    QStringList arguments = {"sped-piscofins", "--database", m_db, "--usuario", user, "--pasta", folder};
    // Rows that set --inicio choose their own period, with or without --fim; all other rows get
    // the whole of January 2026.
    if (!extra.contains(QStringLiteral("--inicio")))
        arguments += QStringList{"--inicio", "01/01/2026", "--fim", "31/01/2026"};
    QProcess p;
    p.setProcessEnvironment(environment(password));
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"), arguments + extra);
    // The child has up to 60 seconds; a run still going after that fails the test.
    QVERIFY(p.waitForFinished(60000));
    // A message may go to either stream, so both are joined before the search.
    const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(output.contains(message), qPrintable(output));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    // The name carries the period's month and year, 012026 for January 2026. A success must leave
    // exactly one such file and any failure none.
    const QStringList files = QDir(folder).entryList({QStringLiteral("EFDPISCOFINS_012026_*.txt")}, QDir::Files);
    QCOMPARE(files.size(), exitCode == 0 ? 1 : 0);
    if (exitCode != 0)
        return;
    // The saved file was checked.
    QVERIFY2(output.contains(QStringLiteral("Verificação do arquivo: Nenhum problema encontrado.")), qPrintable(output));
    QFile file(QDir(folder).filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // readLine keeps the line ending, so only the start is compared. The header is ASCII, so its
    // Latin-1 bytes match the file's.
    QVERIFY2(file.readLine().startsWith(header.toLatin1()), qPrintable(header));
}

void TestCliPisCofins::helpCreatesNoFolder()
{
    const QString folder = m_dir.filePath(QStringLiteral("pasta-padrao"));
    // Stores a default output folder in the settings file the child reads; --help must name this
    // key yet must not create the folder.
    QSettings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Saida/PastaEfdPisCofins"), folder);
    QProcess p;
    // No password is given, so the help run cannot depend on a login.
    p.setProcessEnvironment(environment(QString()));
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"),
            {"sped-piscofins", "--help"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString help = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *option : {"--tipo", "--recibo", "--situacao-especial", "--atividade", "--apropriacao",
                               "--data-nfce", "Saida/PastaEfdPisCofins"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    QVERIFY(!QFileInfo::exists(folder));
}

QTEST_GUILESS_MAIN(TestCliPisCofins)
#include "tst_cli_piscofins.moc"
