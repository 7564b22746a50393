#pragma once

#include "fields/Valor.h"

#include <QDate>
#include <QString>
#include <optional>

namespace orvel::cadastros {

// One line of a fiscal printer's memory file (the registers of Ato
// COTEPE/ICMS 17/04: fixed positions, one register a line), read as Latin-1
// so that every byte is one character and an accent never moves a field.
class LinhaEcf {
public:
    LinhaEcf() = default;
    explicit LinhaEcf(QString texto) : m_texto(std::move(texto)) {}

    const QString &texto() const { return m_texto; }
    QString tipo() const { return m_texto.left(3); }
    qsizetype tamanho() const { return m_texto.size(); }

    // The characters from `inicio` to `fim` (1-based, both included), as
    // stored / trimmed of blanks.
    QString bruto(int inicio, int fim) const { return m_texto.mid(inicio - 1, fim - inicio + 1); }
    QString campo(int inicio, int fim) const { return bruto(inicio, fim).trimmed(); }
    // A field of digits only (an empty field is not a number).
    std::optional<qint64> inteiro(int inicio, int fim) const;
    // A field of digits holding a value with `casas` implied decimals.
    std::optional<Valor> valor(int inicio, int fim, int casas = 2) const;
    // An eight-digit date, yyyymmdd; invalid when it is not one.
    QDate data(int inicio) const;

private:
    QString m_texto;
};

} // namespace orvel::cadastros
