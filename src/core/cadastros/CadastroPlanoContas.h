#pragma once

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvel::cadastros {

// A CFOP booked to an account, with its description.
struct CfopDaConta {
    QString cfop;
    QString descricao;
};

// One account of `tb_Registro0500SPED` (register 0500 of the PIS/COFINS
// file) and the CFOPs whose operations are booked to it.
struct ContaContabil {
    qint64 id = 0;
    QDate dtInclusao;           // DT_ALT
    QString codigo;             // COD_CTA
    QString nome;               // NOME_CTA
    QString tipo;               // IND_CTA: "A" analytic, "S" synthetic, empty when not chosen
    QString natureza;           // COD_NAT_CC: "01" to "05" or "09", empty when not chosen
    QString nivel;              // NIVEL
    QString contaRelacionada;   // COD_CTA_REF
    QString cnpjEstabelecimento; // CNPJ_EST, digits only
    QList<CfopDaConta> cfops;
};

// How the list is filtered: every account by level, or those whose code,
// name or related account begins with the text.
enum class FiltroConta { Todos, Codigo, Nome, ContaRelacionada };

QStringList tiposDeFiltroConta();
QStringList naturezasDeConta(); // "01 - Contas de ativo", ... "09 - Outras"
QStringList tiposDeConta();     // "A - Analítica (Conta)", "S - Sintética (Grupo de contas)"

// Messages the registration shows.
extern const char *const kMsgContaCamposObrigatorios;
extern const char *const kMsgContaDuplicada;
extern const char *const kMsgContaComCfops;
extern const char *const kMsgCfopNaoEncontrado;
extern const char *const kMsgCfopInvalido;

// The chart of accounts: loads, checks, saves and deletes accounts with
// their CFOP links, each write in one transaction with its event log row.
class CadastroPlanoContas {
public:
    // `cdUsuario` goes into the event log of every change.
    CadastroPlanoContas(Database &db, int cdUsuario) : m_db(db), m_cdUsuario(cdUsuario) {}

    // The accounts of the filter (without their CFOPs). The text is trimmed
    // and cut to 40 characters; it is bound, never placed into the SQL.
    QList<ContaContabil> lista(FiltroConta filtro, const QString &texto);
    QList<CfopDaConta> cfopsDaConta(qint64 id);

    // The CFOP's description; empty when there is no such CFOP.
    std::optional<QString> descricaoCfop(const QString &cfop);
    // The account holding the CFOP: its related account text (how the window
    // names an account to the user). Empty when no account holds it;
    // `excetoConta` leaves that account out.
    std::optional<QString> contaDoCfop(const QString &cfop, qint64 excetoConta = 0);

    // The checks of a save, new or changed alike: the required fields, the
    // type and nature, a code no other account has, and CFOPs no other
    // account holds; a new account needs at least one CFOP (a changed one may
    // lose them all: that is how an account is emptied before its deletion).
    // Empty when the account may be saved.
    std::optional<QString> verifica(const ContaContabil &conta, bool nova);

    // Checks, then saves. Throws ErroMostrado with the check's message, or
    // the database's error (the transaction rolled back). `inclui` returns
    // the key the database gave the new row.
    qint64 inclui(const ContaContabil &conta);
    void altera(const ContaContabil &conta);
    // Refuses (ErroMostrado, kMsgContaComCfops) an account that CFOPs are
    // linked to: the links would be left pointing at nothing.
    void exclui(qint64 id);

private:
    SqlParams parametros(const ContaContabil &conta) const;
    void gravaCfops(qint64 id, const QList<CfopDaConta> &cfops);
    void registra(const char *evento, const QString &contaRelacionada);

    Database &m_db;
    int m_cdUsuario;
};

} // namespace orvel::cadastros
