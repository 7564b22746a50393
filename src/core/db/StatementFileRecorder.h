#pragma once

#include "Database.h"

#include <QFile>
#include <QJsonArray>
#include <QMutex>
#include <QSet>

namespace orvel {

// Appends each distinct statement, in the SQL Server form, to a file as one
// JSON string per line. Used to check that what the program would send to
// SQL Server parses as T-SQL.
class StatementFileRecorder : public StatementRecorder {
public:
    explicit StatementFileRecorder(const QString &fileName);
    void record(const QString &sqlServerText) override;

    // The process-wide recorder named by ORVEL_RECORD_SQL, or null.
    static StatementFileRecorder *fromEnvironment();

private:
    QFile m_file;
    QSet<QString> m_seen;
    QMutex m_mutex;
};

// Appends every statement executed, as this engine ran it, with its bound
// values, to a file: one JSON object per line, {"sql": text, "linhas": true
// when it returns rows, "params": {name: [type, value]}}. The benchmark's
// minimal reader replays a generation's reads from it. A password's value
// is never written.
class ExecutionFileRecorder : public StatementRecorder {
public:
    explicit ExecutionFileRecorder(const QString &fileName);
    void record(const QString &) override {}
    void executed(const QString &engineText, const SqlParams &boundParams, bool returnsRows) override;

    // A bound value as the recording keeps it, and back.
    static QJsonArray valorGravado(const QVariant &value);
    static QVariant valorLido(const QJsonArray &gravado);

private:
    QFile m_file;
    QMutex m_mutex;
};

// The process-wide recorder the environment asks for: ORVEL_RECORD_SQL
// names the file of distinct SQL Server statements, ORVEL_RECORD_EXEC the
// file of executions; null when neither is set.
StatementRecorder *recorderFromEnvironment();

} // namespace orvel
