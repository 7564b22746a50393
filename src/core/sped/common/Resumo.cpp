/*
 * Reduces a count-table row to letters and digits, so "|12|" is read as 12; toInt gives 0 for text
 * that is not a number.
 */
#include "Resumo.h"

#include "fields/Texto.h"

namespace orvel::sped {

QString registroDe(const TResumo &row)
{
    return SomenteLetrasNumeros(row.Registro);
}

int quantidadeDe(const TResumo &row)
{
    return SomenteLetrasNumeros(row.Qtd_linhas).toInt();
}

} // namespace orvel::sped
