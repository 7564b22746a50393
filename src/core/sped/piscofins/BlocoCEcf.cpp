/*
 * Writes the fiscal-printer part (C400, C405, C481, C485) and the electricity-bill part (C500,
 * C501, C505) of block C. For each printer with a Z reduction in the period, the sold items are
 * summed once for PIS and once for COFINS by day, situation, rate and product. Each reduction then
 * writes its C405 and, when it had sales, that day's consolidated lines of both taxes, which are
 * also added to the revenues gathered for block M when a gatherer is given. Bills are read only
 * through a selection that is empty for any regime but R, and then nothing is written.
 */
#include "BlocoC.h"

#include "sped/common/CodigosEmLotes.h"
#include "sped/common/DocumentosDoDia.h"
#include "sped/common/ReducoesZ.h"

#include <QMap>
#include <tuple>

namespace orvel::sped::piscofins {

namespace {

using Consolidado = TRegistroC400::Consolidado;
// The consolidation lines of one printer, by day, in the order of situation,
// rate and product.
using ConsolidadoPorDia = QMap<QDate, QMap<std::tuple<QString, Valor, QString>, Consolidado>>;

// The printer's sold items (cancelled ones left out) summed by day,
// situation, rate and product, for PIS (`tributo` "PIS") or COFINS. The
// product is the coupon's code read as a number, so "0123 ", "0123" and
// "123" are product 123 (a code that is no number is kept, trimmed).
ConsolidadoPorDia consolidaItens(Database &CONEXAO, const SqlParams &params, const QString &tributo)
{
    // SQL groups by the trimmed code, so "0123" and "123" come back as separate rows; the loop
    // below merges them. max(dsCFOP) keeps one CFOP per group.
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select R.dtMovimento, R.CST_%1 as CST, R.Aliquota_%1 as ALIQ, "
                       "rtrim(ltrim(R.dsCodigoProduto)) as COD_ITEM, sum(R.vlValorTotalLiquido) as VL_ITEM, "
                       "max(R.dsCFOP) as CFOP from ReducaoZ_R5 R{nolock} where "
                       "R.dsIndicadorCancelamento = 'N' and R.nrFabricacao = :nrFabricacao and R.dtMovimento >= "
                       ":dtInicial and R.dtMovimento < :dtFinalMaisUm group by R.dtMovimento, R.CST_%1, "
                       "R.Aliquota_%1, rtrim(ltrim(R.dsCodigoProduto))")
            .arg(tributo),
        params);
    ConsolidadoPorDia porDia;
    while (c.next()) {
        // The coupon's code read as the product's number, as 0200 declares it.
        const std::optional<qint64> produto = produtoDoCupom(c.texto(3));
        // A code that reads as a number is rewritten in its plain form; any other code is kept as
        // read.
        const QString cst = c.texto(1), item = produto ? QString::number(*produto) : c.texto(3), cfop = c.texto(5);
        const Valor aliquota = c.valor(2);
        // The key uses the converted product, so separate SQL rows fall into one line. For
        // example, "0123" with 10,00 and "123" with 5,00 on the same day, situation and rate give
        // one line of 15,00.
        Consolidado &s = porDia[c.data(0)][{cst, aliquota, item}];
        s.CST = cst;
        s.ALIQ = aliquota;
        s.COD_ITEM = item;
        // This is a string comparison, so the empty CFOP of a new line loses to any read CFOP, and
        // merged rows keep the greater one.
        s.CFOP = std::max(s.CFOP, cfop);
        s.VL_ITEM += c.valor(4);
    }
    // QMap keeps days ascending, and within a day it sorts by situation, rate and product.
    return porDia;
}

