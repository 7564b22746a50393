/*
 * Runs orvel-fiscal-cli sped-fiscal and its usage errors as child processes, each against the demo
 * database or one of its altered copies. initTestCase builds all of these once in the shared
 * temporary directory, and the data rows name them by file. Each run is judged by its message,
 * exit code, the EFDICMSIPI_ files in its own folder, and whether any new file appeared beside the
 * databases. One test drives the program through a pseudo-terminal to interrupt the password
 * prompt. Another reads register 1601 lines from the written file to check how card totals reach
 * it.
 */
#include "TestDb.h"

#include "fields/SenhaForma.h"
#include "db/demo/DemoDatabase.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QTest>

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace orvel;

// The command-line generator: same login, right and checks as the window;
// exit code 0 only when the file was written.
class TestCliSpedFiscal : public QObject {
    Q_OBJECT

private slots:
    // Builds the demo, the CAIXA user and every altered copy; rows of runs and
    // register1601FromTheCardTotals name these files and fail without them.
    void initTestCase();
    void runs_data();
    void runs();
    void helpAndBadOptionsCreateNoFolder_data();
    void helpAndBadOptionsCreateNoFolder();
    void interruptedPasswordPromptGivesTheEchoBack();
    void register1601FromTheCardTotals_data();
    void register1601FromTheCardTotals();

private:
    QProcessEnvironment environment(const QString &password) const;

    // Holds the demo, its copies, the settings file and all output folders, and is removed with
    // its contents at destruction.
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
    // Both rows store the password as FormaSenha forms it, so for CAIXA only the right to generate
    // is absent.
    db->exec(QStringLiteral("insert into Permissao (dsNome, dsSenha, nrTag, dsVisualizar) values ('CAIXA', :s, 22, 'X')"),
             {{"s", FormaSenha(QStringLiteral("caixa1"))}});
    // Closes the connection to the demo before the file copies below are made.
    db.reset();

