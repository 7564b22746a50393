/*
 * Builds the stored form of a typed password.
 */
#include "SenhaForma.h"

namespace orvel {

QString FormaSenha(const QString &typed)
{
    QString out;
    const qsizetype n = std::min<qsizetype>(typed.size(), 6);
    for (qsizetype i = 0; i < n; ++i)
        out += QChar(char16_t(typed.at(i).unicode() + i + 1));
    return out;
}

} // namespace orvel
