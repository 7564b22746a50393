#include "Database.h"

#include "SqliteFunctions.h"
#include "StatementFileRecorder.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace orvel {

namespace {

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("erro desconhecido do banco de dados");
    return text;
}

void openOrThrow(QSqlDatabase &db)
{
    if (!db.open()) {
        // Never echo the connection string: it may carry the password.
        const QString text = errorText(db.lastError());
        throw DatabaseError(QStringLiteral("Não foi possível conectar com o banco de dados: ") + text);
    }
}

} // namespace

Database::Database(const QString &name, Dialect dialect) : m_name(name), m_expander(dialect) {}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

std::unique_ptr<Database> Database::open(const QString &connectionString, const QString &name)
{
    ConnectionTarget target = parseConnectionString(connectionString);
    if (target.driver == u"QODBC" && target.dialect == Dialect::Sqlite)
        target.databaseName = withSqliteExtension(target.databaseName);
    if (!QSqlDatabase::isDriverAvailable(target.driver))
        throw DatabaseError(QStringLiteral("O driver %1 do Qt não está instalado.").arg(target.driver));

    std::unique_ptr<Database> database(new Database(name, target.dialect));
    database->m_connectionString = connectionString;
    QSqlDatabase db = QSqlDatabase::addDatabase(target.driver, name);
    db.setDatabaseName(target.databaseName);
    if (target.driver == u"QODBC")
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30"));
    openOrThrow(db);
    if (target.driver == u"QSQLITE")
        registerSqliteFunctions(db);
    database->setRecorder(StatementFileRecorder::fromEnvironment());
    return database;
}

std::unique_ptr<Database> Database::openAnother(const QString &name) const
{
    return open(m_connectionString, name);
}

std::unique_ptr<Database> Database::openSqliteFile(const QString &file, const QString &name)
{
    return open(sqliteConnectionString(file), name);
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

QVariant Database::bindable(const QVariant &value) const
{
    if (dialect() != Dialect::Sqlite)
        return value;
    // SQLite keeps dates as text; bind the same text form the data is stored in
    // (Qt would write "T" between date and time).
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value;
    }
}

PreparedStatement Database::prepare(const QString &sql)
{
    const QString text = m_expander.expand(sql);
    if (m_recorder)
        m_recorder->record(m_sqlServerForm.expand(sql));
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(text))
        throw DatabaseError(errorText(q.lastError()));
    return PreparedStatement(*this, std::move(q));
}

void PreparedStatement::bind(const QString &name, const QVariant &value)
{
    m_query.bindValue(u':' + name, m_db->bindable(value));
}

void PreparedStatement::exec()
{
    if (!m_query.exec())
        throw DatabaseError(errorText(m_query.lastError()));
}

QSqlQuery Database::prepareAndRun(const QString &sql, const SqlParams &params)
{
    const QString text = m_expander.expand(sql);
    if (m_recorder)
        m_recorder->record(m_sqlServerForm.expand(sql));
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(text))
        throw DatabaseError(errorText(q.lastError()));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(u':' + it.key(), bindable(it.value()));
    if (!q.exec())
        throw DatabaseError(errorText(q.lastError()));
    return q;
}

QSqlQuery Database::query(const QString &sql, const SqlParams &params)
{
    return prepareAndRun(sql, params);
}

int Database::exec(const QString &sql, const SqlParams &params)
{
    QSqlQuery q = prepareAndRun(sql, params);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

QVariant Database::scalar(const QString &sql, const SqlParams &params)
{
    QSqlQuery q = prepareAndRun(sql, params);
    QVariant value;
    if (q.next())
        value = q.value(0);
    q.finish();
    return value;
}

void Database::execDirect(const QString &sql)
{
    const QString text = m_expander.expand(sql);
    if (m_recorder)
        m_recorder->record(m_sqlServerForm.expand(sql));
    QSqlQuery q(handle());
    if (!q.exec(text))
        throw DatabaseError(errorText(q.lastError()));
}

void Database::execScript(const QString &script)
{
    QString statement;
    const QStringList lines = script.split(u'\n');
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("--")) || trimmed.isEmpty())
            continue;
        statement += line + u'\n';
        if (trimmed.endsWith(u';')) {
            QSqlQuery q(handle());
            if (!q.exec(statement))
                throw DatabaseError(errorText(q.lastError()));
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty()) {
        QSqlQuery q(handle());
        if (!q.exec(statement))
            throw DatabaseError(errorText(q.lastError()));
    }
}

void Database::transaction(const std::function<void()> &fn)
{
    if (m_transactionDepth > 0) {
        fn();
        return;
    }
    QSqlDatabase db = handle();
    if (!db.transaction())
        throw DatabaseError(errorText(db.lastError()));
    m_transactionDepth = 1;
    try {
        fn();
    } catch (...) {
        m_transactionDepth = 0;
        db.rollback();
        throw;
    }
    m_transactionDepth = 0;
    if (!db.commit()) {
        const QString text = errorText(db.lastError());
        db.rollback();
        throw DatabaseError(text);
    }
}

QDate sqlDate(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default: {
        const QString text = value.toString().trimmed();
        return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    }
    }
}

QDateTime sqlDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QDateTime:
        return value.toDateTime();
    default: {
        const QString text = value.toString().trimmed();
        if (text.size() <= 10)
            return sqlDate(value).startOfDay();
        QString normal = text.left(19);
        normal[10] = u' ';
        return QDateTime::fromString(normal, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    }
}

void Period::bind(SqlParams &params) const
{
    params.insert(QStringLiteral("dtInicial"), inicial);
    params.insert(QStringLiteral("dtFinalMaisUm"), finalMaisUm());
}

SqlParams Period::params() const
{
    SqlParams p;
    bind(p);
    return p;
}

Period Period::month(int year, int month)
{
    const QDate first(year, month, 1);
    return {first, first.addMonths(1).addDays(-1)};
}

} // namespace orvel