// The tax of each line is its base (the net sales) times its rate, as the
// layout checks it, not the sum of the coupons' rounded item taxes.
void escreveConsolidados(const QString &reg, const QList<Consolidado> &linhas, const ContasPorCfop &contas,
                         ReceitasDeclaradas *receitas, EscritorSped &escritor)
{
    for (const Consolidado &s : linhas) {
        // The printers' sales are all revenue of the file.
        if (receitas)
            receitas->soma(reg == u"C481", s.CST, contas.de(s.CFOP), {{s.COD_ITEM, s.VL_ITEM.arredonda(2)}});
        // The net sales are written twice, as the item value and as the base. The tax uses the
        // rate rounded to four places: a base of 100,00 at 1,65 gives 1,65.
        escritor.escreve(SpedLine(reg)
                             .add(s.CST)
                             .addValor(s.VL_ITEM)
                             .addValor(s.VL_ITEM)
                             .addDecimal(s.ALIQ, 4)
                             .add("")
                             .add("")
                             .addValor(tributoDaBase(s.VL_ITEM, s.ALIQ, 4))
                             .add(s.COD_ITEM)
                             .add(contas.de(s.CFOP)));
    }
}

} // namespace

namespace {

// The serial number, the model and the printer's number as the reductions store them.
struct Impressora {
    QString nrFabricacao, modelo, caixa;
};

// The printers with a Z reduction in the period.
QList<Impressora> impressorasDoPeriodo(Database &CONEXAO, const Period &periodo)
{
    QList<Impressora> impressoras;
    // The join keeps only printers that have a reduction dated in the period. Rows are ordered by
    // serial number, model, then number.
    Cursor c = CONEXAO.cursor(QStringLiteral("select distinct R1.dsModeloECF, R1.nrFabricacao, R1.dsNumeroECF from "
                                             "ReducaoZ_R1 R1{nolock} inner join ReducaoZ_R2 R2{nolock} on "
                                             "R1.nrFabricacao = R2.nrFabricacao where R2.dtMovimento >= "
                                             ":dtInicial and R2.dtMovimento < :dtFinalMaisUm order by 2, 1, 3"),
                              periodo.params());
    while (c.next())
        impressoras.append({c.textoBruto(1), c.textoBruto(0), c.textoBruto(2)});
    return impressoras;
}

// The period's bindings plus the printer's serial number, shared by both consolidations.
SqlParams paramsDaImpressora(const Period &periodo, const QString &nrFabricacao)
{
    SqlParams params = periodo.params();
    params.insert(QStringLiteral("nrFabricacao"), nrFabricacao);
    return params;
}

} // namespace

void TRegistroC400::Gerar(Database &CONEXAO, const Period &periodo, const ContasPorCfop &contas,
                          ReceitasDeclaradas *receitas, EscritorSped &escritor)
{
    for (const Impressora &ecf : impressorasDoPeriodo(CONEXAO, periodo)) {
        // Each C400 goes out before its printer's C405 lines, so those lines follow it.
        escreve(escritor,
                linha().add("2D").addDigits(ecf.modelo).addDigits(ecf.nrFabricacao).addDigits(ecf.caixa));
        geraImpressora(CONEXAO, periodo, ecf.nrFabricacao, contas, receitas, escritor);
    }
}

// The printer's reductions are found by its stored serial number, not by the
// letters and digits the C400 line shows.
void TRegistroC400::geraImpressora(Database &CONEXAO, const Period &periodo, const QString &nrFabricacao,
                                   const ContasPorCfop &contas, ReceitasDeclaradas *receitas,
                                   EscritorSped &escritor)
{
    const SqlParams params = paramsDaImpressora(periodo, nrFabricacao);
    // Each tax is read once for the whole period, and each reduction takes its own day from the
    // result. For a day without rows, value() gives an empty map, so no lines are written for it.
    const ConsolidadoPorDia pis = consolidaItens(CONEXAO, params, QStringLiteral("PIS"));
    const ConsolidadoPorDia cofins = consolidaItens(CONEXAO, params, QStringLiteral("COFINS"));
    for (const ReducaoZ &r : reducoesDaImpressora(CONEXAO, periodo, nrFabricacao)) {
        escritor.escreve(r.linhaC405());
        // A reduction without sales still writes its C405, but no C481 or C485.
        if (!r.comVendas())
            continue;
        escreveConsolidados(QStringLiteral("C481"), pis.value(r.dia).values(), contas, receitas, escritor);
        escreveConsolidados(QStringLiteral("C485"), cofins.value(r.dia).values(), contas, receitas, escritor);
    }
}

