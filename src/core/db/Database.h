#pragma once

#include "ConnectionString.h"
#include "DatabaseError.h"
#include "Dialect.h"
#include "fields/Valor.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace orvel {

// Named parameters of a statement, bound as ":name".
using SqlParams = QVariantMap;

// The SQL condition "coluna in (:prefixo0, :prefixo1 ...)", one bound
// placeholder per value added to `params`; an empty list matches nothing
// ("1 = 0"), never an empty value.
QString condicaoEmLista(const QString &coluna, const QStringList &valores, const QString &prefixo, SqlParams &params);

// Collects, for every statement run, the text the SQL Server dialect would
// send (used to check that what we send parses as T-SQL) and, when it wants
// them, each execution as this engine ran it (the benchmark replays a
// generation's reads from them).
class StatementRecorder {
public:
    virtual ~StatementRecorder() = default;
    virtual void record(const QString &sqlServerText) = 0;
    // `engineText` as expanded for this engine, with the values as bound.
    virtual void executed(const QString &engineText, const SqlParams &boundParams, bool returnsRows)
    {
        Q_UNUSED(engineText) Q_UNUSED(boundParams) Q_UNUSED(returnsRows)
    }
};

class Database;

// The rows of one statement, read forward. A failed fetch throws instead of
// passing for the end of the rows, and while a cursor is open (not read to
// the end, closed or destroyed) its connection refuses every other statement:
// FreeTDS allows one active statement per connection, and SQLite would let
// an overlap pass unseen. Columns are resolved by name once per statement.
class Cursor {
public:
    Cursor(Cursor &&other) noexcept;
    Cursor &operator=(Cursor &&other) noexcept;
    ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // The next row; false after the last one. Throws DatabaseError when the
    // fetch stops on an error.
    bool next();
    // Ends the reading early and frees the connection.
    void fecha();
    // Moves to the next result set of a batch or procedure (row counts of a
    // procedure without SET NOCOUNT ON come before its rows).
    bool proximoResultado();
    bool temColunas() const { return colunas() > 0; }
    // After the last row, also reads the statement's remaining results so an
    // error raised after the rows (a procedure's later statement) is not lost.
    void exigeFimLimpo() { m_fimLimpo = true; }
    int colunas() const;

    // Column index by name; throws DatabaseError when the statement has no
    // such column. colunaOpcional gives -1 instead.
    int coluna(const QString &nome) const;
    int colunaOpcional(const QString &nome) const;

    QVariant campo(int col) const;           // as the driver gives it
    bool nulo(int col) const;
    QString texto(int col) const;             // trimmed of blanks at both ends
    QString textoBruto(int col) const;        // as stored
    qint64 inteiro(int col) const;
    Valor valor(int col) const;               // exact decimal
    QDate data(int col) const;
    QDateTime dataHora(int col) const;

private:
    friend class Database;
    Cursor(Database &db, QSqlQuery query, quint64 id);
    void libera();

    Database *m_db = nullptr;
    QSqlQuery m_query;
    quint64 m_id = 0;
    bool m_fimLimpo = false;
};

// A statement prepared once and run many times with new values (bulk
// inserts). Values are bound by name, as everywhere.
class PreparedStatement {
public:
    void bind(const QString &name, const QVariant &value);
    // By position (0 for the first placeholder): much cheaper than by name
    // in bulk inserts, where Qt looks each name up among all placeholders.
    void bind(int posicao, const QVariant &value);
    void exec();

private:
    friend class Database;
    PreparedStatement(Database &db, QSqlQuery query) : m_db(&db), m_query(std::move(query)) {}
    Database *m_db;
    QSqlQuery m_query;
};

// One connection to the retail database and the dialect of its engine.
// Every statement goes through here: values are always bound, macros are
// expanded by the dialect, and failures become DatabaseError.
class Database {
public:
    // Opens a connection from a stored connection string. `name` must be
    // unique per live connection (one per thread).
    // An embedded database must exist and be a SQLite file.
    static std::unique_ptr<Database> open(const QString &connectionString, const QString &name);
    static std::unique_ptr<Database> openSqliteFile(const QString &file, const QString &name);
    // Opens the SQLite file, creating an empty one when it does not exist
    // (the demo database and test fixtures).
    static std::unique_ptr<Database> createSqliteFile(const QString &file, const QString &name);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // A second connection to the same database (for work on another thread).
    std::unique_ptr<Database> openAnother(const QString &name) const;

