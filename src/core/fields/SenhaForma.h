#pragma once

#include <QString>

namespace orvel {

// The stored form of a password, as the retail system keeps it in
// Senha.dsSenha and Permissao.dsSenha: each character's code moved up by its
// position (1 for the first), and only the first six characters kept. Two
// passwords sharing their first six characters are the same password.
QString FormaSenha(const QString &typed);

} // namespace orvel
