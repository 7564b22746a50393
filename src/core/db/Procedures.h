#pragma once

#include "Database.h"

#include <QVariantList>

namespace orvel {

// Runs a stored procedure of the retail database (SQL Server only) as
// "exec name :a0, :a1, ..." with every argument bound, in order, and hands
// back its rows. The row counts a procedure without SET NOCOUNT ON answers
// for its own inserts and updates are skipped. The embedded SQLite database
// has no procedures: the caller that knows a procedure's rules runs its C++
// twin instead.
Cursor executaProcedimento(Database &db, const QString &nome, const QVariantList &args);

// The same with the procedure's parameters named ("exec name @linha = :linha,
// ..."), for procedures whose parameter order is not ours to rely on. The
// names, like the procedure's, must be plain identifiers.
using ArgumentosNomeados = QList<QPair<QString, QVariant>>;
Cursor executaProcedimentoNomeado(Database &db, const QString &nome, const ArgumentosNomeados &args);

} // namespace orvel
