#pragma once

#include "db/Database.h"

namespace orvel::demo {

// What the FCI file and the DIFAL report read: a table manufactured in the
// shop (origin 5) from an imported glass top, national legs and imported
// screws; its FCI control number; the entries and interstate sales two
// months before the demo month, which its averages read (one of the sales
// cancelled); and the states table, one destination state of the month's
// DIFAL notes left out of it.
void insertFci(Database &db, const QDate &month);

} // namespace orvel::demo
