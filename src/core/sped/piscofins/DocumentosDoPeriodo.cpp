#include "DocumentosDoPeriodo.h"

#include "ListasCfop.h"

namespace orvel::sped::piscofins {

namespace {

const char *const kModelosNotas = "('01', '1B', '04', '55')";

QString temItemGerador(const ContextoPisCofins &ctx, SqlParams &params)
{
    return QStringLiteral("exists (select 1 from itelcto G{nolock} where G.dsLancamento = L.dsLancamento and "
                          "G.dsStatus = L.dsStatus and G.cdPessoa = L.cdPessoa and %1)")
        .arg(condicaoGeradores(ctx, QStringLiteral("G.dsCFOP"), params));
}

// Entries and exits of models 01, 1B, 04 and 55 taken in the period.
QString notasDoPeriodo()
{
    return QStringLiteral("L.dsModelo in %1 and L.Dt_Efefiva_E_S >= :dtInicial and L.Dt_Efefiva_E_S < "
                          ":dtFinalMaisUm and exists (select 1 from tplancto T{nolock} where T.cdTipo = L.cdTipo "
                          "and T.dsStatus in ('D', 'C'))")
        .arg(QLatin1String(kModelosNotas));
}

QString cuponsDoPeriodo()
{
    return QStringLiteral("L.dsModelo = '2D' and L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm");
}

} // namespace

QString condicaoGeradores(const ContextoPisCofins &ctx, const QString &coluna, SqlParams &params)
{
    return condicaoCfop(coluna, ctx.CFOPGeradores, QStringLiteral("cfopGerador"), params);
}

QString notasDoArquivo(const ContextoPisCofins &ctx, SqlParams &params)
{
    ctx.p.periodo.bind(params);
    QString sql = notasDoPeriodo() + QStringLiteral(" and coalesce(L.nrCod_Sit, 0) not in (2, 3, 4, 5)");
    if (restritoAosGeradores(ctx.tpempresa))
        sql += QStringLiteral(" and ") + temItemGerador(ctx, params);
    return sql;
}

QString itensDoArquivo(const ContextoPisCofins &ctx, SqlParams &params)
{
    ctx.p.periodo.bind(params);
    QString notas = notasDoPeriodo();
    if (restritoAosGeradores(ctx.tpempresa))
        notas += QStringLiteral(" and ") + temItemGerador(ctx, params);
    return QStringLiteral("((%1) or (%2))").arg(notas, cuponsDoPeriodo());
}

} // namespace orvel::sped::piscofins
