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

// Hands `fecha` each entry opened by a register of level `nivel` or deeper,
// which can get no more children now that a line of that level has come,
// and drops it.
template <typename Aberto, typename Fecha>
void fechaDoNivel(QList<Aberto> &abertos, int nivel, Fecha fecha)
{
    abertos.removeIf([&](const Aberto &a) {
        if (a.registro->nivel < nivel)
            return false;
        fecha(a);
        return true;
    });
}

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
// nothing after 9999; every block the file's period and content require.
class ConferenciaDeHierarquia : public Conferencia {
public:
    ConferenciaDeHierarquia(const LeiauteSped &leiaute, const Relator &relator);
    void linha(const LinhaLida &linha) override;
    void fim(qint64 ultimaLinha) override;

private:
    void mudaDeBloco(const LinhaLida &linha);
    void fechaBloco();
    QByteArray codigoNaOrdem(int ordem) const { return m_leiaute.registros().at(ordem).codigo; }
    bool blocoExigido(char bloco) const;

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
    QDate m_inicioDoPeriodo;
    QSet<QByteArray> m_condicionantes; // registers that make a block required
    QSet<QByteArray> m_vistos;         // those of them the file has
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
// ended (0300's account before 0500) wait for it. In EFD Contribuições the
// codes of an establishment (0140) serve only its own documents. Declared
// codes that no register uses are reported where the layout asks it.
class ConferenciaDeReferencias : public Conferencia {
public:
    ConferenciaDeReferencias(const LeiauteSped &leiaute, const Relator &relator);
    void linha(const LinhaLida &linha) override;
    void fim(qint64 ultimaLinha) override;

private:
    struct Declaracao {
        qint64 linha = 0;
        bool usada = false;
    };
    struct Declarados {
        const RegistroLeiaute *registro;
        int campo = 0;
        bool porEstabelecimento = false; // declared under 0140
        bool completo = false;
        // "establishment|code" -> where it is declared and whether it is used
        QHash<QByteArray, Declaracao> codigos;
        QSet<QByteArray> semEstabelecimento; // every code, for uses outside any establishment
        QSet<QByteArray> usadosSemEstabelecimento;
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
        QByteArray estabelecimento;
        QByteArray codigo;
    };
    void confere(const Pendente &uso);
    void completaAte(char bloco);

    Estabelecimentos m_estabelecimentos;
    QList<Declarados> m_declarados;
    QHash<const RegistroLeiaute *, QList<Uso>> m_usos;
    QList<Pendente> m_pendentes;
};

// A register's totals against the sum of a field of its children (C100
// against its C190, M400 against its M410), where the layout ties them.
class ConferenciaDeTotais : public Conferencia {
public:
    using Conferencia::Conferencia;
    void linha(const LinhaLida &linha) override;
    void fim(qint64 ultimaLinha) override;

private:
    struct Soma {
        const TotalLeiaute *regra;
        const RegistroLeiaute *registro;
        qint64 linha;
        int campo;
        int campoFilho;
        Valor declarado;
        Valor soma;
    };
    void fecha(int nivel);

    QList<Soma> m_somas; // of the registers still open, outermost first
};

} // namespace orvel::sped
