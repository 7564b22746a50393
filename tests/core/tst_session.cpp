/*
 * Tests login, rights, password rules and a few session helpers, each against a fresh SQLite test
 * database. init opens the database in the temporary directory and fills it with the shell
 * fixture, and cleanup closes it and deletes its file, so changes made by one test, such as a
 * changed password or inserted products, are gone before the next. Most tests go through tryLogin,
 * which gives an empty optional on refusal and otherwise a Session with the user's name, person
 * code, company record and rights. Data-driven slots pair each test with a _data table whose rows
 * QtTest runs one by one.
 */
#include "ShellFixture.h"

#include "app/EventLog.h"
#include "app/Login.h"
#include "app/Rights.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

// The users, passwords and rights rows named below must be the ones fillShellFixture writes for
// these assertions to hold.
class TestSession : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, so each one starts from the same fixture rows.
    void init();
    // Runs after every test function; the connection is closed before the file is removed.
    void cleanup();

    // Each _data slot declares columns and rows; QtTest calls the matching test once per row, and
    // QFETCH reads that row's values by column name.
    void storedPasswordForm_data();
    void storedPasswordForm();
    void rights_data();
    void rights();
    void login_data();
    void login();
    void theStoredNameIsTheUsersName();
    void allRightsRowsAreLoaded();
    void passwordChangeChecks_data();
    void passwordChangeChecks();
    void passwordChangeKeepsTheRights();
    void strength_data();
    void strength();
    void productsWithoutNcmNeedNfe();
    void eventLogCutsLongTexts();
    void serverDateAndTime();

private:
    // Lives as long as the test object, so one directory holds every test's database file; only
    // the file is deleted between tests.
    QTemporaryDir m_dir;
    // Owned here and replaced in init; reset in cleanup releases the connection.
    std::unique_ptr<Database> m_db;
};

void TestSession::init()
{
    // Same file name each time: cleanup's removal keeps the previous test's rows out of this one.
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("s.db")));
    fillShellFixture(*m_db);
}

void TestSession::cleanup()
{
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("s.db")));
}

void TestSession::storedPasswordForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Each character moves up by its position: a+1, b+2, c+3 ...
    QTest::newRow("abc") << "abc" << "bdf";
    // '1'+1 is '2', '2'+2 is '4', '3'+3 is '6'.
    QTest::newRow("digits") << "123" << "246";
    // Only the first six characters are moved and kept; 'g' and 'h' are dropped, so two passwords
    // equal in their first six characters store the same text.
    QTest::newRow("only six count") << "abcdefgh" << "bdfhjl";
    // An empty password stores as empty text.
    QTest::newRow("empty") << "" << "";
}

void TestSession::storedPasswordForm()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(FormaSenha(typed), stored);
}

void TestSession::rights_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("allowed");
    // Rights are looked up by option and one-letter right in ANA's rows; the expected outcomes
    // follow from the fixture's rows for options 722, 22 and 640.
    QTest::newRow("X grants") << 722 << "V" << true;
    QTest::newRow("another right of the same row") << 722 << "N" << false;
    QTest::newRow("lower-case x denies") << 22 << "V" << false;
    QTest::newRow("blank denies") << 640 << "V" << false;
    // Right "0" asks only whether the option has a row: 640 has one, though its V is blank, while
    // 723 has none.
    QTest::newRow("0 grants on presence") << 640 << "0" << true;
    QTest::newRow("0 on an absent option") << 723 << "0" << false;
    QTest::newRow("absent option") << 723 << "V" << false;
    QTest::newRow("unknown letter") << 722 << "Z" << false;
    // Letters match with case, so "v" is not "V".
    QTest::newRow("lower-case letter") << 722 << "v" << false;
}

void TestSession::rights()
{
    QFETCH(int, option);
    QFETCH(QString, right);
    QFETCH(bool, allowed);
    // A refused login fails the row here, before any right is checked.
    const std::optional<Session> session = tryLogin(*m_db, QStringLiteral("ANA"), QStringLiteral("segredo1"));
    QVERIFY(session);
    QCOMPARE(session->rights.allows(option, right), allowed);
}

void TestSession::login_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right password") << "ANA" << "segredo1" << true;
    // "segredXYZ" shares its first six characters "segred" with "segredo1", so it is accepted, as
    // the six-character stored form implies.
    QTest::newRow("only the first six characters count") << "ANA" << "segredXYZ" << true;
    QTest::newRow("wrong password") << "ANA" << "sagredo1" << false;
    // A correct password is still refused when the user has no rights rows.
    QTest::newRow("user without rights rows") << "BRUNO" << "bruno" << false;
    QTest::newRow("unknown user") << "ZECA" << "segredo1" << false;
}

