/*
 * Reads and saves the two CFOP flags that steer the PIS/COFINS file, and checks a code before it
 * joins a list. Saving clears a column on every row and then sets it to 1 for the listed codes.
 * Both columns are saved inside one transaction. An inclusion check tests, in order, whether the
 * code is an exit or sales return (generators only), whether it is already listed, and whether it
 * is registered.
 */
#include "ListasCfop.h"

namespace orvel::sped::piscofins {

namespace {

// Returns of sales: their PIS/COFINS reduces the revenue.
const QStringList kDevolucoes = {"1201", "1202", "1411", "2201", "2202", "2411"};

QStringList cfopsMarcados(Database &db, const QString &coluna)
{
    // The column name is put into the text of the statement; only the two fixed column names given
    // in this file reach it.
    Cursor c = db.cursor(QStringLiteral("select distinct cdCFOP from CFOP{nolock} where %1 = 1 order by cdCFOP")
                             .arg(coluna));
    QStringList codigos;
    while (c.next())
        if (const QString codigo = c.texto(0); !codigo.isEmpty())
            codigos << codigo;
    return codigos;
}

void marca(Database &db, const QString &coluna, const QStringList &cfops)
{
    // Clearing first makes the flags match the list exactly; an empty list leaves the column at 0
    // on every row.
    db.exec(QStringLiteral("update CFOP set %1 = 0").arg(coluna));
    if (cfops.isEmpty())
        return;
    SqlParams params;
    db.exec(QStringLiteral("update CFOP set %1 = 1 where %2").arg(coluna, condicaoEmLista(QStringLiteral("cdCFOP"), cfops, QStringLiteral("c"), params)),
            params);
}

bool cadastrado(Database &db, const QString &codigo)
{
    return db.scalar(QStringLiteral("select count(*) from CFOP{nolock} where cdCFOP = :CFOP"), {{"CFOP", codigo}})
               .toInt()
        > 0;
}

std::optional<AvisoCfop> repetidoOuAusente(Database &db, const QString &codigo, const QStringList &lista,
                                           bool repetidoInforma)
{
    // A listed code is reported before the registration lookup, so no query runs for it. For
    // generators the notice is information; for zeroing codes it is a warning.
    if (lista.contains(codigo)) {
        const QString texto = QStringLiteral("O CFOP %1 já existe na lista").arg(codigo);
        if (repetidoInforma)
            return AvisoCfop{QStringLiteral("Informação"), texto, true};
        return AvisoCfop{QStringLiteral("Atenção"), texto, false};
    }
    if (!cadastrado(db, codigo))
        return AvisoCfop{QStringLiteral("Atenção"), QStringLiteral("O CFOP %1 não existe no cadastro").arg(codigo),
                         false};
    return std::nullopt;
}

} // namespace

QStringList cfopsGeradores(Database &db)
{
    return cfopsMarcados(db, QStringLiteral("gerar_piscofins"));
}

QStringList cfopsZeradores(Database &db)
{
    return cfopsMarcados(db, QStringLiteral("zerar_piscofins"));
}

void salvaListasCfop(Database &db, const QStringList &geradores, const QStringList &zeradores)
{
    db.transaction([&] {
        marca(db, QStringLiteral("gerar_piscofins"), geradores);
        marca(db, QStringLiteral("zerar_piscofins"), zeradores);
    });
}

std::optional<AvisoCfop> verificaInclusaoGerador(Database &db, const QString &codigo, const QStringList &lista)
{
    // "5102" passes as an exit and "1202" as a return. "1102" and "51020" are refused here without
    // touching the database.
    const bool saida = codigo.size() == 4 && (codigo.startsWith(u'5') || codigo.startsWith(u'6'));
    if (!saida && !kDevolucoes.contains(codigo))
        return AvisoCfop{QStringLiteral("Atenção"), codigo + QStringLiteral(" não é um CFOP de saída nem de devolução."),
                         false};
    return repetidoOuAusente(db, codigo, lista, true);
}

std::optional<AvisoCfop> verificaInclusaoZerador(Database &db, const QString &codigo, const QStringList &lista)
{
    return repetidoOuAusente(db, codigo, lista, false);
}

} // namespace orvel::sped::piscofins