    // A file that is not a database, a database without the users' table and
    // the demo under a name the connection string would have split.
    QFile text(m_dir.filePath(QStringLiteral("texto.db")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // 200 repetitions of a 29-byte text line, about 5.8 KB, give a non-empty file that the run
    // must reject with "não é um banco de dados".
    text.write(QByteArray("isto nao e um banco de dados\n").repeated(200));
    text.close();
    QVERIFY(QFile::copy(m_db, m_dir.filePath(QStringLiteral("sem-senha.db"))));
    auto semSenha = openTestDatabase(m_dir.filePath(QStringLiteral("sem-senha.db")), false);
    // A copy without the Senha table; its row expects the general error message naming that table.
    semSenha->exec(QStringLiteral("drop table Senha"));
    semSenha.reset();
    // A copy whose name has ; and braces; its row expects a normal success, so the name must reach
    // the database whole.
    QVERIFY(QFile::copy(m_db, m_dir.filePath(QStringLiteral("loja;{2026}.db"))));

    // Faults of the data each in a copy of the demo: a company without CNPJ,
    // an invoice of January without its issue date, with an unreadable one,
    // without its entry date.
    const auto copia = [this](const QString &nome, const QString &sql) {
        const QString arquivo = m_dir.filePath(nome);
        QDir().mkpath(QFileInfo(arquivo).path());
        QVERIFY(QFile::copy(m_db, arquivo));
        auto db = openTestDatabase(arquivo, false);
        if (!sql.isEmpty())
            db->exec(sql);
    };
    // Picks one note: the lowest Lancto rowid of model 55 that has situation 0 or null, a CFOP, an
    // entry or exit date in January 2026 and an issue date from 2026-01-01. Each fault below
    // changes only that row.
    const QString notaDeJaneiro = QStringLiteral(
        "where rowid = (select min(rowid) from Lancto where dsModelo = '55' and coalesce(nrCod_Sit, 0) = 0 and "
        "coalesce(dsCFOP, '') <> '' and Dt_Efefiva_E_S >= '2026-01-01' and Dt_Efefiva_E_S < '2026-02-01' and "
        "dtEmissao >= '2026-01-01')");
    copia(QStringLiteral("sem-cnpj.db"), QStringLiteral("update configuracao set dsCGC = ''"));
    copia(QStringLiteral("sem-emissao.db"), QStringLiteral("update Lancto set dtEmissao = null ") + notaDeJaneiro);
    copia(QStringLiteral("emissao-ilegivel.db"), QStringLiteral("update Lancto set dtEmissao = 'ontem' ") + notaDeJaneiro);
    copia(QStringLiteral("sem-entrada.db"), QStringLiteral("update Lancto set Dt_Efefiva_E_S = null ") + notaDeJaneiro);
    // A disk that refuses writes beyond a size leaves a journal: in a folder
    // of its own.
    copia(QStringLiteral("limitado/banco.db"), QString());
    // A file whose pages were damaged after its first ones.
    copia(QStringLiteral("danificado.db"), QString());
    QFile danificado(m_dir.filePath(QStringLiteral("danificado.db")));
    QVERIFY(danificado.open(QIODevice::ReadWrite));
    // Treats the file as 4096-byte pages. Starting at page 8, and on every fifth page while 8 more
    // pages still fit, it writes 200 bytes of 0xff at offset 100. For a 20-page file only page 8
    // is hit, because at page 13 (13+8)×4096 = 86016 is not below 81920. The first 8 pages always
    // stay whole.
    for (qint64 pagina = 8; (pagina + 8) * 4096 < danificado.size(); pagina += 5) {
        danificado.seek(pagina * 4096 + 100);
        danificado.write(QByteArray(200, '\xff'));
    }
    danificado.close();

    // Card sales: one sale of 123,45 by card administrator 420 in January,
    // every other card or electronic payment gone; then the same answering
    // "N" in register 1010, and a month without any.
    const QString umaVenda = QStringLiteral(
        "(select min(X.rowid) from caixa X inner join Lancto L on L.dsLancamento = X.dsLancamento and "
        "L.dsStatus = X.dsStatus and L.cdPessoa = X.cdPessoa inner join tplancto T on T.cdTipo = L.cdTipo "
        "where T.dsStatus = 'C' and X.dsDeb_Cred = 'C' and X.dsExtenso = 'Cartão' and L.dsModelo <> 'S' and "
        "coalesce(L.nrCod_Sit, 0) = 0 and L.dtEmissao >= '2026-01-01' and L.dtEmissao < '2026-02-01')");
    // umaVenda selects the lowest caixa rowid among credit rows paid "Cartão" whose Lancto is of a
    // tplancto with dsStatus 'C', is not model 'S', has situation 0 and was issued in January
    // 2026. semOutros deletes every "Cartão" row and every row whose dstPag reads as 16 to 18,
    // except the rowid appended to it.
    const QString semOutros = QStringLiteral("delete from caixa where (dsExtenso = 'Cartão' or cast(dstPag as "
                                             "integer) between 16 and 18) and rowid <> ");
    for (const QString &nome : {QStringLiteral("cartao.db"), QStringLiteral("cartao-n.db")}) {
        // The chosen sale becomes 123.45 for participant 420, which the expected line
        // "|1601|420||123,45|0,00|0,00|" writes with a decimal comma.
        copia(nome, QStringLiteral("update caixa set vlValor = 123.45, cdParticipante = 420 where rowid = ") + umaVenda);
        auto db = openTestDatabase(m_dir.filePath(nome), false);
        // The id is stored in a temporary table first, so the delete keeps one fixed row instead
        // of re-running the join over the table it is deleting from.
        db->exec(QStringLiteral("create temp table venda as select ") + umaVenda + QStringLiteral(" as id"));
        db->exec(semOutros + QStringLiteral("(select id from venda)"));
    }
    auto respondeN = openTestDatabase(m_dir.filePath(QStringLiteral("cartao-n.db")), false);
    // Same sale, but register 1010 answers "N", so no 1601 line is expected from this copy.
    respondeN->exec(QStringLiteral("update registroSped1010 set IND_CART = 'N'"));
    respondeN.reset();
    // With -1 as the row to keep, the card and electronic payment rows are deleted, leaving the
    // month without any.
    copia(QStringLiteral("sem-cartao.db"), semOutros + QStringLiteral("-1"));
}

// Same environment as the PIS/COFINS test: the caller's variables plus password, configuration
// folder and settings file inside m_dir.
QProcessEnvironment TestCliSpedFiscal::environment(const QString &password) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVEL_SENHA"), password);
    env.insert(QStringLiteral("ORVEL_CONFIG_DIR"), m_dir.path());
    env.insert(QStringLiteral("ORVEL_SETTINGS"), m_dir.filePath(QStringLiteral("settings.ini")));
    return env;
}

void TestCliSpedFiscal::runs_data()
{
    QTest::addColumn<QString>("database"); // empty: the demo
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("limitKb"); // the largest file the run may write, 0 for none

    const QStringList ok = {"--data-nfce", "emissao"};
    // The demo with the default January period must save its file and exit 0.
    QTest::newRow("generates") << "" << "DEMO" << "demo" << ok << 0 << "Arquivo salvo com sucesso" << 0;
    QTest::newRow("wrong password") << "" << "DEMO" << "errada" << ok << 1 << "Acesso Negado!" << 0;
    QTest::newRow("without the right") << "" << "CAIXA" << "caixa1" << ok << 1 << "Acesso Negado!" << 0;
    QTest::newRow("no NFC-e date option") << "" << "DEMO" << "demo" << QStringList() << 1
                                          << "Selecione a opção referente a emissão das NFCe em contingência." << 0;
    // An inventory with an empty --tipos list is refused before anything is written.
    QTest::newRow("inventory without types") << "" << "DEMO" << "demo"
                                             << QStringList({"--data-nfce", "envio", "--inventario", "M", "--tipos", ""})
                                             << 1 << "Marque o tipo de produto a ser listado no inventário!" << 0;
    QTest::newRow("inventory reason outside 01 to 06")
        << "" << "DEMO" << "demo"
        << QStringList({"--data-nfce", "envio", "--inventario", "A", "--mes-referencia", "12/2025", "--motivo", "99"})
        << 1 << "Motivo do inventário inválido: 99 (de 01 a 06)." << 0;
    // "0;drop" is refused as an item type with exit code 1.
    QTest::newRow("bad item type") << "" << "DEMO" << "demo" << QStringList({"--data-nfce", "envio", "--tipos", "0;drop"})
                                   << 1 << "Tipo de produto inválido" << 0;
    QTest::newRow("a file that is not a database") << "texto.db" << "DEMO" << "demo" << ok << 1
                                                   << "texto.db não é um banco de dados." << 0;
    QTest::newRow("a database without Senha") << "sem-senha.db" << "DEMO" << "demo" << ok << 1
                                              << "Ocorreu um erro, tente novamente ou entre em contato com o quenvar "
                                                 "ao sistema: A tabela Senha não existe no banco de dados" << 0;
    // The file does not exist. runs() also checks that no new file appears in m_dir, so nothing is
    // created under the part of the name before the ;.
    QTest::newRow("a missing file named with ;") << "outra;2026.db" << "DEMO" << "demo" << ok << 1
                                                 << "O arquivo do banco de dados não foi encontrado" << 0;
    QTest::newRow("a name with ; and braces") << "loja;{2026}.db" << "DEMO" << "demo" << ok << 0
                                              << "Arquivo salvo com sucesso" << 0;

    // Failures that must never pass as success: one Portuguese message, a
    // non-zero exit and no file under the final name.
    const QString geral = QStringLiteral("Ocorreu um erro, tente novamente ou entre em contato com o quenvar ao "
                                         "sistema: ");
    const QString datas = QStringLiteral("Datas inválidas: use dd/mm/aaaa");
    // Three dates the parser refuses with exit code 2 and one message: a negative year here, then
    // year 0026, then 31 February.
    QTest::newRow("a negative year") << "" << "DEMO" << "demo" << (ok + QStringList({"--inicio", "01/11/-2026"}))
                                     << 2 << datas << 0;
    QTest::newRow("a year no file is of") << "" << "DEMO" << "demo" << (ok + QStringList({"--fim", "30/11/0026"}))
                                          << 2 << datas << 0;
    QTest::newRow("an impossible date") << "" << "DEMO" << "demo" << (ok + QStringList({"--inicio", "31/02/2026"}))
                                        << 2 << datas << 0;
    QTest::newRow("an impossible inventory month")
        << "" << "DEMO" << "demo" << (ok + QStringList({"--inventario", "A", "--mes-referencia", "13/2025"})) << 2
        << "Mês de referência inválido: use mm/aaaa." << 0;
    QTest::newRow("an unknown exits rule") << "" << "DEMO" << "demo" << (ok + QStringList({"--saidas-por", "nota"}))
                                           << 2 << "Valor inválido para --saidas-por: use saida ou emissao." << 0;
    // The company's dsCGC was emptied in this copy, so the run must stop before generating
    // anything.
    QTest::newRow("a company without CNPJ or CPF")
        << "sem-cnpj.db" << "DEMO" << "demo" << ok << 1
        << "A empresa está sem CNPJ ou CPF válido na configuração (dsCGC): informe-o antes de gerar o arquivo." << 0;
    QTest::newRow("an invoice without issue date") << "sem-emissao.db" << "DEMO" << "demo" << ok << 1
                                                   << "está sem data de emissão, ou com uma data ilegível" << 0;
    QTest::newRow("an unreadable issue date") << "emissao-ilegivel.db" << "DEMO" << "demo" << ok << 1
                                              << "está sem data de emissão, ou com uma data ilegível" << 0;
    QTest::newRow("an invoice without entry date") << "sem-entrada.db" << "DEMO" << "demo" << ok << 1
                                                   << "está sem data de entrada ou saída: corrija-a" << 0;
    QTest::newRow("a damaged database") << "danificado.db" << "DEMO" << "demo" << ok << 1
                                        << "O arquivo do banco de dados está danificado. Mensagem do banco de "
                                           "dados: "
                                        << 0;
    // The only row with a size limit: the child may write at most 64 KiB to any file. The expected
    // message is the general error followed by the database's disk I/O error.
    QTest::newRow("a disk that fails the database's writes")
        << "limitado/banco.db" << "DEMO" << "demo" << ok << 1
        << geral + "Erro de leitura ou gravação no disco do banco de dados. Mensagem do banco de dados: disk I/O error"
        << 64;
}

void TestCliSpedFiscal::runs()
{
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(int, limitKb);
    const QString folder = m_dir.filePath(QStringLiteral("saida-%1").arg(QTest::currentDataTag()));
    // An empty database column means the demo itself; any other name is a file in m_dir.
    const QString file = database.isEmpty() ? m_db : m_dir.filePath(database);
    // The files directly in m_dir before the run, compared after it.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    QProcess p;
    p.setProcessEnvironment(environment(password));
    if (limitKb > 0)
        p.setChildProcessModifier([limitKb] {
            // Runs in the child before the program starts. It sets the soft and hard limits on the
            // size of any file written to limitKb KiB, that is 64 × 1024 = 65536 bytes for the
            // limited row.
            const rlimit limite{rlim_t(limitKb) * 1024, rlim_t(limitKb) * 1024};
            setrlimit(RLIMIT_FSIZE, &limite);
        });
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"),
            QStringList{"sped-fiscal", "--database", file, "--usuario", user, "--inicio", "01/01/2026", "--fim",
                        "31/01/2026", "--pasta", folder}
                + extra);
    QVERIFY(p.waitForFinished(60000));
    const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(output.contains(message), qPrintable(output));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    // Hidden entries are counted too, so on failure nothing under this prefix may be left, visible
    // or not.
    const QStringList files = QDir(folder).entryList({QStringLiteral("EFDICMSIPI_*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), exitCode == 0 ? 1 : 0);
    // Nothing claims success after a failure.
    if (exitCode != 0)
        QVERIFY2(!output.contains(QStringLiteral("Arquivo salvo")), qPrintable(output));
    // No database is made up under a mistyped or cut name.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
}

void TestCliSpedFiscal::helpAndBadOptionsCreateNoFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // --help must exit 0 and list --saidas-por.
    QTest::newRow("help") << QStringList({"sped-fiscal", "--help"}) << 0 << "--saidas-por";
    // A command used wrongly: one Portuguese message and the exit code of
    // every usage error (2), whatever the subcommand.
    QTest::newRow("unknown option") << QStringList({"sped-fiscal", "--nao-existe"}) << 2
                                    << "Opção desconhecida: nao-existe (veja --help).";
    QTest::newRow("missing value") << QStringList({"sped-fiscal", "--inicio"}) << 2
                                   << "Falta o valor da opção --inicio (veja --help).";
    QTest::newRow("value for a switch") << QStringList({"sped-fiscal", "--sim=1"}) << 2
                                        << "A opção --sim não leva valor (veja --help).";
    QTest::newRow("unknown option, other command") << QStringList({"sped-piscofins", "-x"}) << 2
                                                   << "Opção desconhecida: x (veja --help).";
    QTest::newRow("missing value, demo") << QStringList({"demo-db", "--out"}) << 2
                                         << "Falta o valor da opção --out (veja --help).";
    QTest::newRow("unknown command") << QStringList({"gerar-tudo"}) << 2 << "Comando desconhecido: gerar-tudo";
}

void TestCliSpedFiscal::helpAndBadOptionsCreateNoFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // No row passes --pasta, so a folder would come from this Saida/PastaEfdIcmsIpi setting. Every
    // row shares this path, so a row that creates it also fails the rows after it.
    const QString folder = m_dir.filePath(QStringLiteral("pasta-padrao"));
    QSettings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Saida/PastaEfdIcmsIpi"), folder);
    QProcess p;
    p.setProcessEnvironment(environment(QString()));
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"), arguments);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), exitCode);
    const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QVERIFY2(output.contains(message), qPrintable(output));
    QVERIFY(!QFileInfo::exists(folder));
}

// Ctrl-C at the password prompt must not leave the terminal silent.
void TestCliSpedFiscal::interruptedPasswordPromptGivesTheEchoBack()
{
    const QByteArray program = (QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli")).toLocal8Bit();
    const QByteArray database = m_db.toLocal8Bit();
    int terminal = -1;
    // forkpty starts the child with a new pseudo-terminal as its controlling terminal and gives
    // the parent the master side in terminal.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    QVERIFY(pid >= 0);
    if (pid == 0) {
        // With ORVEL_SENHA unset, the password has to come from the terminal prompt.
        unsetenv("ORVEL_SENHA");
        execl(program.constData(), "orvel-fiscal-cli", "sped-fiscal", "--database", database.constData(),
              "--usuario", "DEMO", "--data-nfce", "emissao", static_cast<char *>(nullptr));
        // Reached only if execl fails; the parent then never sees the prompt and the test fails.
        _exit(127);
    }
    QByteArray prompt;
    QDeadlineTimer deadline(30000);
    char buffer[256];
    // Reads the master side in 100 ms polls until "Senha: " arrives, the read returns nothing, or
    // 30 seconds pass.
    while (!prompt.contains("Senha: ") && !deadline.hasExpired()) {
        pollfd p = {terminal, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n <= 0)
                break;
            prompt.append(buffer, n);
        }
    }
    QVERIFY2(prompt.contains("Senha: "), prompt.constData());
    termios modo{};
    // Waits up to 10 seconds for the program to turn echo off, so that Ctrl-C arrives while the
    // password is being read.
    QTRY_VERIFY_WITH_TIMEOUT(tcgetattr(terminal, &modo) == 0 && !(modo.c_lflag & ECHO), 10000);
    const char ctrlC = 3;
    // Byte 3 is the terminal's default interrupt character; the line discipline turns it into
    // SIGINT for the child.
    QCOMPARE(write(terminal, &ctrlC, 1), ssize_t(1));
    int status = 0;
    QCOMPARE(waitpid(pid, &status, 0), pid);
    // The child must end by SIGINT itself, not by a normal exit, and the terminal must still show
    // echo turned back on.
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    QVERIFY(tcgetattr(terminal, &modo) == 0);
    QVERIFY(modo.c_lflag & ECHO);
    close(terminal);
}

void TestCliSpedFiscal::register1601FromTheCardTotals_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("lines1601");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("check");

