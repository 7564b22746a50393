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
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select R.dtMovimento, R.CST_%1 as CST, R.Aliquota_%1 as ALIQ, "
                       "rtrim(ltrim(R.dsCodigoProduto)) as COD_ITEM, sum(R.vlValorTotalLiquido) as VL_ITEM, "
                       "sum(R.vl%1) as VL_TRIBUTO, max(R.dsCFOP) as CFOP from ReducaoZ_R5 R{nolock} where "
                       "R.dsIndicadorCancelamento = 'N' and R.nrFabricacao = :nrFabricacao and R.dtMovimento >= "
                       ":dtInicial and R.dtMovimento < :dtFinalMaisUm group by R.dtMovimento, R.CST_%1, "
                       "R.Aliquota_%1, rtrim(ltrim(R.dsCodigoProduto))")
            .arg(tributo),
        params);
    ConsolidadoPorDia porDia;
    while (c.next()) {
        // The coupon's code read as the product's number, as 0200 declares it.
        const std::optional<qint64> produto = produtoDoCupom(c.texto(3));
        const QString cst = c.texto(1), item = produto ? QString::number(*produto) : c.texto(3), cfop = c.texto(6);
        const Valor aliquota = c.valor(2);
        Consolidado &s = porDia[c.data(0)][{cst, aliquota, item}];
        s.CST = cst;
        s.ALIQ = aliquota;
        s.COD_ITEM = item;
        s.CFOP = std::max(s.CFOP, cfop);
        s.VL_ITEM += c.valor(4);
        s.VL_TRIBUTO += c.valor(5);
    }
    return porDia;
}

void escreveConsolidados(const QString &reg, const QList<Consolidado> &linhas, const ContasPorCfop &contas,
                         EscritorSped &escritor)
{
    for (const Consolidado &s : linhas)
        escritor.escreve(SpedLine(reg)
                             .add(s.CST)
                             .addValor(s.VL_ITEM)
                             .addValor(s.VL_ITEM)
                             .addDecimal(s.ALIQ, 4)
                             .add("")
                             .add("")
                             .addValor(s.VL_TRIBUTO)
                             .add(s.COD_ITEM)
                             .add(contas.de(s.CFOP)));
}

} // namespace

void TRegistroC400::Gerar(Database &CONEXAO, const Period &periodo, const ContasPorCfop &contas,
                          EscritorSped &escritor)
{
    struct Impressora {
        QString nrFabricacao, modelo, caixa;
    };
    QList<Impressora> impressoras;
    {
        Cursor c = CONEXAO.cursor(QStringLiteral("select distinct R1.dsModeloECF, R1.nrFabricacao, R1.dsNumeroECF from "
                                                 "ReducaoZ_R1 R1{nolock} inner join ReducaoZ_R2 R2{nolock} on "
                                                 "R1.nrFabricacao = R2.nrFabricacao where R2.dtMovimento >= "
                                                 ":dtInicial and R2.dtMovimento < :dtFinalMaisUm order by 2, 1, 3"),
                                  periodo.params());
        while (c.next())
            impressoras.append({c.textoBruto(1), c.textoBruto(0), c.textoBruto(2)});
    }
    for (const Impressora &ecf : std::as_const(impressoras)) {
        escreve(escritor,
                linha().add("2D").addDigits(ecf.modelo).addDigits(ecf.nrFabricacao).addDigits(ecf.caixa));
        geraImpressora(CONEXAO, periodo, ecf.nrFabricacao, contas, escritor);
    }
}

// The printer's reductions are found by its stored serial number, not by the
// letters and digits the C400 line shows.
void TRegistroC400::geraImpressora(Database &CONEXAO, const Period &periodo, const QString &nrFabricacao,
                                   const ContasPorCfop &contas, EscritorSped &escritor)
{
    SqlParams params = periodo.params();
    params.insert(QStringLiteral("nrFabricacao"), nrFabricacao);
    const ConsolidadoPorDia pis = consolidaItens(CONEXAO, params, QStringLiteral("PIS"));
    const ConsolidadoPorDia cofins = consolidaItens(CONEXAO, params, QStringLiteral("COFINS"));
    for (const ReducaoZ &r : reducoesDaImpressora(CONEXAO, periodo, nrFabricacao)) {
        escritor.escreve(r.linhaC405());
        if (!r.comVendas())
            continue;
        escreveConsolidados(QStringLiteral("C481"), pis.value(r.dia).values(), contas, escritor);
        escreveConsolidados(QStringLiteral("C485"), cofins.value(r.dia).values(), contas, escritor);
    }
}

void TRegistroC500::Gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor)
{
    Cursor c = CONEXAO.cursor(QStringLiteral("select cdSituacao, dsModelo, cdParticipante, dsNumDoc, dsSerie, "
                                             "nrSubSerie, dtEmissao, dtEntradaSaida, vlIcms, vlTotalDocumento, "
                                             "vlPis, vlCofins, cdInfCompl, dsCHV_DOCe from tbFornecimento{nolock} "
                                             "where dtEntradaSaida >= :dtInicial and dtEntradaSaida < "
                                             ":dtFinalMaisUm order by dtEntradaSaida, cdTbFornecimento"),
                              periodo.params());
    const auto col = [&c](const char *nome) { return c.coluna(QLatin1String(nome)); };
    const int situacao = col("cdSituacao"), modelo = col("dsModelo"), participante = col("cdParticipante"),
              numero = col("dsNumDoc"), serie = col("dsSerie"), sub = col("nrSubSerie"), emissao = col("dtEmissao"),
              entrada = col("dtEntradaSaida"), icms = col("vlIcms"), total = col("vlTotalDocumento"),
              pis = col("vlPis"), cofins = col("vlCofins"), informacao = col("cdInfCompl"), chave = col("dsCHV_DOCe");
    while (c.next()) {
        escreve(escritor, linha()
                              .add(c.textoBruto(participante))
                              .add(c.textoBruto(modelo))
                              .add(situacaoDoDocumento(c.textoBruto(situacao)))
                              .add(c.textoBruto(serie))
                              .add(c.textoBruto(sub))
                              .add(c.textoBruto(numero))
                              .addData(c.data(emissao))
                              .addData(c.data(entrada))
                              .addValor(c.valor(total))
                              .addValor(c.valor(icms))
                              .add(c.textoBruto(informacao))
                              .addValor(c.valor(pis))
                              .addValor(c.valor(cofins))
                              .add(c.textoBruto(chave)));
    }
}

} // namespace orvel::sped::piscofins
