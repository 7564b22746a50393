#include "Procedures.h"

#include "sped/fiscal/SpedFiscalParams.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace orvel {

namespace {

QString field(const QSqlQuery &q, const QSqlRecord &record, const char *name)
{
    const int index = record.indexOf(QLatin1String(name));
    return index < 0 ? QString() : q.value(index).toString();
}

QList<Registro0200Row> readRegistro0200(QSqlQuery &q)
{
    QList<Registro0200Row> rows;
    const QSqlRecord record = q.record();
    while (q.next()) {
        Registro0200Row r;
        r.COD_ITEM = field(q, record, "COD_ITEM").toLongLong();
        r.DESC_ITEM = field(q, record, "DESC_ITEM");
        r.COD_BARRA = field(q, record, "COD_BARRA");
        r.COD_ANT_ITEM = field(q, record, "COD_ANT_ITEM");
        r.UNID_INV = field(q, record, "UNID_INV");
        r.TIPO_ITEM = field(q, record, "TIPO_ITEM");
        r.COD_NCM = field(q, record, "COD_NCM");
        r.EX_IPI = field(q, record, "EX_IPI");
        r.COD_GEN = field(q, record, "COD_GEN");
        r.COD_LIST = field(q, record, "COD_LIST");
        r.ALIQ_ICMS = field(q, record, "ALIQ_ICMS").toDouble();
        r.CEST = field(q, record, "CEST");
        r.cdANP = field(q, record, "cdANP");
        rows << r;
    }
    return rows;
}

// Dates as the procedure takes them: year-month-day without leading zeros.
QString dataProcedimento(const QDate &date)
{
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

} // namespace

std::unique_ptr<Procedures> Procedures::forDatabase(Database &db)
{
    if (db.dialect() == Dialect::SqlServer)
        return std::make_unique<SqlServerProcedures>(db);
    return std::make_unique<SqliteProcedures>(db);
}

QSqlQuery SqlServerProcedures::exec(const QString &name, const QVariantList &args)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DatabaseError(QStringLiteral("Nome de procedimento inválido."));
    QStringList placeholders;
    SqlParams params;
    for (int i = 0; i < args.size(); ++i) {
        placeholders << QStringLiteral(":a%1").arg(i);
        params.insert(QStringLiteral("a%1").arg(i), args[i]);
    }
    return m_db.query(QStringLiteral("exec ") + name + u' ' + placeholders.join(QStringLiteral(", ")), params);
}

QList<Registro0200Row> SqlServerProcedures::sp_registro0200(const Registro0200Args &args)
{
    const QDate inventario = args.dataInventario.isValid() ? args.dataInventario : args.periodo.final;
    const QDate mesAnterior = args.periodo.inicial.addMonths(-1);
    QSqlQuery q = exec(QStringLiteral("sp_registro0200"),
                       {dataProcedimento(args.periodo.inicial), dataProcedimento(args.periodo.final),
                        args.inventario ? 1 : 0, QString::number(sped::mesAnoNumero(inventario)),
                        sped::listaTiposProduto(args.tiposProduto), args.perfil,
                        sped::mesAnoNumero(mesAnterior)});
    // A procedure without SET NOCOUNT ON answers row counts of its own
    // inserts and updates before its rows.
    while (q.record().isEmpty() && q.nextResult()) {
    }
    return readRegistro0200(q);
}

QList<Registro0200Row> SqliteProcedures::sp_registro0200(const Registro0200Args &args)
{
    // The items of the period's invoices (entries and exits of the models
    // block 0 declares units for) and, with an inventory, those counted in it.
    SqlParams params;
    args.periodo.bind(params);
    const QString tipos = sped::bindTiposProduto(args.tiposProduto, params);
    params.insert(QStringLiteral("inventario"), args.inventario ? 1 : 0);
    params.insert(QStringLiteral("mesInventario"),
                  sped::mesAnoNumero(args.dataInventario.isValid() ? args.dataInventario : args.periodo.final));
    const QString sql = QStringLiteral(
        "select P.cdProduto as COD_ITEM, P.nmProduto as DESC_ITEM, P.cEAN as COD_BARRA, '' as COD_ANT_ITEM, "
        "P.dsUnidade as UNID_INV, P.dsTipo_Item as TIPO_ITEM, coalesce(nullif(P.dsMercosul, ''), C.cdClassificacao) "
        "as COD_NCM, C.EX_IPI as EX_IPI, '' as COD_GEN, '' as COD_LIST, P.nrIcms as ALIQ_ICMS, C.idCest as CEST, "
        "P.cdANP as cdANP from produto P "
        "left join clfiscal C on C.cdCodigo = P.cdClassificacaoFiscal "
        "where P.cdProduto in ("
        "  select I.cdProduto from itelcto I inner join Lancto L on L.dsLancamento = I.dsLancamento and "
        "  L.dsStatus = I.dsStatus and L.cdPessoa = I.cdPessoa "
        "  where L.Dt_Efefiva_E_S >= :dtInicial and L.Dt_Efefiva_E_S < :dtFinalMaisUm "
        "  and L.dsModelo in ('01', '1B', '02', '2D', '04', '55') and coalesce(L.dsCFOP, '') <> '' "
        "  and coalesce(L.nrCod_Sit, 0) not in (2, 3, 4, 5) "
        "  union "
        "  select V.cdProduto from ite_inventario V inner join produto Q on Q.cdProduto = V.cdProduto "
        "  where :inventario = 1 and V.ano = :mesInventario and V.nrQtdContab > 0 and Q.dsTipo_Item in %1) "
        "order by P.cdProduto")
                            .arg(tipos);
    QSqlQuery q = m_db.query(sql, params);
    return readRegistro0200(q);
}

} // namespace orvel
