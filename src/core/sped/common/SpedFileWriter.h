#pragma once

#include "LineSink.h"

#include <QSaveFile>

namespace orvel::sped {

// Writes lines to a file in Windows-1252 with CR LF, through a temporary
// file beside the target: the file appears under its name only when
// commit() succeeds, after every write, the final flush and the sync to disk
// were checked. Without a commit, or when it fails, nothing is left. A write
// the disk refuses stops the generation at once with FileError
// (`mensagemDeFalha` followed by what went wrong).
class SpedFileWriter : public LineSink {
public:
    SpedFileWriter(const QString &fileName, QString mensagemDeFalha);
    ~SpedFileWriter() override;

    bool open();
    void line(const QString &text) override;
    bool commit();
    // What went wrong, in Portuguese.
    QString errorString() const;

private:
    void flush();

    QSaveFile m_file;
    QString m_mensagem;
    QByteArray m_buffer;
    bool m_failed = false;
};

// Windows-1252 bytes of a text; characters outside the code page become "?".
QByteArray toWindows1252(const QString &text);
// The text of Windows-1252 bytes (Latin-1 where the codec is unavailable).
QString fromWindows1252(const QByteArray &bytes);

} // namespace orvel::sped
