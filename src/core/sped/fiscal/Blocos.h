/*
 * Declares a block that writes only two lines, whose registers are named by the letter plus 001
 * and 990. Each subclass below supplies just its letter, so every block it names writes the same
 * two-line shape.
 */
#pragma once

#include "sped/common/Registro.h"

namespace orvel::sped {

// A block that, for now, writes only its opening line (without data,
// IND_MOV "1") and its closing line (count 2).
class BlocoSemMovimento {
public:
    explicit BlocoSemMovimento(const QString &letra)
        : m_abertura(letra + QStringLiteral("001")), m_encerramento(letra + QStringLiteral("990"))
    {
    }
    virtual ~BlocoSemMovimento() = default;

    void Gerar(LineSink &sink);
    // Always false; nothing in the class tracks data.
    bool existe_movimento() const { return false; }
    // 0 until Gerar runs and 2 after it; Total_linhas returns the same value.
    int cont_linhas() const { return m_cont_linhas; }
    int Total_linhas() const { return m_cont_linhas; }
    void informa(ContagemRegistros &contagem) const;

private:
    class Registro : public TRegistro {
    public:
        using TRegistro::TRegistro;
        // The line's single field is the number passed in.
        void Gerar(LineSink &sink, int valor) { escreve(sink, linha().add(valor)); }
    };

    Registro m_abertura;
    Registro m_encerramento;
    int m_cont_linhas = 0;
};

class TBlocoB : public BlocoSemMovimento {
public:
    TBlocoB() : BlocoSemMovimento(QStringLiteral("B")) {}
};
class TBlocoC : public BlocoSemMovimento {
public:
    TBlocoC() : BlocoSemMovimento(QStringLiteral("C")) {}
};
class TBlocoD : public BlocoSemMovimento {
public:
    TBlocoD() : BlocoSemMovimento(QStringLiteral("D")) {}
};
class TBlocoE : public BlocoSemMovimento {
public:
    TBlocoE() : BlocoSemMovimento(QStringLiteral("E")) {}
};
class TBlocoG : public BlocoSemMovimento {
public:
    TBlocoG() : BlocoSemMovimento(QStringLiteral("G")) {}
};
class TBlocoH : public BlocoSemMovimento {
public:
    TBlocoH() : BlocoSemMovimento(QStringLiteral("H")) {}
};
class TBlocoK : public BlocoSemMovimento {
public:
    TBlocoK() : BlocoSemMovimento(QStringLiteral("K")) {}
};
class TBloco1 : public BlocoSemMovimento {
public:
    TBloco1() : BlocoSemMovimento(QStringLiteral("1")) {}
};

} // namespace orvel::sped
