#pragma once

#include "SpedFiscalParams.h"
#include "Procedimento0200.h"

namespace orvel::sped::fiscal {

// One definition of "the period's items" for block 0: the products whose
// units 0190 declares are the products the embedded item procedure lists
// for 0200, so a unit written in 0200 or 0220 is always declared.
//
// Profiles A and B: the items of the period's entry invoices (models 01, 1B,
// 02, 2D, 04 and NF-e of others, by entry date, with a CFOP), of its exit
// invoices (the same models and own NF-e, by issue date, with a CFOP, not
// cancelled), of the chosen inventory, the stock and consignment balances
// of the month before, and from block K on those of the period's own month
// (K200). Profile C: only the chosen inventory's items.

// Block K (K100, K200) is written from this date on.
inline const QDate kInicioDoBlocoK{2018, 12, 31};

// The arguments the item procedure takes, from the generation's parameters.
Registro0200Args argumentosDosItens(const SpedFiscalParams &p);

// "select cdProduto ..." of the period's items; adds its parameters.
// Empty for profile C without an inventory.
QString sqlProdutosDoPeriodo(const Registro0200Args &args, SqlParams &params);

// "select UNID ..." of the purchase units (itelcto.conv_und) of the period's
// entries (for profile C, of the inventory's products only).
QString sqlUnidadesDeCompra(const Registro0200Args &args, SqlParams &params);

// FROM and WHERE of the period's entry invoice items (alias I for itelcto).
extern const char *const kItensDeEntradaDoPeriodo;

// The register 0200 data of the given products, ordered by code.
QList<Registro0200Row> dadosDosProdutos(Database &db, const QList<qint64> &codigos);

// The select list and source of an item's 0200 data (alias P for produto).
extern const char *const kDadosDoItem;

} // namespace orvel::sped::fiscal
