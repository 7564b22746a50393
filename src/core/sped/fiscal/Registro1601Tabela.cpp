/*
 * Fills the temporary table of register 1601 totals. prepara drops and recreates the table, then
 * inserts the rows. preparaRegistro1601 wraps it, so any DatabaseError reaches callers as a
 * Registro1601Error whose detail is the database's message.
 */
#include "Registro1601Tabela.h"

namespace orvel::sped::fiscal {

namespace {

void prepara(Database &CONEXAO, const QList<Linha1601> &linhas)
{
    // Drop and create run directly, outside the transaction below, so the table is left empty
    // again even when no row follows.
    CONEXAO.execDirect(QStringLiteral("{dropTemp(registro1601)}"));
    CONEXAO.execDirect(QStringLiteral("create table {temp(registro1601)} (ID integer primary key, COD_PART integer, "
                                      "COD_PART_IT integer, TOT_VS decimal(18, 2), TOT_ISS decimal(18, 2), TOT_OUTROS decimal(18, 2))"));
    const bool algumTotal = std::any_of(linhas.cbegin(), linhas.cend(), [](const Linha1601 &l) {
        return !l.TOT_VS.isZero() || !l.TOT_ISS.isZero() || !l.TOT_OUTROS.isZero();
    });
    if (!algumTotal)
        return;
    CONEXAO.transaction([&] {
        CONEXAO.exec(QStringLiteral("delete from {temp(registro1601)}"));
        int id = 0;
        for (const Linha1601 &l : linhas) {
            // Rows after the first one with a zero participant are never inserted, even if they
            // carry totals; IDs run from 1 in list order.
            if (l.COD_PART == 0)
                break; // rows end at the first one without a participant
            CONEXAO.exec(QStringLiteral("insert into {temp(registro1601)} (ID, COD_PART, COD_PART_IT, TOT_VS, "
                                        "TOT_ISS, TOT_OUTROS) values (:ID, :COD_PART, :COD_PART_IT, :TOT_VS, "
                                        ":TOT_ISS, :TOT_OUTROS)"),
                         {{"ID", ++id}, {"COD_PART", l.COD_PART}, {"COD_PART_IT", l.COD_PART_IT},
                          {"TOT_VS", l.TOT_VS.textoComPonto(2)}, {"TOT_ISS", l.TOT_ISS.textoComPonto(2)},
                          {"TOT_OUTROS", l.TOT_OUTROS.textoComPonto(2)}});
        }
    });
}

} // namespace

void preparaRegistro1601(Database &CONEXAO, const QList<Linha1601> &linhas)
{
    try {
        prepara(CONEXAO, linhas);
    } catch (const DatabaseError &e) {
        throw Registro1601Error(e.message());
    }
}

} // namespace orvel::sped::fiscal
