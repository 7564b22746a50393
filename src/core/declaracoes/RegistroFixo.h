#pragma once

#include "erros/Erros.h"
#include "fields/Valor.h"
#include "sped/common/LineSink.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <initializer_list>
#include <variant>

namespace orvel::declaracoes {

// Fixed-width records (Sintegra, FCI, the accounting export, Nota da Gente):
// each record is declared once as a list of typed fields, and one writer
// turns a row of values into exactly the record's width or refuses it.

enum class TipoCampo {
    X,         // text: trimmed, left-aligned, padded with blanks
    N,         // digits only: right-aligned, zero-filled, decimals implied
    Data,      // "yyyymmdd"
    Mes,       // "mmyyyy"
    Branco,    // blanks
    Constante, // the declared text itself
};

// How a value longer than its field is treated. By default it is an error:
// a cut code or amount would be a wrong file.
enum class Excesso {
    Erro,
    CortaFim,        // free text (names, addresses, descriptions): the layout keeps its first characters
    UltimosDigitos,  // document numbers above the field (NF-e numbers over 999999 in a 6-digit field)
};

struct CampoFixo {
    const char *nome;
    TipoCampo tipo;
    int largura;
    int decimais = 0;
    Excesso excesso = Excesso::Erro;
    const char *constante = nullptr;
};

// Short-hands for declaring the fields.
constexpr CampoFixo X(const char *nome, int largura, Excesso e = Excesso::Erro)
{
    return {nome, TipoCampo::X, largura, 0, e, nullptr};
}
constexpr CampoFixo N(const char *nome, int largura, int decimais = 0, Excesso e = Excesso::Erro)
{
    return {nome, TipoCampo::N, largura, decimais, e, nullptr};
}
constexpr CampoFixo D(const char *nome) { return {nome, TipoCampo::Data, 8, 0, Excesso::Erro, nullptr}; }
constexpr CampoFixo M(const char *nome) { return {nome, TipoCampo::Mes, 6, 0, Excesso::Erro, nullptr}; }
constexpr CampoFixo B(const char *nome, int largura)
{
    return {nome, TipoCampo::Branco, largura, 0, Excesso::Erro, nullptr};
}
constexpr CampoFixo C(const char *nome, const char *texto, int largura)
{
    return {nome, TipoCampo::Constante, largura, 0, Excesso::Erro, texto};
}

struct RegistroFixo {
    QString nome;                // "50", "60M": named in messages
    QList<CampoFixo> campos;

    int largura() const;
};

// The value of one field. Text given to an N field keeps only its digits
// (a CNPJ stored with punctuation gives its 14 digits; "ISENTO" gives zeros).
// Branco and Constante fields take an empty value.
class ValorCampo {
public:
    ValorCampo() = default;
    ValorCampo(const QString &texto) : m_valor(texto) {}
    ValorCampo(const char *texto) : m_valor(QString::fromUtf8(texto)) {}
    ValorCampo(Valor valor) : m_valor(valor) {}
    ValorCampo(const QDate &data) : m_valor(data) {}

    const std::variant<std::monostate, QString, Valor, QDate> &valor() const { return m_valor; }

private:
    std::variant<std::monostate, QString, Valor, QDate> m_valor;
};

// A value that does not fit its field, named by record, field and document.
class RegistroInvalido : public ErroMostrado {
public:
    using ErroMostrado::ErroMostrado;
};

// One field's text, exactly `campo.largura` characters. Throws
// RegistroInvalido naming the record, the field and `documento` when the
// value does not fit or its kind does not suit the field.
QString formataCampo(const QString &registro, const CampoFixo &campo, const ValorCampo &valor,
                     const QString &documento);

// Writes records of one fixed width to a line sink (which ends each with
// CR LF) and counts them by their first two characters (the record type, so
// "60M", "60A" and "60R" all count as "60").
class EscritorFixo {
public:
    EscritorFixo(sped::LineSink &destino, int largura) : m_destino(destino), m_largura(largura) {}
    // Records of different widths in one file: each is checked against its
    // own declared width.
    explicit EscritorFixo(sped::LineSink &destino) : m_destino(destino), m_largura(0) {}

    // `documento` names the row's document in messages ("nota 123 ...").
    void escreve(const RegistroFixo &registro, std::initializer_list<ValorCampo> valores,
                 const QString &documento = {});
    void escreve(const RegistroFixo &registro, const QList<ValorCampo> &valores, const QString &documento = {});

    int linhas(const QString &tipo) const { return m_porTipo.value(tipo); }
    const QHash<QString, int> &porTipo() const { return m_porTipo; }
    int total() const { return m_total; }

private:
    sped::LineSink &m_destino;
    int m_largura; // 0: each record's own width
    QHash<QString, int> m_porTipo;
    int m_total = 0;
};

} // namespace orvel::declaracoes
