#include "SpedLine.h"

#include "fields/Formats.h"
#include "fields/Texto.h"

namespace orvel::sped {

QString textoDeCampo(const QString &value)
{
    // The separator and every control character (line breaks, tabs, end of
    // file marks) would break the line or fail the file's text check.
    const auto proibido = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'|' || u < 0x20 || (u >= 0x7F && u <= 0x9F);
    };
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
    char texto[Valor::kTamanhoTexto];
    const int n = value.escreve(texto, places, ',');
    m_text += u'|';
    m_text += QLatin1StringView(texto, n);
    return *this;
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
