#include "SpedLine.h"

#include "fields/Formats.h"
#include "fields/Texto.h"

namespace orvel::sped {

SpedLine &SpedLine::add(const QString &value)
{
    m_text += u'|';
    m_text += value;
    return *this;
}

SpedLine &SpedLine::addValor(double value)
{
    return add(formatValor(value, 2));
}

SpedLine &SpedLine::addDecimal(double value, int places)
{
    return add(formatValor(value, places));
}

SpedLine &SpedLine::addData(const QDate &date)
{
    return add(formatDataSped(date));
}

SpedLine &SpedLine::addDigits(const QString &value)
{
    return add(SomenteLetrasNumeros(value));
}

} // namespace orvel::sped
