/*
 * Returns the generated key of an insert, read from the insert's own result on SQL Server and from
 * last_insert_rowid() otherwise.
 */
#include "ChaveInserida.h"

namespace orvel {

qint64 insereLendoChave(Database &db, const QString &sql, const SqlParams &params)
{
    QVariant chave;
    if (db.dialect() == Dialect::SqlServer) {
        chave = db.scalar(sql, params);
    } else {
        db.exec(sql, params);
        chave = db.scalar(QStringLiteral("select last_insert_rowid()"));
    }
    bool ok = false;
    const qint64 id = chave.toLongLong(&ok);
    // A null, non-numeric, zero or negative key fails.
    if (!ok || id <= 0)
        throw DatabaseError(QStringLiteral("O banco de dados não devolveu a chave do registro incluído."));
    return id;
}

} // namespace orvel
