#pragma once

#include "db/Database.h"

#include <QStringList>

namespace orvel::sped::fiscal {

// What one run of the correction wrote.
struct ResultadoCorrecaoReducoes {
    int impressoras = 0;      // printers walked
    int itensAlterados = 0;   // ReducaoZ_R5 rows rewritten by the day steps
    int cuponsAlterados = 0;  // ReducaoZ_R4 rows rewritten by the day steps
    int itensPelaNota = 0;    // ReducaoZ_R5 values taken from the note's gross unit price
};

// "Corrige R3, R4, R5": makes a fiscal printer's day add up before the SPED
// file reports it. The items of the day (ReducaoZ_R5) must sum to the day's
// partial totalizers (ReducaoZ_R3), and each coupon (ReducaoZ_R4) to its items.
//
// For each printer with a Z reduction (ReducaoZ_R2) in the period, one
// transaction walks every day of the period:
//  - totals: each partial totalizer with a positive accumulated value, other
//    than "OPNF", is compared with the net values of its items that are not
//    cancelled; when the items sum to something positive and differ, the
//    difference goes to quantity-1 items of coupons without an identified
//    buyer. A shortfall raises the first such item; an excess lowers the
//    first such item worth more than 1 and more than the excess, or else is
//    taken from those items, largest first, each down to 1. The item's unit
//    value and net value move together, its coupon's sub-total and value too,
//    and both discount percentages are recomputed (two decimals);
//  - coupons: every item's discount is recomputed from its net and gross
//    value (four decimals), and a coupon whose value is not the sum of its
//    items' net values takes their gross sum, net sum and discount (four
//    decimals).
// Then, over the whole period, an item's unit value becomes the gross unit
// price of the same product on the note whose number, from its second to its
// sixth character, is the coupon number.
//
// Items belong to the coupon of the same printer, day and number (dsCoo).
// "First" is in coupon-number order (numeric when both numbers are digits),
// then in the order the items were recorded (their id). Cancelled items
// (dsIndicadorCancelamento 'S') count in no sum and are never adjusted;
// cancelled coupons, and coupons without a live item, keep their values.
//
// Per printer and day the work reads three statements (totalizers, coupons,
// items), decides in memory and writes only the rows that changed, through
// prepared statements; the note step reads one statement per day.
class CorrecaoReducoesZ {
public:
    CorrecaoReducoesZ(Database &CONEXAO, const Period &periodo);

    // Runs the correction. A printer that fails is rolled back alone (the
    // printers before it stay corrected) and ends the run with an ErroMostrado
    // that names it.
    ResultadoCorrecaoReducoes executa();

private:
    QStringList impressoras();
    void corrigeImpressora(const QString &nrFabricacao);
    void valoresPelasNotas();

    Database &m_db;
    Period m_periodo;
    ResultadoCorrecaoReducoes m_resultado;
};

// 100 - liquido * 100 / bruto, rounded half away from zero to `casas`
// places; zero when the gross value is zero (a free or zero-quantity item).
Valor percentualDeDesconto(Valor liquido, Valor bruto, int casas);

// What the window shows when the correction ends well.
extern const char *const kMsgCorrecaoReducoesOk;

} // namespace orvel::sped::fiscal
