/*
 * Computes and checks CPF and CNPJ check digits. Each number is reduced to digits, refused on
 * wrong length or a single repeated digit, and its last two digits are compared with two
 * modulus-11 digits computed from the base.
 */
#include "Documentos.h"

#include "Texto.h"

namespace orvel {

namespace {

// Modulus-11 digit over `digits` with weights from `firstWeight` down to 2,
// restarting at 9 after 2 when `wrap` is set (CNPJ).
int mod11Digit(const QString &digits, int firstWeight, bool wrap)
{
    int sum = 0;
    int weight = firstWeight;
    for (const QChar c : digits) {
        sum += c.digitValue() * weight;
        // The CNPJ base of 12 digits uses weights 5,4,3,2,9,8,…,2; the CPF uses 10 down to 2
        // without wrapping.
        weight = (weight == 2 && wrap) ? 9 : weight - 1;
    }
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool allSame(const QString &digits)
{
    // The callers have already checked the length, so `digits` is never empty here.
    return digits.count(digits.at(0)) == digits.size();
}

} // namespace

QString digitosCnpj(const QString &base12)
{
    const int d1 = mod11Digit(base12, 5, true);
    // The second digit covers the base plus the first digit, with a starting weight one higher.
    const int d2 = mod11Digit(base12 + QString::number(d1), 6, true);
    return QString::number(d1) + QString::number(d2);
}

QString digitosCpf(const QString &base9)
{
    const int d1 = mod11Digit(base9, 10, false);
    const int d2 = mod11Digit(base9 + QString::number(d1), 11, false);
    return QString::number(d1) + QString::number(d2);
}

bool cnpjValido(const QString &cnpj)
{
    const QString digits = SomenteNumeros(cnpj);
    if (digits.size() != 14 || allSame(digits))
        return false;
    return digits.right(2) == digitosCnpj(digits.left(12));
}

bool cpfValido(const QString &cpf)
{
    const QString digits = SomenteNumeros(cpf);
    if (digits.size() != 11 || allSame(digits))
        return false;
    return digits.right(2) == digitosCpf(digits.left(9));
}

} // namespace orvel
