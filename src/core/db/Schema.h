#pragma once

namespace orvel {

class Database;

// Creates the retail tables on an embedded (SQLite) database. The program
// never creates retail tables on SQL Server: that database belongs to the
// retail system.
void createRetailSchema(Database &db);

} // namespace orvel
