#pragma once

#include "Database.h"

namespace orvel {

// Runs an insert into a table whose key the database generates and returns
// that key. The statement carries `{returning(column)}` before VALUES: on
// SQL Server the key comes back from the insert itself (OUTPUT INSERTED); on
// SQLite it is the connection's last row id read right after the insert (the
// ODBC SQLite driver gives no rows for an insert with RETURNING). Throws
// DatabaseError when the insert fails or no key comes back.
qint64 insereLendoChave(Database &db, const QString &sql, const SqlParams &params);

} // namespace orvel
