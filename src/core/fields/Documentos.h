#pragma once

#include <QString>

namespace orvel {

// Check digits of the federal registrations (digits only, punctuation allowed
// and ignored). Repeated-digit numbers such as 11111111111 are invalid.
bool cnpjValido(const QString &cnpj);
bool cpfValido(const QString &cpf);

// The check digits completing the first 12 (CNPJ) or 9 (CPF) digits.
QString digitosCnpj(const QString &base12);
QString digitosCpf(const QString &base9);

} // namespace orvel
