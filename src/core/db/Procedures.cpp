#include "Procedures.h"

#include <QRegularExpression>

namespace orvel {

Cursor executaProcedimento(Database &db, const QString &nome, const QVariantList &args)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(nome).hasMatch())
        throw DatabaseError(QStringLiteral("Nome de procedimento inválido."));
    QStringList placeholders;
    SqlParams params;
    for (int i = 0; i < args.size(); ++i) {
        placeholders << QStringLiteral(":a%1").arg(i);
        params.insert(QStringLiteral("a%1").arg(i), args[i]);
    }
    Cursor c = db.cursor(QStringLiteral("exec ") + nome + u' ' + placeholders.join(QStringLiteral(", ")), params);
    while (!c.temColunas() && c.proximoResultado()) {
    }
    c.exigeFimLimpo();
    return c;
}

} // namespace orvel
