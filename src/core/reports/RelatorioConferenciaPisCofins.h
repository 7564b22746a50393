#pragma once

#include "Listagem.h"
#include "sped/piscofins/ConferenciaPisCofins.h"

#include <QDateTime>

namespace orvel::reports {

// "RELATÓRIO DE CONFERÊNCIA DE PIS/COFINS" laid out for printing: on every
// page the company, the logo, the page number and the printing time; then
// the filters, the groups by CFOP and by CST with their detail lines and
// sums, and the grand total.
DocumentoImpresso documentoConferenciaPisCofins(const sped::piscofins::RelatorioConferencia &relatorio,
                                                const QDateTime &impressao, const QByteArray &logo);

} // namespace orvel::reports
