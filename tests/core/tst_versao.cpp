/*
 * Version checks tested as Qt Test data-driven slots, where each _data slot fills a table and
 * QTest runs the matching slot once per row, reading it back with QFETCH. Each database test opens
 * a new database file inside its own QTemporaryDir, so rows and files never carry over between
 * rows or slots. File tests set modification times with setFileTime, because the functions under
 * test decide by those times and not by file content.
 */
#include "TestDb.h"

#include "app/AtualizadorDaBase.h"
#include "app/VersaoPrograma.h"
#include "config/AppSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

// The program versions: compared part by part as numbers; the stored row is
// only read (a newer one is told, nothing is installed or written); the
// company's program folder only looked at; the update runner's command and
// outcome file.
class TstVersao : public QObject {
    Q_OBJECT

private slots:
    void compara_data();
    void compara();
    void linhaDoBanco_data();
    void linhaDoBanco();
    void pastaDoServidor();
    void comandoDoAtualizador();
    void resultadoDoAtualizador();
};

void TstVersao::compara_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("esperado");
    // Read as text, "10" sorts below "9", so this row and the next one only pass if each part is
    // compared as a number.
    QTest::newRow("build 10 acima de 9") << "2.9.0.10" << "2.9.0.9" << 1;
    QTest::newRow("minor 10 acima de 9") << "2.10.0.0" << "2.9.9.9" << 1;
    QTest::newRow("iguais") << "2.9.1.0" << "2.9.1.0" << 0;
    QTest::newRow("partes que faltam são zero") << "2.9" << "2.9.0.0" << 0;
    QTest::newRow("mais antiga") << "2.8.99.99" << "2.9.0.0" << -1;
}

void TstVersao::compara()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, esperado);
    QCOMPARE(comparaVersoes(a, b), esperado);
    // Swapping the arguments must negate the result, so each row checks both orders, and the equal
    // rows must give 0 both ways.
    QCOMPARE(comparaVersoes(b, a), -esperado);
}

void TstVersao::linhaDoBanco_data()
{
    QTest::addColumn<QString>("gravada"); // empty: no row
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("tipo");
    QTest::newRow("mais nova") << "2.9.0.10" << 1 << int(SituacaoVersao::MaisNova);
    // With the same newer version, Flag 0 turns MaisNova into Bloqueada.
    QTest::newRow("mais nova com flag 0") << "2.9.0.10" << 0 << int(SituacaoVersao::Bloqueada);
    QTest::newRow("igual") << "2.9.0.9" << 1 << int(SituacaoVersao::Igual);
    QTest::newRow("mais antiga: nada é gravado") << "2.9.0.8" << 1 << int(SituacaoVersao::MaisAntiga);
    QTest::newRow("sem linha: nada é inserido") << QString() << 1 << int(SituacaoVersao::SemRegistro);
}