void TestSession::login()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    const std::optional<Session> session = tryLogin(*m_db, user, password);
    QCOMPARE(bool(session), accepted);
    // Person code and company fields exist only for an accepted login, so a refused row checks
    // nothing more.
    if (session) {
        QCOMPARE(session->cdPessoa, 123456);
        QCOMPARE(session->company.dsRazaoSocial.size(), 40);
        QCOMPARE(session->company.dsUF, QStringLiteral("SP"));
    }
}

void TestSession::theStoredNameIsTheUsersName()
{
    // Names compare without case, as on SQL Server; the session keeps the
    // name as stored, so "ana" is the user ANA everywhere.
    const std::optional<Session> session = tryLogin(*m_db, QStringLiteral("ana"), QStringLiteral("segredo1"));
    QVERIFY(session);
    QCOMPARE(session->userName, QStringLiteral("ANA"));
}

void TestSession::allRightsRowsAreLoaded()
{
    const std::optional<Session> session = tryLogin(*m_db, QStringLiteral("CARLA"), QStringLiteral("carla"));
    QVERIFY(session);
    // All 600 of CARLA's rows must come back, and option 600 must still grant V.
    QCOMPARE(session->rights.rows().size(), 600);
    QVERIFY(session->rights.allows(600, QStringLiteral("V")));
}

void TestSession::passwordChangeChecks_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    // Each row leaves one entry empty or wrong, so the expected message names the check that entry
    // fails.
    QTest::newRow("no user") << "" << "segredo1" << "novo12" << "novo12" << "Selecione um usuário!";
    QTest::newRow("no current") << "ANA" << "" << "novo12" << "novo12" << "Digite a senha atual!";
    QTest::newRow("no new") << "ANA" << "segredo1" << "" << "novo12" << "Digite a nova senha!";
    QTest::newRow("no confirmation") << "ANA" << "segredo1" << "novo12" << ""
                                     << "Digite novamente a nova senha!";
    QTest::newRow("confirmation differs") << "ANA" << "segredo1" << "novo12" << "novo13"
                                          << "A nova senha difere da confirmação da senha ou não é uma senha válida!";
    // "novo12A" and "novo12B" agree in "novo12", their first six characters, so the change is
    // accepted and the expected message is empty.
    QTest::newRow("differs only after six") << "ANA" << "segredo1" << "novo12A" << "novo12B" << "";
    // Every other entry here is valid, so only the current password's mismatch is reported.
    QTest::newRow("current wrong") << "ANA" << "sagredo1" << "novo12" << "novo12" << "A senha atual está incorreta!";
}

void TestSession::passwordChangeChecks()
{
    QFETCH(QString, user);
    QFETCH(QString, current);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    // passwordChangeMessage turns changePassword's result into text; the accepted change maps to
    // the empty text.
    QCOMPARE(passwordChangeMessage(changePassword(*m_db, user, current, newPassword, confirmation)), message);
}

void TestSession::passwordChangeKeepsTheRights()
{
    // The change is written to the database that the following logins read.
    QCOMPARE(changePassword(*m_db, "ANA", "segredo1", "trocada9", "trocada9"), PasswordChange::Changed);
    QVERIFY(!tryLogin(*m_db, QStringLiteral("ANA"), QStringLiteral("segredo1")));
    const std::optional<Session> session = tryLogin(*m_db, QStringLiteral("ANA"), QStringLiteral("trocada9"));
    QVERIFY(session);
    // ANA keeps exactly her 3 rights rows, V on option 722 among them, after the password changes.
    QCOMPARE(session->rights.rows().size(), 3);
    QVERIFY(session->rights.allows(722, QStringLiteral("V")));
    // Other users keep theirs.
    QVERIFY(tryLogin(*m_db, QStringLiteral("CARLA"), QStringLiteral("carla")));
}

void TestSession::strength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    // Empty text gets no label.
    QTest::newRow("empty") << "" << "";
    // Four characters are weak whatever their mix; five of one kind are medium, and five mixing
    // letters and digits are strong.
    QTest::newRow("four") << "a1b2" << "Fraca";
    QTest::newRow("five letters") << "abcde" << "Média";
    QTest::newRow("five digits") << "12345" << "Média";
    QTest::newRow("mixed") << "abc12" << "Forte";
}

