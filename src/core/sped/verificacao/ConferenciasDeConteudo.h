#pragma once

#include "Conferencias.h"

namespace orvel::sped {

// What the guide asks of each field's value: required fields filled, codes
// within their lists, document dates not after the period, and a cancelled,
// denied or unused document (COD_SIT 02 to 05) with only its identification.
class ConferenciaDeConteudo : public Conferencia {
public:
    ConferenciaDeConteudo(const LeiauteSped &leiaute, const Relator &relator);
    void linha(const LinhaLida &linha) override;

private:
    struct Cancelamento {
        int campoSituacao = 0;
        QList<bool> permitido; // by field, 0-based
    };
    void confereCancelado(const LinhaLida &linha, const Cancelamento &regra);

    QHash<const RegistroLeiaute *, Cancelamento> m_cancelamentos;
    QDate m_fimDoPeriodo;
};

// Electronic documents (NF-e, NFC-e, CT-e, CT-e OS, NF3e, BP-e): a series of
// three characters, and an access key whose check digit is right and whose
// model, series, number and issuer agree with the line.
class ConferenciaDeDocumentosEletronicos : public Conferencia {
public:
    ConferenciaDeDocumentosEletronicos(const LeiauteSped &leiaute, const Relator &relator);
    void linha(const LinhaLida &linha) override;

private:
    void confereChave(const LinhaLida &linha, int campoChave, QByteArrayView serie);
    QByteArray cnpjDoEmitente(const LinhaLida &linha) const;

    struct Documento {
        int modelo, serie, chave; // field numbers; chave 0: the register has no key
    };
    QHash<const RegistroLeiaute *, Documento> m_documentos;
    Estabelecimentos m_estabelecimentos;
    QByteArray m_cnpjDoArquivo;
    // Participant code (with its establishment) -> CNPJ, or CPF after "000".
    QHash<QByteArray, QByteArray> m_participantes;
};

// The layout's arithmetic within one line: a tax value against base times
// rate (C175's VL_PIS), a field against a sum of the others (E110's balance,
// 0111's total).
class ConferenciaDeCalculos : public Conferencia {
public:
    ConferenciaDeCalculos(const LeiauteSped &leiaute, const Relator &relator);
    void linha(const LinhaLida &linha) override;

private:
    struct Calculo {
        const CalculoLeiaute *regra;
        int base, aliquota, valor;
    };
    struct Identidade {
        const IdentidadeLeiaute *regra;
        int campo;
        QList<QPair<int, int>> termos; // sign and field number
    };
    QHash<const RegistroLeiaute *, QList<Calculo>> m_calculos;
    QHash<const RegistroLeiaute *, QList<Identidade>> m_identidades;
};

// A document's analytic lines (C190) against its items (C170) of the same
// key, where the document has items.
class ConferenciaDeAnaliticos : public Conferencia {
public:
    ConferenciaDeAnaliticos(const LeiauteSped &leiaute, const Relator &relator);
    void linha(const LinhaLida &linha) override;

private:
    struct Aberto {
        const AnaliticoLeiaute *regra;
        const RegistroLeiaute *registro; // the document
        bool temItens = false;
        QHash<QByteArray, QList<Valor>> somas; // by key, one sum per field
    };
    QByteArray chave(const LinhaLida &linha, const RegistroLeiaute &r, const AnaliticoLeiaute &regra) const;

    QList<QPair<const AnaliticoLeiaute *, const RegistroLeiaute *>> m_regras; // with the document register
    QList<Aberto> m_abertos;
};

// Children the layout requires under each line of their parent (C501 and
// C505 under C500, M410 under M400).
class ConferenciaDeFilhos : public Conferencia {
public:
    ConferenciaDeFilhos(const LeiauteSped &leiaute, const Relator &relator);
    void linha(const LinhaLida &linha) override;
    void fim(qint64 ultimaLinha) override;

private:
    struct Pai {
        const FilhoObrigatorio *regra;
        const RegistroLeiaute *registro;
        qint64 linha;
        bool achado;
    };
    void fecha(int nivel);

    QList<QPair<const FilhoObrigatorio *, const RegistroLeiaute *>> m_regras; // with the parent register
    QList<Pai> m_abertos;
};

// Register 1010's answer for the card and payment-intermediary sales
// (IND_CART) against the file's register 1601 lines: "S" needs at least one
// line, "N" allows none. Layouts without 1601 (periods before 2022) are not
// checked here.
class ConferenciaDoQuestionario : public Conferencia {
public:
    ConferenciaDoQuestionario(const LeiauteSped &leiaute, const Relator &relator);
    void linha(const LinhaLida &linha) override;
    void fim(qint64 ultimaLinha) override;

private:
    const RegistroLeiaute *m_questionario = nullptr; // 1010
    const RegistroLeiaute *m_respondido = nullptr;   // 1601
    int m_campo = 0;                                 // IND_CART
    qint64 m_linhaDaResposta = 0;
    QByteArray m_resposta;
    qint64 m_primeiraLinha = 0; // of 1601
    qint64 m_linhas = 0;
};

} // namespace orvel::sped
