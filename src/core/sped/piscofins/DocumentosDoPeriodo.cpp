/*
 * Narrows block C's C100 document selection, bound over the period, to non-model-65 documents
 * whose situation is not 2, 3, 4 or 5.
 */
#include "DocumentosDoPeriodo.h"

#include "BlocoC.h"

namespace orvel::sped::piscofins {

QString notasDoArquivo(const ContextoPisCofins &ctx, SqlParams &params)
{
    ctx.p.periodo.bind(params);
    const QString documentos = documentosC100(OpcoesBlocoC::de(ctx), params);
    if (documentos.isEmpty())
        return QStringLiteral("1 = 0");
    return QStringLiteral("(%1) and L.dsModelo <> '65' and coalesce(L.nrCod_Sit, 0) not in (2, 3, 4, 5)").arg(documentos);
}

} // namespace orvel::sped::piscofins
