#pragma once

#include "Resumo.h"

namespace orvel::sped {

// Block 9, the same in both SPED files: 9001, one 9900 per register that
// wrote lines (and four for block 9 itself), 9990 and 9999.
class TBloco9 {
public:
    void Gerar(const Resumo &vetor, LineSink &sink);
    int cont_linhas() const { return m_cont_linhas; }

private:
    int m_cont_linhas = 0;
};

} // namespace orvel::sped
