/*
 * Creates the retail tables on SQLite by running the schema script built into the program's
 * resources inside one transaction, so a failing statement rolls back the tables already made.
 */
#include "Schema.h"

#include "Database.h"

#include <QFile>

namespace orvel {

void createRetailSchema(Database &db)
{
    if (db.dialect() != Dialect::Sqlite)
        throw DatabaseError(QStringLiteral("As tabelas só são criadas no banco embutido (SQLite)."));
    QFile file(QStringLiteral(":/schema/retail.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Definição das tabelas não encontrada no programa."));
    const QString script = QString::fromUtf8(file.readAll());
    db.transaction([&] { db.execScript(script); });
}

} // namespace orvel
