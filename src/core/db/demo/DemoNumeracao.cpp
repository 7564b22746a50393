/*
 * Creates, in the last days before the demo month, three own NF-e copied from the month's three
 * lowest-numbered own NF-e in force, renumbered just below them. linhasDoDocumento reads every
 * column of a document's rows through the table's database record, altera overwrites chosen
 * columns in those rows, and insertNumeracao copies each note's headers from Lancto and then its
 * items from itelcto under the new number.
 */
#include "DemoNumeracao.h"

#include "DocumentWriter.h"

#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

namespace orvel::demo {

namespace {

// The rows of `tabela` of one document, column by column.
QList<Row> linhasDoDocumento(Database &db, const QString &tabela, const QString &numero, qint64 cdPessoa)
{
    // Column names come from the table itself, so a copy carries every column, including ones this
    // code never sets, and each row keeps that column order.
    const QSqlRecord registro = db.handle().record(tabela);
    QStringList colunas;
    for (int i = 0; i < registro.count(); ++i)
        colunas << registro.fieldName(i);
    QList<Row> linhas;
    Cursor c = db.cursor(QStringLiteral("select %1 from %2 where dsLancamento = :n and dsStatus = 'E' and cdPessoa = :p")
                             .arg(colunas.join(QStringLiteral(", ")), tabela),
                         {{"n", numero}, {"p", cdPessoa}});
    while (c.next()) {
        Row linha;
        for (int i = 0; i < colunas.size(); ++i)
            linha.append({colunas[i], c.campo(i)});
        linhas << linha;
    }
    return linhas;
}

// Matches the column name case-insensitively and changes every match; a name the row lacks leaves
// the row unchanged.
void altera(Row &linha, const QString &coluna, const QVariant &valor)
{
    for (auto &[nome, v] : linha)
        if (nome.compare(coluna, Qt::CaseInsensitive) == 0)
            v = valor;
}

} // namespace

void insertNumeracao(Database &db, const QDate &month)
{
    constexpr int kNotasAnteriores = 3;
    const Period periodo = Period::month(month.year(), month.month());
    QList<QPair<qint64, qint64>> notas; // number, person
    {
        Cursor c = db.cursor(QStringLiteral("select dsLancamento, cdPessoa from Lancto where dsEmitente = 'P' and "
                                            "dsModelo = '55' and dsStatus = 'E' and nrCod_Sit = 0 and dtEmissao >= "
                                            ":dtInicial and dtEmissao < :dtFinalMaisUm"),
                             periodo.params());
        while (c.next())
            notas.append({c.texto(0).toLongLong(), c.inteiro(1)});
    }
    // With fewer than three notes there is not enough to copy, and nothing is written.
    if (notas.size() < kNotasAnteriores)
        return;
    // Pairs sort by number, then by person, so the first three are the month's lowest numbers and
    // notas.first() is the lowest.
    std::sort(notas.begin(), notas.end());
    RowWriter writer(db);
    db.transaction([&] {
        for (int i = 0; i < kNotasAnteriores; ++i) {
            // With a lowest number of 500 the copies get 496, 497 and 498, leaving 499 unissued.
            const QString numero = QString::number(notas.first().first - 1 - kNotasAnteriores + i);
            // Three, two and one days before the month's first day, at 10:30, 11:30 and 12:30.
            const QString momento =
                textoData(QDateTime(periodo.inicial.addDays(i - kNotasAnteriores), QTime(10 + i, 30)));
            for (Row cabecalho :
                 linhasDoDocumento(db, QStringLiteral("Lancto"), QString::number(notas[i].first), notas[i].second)) {
                altera(cabecalho, QStringLiteral("dsLancamento"), numero);
                for (const char *data : {"dtEmissao", "Dt_Efefiva_E_S", "dtDataHora"})
                    altera(cabecalho, QLatin1String(data), momento);
                // Paid at sight, its key and its instalments left out.
                altera(cabecalho, QStringLiteral("nrChvAcesso"), QVariant());
                altera(cabecalho, QStringLiteral("IND_PGTO"), QStringLiteral("0"));
                altera(cabecalho, QStringLiteral("nrParcelas"), 0);
                writer.insert(QStringLiteral("Lancto"), cabecalho);
            }
            // The items take the same new number so they stay joined to their copied header.
            for (Row item :
                 linhasDoDocumento(db, QStringLiteral("itelcto"), QString::number(notas[i].first), notas[i].second)) {
                altera(item, QStringLiteral("dsLancamento"), numero);
                writer.insert(QStringLiteral("itelcto"), item);
            }
        }
    });
}

} // namespace orvel::demo
