/*
 * Records the cash entries that the Domínio export reads. It first writes the accounts of store
 * '42', then picks instalments already paid on supplier bills written by the builder.
 * parcelasPagas lists those instalments, and insertDominio picks one document paid in cash, one
 * paid by bank slip with a discount, and one whose second instalment is paid with the first. caixa
 * writes each cash row, and chave builds the instalment key shared by the updates. Everything runs
 * in a single transaction.
 */
#include "DemoDominio.h"

#include "fields/Valor.h"

#include <algorithm>
#include <optional>

namespace orvel::demo {

namespace {

// One paid instalment. dtPagamento stays as raw text so that it is written back unchanged.
struct Parcela {
    QString dsLancamento, dsStatus;
    qint64 cdPessoa = 0;
    qint64 nrParcela = 0;
    QString dtPagamento; // as stored
    Valor valor;
};

// The paid instalments of supplier bills that the export selects, the
// documents in order of their first payment.
QList<Parcela> parcelasPagas(Database &db)
{
    // Keeps paid instalments of documents whose type has status 'D', a four-character CFOP and a
    // model. The earliest payments come first, so each pick below is the first to qualify.
    Cursor c = db.cursor(QStringLiteral(
        "select P.dsLancamento, P.dsStatus, P.cdPessoa, P.nrParcelas, P.dtPagamento, P.vlValor from parcela P "
        "join Lancto L on L.dsLancamento = P.dsLancamento and L.dsStatus = P.dsStatus and L.cdPessoa = P.cdPessoa "
        "join tplancto T on T.cdTipo = L.cdTipo "
        "where T.dsStatus = 'D' and P.dtPagamento is not null and len(L.dsCFOP) = 4 and L.dsModelo is not null "
        "order by P.dtPagamento, P.dsLancamento, P.cdPessoa, P.nrParcelas"));
    QList<Parcela> parcelas;
    while (c.next())
        parcelas.append({c.texto(0), c.texto(1), c.inteiro(2), c.inteiro(3), c.textoBruto(4), c.valor(5)});
    return parcelas;
}

// Writes a debit ('D') cash row on the payment date for the instalment's amount. Empty account
// strings are passed for cash payments.
void caixa(Database &db, const Parcela &p, const char *meio, const char *debito, const char *credito)
{
    db.exec(QStringLiteral("insert into caixa (dsLancamento, dsStatus, cdPessoa, dtData, vlValor, dsExtenso, "
                           "dsDeb_Cred, dsContaDebito, dsContaCredito, nrParcela) values (:n, :s, :p, :d, :v, :meio, "
                           "'D', :deb, :cred, :parcela)"),
            {{"n", p.dsLancamento}, {"s", p.dsStatus}, {"p", p.cdPessoa}, {"d", p.dtPagamento},
             {"v", p.valor.toDouble()}, {"meio", QString::fromUtf8(meio)}, {"deb", QString::fromLatin1(debito)},
             {"cred", QString::fromLatin1(credito)}, {"parcela", p.nrParcela}});
}

// Parameter names match the placeholders of the queries that use them (:n, :s, :p, :parcela).
SqlParams chave(const Parcela &p)
{
    return {{"n", p.dsLancamento}, {"s", p.dsStatus}, {"p", p.cdPessoa}, {"parcela", p.nrParcela}};
}

} // namespace

void insertDominio(Database &db)
{
    db.transaction([&] {
        db.exec(QStringLiteral(
            "insert into tb_contas_Dominio (tipo, codigoLoja, identificador, conta, descricao) values "
            "('D', '42', 1, '123', 'Conta debito Contas Pagas'), ('D', '42', 2, '124', 'Conta debito Juros'), "
            "('D', '42', 3, '125', 'Conta debito Multa'), ('C', '42', 4, '45', 'Conta credito Caixa'), "
            "('C', '42', 5, '46', 'Conta credito Descontos Obitidos')"));

        // A document whose first instalment was paid and whose second is still
        // open, and two documents of one instalment.
        const QList<Parcela> pagas = parcelasPagas(db);
        std::optional<Parcela> dinheiro, boleto, duasNoDia;
        for (const Parcela &p : pagas) {
            // Only first instalments are candidates.
            if (p.nrParcela != 1)
                continue;
            // Counts all instalments of the document, paid or not.
            const int parcelas = db.scalar(QStringLiteral("select count(*) from parcela where dsLancamento = :n and "
                                                          "dsStatus = :s and cdPessoa = :p"),
                                           {{"n", p.dsLancamento}, {"s", p.dsStatus}, {"p", p.cdPessoa}})
                                     .toInt();
            // Looks for instalment 2 of the same document among the paid ones.
            const bool segundaPaga = std::any_of(pagas.begin(), pagas.end(), [&](const Parcela &q) {
                return q.dsLancamento == p.dsLancamento && q.cdPessoa == p.cdPessoa && q.nrParcela == 2;
            });
            // A document with two or more instalments and an unpaid second goes to duasNoDia.
            // Single-instalment documents fill dinheiro first, then boleto. Any of the three may
            // stay empty and is then skipped.
            if (!duasNoDia && parcelas >= 2 && !segundaPaga)
                duasNoDia = p;
            else if (!dinheiro && parcelas == 1)
                dinheiro = p;
            else if (!boleto && parcelas == 1)
                boleto = p;
        }
        if (dinheiro)
            caixa(db, *dinheiro, "Dinheiro", "", "");
        if (boleto) {
            // Paid with 2% off.
            const Valor desconto = (boleto->valor * *Valor::doTexto(u"0.02")).arredonda(2);
            SqlParams params = chave(*boleto);
            params.insert(QStringLiteral("desc"), desconto.toDouble());
            params.insert(QStringLiteral("pago"), (boleto->valor - desconto).toDouble());
            db.exec(QStringLiteral("update parcela set vlDesconto = :desc, vlAmortizado = :pago where dsLancamento = "
                                   ":n and dsStatus = :s and cdPessoa = :p and nrParcelas = :parcela"),
                    params);
            // The cash entry records the amount net of the discount.
            boleto->valor = boleto->valor - desconto;
            caixa(db, *boleto, "Boleto", "2101", "1102");
        }
        if (duasNoDia) {
            Parcela segunda = *duasNoDia;
            segunda.nrParcela = 2;
            // The second instalment's stored amount, read before it is marked paid.
            segunda.valor = Valor::lido(db.scalar(
                QStringLiteral("select vlValor from parcela where dsLancamento = :n and dsStatus = :s and cdPessoa = "
                               ":p and nrParcelas = :parcela"),
                chave(segunda)));
            SqlParams params = chave(segunda);
            // The second instalment is paid on the first one's date, for its full value.
            params.insert(QStringLiteral("dia"), segunda.dtPagamento);
            db.exec(QStringLiteral("update parcela set dtPagamento = :dia, vlAmortizado = vlValor where dsLancamento = "
                                   ":n and dsStatus = :s and cdPessoa = :p and nrParcelas = :parcela"),
                    params);
            caixa(db, *duasNoDia, "Dinheiro", "", "");
            caixa(db, segunda, "Cheque", "2101", "1103");
        }
    });
}

} // namespace orvel::demo
