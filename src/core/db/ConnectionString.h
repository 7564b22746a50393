#pragma once

#include "Dialect.h"

#include <QString>

namespace orvel {

// What a stored connection string means to Qt SQL: which driver, the
// database name Qt wants (an ODBC connection string or a SQLite file) and
// the dialect of the engine behind it.
struct ConnectionTarget {
    QString driver;       // "QODBC" or "QSQLITE"
    QString databaseName; // ODBC connection string, or SQLite file path
    Dialect dialect = Dialect::SqlServer;
};

// Accepts the ODBC form (Driver={FreeTDS};Server=...;Database=...;UID=...;PWD=...),
// the legacy OLE DB form (Provider=SQLOLEDB.1;...;Initial Catalog=...;Data Source=...),
// mapped to FreeTDS over ODBC, and Provider=SQLite;Data Source=file.db.
// Throws DatabaseError for anything else; the message never repeats the string,
// which may hold a password.
ConnectionTarget parseConnectionString(const QString &connection);

// The connection string with the password replaced by asterisks, for display.
QString maskPassword(const QString &connection);

// Connection string for the embedded database in `file`.
QString sqliteConnectionString(const QString &file);

// Quotes an ODBC attribute value when it holds ';', '{' or '}'.
QString odbcValue(const QString &value);

} // namespace orvel
