#pragma once

#include "db/Database.h"
#include "fields/Valor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orvel::cadastros {

// The coupon query: what the fiscal printer tables hold for a period, in
// four levels (printers, their Z-reductions, the partial totals of a
// reduction, the items sold under a total). Read only.

struct EcfDaConsulta {
    QString COD_MODELO, ECF_MODELO, nrFabricacao, ECF_CX;
};

struct ReducaoDaConsulta {
    QDate dtMovimento;
    QString CRO, CRZ, COO;
    Valor GT_FIN, VL_BRT;
};

struct TotalizadorDaConsulta {
    QString dsCodTotalizadorParcial;
    Valor VLR_ACUM_TOT;
};

struct ItemDeCupom {
    QString COD_ITEM; // the product code as a whole number, or as stored when it is not one
    QString DESCRICAO;
    Valor QTD;
    QString UNID;
    Valor VL_ITEM, VL_PIS, VL_COFINS;
};

class ConsultaCupons {
public:
    explicit ConsultaCupons(Database &db) : m_db(db) {}

    QList<EcfDaConsulta> ecfs(const Period &periodo);
    QList<ReducaoDaConsulta> reducoes(const Period &periodo, const QString &nrFabricacao);
    // The reduction's totals above zero, in code order.
    QList<TotalizadorDaConsulta> totalizadores(const QString &nrFabricacao, const QDate &dia);
    // The items of a total grouped by product code, unit and description.
    // Codes are read here, not by the database: a code that is not a whole
    // number shows as it is stored instead of failing the level.
    QList<ItemDeCupom> itens(const QString &nrFabricacao, const QDate &dia, const QString &totalizador);

private:
    Database &m_db;
};

// The filter kinds of each level, as the window lists them.
QStringList tiposDeFiltroEcf();
QStringList tiposDeFiltroReducao();
QStringList tiposDeFiltroTotalizador();
QStringList tiposDeFiltroItem();

// A level's filter on the rows already read: for an empty text, one that
// keeps every row; nothing when the text does not convert to what the kind
// needs (a date, a whole number), so that the level keeps the filter it had.
template <typename Linha>
using FiltroConsulta = std::function<bool(const Linha &)>;
std::optional<FiltroConsulta<EcfDaConsulta>> filtroCupomEcf(int tipo, const QString &texto);
std::optional<FiltroConsulta<ReducaoDaConsulta>> filtroCupomReducao(int tipo, const QString &texto);
std::optional<FiltroConsulta<TotalizadorDaConsulta>> filtroCupomTotalizador(int tipo, const QString &texto);
std::optional<FiltroConsulta<ItemDeCupom>> filtroCupomItem(int tipo, const QString &texto);

} // namespace orvel::cadastros
