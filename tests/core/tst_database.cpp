/*
 * Tests the database layer against a temporary test database: expansion of brace-delimited dialect
 * macros for SQL Server and SQLite, SQL Server-style functions callable in the test database, date
 * handling, transactions, named parameter binding, engine error messages, code lookups, and
 * parsing and masking of connection strings. init opens a database file before each test and
 * cleanup closes and deletes it, so no test sees rows left by another. Data-driven tests pair a
 * _data function declaring columns and rows with a test function that fetches them by the same
 * names.
 */
#include "TestDb.h"

#include "db/ConnectionString.h"
#include "db/Dialect.h"
#include "db/Lookups.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void expansions_data();
    void expansions();
    void malformedMacroIsAnError();

    void registeredFunctions_data();
    void registeredFunctions();
    void leftRightAndConcatRunOnSqlite();
    void wholeDayBoundsIncludeTheLastAfternoon();
    void datesComeBackAsDates();
    void transactionCommitsOrRollsBack();
    void repeatedPlaceholderIsBoundEverywhere();
    void engineMessageReachesTheCaller();
    void lookups_data();
    void lookups();

    void connectionStrings_data();
    void connectionStrings();
    void passwordIsMaskedAndNeverInErrors();

private:
    // Declared before m_db, so on destruction the database is closed before the directory holding
    // its file is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

void TestDatabase::init()
{
    // QtTest calls init before every test function, and before every row of a data-driven one, so
    // each row starts from a newly opened database.
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("t.db")));
}

void TestDatabase::cleanup()
{
    m_db.reset();
    // Deleting the file after the handle is released makes the next init start from a new database
    // instead of reusing old rows.
    QFile::remove(m_dir.filePath(QStringLiteral("t.db")));
}

void TestDatabase::expansions_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sqlServer");
    QTest::addColumn<QString>("sqlite");

    // Each row gives the macro source, then the SQL Server text, then the SQLite text; {nolock}
    // becomes a table hint on SQL Server and vanishes on SQLite.
    QTest::newRow("nolock") << "select a from t{nolock} where b = :b"
                            << "select a from t with (nolock) where b = :b" << "select a from t where b = :b";
    QTest::newRow("left") << "select {left(dsCST, 1)} from t" << "select left(dsCST, 1) from t"
                          << "select substr(dsCST, 1, 1) from t";
    // right(x, n) maps to substr(x, -(n)) on SQLite, counting from the end, here taking the last
    // two characters.
    QTest::newRow("right nested") << "select {right(rtrim(coalesce(a, '')), 2)} from t"
                                  << "select right(rtrim(coalesce(a, '')), 2) from t"
                                  << "select substr(rtrim(coalesce(a, '')), -(2)) from t";
    QTest::newRow("concat") << "select {concat(a, ' - ', b)} from t" << "select (a + ' - ' + b) from t"
                            << "select (a || ' - ' || b) from t";
    // top and limit each expand to nothing on the engine that does not use them, so one source
    // carries both placements.
    QTest::newRow("top/limit") << "select {top(1)}a from t order by a{limit(1)}" << "select top 1 a from t order by a"
                               << "select a from t order by a limit 1";
    // Temporary tables take the # prefix on SQL Server and the temp schema on SQLite; dropTemp
    // tolerates a missing table on both.
    QTest::newRow("temp table") << "create table {temp(registro1601)} (a int)" << "create table #registro1601 (a int)"
                                << "create table temp.registro1601 (a int)";
    QTest::newRow("drop temp table") << "{dropTemp(registro1601)}"
                                     << "if object_id('tempdb..#registro1601') is not null drop table #registro1601"
                                     << "drop table if exists temp.registro1601";
    // Braces inside a quoted literal stay as text; only the macro after t expands.
    QTest::newRow("braces inside quotes stay") << "select '{nolock}' from t{nolock}"
                                               << "select '{nolock}' from t with (nolock)"
                                               << "select '{nolock}' from t";
    // The inner concat expands to a parenthesized expression that the outer left then wraps.
    QTest::newRow("macro inside macro") << "select {left({concat(a, b)}, 3)} from t"
                                        << "select left((a + b), 3) from t" << "select substr((a || b), 1, 3) from t";
    // On SQL Server semAcento becomes upper over an accent-insensitive collation; on SQLite it
    // calls maiusculas_sem_acento, which registeredFunctions shows the test database provides.
    QTest::newRow("accent-insensitive upper")
        << "select 1 from M where {semAcento(M.dsMunicipio)} = {semAcento(E.dsCidade)}"
        << "select 1 from M where upper(M.dsMunicipio collate SQL_Latin1_General_CP1_CI_AI) = upper(E.dsCidade collate "
           "SQL_Latin1_General_CP1_CI_AI)"
        << "select 1 from M where maiusculas_sem_acento(M.dsMunicipio) = maiusculas_sem_acento(E.dsCidade)";
}

