#pragma once

#include <QString>
#include <QStringList>

namespace orvel::sped {

// Where a generator's lines go: a file being written, or memory in tests.
// A line arrives without its CR LF; the sink ends it.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void line(const QString &text) = 0;
};

class MemoryLineSink : public LineSink {
public:
    void line(const QString &text) override { lines << text; }
    // The lines as the file holds them: each one ended by CR LF.
    QString text() const { return lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

    QStringList lines;
};

} // namespace orvel::sped
