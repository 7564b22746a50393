#pragma once

#include "db/Database.h"

namespace orvel::demo {

// The last own NF-e of the month before the demo month: copies of the
// month's first notes, numbered up to two below the month's lowest, in the
// month's last days. The number between them and the month's first note was
// never issued: the one gap the numbering check finds in the demo month.
void insertNumeracao(Database &db, const QDate &month);

} // namespace orvel::demo
