#include "Registro.h"

namespace orvel::sped {

void TRegistro::escreveUmPorCodigo(Cursor &c, EscritorSped &escritor) const
{
    QString anterior;
    for (bool primeiro = true; c.next(); primeiro = false) {
        const QString codigo = c.texto(0);
        if (!primeiro && codigo == anterior)
            continue;
        anterior = codigo;
        escreve(escritor, linha().add(codigo).add(c.texto(1)));
    }
}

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
