#pragma once

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvel::cadastros {

// What the retail system wrote while it took a purchase note in.
struct LogEntrada {
    QString dsLancamento;
    qint64 cdPessoa = 0;
    QString nmPessoa;
    QString natOp;
    QString dsTexto;
};

// How the logs are searched: numbers that begin with the text, or natures of
// operation that contain it.
enum class FiltroLogEntrada { Lancamento, NaturezaOperacao };

QStringList tiposDeFiltroLogEntrada(); // "Lançamento", "Natureza de Operação"

// The entry logs of the search, only those whose person is registered,
// ordered by number and person. The text is bound, never placed into the
// SQL; an empty text lists every log, whatever the kind.
QList<LogEntrada> consultaLogEntrada(Database &db, FiltroLogEntrada filtro, const QString &texto);

} // namespace orvel::cadastros
