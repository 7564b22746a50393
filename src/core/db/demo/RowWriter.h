#pragma once

#include "db/Database.h"

#include <unordered_map>
#include <vector>
#include <QList>
#include <QPair>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace orvel::demo {

using Row = QList<QPair<QString, QVariant>>;

// Inserts rows given as column/value pairs into the demo's SQLite file,
// preparing each distinct (table, columns) statement once. It binds through
// the engine itself: a large store's month is millions of values, and Qt's
// binding layer would spend more on them than SQLite spends storing them.
class RowWriter {
public:
    explicit RowWriter(Database &db);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    void insert(const QString &table, const Row &row);

private:
    sqlite3_stmt *statement(const QString &table, const Row &row);
    void bind(sqlite3_stmt *stmt, int position, const QVariant &value);
    [[noreturn]] void fail() const;

    struct Preparada {
        QStringList colunas;
        sqlite3_stmt *stmt = nullptr;
    };

    Database &m_db;
    sqlite3 *m_engine;
    std::unordered_map<QString, std::vector<Preparada>> m_statements; // by table
};

} // namespace orvel::demo
