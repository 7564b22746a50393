#pragma once

#include "db/Database.h"
#include "db/Schema.h"

#include <QAtomicInt>
#include <QString>
#include <memory>

// Opens a test database file through the driver stack chosen by
// ORVEL_TEST_DRIVER: "qsqlite" (default) or "odbc" (unixODBC's SQLite driver,
// the same Qt driver that speaks to SQL Server in production).
inline std::unique_ptr<orvel::Database> openTestDatabase(const QString &file, bool withSchema = true)
{
    static QAtomicInt counter;
    const QString name = QStringLiteral("test-%1").arg(counter.fetchAndAddRelaxed(1));
    if (withSchema) {
        // The schema is created through QSQLITE; the ODBC path then reads it.
        auto creator = orvel::Database::createSqliteFile(file, name + QStringLiteral("-schema"));
        orvel::createRetailSchema(*creator);
    }
    if (qEnvironmentVariable("ORVEL_TEST_DRIVER") == QStringLiteral("odbc"))
        return orvel::Database::open(QStringLiteral("Driver={SQLite3};Database=%1;").arg(file), name);
    return orvel::Database::createSqliteFile(file, name);
}

inline bool testingThroughOdbc()
{
    return qEnvironmentVariable("ORVEL_TEST_DRIVER") == QStringLiteral("odbc");
}
