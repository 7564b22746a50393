/*
 * Feeds the register 1601 grid. It lists the bank accounts and card administrators that can be
 * picked, totals the period's card and electronic payments per participant, and turns those totals
 * into grid rows. linhasImportadas1601 is built on importa1601. declaraVendasComCartao reads the
 * register 1010 questionnaire to tell whether 1601 applies.
 */
#include "Participantes1601.h"

#include "Questionario1010.h"

namespace orvel::sped::fiscal {

QStringList participantes1601(Database &db)
{
    // One union gives both kinds the same four columns: an account shows its bank's name and
    // number, and a card administrator shows its person's name with an empty account. The sort on
    // Tipo lists "Adm Cartão" rows before "Conta" rows.
    Cursor q = db.cursor(QStringLiteral(
        "select Codigo, Participante, Conta, Tipo from ("
        "select C.cdConta as Codigo, B.nmBanco as Participante, C.nrConta as Conta, 'Conta' as Tipo "
        "from Conta C{nolock} inner join Banco B{nolock} on B.cdBanco = C.cdBanco "
        "union select A.cdPessoa, P.nmPessoa, '', 'Adm Cartão' from admCartao A{nolock} "
        "inner join Pessoa P{nolock} on P.cdPessoa = A.cdPessoa) X order by Tipo, Participante"));
    QStringList items;
    // The code is kept as read, while name and account are trimmed before being joined with " | ".
    while (q.next())
        items << QStringList{q.campo(0).toString(), q.campo(1).toString().trimmed(), q.campo(2).toString().trimmed(),
                             q.campo(3).toString()}
                     .join(QStringLiteral(" | "));
    return items;
}

QList<Total1601> importa1601(Database &db, const Period &periodo)
{
    // Card sales by the issue date of exit documents that are not cancelled;
    // electronic payments (tPag 16 to 18) by the cash entry's date.
    const QString cartao = QStringLiteral(
        "select X.cdParticipante as Codigo, X.vlValor as Valor, case when L.dsModelo = 'S' then 1 else 0 end as "
        "Servico from caixa X{nolock} inner join Lancto L{nolock} on L.dsLancamento = X.dsLancamento and "
        "L.dsStatus = X.dsStatus and L.cdPessoa = X.cdPessoa inner join tplancto T{nolock} on T.cdTipo = L.cdTipo "
        "where T.dsStatus = 'C' and X.dsDeb_Cred = 'C' and X.dsExtenso = 'Cartão' and coalesce(L.nrCod_Sit, 0) "
        "not in (2, 3, 4, 5) and L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm");
    // Electronic payments come from cash rows whose dstPag is 16 to 18, dated by the cash row's
    // own date, with no document-type or situation filter.
    const QString eletronico = QStringLiteral(
        "select X.cdParticipante, X.vlValor, case when L.dsModelo = 'S' then 1 else 0 end from caixa X{nolock} "
        "inner join Lancto L{nolock} on L.dsLancamento = X.dsLancamento and L.dsStatus = X.dsStatus and "
        "L.cdPessoa = X.cdPessoa where cast(X.dstPag as integer) between 16 and 18 and X.dtData >= :dtInicial "
        "and X.dtData < :dtFinalMaisUm");
    // "union all" keeps equal rows from both sources, so each amount counts. The outer query sums
    // goods (Servico 0) and services (Servico 1) per participant. The left join keeps codes that
    // have no Pessoa row.
    Cursor q = db.cursor(
        QStringLiteral("select T.Codigo, P.nmPessoa, sum(case when T.Servico = 0 then T.Valor else 0 end), "
                       "sum(case when T.Servico = 1 then T.Valor else 0 end) from (%1 union all %2) T "
                       "left join Pessoa P{nolock} on P.cdPessoa = T.Codigo group by T.Codigo, P.nmPessoa "
                       "order by T.Codigo")
            .arg(cartao, eletronico),
        periodo.params());
    QList<Total1601> totals;
    while (q.next())
        totals.append({int(q.inteiro(0)), q.texto(1), q.valor(2), q.valor(3)});
    return totals;
}

QList<Linha1601> linhasImportadas1601(Database &db, const Period &periodo)
{
    QList<Linha1601> linhas;
    for (const Total1601 &t : importa1601(db, periodo))
        linhas.append({t.codigo, QVariant(), t.vendas, t.servicos, Valor()});
    return linhas;
}

bool declaraVendasComCartao(Database &db)
{
    // IND_CART is looked up by column name, so its position in the questionnaire does not need to
    // be fixed here.
    const int coluna = Questionario1010::colunas().indexOf(QStringLiteral("IND_CART"));
    return Questionario1010::carrega(db).value(coluna) == u"S";
}

} // namespace orvel::sped::fiscal
