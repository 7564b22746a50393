#pragma once

#include "fields/Valor.h"

#include <QStringView>
#include <optional>

namespace orvel {

// An amount read as a Brazilian clerk types it. With a comma, the comma
// separates the decimals and points may group the thousands ("1.500,50").
// Without a comma, a single point followed by one or two digits separates
// the decimals ("1500.5"), and points followed by groups of three digits
// group the thousands ("1.500"). A leading minus is kept; blanks around are
// ignored; empty text is zero. Anything else (letters, a point in the
// decimals, badly grouped thousands) is refused: nothing is returned.
// More decimals than the field keeps ("1,555" for an amount of two) are
// refused too: a clerk who typed them meant something else (often a
// thousands point typed as a comma), and rounding would hide it.
std::optional<Valor> LeValorDigitado(QStringView texto, int casas = 2);

// An amount as a clerk reads it on the screen (grids and labels): `casas`
// places after the comma and the thousands grouped by points, "1.500,50".
// Files never take this text: they carry Valor::texto.
QString textoDeTela(const Valor &valor, int casas = 2);

} // namespace orvel
