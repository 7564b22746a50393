#pragma once

#include "db/Database.h"
#include "fields/Valor.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>

namespace orvel::cadastros {

// What the synchronisation hands the coupon item procedure besides the item
// line (register E15): the values of the item's own coupon (E14) and its
// payments (E21).
struct CupomDoItem {
    // The share of the subtotal taken off (negative: added), in hundred-millionths.
    qint64 descontoSubTotal = 0;
    QDate dtMovimento;
    QString dsLancamento;   // COO + the printer's order number in the shop
    QString dsExtenso;      // payments: label (15) + amount in cents (13), joined
    QString dsCNPJ_CPF;     // the buyer, as the coupon gives it
    QString dsCancelamentoTotal; // "S" when the whole coupon was cancelled, else "N"
    Valor subTotal;
    int tipo = 5;           // the option chosen on the window

    // The share as the procedure takes it: a decimal with 8 places.
    QString textoDescontoSubTotal() const;
};

// The retail database's procedures that store the printers' memory in the
// reduction tables: on SQL Server the `Qvn_` procedures, called by name with
// named parameters; on the embedded database their twins below, which do
// the same work on `ReducaoZ_R1` to `ReducaoZ_R5`. Each call is one unit of
// work; the caller holds the transaction.
class ProcedimentosEcf {
public:
    virtual ~ProcedimentosEcf() = default;
    static std::unique_ptr<ProcedimentosEcf> doBanco(Database &db);

    // A Z-reduction (E12) with the grand total of the file's E11.
    virtual void sincronizaReducaoZ_R2(const QString &linha, const Valor &vlTotalizadorGeral) = 0;
    // A partial totalizer of a reduction (E13).
    virtual void sincronizaReducaoZ_R3(const QString &linha) = 0;
    // A coupon item (E15) with its coupon's values.
    virtual void sincronizaReducaoZ_R05(const QString &linha, const CupomDoItem &cupom) = 0;
    // Drops the items of the printer's coupon that the file no longer has:
    // `itens` are the item numbers read, joined by ",".
    virtual void sincReducaoZ_R5(const QString &coo, const QString &ecf, const QString &itens) = 0;
    // Drops the printer's items of the days of a file before it is read again.
    virtual void deleteReducaoZ_R5(const QDate &dtInicial, const QDate &dtFinal, const QString &ecf) = 0;
};

class SqlServerProcedimentosEcf : public ProcedimentosEcf {
public:
    explicit SqlServerProcedimentosEcf(Database &db) : m_db(db) {}
    void sincronizaReducaoZ_R2(const QString &linha, const Valor &vlTotalizadorGeral) override;
    void sincronizaReducaoZ_R3(const QString &linha) override;
    void sincronizaReducaoZ_R05(const QString &linha, const CupomDoItem &cupom) override;
    void sincReducaoZ_R5(const QString &coo, const QString &ecf, const QString &itens) override;
    void deleteReducaoZ_R5(const QDate &dtInicial, const QDate &dtFinal, const QString &ecf) override;

private:
    Database &m_db;
};

// The twins on the embedded database. What they keep, and how:
// - counters as the retail tables keep them: CRZ with four digits, CRO with
//   three, COO with six (a counter that needs more keeps all its digits);
//   the user number as a plain number; empty texts as null;
// - a reduction makes its printer's `ReducaoZ_R1` row when the serial
//   number is new (model only: the E12 carries neither brand nor number);
// - a totalizer finds its day through its printer's reduction of the same
//   CRZ, which must have been synchronised first;
// - an item's ICMS rate comes from its totalizer code ("01T1800": 18%), its
//   CST and CFOP from the product's registration (else from the kind of
//   totalizer), its PIS/COFINS situation and rates from the product's NCM
//   (a NCM with a revenue nature code sells without them: situation 04 at
//   zero unless the NCM names another of 04 to 09); its coupon
//   (`ReducaoZ_R4`) is made with its first item and sums the PIS and COFINS
//   of the items not cancelled.
// Options (`tipo`): 1, 2 and 5 insert what is not saved yet; 3 also rewrites
// what is; 4 corrects only the cancellation status of what is saved.
class SqliteProcedimentosEcf : public ProcedimentosEcf {
public:
    explicit SqliteProcedimentosEcf(Database &db) : m_db(db) {}
    void sincronizaReducaoZ_R2(const QString &linha, const Valor &vlTotalizadorGeral) override;
    void sincronizaReducaoZ_R3(const QString &linha) override;
    void sincronizaReducaoZ_R05(const QString &linha, const CupomDoItem &cupom) override;
    void sincReducaoZ_R5(const QString &coo, const QString &ecf, const QString &itens) override;
    void deleteReducaoZ_R5(const QDate &dtInicial, const QDate &dtFinal, const QString &ecf) override;

    struct Tributos {
        bool cadastrado = false;
        QString cst, cfop, cstPis, cstCofins;
        Valor aliquotaPis, aliquotaCofins;
    };

private:
    const Tributos &tributosDoProduto(const QString &codigo);
    QString numeroDoEcf(const QString &nrFabricacao, const QString &dsLancamento);

    Database &m_db;
    QHash<QString, Tributos> m_produtos;
    QHash<QString, QString> m_numerosEcf;
};

// A counter kept with `largura` digits at least (leading zeros added or
// dropped, never a significant digit lost).
QString contadorEcf(qint64 valor, int largura);

} // namespace orvel::cadastros
