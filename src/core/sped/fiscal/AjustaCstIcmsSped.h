#pragma once

#include "db/Database.h"

namespace orvel::sped::fiscal {

// Recomputes itelcto.cst_icms_sped (origin digit + two-digit ICMS situation)
// for the items of the period's entry documents, in nine steps whose later
// ones overwrite the earlier.
void AjustaCstIcmsSped(Database &CONEXAO, const Period &periodo);

// The condition, on itelcto, of the items of the documents whose effective
// date falls in the period (:dtInicial, :dtFinalMaisUm) and that meet
// `condicaoDoDocumento` (on alias L for Lancto; empty for none).
QString itensDosDocumentosDoPeriodo(const QString &condicaoDoDocumento);

} // namespace orvel::sped::fiscal