    const QString limpo = QStringLiteral("Verificação do arquivo: Nenhum problema encontrado.");
    const QString umErro = QStringLiteral("Verificação do arquivo: 1 erro encontrado.");
    // Card sales exist and 1010 answers "S", so one 1601 line is written, a message counts one
    // participant, and the check finds no problem.
    QTest::newRow("answer S: the month's card totals")
        << "cartao.db" << QStringList() << QStringList({"|1601|420||123,45|0,00|0,00|"})
        << "Registro 1601: 1 participante(s) importado(s) das vendas em cartão e pagamentos eletrônicos do período."
        << limpo;
    QTest::newRow("answer N: no 1601") << "cartao-n.db" << QStringList() << QStringList() << "" << limpo;
    // 1010 answers "S" but the copy has no card sales: there is no 1601 line, the run warns, and
    // the file check counts one error.
    QTest::newRow("answer S without card sales: told, and the check reports it")
        << "sem-cartao.db" << QStringList() << QStringList()
        << "Atenção: o registro 1010 responde \"S\" para vendas com cartão (registro 1601), mas o período não tem "
           "vendas em cartão nem pagamentos eletrônicos."
        << umErro;
    // --sem-1601 leaves the line out even with sales present, and the check then counts one error.
    QTest::newRow("answer S, 1601 refused by the clerk: the check reports it")
        << "cartao.db" << QStringList({"--sem-1601"}) << QStringList() << "" << umErro;
}

