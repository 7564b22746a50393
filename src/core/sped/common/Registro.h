#pragma once

#include "EscritorSped.h"
#include "db/Database.h"

#include <QList>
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
    // A table of codes (0450, 0460): one line per code of column 0 with its
    // text of column 1. The layout keys the table by code, so a code met
    // again with another text (two documents wording it differently) keeps
    // the first.
    void escreveUmPorCodigo(Cursor &c, EscritorSped &escritor) const;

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

// A block of one file, given that file's generation context (what its
// blocks share: connection, parameters, what an earlier block learned).
template <typename Contexto>
class BlocoDoArquivo : public BlocoSped {
public:
    using BlocoSped::BlocoSped;

    // Whether the block belongs to the file at all for these parameters.
    virtual bool presente(const Contexto &) const { return true; }
    virtual void Gerar(Contexto &ctx, EscritorSped &escritor) = 0;
};

// A block whose registers this program does not write: the opening line
// without data (IND_MOV "1") and the closing line.
template <typename Contexto>
class BlocoSemDados : public BlocoDoArquivo<Contexto> {
public:
    using BlocoDoArquivo<Contexto>::BlocoDoArquivo;
    void Gerar(Contexto &, EscritorSped &escritor) override
    {
        this->abre(escritor, false);
        this->fecha(escritor);
    }
};

// One step of a file: a block and the progress reached when it ends.
template <typename Contexto>
struct EtapaDoArquivo {
    BlocoDoArquivo<Contexto> *bloco;
    int percentual;
};

// Writes the blocks of a file in order, from `percentual` on; each block
// sees its own share of the progress in the context.
template <typename Contexto>
void geraBlocos(const QList<EtapaDoArquivo<Contexto>> &etapas, Contexto &ctx, EscritorSped &escritor,
                const Progress &progresso, int percentual)
{
    for (const EtapaDoArquivo<Contexto> &etapa : etapas) {
        ctx.progresso = progresso.faixa(percentual, etapa.percentual);
        if (etapa.bloco->presente(ctx))
            etapa.bloco->Gerar(ctx, escritor);
        percentual = etapa.percentual;
        progresso.at(percentual);
    }
}

} // namespace orvel::sped
