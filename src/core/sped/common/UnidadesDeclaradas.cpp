#include "UnidadesDeclaradas.h"

namespace orvel::sped {

void UnidadesDeclaradas::inclui(const QString &unidade)
{
    const QString texto = unidade.trimmed();
    if (!texto.isEmpty() && !m_porChave.contains(chave(texto)))
        m_porChave.insert(chave(texto), texto);
}

QString UnidadesDeclaradas::declarada(const QString &unidade) const
{
    return m_porChave.value(chave(unidade), unidade.trimmed());
}

} // namespace orvel::sped
