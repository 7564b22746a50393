/*
 * Reads fiscal printers' Z reductions: one printer's reductions for the period, which become C405
 * lines, and the first day whose R4 rows have no R3 rows for the same printer. A message then
 * tells the clerk which reduction to look for.
 */
#include "ReducoesZ.h"

#include "fields/Texto.h"

namespace orvel::sped {

SpedLine ReducaoZ::linhaC405() const
{
    // Fields are written in layout order: date, CRO, CRZ, COO, then the grand total and the gross
    // sales as values.
    return SpedLine(QStringLiteral("C405")).addData(dia).add(CRO).add(CRZ).add(COO).addValor(GT_FIN).addValor(VL_BRT);
}

QList<ReducaoZ> reducoesDaImpressora(Database &db, const Period &periodo, const QString &nrFabricacao)
{
    SqlParams params = periodo.params();
    params.insert(QStringLiteral("nrFabricacao"), nrFabricacao);
    // distinct only drops rows that are identical in every column, so two differing rows for one
    // day both remain. Rows are ordered by date, and the period ends before dtFinalMaisUm.
    Cursor c = db.cursor(QStringLiteral("select distinct dtMovimento, dsCRO, dsCrz, dsCoo, vlTotalizadorGeral, "
                                        "vlVendaBrutaDiaria from ReducaoZ_R2{nolock} where nrFabricacao = "
                                        ":nrFabricacao and dtMovimento >= :dtInicial and dtMovimento < "
                                        ":dtFinalMaisUm order by 1"),
                         params);
    QList<ReducaoZ> reducoes;
    while (c.next())
        reducoes.append({c.data(0), c.texto(1), SomenteNumeros(c.textoBruto(2)), SomenteNumeros(c.textoBruto(3)),
                         c.valor(4), c.valor(5)});
    return reducoes;
}

std::optional<DiaSemTotais> diaSemTotaisParciais(Database &db, const Period &periodo)
{
    // The not-exists test pairs R4 with R3 by serial and day. With the ordering and a single row
    // kept, the earliest day wins, and the lowest serial breaks a tie.
    Cursor q = db.cursor(
        QStringLiteral("select {top(1)}R4.dtMovimento, R4.nrFabricacao from ReducaoZ_R4 R4{nolock} "
                       "where R4.dtMovimento >= :dtInicial and R4.dtMovimento < :dtFinalMaisUm and not exists ("
                       "select 1 from ReducaoZ_R3 R3{nolock} where R3.nrFabricacao = R4.nrFabricacao and "
                       "R3.dtMovimento = R4.dtMovimento) order by R4.dtMovimento, R4.nrFabricacao{limit(1)}"),
        periodo.params());
    if (!q.next())
        return std::nullopt;
    DiaSemTotais dia{q.data(0), q.texto(1)};
    // Only the first row is needed, so the cursor is closed right after it is read.
    q.fecha();
    return dia;
}

QString mensagemDiaSemTotais(const DiaSemTotais &dia)
{
    return QStringLiteral("O arquivo a ser gerado possui inconsistências devido ao seu tipo de impressora.\r"
                          "Será necessário ter em mãos a Redução Z do dia ")
        + dia.dia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" do ECF '") + dia.nrFabricacao
        + QStringLiteral("' para a sua correção. ");
}

} // namespace orvel::sped
