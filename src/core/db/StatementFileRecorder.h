#pragma once

#include "Database.h"

#include <QFile>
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

} // namespace orvel
