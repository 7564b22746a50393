/*
 * Writes recorded statements to files for the process-wide recorders chosen by environment
 * variables. StatementFileRecorder writes each distinct SQL Server text once, as one JSON string
 * per line. ExecutionFileRecorder writes every execution as a JSON object whose bound values are
 * [type, text] pairs that valorLido turns back into values. Both append, flush after each line and
 * guard their file with a mutex, so connections on several threads can share one recorder.
 */
#include "StatementFileRecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

namespace orvel {

namespace {

QFile &abreParaGravar(QFile &file)
{
    // Append mode keeps lines from earlier runs. A failed open throws from the constructor, so a
    // recorder never exists without its file.
    if (!file.open(QIODevice::Append | QIODevice::Text))
        throw DatabaseError(QStringLiteral("Não foi possível abrir %1 para registrar os comandos SQL.").arg(file.fileName()));
    return file;
}

} // namespace

StatementFileRecorder::StatementFileRecorder(const QString &fileName) : m_file(fileName)
{
    abreParaGravar(m_file);
}

void StatementFileRecorder::record(const QString &sqlServerText)
{
    QMutexLocker lock(&m_mutex);
    // The check and the insert both happen under the lock, so two threads recording the same text
    // write it only once.
    if (m_seen.contains(sqlServerText))
        return;
    m_seen.insert(sqlServerText);
    // A one-element array is the simplest way to get a JSON-escaped string.
    QByteArray line = QJsonDocument(QJsonArray{sqlServerText}).toJson(QJsonDocument::Compact);
    // Strips the array brackets: ["select 1"] becomes "select 1", with its quotes and escapes
    // kept.
    m_file.write(line.mid(1, line.size() - 2) + '\n');
    m_file.flush();
}

StatementFileRecorder *StatementFileRecorder::fromEnvironment()
{
    // Built once on the first call and never deleted. When the variable is empty, every later call
    // returns null too.
    static StatementFileRecorder *recorder = [] () -> StatementFileRecorder * {
        const QString file = qEnvironmentVariable("ORVEL_RECORD_SQL");
        return file.isEmpty() ? nullptr : new StatementFileRecorder(file);
    }();
    return recorder;
}

ExecutionFileRecorder::ExecutionFileRecorder(const QString &fileName) : m_file(fileName)
{
    abreParaGravar(m_file);
}

QJsonArray ExecutionFileRecorder::valorGravado(const QVariant &value)
{
    // Null is checked before the type, so a null integer is recorded as null and not as 0.
    if (value.isNull())
        return {QStringLiteral("null"), QJsonValue()};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        // Integers are kept as text so large 64-bit values survive JSON. A Bool is recorded as "1"
        // or "0" and reads back as a number, not a bool.
        return {QStringLiteral("int"), QString::number(value.toLongLong())};
    case QMetaType::Double:
        // Seventeen significant digits are enough for the double to read back as the same value.
        return {QStringLiteral("double"), QString::number(value.toDouble(), 'g', 17)};
    case QMetaType::QDate:
        return {QStringLiteral("date"), value.toDate().toString(Qt::ISODate)};
    case QMetaType::QDateTime:
        return {QStringLiteral("datetime"), value.toDateTime().toString(Qt::ISODate)};
    default:
        // Every other type, such as QString, is kept as its toString() text and reads back as a
        // QString.
        return {QStringLiteral("text"), value.toString()};
    }
}

QVariant ExecutionFileRecorder::valorLido(const QJsonArray &gravado)
{
    const QString tipo = gravado.at(0).toString();
    const QString texto = gravado.at(1).toString();
    if (tipo == u"null")
        return QVariant();
    if (tipo == u"int")
        return texto.toLongLong();
    if (tipo == u"double")
        return texto.toDouble();
    if (tipo == u"date")
        return QDate::fromString(texto, Qt::ISODate);
    if (tipo == u"datetime")
        return QDateTime::fromString(texto, Qt::ISODate);
    return texto;
}

void ExecutionFileRecorder::executed(const QString &engineText, const SqlParams &boundParams, bool returnsRows)
{
    QJsonObject params;
    for (auto it = boundParams.cbegin(); it != boundParams.cend(); ++it) {
        // Any parameter whose name contains "senha" in any case, such as senhaUsuario, is recorded
        // as "***".
        const bool senha = it.key().contains(QStringLiteral("senha"), Qt::CaseInsensitive);
        params.insert(it.key(), valorGravado(senha ? QVariant(QStringLiteral("***")) : it.value()));
    }
    const QJsonObject linha{{QStringLiteral("sql"), engineText},
                            {QStringLiteral("linhas"), returnsRows},
                            {QStringLiteral("params"), params}};
    // The line is built before the lock is taken; only the write and flush are serialized.
    QMutexLocker lock(&m_mutex);
    m_file.write(QJsonDocument(linha).toJson(QJsonDocument::Compact) + '\n');
    m_file.flush();
}

StatementRecorder *recorderFromEnvironment()
{
    static StatementRecorder *recorder = []() -> StatementRecorder * {
        // ORVEL_RECORD_SQL wins: when both variables are set, only statement texts are recorded
        // and ORVEL_RECORD_EXEC is ignored.
        if (StatementFileRecorder *sql = StatementFileRecorder::fromEnvironment())
            return sql;
        const QString file = qEnvironmentVariable("ORVEL_RECORD_EXEC");
        return file.isEmpty() ? nullptr : new ExecutionFileRecorder(file);
    }();
    return recorder;
}

} // namespace orvel
