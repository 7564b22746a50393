#pragma once

#include "Bloco0.h"
#include "BlocoC.h"
#include "BlocoM.h"
#include "BlocoPisCofins.h"
#include "BlocosDF.h"
#include "sped/common/Bloco9.h"

#include <QList>

namespace orvel::sped::piscofins {

// The SPED PIS/COFINS (EFD Contribuições) file: the two CFOP lists, then
// blocks 0, A, C, D, F, I, M, P and 1, each through the one counting writer, then
// the count table and block 9 from that writer's counts.
class TSpedPisCofins {
public:
    TSpedPisCofins();

    // Returns the number of lines written.
    int Gerar(Database &conexao, const SpedPisCofinsParams &p, LineSink &sink, const Progress &progresso = {});

    // The register order of the count table.
    static const QStringList &ordemRegistros();

    TBloco0 FBloco0;
    TBlocoA FBlocoA;
    TBlocoC FBlocoC;
    TBlocoD FBlocoD;
    TBlocoF FBlocoF;
    TBlocoI FBlocoI;
    TBlocoM FBlocoM;
    TBlocoP FBlocoP;
    TBloco1 FBloco1;
    TBloco9 FBloco9;

private:
    QList<EtapaDoArquivo<ContextoPisCofins>> m_etapas;
};

// "EFDPISCOFINS_" + MMYYYY of the period start + "_" + the company's CNPJ
// (letters and digits) + ".txt".
QString nomeArquivoSpedPisCofins(const QDate &inicio, const QString &cnpj);

} // namespace orvel::sped::piscofins