void TestDatabase::expansions()
{
    QFETCH(QString, sql);
    QFETCH(QString, sqlServer);
    QFETCH(QString, sqlite);
    // Each source is checked against both dialects, so a row fails if either expansion differs.
    QCOMPARE(DialectExpander(Dialect::SqlServer).expand(sql), sqlServer);
    QCOMPARE(DialectExpander(Dialect::Sqlite).expand(sql), sqlite);
}

void TestDatabase::malformedMacroIsAnError()
{
    const DialectExpander d(Dialect::Sqlite);
    // An unclosed parenthesis, an unknown macro name and left with one argument all raise
    // DatabaseError instead of passing through unexpanded.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, d.expand(QStringLiteral("select {left(a, 1 from t")));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, d.expand(QStringLiteral("select {unknown} from t")));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, d.expand(QStringLiteral("select {left(a)} from t")));
}

void TestDatabase::registeredFunctions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");

    // len drops trailing blanks only and counts characters, so 'São' is 3 and a string of blanks
    // is 0.
    QTest::newRow("len ignores trailing blanks") << "len('ab  ')" << QVariant(2);
    QTest::newRow("len keeps leading blanks") << "len('  ab')" << QVariant(4);
    QTest::newRow("len counts characters") << "len('São')" << QVariant(3);
    QTest::newRow("len of blanks") << "len('   ')" << QVariant(0);
    QTest::newRow("replicate") << "replicate('0', 3)" << QVariant("000");
    QTest::newRow("replicate none") << "replicate('ab', 0)" << QVariant("");
    // charindex is 1-based and returns 0 when the text is absent; starting at 3 in 'banana', the
    // next a is at position 4.
    QTest::newRow("charindex") << "charindex('-', '01 - x')" << QVariant(4);
    QTest::newRow("charindex absent") << "charindex('z', 'abc')" << QVariant(0);
    QTest::newRow("charindex from") << "charindex('a', 'banana', 3)" << QVariant(4);
    // year, month and day accept text with or without a time part.
    QTest::newRow("year") << "year('2026-11-30 15:00:00')" << QVariant(2026);
    QTest::newRow("month") << "month('2026-11-30')" << QVariant(11);
    QTest::newRow("day") << "day('2026-11-30 15:00:00')" << QVariant(30);
    // Over a column: SQL Server's form collates the column.
    QTest::newRow("upper without accents") << "{semAcento(x)} from (select 'São Paulo' as x) t" << QVariant("SAO PAULO");
    // Accents are stripped and letters upper-cased, while ×, ß and € are kept as they are.
    QTest::newRow("every accent of the names")
        << "{semAcento(x)} from (select 'Açaí Ñandú Ôrfã Güira ý-ü' as x) t" << QVariant("ACAI NANDU ORFA GUIRA Y-U");
    QTest::newRow("signs and other scripts kept") << "{semAcento(x)} from (select 'a×b ß €' as x) t"
                                                  << QVariant("A×B ß €");
}

void TestDatabase::registeredFunctions()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    // The expression is prefixed with select and scalar accepts macros, so rows may use
    // {semAcento}; results compare as text, so an integer 2 matches QVariant(2).
    const QVariant value = m_db->scalar(QStringLiteral("select ") + expression);
    QCOMPARE(value.toString(), expected.toString());
}

void TestDatabase::leftRightAndConcatRunOnSqlite()
{
    // left('0102', 1) gives '0' and right('0102', 2) gives '02', so the concatenation is '002'.
    const QVariant value = m_db->scalar(
        QStringLiteral("select {concat({left('0102', 1)}, {right('0102', 2)})}"));
    QCOMPARE(value.toString(), QStringLiteral("002"));
    // getdate() must also be callable and return a non-empty value.
    QVERIFY(!m_db->scalar(QStringLiteral("select getdate()")).toString().isEmpty());
}

