#pragma once

#include "BlocoC.h"

#include <QMap>

namespace orvel::sped::piscofins {

// One exit item whose revenue bears no PIS or COFINS, as block M reads it.
struct ReceitaDoItem {
    QString dsCFOP, dsPis_CST, dsCofins_CST, NAT_REC;
    Valor receita; // as the item line declares it: quantity x price, to the cent
};

// The revenue without contribution of one tax (M400 with M410 for PIS, M800
// with M810 for COFINS): per account and CST the total, followed by its
// breakdown by nature-of-revenue code of the products' fiscal classes.
class TRegistroReceitaSemContribuicao : public TRegistro {
public:
    TRegistroReceitaSemContribuicao(QString codigo, QString codigoDetalhe, bool pis)
        : TRegistro(std::move(codigo)), m_codigoDetalhe(std::move(codigoDetalhe)), m_pis(pis)
    {
    }
    void Gerar(const QList<ReceitaDoItem> &itens, const ContasPorCfop &contas, EscritorSped &escritor) const;

    // The CSTs of revenue on which no contribution is due: without
    // incidence, exempt, rate zero, suspended, other cases.
    static bool semContribuicao(const QString &cst);

private:
    using ContaCst = QPair<QString, QString>;
    struct Total {
        Valor valor;
        QMap<QString, Valor> porNatureza;
    };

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

// The exit items of the invoices and NFC-e block C declares, not void nor
// cancelled, of a generating CFOP that does not zero PIS/COFINS.
QList<ReceitaDoItem> receitasDoPeriodo(const ContextoPisCofins &ctx);

// Block M: the computations of the contributions themselves (M100 to M700)
// are left to the clerk in the authorities' program; the file declares the
// revenue on which none is due (M400/M410, M800/M810). M001 says "0"
// exactly when one of those lines follows.
class TBlocoM : public BlocoPisCofins {
public:
    TBlocoM() : BlocoPisCofins(u'M') {}
    void Gerar(ContextoPisCofins &ctx, EscritorSped &escritor) override;

    TRegistroM400 FRegistroM400;
    TRegistroM800 FRegistroM800;
};

} // namespace orvel::sped::piscofins