void TestSession::strength()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QCOMPARE(passwordStrength(text), label);
}

void TestSession::productsWithoutNcmNeedNfe()
{
    // Two rate codes: products 1 to 5 use T18 and product 6 uses F, which the count leaves out.
    m_db->exec(QStringLiteral("insert into aliquotas (dsCodTributacao, vlValor, dsFlag) values ('T18', 18, 'C'), "
                              "('F', 0, 'F')"));
    const char *insert = "insert into produto (cdProduto, dsTipo_Item, dsAtivo, dsMercosul, dsCodTributacao) values "
                         "(:c, :t, :a, :n, :r)";
    const QList<QVariantList> products = {
        {1, "00", "S", "", "T18"},           // counted
        {2, "00", QVariant(), QVariant(), "T18"}, // counted: active by default, NCM null
        {3, "00", "N", "", "T18"},           // inactive
        {4, "07", "S", "", "T18"},           // not for resale
        {5, "00", "S", "22021000", "T18"},   // has NCM
        {6, "00", "S", "", "F"},             // not a taxed rate code
    };
    // Named parameters bind each row; a null QVariant binds SQL NULL, which product 2 depends on.
    for (const QVariantList &p : products)
        m_db->exec(QString::fromLatin1(insert), {{"c", p[0]}, {"t", p[1]}, {"a", p[2]}, {"n", p[3]}, {"r", p[4]}});
    QCOMPARE(productsWithoutNcm(*m_db), 0); // the company does not issue NF-e
    // Setting campo_15 to 1 turns the count on: the same rows now give 2, products 1 and 2.
    m_db->exec(QStringLiteral("update configuracao set campo_15 = 1"));
    QCOMPARE(productsWithoutNcm(*m_db), 2);
    // The warning embeds the count and a carriage return before "você"; only that prefix is
    // checked.
    QVERIFY(productsWithoutNcmWarning(2).startsWith(
        QStringLiteral("Existe (m) 2 produto (s) ativo (s) com o campo NCM vazio ou inconsistente, logo, \rvocê")));
}

void TestSession::eventLogCutsLongTexts()
{
    // 60 characters, ten more than the event column keeps.
    const QString event = QString(60, u'e');
    SalvaLogEventos(*m_db, event, QDate(2026, 11, 30), QStringLiteral("15:00:00"), QStringLiteral("1234567890123"),
                    QStringLiteral("Crz 000123456"), 10.5, 123456, QStringLiteral("7"));
    orvel::Cursor q = m_db->cursor(QStringLiteral("select dsEvento, dsLancamento, dsDocumento, cdUsuario, cdOpcao, "
                                             "dtEvento, hrEvento, vlValor from LogEventos"));
    QVERIFY(q.next());
    // Each text is cut at its column's width: 60 'e' become 50, the 13-digit entry keeps its first
    // 12, and "Crz 000123456" loses its last character.
    QCOMPARE(q.campo(0).toString(), QString(50, u'e'));
    QCOMPARE(q.campo(1).toString(), QStringLiteral("123456789012"));
    QCOMPARE(q.campo(2).toString(), QStringLiteral("Crz 00012345"));
    QCOMPARE(q.campo(3).toInt(), 123456); // the whole person code, not its first characters
    QCOMPARE(q.campo(4).toString(), QStringLiteral("7"));
    // The date and time are stored as passed in, not taken from the server.
    QCOMPARE(sqlDate(q.campo(5)), QDate(2026, 11, 30));
    QCOMPARE(q.campo(6).toString(), QStringLiteral("15:00:00"));
    QCOMPARE(q.campo(7).toDouble(), 10.5);
}

void TestSession::serverDateAndTime()
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDate date = pegaDataBanco(*m_db);
    const QString time = pegaHoraBanco(*m_db);
    // The server date must be the day of "before" or the next one, so a run crossing midnight
    // still passes.
    QVERIFY(date == before.date() || date == before.date().addDays(1));
    // HH:mm:ss is always 8 characters.
    QCOMPARE(time.size(), 8);
    // Local time, not UTC: the server clock is read as the workstation shows it.
    const QTime t = QTime::fromString(time, QStringLiteral("HH:mm:ss"));
    // Within 5 seconds of the workstation clock, or more than 86000 seconds apart, which is the
    // same closeness seen across midnight in a day of 86400 seconds.
    QVERIFY(std::abs(t.secsTo(QTime::currentTime())) < 5 || std::abs(t.secsTo(QTime::currentTime())) > 86000);
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
