#pragma once

#include "erros/Erros.h"

namespace orvel {

// A database engine's message as the user reads it: for a damaged file, a
// failing or a full disk, what happened in Portuguese comes first, then the
// engine's own text.
QString mensagemDoBanco(const QString &texto);

// The one exception type for database failures. `message()` carries the
// engine's own message (already in the user's language where the engine has it).
class DatabaseError : public ErroComDetalhe {
public:
    explicit DatabaseError(const QString &message) : ErroComDetalhe(message) {}
    QString detalhe() const override { return mensagemDoBanco(message()); }
};

} // namespace orvel
