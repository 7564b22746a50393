#pragma once

#include "SpedFixture.h"
#include "cadastros/CadastroCiap.h"

// Fixed assets for the CIAP tests.
namespace ciapfixture {

// Two fixed-asset products (61 the computer, 62 the balcony), one for resale
// (7), the supplier 200 and its entry 8841 of the computer.
inline void bensDoAtivo(orvel::Database &db, const char *dataDaEntrada)
{
    spedfixture::person(db, 200, "J", "INFORMATICA PAULISTA LTDA", "12.681.444/0001-19");
    for (const auto &[codigo, nome, tipo] : {std::tuple{61, "MICROCOMPUTADOR CAIXA", "08"},
                                             std::tuple{62, "BALCAO REFRIGERADO", "08"},
                                             std::tuple{7, "AGUA MINERAL", "00"}})
        db.exec(QStringLiteral("insert into produto (cdProduto, nmProduto, dsUnidade, dsTipo_Item) values (:c, :n, "
                               "'UN', :t)"),
                {{"c", codigo}, {"n", QString::fromLatin1(nome)}, {"t", QString::fromLatin1(tipo)}});
    spedfixture::document(db, QStringLiteral("8841"), "E", 200, 1, "55", "T", dataDaEntrada, "1551");
    spedfixture::item(db, QStringLiteral("8841"), "E", 200, 1, 61, "000", "1551");
}

// One of those assets with its schedule: `parcelas` instalments of `total`
// from the first month on, of movement type `tipo`.
inline orvel::cadastros::TControleCiap bem(qint64 codigo, int parcelas, const QDate &primeiroMes, const char *total,
                                           const char *tipo = "IM")
{
    using namespace orvel::cadastros;
    TControleCiap b;
    b.COD_IND_BEM = codigo;
    b.DESCR_ITEM = codigo == 61 ? QStringLiteral("MICROCOMPUTADOR CAIXA") : QStringLiteral("BALCAO REFRIGERADO");
    b.FUNC = QStringLiteral("  Frente de caixa  ");
    const orvel::Valor credito = creditoMensalCiap(*orvel::Valor::doTexto(QString::fromLatin1(total)), parcelas);
    defineCronograma(b, QString::fromLatin1(tipo), cronogramaCiap(primeiroMes, parcelas, credito));
    return b;
}

} // namespace ciapfixture
