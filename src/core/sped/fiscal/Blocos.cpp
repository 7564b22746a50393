/*
 * Writes a no-movement block: its opening line with 1, its closing line with the count 2, and
 * reports both registers.
 */
#include "Blocos.h"

namespace orvel::sped {

void BlocoSemMovimento::Gerar(LineSink &sink)
{
    m_abertura.zera();
    m_encerramento.zera();
    m_abertura.Gerar(sink, 1);
    m_cont_linhas = 2;
    m_encerramento.Gerar(sink, m_cont_linhas);
}

void BlocoSemMovimento::informa(ContagemRegistros &contagem) const
{
    m_abertura.informa(contagem);
    m_encerramento.informa(contagem);
}

} // namespace orvel::sped
