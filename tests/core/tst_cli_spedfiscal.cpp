#include "TestDb.h"

#include "app/SenhaForma.h"
#include "db/demo/DemoDatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

// The command-line generator: same login, right and checks as the window;
// exit code 0 only when the file was written.
class TestCliSpedFiscal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void runs_data();
    void runs();

private:
    QTemporaryDir m_dir;
    QString m_db;
};

void TestCliSpedFiscal::initTestCase()
{
    m_db = m_dir.filePath(QStringLiteral("demo.db"));
    createDemoDatabase(m_db, {QDate(2026, 1, 1), 1, 5});
    auto db = openTestDatabase(m_db, false);
    // A user who may see notes (option 22) but not generate SPED files (722).
    db->exec(QStringLiteral("insert into Senha (dsNome, dsSenha, cdPessoa) values ('CAIXA', :s, 1)"),
             {{"s", FormaSenha(QStringLiteral("caixa1"))}});
    db->exec(QStringLiteral("insert into Permissao (dsNome, dsSenha, nrTag, dsVisualizar) values ('CAIXA', :s, 22, 'X')"),
             {{"s", FormaSenha(QStringLiteral("caixa1"))}});
}

void TestCliSpedFiscal::runs_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QStringList ok = {"--data-nfce", "emissao"};
    QTest::newRow("generates") << "DEMO" << "demo" << ok << 0 << "Arquivo salvo com sucesso";
    QTest::newRow("wrong password") << "DEMO" << "errada" << ok << 1 << "Acesso Negado!";
    QTest::newRow("without the right") << "CAIXA" << "caixa1" << ok << 1 << "Acesso Negado!";
    QTest::newRow("no NFC-e date option") << "DEMO" << "demo" << QStringList() << 1
                                          << "Selecione a opção referente a emissão das NFCe em contingência.";
    QTest::newRow("inventory without types") << "DEMO" << "demo"
                                             << QStringList({"--data-nfce", "envio", "--inventario", "M", "--tipos", ""})
                                             << 1 << "Marque o tipo de produto a ser listado no inventário!";
    QTest::newRow("bad item type") << "DEMO" << "demo" << QStringList({"--data-nfce", "envio", "--tipos", "0;drop"})
                                   << 1 << "Tipo de produto inválido";
}

void TestCliSpedFiscal::runs()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString folder = m_dir.filePath(QStringLiteral("saida-%1").arg(QTest::currentDataTag()));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVEL_SENHA"), password);
    env.insert(QStringLiteral("ORVEL_CONFIG_DIR"), m_dir.path());
    env.insert(QStringLiteral("ORVEL_SETTINGS"), m_dir.filePath(QStringLiteral("settings.ini")));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"),
            QStringList{"sped-fiscal", "--database", m_db, "--usuario", user, "--inicio", "01/01/2026", "--fim",
                        "31/01/2026", "--pasta", folder}
                + extra);
    QVERIFY(p.waitForFinished(60000));
    const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(output.contains(message), qPrintable(output));
    QCOMPARE(p.exitCode(), exitCode);
    const QStringList files = QDir(folder).entryList({QStringLiteral("EFDICMSIPI_*.txt")}, QDir::Files);
    QCOMPARE(files.size(), exitCode == 0 ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestCliSpedFiscal)
#include "tst_cli_spedfiscal.moc"
