/*
 * Writes demo rows straight through the SQLite C API, on the connection behind a Database. insert
 * finds or prepares a statement for the row's table and column list, binds each value by position,
 * steps once and resets the statement for reuse. Prepared statements are cached per table and
 * finalized only by the destructor. Any SQLite failure becomes a DatabaseError through fail.
 */
#include "RowWriter.h"

#include "db/SqliteFunctions.h"

#include <sqlite3.h>

namespace orvel::demo {

namespace {

bool mesmasColunas(const QStringList &colunas, const Row &row)
{
    // Names must match in the same order because values bind by position, so the same columns in
    // another order get a statement of their own.
    if (colunas.size() != row.size())
        return false;
    for (qsizetype i = 0; i < row.size(); ++i)
        if (colunas.at(i) != row.at(i).first)
            return false;
    return true;
}

// Qt's SQL layer stores a null string, byte array or date as NULL too.
bool guardaNulo(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    default:
        return value.isNull();
    }
}

} // namespace

RowWriter::RowWriter(Database &db) : m_db(db), m_engine(motorSqlite(db.handle())) {}

RowWriter::~RowWriter()
{
    // The statements stay prepared for the writer's whole lifetime, and nothing else finalizes
    // them.
    for (const auto &[table, preparadas] : m_statements)
        for (const Preparada &p : preparadas)
            sqlite3_finalize(p.stmt);
}

void RowWriter::insert(const QString &table, const Row &row)
{
    sqlite3_stmt *stmt = statement(table, row);
    int position = 0;
    for (const auto &[column, value] : row)
        bind(stmt, ++position, value);
    const int rc = sqlite3_step(stmt);
    // Reset and clear run before the result is checked, so the cached statement is ready for the
    // next row even after a failed step.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE)
        fail();
}

sqlite3_stmt *RowWriter::statement(const QString &table, const Row &row)
{
    // operator[] creates the table's empty list on first use, and the search is linear over the
    // column lists already seen for that table.
    std::vector<Preparada> &preparadas = m_statements[table];
    for (const Preparada &p : preparadas)
        if (mesmasColunas(p.colunas, row))
            return p.stmt;
    QStringList columns;
    for (const auto &[column, value] : row)
        columns << column;
    const QStringList placeholders(columns.size(), QStringLiteral("?"));
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    sqlite3_stmt *stmt = nullptr;
    // Length -1 reads the SQL up to the terminator utf16() provides; a failed prepare throws
    // before anything is cached.
    if (sqlite3_prepare16_v2(m_engine, sql.utf16(), -1, &stmt, nullptr) != SQLITE_OK)
        fail();
    preparadas.push_back({columns, stmt});
    return stmt;
}

// The same storage QSQLITE gives each kind: integers and reals as such,
// dates in the text form the schema keeps, everything else as text.
void RowWriter::bind(sqlite3_stmt *stmt, int position, const QVariant &value)
{
    int rc = SQLITE_OK;
    // Null-like values of any type take the NULL branch first. Bool binds as 0 or 1, and types not
    // listed here fall to the text branch.
    switch (guardaNulo(value) ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(stmt, position);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(stmt, position, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(stmt, position, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the data, which is needed because bytes and text are
        // locals gone before the step.
        rc = sqlite3_bind_blob(stmt, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString text = m_db.bindable(value).toString();
        // Text goes through Database::bindable first, and the length is in bytes, two per QChar.
        rc = sqlite3_bind_text16(stmt, position, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        fail();
}

void RowWriter::fail() const
{
    // sqlite3_errmsg reports the connection's latest error, the one the failing call left.
    throw DatabaseError(QStringLiteral("Não foi possível gravar o banco de demonstração: %1")
                            .arg(QString::fromUtf8(sqlite3_errmsg(m_engine))));
}

} // namespace orvel::demo
