/*
 * Writing steps shared by registers and blocks. Every line goes through the EscritorSped, which
 * keeps the line counts.
 */
#include "Registro.h"

#include <QSet>

namespace orvel::sped {

void TRegistro::escreveUmPorCodigo(Cursor &c, EscritorSped &escritor) const
{
    QSet<QString> escritos;
    while (c.next()) {
        const QString codigo = c.texto(0);
        // A repeated code is skipped whatever its text, so the first text read wins.
        if (escritos.contains(codigo))
            continue;
        escritos.insert(codigo);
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
    // concluiAbertura runs before the count. The +1 counts the x990 line itself: a block with 5
    // lines written closes with 6.
    escritor.escreve(SpedLine(m_letra + QStringLiteral("990")).add(escritor.linhasDoBloco(m_letra) + 1));
}

} // namespace orvel::sped
