#pragma once

#include "fields/Valor.h"

#include <QDate>
#include <QString>

namespace orvel::sped {

// One pipe-delimited line: "|REG|field|field|". Every field is preceded by
// a separator and the line is closed by one, so an empty last field ends in
// "||". This is the one door database text takes into a file: a "|", CR, LF
// or TAB inside a value becomes a blank here, so no field can split a line
// or add a field. Amounts, quantities and rates enter only as Valor.
class SpedLine {
public:
    explicit SpedLine(const QString &reg) : m_reg(reg), m_text(u'|' + reg) {}

    SpedLine &add(const QString &value);
    SpedLine &add(const char *value) { return add(QString::fromUtf8(value)); }
    SpedLine &add(int value) { return add(QString::number(value)); }
    SpedLine &add(qint64 value) { return add(QString::number(value)); }
    SpedLine &addTrimmed(const QString &value) { return add(value.trimmed()); }
    SpedLine &addValor(Valor value) { return addDecimal(value, 2); }   // "0.00"
    SpedLine &addDecimal(Valor value, int places);                    // "0.000" and the like
    SpedLine &addValor(double) = delete;
    SpedLine &addDecimal(double, int) = delete;
    SpedLine &addData(const QDate &date);                             // "ddmmyyyy"
    SpedLine &addDigits(const QString &value);                        // letters and digits only

    QString text() const { return m_text + u'|'; }
    const QString &registro() const { return m_reg; }

private:
    QString m_reg;
    QString m_text;
};

// A value with the characters a line cannot carry made blanks.
QString textoDeCampo(const QString &value);

} // namespace orvel::sped
