#pragma once

#include "db/Database.h"

namespace orvel::demo {

// What the PIS/COFINS file reads beyond the month's documents: the CFOPs
// marked as generating PIS/COFINS revenue (sales and sales returns) and as
// zeroing it (sales already counted by the fiscal printers), and the chart
// of accounts of register 0500 with the CFOPs booked to its accounts. The
// company's regime (non-cumulative, R) and the items' PIS/COFINS CSTs and
// rates come with the master data and the documents.
void insertPisCofins(Database &db, const QDate &month);

} // namespace orvel::demo
