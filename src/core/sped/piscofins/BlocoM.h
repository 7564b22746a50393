#pragma once

#include "BlocoPisCofins.h"

namespace orvel::sped::piscofins {

// The revenue without contribution of one tax (M400 with M410 for PIS, M800
// with M810 for COFINS): per account and CST the total of the revenue lines
// block C declared, followed by its breakdown by nature-of-revenue code.
class TRegistroReceitaSemContribuicao : public TRegistro {
public:
    TRegistroReceitaSemContribuicao(QString codigo, QString codigoDetalhe, bool pis)
        : TRegistro(std::move(codigo)), m_codigoDetalhe(std::move(codigoDetalhe)), m_pis(pis)
    {
    }
    // Writes the lines; a class sold under these CSTs without a
    // nature-of-revenue code joins `achados`.
    void Gerar(const ReceitasDeclaradas &receitas, EscritorSped &escritor, QList<Achado> &achados) const;

private:
    QString m_codigoDetalhe;
    bool m_pis;
};

class TRegistroM400 : public TRegistroReceitaSemContribuicao {
public:
    TRegistroM400() : TRegistroReceitaSemContribuicao(QStringLiteral("M400"), QStringLiteral("M410"), true) {}
};

class TRegistroM800 : public TRegistroReceitaSemContribuicao {
public:
    TRegistroM800() : TRegistroReceitaSemContribuicao(QStringLiteral("M800"), QStringLiteral("M810"), false) {}
};

// Block M: the computations of the contributions themselves (M100 to M700)
// are left to the authorities' program, which draws them from the document
// blocks; the file declares the revenue on which none is due (M400/M410,
// M800/M810), from the lines block C wrote in this generation. M001 says
// "0" exactly when one of those lines follows.
class TBlocoM : public BlocoPisCofins {
public:
    TBlocoM() : BlocoPisCofins(u'M') {}
    void Gerar(ContextoPisCofins &ctx, EscritorSped &escritor) override;

    // What the block found to fix in the registrations (classes without a
    // nature-of-revenue code), for the generation's findings.
    const QList<Achado> &achados() const { return m_achados; }

    TRegistroM400 FRegistroM400;
    TRegistroM800 FRegistroM800;

private:
    QList<Achado> m_achados;
};

} // namespace orvel::sped::piscofins
