#pragma once

#include <QDate>
#include <QString>

namespace orvel {

// Value formats shared by files and screens: comma as decimal separator, no
// thousands separator, rounding half away from zero on the decimal value.
QString formatValor(double value, int places = 2);     // "1234,56"
QString formatQuantidade(double value, int places = 3); // "12,500"
QString formatDataSped(const QDate &date);              // "ddmmyyyy"; empty for a null date
QString formatDataTela(const QDate &date);              // "dd/mm/yyyy"; empty for a null date

} // namespace orvel
