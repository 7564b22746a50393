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

// The parts of a decimal text: its significant digits (leading zeros
// dropped), the power of ten they are scaled by, and the sign. Values come
// by the million from the database as text on the ODBC path, so this is a
// plain loop over the characters with the digits kept on the stack.
struct Decomposto {
    static constexpr int kMaxDigitos = 40;
    bool negativo = false;
    char digitos[kMaxDigitos];
    int quantos = 0;
    int expoente = 0; // value = digitos * 10^expoente
};

bool ehDigito(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// "e-05", "E+3": the exponent, within +-400; empty for anything else.
std::optional<int> expoenteDoTexto(QStringView texto)
{
    qsizetype i = 0;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+'))
        negativo = texto[i++] == u'-';
    if (i == texto.size())
        return std::nullopt;
    int e = 0;
    for (; i < texto.size(); ++i) {
        if (!ehDigito(texto[i].unicode()) || e > 400)
            return std::nullopt;
        e = e * 10 + (texto[i].unicode() - u'0');
    }
    if (e > 400)
        return std::nullopt;
    return negativo ? -e : e;
}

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
        const char16_t c = texto[i].unicode();
        if (ehDigito(c)) {
            algumDigito = true;
            if (separador)
                --d.expoente;
            if (d.quantos == 0 && c == u'0')
                continue;
            if (d.quantos == Decomposto::kMaxDigitos)
                return std::nullopt; // more significant digits than any value here holds
            d.digitos[d.quantos++] = char(c);
        } else if ((c == u'.' || c == u',') && !separador) {
            separador = true;
        } else {
            break;
        }
    }
    if (!algumDigito)
        return std::nullopt;
    if (i < n && (texto[i] == u'e' || texto[i] == u'E')) {
        const std::optional<int> e = expoenteDoTexto(texto.mid(i + 1));
        if (!e)
            return std::nullopt;
        d.expoente += *e;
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
    // Millionths: the digits shifted by the exponent plus six places; the
    // first digit dropped decides the rounding, half away from zero.
    const int escala = d->expoente + kCasas;
    int manter = d->quantos;
    int proximo = 0;
    if (escala < 0) {
        manter = std::max(d->quantos + escala, 0);
        proximo = manter < d->quantos && d->quantos + escala >= 0 ? d->digitos[manter] - '0' : 0;
    }
    const int zerosAMais = escala > 0 ? escala : 0;
    if (manter > 0 && manter + zerosAMais > 19)
        return std::nullopt;
    Largo unidades = 0;
    for (int k = 0; k < manter; ++k)
        unidades = unidades * 10 + (d->digitos[k] - '0');
    for (int k = 0; manter > 0 && k < zerosAMais; ++k)
        unidades *= 10;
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
        // The nearest whole number by plain integer steps (a call to the
        // maths library here cost more than the rest of the read).
        qint64 inteiro = qint64(milionesimos);
        const double resto = milionesimos - double(inteiro);
        if (resto > 0.5)
            ++inteiro;
        else if (resto < -0.5)
            --inteiro;
        if (std::fabs(milionesimos - double(inteiro)) < 1e-3)
            return Valor(inteiro);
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
        return deDouble(*static_cast<const double *>(v.constData()));
    case QMetaType::Float:
        return deDouble(v.toDouble());
    default:
        break;
    }
    QString convertido;
    const QString &comoVeio =
        v.typeId() == QMetaType::QString ? *static_cast<const QString *>(v.constData()) : (convertido = v.toString());
    const QStringView texto = QStringView(comoVeio).trimmed();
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

Valor Valor::arredondaPar(int casas) const
{
    const qint64 f = fator(casas);
    qint64 q = m_unidades / f;
    const qint64 resto = m_unidades % f;
    const qint64 dobro = 2 * (resto < 0 ? -resto : resto);
    if (dobro > f || (dobro == f && q % 2 != 0))
        q += m_unidades < 0 ? -1 : 1;
    return Valor(cabe(Largo(q) * f));
}

Valor Valor::trunca(int casas) const
{
    const qint64 f = fator(casas);
    return Valor(m_unidades / f * f);
}

int Valor::escreve(char *saida, int casas, char separador) const
{
    const Valor r = arredonda(casas);
    const quint64 absoluto = r.m_unidades < 0 ? quint64(0) - quint64(r.m_unidades) : quint64(r.m_unidades);
    // Written backwards from the last decimal into a buffer that holds any
    // value: 19 digits, the separator and the sign.
    char inverso[kTamanhoTexto];
    int n = 0;
    quint64 fracao = (absoluto % quint64(kEscala)) / quint64(fator(casas));
    for (int k = 0; k < casas; ++k, fracao /= 10)
        inverso[n++] = char('0' + fracao % 10);
    if (casas > 0)
        inverso[n++] = separador;
    quint64 inteiros = absoluto / quint64(kEscala);
    do {
        inverso[n++] = char('0' + inteiros % 10);
        inteiros /= 10;
    } while (inteiros > 0);
    if (r.m_unidades < 0)
        inverso[n++] = '-';
    for (int k = 0; k < n; ++k)
        saida[k] = inverso[n - 1 - k];
    return n;
}

QString Valor::textoComPonto(int casas) const
{
    char texto[kTamanhoTexto];
    return QString::fromLatin1(texto, escreve(texto, casas, '.'));
}

QString Valor::texto(int casas) const
{
    char texto[kTamanhoTexto];
    return QString::fromLatin1(texto, escreve(texto, casas, ','));
}

QString Valor::textoComMilhar(int casas) const
{
    QString texto = this->texto(casas);
    const qsizetype inicio = texto.startsWith(u'-') ? 1 : 0;
    const qsizetype virgula = texto.indexOf(u',');
    for (qsizetype ponto = (virgula < 0 ? texto.size() : virgula) - 3; ponto > inicio; ponto -= 3)
        texto.insert(ponto, u'.');
    return texto;
}

} // namespace orvel
