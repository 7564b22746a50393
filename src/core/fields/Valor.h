#pragma once

#include "erros/Erros.h"

#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace orvel {

// Thrown when a value read or typed does not fit the fixed-point range or is
// not a number at all.
class ValorInvalido : public ErroComDetalhe {
public:
    using ErroComDetalhe::ErroComDetalhe;
};

// An exact amount, quantity or rate: a 64-bit integer of millionths. Money
// never goes through binary floating point: a value is made once, from the
// decimal text the database or the user gives, and every sum, product,
// rounding and truncation after that is exact. Rounding is half away from
// zero (2,675 -> 2,68); truncation goes toward zero (10,129 -> 10,12).
class Valor {
public:
    static constexpr int kCasas = 6;
    static constexpr qint64 kEscala = 1'000'000;

    constexpr Valor() = default;

    static constexpr Valor deMilionesimos(qint64 unidades) { return Valor(unidades); }
    static Valor inteiro(qint64 n);
    // "1234.56", "-0,5", "1e-05"; digits past the sixth decimal are rounded
    // half away from zero. Empty when the text is not a number or too large.
    static std::optional<Valor> doTexto(QStringView texto);
    // The value as a database column gives it: exact text (QODBC decimal),
    // a double (its shortest text, so 0.1 is 0,1) or an integer. Null is zero.
    // Throws ValorInvalido for anything else.
    static Valor lido(const QVariant &v);
    // A binary double, through its shortest decimal text (for values that
    // only exist as double, such as legacy screen code).
    static Valor deDouble(double v);

    qint64 milionesimos() const { return m_unidades; }
    bool isZero() const { return m_unidades == 0; }
    bool negativo() const { return m_unidades < 0; }
    Valor abs() const { return Valor(m_unidades < 0 ? -m_unidades : m_unidades); }

    Valor operator+(Valor o) const;
    Valor operator-(Valor o) const;
    Valor operator-() const { return Valor(-m_unidades); }
    Valor &operator+=(Valor o) { return *this = *this + o; }
    Valor &operator-=(Valor o) { return *this = *this - o; }
    // Product rounded half away from zero to six places (computed in 128 bits).
    Valor operator*(Valor o) const;
    Valor operator*(qint64 n) const;
    // Quotient rounded half away from zero to six places; throws on zero.
    Valor operator/(Valor o) const;

    Valor arredonda(int casas) const;
    // Rounded half to even on the exact decimal value (the Sintegra layout's
    // rule): 2,675 -> 2,68, 1234,565 -> 1234,56, 0,125 -> 0,12.
    Valor arredondaPar(int casas) const;
    Valor trunca(int casas) const;

    // Plain decimal text with `casas` places (rounded half away from zero),
    // the comma as separator, a leading minus for negatives and never "-0".
    QString texto(int casas = 2) const;
    // The same with the thousands grouped by points, as a clerk reads an
    // amount on screen or paper: "1.234.567,89".
    QString textoComMilhar(int casas = 2) const;
    // The same with a point, as SQL takes a decimal literal or bound text.
    QString textoComPonto(int casas = kCasas) const;
    // The same text written into `saida` (at least kTamanhoTexto chars) with
    // the given separator; returns its length. For writers of many values.
    static constexpr int kTamanhoTexto = 32;
    int escreve(char *saida, int casas, char separador) const;
    double toDouble() const { return double(m_unidades) / double(kEscala); }

    auto operator<=>(const Valor &) const = default;

private:
    constexpr explicit Valor(qint64 unidades) : m_unidades(unidades) {}
    qint64 m_unidades = 0;
};

// The value to bind into an amount column of the retail tables, which keep
// amounts as floating numbers: the exact value rounded to `casas` places,
// then the nearest number.
inline QVariant paraGravar(Valor v, int casas = 2)
{
    return v.arredonda(casas).toDouble();
}

} // namespace orvel
