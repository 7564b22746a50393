#pragma once

#include "SpedLine.h"
#include "db/Database.h"

#include <QList>
#include <optional>

namespace orvel::sped {

// One Z reduction of a fiscal printer: the day's counters and totals, as
// both files declare them in C405.
struct ReducaoZ {
    QDate dia;
    QString CRO, CRZ, COO; // CRZ and COO reduced to their digits
    Valor GT_FIN, VL_BRT;

    // A day without gross sales has nothing to detail.
    bool comVendas() const { return !VL_BRT.arredonda(2).isZero(); }
    // REG, DT_DOC, CRO, CRZ, NUM_COO_FIN, GT_FIN, VL_BRT.
    SpedLine linhaC405() const;
};

// The reductions of one printer (by its stored serial number) in the
// period, by day.
QList<ReducaoZ> reducoesDaImpressora(Database &db, const Period &periodo, const QString &nrFabricacao);

// A printer's day whose coupons were read but whose Z reduction brought no
// partial totalizer: neither file can declare the day until that reduction
// is keyed in.
struct DiaSemTotais {
    QDate dia;
    QString nrFabricacao;
};
// The first such day of the period (by date, then serial number).
std::optional<DiaSemTotais> diaSemTotaisParciais(Database &db, const Period &periodo);
// What the clerk is told of it: the day and the printer to look for.
QString mensagemDiaSemTotais(const DiaSemTotais &dia);

} // namespace orvel::sped
