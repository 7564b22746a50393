/*
 * Writes the closing blocks G, H, K and 1 of the fiscal file. Each Gerar opens its block on the
 * writer, reads the period's rows through the context's connection, writes SpedLine records and
 * ends with fecha. Block G totals the CIAP movements before listing them. Block H values each
 * inventory row by the method chosen in the parameters, using CustoAquisicao for acquisition cost,
 * and writes H005, H010 and H020. Block K lists own and consigned stock at the period's end. Block
 * 1 writes the 1010 answers and the 1601 rows kept in the registro1601 temporary table.
 */
#include "BlocosFinais.h"

#include "ItensDoPeriodo.h"
#include "Questionario1010.h"
#include "sped/common/UnidadesDeclaradas.h"

namespace orvel::sped::fiscal {

namespace {

const Valor kCem = Valor::inteiro(100);

// Takes taxa percent of base, with taxa given as a percentage number. For example, base 200 and
// taxa 12 give 200 × 12 / 100 = 24.
Valor porcento(Valor base, Valor taxa)
{
    return base * taxa / kCem;
}

// Item types whose stock balances are declared.
const char *const kTiposEstoque = "('00', '01', '02', '03', '04', '05', '06', '10')";

} // namespace

void TBlocoG::Gerar(ContextoFiscal &ctx, EscritorSped &escritor)
{
    escritor.abreQuandoHouverLinhas(letra());
    // The fields are filled in a different order from the SELECT's columns. bem, tipo and parcela
    // come from columns 0, 2 and 7, data from column 1, and the amounts from columns 3 to 6 and 8.
    struct Movimento {
        QString bem, tipo, parcela;
        QDate data;
        Valor op, st, frete, dif, passivel;
    };
    QList<Movimento> movimentos;
    {
        // All movements are read into memory first because G110 needs the period's totals before
        // any of the G125 lines that make them up.
        Cursor c = ctx.CONEXAO.cursor(
            QStringLiteral("select COD_IND_BEM, DT_MOV, TIPO_MOV, VL_IMOB_ICMS_OP, VL_IMOB_ICMS_ST, VL_IMOB_ICMS_FRT, "
                           "VL_IMOB_ICMS_DIF, NUM_PARC, VL_PARC_PASS from movimentacaoCIAP{nolock} where DT_MOV >= "
                           ":dtInicial and DT_MOV < :dtFinalMaisUm order by COD_IND_BEM, DT_MOV"),
            ctx.p.periodo.params());
        while (c.next())
            movimentos.append({c.texto(0), c.texto(2), c.texto(7), c.data(1), c.valor(3), c.valor(4), c.valor(5),
                               c.valor(6), c.valor(8)});
    }
    if (!movimentos.isEmpty()) {
        Valor saldo, parcelas;
        for (const Movimento &m : std::as_const(movimentos)) {
            // The balance adds the four ICMS parts (own operation, substitution, freight and
            // differential) of every movement. The instalment total adds each movement's
            // VL_PARC_PASS.
            saldo += m.op + m.st + m.frete + m.dif;
            parcelas += m.passivel;
        }
        // The whole instalment sum is appropriated: no exit ratio is applied.
        escritor.escreve(SpedLine(QStringLiteral("G110"))
                             .addData(ctx.p.periodo.inicial)
                             .addData(ctx.p.periodo.final)
                             .addValor(saldo)
                             .addValor(parcelas)
                             .add("0,00")
                             .add("0,00")
                             .add("1")
                             .addValor(parcelas)
                             .add("0,00"));
        // One G125 per movement, in the query's order by asset code and then movement date.
        for (const Movimento &m : std::as_const(movimentos))
            escritor.escreve(SpedLine(QStringLiteral("G125"))
                                 .add(m.bem)
                                 .addData(m.data)
                                 .add(m.tipo)
                                 .addValor(m.op)
                                 .addValor(m.st)
                                 .addValor(m.frete)
                                 .addValor(m.dif)
                                 .add(m.parcela)
                                 .addValor(m.passivel));
    }
    fecha(escritor);
}

Valor CustoAquisicao::unitario() const
{
    // A stored nrCustoAquisicao overrides the whole computation, whatever the other fields hold.
    if (informado)
        return custoInformado;
    // The purchase price is rounded to 4 places once, and every percentage below is taken of that
    // rounded base.
    const Valor b = compra.arredonda(4);
    const Valor creditoIcms = porcento(b, icms);
    const bool comMva = mvaProduto > Valor();
    Valor st1, st2;
    // Substitution is counted only when both the product's MVA and the row's own ST rate (not the
    // product fallback) are positive. It is the ST rate on the price grown by the product's IPI,
    // the product's freight and the MVA, less the ICMS credit.
    if (comMva && icmsSubLinha > Valor())
        st1 = porcento(b + porcento(b, ipiProduto) + freteProduto + porcento(b, mva), icmsSub) - creditoIcms;
    // Freight is added as an amount, not a percentage. For example, compra 100, ipi 10, frete 5,
    // icms 12, no ST and freteProduto 0 give 100 + 10 + 5 − 12 = 103.
    const Valor liquido = b + porcento(b, ipi) + frete + st1 - creditoIcms - porcento(freteProduto, icms);
    // Only a company whose tpEmpresa is 'R' goes on to the classification deduction.
    if (!reducao)
        return liquido;
    // The second substitution uses the row's IPI and freight where the first used the product's.
    if (comMva)
        st2 = porcento(b + porcento(b, ipi) + frete + porcento(b, mva), icmsSub) - creditoIcms;
    // This second net value swaps in the product's freight, is rounded to 4 places, and its
    // taxaClassificacao percent is taken off the first net value.
    const Valor liquido2 =
        (b + porcento(b, ipi) + freteProduto + st2 - creditoIcms - porcento(freteProduto, icms)).arredonda(4);
    return liquido - porcento(liquido2, taxaClassificacao);
}

QList<ItemInventario> TBlocoH::itens(Database &CONEXAO, const SpedFiscalParams &p)
{
    SqlParams params;
    // The inventory year key comes from the inventory date when one is given, otherwise from the
    // period's last day.
    params.insert(QStringLiteral("ano"), mesAnoNumero(p.data_inventario.isValid() ? p.data_inventario : p.periodo.final));
    const QString tipos = bindTiposProduto(p.tiposdeprodutoinventario, params);
    // The first configuration row decides the company type. 'R', compared after trimming and in
    // any case, switches on the reduction in CustoAquisicao.
    const bool reducao =
        CONEXAO.scalar(QStringLiteral("select {top(1)}tpEmpresa from configuracao{nolock} order by cdConfiguracao{limit(1)}"))
            .toString()
            .trimmed()
            .toUpper()
        == u"R";
    // TempoLimite's second argument is in seconds, so this query gets half an hour. It is held for
    // the life of the cursor below.
    const TempoLimite tempo(CONEXAO, 1800);
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select V.cdProduto, P.dsUnidade, V.nrQtdContab, V.vlCompra, V.vlCustoMedio, V.nrCustoAquisicao, "
                       "V.nrIcms, P.nrIcms as icmsProduto, V.nrIcmsSub, P.nrIcmsSub as icmsSubProduto, V.MVASTRET, "
                       "P.MVASTRET as mvaProduto, V.nrIpi, P.nrIpi as ipiProduto, V.nrFrete, P.nrFrete as freteProduto, "
                       "C.vlTaxa, P.dsSituacaoTributaria, P.vlPreco, A.vlValor, A.nrReducao, A.vlAliquotaReduzida "
                       "from ite_inventario V{nolock} inner join produto P{nolock} on P.cdProduto = V.cdProduto "
                       "left join clfiscal C{nolock} on C.cdCodigo = P.cdClassificacaoFiscal "
                       "left join aliquotas A{nolock} on A.dsCodTributacao = P.dsCodTributacao "
                       "where V.ano = :ano and V.nrQtdContab > 0 and P.dsTipo_Item in %1 order by V.cdProduto")
            .arg(tipos),
        params);
    // Columns are found by name once, so the loop reads them by index and does not depend on their
    // order in the SELECT.
    const auto col = [&c](const char *nome) { return c.coluna(QLatin1String(nome)); };
    const int produto = col("cdProduto"), unidade = col("dsUnidade"), quantidade = col("nrQtdContab"),
              compra = col("vlCompra"), medio = col("vlCustoMedio"), aquisicao = col("nrCustoAquisicao"),
              icms = col("nrIcms"), icmsProduto = col("icmsProduto"), st = col("nrIcmsSub"),
              stProduto = col("icmsSubProduto"), mva = col("MVASTRET"), mvaProduto = col("mvaProduto"),
              ipi = col("nrIpi"), ipiProduto = col("ipiProduto"), frete = col("nrFrete"),
              freteProduto = col("freteProduto"), taxa = col("vlTaxa"), cst = col("dsSituacaoTributaria"),
              preco = col("vlPreco"), aliquota = col("vlValor"), reducaoBase = col("nrReducao"),
              reduzida = col("vlAliquotaReduzida");
    // A NULL on the inventory row falls back to the product's column. A stored zero is kept as
    // zero.
    const auto daLinhaOuDoProduto = [&c](int linha, int doProduto) {
        return c.nulo(linha) ? c.valor(doProduto) : c.valor(linha);
    };
    QList<ItemInventario> itens;
    while (c.next()) {
        ItemInventario item;
        item.cdProduto = c.inteiro(produto);
        item.unidade = c.texto(unidade);
        const Valor qtd = c.valor(quantidade);
        item.QTD = qtd.arredonda(3);
        Valor unit = c.valor(compra);
        // Valuation method: 'A' uses the acquisition cost, 'M' uses the average cost when it is
        // positive, and anything else uses the purchase price.
        if (p.gerar_inventario == u"A") {
            CustoAquisicao custo;
            custo.informado = !c.nulo(aquisicao);
            custo.custoInformado = c.valor(aquisicao);
            custo.compra = c.valor(compra);
            custo.ipi = c.valor(ipi);
            custo.frete = c.valor(frete);
            custo.icms = daLinhaOuDoProduto(icms, icmsProduto);
            custo.icmsSub = daLinhaOuDoProduto(st, stProduto);
            custo.mva = daLinhaOuDoProduto(mva, mvaProduto);
            custo.ipiProduto = c.valor(ipiProduto);
            custo.freteProduto = c.valor(freteProduto);
            custo.mvaProduto = c.valor(mvaProduto);
            custo.icmsSubLinha = c.valor(st);
            custo.reducao = reducao;
            custo.taxaClassificacao = c.valor(taxa);
            // The value uses the already rounded quantity and unit price, so the written line's
            // QTD × VL_UNIT equals VL_ITEM to the cent.
            item.VL_UNIT = custo.unitario().arredonda(3);
            item.VL_ITEM = (item.QTD * item.VL_UNIT).arredonda(2);
        } else {
            // A zero or negative average cost keeps the purchase price.
            if (p.gerar_inventario == u"M" && c.valor(medio) > Valor())
                unit = c.valor(medio);
            item.VL_UNIT = unit.arredonda(3);
            // Outside 'A', the value comes from the unrounded quantity and unit price, so it may
            // differ by a cent from the product of the two written fields.
            item.VL_ITEM = (qtd * unit).arredonda(2);
        }
        item.cstIcms = c.texto(cst);
        item.baseIcms = c.valor(preco);
        // A product with a base reduction (nrReducao > 0) uses the reduced rate, otherwise the
        // full rate.
        item.aliquotaIcms = c.valor(reducaoBase) > Valor() ? c.valor(reduzida) : c.valor(aliquota);
        itens << item;
    }
    return itens;
}

