#pragma once

#include "Bloco0.h"
#include "BlocoC.h"
#include "BlocoD.h"
#include "BlocoE.h"
#include "BlocosFinais.h"
#include "BlocoFiscal.h"
#include "sped/common/Bloco9.h"

#include <QList>

namespace orvel::sped::fiscal {

// The SPED Fiscal (EFD ICMS/IPI) file: the pre-step on the period's items,
// then blocks 0, B, C, D, E, G, H, K and 1, each through the one counting
// writer, then the count table and block 9 from that writer's counts.
class TSpedFiscal {
public:
    TSpedFiscal();

    // Returns the number of lines written.
    int Gerar(Database &CONEXAO, Procedures &procedimentos, const SpedFiscalParams &p, LineSink &sink,
              const Progress &progresso = {});

    // What the generation found in the data for the clerk to correct at the
    // source, with the file's line it concerns (today: the documents whose
    // ICMS had a difference moved into C190).
    const QList<Achado> &achadosDaGeracao() const { return FBlocoC.FRegistroC100.FRegistroC190.acertos; }

    // The register order of the count table.
    static const QStringList &ordemRegistros();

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
    QList<EtapaDoArquivo<ContextoFiscal>> m_etapas;
};

// "EFDICMSIPI_" + MMYYYY of the period start + "_" + the company's CNPJ
// (letters and digits) + ".txt".
QString nomeArquivoSpedFiscal(const QDate &inicio, const QString &cnpj);

} // namespace orvel::sped::fiscal
