#pragma once

#include "BlocoPisCofins.h"

namespace orvel::sped::piscofins {

// The invoices (alias L, with T for their tplancto) whose C100 names its
// participant and whose C170 lists its items: those block C writes, as it
// selects them over the whole period, less the NFC-e (no participant, C175
// without items) and the void documents (identification only). Block 0
// declares the participants and products of these and nothing else, so
// every code it declares is used. The parameters are bound into `params`;
// a condition that holds for no document when block C writes none.
QString notasDoArquivo(const ContextoPisCofins &ctx, SqlParams &params);

} // namespace orvel::sped::piscofins
