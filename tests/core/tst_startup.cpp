/*
 * Checks how the program finds its database at start-up. openFromConfSql reads the ciphered Path
 * under [BD] in a ConfSql file, deciphers it with the default key and opens the connection,
 * reporting an outcome and a fixed message. The command-line tool is also run as a child process.
 * A connection text given on standard input must be stored ciphered and shown with its password
 * masked. Text that cannot be stored must be refused without changing the file.
 */
#include "app/StartupConnection.h"
#include "db/ConnectionString.h"
#include "fields/CifraTexto.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void cliWritesAndShowsMasked();

private:
    QTemporaryDir m_dir;
};

void TestStartup::outcomes_data()
{
    QTest::addColumn<QString>("pathValue"); // empty: no file at all
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");

    const QString key = QString::fromLatin1(kChaveCifraPadrao);
    QFile empty(m_dir.filePath("ok.db")); // an empty file is an empty SQLite database
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Ciphers a SQLite connection to the empty file just created, which is the only row expected
    // to connect.
    const QString good = cifraTexto(sqliteConnectionString(m_dir.filePath("ok.db")), key, 77);
    const QString missing = cifraTexto(sqliteConnectionString(m_dir.filePath("nao-existe.db")), key, 5);
    const QString unreachable = cifraTexto(QStringLiteral("Driver={SQLite3};Database=/nao/existe/x.db"), key, 3);
    const QString failed = QString::fromUtf8(kMsgNaoConectou);

    QTest::newRow("no file") << QString() << int(StartupConnection::Outcome::NotConfigured)
                             << QString::fromUtf8(kMsgConfigureConexao);
    QTest::newRow("good") << good << int(StartupConnection::Outcome::Connected) << QString();
    // Dropping one character leaves an odd length, which cannot be read as hexadecimal pairs, so
    // deciphering fails.
    QTest::newRow("odd length") << good.left(good.size() - 1) << int(StartupConnection::Outcome::ConnectionFailed)
                                << failed;
    QTest::newRow("not hexadecimal") << QStringLiteral("ZZ12") << int(StartupConnection::Outcome::ConnectionFailed)
                                     << failed;
    // Deciphers cleanly, but the plain text is not a connection string, so the outcome is still
    // ConnectionFailed.
    QTest::newRow("unknown form") << cifraTexto(QStringLiteral("qualquer coisa"), key, 9)
                                  << int(StartupConnection::Outcome::ConnectionFailed) << failed;
    // Its folder exists but the file does not, and this still fails: opening does not create a
    // missing database.
    QTest::newRow("missing SQLite file") << missing << int(StartupConnection::Outcome::ConnectionFailed) << failed;
    QTest::newRow("cannot open") << unreachable << int(StartupConnection::Outcome::ConnectionFailed) << failed;
}

void TestStartup::outcomes()
{
    QFETCH(QString, pathValue);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    // One file per data tag; for the "no file" row nothing is written, so the path does not exist.
    const QString file = m_dir.filePath(QStringLiteral("ConfSQL-%1.ini").arg(QTest::currentDataTag()));
    if (!pathValue.isNull()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[BD]\r\nPath=" + pathValue.toLatin1() + "\r\n");
    }
    const StartupConnection result =
        openFromConfSql(ConfSql(file), QString::fromLatin1(kChaveCifraPadrao), QTest::currentDataTag());
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.message, message);
    // A database handle is returned only with the Connected outcome.
    QCOMPARE(bool(result.db), outcome == int(StartupConnection::Outcome::Connected));
}

void TestStartup::cliWritesAndShowsMasked()
{
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables point into m_dir, so the tool reads and writes ConfSQL.ini there and not in
    // the user's own configuration.
    env.insert(QStringLiteral("ORVEL_CONFIG_DIR"), m_dir.path());
    env.insert(QStringLiteral("ORVEL_SETTINGS"), m_dir.filePath(QStringLiteral("settings.ini")));
    auto run = [&](const QStringList &args, const QByteArray &input = {}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(cli, args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished();
        // Standard output and standard error are joined, so a leaked password or a message is
        // found whichever stream carries it.
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    // The password goes through standard input so that it never shows in the process list.
    const auto written = run({"config", "--connection", "-"},
                             "Driver={FreeTDS};Server=loja;Database=retaguarda;UID=fiscal;PWD=S3gredo!\n");
    QCOMPARE(written.first, 0);
    QVERIFY(!written.second.contains(QStringLiteral("S3gredo")));
    QFile ini(QDir(m_dir.path()).filePath(QStringLiteral("ConfSQL.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains("S3gredo"));

    const auto shown = run({"config", "--show"});
    QCOMPARE(shown.first, 0);
    // Every part of the connection is shown as stored except PWD, which appears as four asterisks.
    QCOMPARE(shown.second.trimmed(),
             QStringLiteral("Driver={FreeTDS};Server=loja;Database=retaguarda;UID=fiscal;PWD=****"));

    const auto refused = run({"config", "--connection", "isto nao e conexao"});
    // Exit code 2 marks a refused connection text; the same code is expected for the accented
    // password below.
    QCOMPARE(refused.first, 2);

    // The cipher keeps plain ASCII only: an accented password is refused and
    // the working file stays as it was.
    ini.seek(0);
    const QByteArray before = ini.readAll();
    const auto accented = run({"config", "--connection", "-"},
                              "Driver={FreeTDS};Server=loja;Database=retaguarda;UID=fiscal;PWD=Senha\xC3\xA7\n");
    QCOMPARE(accented.first, 2);
    QVERIFY2(accented.second.contains(QStringLiteral("não podem ser gravados")), qPrintable(accented.second));
    ini.seek(0);
    QCOMPARE(ini.readAll(), before);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
