#pragma once

#include "SpedFiscalParams.h"
#include "sped/common/GeracaoSped.h"

namespace orvel::sped::fiscal {

using sped::Interlocutor;

// Checks before generating, in order; false when one of them stops the
// generation (its message already given). Only the user "ADM" may go on
// past NFC-e without authorisation and notes without items, when he
// confirms. The list of notes without items is written to `arquivoLog`.
bool verificaAntesDeGerar(Database &db, const SpedFiscalParams &p, const QString &usuario,
                          const QString &arquivoLog, Interlocutor &interlocutor);

// Cleans the ICMS data of the period's items that the file must not carry:
// own-regime ICMS on ST items of status "O", and ST bases on NF-e of others
// whose CST has no ST of the buyer.
void limpaItensDoPeriodo(Database &db, const Period &periodo);

} // namespace orvel::sped::fiscal
