/*
 * Searches the entry logs joined to their registered person. At most one bound condition is added
 * to the SQL, and the columns are read by name.
 */
#include "ConsultaLogEntrada.h"

namespace orvel::cadastros {

QStringList tiposDeFiltroLogEntrada()
{
    return {QStringLiteral("Lançamento"), QStringLiteral("Natureza de Operação")};
}

QList<LogEntrada> consultaLogEntrada(Database &db, FiltroLogEntrada filtro, const QString &texto)
{
    // The always-true where clause lets the optional condition be appended with " and".
    QString sql = QStringLiteral("select L.dsLancamento, L.cdPessoa, L.NatOp, L.dsTexto, P.nmPessoa from logEntrada "
                                 "L{nolock} inner join Pessoa P{nolock} on L.cdPessoa = P.cdPessoa where 1=1");
    SqlParams params;
    // Without a text every log is listed, also one without a nature.
    if (!texto.isEmpty() && filtro == FiltroLogEntrada::Lancamento) {
        // A number search is a prefix match, so "12" finds "120", while a nature search wraps the
        // text in % to find it anywhere. The text is not trimmed, so any spaces typed count.
        sql += QStringLiteral(" and L.dsLancamento like :LANCTO");
        params.insert(QStringLiteral("LANCTO"), texto + u'%');
    } else if (!texto.isEmpty()) {
        sql += QStringLiteral(" and L.NatOp like :NAT");
        params.insert(QStringLiteral("NAT"), u'%' + texto + u'%');
    }
    sql += QStringLiteral(" order by L.dsLancamento, L.cdPessoa");
    QList<LogEntrada> logs;
    Cursor c = db.cursor(sql, params);
    // Column positions are looked up by name once, before the loop.
    const int numero = c.coluna(QStringLiteral("dsLancamento")), pessoa = c.coluna(QStringLiteral("cdPessoa")),
              natureza = c.coluna(QStringLiteral("NatOp")), log = c.coluna(QStringLiteral("dsTexto")),
              nome = c.coluna(QStringLiteral("nmPessoa"));
    while (c.next())
        logs.append({c.texto(numero), c.inteiro(pessoa), c.texto(nome), c.texto(natureza), c.textoBruto(log)});
    return logs;
}

} // namespace orvel::cadastros
