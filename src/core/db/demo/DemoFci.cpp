/*
 * Adds data for the FCI report: a dining table made from three inputs, their tax classifications,
 * its formula and FCI code, a states table, and four documents dated two months before the demo
 * month. insereDocumento writes headers and items straight into Lancto and itelcto. insertFci
 * depends on earlier steps: it reads the company's state, the month's DIFAL notes, a purchase
 * supplier and clfiscal row 1.
 */
#include "DemoFci.h"

#include <QStringList>

namespace orvel::demo {

namespace {

// The 27 state codes that fill Estado, in alphabetical order.
const char *const kUfs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// Product code, quantity and unit price of one item.
struct Item {
    int produto;
    double quantidade;
    double unitario;
};

void insereDocumento(Database &db, const QString &numero, const QString &status, qint64 pessoa, int tipo,
                     const QString &emitente, const QString &cfop, const QString &uf, const QDateTime &momento,
                     const QList<Item> &itens, bool cancelado, double aliquotaDifal, double aliquotaFcp)
{
    // The total is the sum of quantity × price. For example, 10×200 + 40×45 + 5×230 = 4950.
    double total = 0;
    for (const Item &i : itens)
        total += i.quantidade * i.unitario;
    const SqlParams chave{{"n", numero}, {"s", status}, {"p", pessoa}};
    SqlParams cabecalho = chave;
    cabecalho.insert(QStringLiteral("tipo"), tipo);
    cabecalho.insert(QStringLiteral("emitente"), emitente);
    cabecalho.insert(QStringLiteral("cfop"), cfop);
    cabecalho.insert(QStringLiteral("uf"), uf);
    cabecalho.insert(QStringLiteral("momento"), momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    cabecalho.insert(QStringLiteral("total"), total);
    cabecalho.insert(QStringLiteral("cancelado"), cancelado ? QStringLiteral("S") : QString());
    // Converts a percentage of the total into cents. For example, 2500 at 6% gives
    // qRound64(15000)/100 = 150.00, and at 2% gives 50.00.
    cabecalho.insert(QStringLiteral("difal"), qRound64(total * aliquotaDifal) / 100.0);
    cabecalho.insert(QStringLiteral("fcp"), qRound64(total * aliquotaFcp) / 100.0);
    // A 'S' flag gives nrCod_Sit 2 and dsCancelado 'S'. Otherwise the code is 0 and nullif stores
    // null. Model '55' and series '1' are fixed.
    db.exec(QStringLiteral(
                "insert into Lancto (dsLancamento, dsStatus, cdPessoa, cdTipo, dsEmitente, dsModelo, dsSerie, "
                "nrCod_Sit, dtEmissao, Dt_Efefiva_E_S, dtDataHora, dsCFOP, vlValor, vlValorProd, vlDesconto, "
                "vlAcrescimo, vl_FCP_UF_DEST, vl_ICMS_UF_DEST, vl_ICMS_UF_REM, dsCancelado, dsUF) values (:n, :s, "
                ":p, :tipo, :emitente, '55', '1', case when :cancelado = 'S' then 2 else 0 end, :momento, :momento, "
                ":momento, :cfop, :total, :total, 0, 0, :fcp, :difal, 0, nullif(:cancelado, ''), :uf)"),
            cabecalho);
    // Items are numbered from 1, with the same value in both item columns. Each takes the header's
    // CFOP and CST '000'.
    int sequencia = 0;
    for (const Item &i : itens) {
        SqlParams item = chave;
        item.insert(QStringLiteral("seq"), ++sequencia);
        item.insert(QStringLiteral("produto"), i.produto);
        item.insert(QStringLiteral("qtd"), i.quantidade);
        item.insert(QStringLiteral("unitario"), i.unitario);
        item.insert(QStringLiteral("cfop"), cfop);
        db.exec(QStringLiteral("insert into itelcto (dsLancamento, dsStatus, cdPessoa, cdIteLcto, nrNumeroItem, "
                               "cdProduto, nrQtd, vlUnitario, vlUnitario_Bruto, dsCFOP, dsCST) values (:n, :s, :p, "
                               ":seq, :seq, :produto, :qtd, :unitario, :unitario, :cfop, '000')"),
                item);
    }
}

} // namespace

void insertFci(Database &db, const QDate &month)
{
    db.transaction([&] {
        // The company's state, excluded from the DIFAL destinations.
        const QString ufEmpresa = db.scalar(QStringLiteral("select dsUF from configuracao")).toString();
        // The table (origin 5: national, more than 40% imported content) and its
        // inputs. The screws have no entry in the months looked at: their
        // purchase price stands for the average.
        db.exec(QStringLiteral(
            "insert into produto (cdProduto, nmProduto, dsProdutoNota, dsUnidade, dsTipo_Item, dsMercosul, "
            "dsSituacaoTributaria, dsCodTributacao, vlPreco, vlCompra, cdFabricante, dsAtivo) values "
            "(9001, 'MESA DE JANTAR MONTADA', 'MESA DE JANTAR MONTADA', 'UN', '04', '94036000', '500', 'T18', "
            "1500, 0, 7891234567895, 'S'), "
            "(9002, 'TAMPO DE VIDRO TEMPERADO IMPORTADO', 'TAMPO DE VIDRO', 'UN', '01', '70071900', '100', 'T18', "
            "0, 180, null, 'S'), "
            "(9003, 'PE DE MADEIRA TORNEADO', 'PE DE MADEIRA', 'UN', '01', '44219900', '000', 'T18', 0, 40, null, "
            "'S'), "
            "(9004, 'PARAFUSO SEXTAVADO IMPORTADO', 'PARAFUSO', 'UN', '01', '73181500', '200', 'T18', 0, 0.5, "
            "null, 'S')"));
        // Their NCM classifications, with the PIS/COFINS data of the first one.
        const QList<QPair<int, QString>> ncms = {{9001, QStringLiteral("94036000")}, {9002, QStringLiteral("70071900")},
                                                 {9003, QStringLiteral("44219900")}, {9004, QStringLiteral("73181500")}};
        // Each product gets a copy of classification 1 under its own code and NCM. Without row 1,
        // the insert-select adds nothing.
        for (const auto &[produto, ncm] : ncms) {
            db.exec(QStringLiteral("insert into clfiscal (cdCodigo, cdClassificacao, dsClassificacao, EX_IPI, idCest, "
                                   "dsPis, nrPis, dsCofins, nrCofins, dsCodigoNaturezaReceita, vlTaxa) select :codigo, "
                                   ":ncm, :ncm, EX_IPI, null, dsPis, nrPis, dsCofins, nrCofins, "
                                   "dsCodigoNaturezaReceita, vlTaxa from clfiscal where cdCodigo = 1"),
                    {{"codigo", produto}, {"ncm", ncm}});
            db.exec(QStringLiteral("update produto set cdClassificacaoFiscal = :codigo where cdProduto = :codigo"),
                    {{"codigo", produto}});
        }
        // One table takes 1 glass top, 4 legs and 8 screws.
        db.exec(QStringLiteral("insert into formula (cdProduto, cdProdFormula, nrQtd) values (9001, 9002, 1), "
                               "(9001, 9003, 4), (9001, 9004, 8)"));
        db.exec(QStringLiteral("insert into fci (cdProduto, cdControleFCI) values "
                               "(9001, 'B0F3C1D2-8E4A-4F6B-9C7D-1A2B3C4D5E6F')"));

        // A destination state of the month's DIFAL notes stays out of the states
        // table (the report lists its notes all the same).
        QStringList destinos;
        {
            // States that received the company's own model-55 notes with a destination DIFAL, in
            // alphabetical order.
            Cursor c = db.cursor(QStringLiteral(
                "select distinct dsUF from Lancto where dsEmitente = 'P' and dsModelo = '55' and vl_ICMS_UF_DEST > 0 "
                "and dsUF <> :uf order by dsUF"),
                {{"uf", ufEmpresa}});
            while (c.next())
                destinos << c.texto(0);
        }
        // For example, destinations {BA, MG, RJ} leave RJ out of Estado and use BA as destino.
        // With none, TO is left out and BA is used.
        const QString ausente = destinos.size() > 1 ? destinos.last() : QStringLiteral("TO");
        const QString destino = destinos.isEmpty() ? QStringLiteral("BA") : destinos.first();
        int registro = 0;
        for (const char *uf : kUfs) {
            const QString sigla = QString::fromLatin1(uf);
            if (sigla == ausente)
                continue;
            // Counts only the states inserted, so the left-out state takes no number.
            ++registro;
            db.exec(QStringLiteral("insert into Estado (dsUF, nmEstado, dsInscriEstadContribSubstituto) values "
                                   "(:uf, :uf, :ie)"),
                    {{"uf", sigla},
                     {"ie", sigla == destino ? QStringLiteral("0%1").arg(registro * 1111111, 8, 10, QLatin1Char('0'))
                                             : QString()}});
        }

        // Two months before the demo month: the glass tops and legs bought,
        // and the tables sold to consumers in another state (one note
        // cancelled, its low price no part of the average).
        const QDate mes(month.year(), month.month(), 1);
        // Two months before the first day of the demo month.
        const QDate anterior = mes.addMonths(-2);
        // The lowest person code among third-party notes of a 'D' type.
        const qint64 fornecedor = db.scalar(QStringLiteral("select min(L.cdPessoa) from Lancto L join tplancto T on "
                                                           "T.cdTipo = L.cdTipo where T.dsStatus = 'D' and "
                                                           "L.dsEmitente = 'T'"))
                                      .toLongLong();
        // The lowest person code that received a company NF-e in destino.
        const qint64 cliente = db.scalar(QStringLiteral("select min(cdPessoa) from Lancto where dsEmitente = 'P' "
                                                        "and dsModelo = '55' and dsUF = :uf"),
                                         {{"uf", destino}})
                                   .toLongLong();
        // Purchase of 15 tops (10 at 200 and 5 at 230) and 40 legs at 45, with no screws.
        insereDocumento(db, QStringLiteral("880001"), QStringLiteral("C"), fornecedor, 1, QStringLiteral("T"),
                        QStringLiteral("1102"), ufEmpresa, QDateTime(anterior.addDays(9), QTime(10, 0)),
                        {{9002, 10, 200}, {9003, 40, 45}, {9002, 5, 230}}, false, 0, 0);
        // Sale of 2 tables at 1250: total 2500, DIFAL 150.00, FCP 50.00.
        insereDocumento(db, QStringLiteral("770001"), QStringLiteral("E"), cliente, 2, QStringLiteral("P"),
                        QStringLiteral("6108"), destino, QDateTime(anterior.addDays(14), QTime(11, 0)),
                        {{9001, 2, 1250}}, false, 6, 2);
        insereDocumento(db, QStringLiteral("770002"), QStringLiteral("E"), cliente, 2, QStringLiteral("P"),
                        QStringLiteral("6108"), destino, QDateTime(anterior.addDays(19), QTime(16, 30)),
                        {{9001, 1, 1400}}, false, 6, 2);
        // A cancelled sale at 100, stored with nrCod_Sit 2 and dsCancelado 'S'.
        insereDocumento(db, QStringLiteral("770003"), QStringLiteral("E"), cliente, 2, QStringLiteral("P"),
                        QStringLiteral("6108"), destino, QDateTime(anterior.addDays(21), QTime(9, 15)),
                        {{9001, 1, 100}}, true, 6, 2);
    });
}

} // namespace orvel::demo
