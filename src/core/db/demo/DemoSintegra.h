#pragma once

#include "db/Database.h"

namespace orvel::demo {

// What the Sintegra file reads beyond the SPED files' data, so that every
// record it writes shows: the company's municipality and contact (records
// 10 and 11), the IPI rate codes of the products (record 75), and one entry
// NF-e numbered above 999999 that bears IPI (records 50, 51 and 54 keep its
// last six digits).
void insertSintegra(Database &db);

} // namespace orvel::demo
