#pragma once

#include "Achado.h"
#include "LeiauteSped.h"

#include <QVarLengthArray>

namespace orvel::sped {

// One line of a SPED file being checked, split into its fields. The views
// point into the reader's buffer and live only while the line is handled.
struct LinhaLida {
    qint64 numero = 0;
    QVarLengthArray<QByteArrayView, 48> campos; // campos[0] is REG
    const RegistroLeiaute *registro = nullptr;  // null: not in the layout

    QByteArrayView reg() const { return campos.isEmpty() ? QByteArrayView() : campos[0]; }
    // Field `n` (1-based); empty when the line has fewer fields.
    QByteArrayView campo(int n) const { return n >= 1 && n <= campos.size() ? campos[n - 1] : QByteArrayView(); }
    int nivel() const { return registro ? registro->nivel : -1; }
};

// Turns a check's findings into Achado values, with the field's name from
// the layout, and hands them on.
class Relator {
public:
    explicit Relator(ReceptorDeAchados receptor) : m_receptor(std::move(receptor)) { }

    void relata(qint64 linha, QByteArrayView registro, const QString &descricao) const;
    void relata(const LinhaLida &linha, int campo, const QString &descricao) const;
    void relata(qint64 linha, const RegistroLeiaute &registro, int campo, const QString &descricao) const;

private:
    ReceptorDeAchados m_receptor;
};

// The text of bytes of a Windows-1252 file, for messages.
QString textoDoArquivo(QByteArrayView bytes);

} // namespace orvel::sped
