/*
 * Turns a demo document, a header plus its items, into rows of the itelcto, Lancto, parcela and
 * xml_emitidos tables through a RowWriter. DocumentWriter::write sets the order. Each item row is
 * written and its amounts are summed into a Totais. The header row then takes those sums, the
 * instalments split the total, and own electronic documents get their issue row. The free
 * functions round money to cents, format dates as text, and build the values, access keys and
 * PIS/COFINS settings that callers put in those structs before writing.
 */
#include "DocumentWriter.h"

#include "fields/ChaveAcesso.h"
#include "fields/Decimal.h"
#include "fields/Valor.h"

namespace orvel::demo {

double round2(double value)
{
    // Used for each tax amount and total below, so every stored amount has at most two decimals.
    return roundDecimal(value, 2);
}

double valorDoItem(double quantidade, double unitario)
{
    // Both factors become exact Valor amounts before multiplying, so the rounding applies to the
    // exact product; e.g. 2 × 4.99 gives 9.98.
    return (Valor::deDouble(quantidade) * Valor::deDouble(unitario)).arredonda(2).toDouble();
}

Valor centavos(qint64 n)
{
    // Scales n cents to the units deMilionesimos takes: n × (kEscala / 100), so 250 cents is the
    // amount 2.50.
    return Valor::deMilionesimos(n * (Valor::kEscala / 100));
}

Valor percentual(Valor valor, double aliquota)
{
    // Multiplies before dividing by 100 and rounds once at the end; e.g. 10.00 at 7.6 gives 76.00
    // / 100 = 0.76.
    return (valor * Valor::deDouble(aliquota) / Valor::inteiro(100)).arredonda(2);
}

QString textoData(const QDateTime &moment)
{
    // The text forms these writers put in every date column: date and time to the second, or the
    // date alone.
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString textoData(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

int mesAno(const QDate &day)
{
    // Month times 10000 plus the four-digit year: month 11 gives 11 followed by the year's digits,
    // and months 1 to 9 give a five-digit number because there is no leading zero.
    return day.month() * 10000 + day.year();
}

QString chaveAcesso(int cUF, const QDate &emissao, const QString &cnpj, const QString &modelo, const QString &serie,
                    int numero, QRandomGenerator &rng)
{
    // The placeholders are filled in order: state code padded to 2 digits, issue year and month as
    // yyMM, CNPJ and model as given, series as a 3-digit number, document number to 9 digits, the
    // emission-type digit 1, and an 8-digit random code. The padded parts take 27 digits, so the
    // text has 43 only when the CNPJ has 14 digits and the model 2. A non-numeric series becomes
    // 000 through toInt.
    const QString first43 = QStringLiteral("%1%2%3%4%5%6%7%8")
                                .arg(cUF, 2, 10, QLatin1Char('0'))
                                .arg(emissao.toString(QStringLiteral("yyMM")))
                                .arg(cnpj)
                                .arg(modelo)
                                .arg(serie.toInt(), 3, 10, QLatin1Char('0'))
                                .arg(numero, 9, 10, QLatin1Char('0'))
                                .arg(QStringLiteral("1"))
                                .arg(rng.bounded(100000000), 8, 10, QLatin1Char('0'));
    // Appends the digit digitoChaveAcesso computes from those digits, which makes the 44-digit
    // key.
    return first43 + QString::number(digitoChaveAcesso(first43));
}

bool isRate(const Produto &p, const char *code)
{
    // Compares the product type's codTributacao with code as Latin-1 text; p.tipo must not be
    // null.
    return QLatin1String(p.tipo->codTributacao) == QLatin1String(code);
}

bool isItemType(const Produto &p, const char *type)
{
    // Same comparison on tipoItem; applyPisCofins uses it to find item types 07 and 08.
    return QLatin1String(p.tipo->tipoItem) == QLatin1String(type);
}

void applyPisCofins(ItemDoc &item, bool entrada)
{
    // Monophasic goods bear no PIS/COFINS on their resale (CST 04) and give
    // no credit on their purchase (70), nor do goods for use or the fixed
    // assets; anything else the shop sells is taxed.
    const bool monofasico = item.produto->tipo->monofasico;
    // Item types 07 and 08 only matter on entries; on exits the monophasic flag alone decides.
    const bool semCredito = monofasico || isItemType(*item.produto, "07") || isItemType(*item.produto, "08");
    // There are four outcomes. An entry without credit gets 70 and a monophasic exit gets 04, and
    // both keep whatever rates the item already had. Otherwise entries get 50 and exits 01, with
    // PIS at 1.65% and COFINS at 7.6%.
    if (entrada ? semCredito : monofasico) {
        item.pisCst = entrada ? QStringLiteral("70") : QStringLiteral("04");
        return;
    }
    item.pisCst = entrada ? QStringLiteral("50") : QStringLiteral("01");
    item.aliquotaPis = 1.65;
    item.aliquotaCofins = 7.6;
}

void DocumentWriter::write(const CabecalhoDoc &cab, const QList<ItemDoc> &itens)
{
    // Totals start at zero for each document, and sequencia numbers the items from 1 in list
    // order.
    Totais totais;
    int sequencia = 0;
    for (const ItemDoc &item : itens)
        writeItem(cab, item, ++sequencia, totais);
    // ICMS-ST retained by the supplier is part of what the note charges.
    const double total = round2(totais.produtos + totais.icmsSt);
    // The header goes after all items because it needs their sums; an empty item list gives a
    // header with zero totals.
    writeHeader(cab, totais, total);
    // Instalments are written only for a regular document (codSit 0) sold on credit; parcelas 0
    // means paid at sight and writes none.
    if (cab.parcelas > 0 && cab.codSit == 0)
        writeInstalments(cab, total);
    if (cab.emitido)
        writeIssued(cab);
}

void DocumentWriter::writeItem(const CabecalhoDoc &cab, const ItemDoc &item, int sequencia, Totais &t)
{
    const double valor = valorDoItem(item.quantidade, item.unitario);
    // Drops the first character, the origin, and keeps the CST or CSOSN: 000 gives 00 and 0101
    // gives 101.
    const QString cstIcms = item.cst.right(item.cst.size() - 1);
    // Only CST 00 and 10 and CSOSN 101 carry own ICMS; for any other code the base, rate and ICMS
    // are written as zero.
    const bool tributado = cstIcms == u"00" || cstIcms == u"10" || cstIcms == u"101";
    const double base = tributado ? valor : 0.0;
    const double icms = tributado ? round2(base * item.aliquotaIcms / 100) : 0.0;
    double baseSt = 0, icmsSt = 0;
    // With an MVA, ICMS-ST is the internal rate on the value raised by the MVA, minus the own
    // ICMS, and never below zero. E.g. value 100.00, MVA 40, internal 18% and own ICMS 12.00 give
    // base 140.00 and ST 25.20 − 12.00 = 13.20.
    if (item.mvaSt > 0) {
        baseSt = round2(valor * (1 + item.mvaSt / 100));
        icmsSt = std::max(0.0, round2(baseSt * item.aliquotaInterna / 100 - icms));
    }
    // PIS and COFINS share one base, the whole item value, but only when aliquotaPis is above
    // zero; otherwise the base and both amounts are zero.
    const double basePis = item.aliquotaPis > 0 ? valor : 0.0;
    const double pis = round2(basePis * item.aliquotaPis / 100);
    const double cofins = round2(basePis * item.aliquotaCofins / 100);

    // A purchase unit marks an entry, and the quantity is then also given in packages: 24 stock
    // units at 12 per package give conv_qtd 2 and a package price of 12 × unitario.
    const bool entrada = !item.unidadeCompra.isEmpty();
    const double qtdCompra = entrada ? item.quantidade / item.porEmbalagem : 0.0;
    m_writer.insert(QStringLiteral("itelcto"),
                    {{"dsLancamento", cab.numero}, {"dsStatus", cab.status}, {"cdPessoa", cab.cdPessoa},
                     {"cdIteLcto", sequencia}, {"nrNumeroItem", sequencia}, {"cdProduto", item.produto->cdProduto},
                     {"nrQtd", item.quantidade}, {"vlUnitario", item.unitario}, {"vlUnitario_Bruto", item.unitario},
                     {"vlUnitario_Desc", item.unitario}, {"nrValorDesconto", 0.0},
                     {"conv_qtd", qtdCompra}, {"conv_und", entrada ? item.unidadeCompra : QString()},
                     {"conv_preco_emb", entrada ? round2(item.unitario * item.porEmbalagem) : 0.0},
                     {"conv_cada_embalagem", entrada ? item.porEmbalagem : 0},
                     {"dsCFOP", item.cfop}, {"dsCST", item.cst}, {"nrBaseCalculoICMS", base},
                     {"nrAliquotaICMS", tributado ? item.aliquotaIcms : 0.0}, {"vlICMS", icms}, {"Red_Bc", 0.0},
                     {"nrBaseIcmsSub", baseSt}, {"nrAliquota_ICMS_SUB", item.mvaSt > 0 ? item.aliquotaInterna : 0.0},
                     {"MvaSt", item.mvaSt}, {"vlICMS_ST", icmsSt}, {"NRBASE_IPI", 0.0}, {"nrAliquotaIPI", 0.0},
                     {"nrValorIPI", 0.0}, {"DSIPI_CST", entrada ? "49" : "99"},
                     {"dsPIS_CST", item.pisCst}, {"nrAliq_Pis", item.aliquotaPis}, {"bcPis", basePis}, {"vlPIS", pis},
                     {"dsCofins_CST", item.pisCst}, {"nrAliq_cofins", item.aliquotaCofins}, {"bcCofins", basePis},
                     {"vlCOFINS", cofins}, {"vlFCP_OP", 0.0}, {"vlFCP_ST", 0.0}, {"vlFCP_RET", 0.0},
                     {"vlIcmsDesonerado", 0.0}, {"vlFrete", 0.0}, {"vlDespAcessorias", 0.0},
                     {"nrLote", item.lote.isEmpty() ? QVariant() : QVariant(item.lote)},
                     {"fl_estoque", "S"}, {"dsCancelado", cab.cancelado ? QVariant("S") : QVariant()}});

    // The totals add each item's rounded amounts, and the header rounds the sums again to drop
    // binary residue.
    t.produtos += valor;
    t.baseIcms += base;
    t.icms += icms;
    t.baseSt += baseSt;
    t.icmsSt += icmsSt;
    t.pis += pis;
    t.cofins += cofins;
    // DIFAL and FCP use the item's own ICMS base, so untaxed items add nothing to either.
    if (cab.difal) {
        t.difal += round2(base * cab.aliquotaDifal / 100);
        t.fcp += round2(base * cab.aliquotaFcp / 100);
    }
}

void DocumentWriter::writeHeader(const CabecalhoDoc &cab, const Totais &t, double total)
{
    // IND_PGTO is 1 when there are instalments and 0 otherwise, the same parcelas test write uses.
    const QString indPgto = cab.parcelas > 0 ? QStringLiteral("1") : QStringLiteral("0");
    // Counter sales (NFC-e and model 02 notes) leave with the customer.
    const bool semFrete = cab.modelo == u"65" || cab.modelo == u"02";
    // vlValor is the total write computed (products plus retained ICMS-ST), while vlValorProd
    // holds the products alone.
    m_writer.insert(
        QStringLiteral("Lancto"),
        {{"dsLancamento", cab.numero}, {"dsStatus", cab.status}, {"cdPessoa", cab.cdPessoa}, {"cdTipo", cab.cdTipo},
         {"dsEmitente", cab.emitente}, {"dsModelo", cab.modelo}, {"dsSerie", cab.serie}, {"dsSubSerie", QString()},
         {"nrCod_Sit", cab.codSit}, {"dtEmissao", textoData(cab.emissao)},
         {"Dt_Efefiva_E_S", textoData(cab.entradaSaida)}, {"dtDataHora", textoData(cab.emissao)},
         {"dsCFOP", cab.cfop}, {"CFOP_Estendido", cab.cfop}, {"nrChvAcesso", cab.chave},
         {"vlValor", total}, {"vlValorProd", round2(t.produtos)}, {"vlDesconto", 0.0}, {"vlAcrescimo", 0.0},
         {"vlFrete", 0.0}, {"vlSeguro", 0.0}, {"vlDespAcessorias", 0.0}, {"vlFreteConhecimento", 0.0},
         {"nrFrete", semFrete ? "9" : "0"}, {"nrBaseCalculoICMS", round2(t.baseIcms)},
         {"nrValorICMS", round2(t.icms)}, {"nrBaseICMSSub", round2(t.baseSt)}, {"nrICMSSub", round2(t.icmsSt)},
         {"vlIcmsDesonerado", 0.0}, {"vlIPI_Nota", 0.0}, {"vlPIS", round2(t.pis)}, {"vlCOFINS", round2(t.cofins)},
         {"vl_FCP_UF_DEST", round2(t.fcp)}, {"vl_ICMS_UF_DEST", round2(t.difal)}, {"vl_ICMS_UF_REM", 0.0},
         {"IND_PGTO", indPgto}, {"nrParcelas", cab.parcelas}, {"dsCancelado", cab.cancelado ? QVariant("S") : QVariant()},
         {"dsUF", cab.uf}});
}

void DocumentWriter::writeInstalments(const CabecalhoDoc &cab, double total)
{
    // Each instalment is the total divided and rounded to cents, and the last takes what is left
    // so they add up exactly; 100.00 in 3 gives 33.33, 33.33 and 33.34.
    const double parcela = round2(total / cab.parcelas);
    double restante = total;
    // Third-party documents are entries and fall due every 15 days from issue instead of every 30.
    const bool entrada = cab.emitente == u"T";
    for (int i = 1; i <= cab.parcelas; ++i) {
        const double valor = i == cab.parcelas ? round2(restante) : parcela;
        restante -= valor;
        const QDate vencimento = cab.emissao.date().addDays((entrada ? 15 : 30) * i);
        // Entry instalments already due by the end of the month are paid on the due date.
        const QDate mes = cab.entradaSaida.date();
        // Paid instalments carry the due date as payment date and their whole value as amortized;
        // the others stay open with no payment date.
        const bool paga = entrada && vencimento <= QDate(mes.year(), mes.month(), mes.daysInMonth());
        // dsDocumento joins the document number and the instalment number, as in 123/2.
        m_writer.insert(QStringLiteral("parcela"),
                        {{"dsLancamento", cab.numero}, {"dsStatus", cab.status}, {"cdPessoa", cab.cdPessoa},
                         {"nrParcelas", i}, {"dtVencimento", textoData(vencimento)},
                         {"dtPagamento", paga ? QVariant(textoData(vencimento)) : QVariant()}, {"vlValor", valor},
                         {"vlAmortizado", paga ? valor : 0.0}, {"vlAcrescimo", 0.0}, {"vlDesconto", 0.0},
                         {"dsDocumento", QStringLiteral("%1/%2").arg(cab.numero).arg(i)}});
    }
}

void DocumentWriter::writeIssued(const CabecalhoDoc &cab)
{
    // The protocol is 135, the two-digit year of issue and a random number below 10^9 padded to 10
    // digits, 15 characters in all.
    const QString protocolo = QStringLiteral("135%1%2")
                                  .arg(cab.emissao.date().toString(QStringLiteral("yy")))
                                  .arg(m_rng.bounded(1000000000), 10, 10, QLatin1Char('0'));
    // Documents with codSit 5 get an empty protocol.
    m_writer.insert(QStringLiteral("xml_emitidos"),
                    {{"dsLancamento", cab.numero}, {"dsStatus", cab.status}, {"cdPessoa", cab.cdPessoa},
                     {"chaveacesso", cab.chave}, {"nrprotocolo", cab.codSit == 5 ? QString() : protocolo},
                     {"tpEmissao", "1"}, {"dtEmissao", textoData(cab.emissao)}, {"nrCod_Sit", cab.codSit}});
}

} // namespace orvel::demo
