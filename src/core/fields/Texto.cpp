/*
 * Text helpers for filtering, splitting, padding and number parsing. The filters go through
 * `keepOnly`, which drops control characters and anything above code 254 before a predicate keeps
 * ASCII digits and/or letters. `PegaParte` and `AntesDoSeparador` split on a one-character
 * separator and trim the piece. The number helpers convert between doubles and comma-decimal text.
 * `ReduzTextoNumerico` keeps a leading minus, digits and the first comma, and `TextoParaNumero`
 * parses that with a dot and falls back to 0 on failure.
 */
#include "Texto.h"


#include "Decimal.h"

#include <QLocale>

namespace orvel {

namespace {

template <typename Keep>
QString keepOnly(const QString &text, Keep keep)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These codes are dropped before the predicate is asked, so `keep` only sees codes
        // 32..254.
        if (u < 32 || u > 254)
            continue;
        if (keep(u))
            out += c;
    }
    return out;
}

bool isAsciiDigit(char16_t u) { return u >= '0' && u <= '9'; }
bool isAsciiLetter(char16_t u) { return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'); }

} // namespace

QString SomenteLetrasNumeros(const QString &text)
{
    return keepOnly(text, [](char16_t u) { return isAsciiDigit(u) || isAsciiLetter(u); });
}

QString SomenteNumeros(const QString &text)
{
    return keepOnly(text, isAsciiDigit);
}

QString SomenteLetras(const QString &text)
{
    return keepOnly(text, isAsciiLetter);
}

// With "a;b;c" and ";", n=2 gives "b" and n=3 gives "c". An n past the last piece also gives "c",
// the remainder after the last separator. An n below 1 or a separator longer than one character
// gives "".
QString PegaParte(const QString &text, const QString &separator, int n)
{
    if (n < 1 || separator.size() != 1)
        return {};
    const QChar sep = separator.at(0);
    qsizetype start = 0;
    for (int piece = 1; piece < n; ++piece) {
        const qsizetype at = text.indexOf(sep, start);
        if (at < 0)
            break; // no such piece: the remainder after the last separator
        start = at + 1;
    }
    const qsizetype end = text.indexOf(sep, start);
    const bool lastWanted = text.count(sep) < n;
    return (lastWanted || end < 0 ? text.mid(start) : text.mid(start, end - start)).trimmed();
}

QString AntesDoSeparador(const QString &text, const QString &separator)
{
    if (text.isEmpty() || separator.size() != 1)
        return {};
    const qsizetype at = text.indexOf(separator.at(0));
    return (at < 0 ? text : text.left(at)).trimmed();
}

// The loop catches occurrences formed by a removal: "aabb" without "ab" gives "ab", and then "".
QString RemoveTexto(const QString &text, const QString &part)
{
    if (part.isEmpty())
        return text;
    QString out = text;
    while (out.contains(part))
        out.remove(part);
    return out;
}

// Text already at or past the width is returned whole, never cut.
QString CompletaDireita(const QString &text, int width)
{
    return text.size() >= width ? text : text.leftJustified(width, u' ');
}

QString CompletaZerosEsquerda(const QString &text, int width)
{
    return text.size() >= width ? text : text.rightJustified(width, u'0');
}

QString NumeroZerosEsquerda(double value, int width)
{
    // 'g' may switch to exponent form for large or tiny values, so 'f' is used then. 12.5 with
    // width 6 gives "12,5" and then "0012,5".
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (text.contains(u'e'))
        text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return CompletaZerosEsquerda(PontoParaVirgula(text), width);
}

// Cuts on the decimal text: 2.999 at 2 places gives 2.99.
double TruncaDecimais(double value, int places)
{
    return truncatedDecimalText(value, places).toDouble();
}

QString PontoParaVirgula(const QString &text)
{
    QString out = text;
    return out.replace(u'.', u',');
}

QString MesAnoTexto(const QDate &date)
{
    return date.toString(QStringLiteral("MM/yyyy"));
}

QString ReduzTextoNumerico(const QString &text)
{
    QString out;
    bool comma = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A minus counts only as the first character, and only the first comma is kept. "-1,2,3"
        // gives "-1,23", and "R$ 1.234,56" gives "1234,56".
        if (isAsciiDigit(c.unicode()) || (c == u'-' && i == 0)) {
            out += c;
        } else if (c == u',' && !comma) {
            comma = true;
            out += c;
        }
    }
    return out;
}

double TextoParaNumero(const QString &text)
{
    // "1.234,56" reduces to "1234,56" and parses as 1234.56. Text with no digits, such as "",
    // fails to parse and gives 0.
    QString reduced = ReduzTextoNumerico(text);
    reduced.replace(u',', u'.');
    bool ok = false;
    const double value = reduced.toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace orvel
