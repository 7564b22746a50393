#pragma once

#include "db/Database.h"
#include "sped/verificacao/Achado.h"

#include <QHash>
#include <QMap>
#include <QSet>

namespace orvel::sped::piscofins {

// A line's value split by product, in product order, one entry per product.
using ValoresPorProduto = QList<std::pair<QString, Valor>>;

// The revenue without contribution that block C declares, gathered line by
// line as its C170, C175, C481 and C485 lines are written, so that block M
// (M400/M410 for PIS, M800/M810 for COFINS) adds up to exactly what the file
// declares: per account and CST the total, and its breakdown by the
// nature-of-revenue code of the products' fiscal classes.
class ReceitasDeclaradas {
public:
    // What a product sold brings to the breakdown: its fiscal class and the
    // class's nature-of-revenue code (empty when it has none).
    struct Classe {
        QString codigo, ncm, natureza;
    };

    // Reads every product's fiscal class once.
    void carrega(Database &CONEXAO);
    Classe classeDo(const QString &cdProduto) const;

    // A revenue line of PIS (`pis`) or COFINS: its CST, account and value
    // split by product. Only the CSTs without contribution and lines with an
    // account are kept (`guarda`).
    void soma(bool pis, const QString &cst, const QString &conta, const ValoresPorProduto &porProduto);
    static bool guarda(const QString &cst, const QString &conta) { return semContribuicao(cst) && !conta.isEmpty(); }

    // The CSTs of revenue on which no contribution is due: exempt, without
    // incidence, rate zero (monophasic included), suspended, other cases.
    // Each asks for the nature of its revenue (M410/M810).
    static bool semContribuicao(const QString &cst);

    struct Total {
        Valor valor;
        QMap<QString, Valor> porNatureza; // without the part of no nature code
        QSet<QString> classesSemNatureza;  // products' classes ("" none) without a code
    };
    using ContaCst = QPair<QString, QString>;
    const QMap<ContaCst, Total> &totais(bool pis) const { return pis ? m_pis : m_cofins; }

    // One finding per class without a nature-of-revenue code under a total
    // written at line `linha`.
    QList<Achado> achadosSemNatureza(const QString &registro, qint64 linha, const QString &cst,
                                     const Total &total) const;

private:
    QHash<qint64, Classe> m_classes;
    QMap<ContaCst, Total> m_pis, m_cofins;
};

} // namespace orvel::sped::piscofins
