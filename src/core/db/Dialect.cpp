/*
 * Rewrites the brace macros of an SQL text into the form of one engine. expand copies the text one
 * character at a time and leaves anything inside single-quoted literals alone. For each "{name}"
 * or "{name(args)}" it reads the arguments with readArguments, expands each argument in turn, and
 * puts the text from expandMacro in place of the whole macro. A macro that is unclosed, unknown or
 * has the wrong number of arguments throws DatabaseError.
 */
#include "Dialect.h"

#include "DatabaseError.h"

#include <QStringList>

namespace orvel {

namespace {

// Reads a parenthesised, comma-separated argument list starting at `pos`
// (which points at '('); returns the arguments and moves `pos` past ')'.
QStringList readArguments(const QString &sql, qsizetype &pos)
{
    // Commas and parentheses inside quotes or nested parentheses stay in the current argument:
    // "(a, f(b, c), 'x,y')" gives "a", "f(b, c)" and "'x,y'", each trimmed.
    QStringList args;
    QString current;
    int depth = 0;
    bool inQuote = false;
    for (++pos; pos < sql.size(); ++pos) {
        const QChar c = sql.at(pos);
        if (inQuote) {
            current += c;
            if (c == u'\'')
                inQuote = false;
            continue;
        }
        if (c == u'\'') {
            inQuote = true;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // Only the ')' at depth zero closes the list, and pos is left on the character after
            // it, which the caller expects to be '}'.
            if (depth == 0) {
                ++pos;
                args << current.trimmed();
                return args;
            }
            --depth;
        } else if (c == u',' && depth == 0) {
            args << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // Reached when the text ends before the closing parenthesis at depth zero.
    throw DatabaseError(QStringLiteral("Macro SQL sem fechamento de parênteses."));
}

} // namespace

QString dialectName(Dialect dialect)
{
    return dialect == Dialect::SqlServer ? QStringLiteral("SQL Server") : QStringLiteral("SQLite");
}

QString DialectExpander::expand(const QString &sql) const
{
    QString out;
    out.reserve(sql.size() + 32);
    bool inQuote = false;
    for (qsizetype pos = 0; pos < sql.size();) {
        const QChar c = sql.at(pos);
        // A doubled quote inside a literal toggles twice, so the state stays right, and a brace
        // inside a literal is copied as plain text.
        if (c == u'\'')
            inQuote = !inQuote;
        if (inQuote || c != u'{') {
            out += c;
            ++pos;
            continue;
        }
        // A name is letters only, so "{}" gives an empty name and fails later as an unknown macro.
        qsizetype nameEnd = pos + 1;
        while (nameEnd < sql.size() && sql.at(nameEnd).isLetter())
            ++nameEnd;
        const QString name = sql.mid(pos + 1, nameEnd - pos - 1);
        QStringList args;
        qsizetype next = nameEnd;
        if (next < sql.size() && sql.at(next) == u'(')
            args = readArguments(sql, next);
        // Anything but '(' or '}' after the name throws; for example "{top 5}".
        if (next >= sql.size() || sql.at(next) != u'}')
            throw DatabaseError(QStringLiteral("Macro SQL mal formada: {%1").arg(name));
        // Arguments may themselves hold macros ({len} inside {left}, say).
        for (QString &arg : args)
            arg = expand(arg);
        // The arguments have already been expanded, so nested macros reach expandMacro as final
        // engine text.
        out += expandMacro(name, args);
        pos = next + 1;
    }
    return out;
}

QString DialectExpander::expandMacro(const QString &name, const QStringList &args) const
{
    const bool ss = m_dialect == Dialect::SqlServer;
    // Checks the exact argument count; a call with no parentheses has zero arguments.
    auto need = [&](int n) {
        if (args.size() != n)
            throw DatabaseError(QStringLiteral("Macro SQL {%1} com argumentos errados.").arg(name));
    };
    if (name == u"nolock") {
        need(0);
        return ss ? QStringLiteral(" with (nolock)") : QString();
    }
    if (name == u"left") {
        need(2);
        // SQLite substr counts from 1, so {left(x, 3)} takes the first three characters, as T-SQL
        // left() does.
        return ss ? QStringLiteral("left(%1, %2)").arg(args[0], args[1])
                  : QStringLiteral("substr(%1, 1, %2)").arg(args[0], args[1]);
    }
    if (name == u"right") {
        need(2);
        // A negative start counts back from the end: substr('ABCDE', -(3)) is 'CDE'. The
        // parentheses keep an expression argument whole.
        return ss ? QStringLiteral("right(%1, %2)").arg(args[0], args[1])
                  : QStringLiteral("substr(%1, -(%2))").arg(args[0], args[1]);
    }
    if (name == u"concat") {
        // Fewer than two arguments fail through need(2); more than two are joined, so {concat(a,
        // b, c)} gives "(a + b + c)" or "(a || b || c)", wrapped so it binds as one operand.
        if (args.size() < 2)
            need(2);
        return QStringLiteral("(") + args.join(ss ? QStringLiteral(" + ") : QStringLiteral(" || ")) + u')';
    }
    if (name == u"top") {
        need(1);
        // The trailing space keeps the column list apart from the count; top and limit are meant
        // to appear together, each giving nothing on the other engine.
        return ss ? QStringLiteral("top %1 ").arg(args[0]) : QString();
    }
    if (name == u"limit") {
        need(1);
        return ss ? QString() : QStringLiteral(" limit %1").arg(args[0]);
    }
    if (name == u"temp") {
        need(1);
        return (ss ? QStringLiteral("#") : QStringLiteral("temp.")) + args[0];
    }
    if (name == u"dropTemp") {
        need(1);
        // SQL Server before 2016 has no "drop table if exists".
        return ss ? QStringLiteral("if object_id('tempdb..#%1') is not null drop table #%1").arg(args[0])
                  : QStringLiteral("drop table if exists temp.%1").arg(args[0]);
    }
    if (name == u"now") {
        need(0);
        return ss ? QStringLiteral("getdate()") : QStringLiteral("datetime('now', 'localtime')");
    }
    if (name == u"today") {
        need(0);
        return ss ? QStringLiteral("cast(getdate() as date)") : QStringLiteral("date('now', 'localtime')");
    }
    if (name == u"semAcento") {
        // On SQLite this needs maiusculas_sem_acento to be registered on the connection, or the
        // statement fails when it runs.
        need(1);
        return ss ? QStringLiteral("upper(%1 collate SQL_Latin1_General_CP1_CI_AI)").arg(args[0])
                  : QStringLiteral("maiusculas_sem_acento(%1)").arg(args[0]);
    }
    if (name == u"returning") {
        need(1);
        // The pair returning/returningTail works the same way: each statement uses both, and each
        // expands to nothing on the engine that does not use it.
        return ss ? QStringLiteral(" output inserted.%1 ").arg(args[0]) : QString();
    }
    if (name == u"returningTail") {
        need(1);
        return ss ? QString() : QStringLiteral(" returning %1").arg(args[0]);
    }
    throw DatabaseError(QStringLiteral("Macro SQL desconhecida: {%1}").arg(name));
}

} // namespace orvel
