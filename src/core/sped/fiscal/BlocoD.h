#pragma once

#include "BlocoFiscal.h"

namespace orvel::sped::fiscal {

// Freight documents taken (D100) with their analytic line (D190).
class TRegistroD100 : public TRegistro {
public:
    TRegistroD100() : TRegistro(QStringLiteral("D100")) {}
    void Gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor);
};

// Telecom bills (D500) with their analytic line (D590).
class TRegistroD500 : public TRegistro {
public:
    TRegistroD500() : TRegistro(QStringLiteral("D500")) {}
    void Gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor);
};

class TBlocoD : public BlocoFiscal {
public:
    TBlocoD() : BlocoFiscal(u'D') {}
    void Gerar(ContextoFiscal &ctx, EscritorSped &escritor) override;

    TRegistroD100 FRegistroD100;
    TRegistroD500 FRegistroD500;
};

} // namespace orvel::sped::fiscal
