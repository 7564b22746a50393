#pragma once

#include "db/Database.h"
#include "fields/Valor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orvel {
class LeitorXml;
}

namespace orvel::cadastros {

// One row of `CTE`: a freight document received (road cargo conhecimento,
// model 08, or CT-e, model 57). Codes are kept as the table stores them.
struct CTe {
    QString indOper = QStringLiteral("0");
    QString indEmit = QStringLiteral("1");
    QString codPart;
    QString codMod = QStringLiteral("57");
    QString codSit = QStringLiteral("00");
    QString ser, sub, numDoc, chvCte;
    QDate dtDoc, dtAP;
    QString tpCte, chvCteRef;
    Valor vlDoc, vlDesc;
    QString indFrt;
    Valor vlServ, vlBcIcms, vlIcms, vlNt;
    QString codCta, cst;
    Valor aliqIcms;
    QString cfop, codMunOrig, codMunDest;
};

// A row of the list: the document and its carrier's name.
struct LinhaCTe {
    CTe cte;
    QString nomeParticipante;
};

// The field a check's message is about (where the window puts the focus).
enum class CampoCTe {
    Participante, Numero, Serie, DataEmissao, Chave, TipoCTe, Frete, Total, Servico, Cfop, Cst,
    MunicipioOrigem, MunicipioDestino,
};

struct ProblemaCTe {
    QString mensagem;
    CampoCTe campo;
};

// A carrier that may issue freight documents to the company.
struct Transportadora {
    QString codigo;
    QString nome;
    QString documento; // CNPJ, or CPF for a person, as stored (may carry punctuation)
};

struct Municipio {
    QString codigo, nome, uf;
};

// What a CT-e XML gives: the document, the CNPJ of its issuer, and whether a
// carrier with that CNPJ is registered (the carrier is empty when not).
struct CTeDoXml {
    CTe cte;
    QString cnpjEmitente;
    bool transportadoraEncontrada = false;
};

// Messages the registration shows.
extern const char *const kMsgCteDuplicado;
extern const char *const kMsgXmlCteInvalido;

// The freight document registration: loads, checks and saves rows of `CTE`.
// A document is identified by its number and carrier; every write runs in
// one transaction.
class CadastroCTe {
public:
    explicit CadastroCTe(Database &db) : m_db(db) {}

    // The documents taken in the period (by acquisition date), by number.
    QList<LinhaCTe> lista(const Period &periodo);
    std::optional<CTe> carrega(const QString &numDoc, const QString &codPart);
    bool existe(const QString &numDoc, const QString &codPart);

    // Every municipality, by name, and the company's own (the usual
    // destination of the freight it takes).
    QList<Municipio> municipios();
    QString municipioDaEmpresa();

    // Every carrier, by code.
    QList<Transportadora> transportadoras();
    // The carrier whose CNPJ or CPF has these digits, compared digits to
    // digits whatever punctuation the registration keeps.
    std::optional<Transportadora> transportadoraDoDocumento(const QString &digitos);

    // The checks before a save, in the window's order: the key's CNPJ
    // against the carrier's, a duplicate of a new document, then the two
    // groups of field checks (the second group's message wins when both
    // fail). Empty when the document may be saved.
    std::optional<ProblemaCTe> verifica(const CTe &cte, bool novo);

    // The CFOP's and the CST's own checks (the window runs them when the
    // field is left).
    std::optional<ProblemaCTe> verificaCfop(const QString &cfop);
    std::optional<ProblemaCTe> verificaCst(const QString &cst);

    // Checks and saves in one transaction (insert when new, else update by
    // number and carrier). Throws ErroMostrado with the check's message.
    void salva(const CTe &cte, bool novo);
    // Throws when the row cannot be deleted.
    void exclui(const QString &numDoc, const QString &codPart);

    // Maps a CT-e XML to a document (model 57, issuer third party). Throws
    // XmlInvalido when the document is not a CT-e.
    CTeDoXml leXml(const LeitorXml &xml);
    CTeDoXml leArquivoXml(const QString &caminho);

private:
    std::optional<ProblemaCTe> grupo1(const CTe &cte, const std::optional<Transportadora> &transportadora);
    std::optional<ProblemaCTe> grupo2(const CTe &cte);
    bool municipioExiste(const QString &codigo);

    Database &m_db;
};

// The list's search: the kinds, in order, and the values offered for each
// (empty for free text).
QStringList tiposDeBuscaCTe();
QStringList valoresDeBuscaCTe(int tipo);
// The texts the grid shows for the codes of IND_OPER, IND_EMIT and IND_FRT.
QString textoIndOper(const QString &codigo);
QString textoIndEmit(const QString &codigo);
QString textoIndFrt(const QString &codigo);

// A predicate on the loaded rows for a search kind and value; empty (no
// filter) when the value is empty, or is not a date for the date kinds.
using FiltroCTe = std::function<bool(const LinhaCTe &)>;
FiltroCTe filtroCTe(int tipo, const QString &valor);

// The namespace of CT-e documents.
QString namespaceCTe();

} // namespace orvel::cadastros
