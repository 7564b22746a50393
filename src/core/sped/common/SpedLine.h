#pragma once

#include <QDate>
#include <QString>

namespace orvel::sped {

// One pipe-delimited line: "|REG|field|field|". Every field is preceded by
// a separator and the line is closed by one, so an empty last field ends in
// "||".
class SpedLine {
public:
    explicit SpedLine(const QString &reg) : m_text(u'|' + reg) {}

    SpedLine &add(const QString &value);
    SpedLine &add(const char *value) { return add(QString::fromUtf8(value)); }
    SpedLine &add(int value) { return add(QString::number(value)); }
    SpedLine &addTrimmed(const QString &value) { return add(value.trimmed()); }
    SpedLine &addValor(double value);                 // "0.00"
    SpedLine &addDecimal(double value, int places);   // "0.000" and the like
    SpedLine &addData(const QDate &date);             // "ddmmyyyy"
    SpedLine &addDigits(const QString &value);        // letters and digits only

    QString text() const { return m_text + u'|'; }

private:
    QString m_text;
};

} // namespace orvel::sped
