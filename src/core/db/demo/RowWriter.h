#pragma once

#include "db/Database.h"

#include <unordered_map>
#include <QList>
#include <QPair>

namespace orvel::demo {

using Row = QList<QPair<QString, QVariant>>;

// Inserts rows given as column/value pairs, preparing each distinct
// (table, columns) statement once.
class RowWriter {
public:
    explicit RowWriter(Database &db) : m_db(db) {}

    void insert(const QString &table, const Row &row);

private:
    Database &m_db;
    std::unordered_map<QString, PreparedStatement> m_statements;
};

} // namespace orvel::demo
