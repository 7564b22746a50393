/*
 * Picks the path of a per-workstation settings file from an environment override, then the
 * program's folder, then the user's configuration folder; the first that applies wins.
 */
#include "LocalFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvel {

QString localConfigFile(const QString &name)
{
    const QString fromEnv = qEnvironmentVariable("ORVEL_CONFIG_DIR");
    if (!fromEnv.isEmpty())
        return QDir(fromEnv).filePath(name);
    if (QCoreApplication::instance()) {
        const QString programDir = QCoreApplication::applicationDirPath();
        const QString beside = QDir(programDir).filePath(name);
        // A file already beside the program is used even in a read-only folder; a new one goes
        // there only when the folder could take it.
        if (QFileInfo::exists(beside) || QFileInfo(programDir).isWritable())
            return beside;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/OrvelFiscal/")
        + name;
}

} // namespace orvel
