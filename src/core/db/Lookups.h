#pragma once

#include <QString>

namespace orvel {

class Database;

// True when the text is a CST of `codigost.dsSituacaoTributaria`.
bool ExisteCST(Database &db, const QString &code);
// True when the text is a four-character CFOP of `cfop.cdcfop`.
bool ExisteCFOP(Database &db, const QString &code);

} // namespace orvel
