#pragma once

#include <QString>

namespace orvel {

// True when the state registration (digits only) has valid check digits for
// the state `uf` (two capital letters). A state outside the rule table, a
// lower-case state code or any punctuation in `ie` gives false.
bool ValidaIE(const QString &ie, const QString &uf);

} // namespace orvel