void TestDatabase::wholeDayBoundsIncludeTheLastAfternoon()
{
    // Four rows around the November bounds: Nov 30 at 15:00, Dec 1 at midnight, Nov 1 with no
    // time, and Oct 31 at 23:59:59.
    const char *insert = "insert into Lancto (dsLancamento, dsStatus, cdPessoa, Dt_Efefiva_E_S) values (:n, 'E', 1, :d)";
    m_db->exec(QString::fromLatin1(insert), {{"n", "1"}, {"d", "2026-11-30 15:00:00"}});
    m_db->exec(QString::fromLatin1(insert), {{"n", "2"}, {"d", "2026-12-01 00:00:00"}});
    m_db->exec(QString::fromLatin1(insert), {{"n", "3"}, {"d", "2026-11-01"}});
    m_db->exec(QString::fromLatin1(insert), {{"n", "4"}, {"d", "2026-10-31 23:59:59"}});

    SqlParams params;
    // bind fills :dtInicial and :dtFinalMaisUm for the month; the query compares with >= and <, so
    // the end bound is exclusive.
    Period::month(2026, 11).bind(params);
    orvel::Cursor q = m_db->cursor(QStringLiteral("select dsLancamento from Lancto{nolock} where Dt_Efefiva_E_S >= "
                                             ":dtInicial and Dt_Efefiva_E_S < :dtFinalMaisUm order by dsLancamento"),
                              params);
    QStringList inside;
    while (q.next())
        inside << q.campo(0).toString();
    // Row 1 shows the range covers the whole last afternoon, row 2 that the next midnight is out,
    // row 3 that a date-only first day is in, and row 4 that the previous day is out.
    QCOMPARE(inside, QStringList({"1", "3"}));
}

void TestDatabase::datesComeBackAsDates()
{
    m_db->exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, dtEmissao) values ('1', 'E', 1, :d)"),
               {{"d", QDateTime(QDate(2026, 11, 30), QTime(15, 0))}});
    const QVariant raw = m_db->scalar(QStringLiteral("select dtEmissao from Lancto"));
    // The value read back converts with sqlDate to its date and with sqlDateTime to the full
    // stored time, so 15:00 survives the round trip.
    QCOMPARE(sqlDate(raw), QDate(2026, 11, 30));
    QCOMPARE(sqlDateTime(raw), QDateTime(QDate(2026, 11, 30), QTime(15, 0)));
    // A QDate passes through unchanged, and unparseable text gives an invalid date instead of
    // throwing.
    QCOMPARE(sqlDate(QVariant(QDate(2026, 1, 2))), QDate(2026, 1, 2));
    QVERIFY(!sqlDate(QVariant(QStringLiteral("garbage"))).isValid());
}

void TestDatabase::transactionCommitsOrRollsBack()
{
    const QString insert = QStringLiteral("insert into unidade (dsUnidade) values (:u)");
    // A block that returns normally is committed.
    m_db->transaction([&] { m_db->exec(insert, {{"u", "UN"}}); });
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->transaction([&] {
        m_db->exec(insert, {{"u", "KG"}});
        m_db->exec(insert, {{"u", "UN"}}); // duplicate key: the whole block goes
    }));
    // Only UN remains, so the KG inserted before the failing statement was rolled back as well.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from unidade")).toInt(), 1);
    // A nested call joins the outer transaction and is undone with it.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_db->transaction([&] {
        m_db->transaction([&] { m_db->exec(insert, {{"u", "CX"}}); });
        throw std::runtime_error("falha depois do bloco interno");
    }));
    // CX, written by the inner block that finished normally, is still gone after the outer
    // rollback.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from unidade")).toInt(), 1);
}

void TestDatabase::repeatedPlaceholderIsBoundEverywhere()
{
    // Both occurrences of :u receive the same value, so the description column also holds KG.
    m_db->exec(QStringLiteral("insert into unidade (dsUnidade, dsDescricaoUnidade) values (:u, :u)"), {{"u", "KG"}});
    QCOMPARE(m_db->scalar(QStringLiteral("select dsDescricaoUnidade from unidade where dsUnidade = :u"), {{"u", "kg"}})
                 .toString(),
             QStringLiteral("KG")); // text codes compare without case, as on SQL Server
}

void TestDatabase::engineMessageReachesTheCaller()
{
    try {
        m_db->cursor(QStringLiteral("select nada from tabela_que_nao_existe"));
        QFAIL("no error");
    } catch (const DatabaseError &e) {
        // QVERIFY2 prints the engine message if it lacks the table name.
        QVERIFY2(e.message().contains(QStringLiteral("tabela_que_nao_existe")), qPrintable(e.message()));
    }
}

void TestDatabase::lookups_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("exists");
    QTest::newRow("cst present") << "cst" << "60" << true;
    QTest::newRow("cst absent") << "cst" << "61" << false;
    QTest::newRow("cfop present") << "cfop" << "5102" << true;
    QTest::newRow("cfop absent") << "cfop" << "5103" << false;
    QTest::newRow("cfop of other length") << "cfop" << "510" << false;
    QTest::newRow("stored cfop of five characters") << "cfop" << "5102A" << false;
}

