#pragma once

#include "Listagem.h"
#include "RelatorioPaginado.h"
#include "sped/piscofins/ConferenciaPisCofins.h"

#include <QDateTime>
#include <optional>

namespace orvel::reports {

// The header of every page of the company's printed reports: the logo
// ("imagem:logo") when there is one, the trade name, address, CNPJ,
// telephone and e-mail, the page number and the printing time, and the title.
QString cabecalhoComEmpresa(const sped::piscofins::EmpresaDoRelatorio &empresa, const QDateTime &impressao,
                            bool comLogo, const QString &titulo);

// "RELATÓRIO DE CONFERÊNCIA DE PIS/COFINS" laid out on pages: on every page
// the company, the logo, the page number and the printing time; then the
// filters, the groups by CFOP and by CST with their detail lines and sums,
// and the grand total. The rows go to the pages as the database hands them
// over, never held whole. Null when no row is found. Throws
// GenerationCancelled when the clerk cancels.
std::shared_ptr<RelatorioPaginado> relatorioConferenciaPisCofins(Database &db,
                                                                 const sped::piscofins::FiltroConferencia &filtro,
                                                                 const QStringList &cfops, const QStringList &csts,
                                                                 const QDateTime &impressao, const QByteArray &logo,
                                                                 const sped::Progress &progresso = {},
                                                                 const MedidasDaPagina &medidas = {});

} // namespace orvel::reports
