/*
 * Reads register 0200 rows from a cursor and provides the two versions of the item procedure.
 * Procedures::forDatabase picks one by dialect: SQL Server calls the stored procedure
 * sp_registro0200, and any other dialect runs the union query built in ItensDoPeriodo. Both paths
 * end in lerItens0200, so callers get rows of the same shape either way.
 */
#include "Procedimento0200.h"

#include "ItensDoPeriodo.h"
#include "db/Procedures.h"

namespace orvel {

QList<Registro0200Row> lerItens0200(Cursor &c)
{
    const auto col = [&c](const char *name) { return c.colunaOpcional(QLatin1String(name)); };
    // Without the item's code or unit no line can be written: those two are required.
    const int item = c.coluna(QStringLiteral("COD_ITEM")), desc = col("DESC_ITEM"), barra = col("COD_BARRA"), ant = col("COD_ANT_ITEM"),
              unid = c.coluna(QStringLiteral("UNID_INV")), tipo = col("TIPO_ITEM"), ncm = col("COD_NCM"), ex = col("EX_IPI"),
              gen = col("COD_GEN"), lst = col("COD_LIST"), aliq = col("ALIQ_ICMS"), cest = col("CEST"),
              anp = col("cdANP");
    QList<Registro0200Row> rows;
    while (c.next()) {
        Registro0200Row r;
        r.COD_ITEM = c.inteiro(item);
        r.DESC_ITEM = c.textoBruto(desc);
        r.COD_BARRA = c.textoBruto(barra);
        r.COD_ANT_ITEM = c.textoBruto(ant);
        r.UNID_INV = c.textoBruto(unid);
        r.TIPO_ITEM = c.textoBruto(tipo);
        r.COD_NCM = c.textoBruto(ncm);
        r.EX_IPI = c.textoBruto(ex);
        r.COD_GEN = c.textoBruto(gen);
        r.COD_LIST = c.textoBruto(lst);
        // The ICMS rate is read as a value; the other fields are read as raw text.
        r.ALIQ_ICMS = c.valor(aliq);
        r.CEST = c.textoBruto(cest);
        r.cdANP = c.textoBruto(anp);
        rows << r;
    }
    return rows;
}

namespace {

// Dates as the procedure takes them: year-month-day without leading zeros.
QString dataProcedimento(const QDate &date)
{
    // For example, 2024-03-05 becomes "2024-3-5".
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

} // namespace

std::unique_ptr<Procedures> Procedures::forDatabase(Database &db)
{
    // Any dialect other than SqlServer gets the embedded implementation.
    if (db.dialect() == Dialect::SqlServer)
        return std::make_unique<SqlServerProcedures>(db);
    return std::make_unique<SqliteProcedures>(db);
}

QList<Registro0200Row> SqlServerProcedures::sp_registro0200(const Registro0200Args &args)
{
    // The same fallback as the embedded query: an invalid inventory date means the period's last
    // day.
    const QDate inventario = args.dataInventario.isValid() ? args.dataInventario : args.periodo.final;
    const QDate mesAnterior = args.periodo.inicial.addMonths(-1);
    const TempoLimite tempo(m_db, 1200);
    // The arguments are positional and must match the procedure's order: start, end, inventory
    // flag as 1 or 0, inventory month as text, type list, profile and month before.
    Cursor c = executaProcedimento(
        m_db, QStringLiteral("sp_registro0200"),
        {dataProcedimento(args.periodo.inicial), dataProcedimento(args.periodo.final), args.inventario ? 1 : 0,
         QString::number(sped::fiscal::mesAnoNumero(inventario)), sped::fiscal::listaTiposProduto(args.tiposProduto),
         args.perfil, sped::fiscal::mesAnoNumero(mesAnterior)});
    return lerItens0200(c);
}

QList<Registro0200Row> SqliteProcedures::sp_registro0200(const Registro0200Args &args)
{
    // The embedded database's item list is the one block 0 declares units for.
    SqlParams params;
    const QString produtos = sped::fiscal::sqlProdutosDoPeriodo(args, params);
    // An empty query means profile "C" without an inventory, so no statement runs.
    if (produtos.isEmpty())
        return {};
    // The product query is used as an IN subquery, and the parameters it bound are passed
    // alongside it.
    Cursor c = m_db.cursor(QString::fromLatin1(sped::fiscal::kDadosDoItem)
                               + QStringLiteral("where P.cdProduto in (%1) order by P.cdProduto").arg(produtos),
                           params);
    return lerItens0200(c);
}

} // namespace orvel
