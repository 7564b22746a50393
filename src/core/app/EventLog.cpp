/*
 * Writes one row to the LogEventos table and reads the current date and time as the database
 * reports them.
 */
#include "EventLog.h"

#include "db/Database.h"

namespace orvel {

void SalvaLogEventos(Database &db, const QString &dsEvento, const QDate &dtEvento, const QString &hrEvento,
                     const QString &dsLancamento, const QString &dsDocumento, double vlValor, int cdUsuario,
                     const QString &cdOpcao)
{
    // The text fields are cut to fixed lengths before binding: the hour to 8 characters, the event
    // to 50, and the entry and document to 12 each. cdOpcao is passed uncut.
    db.exec(QStringLiteral("insert into LogEventos (dtEvento, hrEvento, dsEvento, dsLancamento, dsDocumento, vlValor, "
                           "cdUsuario, cdOpcao) values (:dtEvento, :hrEvento, :dsEvento, :dsLancamento, "
                           ":dsDocumento, :vlValor, :cdUsuario, :cdOpcao)"),
            {{"dtEvento", dtEvento}, {"hrEvento", hrEvento.left(8)}, {"dsEvento", dsEvento.left(50)},
             {"dsLancamento", dsLancamento.left(12)}, {"dsDocumento", dsDocumento.left(12)}, {"vlValor", vlValor},
             {"cdUsuario", cdUsuario}, {"cdOpcao", cdOpcao}});
}

QDate pegaDataBanco(Database &db)
{
    // Both functions read the database's own "now", not the local clock, so event times follow the
    // server.
    return sqlDate(db.scalar(QStringLiteral("select {now}")));
}

QString pegaHoraBanco(Database &db)
{
    // Only the time part is returned, formatted as HH:mm:ss; this fits the 8 characters that
    // SalvaLogEventos keeps.
    return sqlDateTime(db.scalar(QStringLiteral("select {now}"))).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace orvel
