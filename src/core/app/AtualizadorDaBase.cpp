/*
 * Reads from the settings which external updater to run, and afterwards reads that run's outcome
 * from the INI log file the updater writes.
 */
#include "AtualizadorDaBase.h"

#include "config/AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

namespace orvel {

std::optional<ComandoAtualizador> comandoAtualizador(const AppSettings &settings)
{
    // splitCommand groups quoted words into one part; an empty or blank setting yields no command.
    const QStringList partes = QProcess::splitCommand(settings.value(QStringLiteral("Atualizacao/Comando")));
    if (partes.isEmpty() || partes.first().trimmed().isEmpty())
        return std::nullopt;
    ComandoAtualizador c;
    c.programa = partes.first();
    c.argumentos = partes.mid(1);
    c.arquivoLog = settings.value(QStringLiteral("Atualizacao/Log"));
    // With no log setting, the default log sits in the program's directory, resolved to an
    // absolute path.
    if (c.arquivoLog.trimmed().isEmpty())
        c.arquivoLog = QFileInfo(c.programa).absoluteDir().filePath(QStringLiteral("LogRodascript.ini"));
    return c;
}

std::optional<QString> resultadoAtualizador(const QString &arquivoLog, const QDateTime &desde)
{
    const QFileInfo arquivo(arquivoLog);
    // Whole seconds: a file system may keep no finer time.
    QDateTime inicio = desde;
    // Milliseconds are dropped, so a start at 12.700 s compares as 12 s and a log stamped 12 s is
    // not taken for an older run.
    inicio.setTime(QTime(desde.time().hour(), desde.time().minute(), desde.time().second()));
    // A missing log, or one older than the start, means the run has not reported yet.
    if (!arquivo.isFile() || arquivo.lastModified() < inicio)
        return std::nullopt;
    const QSettings log(arquivoLog, QSettings::IniFormat);
    const QVariant erro = log.value(QStringLiteral("LOG/erro"));
    // A text with commas comes back from an INI file as a list.
    if (erro.typeId() == QMetaType::QStringList)
        return erro.toStringList().join(QStringLiteral(", ")).trimmed();
    // A missing key yields an empty text, which callers read as success.
    return erro.toString().trimmed();
}

} // namespace orvel