void TstVersao::linhaDoBanco()
{
    QFETCH(QString, gravada);
    QFETCH(int, flag);
    QFETCH(int, tipo);

    QTemporaryDir dir;
    auto db = openTestDatabase(dir.filePath(QStringLiteral("v.db")));
    // The row stores a binary value, so the snapshot also proves the blob is left untouched.
    const QByteArray programa("MZ programa de outra estação");
    if (!gravada.isEmpty())
        db->exec(QStringLiteral("insert into ProgramasQuenvar values (10, :v, :b, :f)"),
                 {{"v", gravada}, {"b", programa}, {"f", flag}});
    // cdSistema 11 holds a far higher version, yet no expected result reports it, and the no-row
    // case still gives SemRegistro, so only row 10 is consulted.
    db->exec(QStringLiteral("insert into ProgramasQuenvar values (11, '9.9.9.9', :b, 1)"), {{"b", programa}});
    // The snapshot joins the four columns of each row, with the blob as hex, ordered by cdSistema,
    // so any insert, update or delete shows up in the comparison after the check.
    const auto linhas = [&] {
        QStringList out;
        Cursor c = db->cursor(QStringLiteral("select cdSistema, nrVersao, dsBinary, Flag from ProgramasQuenvar order "
                                             "by cdSistema"));
        while (c.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(c.texto(0), c.texto(1), QString::fromLatin1(c.campo(2).toByteArray().toHex()),
                            c.texto(3));
        return out;
    };
    const QStringList antes = linhas();

    const SituacaoVersao s = verificaVersao(*db, QStringLiteral("2.9.0.9"));
    QCOMPARE(int(s.tipo), tipo);
    // When no row exists, the stored version comes back as an empty QString.
    QCOMPARE(s.versaoGravada, gravada);
    QCOMPARE(linhas(), antes);
    QVERIFY(mensagemVersaoMaisNova(QStringLiteral("2.9.0.10"), QStringLiteral("2.9.0.9"))
                .contains(QStringLiteral("versão mais nova disponível: 2.9.0.10")));
}

void TstVersao::pastaDoServidor()
{
    QTemporaryDir dir;
    auto db = openTestDatabase(dir.filePath(QStringLiteral("v.db")));
    const QString programa = dir.filePath(QStringLiteral("orvel-fiscal"));
    QDir().mkpath(dir.filePath(QStringLiteral("servidor")));
    const QString copia = dir.filePath(QStringLiteral("servidor/orvel-fiscal"));
    // Both files have the same content, so only their modification times set them apart.
    for (const QString &f : {programa, copia}) {
        QFile arquivo(f);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("programa");
    }
    const QDateTime agora = QDateTime::currentDateTime();
    const auto dataDe = [](const QString &f, const QDateTime &quando) {
        QFile arquivo(f);
        QVERIFY(arquivo.open(QIODevice::ReadWrite));
        QVERIFY(arquivo.setFileTime(quando, QFileDevice::FileModificationTime));
    };
    // The local program is a day old and the server copy is new, so the copy counts as newer.
    dataDe(programa, agora.addDays(-1));
    dataDe(copia, agora);

    // No folder set.
    db->exec(QStringLiteral("insert into configuracao (cdConfiguracao, endServer) values (1, NULL)"));
    QCOMPARE(programaMaisNovoNoServidor(*db, programa), QString());
    db->exec(QStringLiteral("update configuracao set endServer = :p"),
             {{"p", dir.filePath(QStringLiteral("servidor"))}});
    // The result is the absolute path of the file with the same name inside the server folder.
    QCOMPARE(programaMaisNovoNoServidor(*db, programa), QFileInfo(copia).absoluteFilePath());
    QVERIFY(mensagemVersaoNoServidor(copia).contains(QStringLiteral("versão mais nova disponível no servidor")));
    // The server's copy is older: nothing to say. Nothing was copied either way.
    dataDe(copia, agora.addDays(-2));
    QCOMPARE(programaMaisNovoNoServidor(*db, programa), QString());
    // The local file still has its one-day-old date, so nothing was copied over it.
    QCOMPARE(QFileInfo(programa).lastModified().date(), agora.addDays(-1).date());
    db->exec(QStringLiteral("update configuracao set endServer = :p"),
             {{"p", dir.filePath(QStringLiteral("nao-existe"))}});
    QCOMPARE(programaMaisNovoNoServidor(*db, programa), QString());
}

void TstVersao::comandoDoAtualizador()
{
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(QStringLiteral("s.ini")));
    // When the key is unset or holds only blanks, no command is returned.
    QVERIFY(!comandoAtualizador(settings));
    settings.setValue(QStringLiteral("Atualizacao/Comando"), QStringLiteral("   "));
    QVERIFY(!comandoAtualizador(settings));

    // Blanks grouped by double quotes; nothing a shell would read is read.
    settings.setValue(QStringLiteral("Atualizacao/Comando"),
                      QStringLiteral("\"/opt/orvel/roda script\" --base \"loja 1\" a;b $HOME"));
    // Quoted parts become single arguments without their quotes, and ";" and "$HOME" pass through
    // literally.
    std::optional<ComandoAtualizador> c = comandoAtualizador(settings);
    QVERIFY(c);
    QCOMPARE(c->programa, QStringLiteral("/opt/orvel/roda script"));
    QCOMPARE(c->argumentos, (QStringList{"--base", "loja 1", "a;b", "$HOME"}));
    // With no Atualizacao/Log set, the log path is derived from the program, as here:
    // "/opt/orvel/roda script" gives "/opt/orvel/LogRodascript.ini".
    QCOMPARE(c->arquivoLog, QStringLiteral("/opt/orvel/LogRodascript.ini"));
    // A set Atualizacao/Log replaces the derived path.
    settings.setValue(QStringLiteral("Atualizacao/Log"), QStringLiteral("/var/log/orvel/resultado.ini"));
    QCOMPARE(comandoAtualizador(settings)->arquivoLog, QStringLiteral("/var/log/orvel/resultado.ini"));
}

void TstVersao::resultadoDoAtualizador()
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("LogRodascript.ini"));
    const QDateTime inicio = QDateTime::currentDateTime();
    // A missing log file gives no result.
    QVERIFY(!resultadoAtualizador(log, inicio));
    const auto grava = [&](const QByteArray &texto, const QDateTime &quando) {
        QFile f(log);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        // Flushing before setFileTime stops buffered data from being written after the time is
        // set, which would move the time again.
        QVERIFY(f.flush());
        QVERIFY(f.setFileTime(quando, QFileDevice::FileModificationTime));
    };
    // A file of an earlier run is not this run's outcome.
    grava("[LOG]\r\nerro=falha antiga\r\n", inicio.addSecs(-60));
    QVERIFY(!resultadoAtualizador(log, inicio));
    // A time equal to inicio counts as this run, and an empty erro gives an empty string rather
    // than no result.
    grava("[LOG]\r\nerro=\r\n", inicio);
    QCOMPARE(resultadoAtualizador(log, inicio), QString());
    grava("[LOG]\r\nerro=Falha no script 12, tabela logEntrada\r\n", inicio.addSecs(1));
    // The whole value after "erro=" is returned, comma included, from lines ending in CRLF.
    QCOMPARE(resultadoAtualizador(log, inicio), QStringLiteral("Falha no script 12, tabela logEntrada"));
}

// The tests run under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TstVersao)
#include "tst_versao.moc"
