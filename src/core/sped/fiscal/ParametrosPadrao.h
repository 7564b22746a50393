#pragma once

#include "SpedFiscalParams.h"
#include "sped/common/GeracaoSped.h"

namespace orvel::sped::fiscal {

// The defaults the generation window opens with, shared with the command line.

using sped::periodoPadrao;
// "A" for a company of Bahia from periods ending in 2023 on, else "B".
QString perfilPadrao(const QString &ufEmpresa, const QDate &fimPeriodo);
// "A" (last purchase plus IPI, freight and ST) when the period starts or
// ends in February, when the year's inventory is declared; else "N".
QString inventarioPadrao(const Period &periodo);
// The inventory is the one of the last day of the month two months before
// the period's end.
QDate dataInventarioPadrao(const Period &periodo);

// The item types the inventory list offers, "00 - Mercadoria para Revenda" ...
const QStringList &tiposProdutoInventario();
// The codes of the ticked positions of that list.
QStringList tiposMarcados(const QList<bool> &marcados);

// The company's setting "SpedFiscal/SaidasPor" (saida or emissao): how its
// own exits are placed in the period; by the exit date unless set.
bool saidasPorEmissaoPadrao();
void gravaSaidasPor(bool saidasPorEmissao);

// The company's state, read from `configuracao`.
QString ufEmpresa(Database &db);

} // namespace orvel::sped::fiscal
