#pragma once

#include "app/Session.h"
#include "db/Database.h"
#include "fields/Valor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orvel::cadastros {

// The option of the note query window: viewing needs "V", any change "A".
constexpr int kOpcaoConsultaNotas = 22;

// A document is its number, its status and its person, everywhere.
struct ChaveDocumento {
    QString dsLancamento;
    QString dsStatus;
    qint64 cdPessoa = 0;
};

// A note of the period as the SPED layout names its header fields.
struct NotaConsultada {
    ChaveDocumento chave;
    QString IND_OPER;  // "0" entry, "1" exit
    QString dsEmitente;
    QString PART;      // the participant's name
    QString COD_MOD, COD_SIT, SER, dsLancamento_1, CHV_NFE, IND_PGTO, IND_FRT, CFOP;
    QDate DT_DOC, DT_E_S;
    Valor VL_DOC, VL_DESC, VL_MERC, VL_FRT, VL_SEG, VL_OUT_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST,
        VL_IPI, VL_PIS, VL_COFINS;

    QString IND_EMI() const;       // "Emissão própria" or "Terceiros"
    QString situacao() const;      // the text of COD_SIT
    QString tipoFrete() const;     // the text of IND_FRT
    QString tipoMovimento() const; // "Entrada" or "Saída"
    bool entrada() const { return IND_OPER == u"0"; }
};

// An item of a note, with what the declarant's view needs of its product.
struct ItemConsultado {
    qint64 NUM_ITEM = 0; // cdIteLcto
    qint64 COD_ITEM = 0; // cdProduto
    QString DESCR, dsStatus, UND;
    Valor QTD, VL_ITEM, VL_DESC;
    QString CST_ICMS, CFOP;
    Valor VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST;
    QString CST_IPI;
    Valor VL_BC_IPI, ALIQ_IPI, VL_IPI;
    QString CST_PIS;
    Valor VL_BC_PIS, ALIQ_PIS, VL_PIS;
    QString CST_COFINS;
    Valor VL_BC_COFINS, ALIQ_COFINS, VL_COFINS;
    QString CST_ICMS_SPED;
    QString situacaoDoProduto; // produto.dsSituacaoTributaria
    QString tipoDoItem;        // produto.dsTipo_Item
};

// What the note dialog may change.
struct AlteracaoNota {
    qint64 cdPessoa = 0; // the participant: another code moves the whole document
    QString dsModelo, dsSerie, dsCFOP, nrChvAcesso;
    QDate dtEfetiva;
    Valor vlPis, vlCofins;
};

// What the item dialog may change. The ICMS value is not typed: it is
// base x rate / 100, rounded to the cent.
struct AlteracaoItem {
    QString dsCST, dsCFOP;
    Valor baseIcms, aliquotaIcms, baseSt, aliquotaSt, icmsSt;
    QString cstPis;
    Valor basePis, aliquotaPis, pis;
    QString cstCofins;
    Valor baseCofins, aliquotaCofins, cofins;
};

// The field a check's message is about (where the dialog puts the focus).
enum class CampoNota { Chave, Participante, Cfop, CstIcms, CstPis, CstCofins };

struct ProblemaNota {
    QString mensagem;
    CampoNota campo;
};

// Where an item sits: the participant's and the company's states and
// whether its note is an entry (the CFOP checks), and the note's status and
// CFOP (whether the declarant's view applies).
struct ContextoItem {
    QString ufParticipante, ufEmpresa;
    bool entrada = false;
    QString dsStatus, cfopNota;
    bool valemonte = false; // configuracao.campo_19
};

// The lower panel of the item dialog: the ICMS the SPED Fiscal file will
// carry for the item under the declarant's view. Hidden when it says the
// same as the item.
struct PreviaDeclarante {
    bool visivel = false;
    QString cst;
    Valor baseIcms, aliquotaIcms, icms, baseSt, aliquotaSt, icmsSt;
};

