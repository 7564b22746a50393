#pragma once

#include "Registro.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvel::sped {

// One row of the register count table: the register's REG text as stored
// ("|C100") and its count written as "|12|". The table ends with a row whose
// two texts are "0".
struct TResumo {
    QString Registro;
    QString Qtd_linhas;
};

using Resumo = QList<TResumo>;

// Builds the table in the file's fixed register order from the counts the
// registers reported; registers that wrote nothing get a row with 0.
Resumo montaResumo(const QStringList &ordem, const ContagemRegistros &contagem);

// The register code and the count of a row, as block 9 reads them.
QString registroDe(const TResumo &row);
int quantidadeDe(const TResumo &row);

} // namespace orvel::sped
