/*
 * Writes the D block from two tables: each CTE row of the period becomes a D100 line followed by
 * its D190, and each contaComunicacao row becomes a D500 followed by its D590. TBlocoD::Gerar asks
 * for the block's opening, runs D100 and then D500 over the same connection and period, and closes
 * the block. A row with a void situation gets an identification-only line with the same field
 * count and no analytic line. The analytic lines put CST, CFOP, rate, operation value, base and
 * ICMS in that order, which is where ApuracaoIcms looks when it watches lines.
 */
#include "BlocoD.h"

#include "fields/Formats.h"
#include "fields/Texto.h"

namespace orvel::sped::fiscal {

namespace {

// A situation as the layout writes it: two digits.
QString situacao(const Cursor &c, int col)
{
    // An empty situation stays empty rather than becoming "00"; "2" becomes "02".
    const QString texto = c.texto(col);
    return texto.isEmpty() ? texto : CompletaZerosEsquerda(texto, 2);
}

// Every amount field goes through here, so all amounts on these lines share texto(2)'s rendering.
QString valor(const Cursor &c, int col)
{
    return c.valor(col).texto(2);
}

// A CT-e's series has three digits ("1" is "001"); other transport models keep
// theirs as keyed in.
QString serieDoTransporte(const QString &modelo, const QString &serie)
{
    // Only the CT-e series is trimmed before padding; for other models the raw text passes
    // unchanged, spaces included.
    return modelo == u"57" ? CompletaZerosEsquerda(serie.trimmed(), 3) : serie;
}

} // namespace

void TRegistroD100::Gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor)
{
    // It lives until the method returns, so whatever it sets on CONEXAO stays in force while every
    // row is read.
    const TempoLimite tempo(CONEXAO, 1800);
    // The half-open window from dtInicial to dtFinalMaisUm takes every DT_A_P of the period's last
    // day; CODIGO after date and number fixes the order when two rows share both.
    Cursor c = CONEXAO.cursor(QStringLiteral(
                                  "select IND_OPER, IND_EMIT, COD_PART, COD_MOD, COD_SIT, SER, SUB, NUM_DOC, CHV_CTE, "
                                  "DT_DOC, DT_A_P, TP_CTe, CHV_CTE_REF, VL_DOC, VL_DESC, IND_FRT, VL_SERV, VL_BC_ICMS, "
                                  "VL_ICMS, VL_NT, COD_INF, COD_CTA, COD_MUN_ORIG, COD_MUN_DEST, CST, CFOP, ALIQ_ICMS "
                                  "from CTE{nolock} where DT_A_P >= :dtInicial and DT_A_P < :dtFinalMaisUm "
                                  "order by DT_A_P, NUM_DOC, CODIGO"),
                              periodo.params());
    while (c.next()) {
        const QString sit = situacao(c, 4);
        // 02, 03 and 04 void a document of any model; 05 counts only for model 57, and it also
        // drops the key field.
        const bool cancelado = sit == u"02" || sit == u"03" || sit == u"04";
        const bool naoUsado = c.texto(3) == u"57" && sit == u"05";
        const QString serie = serieDoTransporte(c.texto(3), c.textoBruto(5));
        if (cancelado || naoUsado) {
            // A void document keeps its identification only: the layout wants
            // no municipality of origin or destination on it either.
            SpedLine l = linha();
            // The participant goes out empty, while the other identification fields keep their raw
            // text.
            l.add(c.textoBruto(0)).add(c.textoBruto(1)).add(QString()).add(c.textoBruto(3)).add(sit);
            l.add(serie).add(c.textoBruto(6)).add(c.textoBruto(7)).add(naoUsado ? QString() : c.textoBruto(8));
            // Nine identification fields plus these 15 blanks give 24, the same count as the full
            // D100 below.
            for (int i = 0; i < 15; ++i)
                l.add(QString());
            escreve(escritor, l);
            continue;
        }
        // Columns 0 to 23 map one to one onto the D100 fields: dates go through addData, amounts
        // through valor, and everything else stays raw.
        escreve(escritor, linha()
                              .add(c.textoBruto(0))
                              .add(c.textoBruto(1))
                              .add(c.textoBruto(2))
                              .add(c.textoBruto(3))
                              .add(sit)
                              .add(serie)
                              .add(c.textoBruto(6))
                              .add(c.textoBruto(7))
                              .add(c.textoBruto(8))
                              .addData(c.data(9))
                              .addData(c.data(10))
                              .add(c.textoBruto(11))
                              .add(c.textoBruto(12))
                              .add(valor(c, 13))
                              .add(valor(c, 14))
                              .add(c.textoBruto(15))
                              .add(valor(c, 16))
                              .add(valor(c, 17))
                              .add(valor(c, 18))
                              .add(valor(c, 19))
                              .add(c.textoBruto(20))
                              .add(c.textoBruto(21))
                              .add(c.textoBruto(22))
                              .add(c.textoBruto(23)));
        // The analytic line comes from the document's own row.
        escritor.escreve(SpedLine(QStringLiteral("D190"))
                             .add(c.textoBruto(24))
                             .add(c.textoBruto(25))
                             .add(valor(c, 26))
                             .add(valor(c, 13))
                             .add(valor(c, 17))
                             .add(valor(c, 18))
                             .add(valor(c, 19))
                             .add(QString()));
    }
}

