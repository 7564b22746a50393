#pragma once

#include "BlocoPisCofins.h"

namespace orvel::sped::piscofins {

// The selections block 0 shares: which documents of the period the file
// covers (their participants, carriers and items are declared), as SQL
// conditions with their parameters bound into `params`.

// "coluna in (...)" over the generating CFOPs (nothing when there are none).
QString condicaoGeradores(const ContextoPisCofins &ctx, const QString &coluna, SqlParams &params);

// Invoices (alias L) whose participant the file declares: valid documents
// of models 01, 1B, 04 and 55 taken in the period (Dt_Efefiva_E_S, the date
// the document registers go by), entries and exits; in the cumulative
// regimes only those with an item of a generating CFOP.
QString notasDoArquivo(const ContextoPisCofins &ctx, SqlParams &params);

// Items (alias I, of documents L) whose products 0200 declares: those of
// the invoices above (cancelled ones included) and of the coupons of model
// 2D issued in the period; in the cumulative regimes only documents with a
// generating CFOP, and every coupon.
QString itensDoArquivo(const ContextoPisCofins &ctx, SqlParams &params);

} // namespace orvel::sped::piscofins
