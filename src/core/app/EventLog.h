#pragma once

#include <QDate>
#include <QString>

namespace orvel {

class Database;

// Writes one row of `LogEventos` on the caller's connection, inside whatever
// transaction the caller holds; texts longer than their columns are cut.
// Database errors propagate so that the caller rolls back.
void SalvaLogEventos(Database &db, const QString &dsEvento, const QDate &dtEvento, const QString &hrEvento,
                     const QString &dsLancamento, const QString &dsDocumento, double vlValor, int cdUsuario,
                     const QString &cdOpcao);

// The database server's current date, and its time as "hh:mm:ss".
QDate pegaDataBanco(Database &db);
QString pegaHoraBanco(Database &db);

} // namespace orvel