void TBlocoH::Gerar(ContextoFiscal &ctx, EscritorSped &escritor)
{
    escritor.abreQuandoHouverLinhas(letra());
    const SpedFiscalParams &p = ctx.p;
    if (p.geraInventario()) {
        const QList<ItemInventario> itens = TBlocoH::itens(ctx.CONEXAO, p);
        // The inventory's total is the sum of the lines written, as the
        // validator checks.
        Valor total;
        for (const ItemInventario &i : itens)
            total += i.VL_ITEM;
        if (!itens.isEmpty()) {
            escritor.escreve(SpedLine(QStringLiteral("H005"))
                                 .addData(p.data_inventario.isValid() ? p.data_inventario : p.periodo.final)
                                 .addValor(total)
                                 .add(p.motivo_inventario));
            // Only motives 2 to 5 carry the ICMS detail of H020. A motive that is not a number
            // converts to 0 and gets none.
            const int motivo = p.motivo_inventario.toInt();
            const bool comIcms = motivo >= 2 && motivo <= 5;
            const QString conta = contaDoInventario(p);
            for (const ItemInventario &i : itens) {
                // The total does not change inside the loop, so a zero or negative total writes
                // H005 and no H010 at all.
                if (!(total > Valor()))
                    break;
                escritor.escreve(SpedLine(QStringLiteral("H010"))
                                     .add(i.cdProduto)
                                     .add(grafiaDaUnidade(i.unidade))
                                     .addDecimal(i.QTD, 3)
                                     .addDecimal(i.VL_UNIT, 3)
                                     .addValor(i.VL_ITEM)
                                     .add("0")
                                     .add(QString())
                                     .add(QString())
                                     .add(conta)
                                     .add("0,00"));
                // The ICMS of H020 is the product price taken at the chosen rate. For example,
                // base 50 and rate 18 give 9.
                if (comIcms)
                    escritor.escreve(SpedLine(QStringLiteral("H020"))
                                         .add(i.cstIcms)
                                         .addValor(i.baseIcms)
                                         .addValor(porcento(i.baseIcms, i.aliquotaIcms)));
            }
        }
    }
    fecha(escritor);
}

