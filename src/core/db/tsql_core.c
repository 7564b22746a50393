/*
 * Lets the program register tsql_register_all's SQL functions on a SQLite connection it opened
 * itself.
 */
#include <sqlite3.h>

#include "tsql_functions.inc"

int orvel_register_tsql_functions(sqlite3 *db)
{
    return tsql_register_all(db);
}
