#pragma once

#include <QString>

namespace orvel {

// Fixed-point text of a floating-point amount, worked on its shortest decimal
// text (the value the user typed or the database holds), never on the binary
// expansion: 0.29 stays 0.29 and 2.675 rounds to 2.68.
//
// Both return the plain form: '-' when negative, '.' as separator, `places`
// decimals. A result of zero never carries a minus sign.
QString roundedDecimalText(double value, int places);   // half away from zero
QString truncatedDecimalText(double value, int places); // toward zero

double roundDecimal(double value, int places);

} // namespace orvel
