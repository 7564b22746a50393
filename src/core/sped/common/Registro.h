#pragma once

#include "EscritorSped.h"

#include <QString>

namespace orvel::sped {

// Base of every register: its code and the line builder it writes with.
// Line counts belong to the writer, not to the register.
class TRegistro {
public:
    explicit TRegistro(QString codigo) : m_codigo(std::move(codigo)) {}
    virtual ~TRegistro() = default;

    QString codigo() const { return m_codigo; }
    QString REG() const { return u'|' + m_codigo; }

protected:
    SpedLine linha() const { return SpedLine(m_codigo); }
    static void escreve(EscritorSped &escritor, const SpedLine &line) { escritor.escreve(line); }

private:
    QString m_codigo;
};

// What every block has: its letter, its opening line x001 with the movement
// indicator and its closing line x990 with the block's own line count, the
// closing line included.
class BlocoSped {
public:
    explicit BlocoSped(QChar letra) : m_letra(letra) {}
    virtual ~BlocoSped() = default;

    QChar letra() const { return m_letra; }

protected:
    // IND_MOV "0" when the block has data, "1" when it has none.
    void abre(EscritorSped &escritor, bool comDados) const;
    void fecha(EscritorSped &escritor) const;

private:
    QChar m_letra;
};

} // namespace orvel::sped
