#pragma once

#include "reports/Listagem.h"

namespace orvel {
class Database;
}

namespace orvel::reports {

// "Imprimir produtos com tributação": the active products of goods rate
// codes with their group, NCM, CEST, CFOPs and taxes, by name.
Listagem listagemProdutosComTributos(Database &db);

// "Imprimir Agrupador por NCM": the NCMs the products use with their
// PIS/COFINS data, the most used first.
Listagem listagemAgrupadaPorNcm(Database &db);

// Either list as one printed document.
DocumentoListagens documentoProdutosTributos(const Listagem &listagem, const QString &empresa);

// The list as a spreadsheet (.xlsx): its headings, then its rows, every
// cell as text. Throws FileError when it cannot be written.
void gravaListagemXlsx(const Listagem &listagem, const QString &arquivo);

} // namespace orvel::reports
