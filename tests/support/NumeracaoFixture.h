#pragma once

#include "db/Database.h"

#include <QDate>
#include <QStringList>

// An own NF-e of the numbering fixtures: "número;dia;itens[;status[;situação]]",
// the day counted from `mes`'s first (negative: the month before), the items
// as how many items of 2 × 5,25, for person 7.
inline void insereNotaPropria(orvel::Database &db, const QDate &mes, const QString &descricao)
{
    const QStringList p = descricao.split(u';');
    const QString numero = p[0], status = p.value(3, QStringLiteral("E"));
    const QDate dia = mes.addDays(p[1].toInt());
    const int itens = p[2].toInt();
    db.exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, dsEmitente, dsModelo, nrCod_Sit, "
                           "dtEmissao, vlValor) values (:n, :s, 7, 'P', '55', :sit, :dia, :valor)"),
            {{"n", numero}, {"s", status}, {"sit", p.value(4, QStringLiteral("0")).toInt()},
             {"dia", dia.toString(QStringLiteral("yyyy-MM-dd 10:00:00"))}, {"valor", 10.5 * itens}});
    for (int i = 1; i <= itens; ++i)
        db.exec(QStringLiteral("insert into itelcto (dsLancamento, dsStatus, cdPessoa, cdIteLcto, nrQtd, vlUnitario) "
                               "values (:n, :s, 7, :i, 2, 5.25)"),
                {{"n", numero}, {"s", status}, {"i", i}});
}
