/*
 * Turns connection strings in ODBC, OLE DB and SQLite forms into the Qt driver, database name and
 * dialect, and rebuilds strings with the password masked for display. splitAttributes breaks the
 * text into ordered key/value pairs; attribute finds a value under any of several alias names,
 * ignoring case; parseConnectionString picks the form from Provider, then Driver; maskPassword
 * reassembles the pairs with values re-quoted by odbcValue.
 */
#include "ConnectionString.h"

#include "DatabaseError.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace orvel {

namespace {

using Attributes = QList<QPair<QString, QString>>;

// Splits "key=value;key={va;lue}" into pairs, keeping order. Braced values may
// hold ';' and '}}' stands for '}'.
Attributes splitAttributes(const QString &text)
{
    Attributes out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype eq = text.indexOf(u'=', pos);
        // Trailing text with no '=' becomes a key with an empty value, e.g. "a=1;Trusted" gives
        // ("a", "1") and ("Trusted", "").
        if (eq < 0) {
            if (!text.mid(pos).trimmed().isEmpty())
                out.append({text.mid(pos).trimmed(), QString()});
            break;
        }
        const QString key = text.mid(pos, eq - pos).trimmed();
        QString value;
        qsizetype cur = eq + 1;
        if (cur < text.size() && text.at(cur) == u'{') {
            for (++cur; cur < text.size(); ++cur) {
                if (text.at(cur) == u'}') {
                    // A doubled brace is a literal one: "{a}}b}" yields the value "a}b".
                    if (cur + 1 < text.size() && text.at(cur + 1) == u'}') {
                        value += u'}';
                        ++cur;
                        continue;
                    }
                    ++cur;
                    break;
                }
                value += text.at(cur);
            }
            // Anything between the closing brace and the next ';' is dropped.
            const qsizetype semi = text.indexOf(u';', cur);
            pos = semi < 0 ? text.size() : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(u';', cur);
            value = text.mid(cur, (semi < 0 ? text.size() : semi) - cur).trimmed();
            pos = semi < 0 ? text.size() : semi + 1;
        }
        // A pair such as "=x" has an empty key and is skipped.
        if (!key.isEmpty())
            out.append({key, value});
    }
    return out;
}

QString attribute(const Attributes &attrs, std::initializer_list<const char *> names)
{
    // The string's order wins over the alias order: the first pair whose key matches any of the
    // names is returned; empty text when none does.
    for (const auto &[key, value] : attrs)
        for (const char *name : names)
            if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return value;
    return {};
}

bool isPasswordKey(const QString &key)
{
    return key.compare(u"PWD", Qt::CaseInsensitive) == 0 || key.compare(u"Password", Qt::CaseInsensitive) == 0;
}

// Driver names are written in braces by convention; other values only when needed.
QString maskedValue(const QString &key, const QString &value)
{
    if (key.compare(u"Driver", Qt::CaseInsensitive) == 0)
        return u'{' + value + u'}';
    return odbcValue(value);
}

ConnectionTarget fromOleDb(const Attributes &attrs)
{
    QString server = attribute(attrs, {"Data Source", "Server"});
    QString port;
    // "host,port" is SQL Server's way of naming a port; FreeTDS wants it apart.
    if (const qsizetype comma = server.indexOf(u','); comma >= 0) {
        port = server.mid(comma + 1).trimmed();
        server = server.left(comma).trimmed();
    }
    QString odbc = QStringLiteral("Driver={FreeTDS};Server=%1;").arg(odbcValue(server));
    if (!port.isEmpty())
        odbc += QStringLiteral("Port=%1;").arg(odbcValue(port));
    // TDS_Version and ClientCharset are fixed; a missing catalog, user or password becomes an
    // empty value.
    odbc += QStringLiteral("Database=%1;UID=%2;PWD=%3;TDS_Version=7.4;ClientCharset=UTF-8")
                .arg(odbcValue(attribute(attrs, {"Initial Catalog", "Database"})),
                     odbcValue(attribute(attrs, {"User ID", "UID"})),
                     odbcValue(attribute(attrs, {"Password", "PWD"})));
    return {QStringLiteral("QODBC"), odbc, Dialect::SqlServer};
}

} // namespace

QString odbcValue(const QString &value)
{
    // Values without ';', '{' or '}' pass unchanged; otherwise each '}' is doubled and the whole
    // is braced, e.g. "a;b}" becomes "{a;b}}}".
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}'))
        return value;
    QString escaped = value;
    escaped.replace(u'}', QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

QString sqliteConnectionString(const QString &file)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + odbcValue(file);
}

ConnectionTarget parseConnectionString(const QString &connection)
{
    const Attributes attrs = splitAttributes(connection);
    const QString provider = attribute(attrs, {"Provider"});
    const QString driver = attribute(attrs, {"Driver"});

    // Provider is checked before Driver, so a string naming both follows its Provider.
    if (provider.compare(u"SQLite", Qt::CaseInsensitive) == 0) {
        const QString file = attribute(attrs, {"Data Source", "Database"});
        if (file.isEmpty())
            throw DatabaseError(QStringLiteral("Conexão SQLite sem o arquivo do banco (Data Source)."));
        // QSQLITE takes the file path itself as the database name, not an ODBC string.
        return {QStringLiteral("QSQLITE"), file, Dialect::Sqlite};
    }
    // A prefix match accepts versioned names such as "SQLOLEDB.1".
    if (provider.startsWith(u"SQLOLEDB", Qt::CaseInsensitive) || provider.startsWith(u"SQLNCLI", Qt::CaseInsensitive)
        || provider.startsWith(u"MSOLEDBSQL", Qt::CaseInsensitive))
        return fromOleDb(attrs);
    if (!driver.isEmpty()) {
        // Any ODBC driver whose name mentions SQLite gets the SQLite dialect, every other driver
        // SQL Server; the whole trimmed string goes to QODBC as written.
        const Dialect dialect = driver.contains(u"SQLite", Qt::CaseInsensitive) ? Dialect::Sqlite : Dialect::SqlServer;
        return {QStringLiteral("QODBC"), connection.trimmed(), dialect};
    }
    throw DatabaseError(QStringLiteral("Texto de conexão não reconhecido: informe Driver=..., "
                                       "Provider=SQLOLEDB.1;... ou Provider=SQLite;Data Source=arquivo.db."));
}

QString maskPassword(const QString &connection)
{
    QStringList parts;
    for (const auto &[key, value] : splitAttributes(connection))
        parts << key + u'=' + (isPasswordKey(key) ? QStringLiteral("****") : maskedValue(key, value));
    return parts.join(u';');
}

} // namespace orvel
