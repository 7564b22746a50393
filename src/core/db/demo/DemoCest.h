#pragma once

#include "db/Database.h"

namespace orvel::demo {

// The CEST table (one code with a leading zero among its rows) and the keys
// of the classifications that point to it. Only the classifications of the
// manufactured table and its inputs, which no document of the month names,
// get a CEST: the month's files stay as they are.
void insertCest(Database &db);

} // namespace orvel::demo
