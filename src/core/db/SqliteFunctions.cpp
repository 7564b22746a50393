/*
 * Reaches the SQLite engine under a Qt connection so T-SQL-style functions can be registered on
 * it. For ODBC SQLite connections it finds the loadable extension that holds the same functions
 * and adds it to the connection string.
 */
#include "SqliteFunctions.h"

#include "DatabaseError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDriver>
#include <sqlite3.h>

extern "C" int orvel_register_tsql_functions(sqlite3 *db);

namespace orvel {

sqlite3 *motorSqlite(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The driver handle holds a sqlite3 pointer only when the type name matches; any other driver
    // gives null and the throw below.
    sqlite3 *engine = qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.data())
                                                                   : nullptr;
    if (!engine)
        throw DatabaseError(QStringLiteral("Conexão SQLite sem acesso ao motor."));
    return engine;
}

void registerSqliteFunctions(QSqlDatabase &db)
{
    if (orvel_register_tsql_functions(motorSqlite(db)) != SQLITE_OK)
        throw DatabaseError(QStringLiteral("Não foi possível registrar as funções T-SQL no SQLite."));
}

QString sqliteExtensionPath()
{
    const QString fileName = QStringLiteral("liborveltsql.so");
    QStringList candidates;
    // The search order is ORVEL_SQLITE_EXT, then the application's directory (only when an
    // application object exists), then the path fixed at build time. The first path that exists
    // wins and is returned as an absolute path.
    const QString fromEnv = qEnvironmentVariable("ORVEL_SQLITE_EXT");
    if (!fromEnv.isEmpty())
        candidates << fromEnv;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + u'/' + fileName;
#ifdef ORVEL_SQLITE_EXT_PATH
    candidates << QStringLiteral(ORVEL_SQLITE_EXT_PATH);
#endif
    for (const QString &path : candidates)
        if (QFileInfo::exists(path))
            return QFileInfo(path).absoluteFilePath();
    return {};
}

QString withSqliteExtension(const QString &odbcConnection)
{
    // A string that already names an extension, in any letter case, is returned unchanged, so
    // calling this twice adds nothing.
    if (odbcConnection.contains(QStringLiteral("LoadExt="), Qt::CaseInsensitive))
        return odbcConnection;
    const QString path = sqliteExtensionPath();
    if (path.isEmpty())
        throw DatabaseError(QStringLiteral("Extensão de funções SQLite (liborveltsql.so) não encontrada."));
    QString out = odbcConnection.trimmed();
    // For example, "Driver=X" becomes "Driver=X;LoadExt=/abs/path/liborveltsql.so".
    if (!out.endsWith(u';'))
        out += u';';
    return out + QStringLiteral("LoadExt=") + path;
}

} // namespace orvel
