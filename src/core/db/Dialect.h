#pragma once

#include <QString>

namespace orvel {

// The two engines the program speaks to. Statements are written once, in the
// subset both accept, with a few macros in braces that the dialect expands:
//   {nolock}              " with (nolock)" on SQL Server, nothing on SQLite
//   {left(expr, n)}       T-SQL left(); substr() on SQLite (LEFT is a keyword there)
//   {right(expr, n)}      T-SQL right(); substr(expr, -n) on SQLite
//   {concat(a, b, ...)}   "+" on SQL Server, "||" on SQLite
//   {top(n)}              "top n " after SELECT on SQL Server, nothing on SQLite
//   {limit(n)}            nothing on SQL Server, " limit n" at the end on SQLite
//   {temp(name)}          "#name" on SQL Server, "temp.name" on SQLite
//   {dropTemp(name)}      drops that temporary table when it exists
//   {now}                 the server's local date and time
//   {today}               the server's local date (no time)
//   {semAcento(expr)}     the text in capitals, compared without accents: upper()
//                         under SQL_Latin1_General_CP1_CI_AI on SQL Server,
//                         maiusculas_sem_acento() (registered by the database layer) on SQLite
//   {returning(column)}   read back a new identity: OUTPUT INSERTED on SQL Server
//                         (put it before VALUES), nothing on SQLite (see returningTail)
// Arguments may hold nested parentheses and quoted text; a macro never holds user input.
enum class Dialect { SqlServer, Sqlite };

class DialectExpander {
public:
    explicit DialectExpander(Dialect dialect) : m_dialect(dialect) {}

    Dialect dialect() const { return m_dialect; }
    QString expand(const QString &sql) const;

private:
    QString expandMacro(const QString &name, const QStringList &args) const;

    Dialect m_dialect;
};

QString dialectName(Dialect dialect);

} // namespace orvel
