#pragma once

#include "Bloco0.h"
#include "Blocos.h"
#include "SpedFiscalParams.h"
#include "sped/common/Bloco9.h"
#include "sped/common/Progress.h"
#include "sped/common/Resumo.h"

namespace orvel {
class Procedures;
}

namespace orvel::sped {

// The SPED Fiscal (EFD ICMS/IPI) file: the pre-step on the period's items,
// then blocks 0, B, C, D, E, G, H, K and 1, then the count table and block 9.
class TSpedFiscal {
public:
    void Gerar(Database &CONEXAO, Procedures &procedimentos, const SpedFiscalParams &p, LineSink &sink,
               const Progress &progresso = {});
    Resumo Resumo_registros() const;

    // The register order of the count table.
    static const QStringList &ordemRegistros();
    // Block B exists only for periods after 2018.
    static bool temBlocoB(const Period &periodo) { return periodo.final > QDate(2018, 12, 31); }

    TBloco0 FBloco0;
    TBlocoC FBlocoC;
    TBlocoD FBlocoD;
    TBlocoE FBlocoE;
    TBlocoG FBlocoG;
    TBlocoH FBlocoH;
    TBloco1 FBloco1;
    TBloco9 FBloco9;
    TBlocoK FBlocoK;
    TBlocoB FBlocoB;

private:
    bool m_comBlocoB = true;
};

// "EFDICMSIPI_" + MMYYYY of the period start + "_" + the company's CNPJ
// (letters and digits) + ".txt".
QString nomeArquivoSpedFiscal(const QDate &inicio, const QString &cnpj);

} // namespace orvel::sped
