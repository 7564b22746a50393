#pragma once

#include "DemoCatalog.h"
#include "DemoDatabase.h"
#include "RowWriter.h"

#include <QRandomGenerator>

namespace orvel::demo {

struct Participante {
    int cdPessoa = 0;
    QString nome;
    QString uf;
    QString documento; // CNPJ or CPF digits
    QString ie;        // digits, empty for non-contributors
    bool juridica = false;
    bool simplesNacional = false;
};

struct Produto {
    int cdProduto = 0;
    const TipoProduto *tipo = nullptr;
    QString nome;
    double preco = 0;
    double custo = 0;
};

struct ImpressoraFiscal; // a fiscal printer and its counters (DemoCounterSales.cpp)

// A product's stock at the end of a month, valued at its last purchase.
struct SaldoEstoque {
    int cdProduto = 0;
    double quantidade = 0;
    double custo = 0;        // last purchase, also the average cost
    double aliquotaIcms = 0;
    double aliquotaSt = 0;   // the substitution the purchase bore: rate and margin
    double mvaSt = 0;
    QVariant custoAquisicao; // the count's own valuation; null: worked out from the purchase
};

// Fills a fresh database with one demo month. Master data first (company,
// people, products, users), then the month's documents, then what the
// invoices' child registers read (texts, transport, instalment kinds,
// medicine batches, poverty fund, offline NFC-e), then the counter sales
// outside NF-e and NFC-e (model 02 notes, fiscal printers) and the utility
// bills, then the freight the shop paid for (CT-e) and its telecom bills,
// then what closes the month: CIAP instalments, stock and consignment
// balances, card sales; and last a few faults in the master data.
class DemoBuilder {
public:
    DemoBuilder(Database &db, const DemoOptions &options);
    void build();

private:
    // master data
    void insertFiscalTables();
    void insertMunicipios();
    void insertCompany();
    void insertAccountant();
    void insertParticipants();
    void insertParticipant(const Participante &p, const QString &role);
    void insertProducts();
    void insertProduct(const Produto &p, const QString &indMed, const QString &tpProd);
    void insertUsers();
    void insertInventory();
    void insertStockRow(const QDate &fimDoMes, const SaldoEstoque &saldo);

    // documents
    void insertEntries();
    void insertExitInvoices();
    void insertConsumerInvoices();
    void insertSpecialSituations();
    void insertBlock0Extras();

    // invoice details, drawn after every document so the documents stay as the seed drew them
    void insertInvoiceExtras();
    void insertMedicines();
    void insertMedicineEntries(const Participante &distribuidora, const QList<Produto> &medicamentos);
    void insertChargingKinds();
    void insertComplementaryTexts();
    void insertTransport();
    void insertPovertyFund();
    void insertOfflineConsumerInvoices();

    // counter sales and bills, drawn last so everything above stays as the seed drew it
    void insertConsumerSalesNotes();
    void insertFiscalPrinters();
    void insertPrinterDay(ImpressoraFiscal &ecf, const QDate &dia, bool cancelaItem, bool faltaCentavos);
    void insertUtilityBills();
    void insertSameNameSupplier();

    // services taken, drawn after the bills
    void insertFreightDocuments();
    void insertTelecomBills();

    // the month's closing, drawn after everything else
    void insertMonthClosing();
    void insertAssetInstalments();
    void insertStockBalances();
    void insertConsignment();
    void insertCardSales();

    // faults in the master data for the register validation, drawn last of all
    void insertRegistrationFaults();
    void insertPendingPrinterDay();

    // helpers
    struct CabecalhoDoc documentoDeTerceiro(const Participante &emitente, int numero, const QDate &emissao,
                                            const QDate &entrada);
    struct CabecalhoDoc documentoProprio(int numero, const QString &status, const Participante &destinatario,
                                         int cdTipo, const QString &modelo, const QString &serie,
                                         const QDateTime &momento);
    QString gerarIE(const QString &uf);
    QString gerarCnpj();
    QString gerarCpf();
    QString gerarPlaca();
    QDate diaDoMes();
    QDateTime momentoNoDia(const QDate &day);
    int between(int low, int high); // inclusive
    QList<int> sorteia(int total, int quantos); // distinct indexes below total, ascending
    double chance() { return m_rng.generateDouble(); }

    Database &m_db;
    DemoOptions m_options;
    RowWriter m_writer;
    QRandomGenerator m_rng;
    QDate m_first;
    QDate m_last;

    Participante m_empresa;
    QList<Participante> m_fornecedores;
    QList<Participante> m_clientes;
    Participante m_consumidor;
    QList<Produto> m_produtos;
    QList<Participante> m_transportadoras;

    friend class DocumentWriter;
};

} // namespace orvel::demo
