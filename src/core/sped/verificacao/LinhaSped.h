#pragma once

#include "Achado.h"
#include "LeiauteSped.h"

#include "fields/Valor.h"

#include <QDate>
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

    void relata(qint64 linha, QByteArrayView registro, const QString &descricao,
                Gravidade gravidade = Gravidade::Erro) const;
    void relata(const LinhaLida &linha, int campo, const QString &descricao,
                Gravidade gravidade = Gravidade::Erro) const;
    void relata(qint64 linha, const RegistroLeiaute &registro, int campo, const QString &descricao,
                Gravidade gravidade = Gravidade::Erro) const;

private:
    ReceptorDeAchados m_receptor;
};

// Which establishment the lines belong to. In EFD Contribuições each 0140
// declares its own participants, units and items, and the blocks name the
// establishment of their documents in their x010 line (C010's CNPJ); in EFD
// ICMS/IPI the whole file is one establishment.
class Estabelecimentos {
public:
    void linha(const LinhaLida &linha);
    // The establishment declaring block 0's codes now (0140's CNPJ).
    const QByteArray &doBloco0() const { return m_bloco0; }
    // The establishment of the documents now; empty outside block 0 when
    // the block names none.
    const QByteArray &emUso() const { return m_bloco == '0' ? m_bloco0 : m_documentos; }

private:
    char m_bloco = 0;
    QByteArray m_bloco0;
    QByteArray m_documentos;
};

// The text of bytes of a Windows-1252 file, for messages.
QString textoDoArquivo(QByteArrayView bytes);
// An amount field's value; empty when the field is empty or no number.
std::optional<Valor> valorDoCampo(QByteArrayView v);
// A ddmmyyyy field's date; invalid when it is none.
QDate dataDoCampo(QByteArrayView v);

} // namespace orvel::sped