// Without a grid to fill, the command line writes register 1601 from the
// period's card totals whenever register 1010 answers "S" for them.
void TestCliSpedFiscal::register1601FromTheCardTotals()
{
    QFETCH(QString, database);
    QFETCH(QStringList, extra);
    QFETCH(QStringList, lines1601);
    QFETCH(QString, message);
    QFETCH(QString, check);
    // Each row writes to its own saida-1601 folder named after the data tag.
    const QString folder = m_dir.filePath(QStringLiteral("saida-1601-%1").arg(QTest::currentDataTag()));
    QProcess p;
    p.setProcessEnvironment(environment(QStringLiteral("demo")));
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"),
            QStringList{"sped-fiscal", "--database", m_dir.filePath(database), "--usuario", "DEMO", "--inicio",
                        "01/01/2026", "--fim", "31/01/2026", "--data-nfce", "emissao", "--pasta", folder}
                + extra);
    QVERIFY(p.waitForFinished(60000));
    const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // Exit code 0 in every row, including those whose check reports one error, because the file is
    // still written.
    QCOMPARE(p.exitCode(), 0);
    // An empty message always matches, so those rows are checked instead by the line below, which
    // forbids any 1601 or "Atenção" text.
    QVERIFY2(output.contains(message) && output.contains(check), qPrintable(output));
    if (message.isEmpty())
        QVERIFY2(!output.contains(QStringLiteral("Registro 1601")) && !output.contains(QStringLiteral("Atenção")), qPrintable(output));
    const QStringList files = QDir(folder).entryList({QStringLiteral("EFDICMSIPI_*")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile file(QDir(folder).filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList written;
    bool administratorIsParticipant = false;
    // The file is read as Latin-1 and split on CRLF. The loop collects the 1601 lines and notes
    // whether any line is a 0150 record for participant 420.
    for (const QString &line : QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QStringLiteral("|1601|")))
            written << line;
        administratorIsParticipant |= line.startsWith(QStringLiteral("|0150|420|"));
    }
    QCOMPARE(written, lines1601);
    // Whenever a 1601 line names administrator 420, the file must also list it as a 0150
    // participant.
    if (!lines1601.isEmpty())
        QVERIFY(administratorIsParticipant);
}

QTEST_GUILESS_MAIN(TestCliSpedFiscal)
#include "tst_cli_spedfiscal.moc"
