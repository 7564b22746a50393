#pragma once

#include <QList>
#include <QString>

namespace orvel::sped {

// One row of the register count table: the register's REG text ("|C100")
// and its count written as "|12|". The table ends with a row whose two texts
// are "0". The writer of the file builds it (EscritorSped::resumo).
struct TResumo {
    QString Registro;
    QString Qtd_linhas;
};

using Resumo = QList<TResumo>;

// The register code and the count of a row, as block 9 reads them.
QString registroDe(const TResumo &row);
int quantidadeDe(const TResumo &row);

} // namespace orvel::sped
