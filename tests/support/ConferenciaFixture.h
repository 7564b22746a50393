#pragma once

#include "PisCofinsFixture.h"

// The documents of the PIS/COFINS check report's tests (March 2024): exits
// and entries, invoices and a coupon, and a few that stay out of the period
// or are cancelled.
namespace conferenciafixture {

inline constexpr int kEntrada = 1; // tplancto 'D' in the fixture
inline constexpr int kSaida = 2;   // tplancto 'C'

struct Item {
    const char *cfop;
    const char *cst;
    double quantidade;
    double preco;
    double aliqPis;
    QVariant vlPis;
    double aliqCofins;
    QVariant vlCofins;
};

inline void documento(orvel::Database &db, const char *numero, int tipo, int pessoa, const char *emissao,
                      const char *entrada, const QList<Item> &itens, const char *cancelado = nullptr)
{
    const QString status = tipo == kEntrada ? QStringLiteral("E") : QStringLiteral("S");
    db.exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, cdTipo, dsModelo, nrCod_Sit, "
                           "dtEmissao, Dt_Efefiva_E_S, dsCFOP, dsCancelado) values (:n, :s, :p, :t, '55', 0, :e, "
                           ":d, :f, :c)"),
            {{"n", numero}, {"s", status}, {"p", pessoa}, {"t", tipo}, {"e", emissao}, {"d", entrada},
             {"f", itens.first().cfop}, {"c", cancelado ? QVariant(cancelado) : QVariant()}});
    int sequencia = 0;
    for (const Item &i : itens)
        db.exec(QStringLiteral("insert into itelcto (dsLancamento, dsStatus, cdPessoa, cdIteLcto, cdProduto, nrQtd, "
                               "vlUnitario, dsCFOP, dsPIS_CST, nrAliq_Pis, vlPIS, dsCofins_CST, nrAliq_cofins, "
                               "vlCOFINS) values (:n, :s, :p, :q, 1, :qt, :vu, :cfop, :cst, :ap, :vp, :cst, :ac, "
                               ":vc)"),
                {{"n", numero}, {"s", status}, {"p", pessoa}, {"q", ++sequencia}, {"qt", i.quantidade},
                 {"vu", i.preco}, {"cfop", i.cfop}, {"cst", i.cst}, {"ap", i.aliqPis}, {"vp", i.vlPis},
                 {"ac", i.aliqCofins}, {"vc", i.vlCofins}});
}

inline void preenche(orvel::Database &db)
{
    piscofinsfixture::company(db, QStringLiteral("N"));
    spedfixture::person(db, 1, "J", "CLIENTE UM", "11.222.333/0001-81", "C");
    spedfixture::person(db, 2, "F", "CLIENTE DOIS", "123.456.789-09", "C");
    spedfixture::person(db, 3, "J", "FORNECEDOR TRES", "11.444.777/0001-61", "F");
    // Exits: an invoice with two items of the same CFOP, CST and rates, an
    // invoice of another CFOP, a coupon (eight-character number), and two
    // that stay out (cancelled; issued in April).
    documento(db, "100", kSaida, 1, "2024-03-05", "2024-03-05",
              {{"5102", "01", 2, 10.00, 1.65, 0.33, 7.60, 1.52}, {"5102", "01", 1, 5.00, 1.65, 0.08, 7.60, 0.38}});
    documento(db, "101", kSaida, 2, "2024-03-31 18:30:00", "2024-03-31", {{"5405", "04", 3, 7.00, 0, {}, 0, {}}});
    documento(db, "00000042", kSaida, 1, "2024-03-10", "2024-03-10", {{"5102", "01", 1, 12.00, 1.65, 0.20, 7.60, 0.91}});
    documento(db, "102", kSaida, 1, "2024-03-06", "2024-03-06", {{"5102", "01", 1, 99.00, 1.65, 1.63, 7.60, 7.52}}, "S");
    documento(db, "103", kSaida, 1, "2024-04-01", "2024-04-01", {{"5949", "49", 1, 99.00, 0, 0, 0, 0}});
    // Entries, by the date they were taken in: one issued in February.
    documento(db, "200", kEntrada, 3, "2024-03-02", "2024-03-04", {{"1102", "50", 10, 3.00, 1.65, 0.50, 7.60, 2.28}});
    documento(db, "201", kEntrada, 3, "2024-02-28", "2024-03-01", {{"2102", "50", 1, 100.00, 1.65, 1.65, 7.60, 7.60}});
    documento(db, "202", kEntrada, 3, "2024-03-30", "2024-04-02", {{"1949", "98", 1, 50.00, 0, 0, 0, 0}});
}

} // namespace conferenciafixture
