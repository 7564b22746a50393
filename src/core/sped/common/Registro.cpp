#include "Registro.h"

namespace orvel::sped {

void BlocoSped::abre(EscritorSped &escritor, bool comDados) const
{
    escritor.escreve(SpedLine(m_letra + QStringLiteral("001")).add(comDados ? 0 : 1));
}

void BlocoSped::fecha(EscritorSped &escritor) const
{
    escritor.concluiAbertura();
    escritor.escreve(SpedLine(m_letra + QStringLiteral("990")).add(escritor.linhasDoBloco(m_letra) + 1));
}

} // namespace orvel::sped
