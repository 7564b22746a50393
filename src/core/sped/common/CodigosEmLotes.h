#pragma once

#include "db/Database.h"

#include <QList>
#include <functional>

namespace orvel::sped {

// Runs a statement over a list of codes bound one placeholder each, a few
// hundred per statement (SQL Server takes at most 2100 parameters): `consulta`
// gets the placeholders joined by commas, for "in (...)", and their values.
void porLotesDeCodigos(const QList<qint64> &codigos,
                       const std::function<void(const QString &lista, const SqlParams &params)> &consulta);

// The product of a fiscal printer's coupon item: the coupon keeps the code
// as text ("000123"), the product is the one of that number; none for a code
// that is not a number.
std::optional<qint64> produtoDoCupom(const QString &codigo);

} // namespace orvel::sped
