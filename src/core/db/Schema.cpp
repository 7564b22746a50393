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
    db.execScript(QString::fromUtf8(file.readAll()));
}

} // namespace orvel
