#pragma once

#include "ContasDeServicos.h"

#include <QDate>
#include <functional>
#include <optional>

namespace orvel::cadastros {

// One row of `contaComunicacao`: a communication (model 21) or
// telecommunication (model 22) bill received. Codes are kept as texts, the
// supplier by its person code; the table takes numbers where it has them.
struct ContaComunicacao {
    QString indEmit = QStringLiteral("1");
    QString codPart;
    QString codMod = QStringLiteral("22");
    QString codSit = QStringLiteral("00");
    QString ser, sub, numDoc;
    QDate dtDoc, dtAP;
    Valor vlDoc, vlDesc, vlServ, vlServNt, vlTerc, vlDa, vlBcIcms, vlIcms, vlBcIcmsUf, vlIcmsUf, aliqIcms, vlPis,
        vlCofins;
    QString cstIcms, cfop, tpAssinante;
    // Not shown by the window: null on a new bill, kept by an edit.
    QString codInf, codObs, codCta;
};

struct LinhaContaComunicacao {
    ContaComunicacao conta;
    QString nomeFornecedor;
};

enum class CampoComunicacao { Fornecedor, Numero, Cst, Total, Servico, Cfop };

struct ProblemaComunicacao {
    QString mensagem;
    CampoComunicacao campo;
};

// The items of the data window's lists.
const QList<ItemDeCodigo> &emitentesComunicacao();
const QList<ItemDeCodigo> &modelosComunicacao();
const QList<ItemDeCodigo> &situacoesComunicacao();
const QList<ItemDeCodigo> &tiposDeAssinante();

// The communication bill registration: loads, checks and saves rows of
// `contaComunicacao`. A bill is identified by its number and supplier; every
// write runs in one transaction and is written to the event log.
class CadastroContaComunicacao {
public:
    CadastroContaComunicacao(Database &db, int cdUsuario = 0) : m_db(db), m_usuario(cdUsuario) {}

    // Every bill, by entry date and number.
    QList<LinhaContaComunicacao> lista();
    std::optional<ContaComunicacao> carrega(const QString &numDoc, const QString &codPart);
    bool existe(const QString &numDoc, const QString &codPart);

    // Entry CFOPs (four characters, beginning with 1 or 2) and service CSTs
    // (three characters, beginning with 0) the lists offer.
    QStringList cfopsDeEntrada();
    QStringList csts();

    // The checks before a save, in the window's order, then a duplicate of a
    // new bill. Empty when the bill may be saved.
    std::optional<ProblemaComunicacao> verifica(const ContaComunicacao &conta, bool novo);
    // Checks and saves in one transaction: a new bill is inserted; an edited
    // one is deleted by number and supplier and inserted again. Throws
    // ErroMostrado with the check's message.
    void salva(const ContaComunicacao &conta, bool novo);
    void exclui(const QString &numDoc, const QString &codPart);

private:
    Database &m_db;
    int m_usuario;
};

// The list's search: the kinds, in order, and the values offered for each
// (empty for free text).
QStringList tiposDeBuscaComunicacao();
QStringList valoresDeBuscaComunicacao(int tipo);
// True for the kinds whose value is a date.
bool buscaComunicacaoPorData(int tipo);
// A predicate on the loaded rows; empty (no filter) when the value gives no
// condition: a code that is not a whole number of 0 or more, an invalid date.
using FiltroComunicacao = std::function<bool(const LinhaContaComunicacao &)>;
FiltroComunicacao filtroComunicacao(int tipo, const QString &valor);

} // namespace orvel::cadastros
