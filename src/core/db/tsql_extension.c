#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "tsql_functions.inc"

/* Entry points: the generic name and the one SQLite derives from the file name. */
int sqlite3_extension_init(sqlite3 *db, char **error, const sqlite3_api_routines *api)
{
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    return tsql_register_all(db);
}

int sqlite3_orveltsql_init(sqlite3 *db, char **error, const sqlite3_api_routines *api)
{
    return sqlite3_extension_init(db, error, api);
}
