/*
 * Reads fixed-position fields of an ECF line. inteiro accepts only all-digit fields of 1 to 14
 * characters, valor scales them to Valor's millionths using the number of implied decimals, and
 * data reads an eight-digit yyyyMMdd date.
 */
#include "LinhaEcf.h"

namespace orvel::cadastros {

std::optional<qint64> LinhaEcf::inteiro(int inicio, int fim) const
{
    const QString digitos = campo(inicio, fim);
    // The registers' widest numeric field has 14 digits; that many, scaled to
    // millionths, still fits a qint64.
    if (digitos.isEmpty() || digitos.size() > 14)
        return std::nullopt;
    qint64 n = 0;
    for (const QChar c : digitos) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

std::optional<Valor> LinhaEcf::valor(int inicio, int fim, int casas) const
{
    const std::optional<qint64> n = inteiro(inicio, fim);
    if (!n || casas < 0 || casas > Valor::kCasas)
        return std::nullopt;
    qint64 escala = 1;
    // The scale gains one factor of 10 for each decimal place casas falls short of Valor::kCasas.
    // With casas 2, the digits "12345" give the amount 123.45.
    for (int i = casas; i < Valor::kCasas; ++i)
        escala *= 10;
    return Valor::deMilionesimos(*n * escala);
}

QDate LinhaEcf::data(int inicio) const
{
    const QString texto = bruto(inicio, inicio + 7);
    // Fewer than eight characters, or any non-digit, gives a null date. fromString also returns a
    // null date for an impossible day such as "20230230".
    if (texto.size() != 8)
        return {};
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return {};
    return QDate::fromString(texto, QStringLiteral("yyyyMMdd"));
}

} // namespace orvel::cadastros
