#pragma once

#include "BlocoC.h"

#include <QMap>
#include <functional>

namespace orvel::sped::piscofins {

// One exit item whose revenue may bear no PIS or COFINS, as block M reads it.
struct ReceitaDoItem {
    QString dsCFOP, dsPis_CST, dsCofins_CST, NAT_REC;
    Valor receita; // as the item line declares it: quantity x price, to the cent
};

// The revenue without contribution of one tax (M400 with M410 for PIS, M800
// with M810 for COFINS): per account and CST the total, followed by its
// breakdown by nature-of-revenue code of the products' fiscal classes. The
// account is the one of the item's CFOP, as on the item lines (C170, C175),
// for the total and its breakdown alike.
class TRegistroReceitaSemContribuicao : public TRegistro {
public:
    TRegistroReceitaSemContribuicao(QString codigo, QString codigoDetalhe, bool pis)
        : TRegistro(std::move(codigo)), m_codigoDetalhe(std::move(codigoDetalhe)), m_pis(pis)
    {
    }
    void recomeca() { m_totais.clear(); }
    void soma(const ReceitaDoItem &item, const ContasPorCfop &contas);
    void Gerar(EscritorSped &escritor) const;

    // The CSTs of revenue on which no contribution is due: exempt, without
    // incidence, rate zero (monophasic included), suspended, other cases.
    static bool semContribuicao(const QString &cst);

private:
    using ContaCst = QPair<QString, QString>;
    struct Total {
        Valor valor;
        QMap<QString, Valor> porNatureza;
    };

    QString m_codigoDetalhe;
    bool m_pis;
    QMap<ContaCst, Total> m_totais;
};

class TRegistroM400 : public TRegistroReceitaSemContribuicao {
public:
    TRegistroM400() : TRegistroReceitaSemContribuicao(QStringLiteral("M400"), QStringLiteral("M410"), true) {}
};

class TRegistroM800 : public TRegistroReceitaSemContribuicao {
public:
    TRegistroM800() : TRegistroReceitaSemContribuicao(QStringLiteral("M800"), QStringLiteral("M810"), false) {}
};

// Hands `item` every exit item of one day's invoices and NFC-e that block C
// declares, not void nor cancelled, of a generating CFOP that does not zero
// PIS/COFINS.
void receitasDoDia(const ContextoPisCofins &ctx, const Period &dia,
                   const std::function<void(const ReceitaDoItem &)> &item);

// Block M: the computations of the contributions themselves (M100 to M700)
// are left to the authorities' program, which draws them from the document
// blocks; the file declares the revenue on which none is due (M400/M410,
// M800/M810). M001 says "0" exactly when one of those lines follows.
class TBlocoM : public BlocoPisCofins {
public:
    TBlocoM() : BlocoPisCofins(u'M') {}
    void Gerar(ContextoPisCofins &ctx, EscritorSped &escritor) override;

    TRegistroM400 FRegistroM400;
    TRegistroM800 FRegistroM800;
};

} // namespace orvel::sped::piscofins
