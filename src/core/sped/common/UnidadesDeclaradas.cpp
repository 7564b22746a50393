/*
 * Records a unit once, in its file spelling; blank units are skipped.
 */
#include "UnidadesDeclaradas.h"

namespace orvel::sped {

void UnidadesDeclaradas::inclui(const QString &unidade)
{
    const QString texto = grafiaDaUnidade(unidade);
    if (!texto.isEmpty())
        m_unidades.insert(texto);
}

} // namespace orvel::sped
