#include "SpedLine.h"

#include "fields/Formats.h"
#include "fields/Texto.h"

namespace orvel::sped {

QString textoDeCampo(const QString &value)
{
    const auto proibido = [](QChar c) { return c == u'|' || c == u'\r' || c == u'\n' || c == u'\t'; };
    if (std::none_of(value.cbegin(), value.cend(), proibido))
        return value;
    QString limpo = value;
    std::replace_if(limpo.begin(), limpo.end(), proibido, QChar(u' '));
    return limpo;
}

SpedLine &SpedLine::add(const QString &value)
{
    m_text += u'|';
    m_text += textoDeCampo(value);
    return *this;
}

SpedLine &SpedLine::addDecimal(Valor value, int places)
{
    return add(value.texto(places));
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
