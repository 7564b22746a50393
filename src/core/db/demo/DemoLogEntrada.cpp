/*
 * Writes entry logs into logEntrada for up to six of the demo month's third-party purchase notes,
 * taken in effective-date order. It also writes one failed-entry log under a supplier code that no
 * Pessoa row has. The notes, with their supplier name and item count, are first read into a list
 * and the cursor is closed. Only then does a single transaction insert the logs. With no purchase
 * in the month nothing is written.
 */
#include "DemoLogEntrada.h"

namespace orvel::demo {

void insertLogEntrada(Database &db, const QDate &month)
{
    constexpr int kLogs = 6;
    struct Entrada {
        QString numero;
        qint64 cdPessoa;
        QString fornecedor;
        QString cfop;
        QDate dia;
        int itens;
    };
    QList<Entrada> entradas;
    const Period periodo = Period::month(month.year(), month.month());
    {
        Cursor c = db.cursor(
            QStringLiteral("select L.dsLancamento, L.cdPessoa, P.nmPessoa, L.dsCFOP, L.Dt_Efefiva_E_S, (select "
                           "count(*) from itelcto I where I.dsLancamento = L.dsLancamento and I.dsStatus = "
                           "L.dsStatus and I.cdPessoa = L.cdPessoa) as itens from Lancto L inner join Pessoa P on "
                           "P.cdPessoa = L.cdPessoa where L.dsEmitente = 'T' and L.dsStatus = 'C' and "
                           "L.Dt_Efefiva_E_S >= :dtInicial and L.Dt_Efefiva_E_S < :dtFinalMaisUm order by "
                           "L.Dt_Efefiva_E_S, L.dsLancamento"),
            periodo.params());
        // The size check comes first, so no row past the sixth is fetched.
        while (entradas.size() < kLogs && c.next())
            entradas.append({c.texto(0), c.inteiro(1), c.texto(2), c.texto(3), c.data(4), int(c.inteiro(5))});
        // Closed here so the read is finished before the transaction's inserts begin.
        c.fecha();
    }
    if (entradas.isEmpty())
        return;
    // 1000 above the highest cdPessoa, so the failed log refers to no registered person.
    const qint64 desconhecido = db.scalar(QStringLiteral("select max(cdPessoa) from Pessoa")).toLongLong() + 1000;
    // The nature the retail system gives the purchase's CFOP (x102, x403: for
    // resale, the latter under tax substitution; x556: use and consumption).
    const auto natureza = [](const QString &cfop) {
        if (cfop.endsWith(QStringLiteral("556")))
            return QStringLiteral("COMPRA PARA USO E CONSUMO");
        if (cfop.endsWith(QStringLiteral("403")))
            return QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO COM ST");
        return QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO");
    };
    db.transaction([&] {
        // Binds all four columns of one log row; every log in this function goes through it.
        const auto insere = [&](const QString &numero, qint64 cdPessoa, const QString &natOp, const QString &texto) {
            db.exec(QStringLiteral("insert into logEntrada (dsLancamento, cdPessoa, NatOp, dsTexto) values (:n, :p, "
                                   ":nat, :texto)"),
                    {{"n", numero}, {"p", cdPessoa}, {"nat", natOp}, {"texto", texto}});
        };
        for (const Entrada &e : entradas) {
            const QString dia = e.dia.toString(QStringLiteral("dd/MM/yyyy"));
            // The first arg() fills %1 to %4 and a second arg() fills the item count; the lines
            // are joined by CRLF and all share the note's effective day.
            insere(e.numero, e.cdPessoa, natureza(e.cfop),
                   QStringLiteral("%1 08:15 - Início da entrada da nota %2 de %3 (CFOP %4).\r\n"
                                  "%1 08:16 - %5 item(ns) conferido(s) com o pedido de compra.\r\n"
                                  "%1 08:17 - Custo médio e estoque atualizados.\r\n"
                                  "%1 08:17 - Entrada concluída.")
                       .arg(dia, e.numero, e.fornecedor, e.cfop)
                       .arg(e.itens));
        }
        // The failed log reuses the first note's number with 9 in front, so its dsLancamento
        // differs from the real note's.
        const Entrada &primeira = entradas.first();
        insere(QStringLiteral("9") + primeira.numero, desconhecido, natureza(primeira.cfop),
               QStringLiteral("%1 09:00 - Fornecedor %2 não cadastrado: entrada interrompida.")
                   .arg(primeira.dia.toString(QStringLiteral("dd/MM/yyyy")))
                   .arg(desconhecido));
    });
}

} // namespace orvel::demo
