#pragma once

#include <QString>
#include <optional>

namespace orvel {

// The key text the cipher uses unless a setting replaces it: 94 characters,
// 67 capital letters, 26 digits and one blank.
extern const char *const kChaveCifraPadrao;

// Text cipher of the local configuration file. Direction "C" enciphers,
// "D" deciphers; any other direction, or an empty text, gives "".
QString CifraTexto(const QString &direction, const QString &text, const QString &key);

// Deciphering that tells a corrupt value (odd length, non-hexadecimal text)
// apart from a good one.
std::optional<QString> decifraTexto(const QString &hex, const QString &key);
QString cifraTexto(const QString &text, const QString &key, int firstByte);

} // namespace orvel
