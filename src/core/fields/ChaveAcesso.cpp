/*
 * Computes and checks the modulus-11 check digit of 44-digit access keys.
 */
#include "ChaveAcesso.h"

namespace orvel {

// Weights run 2..9 from the rightmost digit and then restart at 2. For "12": 2×2 + 1×3 = 7, 7 % 11
// = 7, so the digit is 4. A remainder of 0 or 1 gives 0.
int digitoChaveAcesso(const QString &first43)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = first43.size() - 1; i >= 0; --i) {
        sum += first43.at(i).digitValue() * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool chaveAcessoValida(const QString &key)
{
    if (key.size() != 44)
        return false;
    for (const QChar c : key)
        if (c < u'0' || c > u'9')
            return false;
    // Non-digits are already refused above, so digitValue never sees a non-digit here.
    return key.at(43).digitValue() == digitoChaveAcesso(key.left(43));
}

} // namespace orvel
