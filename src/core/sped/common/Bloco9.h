#pragma once

#include "EscritorSped.h"
#include "Resumo.h"

namespace orvel::sped {

// Block 9, the same in both SPED files: 9001, one 9900 per register that
// wrote lines (and four for block 9 itself), 9990 and 9999.
class TBloco9 {
public:
    // Returns the file's total as 9999 declares it.
    int Gerar(const Resumo &vetor, EscritorSped &escritor);
};

// Ends a file: the count table in the file's register order (`ordem`),
// then block 9 from it. Returns the file's number of lines.
int concluiArquivo(TBloco9 &bloco9, EscritorSped &escritor, const QStringList &ordem, const Progress &progresso,
                   int percentualDaTabela);

} // namespace orvel::sped
