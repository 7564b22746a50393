#pragma once

#include "SpedFiscalParams.h"
#include "sped/common/Registro.h"

namespace orvel {
class Procedures;
}

namespace orvel::sped::fiscal {

// What the blocks of one SPED Fiscal generation share: the connection, the
// retail procedures, the parameters, what block 0 learns for the later
// blocks (the company's state and the layout version), and the progress of
// the block being written (0 to 100 of its own work).
struct ContextoFiscal {
    Database &CONEXAO;
    Procedures &procedimentos;
    const SpedFiscalParams &p;
    QString UF;
    QString COD_VER;
    Progress progresso;
};

// A block of the SPED Fiscal file.
using BlocoFiscal = BlocoDoArquivo<ContextoFiscal>;
using TBlocoSemDados = BlocoSemDados<ContextoFiscal>;

// Block B (ISS of the Federal District) exists only from periods of 2019 on.
class TBlocoB : public TBlocoSemDados {
public:
    TBlocoB() : TBlocoSemDados(u'B') {}
    bool presente(const ContextoFiscal &ctx) const override { return ctx.p.periodo.final > QDate(2018, 12, 31); }
};

} // namespace orvel::sped::fiscal
