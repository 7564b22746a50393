#include "StatementFileRecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

namespace orvel {

StatementFileRecorder::StatementFileRecorder(const QString &fileName) : m_file(fileName)
{
    if (!m_file.open(QIODevice::Append | QIODevice::Text))
        throw DatabaseError(QStringLiteral("Não foi possível abrir %1 para registrar os comandos SQL.").arg(fileName));
}

void StatementFileRecorder::record(const QString &sqlServerText)
{
    QMutexLocker lock(&m_mutex);
    if (m_seen.contains(sqlServerText))
        return;
    m_seen.insert(sqlServerText);
    // A one-element array is the simplest way to get a JSON-escaped string.
    QByteArray line = QJsonDocument(QJsonArray{sqlServerText}).toJson(QJsonDocument::Compact);
    m_file.write(line.mid(1, line.size() - 2) + '\n');
    m_file.flush();
}

StatementFileRecorder *StatementFileRecorder::fromEnvironment()
{
    static StatementFileRecorder *recorder = [] () -> StatementFileRecorder * {
        const QString file = qEnvironmentVariable("ORVEL_RECORD_SQL");
        return file.isEmpty() ? nullptr : new StatementFileRecorder(file);
    }();
    return recorder;
}

} // namespace orvel
