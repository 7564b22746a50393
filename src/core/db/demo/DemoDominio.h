#pragma once

#include "db/Database.h"

namespace orvel::demo {

// What the accounting export for the Domínio software reads: the company's
// code there (42) and its default accounts, and the cash entries of supplier
// bills paid in the month, each tied to its instalment: one paid in cash
// (the configured accounts), one by bank slip with a discount (the entry's
// own accounts), and a document whose first two instalments were paid on
// the same day, one in cash and one by cheque.
void insertDominio(Database &db);

} // namespace orvel::demo
