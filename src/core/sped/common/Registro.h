#pragma once

#include "LineSink.h"
#include "SpedLine.h"

#include <QHash>
#include <QString>

namespace orvel::sped {

// Line counts of every register of a file, by register code, filled by the
// registers as they write; the count table and block 9 read it.
using ContagemRegistros = QHash<QString, int>;

// Base of every register: its code and the lines it wrote in this run.
class TRegistro {
public:
    explicit TRegistro(QString codigo) : m_codigo(std::move(codigo)) {}
    virtual ~TRegistro() = default;

    QString codigo() const { return m_codigo; }
    QString REG() const { return u'|' + m_codigo; }
    int cont_linhas() const { return m_cont_linhas; }
    void zera() { m_cont_linhas = 0; }
    void informa(ContagemRegistros &contagem) const { contagem[m_codigo] += m_cont_linhas; }

protected:
    SpedLine linha() const { return SpedLine(m_codigo); }
    void escreve(LineSink &sink, const SpedLine &line)
    {
        sink.line(line.text());
        ++m_cont_linhas;
    }

private:
    QString m_codigo;
    int m_cont_linhas = 0;
};

} // namespace orvel::sped