// Same pattern as D100 over contaComunicacao, but with no model condition and no series padding.
void TRegistroD500::Gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor)
{
    const TempoLimite tempo(CONEXAO, 1800);
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select IND_OPER, IND_EMIT, COD_PART, COD_MOD, COD_SIT, SER, SUB, NUM_DOC, DT_DOC, DT_A_P, "
                       "VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, COD_INF, VL_PIS, "
                       "VL_COFINS, COD_CTA, TP_ASSINANTE, CST_ICMS, CFOP, ALIQ_ICMS, VL_OPR, VL_BC_ICMS_UF, "
                       "VL_ICMS_UF, VL_RED_BC, COD_OBS from contaComunicacao{nolock} where DT_A_P >= :dtInicial "
                       "and DT_A_P < :dtFinalMaisUm order by DT_A_P, NUM_DOC"),
        periodo.params());
    while (c.next()) {
        const QString sit = situacao(c, 4);
        // Only 02 and 03 void a bill here; any other code, 04 included, takes the full line and
        // its D590.
        if (sit == u"02" || sit == u"03") {
            SpedLine l = linha();
            l.add(c.textoBruto(0)).add(c.textoBruto(1)).add(QString()).add(c.textoBruto(3)).add(sit);
            // Nine fields plus 14 blanks give 23, matching the full line's 10 + 8 + 5 below.
            l.add(c.textoBruto(5)).add(QString()).add(c.textoBruto(7)).addData(c.data(8));
            // TP_ASSINANTE too: the layout leaves it empty on a cancelled bill.
            for (int i = 0; i < 14; ++i)
                l.add(QString());
            escreve(escritor, l);
            continue;
        }
        SpedLine l = linha();
        l.add(c.textoBruto(0)).add(c.textoBruto(1)).add(c.textoBruto(2)).add(c.textoBruto(3)).add(sit);
        l.add(c.textoBruto(5)).add(c.textoBruto(6)).add(c.textoBruto(7)).addData(c.data(8)).addData(c.data(9));
        // Columns 10 to 17 are consecutive amounts, VL_DOC through VL_ICMS.
        for (int col = 10; col <= 17; ++col)
            l.add(valor(c, col));
        l.add(c.textoBruto(18)).add(valor(c, 19)).add(valor(c, 20)).add(c.textoBruto(21)).add(c.textoBruto(22));
        escreve(escritor, l);
        // The analytic line comes from the bill's own row.
        escritor.escreve(SpedLine(QStringLiteral("D590"))
                             .add(c.textoBruto(23))
                             .add(c.textoBruto(24))
                             .add(valor(c, 25))
                             .add(valor(c, 26))
                             .add(valor(c, 16))
                             .add(valor(c, 17))
                             .add(valor(c, 27))
                             .add(valor(c, 28))
                             .add(valor(c, 29))
                             .add(c.textoBruto(30)));
    }
}

// D100 runs to completion before D500, so every freight line precedes every telecom line in the
// block.
void TBlocoD::Gerar(ContextoFiscal &ctx, EscritorSped &escritor)
{
    escritor.abreQuandoHouverLinhas(letra());
    FRegistroD100.Gerar(ctx.CONEXAO, ctx.p.periodo, escritor);
    FRegistroD500.Gerar(ctx.CONEXAO, ctx.p.periodo, escritor);
    // Closing comes after both registers, so it follows every line they wrote.
    fecha(escritor);
}

} // namespace orvel::sped::fiscal
