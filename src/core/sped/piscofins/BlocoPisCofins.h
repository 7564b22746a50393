#pragma once

#include "ReceitasDeclaradas.h"
#include "SpedPisCofinsParams.h"
#include "sped/common/Registro.h"

#include <memory>

namespace orvel::sped::piscofins {

// What the blocks of one PIS/COFINS generation share: the connection, the
// parameters, the two CFOP lists (read once, at the start), the company's
// regime, the progress of the block being written, and the revenue without
// contribution block C declares (block M's source).
struct ContextoPisCofins {
    Database &CONEXAO;
    const SpedPisCofinsParams &p;
    QStringList CFOPGeradores;
    QStringList CFOPZeramPisCofins;
    QString tpempresa;
    Progress progresso;
    std::shared_ptr<ReceitasDeclaradas> receitas = std::make_shared<ReceitasDeclaradas>();
};

using BlocoPisCofins = BlocoDoArquivo<ContextoPisCofins>;
using TBlocoSemMovimento = BlocoSemDados<ContextoPisCofins>;

// Block A (services): the retail company declares none, so it is always
// A001 with IND_MOV "1" and A990 with 2 lines.
class TBlocoA : public TBlocoSemMovimento {
public:
    TBlocoA() : TBlocoSemMovimento(u'A') {}
};

// Block 1 (credit controls, withholdings, processes): the system keeps none
// of its data, so it is always written without movement: 1001 with IND_MOV
// "1" and 1990. No credit carried from earlier periods (1100, 1500) is
// declared.
class TBloco1 : public TBlocoSemMovimento {
public:
    TBloco1() : TBlocoSemMovimento(u'1') {}
};

} // namespace orvel::sped::piscofins
