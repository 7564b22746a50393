/*
 * Runs a period one day at a time, reporting progress and checking for a cancel before each day.
 */
#include "JanelaDiaria.h"

namespace orvel::sped {

void percorreDias(const Period &periodo, const Progress &progresso, const std::function<void(const Period &)> &dia)
{
    const qint64 dias = periodo.inicial.daysTo(periodo.final) + 1;
    qint64 feitos = 0;
    for (QDate d = periodo.inicial; d <= periodo.final; d = d.addDays(1)) {
        // The percent is taken before the day runs: 4 days report 0, 25, 50, 75, then 100.
        progresso.at(int(feitos * 100 / dias));
        dia(Period{d, d});
        ++feitos;
    }
    progresso.at(100);
}

} // namespace orvel::sped