    Dialect dialect() const { return m_expander.dialect(); }
    QString expand(const QString &sql) const { return m_expander.expand(sql); }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }

    // Runs a statement and returns its rows, positioned before the first.
    Cursor cursor(const QString &sql, const SqlParams &params = {});
    // Runs a statement and returns the number of rows it changed.
    int exec(const QString &sql, const SqlParams &params = {});
    // The first column of the first row, or an invalid value without rows.
    QVariant scalar(const QString &sql, const SqlParams &params = {});
    PreparedStatement prepare(const QString &sql);
    // Runs a statement without parameters as a direct batch, not prepared:
    // on SQL Server a #temporary table created by a prepared statement is
    // dropped when that statement ends, so DDL of session tables goes here.
    void execDirect(const QString &sql);
    // Runs a script of statements separated by ';' at line ends (DDL files).
    void execScript(const QString &script);

    // Runs fn inside a transaction: commit when it returns, roll back and
    // rethrow when it throws. A nested call joins the outer transaction.
    void transaction(const std::function<void()> &fn);

    void setRecorder(StatementRecorder *recorder) { m_recorder = recorder; }

    // Command time-out in seconds of the statements prepared from now on,
    // where the driver supports one (ODBC; SQLite has none).
    int tempoLimite() const { return m_tempoLimite; }
    void setTempoLimite(int segundos) { m_tempoLimite = segundos; }
    // Statements executed on this connection (every execution counts).
    quint64 instrucoesExecutadas() const { return m_instrucoes; }

    // The value as this engine stores it (SQLite keeps dates as text).
    QVariant bindable(const QVariant &value) const;

private:
    friend class PreparedStatement;
    friend class Cursor;
    Database(const QString &name, Dialect dialect);
    static std::unique_ptr<Database> openConnection(const QString &connectionString, const QString &name,
                                                    bool criarSqlite);
    QSqlQuery prepareAndRun(const QString &sql, const SqlParams &params, bool returnsRows);
    QSqlQuery prepared(const QString &sql);
    void exigeLivre() const;
    void aplicaTempoLimite(QSqlQuery &q) const;

    QString m_name;
    QString m_connectionString; // never shown or logged: it may hold a password
    DialectExpander m_expander;
    DialectExpander m_sqlServerForm{Dialect::SqlServer};
    StatementRecorder *m_recorder = nullptr;
    int m_transactionDepth = 0;
    int m_tempoLimite = 3600;
    quint64 m_instrucoes = 0;
    quint64 m_cursorAberto = 0; // id of the unread cursor, 0 when none
    quint64 m_ultimoCursor = 0;
};

// Sets the connection's command time-out for one scope (the few statements
// the generators give 600, 1200 or 1800 seconds instead of 3600).
class TempoLimite {
public:
    TempoLimite(Database &db, int segundos) : m_db(db), m_anterior(db.tempoLimite()) { db.setTempoLimite(segundos); }
    ~TempoLimite() { m_db.setTempoLimite(m_anterior); }
    TempoLimite(const TempoLimite &) = delete;
    TempoLimite &operator=(const TempoLimite &) = delete;

private:
    Database &m_db;
    int m_anterior;
};

// Dates come back as QDate/QDateTime from ODBC and as text from QSQLITE.
QDate sqlDate(const QVariant &value);
QDateTime sqlDateTime(const QVariant &value);

// A fiscal period of whole days. Filters use `col >= :dtInicial and
// col < :dtFinalMaisUm` so that a document stamped at 15:00 on the last day
// is inside the period.
struct Period {
    QDate inicial;
    QDate final;

    QDate finalMaisUm() const { return final.addDays(1); }
    bool isValid() const { return inicial.isValid() && final.isValid() && inicial <= final; }
    bool dentroDeUmMes() const
    {
        return inicial.year() == final.year() && inicial.month() == final.month();
    }
    // Adds :dtInicial and :dtFinalMaisUm to params.
    void bind(SqlParams &params) const;
    // Just those two parameters.
    SqlParams params() const;
    static Period month(int year, int month);
};

} // namespace orvel
