#pragma once

#include "db/Database.h"

namespace orvel::sped::fiscal {

// Recomputes itelcto.cst_icms_sped (origin digit + two-digit ICMS situation)
// for the items of the period's entry documents, in nine steps whose later
// ones overwrite the earlier.
void AjustaCstIcmsSped(Database &CONEXAO, const Period &periodo);

} // namespace orvel::sped::fiscal
