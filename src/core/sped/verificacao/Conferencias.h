#pragma once

#include "LinhaSped.h"
#include "fields/Valor.h"

#include <QMap>
#include <QSet>

namespace orvel::sped {

// One kind of check over the lines of a SPED file, fed line by line in file
// order and told when the file ends. Each keeps only what its rule needs
// (counts, the open document, the declared codes), never the lines.
class Conferencia {
public:
    Conferencia(const LeiauteSped &leiaute, const Relator &relator) : m_leiaute(leiaute), m_relator(relator) { }
    virtual ~Conferencia() = default;

    virtual void linha(const LinhaLida &linha) = 0;
    virtual void fim(qint64 ultimaLinha) { Q_UNUSED(ultimaLinha) }

protected:
    const LeiauteSped &m_leiaute;
    const Relator &m_relator;
};

// Field count, size and kind (numbers with comma decimals, dates ddmmyyyy)
// of every field of a register the layout knows.
class ConferenciaDeCampos : public Conferencia {
public:
    using Conferencia::Conferencia;
    void linha(const LinhaLida &linha) override;

private:
    void conferePeriodo(const LinhaLida &linha);
};

// Where each line stands: inside its parent register, in the layout's order
// of registers and blocks, every block opened by x001 and closed by x990,
// nothing after 9999.
class ConferenciaDeHierarquia : public Conferencia {
public:
    using Conferencia::Conferencia;
    void linha(const LinhaLida &linha) override;
    void fim(qint64 ultimaLinha) override;

private:
    void mudaDeBloco(const LinhaLida &linha);
    void fechaBloco();
    QByteArray codigoNaOrdem(int ordem) const { return m_leiaute.registros().at(ordem).codigo; }

    struct Inicio {
        qint64 linha = 0;
        QByteArray registro;
    };
    QMap<char, Inicio> m_inicioDoBloco;
    QList<int> m_ultimoNoNivel; // layout position of the last register seen at each level
    char m_bloco = 0;
    bool m_blocoFechado = false;
    qint64 m_ultimaLinhaDoBloco = 0;
    QByteArray m_ultimoRegistroDoBloco;
    bool m_encerrado = false;
};

// The counts the file declares against its real lines: each x990 against its
// block, 9900 against each register, 9999 against the file, and each block's
// movement indicator (x001) against its content.
class ConferenciaDeContagens : public Conferencia {
public:
    using Conferencia::Conferencia;
    void linha(const LinhaLida &linha) override;
    void fim(qint64 ultimaLinha) override;

private:
    struct Declaracao {
        qint64 linha = 0;
        QByteArray registro;
        QByteArray valor;
    };
    struct Bloco {
        qint64 linhas = 0;
        qint64 dados = 0;
        Declaracao abertura;
        Declaracao fechamento;
    };
    struct Registro {
        qint64 linhas = 0;
        qint64 primeiraLinha = 0;
    };
    void confereBloco(char letra, const Bloco &bloco) const;
    void confereIndicador(char letra, const Bloco &bloco) const;
    void confere9900() const;

    QMap<char, Bloco> m_blocos;
    QMap<QByteArray, Registro> m_registros;
    QMap<QByteArray, Declaracao> m_declarados9900;
    Declaracao m_total;
    qint64 m_linhas = 0;
};

// Codes used by the registers (participants, items, units, texts, accounts)
// against those declared in block 0. Uses met before the declaring block has
// ended (0300's account before 0500) wait for it.
class ConferenciaDeReferencias : public Conferencia {
public:
    ConferenciaDeReferencias(const LeiauteSped &leiaute, const Relator &relator);
    void linha(const LinhaLida &linha) override;
    void fim(qint64 ultimaLinha) override;

private:
    struct Declarados {
        QByteArray registro;
        int campo = 0;
        QSet<QByteArray> codigos;
        bool completo = false;
        QByteArray pai;                // a line of it opens a new group of declarations
        QHash<QByteArray, qint64> noGrupo; // the group's codes and the lines declaring them
    };
    void declara(const LinhaLida &linha, Declarados &d);
    struct Uso {
        int declarados;
        int campo;
    };
    struct Pendente {
        qint64 linha;
        const RegistroLeiaute *registro;
        int campo;
        int declarados;
        QByteArray codigo;
    };
    void confere(qint64 linha, const RegistroLeiaute &registro, int campo, int declarados, const QByteArray &codigo);
    void completaAte(char bloco);

    QList<Declarados> m_declarados;
    QHash<const RegistroLeiaute *, QList<Uso>> m_usos;
    QList<Pendente> m_pendentes;
};

// A document's totals against the sum of its analytic lines (C100 against
// its C190), where the layout ties them.
class ConferenciaDeTotais : public Conferencia {
public:
    using Conferencia::Conferencia;
    void linha(const LinhaLida &linha) override;
    void fim(qint64 ultimaLinha) override;

private:
    struct Soma {
        const TotalLeiaute *regra;
        int campo;
        int campoFilho;
        Valor declarado;
        Valor soma;
    };
    void fechaDocumento();

    const RegistroLeiaute *m_documento = nullptr;
    qint64 m_linhaDoDocumento = 0;
    QList<Soma> m_somas;
};

} // namespace orvel::sped
