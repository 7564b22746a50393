/*
 * Builds "exec" statements for stored procedures with every value bound. Names are pasted into the
 * text, so each one is first checked against a plain-identifier pattern. executa runs the
 * statement, skips leading results that have no columns, and asks the cursor to read the remaining
 * results after its rows.
 */
#include "Procedures.h"

#include <QRegularExpression>

namespace orvel {

namespace {

void exigeIdentificador(const QString &nome)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(nome).hasMatch())
        throw DatabaseError(QStringLiteral("Nome de procedimento inválido."));
}

Cursor executa(Database &db, const QString &nome, const QStringList &argumentos, const SqlParams &params)
{
    Cursor c = db.cursor(QStringLiteral("exec ") + nome + u' ' + argumentos.join(QStringLiteral(", ")), params);
    // When no result has columns, the loop stops at the last one.
    while (!c.temColunas() && c.proximoResultado()) {
    }
    c.exigeFimLimpo();
    return c;
}

} // namespace

Cursor executaProcedimento(Database &db, const QString &nome, const QVariantList &args)
{
    exigeIdentificador(nome);
    QStringList placeholders;
    SqlParams params;
    for (int i = 0; i < args.size(); ++i) {
        // Placeholders follow argument order: three values give ":a0, :a1, :a2", bound as a0, a1
        // and a2.
        placeholders << QStringLiteral(":a%1").arg(i);
        params.insert(QStringLiteral("a%1").arg(i), args[i]);
    }
    return executa(db, nome, placeholders, params);
}

Cursor executaProcedimentoNomeado(Database &db, const QString &nome, const ArgumentosNomeados &args)
{
    exigeIdentificador(nome);
    QStringList argumentos;
    SqlParams params;
    for (const auto &[parametro, valor] : args) {
        exigeIdentificador(parametro);
        // A parameter named linha gives "@linha = :linha", bound under its own name.
        argumentos << QStringLiteral("@%1 = :%1").arg(parametro);
        params.insert(parametro, valor);
    }
    return executa(db, nome, argumentos, params);
}

} // namespace orvel