void TBlocoK::Gerar(ContextoFiscal &ctx, EscritorSped &escritor)
{
    escritor.abreQuandoHouverLinhas(letra());
    const Period &periodo = ctx.p.periodo;
    // Records are written only for a profile other than 'C' and a period that starts on or after
    // kInicioDoBlocoK. Otherwise the block just opens and closes.
    if (ctx.p.IND_PERFIL != u"C" && periodo.inicial >= kInicioDoBlocoK) {
        // Periods from a later fixed start on get K010 with indicator 2 before K100.
        if (periodo.inicial >= QDate(2023, 1, 1))
            escritor.escreve(SpedLine(QStringLiteral("K010")).add("2"));
        escritor.escreve(SpedLine(QStringLiteral("K100")).addData(periodo.inicial).addData(periodo.final));
        // K200 stock lines are written only for years after a fixed year. Earlier periods get K100
        // alone.
        if (periodo.inicial.year() > 2017) {
            SqlParams params;
            params.insert(QStringLiteral("ano"), mesAnoNumero(periodo.inicial));
            // The first half gives own stock with indicator '0' and participant 0. The second
            // gives consigned balances with indicator '1' and the client code. Rows come ordered
            // by product, indicator and participant.
            Cursor c = ctx.CONEXAO.cursor(
                QStringLiteral("select V.cdProduto as produto, V.nrQtdContab as quantidade, '0' as estoque, 0 as "
                               "participante from ite_inventario V{nolock} inner join produto P{nolock} on "
                               "P.cdProduto = V.cdProduto where V.ano = :ano and V.nrQtdContab > 0 and "
                               "P.dsTipo_Item in %1 union all select H.cdProduto, H.nrQtdSaldo, '1', H.cdCliente from "
                               "HistoricoConsignacao H{nolock} inner join produto P{nolock} on P.cdProduto = "
                               "H.cdProduto where H.Ano = :ano and H.nrQtdSaldo > 0 and P.dsTipo_Item in %1 "
                               "order by 1, 3, 4")
                    .arg(QString::fromLatin1(kTiposEstoque)),
                params);
            while (c.next()) {
                // The participant field stays empty for own stock, where the query sets 0.
                const qint64 participante = c.inteiro(3);
                escritor.escreve(SpedLine(QStringLiteral("K200"))
                                     .addData(periodo.final)
                                     .add(c.inteiro(0))
                                     .addDecimal(c.valor(1), 3)
                                     .add(c.texto(2))
                                     .add(participante > 0 ? QString::number(participante) : QString()));
            }
        }
    }
    fecha(escritor);
}

