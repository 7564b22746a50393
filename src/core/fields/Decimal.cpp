/*
 * Formats doubles as fixed-point text from their shortest round-trip decimal digits rather than
 * their binary value. `shortestDigits` splits the number into a digit string and a decimal-point
 * position. `fixedText` lays those digits on `places` decimals, optionally rounding half up with
 * carry, and strips leading zeros and any minus sign on zero. The public functions only replace
 * non-finite values with 0 and choose rounding or truncation.
 */
#include "Decimal.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Digits of |value| with the decimal point after `intDigits` of them.
struct DecimalDigits {
    // True only for a nonzero value with its sign bit set, so −0.0 is not negative.
    bool negative = false;
    QString digits; // no leading zeros needed; may be "0"
    // Position of the decimal point in `digits`; it may be zero or negative for values below 1.
    int intDigits = 0;
};

// 0.29 gives "2.9e-01", so digits is "29" and intDigits is 0. 1234.5 gives "1.2345e+03", so digits
// is "12345" and intDigits is 4.
DecimalDigits shortestDigits(double value)
{
    DecimalDigits d;
    d.negative = std::signbit(value) && value != 0.0;
    // 'e' with the shortest round-trip precision: "d.ddddde±xx".
    const QString text = QString::number(std::fabs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype e = text.indexOf(u'e');
    QString mantissa = text.left(e);
    const int exponent = text.mid(e + 1).toInt();
    mantissa.remove(u'.');
    d.digits = mantissa;
    d.intDigits = exponent + 1;
    return d;
}

// 2.675 with 2 places: digits "2675" and intDigits 1 give "2" + "67", and the next digit '5'
// rounds up to "268", which becomes "2.68". The carry handles all nines: 9.995 gives "999", which
// becomes "1000" and then "10.00".
QString fixedText(const DecimalDigits &d, int places, bool roundHalfUp)
{
    // Lay digits on a fixed grid: integer part and `places` decimals.
    QString intPart;
    QString fracPart;
    for (int i = 0; i < d.intDigits; ++i)
        intPart += i < d.digits.size() && i >= 0 ? d.digits.at(i) : u'0';
    for (int i = 0; i < places; ++i) {
        const int idx = d.intDigits + i;
        fracPart += idx >= 0 && idx < d.digits.size() ? d.digits.at(idx) : u'0';
    }
    const int nextIdx = d.intDigits + places;
    // Only the one digit after the last kept place decides; rounding half up on the magnitude
    // rounds half away from zero.
    const bool roundUp = roundHalfUp && nextIdx >= 0 && nextIdx < d.digits.size() && d.digits.at(nextIdx) >= u'5';
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    QString all = intPart + fracPart;
    if (roundUp) {
        int i = int(all.size()) - 1;
        while (i >= 0 && all.at(i) == u'9') {
            all[i] = u'0';
            --i;
        }
        if (i >= 0)
            all[i] = QChar(all.at(i).unicode() + 1);
        else
            all.prepend(u'1');
    }
    const qsizetype intLen = all.size() - places;
    QString integer = all.left(intLen);
    while (integer.size() > 1 && integer.at(0) == u'0')
        integer.remove(0, 1);
    QString out = integer;
    if (places > 0)
        out += u'.' + all.mid(intLen);
    // −0.001 at 2 places gives "0.00" with no minus sign.
    const bool isZero = std::none_of(out.cbegin(), out.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (d.negative && !isZero)
        out.prepend(u'-');
    return out;
}

} // namespace

QString roundedDecimalText(double value, int places)
{
    // NaN and infinities format as zero.
    if (!std::isfinite(value))
        value = 0;
    return fixedText(shortestDigits(value), places, true);
}

QString truncatedDecimalText(double value, int places)
{
    if (!std::isfinite(value))
        value = 0;
    return fixedText(shortestDigits(value), places, false);
}

// Rounds through the decimal text, so 2.675 gives 2.68 and not the binary 2.67.
double roundDecimal(double value, int places)
{
    return roundedDecimalText(value, places).toDouble();
}

} // namespace orvel
