/*
 * Reads the fiscal printer tables one level at a time for the coupon query, and builds the
 * in-memory filters each level applies to rows already read. Each query takes the key chosen at
 * the level above: ecfs takes the period, reducoes a printer, and totalizadores and itens a
 * printer and one day, with itens also taking a totalizer code. The item grouping and the numeric
 * filters both use numeroInteiro, so a code stored as "007" and a typed "7" compare equal. The
 * filter builders take the kind's index in the matching tiposDeFiltro list.
 */
#include "ConsultaCupons.h"

#include <QMap>

namespace orvel::cadastros {

namespace {

// Only ASCII digits count, after trimming: " 007 " gives 7, while "-5", "7a" or an empty text give
// nothing. A digit run too long for qint64 fails toLongLong and also gives nothing.
std::optional<qint64> numeroInteiro(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The day queries select dtMovimento >= :dtInicial and < :dtFinalMaisUm, so a period of this
// single day covers the whole day.
SqlParams doDia(const QString &nrFabricacao, const QDate &dia)
{
    SqlParams p{{QStringLiteral("nrFabricacao"), nrFabricacao}};
    Period{dia, dia}.bind(p);
    return p;
}

bool comeca(const QString &valor, const QString &texto)
{
    // This is a case-insensitive prefix match that ignores spaces around the typed text.
    return valor.startsWith(texto.trimmed(), Qt::CaseInsensitive);
}

template <typename Linha>
FiltroConsulta<Linha> todas()
{
    return [](const Linha &) { return true; };
}

// A counter compared as a number: "003" is CRO 3.
bool mesmoNumero(const QString &contador, qint64 n)
{
    // A counter that is not a whole number never matches.
    const std::optional<qint64> c = numeroInteiro(contador);
    return c && *c == n;
}

} // namespace

QList<EcfDaConsulta> ConsultaCupons::ecfs(const Period &periodo)
{
    QList<EcfDaConsulta> lista;
    // The inner join lists only printers with at least one reduction in the period, and distinct
    // leaves one row for each printer. The model code is the constant '2D'.
    Cursor c = m_db.cursor(QStringLiteral("select distinct '2D' as COD_MODELO, R1.dsModeloECF as ECF_MODELO, "
                                          "R1.nrFabricacao, R1.dsNumeroECF as ECF_CX from ReducaoZ_R1 R1{nolock} "
                                          "inner join ReducaoZ_R2 R2{nolock} on R1.nrFabricacao = R2.nrFabricacao "
                                          "where R2.dtMovimento >= :dtInicial and R2.dtMovimento < :dtFinalMaisUm "
                                          "order by R1.nrFabricacao"),
                           periodo.params());
    while (c.next())
        lista.append({c.texto(0), c.texto(1), c.texto(2), c.texto(3)});
    return lista;
}

QList<ReducaoDaConsulta> ConsultaCupons::reducoes(const Period &periodo, const QString &nrFabricacao)
{
    SqlParams p = periodo.params();
    p.insert(QStringLiteral("nrFabricacao"), nrFabricacao);
    QList<ReducaoDaConsulta> lista;
    Cursor c = m_db.cursor(QStringLiteral("select distinct dtMovimento, dsCRO as CRO, dsCRZ as CRZ, dsCOO as COO, "
                                          "vlTotalizadorGeral as GT_FIN, vlVendaBrutaDiaria as VL_BRT from "
                                          "ReducaoZ_R2{nolock} where nrFabricacao = :nrFabricacao and dtMovimento >= "
                                          ":dtInicial and dtMovimento < :dtFinalMaisUm order by dtMovimento"),
                           p);
    while (c.next())
        lista.append({c.data(0), c.texto(1), c.texto(2), c.texto(3), c.valor(4), c.valor(5)});
    return lista;
}

QList<TotalizadorDaConsulta> ConsultaCupons::totalizadores(const QString &nrFabricacao, const QDate &dia)
{
    QList<TotalizadorDaConsulta> lista;
    // Zero totals are left out. With the printer and day fixed, this order comes down to code
    // order.
    Cursor c = m_db.cursor(QStringLiteral("select dsCodTotalizadorParcial, nrValorAcumulado as VLR_ACUM_TOT from "
                                          "ReducaoZ_R3{nolock} where nrFabricacao = :nrFabricacao and dtMovimento >= "
                                          ":dtInicial and dtMovimento < :dtFinalMaisUm and nrValorAcumulado > 0 "
                                          "order by dtMovimento, nrFabricacao, dsCodTotalizadorParcial"),
                           doDia(nrFabricacao, dia));
    while (c.next())
        lista.append({c.texto(0), c.valor(1)});
    return lista;
}

QList<ItemDeCupom> ConsultaCupons::itens(const QString &nrFabricacao, const QDate &dia, const QString &totalizador)
{
    SqlParams p = doDia(nrFabricacao, dia);
    p.insert(QStringLiteral("totalizador"), totalizador);
    // Grouped here: numeric codes in their order first, then the others.
    QMap<std::tuple<bool, qint64, QString, QString, QString>, ItemDeCupom> grupos;
    Cursor c = m_db.cursor(QStringLiteral("select dsCodigoProduto, dsproduto, nrQtd, dsUND, vlValorTotalLiquido, "
                                          "vlPIS, vlCOFINS from ReducaoZ_R5{nolock} where nrFabricacao = "
                                          ":nrFabricacao and dtMovimento >= :dtInicial and dtMovimento < "
                                          ":dtFinalMaisUm and dsCodTotalizadorParcial = :totalizador"),
                           p);
    while (c.next()) {
        const QString bruto = c.texto(0);
        const std::optional<qint64> numero = numeroInteiro(bruto);
        const QString codigo = numero ? QString::number(*numero) : bruto;
        const QString descricao = c.texto(1), unidade = c.texto(3);
        // The key puts numeric codes first (false sorts before true) in numeric order, then the
        // other codes by text, and QMap returns values() in key order. Codes "9", "10" and "A1"
        // come out as 9, 10, A1. Rows with "007" and "7" fall into one group shown as "7" when
        // their unit and description also match.
        ItemDeCupom &item = grupos[{!numero.has_value(), numero.value_or(0), codigo, unidade, descricao}];
        item.COD_ITEM = codigo;
        item.DESCRICAO = descricao;
        item.UNID = unidade;
        const Valor quantidade = c.valor(2);
        item.QTD += quantidade;
        item.VL_ITEM += c.valor(4);
        // PIS and COFINS are added as the row's quantity times its stored value, while the item
        // value is added as stored. A row of 2 units with vlPIS 0.50 adds 1.00.
        item.VL_PIS += quantidade * c.valor(5);
        item.VL_COFINS += quantidade * c.valor(6);
    }
    return grupos.values();
}

// The position in each list is the kind index the filter builders switch on: here 0 is model, 1 is
// serial number and 2 is cash register.
QStringList tiposDeFiltroEcf()
{
    return {QStringLiteral("Modelo do ECF"), QStringLiteral("Número de Fabricação do ECF"), QStringLiteral("Caixa")};
}

QStringList tiposDeFiltroReducao()
{
    return {QStringLiteral("Data da Redução Z"), QStringLiteral("Posição do CRO"), QStringLiteral("Posição do CRZ"),
            QStringLiteral("COO da Redução Z")};
}

QStringList tiposDeFiltroTotalizador()
{
    return {QStringLiteral("Código do totalizador")};
}

QStringList tiposDeFiltroItem()
{
    return {QStringLiteral("Código do item")};
}

std::optional<FiltroConsulta<EcfDaConsulta>> filtroCupomEcf(int tipo, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return todas<EcfDaConsulta>();
    switch (tipo) {
    case 0:
        return [texto](const EcfDaConsulta &e) { return comeca(e.ECF_MODELO, texto); };
    case 1:
        return [texto](const EcfDaConsulta &e) { return comeca(e.nrFabricacao, texto); };
    case 2:
        return [texto](const EcfDaConsulta &e) { return comeca(e.ECF_CX, texto); };
    default:
        return std::nullopt;
    }
}

std::optional<FiltroConsulta<ReducaoDaConsulta>> filtroCupomReducao(int tipo, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return todas<ReducaoDaConsulta>();
    if (tipo == 0) {
        // The date must be complete in dd/MM/yyyy form. A partial text such as "31/12" is invalid
        // and gives no filter, so the level keeps its previous one.
        const QDate dia = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!dia.isValid())
            return std::nullopt;
        return [dia](const ReducaoDaConsulta &r) { return r.dtMovimento == dia; };
    }
    // The counter kinds need a whole number. Any other text, or a kind above 3, gives no filter.
    const std::optional<qint64> n = numeroInteiro(texto);
    if (!n)
        return std::nullopt;
    switch (tipo) {
    case 1:
        return [n](const ReducaoDaConsulta &r) { return mesmoNumero(r.CRO, *n); };
    case 2:
        return [n](const ReducaoDaConsulta &r) { return mesmoNumero(r.CRZ, *n); };
    case 3:
        return [n](const ReducaoDaConsulta &r) { return mesmoNumero(r.COO, *n); };
    default:
        return std::nullopt;
    }
}

std::optional<FiltroConsulta<TotalizadorDaConsulta>> filtroCupomTotalizador(int tipo, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return todas<TotalizadorDaConsulta>();
    if (tipo != 0)
        return std::nullopt;
    return [texto](const TotalizadorDaConsulta &t) { return comeca(t.dsCodTotalizadorParcial, texto); };
}

std::optional<FiltroConsulta<ItemDeCupom>> filtroCupomItem(int tipo, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return todas<ItemDeCupom>();
    // COD_ITEM was already written as a whole number where possible by itens, so a typed "007"
    // finds item 7. An item whose code is not numeric can never be found by code.
    const std::optional<qint64> n = numeroInteiro(texto);
    if (tipo != 0 || !n)
        return std::nullopt;
    return [n](const ItemDeCupom &i) { return mesmoNumero(i.COD_ITEM, *n); };
}

} // namespace orvel::cadastros
