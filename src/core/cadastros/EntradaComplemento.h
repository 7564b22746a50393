#pragma once

#include "db/Database.h"
#include "fields/Valor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace orvel {
class LeitorXml;
}

namespace orvel::cadastros {

// A supplier as the complement window lists it.
struct FornecedorComplemento {
    qint64 cdPessoa = 0;
    QString nome;
    QString documento; // CNPJ of a company, CPF of a person, as stored
    QString uf;        // the address's state; empty when not registered
};

// An NF-e of ICMS complement (purpose 2) as it will be booked: one header of
// status "Y", situation 6, without items.
struct TNotaXML {
    QString lancamento; // the note's number, nine digits
    QString chave;      // the 44-digit access key
    qint64 cdPessoa = 0;
    QDate emissao;
    QDate entrada;
    QString uf;
    QString CFOP;
    QString modelo;
    QString serie;
    QString codigoMunicipio;
    QString documentoEmitente; // CNPJ or CPF digits of the issuer
    Valor bcICMS, vICMS;
    Valor bcSUBSTITUTO, vSUBSTITUTO;
};

// Messages of the complement entry.
extern const char *const kMsgXmlNaoDistribuicao;
extern const char *const kMsgNaoComplementar;
extern const char *const kMsgOutroFornecedor;

// The entry of ICMS complement notes: reads the authorised XML, checks the
// note and books or removes it in `Lancto`, each in one transaction.
class EntradaComplemento {
public:
    explicit EntradaComplemento(Database &db) : m_db(db) {}

    // Every supplier, by name.
    QList<FornecedorComplemento> fornecedores();
    // The company's own state (`configuracao.dsUF`).
    QString ufDaEmpresa();

    // The note of an authorised NF-e distribution file (nfeProc), issued by
    // `fornecedor` and received on `entrada`. Throws ErroMostrado: XmlInvalido
    // when the file is not a distribution XML, and the window's messages when
    // it is not a complement, comes from another issuer, or the supplier has
    // no state to choose the CFOP by.
    TNotaXML leXml(const LeitorXml &xml, const FornecedorComplemento &fornecedor, const QDate &entrada);
    TNotaXML leArquivoXml(const QString &caminho, const FornecedorComplemento &fornecedor, const QDate &entrada);

    // What keeps the note from being booked, or nothing: the key (44 digits,
    // its check digit, the note's number and issuer), the dates, and a note
    // already booked.
    std::optional<QString> verifica(const TNotaXML &nota);
    // Checks and inserts the header in one transaction. Throws ErroMostrado
    // with a check's message, DatabaseError when the insert fails.
    void salva(const TNotaXML &nota);
    // Deletes the complement entry of that number and supplier; false when
    // there was none.
    bool exclui(const QString &lancamento, qint64 cdPessoa);

private:
    Database &m_db;
};

// The namespace of NF-e documents.
QString namespaceNFe();

} // namespace orvel::cadastros
