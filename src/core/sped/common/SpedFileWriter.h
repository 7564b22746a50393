#pragma once

#include "LineSink.h"

#include <QSaveFile>
#include <memory>

namespace orvel::sped {

// Writes lines to a file in Windows-1252 with CR LF, through a temporary
// file beside the target: the file appears under its name only when
// commit() succeeds; without a commit nothing is left.
class SpedFileWriter : public LineSink {
public:
    explicit SpedFileWriter(const QString &fileName);
    ~SpedFileWriter() override;

    bool open();
    void line(const QString &text) override;
    bool commit();
    QString errorString() const;

private:
    void flush();

    QSaveFile m_file;
    QByteArray m_buffer;
    bool m_failed = false;
};

// Windows-1252 bytes of a text; characters outside the code page become "?".
QByteArray toWindows1252(const QString &text);
// The text of Windows-1252 bytes (Latin-1 where the codec is unavailable).
QString fromWindows1252(const QByteArray &bytes);

} // namespace orvel::sped