void TestDatabase::lookups()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(bool, exists);
    // Each row repeats these inserts because cleanup wipes the database between rows; '510' and
    // '5102A' are stored yet expected absent, so only the four-character '5102' is found.
    m_db->exec(QStringLiteral("insert into codigost (dsSituacaoTributaria) values ('60')"));
    m_db->exec(QStringLiteral("insert into cfop (cdCfop) values ('5102')"));
    m_db->exec(QStringLiteral("insert into cfop (cdCfop) values ('510')"));
    m_db->exec(QStringLiteral("insert into cfop (cdCfop) values ('5102A')"));
    // kind selects the lookup: cst calls ExisteCST, anything else calls ExisteCFOP.
    QCOMPARE(kind == u"cst" ? ExisteCST(*m_db, code) : ExisteCFOP(*m_db, code), exists);
}

void TestDatabase::connectionStrings_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<int>("dialect");

    // An ODBC string passes through unchanged as the database name for QODBC.
    QTest::newRow("odbc freetds") << "Driver={FreeTDS};Server=srv;Port=1433;Database=loja;UID=sa;PWD=x"
                                  << "QODBC" << "Driver={FreeTDS};Server=srv;Port=1433;Database=loja;UID=sa;PWD=x"
                                  << int(Dialect::SqlServer);
    // An OLE DB string is rebuilt for ODBC: Data Source srv\SQL,1444 splits into Server and Port,
    // and a TDS version and client charset are appended; the segment e}cr after Password=s has no
    // equals sign and does not appear in the result.
    QTest::newRow("ole db") << "Provider=SQLOLEDB.1;Password=s;e}cr;Persist Security Info=True;User ID=sa;"
                               "Initial Catalog=loja;Data Source=srv\\SQL,1444"
                            << "QODBC"
                            << "Driver={FreeTDS};Server=srv\\SQL;Port=1444;Database=loja;UID=sa;PWD=s;"
                               "TDS_Version=7.4;ClientCharset=UTF-8"
                            << int(Dialect::SqlServer);
    // A braced password keeps its braces and the doubled closing brace, so the semicolon inside it
    // does not split the value; with no comma in Data Source no Port is written.
    QTest::newRow("ole db braced password") << "Provider=SQLOLEDB.1;Password={a;b}}};User ID=u;Initial Catalog=c;Data "
                                               "Source=h"
                                            << "QODBC"
                                            << "Driver={FreeTDS};Server=h;Database=c;UID=u;PWD={a;b}}};"
                                               "TDS_Version=7.4;ClientCharset=UTF-8"
                                            << int(Dialect::SqlServer);
    // Provider=SQLite selects QSQLITE with the bare file path as the database name.
    QTest::newRow("sqlite file") << "Provider=SQLite;Data Source=/tmp/demo.db" << "QSQLITE" << "/tmp/demo.db"
                                 << int(Dialect::Sqlite);
    // The SQLite3 ODBC driver gives the SQLite dialect while the driver stays QODBC.
    QTest::newRow("odbc sqlite") << "Driver={SQLite3};Database=/tmp/x.db" << "QODBC"
                                 << "Driver={SQLite3};Database=/tmp/x.db" << int(Dialect::Sqlite);
}

void TestDatabase::connectionStrings()
{
    QFETCH(QString, connection);
    QFETCH(QString, driver);
    QFETCH(QString, databaseName);
    QFETCH(int, dialect);
    const ConnectionTarget target = parseConnectionString(connection);
    QCOMPARE(target.driver, driver);
    QCOMPARE(target.databaseName, databaseName);
    // The dialect is compared as int because the data column stores it that way.
    QCOMPARE(int(target.dialect), dialect);
}

void TestDatabase::passwordIsMaskedAndNeverInErrors()
{
    // Both the ODBC PWD value and the OLE DB Password value become ****, and the other keys stay
    // as they were.
    QCOMPARE(maskPassword(QStringLiteral("Driver={FreeTDS};Server=s;UID=sa;PWD=Segredo1")),
             QStringLiteral("Driver={FreeTDS};Server=s;UID=sa;PWD=****"));
    QCOMPARE(maskPassword(QStringLiteral("Provider=SQLOLEDB.1;Password=Segredo1;User ID=sa")),
             QStringLiteral("Provider=SQLOLEDB.1;Password=****;User ID=sa"));
    try {
        // An unrecognized set of keys raises DatabaseError, and its text must not echo the
        // password.
        parseConnectionString(QStringLiteral("Servidor=x;Senha=Segredo1"));
        QFAIL("accepted an unknown form");
    } catch (const DatabaseError &e) {
        QVERIFY(!e.message().contains(QStringLiteral("Segredo1")));
    }
    try {
        // If opening fails for the missing folder, the error must not contain the password either;
        // no QFAIL follows, so a successful open does not fail the test.
        Database::open(QStringLiteral("Driver={SQLite3};Database=/nao/existe/pasta/x.db;PWD=Segredo1"), "bad");
    } catch (const DatabaseError &e) {
        QVERIFY(!e.message().contains(QStringLiteral("Segredo1")));
    }
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
