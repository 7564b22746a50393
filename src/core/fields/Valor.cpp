#include "Valor.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace orvel {

namespace {

using Largo = __int128;

constexpr qint64 kPotencias[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

[[noreturn]] void foraDoLimite()
{
    throw ValorInvalido(QStringLiteral("Valor fora do limite de cálculo."));
}

qint64 cabe(Largo v)
{
    if (v > std::numeric_limits<qint64>::max() || v <= std::numeric_limits<qint64>::min())
        foraDoLimite();
    return qint64(v);
}

// n / d rounded half away from zero.
Largo divideArredondando(Largo n, Largo d)
{
    Largo q = n / d;
    Largo r = n % d;
    if (r < 0)
        r = -r;
    const Largo absD = d < 0 ? -d : d;
    if (2 * r >= absD)
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

qint64 fator(int casas)
{
    if (casas < 0 || casas > Valor::kCasas)
        throw ValorInvalido(QStringLiteral("Número de casas decimais inválido: %1").arg(casas));
    return kPotencias[Valor::kCasas - casas];
}

// The parts of a decimal text: significant digits, the power of ten they are
// scaled by, and the sign.
struct Decomposto {
    bool negativo = false;
    QString digitos;
    int expoente = 0; // value = digitos * 10^expoente
};

std::optional<Decomposto> decompoe(QStringView texto)
{
    Decomposto d;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    if (i < n && (texto[i] == u'-' || texto[i] == u'+'))
        d.negativo = texto[i++] == u'-';
    bool separador = false;
    bool algumDigito = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (c.isDigit() && c.unicode() < 128) {
            algumDigito = true;
            d.digitos += c;
            if (separador)
                --d.expoente;
        } else if ((c == u'.' || c == u',') && !separador) {
            separador = true;
        } else {
            break;
        }
    }
    if (!algumDigito)
        return std::nullopt;
    if (i < n && (texto[i] == u'e' || texto[i] == u'E')) {
        const QStringView expoente = texto.mid(i + 1);
        const bool soDigitos = std::all_of(expoente.begin(), expoente.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+';
        });
        bool ok = false;
        const int e = soDigitos ? expoente.toInt(&ok) : 0;
        if (!ok || e > 400 || e < -400)
            return std::nullopt;
        d.expoente += e;
        i = n;
    }
    if (i != n)
        return std::nullopt;
    return d;
}

} // namespace

Valor Valor::inteiro(qint64 n)
{
    return Valor(cabe(Largo(n) * kEscala));
}

std::optional<Valor> Valor::doTexto(QStringView texto)
{
    const std::optional<Decomposto> d = decompoe(texto.trimmed());
    if (!d)
        return std::nullopt;
    QString digitos = d->digitos;
    const int escala = d->expoente + kCasas;
    int proximo = 0; // first digit dropped, for rounding
    if (escala >= 0) {
        digitos += QString(escala, u'0');
    } else {
        const qsizetype manter = digitos.size() + escala;
        proximo = manter >= 0 && manter < digitos.size() ? digitos.at(manter).digitValue() : 0;
        digitos = manter > 0 ? digitos.left(manter) : QString();
    }
    while (digitos.size() > 1 && digitos.startsWith(u'0'))
        digitos.remove(0, 1);
    if (digitos.size() > 19)
        return std::nullopt;
    Largo unidades = 0;
    for (const QChar c : std::as_const(digitos))
        unidades = unidades * 10 + c.digitValue();
    if (proximo >= 5)
        ++unidades;
    if (d->negativo)
        unidades = -unidades;
    // The range is kept symmetric, so a negation never overflows.
    if (unidades > std::numeric_limits<qint64>::max() || unidades <= std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Valor(qint64(unidades));
}

Valor Valor::deDouble(double v)
{
    if (!std::isfinite(v))
        throw ValorInvalido(QStringLiteral("Valor numérico inválido."));
    // A value of at most six decimals lies within a few ulps of a whole number
    // of millionths; rounding that product gives the same millionths as its
    // shortest text, without building the text. Anything else takes the text.
    const double milionesimos = v * double(kEscala);
    if (std::fabs(milionesimos) < 1e15) {
        const double inteiro = std::nearbyint(milionesimos);
        if (std::fabs(milionesimos - inteiro) < 1e-3)
            return Valor(qint64(inteiro));
    }
    const std::optional<Valor> valor = doTexto(QString::number(v, 'g', QLocale::FloatingPointShortest));
    if (!valor)
        foraDoLimite();
    return *valor;
}

Valor Valor::lido(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return inteiro(v.toLongLong());
    case QMetaType::ULongLong:
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            foraDoLimite();
        return inteiro(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return deDouble(v.toDouble());
    default:
        break;
    }
    const QString texto = v.toString().trimmed();
    if (texto.isEmpty())
        return {};
    if (const std::optional<Valor> valor = doTexto(texto))
        return *valor;
    throw ValorInvalido(QStringLiteral("Valor numérico inválido: \"%1\"").arg(texto.left(30)));
}

Valor Valor::operator+(Valor o) const
{
    qint64 r = 0;
    if (__builtin_add_overflow(m_unidades, o.m_unidades, &r) || r == std::numeric_limits<qint64>::min())
        foraDoLimite();
    return Valor(r);
}

Valor Valor::operator-(Valor o) const
{
    qint64 r = 0;
    if (__builtin_sub_overflow(m_unidades, o.m_unidades, &r) || r == std::numeric_limits<qint64>::min())
        foraDoLimite();
    return Valor(r);
}

Valor Valor::operator*(Valor o) const
{
    return Valor(cabe(divideArredondando(Largo(m_unidades) * o.m_unidades, kEscala)));
}

Valor Valor::operator*(qint64 n) const
{
    return Valor(cabe(Largo(m_unidades) * n));
}

Valor Valor::operator/(Valor o) const
{
    if (o.m_unidades == 0)
        throw ValorInvalido(QStringLiteral("Divisão por zero."));
    return Valor(cabe(divideArredondando(Largo(m_unidades) * kEscala, o.m_unidades)));
}

Valor Valor::arredonda(int casas) const
{
    const qint64 f = fator(casas);
    return Valor(cabe(divideArredondando(m_unidades, f) * f));
}

Valor Valor::trunca(int casas) const
{
    const qint64 f = fator(casas);
    return Valor(m_unidades / f * f);
}

QString Valor::textoComPonto(int casas) const
{
    const Valor r = arredonda(casas);
    const quint64 absoluto = r.m_unidades < 0 ? quint64(0) - quint64(r.m_unidades) : quint64(r.m_unidades);
    QString out = QString::number(absoluto / quint64(kEscala));
    if (casas > 0) {
        const quint64 fracao = (absoluto % quint64(kEscala)) / quint64(fator(casas));
        out += u'.' + QStringLiteral("%1").arg(fracao, casas, 10, QLatin1Char('0'));
    }
    if (r.m_unidades < 0)
        out.prepend(u'-');
    return out;
}

QString Valor::texto(int casas) const
{
    return textoComPonto(casas).replace(u'.', u',');
}

} // namespace orvel
