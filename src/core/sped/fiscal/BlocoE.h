#pragma once

#include "BlocoFiscal.h"

namespace orvel::sped::fiscal {

// The DIFAL and poverty fund computation of one state.
struct ApuracaoDifal {
    QString uf;
    Valor difalDestino, difalEmitente, fcp;
};

// The own-state ICMS of the period, summed from the analytic lines the file
// writes (C190, C320, C390, C490, C590, D190, D590) as they pass: their ICMS
// is a debit under an exit CFOP (5, 6, 7) and a credit under an entry CFOP
// (1, 2, 3).
class ApuracaoIcms : public ObservadorDeLinhas {
public:
    void linha(const SpedLine &linha) override;
    Valor debitos() const { return m_debitos; }
    Valor creditos() const { return m_creditos; }

private:
    Valor m_debitos, m_creditos;
};

// E100 with the computation E110 and, when there is ICMS to pay, its
// obligation E116. No earlier credit, adjustment or deduction is known to the
// program: the clerk adds them in the authorities' program when there are any.
class TRegistroE100 : public TRegistro {
public:
    TRegistroE100() : TRegistro(QStringLiteral("E100")) {}
    void Gerar(const Period &periodo, const ApuracaoIcms &apuracao, const QString &codigoReceita,
               EscritorSped &escritor);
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

    TRegistroE100 FRegistroE100;
    TRegistroE300 FRegistroE300;
    // Watches the lines of blocks C and D when the own-state computation is asked for.
    ApuracaoIcms FApuracao;
};

} // namespace orvel::sped::fiscal
