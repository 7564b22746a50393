#pragma once

#include "Database.h"

#include <QList>
#include <QPair>
#include <memory>

namespace orvel {

// The retail database's stored procedures. On SQL Server each call runs the
// database's own procedure with bound parameters; the embedded SQLite
// database has no procedures, so each one is implemented here in C++ behind
// the same method. Callers never know which engine answers.
class Procedures {
public:
    virtual ~Procedures() = default;

    static std::unique_ptr<Procedures> forDatabase(Database &db);

protected:
    explicit Procedures(Database &db) : m_db(db) {}

    using Arguments = QList<QPair<QString, QVariant>>;
    // "exec name @p1 = :p1, ..." with every argument bound; SQL Server only.
    QSqlQuery execStoredProcedure(const QString &name, const Arguments &args);

    Database &m_db;
};

class SqlServerProcedures : public Procedures {
public:
    explicit SqlServerProcedures(Database &db) : Procedures(db) {}
};

class SqliteProcedures : public Procedures {
public:
    explicit SqliteProcedures(Database &db) : Procedures(db) {}
};

} // namespace orvel
