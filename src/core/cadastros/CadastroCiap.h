#pragma once

#include "db/Database.h"
#include "fields/Valor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orvel::cadastros {

// One month of an asset's ICMS credit schedule: a row of `movimentacaoCIAP`.
struct TMovimento {
    QDate DT_MOV; // first day of the month
    QString TIPO_MOV = QStringLiteral("SI");
    Valor VL_IMOB_ICMS_OP, VL_IMOB_ICMS_ST, VL_IMOB_ICMS_FRT, VL_IMOB_ICMS_DIF;
    int NUM_PARC = 0;
    Valor VL_PARC_PASS;
};

// An asset of the CIAP (a product of item type 08) and its schedule: a row of
// `controleCiap` and its movements, by date.
struct TControleCiap {
    qint64 COD_IND_BEM = 0; // the product code
    QString IDENT_MERC = QStringLiteral("1"); // "1" asset, "2" component
    QString DESCR_ITEM;
    qint64 COD_PRNC = 0; // 0: none
    QString COD_CTA;
    int NR_PARC = 0;
    QString COD_CCUS;
    QString FUNC;
    int VIDA_UTIL = 0;
    // The entry invoice the asset came with; empty when none is linked.
    QString DSLANCAMENTO;
    qint64 CDPESSOA = 0;
    QString DSSTATUS;
    int IND_PER_SAI = 1;
    QList<TMovimento> movimentos;

    // A movement of a date already held replaces it; the list stays by date.
    void adicionarMovimento(const TMovimento &m);
    void excluirMovimento(const QDate &dtMov);
};

// A fixed-asset product the window offers.
struct ItemCiap {
    qint64 codigo = 0;
    QString nome;
};

// The entry invoice found for a number and an asset's product.
struct NotaVinculada {
    QString dsLancamento;
    qint64 cdPessoa = 0;
    QString dsStatus;
    QString fornecedor;
};

// One row of the schedule the window spreads: the instalment, its month and
// the credit taken in it (the index is always 1).
struct ParcelaCiap {
    int parcela = 0;
    QDate mes;
    Valor credito;
};

enum class CampoCiap { Item, Codigo, Funcao, Parcelas, Nota };

struct ProblemaCiap {
    QString mensagem;
    CampoCiap campo;
};

extern const char *const kMsgNotaNaoEncontrada;

// The monthly credit: the total over the number of instalments, truncated to
// cents on the exact value; no instalments count as one.
Valor creditoMensalCiap(Valor total, int parcelas);
// One row per instalment from the first month on, each with the same credit.
QList<ParcelaCiap> cronogramaCiap(const QDate &primeiroMes, int parcelas, Valor credito);
// Replaces the asset's movements by the schedule, all of movement type
// `tipo`; the operation's ICMS on every row is the sum of the credits.
void defineCronograma(TControleCiap &bem, const QString &tipo, const QList<ParcelaCiap> &parcelas);

// The movement types as the window lists them; the code is the text before
// " = ".
QStringList tiposDeMovimentoCiap();
QString codigoTipoMovimento(const QString &texto);

// The list's search kinds, the values offered for each (empty for free
// text), and the predicate of a search: empty (every row) when the value is
// empty or does not fit the kind.
QStringList tiposDeBuscaCiap();
QStringList valoresDeBuscaCiap(int tipo);
using FiltroCiap = std::function<bool(const TControleCiap &)>;
FiltroCiap filtroCiap(int tipo, const QString &valor);

// The CIAP control: loads, checks and saves assets with their schedules. Every
// save and delete runs in one transaction.
class CadastroCiap {
public:
    explicit CadastroCiap(Database &db) : m_db(db) {}

    // Every asset, by code, without movements.
    QList<TControleCiap> lista();
    // The asset and its movements; nothing when the code is unknown.
    std::optional<TControleCiap> buscar(qint64 codigo);
    bool existe(qint64 codigo);

    // The products of item type 08, by name.
    QList<ItemCiap> itens();
    // The latest entry document of that number holding an item of the product.
    std::optional<NotaVinculada> notaDeEntrada(const QString &dsLancamento, qint64 cdProduto);

    // The checks before a save, in the window's order; empty when it may be
    // saved.
    std::optional<ProblemaCiap> verifica(const TControleCiap &bem);
    // Inserts a new asset or updates a known one, and writes its schedule
    // again. An update touches only the columns the window keeps, so the
    // account, cost centre, principal asset and useful life stay. Throws
    // ErroMostrado with a check's message.
    void salvar(const TControleCiap &bem);
    // Removes the movements and then the asset; false when no asset row was
    // there to delete.
    bool excluir(qint64 codigo);

private:
    Database &m_db;
};

} // namespace orvel::cadastros