QString contasComCredito(const QString &tpempresa)
{
    if (tpempresa != u"R")
        return {};
    // A null situation counts as 0 and is kept.
    return QStringLiteral("B.dtEntradaSaida >= :dtInicial and B.dtEntradaSaida < :dtFinalMaisUm and "
                          "rtrim(ltrim(B.dsModelo)) in ('06', '66') and coalesce(B.cdSituacao, 0) not in (2, 3, 4, 5)");
}

void TRegistroC500::Gerar(Database &CONEXAO, const Period &periodo, const QString &tpempresa,
                          const ContasPorCfop &contas, EscritorSped &escritor)
{
    const QString selecao = contasComCredito(tpempresa);
    // An empty selection means a regime other than R, so no C500 is written.
    if (selecao.isEmpty())
        return;
    Cursor c = CONEXAO.cursor(QStringLiteral("select B.cdSituacao, B.dsModelo, B.cdParticipante, B.dsNumDoc, "
                                             "B.dsSerie, B.nrSubSerie, B.dtEmissao, B.dtEntradaSaida, B.vlIcms, "
                                             "B.vlTotalDocumento, B.cdInfCompl, B.dsCHV_DOCe, B.CFOP from "
                                             "tbFornecimento B{nolock} where ")
                                  + selecao + QStringLiteral(" order by B.dtEntradaSaida, B.cdTbFornecimento"),
                              periodo.params());
    // Column positions are looked up by name once, before the loop.
    const auto col = [&c](const char *nome) { return c.coluna(QLatin1String(nome)); };
    const int situacao = col("cdSituacao"), modelo = col("dsModelo"), participante = col("cdParticipante"),
              numero = col("dsNumDoc"), serie = col("dsSerie"), sub = col("nrSubSerie"), emissao = col("dtEmissao"),
              entrada = col("dtEntradaSaida"), icms = col("vlIcms"), total = col("vlTotalDocumento"),
              informacao = col("cdInfCompl"), chave = col("dsCHV_DOCe"), cfop = col("CFOP");
    // Credit on electricity (nature of the credit base 04) at the
    // non-cumulative rates, on the bill less its ICMS.
    const Valor aliquotaPis = Valor::inteiro(165) / Valor::inteiro(100),
                aliquotaCofins = Valor::inteiro(76) / Valor::inteiro(10);
    // Rates are 1,65 and 7,6. A bill of 1000,00 with 180,00 ICMS gives a base of 820,00, a PIS
    // credit of 13,53 and a COFINS credit of 62,32.
    while (c.next()) {
        const Valor VL_DOC = c.valor(total), VL_ICMS = c.valor(icms);
        // The total and the ICMS are each rounded to cents before the subtraction.
        const Valor base = VL_DOC.arredonda(2) - VL_ICMS.arredonda(2);
        const Valor pis = tributoDaBase(base, aliquotaPis, 4), cofins = tributoDaBase(base, aliquotaCofins, 4);
        const QString conta = contas.de(c.texto(cfop));
        escreve(escritor, linha()
                              .add(c.textoBruto(participante))
                              .add(c.textoBruto(modelo))
                              .add(situacaoDoDocumento(c.textoBruto(situacao)))
                              .add(c.textoBruto(serie))
                              .add(c.textoBruto(sub))
                              .add(c.textoBruto(numero))
                              .addData(c.data(emissao))
                              .addData(c.data(entrada))
                              .addValor(VL_DOC)
                              .addValor(VL_ICMS)
                              .add(c.textoBruto(informacao))
                              .addValor(pis)
                              .addValor(cofins)
                              .add(c.textoBruto(chave)));
        // C501 and C505 share one layout: CST 50, the bill's total, nature 04, the base, the rate,
        // the credit and the account.
        for (const auto &[reg, aliquota, valor] :
             {std::tuple{"C501", aliquotaPis, pis}, std::tuple{"C505", aliquotaCofins, cofins}})
            escritor.escreve(SpedLine(QLatin1String(reg))
                                 .add("50")
                                 .addValor(VL_DOC)
                                 .add("04")
                                 .addValor(base)
                                 .addDecimal(aliquota, 4)
                                 .addValor(valor)
                                 .add(conta));
    }
}

} // namespace orvel::sped::piscofins