// Whether the declarant's view applies to a note of this status and CFOP.
bool aplicaEnfoqueDeclarante(const QString &dsStatus, const QString &cfopNota);
// The panel for an item as the dialog holds it.
PreviaDeclarante previaDoDeclarante(const ContextoItem &contexto, const ItemConsultado &item);

// The ICMS of an item: base x rate / 100, to the cent.
Valor icmsDoItem(Valor base, Valor aliquota);

// The layout's document models, "01 Nota Fiscal" to "59 ...", as the note
// dialog lists them (the model is the first word).
QStringList modelosDeDocumento();

// The searches of the two grids: kinds, values offered (empty for free
// text), and the predicate (empty when the value removes the filter).
QStringList tiposDeBuscaNota();
QStringList valoresDeBuscaNota(int tipo);
std::function<bool(const NotaConsultada &)> filtroNota(int tipo, const QString &valor);
QStringList tiposDeBuscaItem();
std::function<bool(const ItemConsultado &)> filtroItem(int tipo, const QString &valor);

// Messages of the correction.
extern const char *const kMsgFalhaAoSalvar;
extern const char *const kMsgSemDireitoDeAlterar;

// The query and correction of the period's notes. Each save is one
// transaction with its event log row; a participant change moves the
// document's key in every table that holds it.
class CorrecaoNotas {
public:
    CorrecaoNotas(Database &db, const Session &sessao) : m_db(db), m_sessao(sessao) {}

    // Entries by effective date and exits by issue date, of the models the
    // SPED Fiscal file declares, or with a CFOP or an access key.
    QList<NotaConsultada> notas(const Period &periodo);
    std::optional<NotaConsultada> nota(const ChaveDocumento &chave);
    QList<ItemConsultado> itens(const ChaveDocumento &chave);
    ContextoItem contexto(const NotaConsultada &nota);

    // Active customers and suppliers for the participant change, by name.
    QList<QPair<qint64, QString>> participantes();

    // The note dialog's check (the key of an electronic note).
    static std::optional<ProblemaNota> verificaNota(const NotaConsultada &nota, const AlteracaoNota &a);
    // The checks of leaving the CFOP of an item, the message of the last
    // failing one (empty when it passes).
    std::optional<ProblemaNota> verificaCfopItem(const ContextoItem &contexto, const QString &cfop);
    // Leaving the CST/ICMS of an item.
    std::optional<ProblemaNota> verificaCstItem(const QString &cst);
    // The item dialog's checks before saving or moving, the first failing.
    std::optional<ProblemaNota> verificaItem(const AlteracaoItem &a);

    // Saves the note's header; another participant moves the document with
    // its items, instalments, cash rows, issued XML and every other table
    // keyed by its number, status and person. Refused (ErroMostrado) without
    // the alter right, for a model 2D note's participant, for a participant
    // not registered, or when the target key is already in use. Returns the
    // note's key after the save.
    ChaveDocumento salvaNota(const ChaveDocumento &chave, const AlteracaoNota &a);
    // Saves an item (its ICMS value recomputed) and the note's totals
    // recomputed from all its items, with the log row, in one transaction.
    void salvaItem(const ChaveDocumento &chave, qint64 cdProduto, qint64 cdIteLcto, const AlteracaoItem &a);

    // The tables besides Lancto that hold rows keyed by a document's number,
    // status and person, with those columns' names as the table spells them.
    struct TabelaFilha {
        QString tabela, dsLancamento, dsStatus, cdPessoa;
    };
    QList<TabelaFilha> tabelasDoDocumento();

private:
    void exigeAlterar() const;
    void moveDocumento(const ChaveDocumento &de, qint64 para);
    void recalculaTotais(const ChaveDocumento &chave);
    void registra(const QString &evento, const ChaveDocumento &chave, const QString &documento, Valor valor);

    Database &m_db;
    const Session &m_sessao;
};

} // namespace orvel::cadastros
