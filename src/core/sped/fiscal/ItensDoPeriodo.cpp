/*
 * Builds the SQL that defines the period's products for block 0 and reads their register 0200
 * data. For any profile other than "C", union-joined fragments cover the period's entry and exit
 * items, the chosen inventory, the month before's stock and consignment balances, and, from block
 * K on, the period's own month. Profile "C" uses only the inventory. Each builder inserts its
 * named parameters into the caller's SqlParams, so that object must travel with the returned SQL.
 * The two exported constants are also used by the embedded item procedure.
 */
#include "ItensDoPeriodo.h"

#include "sped/common/CodigosEmLotes.h"

namespace orvel::sped::fiscal {

// Entries are dated by the effective entry/exit date over a half-open range ending before
// dtFinalMaisUm. An NF-e (model 55) counts only when its dsEmitente is not 'P', and a document
// without a CFOP is left out.
const char *const kItensDeEntradaDoPeriodo =
    "from itelcto I{nolock} inner join Lancto L{nolock} on L.dsLancamento = I.dsLancamento and "
    "L.dsStatus = I.dsStatus and L.cdPessoa = I.cdPessoa "
    "inner join tplancto T{nolock} on T.cdTipo = L.cdTipo "
    "where T.dsStatus = 'D' and (L.dsModelo in ('01', '1B', '02', '2D', '04') or "
    "(L.dsModelo = '55' and coalesce(L.dsEmitente, '') <> 'P')) "
    "and L.Dt_Efefiva_E_S >= :dtInicial and L.Dt_Efefiva_E_S < :dtFinalMaisUm and coalesce(L.dsCFOP, '') <> ''";

// The NCM is the product's own dsMercosul when it is neither null nor empty, else the fiscal
// classification's code. Both joins are left joins, so a product without a classification or CEST
// still comes back with null columns. The text ends in a space so a where clause can follow.
const char *const kDadosDoItem =
    "select P.cdProduto as COD_ITEM, P.nmProduto as DESC_ITEM, P.cEAN as COD_BARRA, '' as COD_ANT_ITEM, "
    "P.dsUnidade as UNID_INV, P.dsTipo_Item as TIPO_ITEM, coalesce(nullif(P.dsMercosul, ''), C.cdClassificacao) "
    "as COD_NCM, C.EX_IPI as EX_IPI, '' as COD_GEN, '' as COD_LIST, P.nrIcms as ALIQ_ICMS, S.CEST as CEST, "
    "P.cdANP as cdANP from produto P{nolock} left join clfiscal C{nolock} on C.cdCodigo = P.cdClassificacaoFiscal "
    "left join TB_CEST S{nolock} on S.idCEST = C.idCest ";

namespace {

// Exits are dated by the issue date, take model 55 regardless of issuer, and drop documents whose
// dsCancelado is 'S'.
const char *const kItensDeSaidaDoPeriodo =
    "from itelcto I{nolock} inner join Lancto L{nolock} on L.dsLancamento = I.dsLancamento and "
    "L.dsStatus = I.dsStatus and L.cdPessoa = I.cdPessoa "
    "inner join tplancto T{nolock} on T.cdTipo = L.cdTipo "
    "where T.dsStatus = 'C' and L.dsModelo in ('01', '1B', '02', '2D', '04', '55') "
    "and L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm and coalesce(L.dsCFOP, '') <> '' "
    "and coalesce(L.dsCancelado, '') <> 'S'";

// Item types kept in the stock balances declared from the month before the period.
const char *const kTiposEstoque = "('00', '01', '02', '03', '04', '05', '06', '10')";

QString produtosDoInventario(const Registro0200Args &args, SqlParams &params)
{
    // The inventory month is the chosen inventory date, or the period's last day when that date is
    // invalid.
    params.insert(QStringLiteral("mesInventario"),
                  mesAnoNumero(args.dataInventario.isValid() ? args.dataInventario : args.periodo.final));
    // Unlike the stock queries, this one filters by the types the user ticked, bound through
    // bindTiposProduto, and only rows with a positive accounting quantity count.
    return QStringLiteral("select V.cdProduto from ite_inventario V{nolock} inner join produto Q{nolock} on "
                          "Q.cdProduto = V.cdProduto where V.ano = :mesInventario and V.nrQtdContab > 0 and "
                          "Q.dsTipo_Item in %1")
        .arg(bindTiposProduto(args.tiposProduto, params));
}

// The products of a month's own stock or consigned stock (month given by
// the named parameter, MMYYYY), of the item types kept in the balances.
QString estoqueDoMes(const char *parametro)
{
    // The parameter name is spliced into the SQL text, so the caller must insert a value under
    // that same name.
    return QStringLiteral("select V.cdProduto from ite_inventario V{nolock} inner join produto Q{nolock} on "
                          "Q.cdProduto = V.cdProduto where V.ano = :%1 and V.nrQtdContab > 0 and Q.dsTipo_Item in %2")
        .arg(QLatin1String(parametro), QLatin1String(kTiposEstoque));
}

QString consignacaoDoMes(const char *parametro)
{
    // Consignment balances are keyed by their Ano column like the stock query, and only positive
    // balances count.
    return QStringLiteral("select H.cdProduto from HistoricoConsignacao H{nolock} inner join produto Q{nolock} on "
                          "Q.cdProduto = H.cdProduto where H.Ano = :%1 and H.nrQtdSaldo > 0 and Q.dsTipo_Item in %2")
        .arg(QLatin1String(parametro), QLatin1String(kTiposEstoque));
}

QStringList produtosPerfilB(const Registro0200Args &args, SqlParams &params)
{
    QStringList parts = {
        QStringLiteral("select I.cdProduto ") + QString::fromLatin1(kItensDeEntradaDoPeriodo),
        QStringLiteral("select I.cdProduto ") + QString::fromLatin1(kItensDeSaidaDoPeriodo),
    };
    if (args.inventario)
        parts << produtosDoInventario(args, params);
    // For a period starting 2019-01-01 the month before is December 2018: 2018 > 2017 adds the
    // stock query, but 2018 is not > 2018, so no consignment query is added.
    const QDate anterior = args.periodo.inicial.addMonths(-1);
    params.insert(QStringLiteral("mesAnterior"), mesAnoNumero(anterior));
    if (anterior.year() > 2017)
        parts << estoqueDoMes("mesAnterior");
    if (anterior.year() > 2018)
        parts << consignacaoDoMes("mesAnterior");
    // K200 declares the stock of the period's own month, own and consigned.
    if (args.periodo.inicial >= kInicioDoBlocoK) {
        params.insert(QStringLiteral("mesDoPeriodo"), mesAnoNumero(args.periodo.inicial));
        // Both queries read the single mesDoPeriodo value inserted just above.
        parts << estoqueDoMes("mesDoPeriodo") << consignacaoDoMes("mesDoPeriodo");
    }
    return parts;
}

} // namespace

Registro0200Args argumentosDosItens(const SpedFiscalParams &p)
{
    return {p.periodo, p.geraInventario(), p.data_inventario, p.tiposdeprodutoinventario, p.IND_PERFIL};
}

QString sqlProdutosDoPeriodo(const Registro0200Args &args, SqlParams &params)
{
    args.periodo.bind(params);
    // Profile "C" without an inventory returns an empty string; the embedded procedure then
    // returns no rows.
    if (args.perfil == u"C")
        return args.inventario ? produtosDoInventario(args, params) : QString();
    // "union" removes duplicates, so a product found in several sources is listed once.
    return produtosPerfilB(args, params).join(QStringLiteral(" union "));
}

QString sqlUnidadesDeCompra(const Registro0200Args &args, SqlParams &params)
{
    args.periodo.bind(params);
    QString sql = QStringLiteral("select I.conv_und as UNID ") + QString::fromLatin1(kItensDeEntradaDoPeriodo)
        + QStringLiteral(" and coalesce(I.conv_und, '') <> ''");
    if (args.perfil == u"C")
        sql += QStringLiteral(" and I.cdProduto in (%1)").arg(produtosDoInventario(args, params));
    return sql;
}

QList<Registro0200Row> dadosDosProdutos(Database &db, const QList<qint64> &codigos)
{
    QList<Registro0200Row> rows;
    // Each batch of codes comes with its own list text and parameters, and its rows are appended
    // in turn, so the order by code holds within each batch.
    porLotesDeCodigos(codigos, [&](const QString &lista, const SqlParams &params) {
        Cursor c = db.cursor(QString::fromLatin1(kDadosDoItem)
                                 + QStringLiteral("where P.cdProduto in (%1) order by P.cdProduto").arg(lista),
                             params);
        rows << lerItens0200(c);
    });
    return rows;
}

} // namespace orvel::sped::fiscal
