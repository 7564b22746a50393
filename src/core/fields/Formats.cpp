/*
 * Shared text formats: amounts rounded on their decimal value with a comma separator, and dates in
 * file or screen form.
 */
#include "Formats.h"

#include "Decimal.h"

namespace orvel {

QString formatValor(double value, int places)
{
    // 1234.565 becomes "1234.57" and then "1234,57". A negative value keeps its leading '-'.
    QString text = roundedDecimalText(value, places);
    return text.replace(u'.', u',');
}

QString formatQuantidade(double value, int places)
{
    return formatValor(value, places);
}

QString formatDataSped(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("ddMMyyyy")) : QString();
}

QString formatDataTela(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace orvel
