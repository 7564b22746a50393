#pragma once

#include "SpedFiscalParams.h"

namespace orvel::sped {

// The card and payment-intermediary totals of register 1601, kept in a
// temporary table private to the generating connection (#registro1601 on
// SQL Server, temp.registro1601 on SQLite), where block 0 and block 1 read
// them. Recreated empty on each call; rows are inserted, in one
// transaction, only when at least one of them has a non-zero total.
void preparaRegistro1601(Database &CONEXAO, const QList<Linha1601> &linhas);

} // namespace orvel::sped
