#pragma once

#include "ConnectionString.h"
#include "DatabaseError.h"
#include "Dialect.h"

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

// Collects, for every statement run, the text the SQL Server dialect would
// send; used to check that what we send parses as T-SQL.
class StatementRecorder {
public:
    virtual ~StatementRecorder() = default;
    virtual void record(const QString &sqlServerText) = 0;
};

class Database;

// A statement prepared once and run many times with new values (bulk
// inserts). Values are bound by name, as everywhere.
class PreparedStatement {
public:
    void bind(const QString &name, const QVariant &value);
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
    static std::unique_ptr<Database> open(const QString &connectionString, const QString &name);
    static std::unique_ptr<Database> openSqliteFile(const QString &file, const QString &name);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // A second connection to the same database (for work on another thread).
    std::unique_ptr<Database> openAnother(const QString &name) const;

    Dialect dialect() const { return m_expander.dialect(); }
    QString expand(const QString &sql) const { return m_expander.expand(sql); }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }

    // Runs a statement and returns the query positioned before its first row.
    QSqlQuery query(const QString &sql, const SqlParams &params = {});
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

private:
    friend class PreparedStatement;
    Database(const QString &name, Dialect dialect);
    QSqlQuery prepareAndRun(const QString &sql, const SqlParams &params);
    QVariant bindable(const QVariant &value) const;

    QString m_name;
    QString m_connectionString; // never shown or logged: it may hold a password
    DialectExpander m_expander;
    DialectExpander m_sqlServerForm{Dialect::SqlServer};
    StatementRecorder *m_recorder = nullptr;
    int m_transactionDepth = 0;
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
    // Adds :dtInicial and :dtFinalMaisUm to params.
    void bind(SqlParams &params) const;
    // Just those two parameters.
    SqlParams params() const;
    static Period month(int year, int month);
};

} // namespace orvel
