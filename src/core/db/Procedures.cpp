#include "Procedures.h"

#include <QRegularExpression>

namespace orvel {

std::unique_ptr<Procedures> Procedures::forDatabase(Database &db)
{
    if (db.dialect() == Dialect::SqlServer)
        return std::make_unique<SqlServerProcedures>(db);
    return std::make_unique<SqliteProcedures>(db);
}

QSqlQuery Procedures::execStoredProcedure(const QString &name, const Arguments &args)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DatabaseError(QStringLiteral("Nome de procedimento inválido."));
    QStringList assignments;
    SqlParams params;
    for (const auto &[argName, value] : args) {
        if (!identifier.match(argName).hasMatch())
            throw DatabaseError(QStringLiteral("Nome de parâmetro inválido."));
        assignments << QStringLiteral("@%1 = :%1").arg(argName);
        params.insert(argName, value);
    }
    return m_db.query(QStringLiteral("exec ") + name + u' ' + assignments.join(QStringLiteral(", ")), params);
}

} // namespace orvel
