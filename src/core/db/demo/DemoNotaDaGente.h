#pragma once

#include "db/Database.h"

namespace orvel::demo {

// What the Nota da Gente file must cope with: the month's last NFC-e, taken
// by a customer identified by name and CPF alone, without an address, issued
// in the evening of the month's last day under the number of the month's
// last NF-e (another kind of document, with its own key). The NFC-e keeps
// its items and values, so the stock and the month's totals stay as drawn.
void insertNotaDaGente(Database &db, const QDate &month);

} // namespace orvel::demo
