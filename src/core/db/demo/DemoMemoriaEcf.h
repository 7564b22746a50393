#pragma once

#include "db/Database.h"

#include <QStringList>

namespace orvel::demo {

// Writes the memory files of the demo's fiscal printers for the month of
// `mes`, from the printers' reductions, totalizers, coupons and items the
// database holds: one file per printer and day in the layout of Ato
// COTEPE/ICMS 17/04 (E01, E11, E12, E13, E14, E15, E16, E21; Latin-1, CR
// LF), named serial + "_" + yyyymmdd + ".txt", so that synchronising them
// into a copy without those rows makes them again. Returns the files
// written; throws FileError when one cannot be written.
QStringList escreveMemoriaEcf(Database &db, const QDate &mes, const QString &pasta);

} // namespace orvel::demo
