#pragma once

#include "BlocoFiscal.h"

namespace orvel::sped::fiscal {

// The DIFAL and poverty fund computation of one state.
struct ApuracaoDifal {
    QString uf;
    Valor difalDestino, difalEmitente, fcp;
};

// E300 per state with its computation (E310) and obligation (E316), from
// the DIFAL and FCP amounts of the company's own invoices to final consumers
// in other states.
class TRegistroE300 : public TRegistro {
public:
    TRegistroE300() : TRegistro(QStringLiteral("E300")) {}
    void gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor);
    // The computations per state, ordered by state; empty without DIFAL invoices.
    static QList<ApuracaoDifal> apuracoes(Database &CONEXAO, const Period &periodo);
};

class TBlocoE : public BlocoFiscal {
public:
    TBlocoE() : BlocoFiscal(u'E') {}
    void Gerar(ContextoFiscal &ctx, EscritorSped &escritor) override;

    TRegistroE300 FRegistroE300;
};

} // namespace orvel::sped::fiscal
