/*
 * Checks that a fiscal code exists by counting its rows in the lookup table, read without locks on
 * SQL Server.
 */
#include "Lookups.h"

#include "Database.h"

namespace orvel {

bool ExisteCST(Database &db, const QString &code)
{
    return db.scalar(QStringLiteral("select count(*) from codigost{nolock} where dsSituacaoTributaria = :code"),
                     {{QStringLiteral("code"), code}})
               .toInt()
        > 0;
}

bool ExisteCFOP(Database &db, const QString &code)
{
    // A CFOP of any other length is rejected without a query.
    if (code.size() != 4)
        return false;
    return db.scalar(QStringLiteral("select count(*) from cfop{nolock} where cdcfop = :code and len(cdcfop) = 4"),
                     {{QStringLiteral("code"), code}})
               .toInt()
        > 0;
}

} // namespace orvel
