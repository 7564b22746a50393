/*
 * A reversible text cipher that writes hexadecimal. The first byte is a seed, and each later byte
 * chains the previous byte, the character code and a key character. `CifraTexto` selects direction
 * by "C" or "D".
 */
#include "CifraTexto.h"

#include <QRandomGenerator>
#include <cctype>

namespace orvel {

const char *const kChaveCifraPadrao =
    "WXZNWDVAVKXS0ONGST5PY2PJ5RDCTLMOJE X049Q1L7818Z70M6BQUZFF6F8RGUAUH4KYHC931A6Y9PDORJL73BQI2IEMS";

namespace {

QString hexByte(int value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

// Only the low byte of the key character is used, so the XOR result stays below 256.
int keyCode(const QString &key, qsizetype index)
{
    // Key positions wrap: the character after the last one is the first again.
    return key.at(index % key.size()).unicode() & 0xFF;
}

} // namespace

// With seed 0, text "A" (65) and key "B" (66): a = (0+65) % 255 = 65, and 65 ^ 66 = 3, giving
// "0003". Each output byte feeds the next step.
QString cifraTexto(const QString &text, const QString &key, int firstByte)
{
    if (text.isEmpty() || key.isEmpty())
        return {};
    int a = firstByte & 0xFF;
    QString out = hexByte(a);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = text.at(i).unicode();
        a = ((a + code) % 255) ^ keyCode(key, i);
        out += hexByte(a & 0xFF);
    }
    return out;
}

// Undoes `cifraTexto`: c = byte ^ key, and the character is c minus the previous byte, modulo 255.
// For "0003" with key "B": 3 ^ 66 = 65, and 65 − 0 = 65, giving "A".
std::optional<QString> decifraTexto(const QString &hex, const QString &key)
{
    if (hex.size() % 2 != 0 || hex.size() < 2 || key.isEmpty())
        return std::nullopt;
    for (const QChar ch : hex)
        if (!isxdigit(ch.toLatin1()) || ch.unicode() > 127)
            return std::nullopt;
    bool ok = false;
    int a = hex.left(2).toInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    QString out;
    for (qsizetype pos = 2, k = 0; pos < hex.size(); pos += 2, ++k) {
        const int b = hex.mid(pos, 2).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        const int c = b ^ keyCode(key, k);
        out += QChar(a < c ? c - a : c - a + 255);
        a = b;
    }
    return out;
}

QString CifraTexto(const QString &direction, const QString &text, const QString &key)
{
    if (text.isEmpty())
        return {};
    if (direction == u"C")
        return cifraTexto(text, key, int(QRandomGenerator::global()->bounded(256)));
    if (direction == u"D")
        return decifraTexto(text, key).value_or(QString());
    return {};
}

} // namespace orvel
