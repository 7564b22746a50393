#pragma once

#include "db/Database.h"

namespace orvel::demo {

// The entry logs of the demo month's first purchase notes, and one log of a
// supplier the people table does not know (the query leaves it out).
void insertLogEntrada(Database &db, const QDate &month);

} // namespace orvel::demo
