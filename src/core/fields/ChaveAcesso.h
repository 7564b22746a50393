#pragma once

#include <QString>

namespace orvel {

// Check digit (modulus 11, weights 2 to 9 from the right) of the 43 first
// digits of an NF-e, NFC-e or CT-e access key.
int digitoChaveAcesso(const QString &first43);
bool chaveAcessoValida(const QString &key);

} // namespace orvel
