/*
 * Checks the options, then builds the demo database in a separate ".building" file beside the
 * target. The builder runs first and the later inserters run after it, since they read what it
 * wrote. The target is replaced only once every step has succeeded.
 */
#include "DemoDatabase.h"

#include "DemoBuilder.h"
#include "DemoCest.h"
#include "DemoDominio.h"
#include "DemoFci.h"
#include "DemoNotaDaGente.h"
#include "DemoLogEntrada.h"
#include "DemoNumeracao.h"
#include "DemoPisCofins.h"
#include "DemoSintegra.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace orvel {

void createDemoDatabase(const QString &file, const DemoOptions &options)
{
    // The month must be a valid date and the scale at least 1, because the scale multiplies the
    // document counts.
    if (!options.month.isValid() || options.scale < 1)
        throw DatabaseError(QStringLiteral("Mês ou escala inválidos para o banco de demonstração."));
    const QFileInfo target(file);
    QDir().mkpath(target.absolutePath());
    // For example, "demo.db" is built as "demo.db.building". Any leftover from an earlier failed
    // run is removed first.
    const QString building = target.absoluteFilePath() + QStringLiteral(".building");
    QFile::remove(building);
    try {
        // Each build gets a name that is distinct from every other build's, using a fresh UUID.
        auto db = Database::createSqliteFile(building, QStringLiteral("demo-") + QUuid::createUuid().toString());
        demo::DemoBuilder(*db, options).build();
        demo::insertPisCofins(*db, options.month);
        demo::insertSintegra(*db);
        demo::insertDominio(*db);
        demo::insertFci(*db, options.month);
        demo::insertCest(*db);
        demo::insertNumeracao(*db, options.month);
        demo::insertNotaDaGente(*db, options.month);
        demo::insertLogEntrada(*db, options.month);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed first.
    QFile::remove(target.absoluteFilePath());
    if (!QFile::rename(building, target.absoluteFilePath())) {
        QFile::remove(building);
        throw DatabaseError(QStringLiteral("Não foi possível gravar o banco de demonstração em %1.").arg(file));
    }
}

} // namespace orvel