void TBloco1::Gerar(ContextoFiscal &ctx, EscritorSped &escritor)
{
    const Period &periodo = ctx.p.periodo;
    // Periods starting on or before a fixed date are treated as old. They open the block with the
    // flag false and write nothing but the close.
    const bool antigo = periodo.inicial <= QDate(2012, 6, 30);
    abre(escritor, !antigo);
    if (!antigo) {
        const TempoLimite tempo(ctx.CONEXAO, 1800);
        // Questionario1010::carrega supplies the leading fields of 1010 in order. The indicators
        // of later layouts are appended after them as 'N'.
        const QStringList respostas = Questionario1010::carrega(ctx.CONEXAO);
        SpedLine l(QStringLiteral("1010"));
        for (const QString &r : respostas)
            l.add(r);
        // The GIAF indicators came with the layouts of 2019 and 2020.
        if (periodo.final > QDate(2018, 12, 31))
            l.add("N").add("N").add("N");
        // Periods that end in a later year get one more 'N', after the three above.
        if (periodo.final > QDate(2019, 12, 31))
            l.add("N");
        escritor.escreve(l);
        // 1601 lines need both the parameter and a period starting on or after a fixed date. They
        // are written in the temporary table's ID order.
        if (ctx.p.gerarBloco1600 && periodo.inicial >= QDate(2022, 1, 1)) {
            Cursor c = ctx.CONEXAO.cursor(QStringLiteral("select COD_PART, COD_PART_IT, TOT_VS, TOT_ISS, TOT_OUTROS "
                                                         "from {temp(registro1601)} order by ID"));
            while (c.next())
                escritor.escreve(SpedLine(QStringLiteral("1601"))
                                     .add(c.texto(0))
                                     .add(c.texto(1))
                                     .addValor(c.valor(2))
                                     .addValor(c.valor(3))
                                     .addValor(c.valor(4)));
        }
    }
    fecha(escritor);
}

} // namespace orvel::sped::fiscal
