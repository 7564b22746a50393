/*
 * Writes block C of the PIS/COFINS file. documentosC100 turns the company's regime into an SQL
 * condition that picks the period's documents, and that condition drives every C100 query.
 * TBlocoC::Gerar loads the CFOP accounts and revenues, then asks the writer to open the block with
 * its C010 line only once lines appear. It then runs C100, C400 and C500 in that order. C100 first
 * stops on any undated or unmodelled document, loads C110 texts once for the period, then works
 * one day at a time. Each day it loads the day's items, reads the documents and attaches their
 * items by document key to write C170 or C175 children.
 */
#include "BlocoC.h"

#include "ListasCfop.h"
#include "erros/Erros.h"
#include "fields/Texto.h"
#include "sped/common/DocumentosDoDia.h"

namespace orvel::sped::piscofins {

namespace {

// Half-open range: a document on the last day matches because the upper bound is the day after it.
const char *const kNotasDoDia = "L.dsModelo in ('01', '1B', '04', '55') and L.Dt_Efefiva_E_S >= :dtInicial and "
                                "L.Dt_Efefiva_E_S < :dtFinalMaisUm";

// PIS/COFINS situations of the purchases that give credit.
const char *const kCstsComCredito = "('50', '51', '52', '53', '54', '55', '56', '60', '61', '62', '63', '64', '65', "
                                    "'66', '67')";

// Contingency NFC-e count in the period they were sent when the window says so.
QString nfceDoDia(int dtEmissaoNFCe)
{
    // Option 1 dates an NFC-e by its effective date; any other value dates it by its emission
    // date.
    const QString data = dtEmissaoNFCe == 1 ? QStringLiteral("L.Dt_Efefiva_E_S") : QStringLiteral("L.dtEmissao");
    // QString::arg fills both %1 occurrences, giving for example "L.dsModelo = '65' and
    // L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm".
    return QStringLiteral("L.dsModelo = '65' and %1 >= :dtInicial and %1 < :dtFinalMaisUm").arg(data);
}

// The condition must refer to the item through alias G; the subquery joins it to L by the full
// three-part key.
QString comItem(const QString &condicao)
{
    return QStringLiteral("exists (select 1 from itelcto G{nolock} where G.dsLancamento = L.dsLancamento and "
                          "G.dsStatus = L.dsStatus and G.cdPessoa = L.cdPessoa and %1)")
        .arg(condicao);
}

// Exits of the period that were issued (denied and unused numbers are not),
// with a further condition when given. Two terms of one flat "or", one per
// date column, so the engine walks each date index instead of every item.
QString saidas(const OpcoesBlocoC &o, const QString &condicao = {})
{
    // A null situation counts as 0, so documents without one are kept.
    QString emitidas = QStringLiteral("T.dsStatus = 'C' and coalesce(L.nrCod_Sit, 0) not in (4, 5)");
    if (!condicao.isEmpty())
        emitidas += QStringLiteral(" and ") + condicao;
    // The result is a bare "a or b", so a caller must wrap it in parentheses before joining it
    // with "and", as documentosC100 does.
    return QStringLiteral("(%1 and %2) or (%1 and %3)")
        .arg(emitidas, QLatin1String(kNotasDoDia), nfceDoDia(o.dtEmissaoNFCe));
}

// The trailing space lets the caller append "where" directly.
const char *const kColunasDocumento =
    "select L.dsLancamento, L.dsStatus, L.cdPessoa, T.dsStatus as tipo, L.dsEmitente, L.dsModelo, L.nrCod_Sit, "
    "L.dsSerie, L.nrChvAcesso, L.dtEmissao, L.Dt_Efefiva_E_S, L.vlValor, L.vlDesconto, L.IND_PGTO, L.vlValorProd, "
    "L.nrFrete, L.vlFrete, L.vlSeguro, L.vlDespAcessorias, L.nrBaseCalculoICMS, L.nrValorICMS, L.nrBaseICMSSub, "
    "L.nrICMSSub, L.vlIPI_Nota, L.vlPIS, L.vlCOFINS, "
    // The key of the issued XML wins over the one typed on the document; one
    // value per document, so no document is repeated.
    "(select max(X.chaveacesso) from xml_emitidos X{nolock} where X.dsLancamento = L.dsLancamento and "
    "X.dsStatus = L.dsStatus and X.cdPessoa = L.cdPessoa) as chaveXml "
    "from Lancto L{nolock} inner join tplancto T{nolock} on T.cdTipo = L.cdTipo ";

// P.cdProduto comes from a left join made in geraDia, so it is null when the item's product does
// not exist; leItem turns that into produtoCadastrado = false.
const char *const kColunasItem =
    "select F.dsLancamento, F.dsStatus, F.cdPessoa, F.cdIteLcto, F.cdProduto, P.dsUnidade, F.nrQtd, F.vlUnitario, "
    "F.vlUnitario_Bruto, F.conv_qtd, F.conv_preco_emb, F.dsCST, F.dsCFOP, F.nrBaseCalculoICMS, F.nrAliquotaICMS, "
    "F.nrBaseIcmsSub, F.nrAliquota_ICMS_SUB, F.DSIPI_CST, F.NRBASE_IPI, F.nrAliquotaIPI, F.nrValorIPI, "
    "F.dsPis_CST, F.bcPis, F.nrAliq_Pis, F.vlPIS, F.dsCofins_CST, F.bcCofins, F.nrAliq_cofins, F.vlCOFINS, "
    "F.vlFrete, F.dsCancelado, F.conv_und, P.cdProduto as produtoCadastrado ";

// Reads one row by the column indexes ColunasNota found once for the cursor.
DocumentoC100 leDocumento(const Cursor &c, const ColunasNota &k)
{
    DocumentoC100 d;
    d.chave = ChaveDocumento::da(c, k.chave);
    d.IND_OPER = indicadorDeOperacao(c.texto(k.tipo));
    d.IND_EMIT = indicadorDeEmitente(c.texto(k.emitente));
    d.cdPessoa = c.texto(k.chave.cdPessoa);
    d.COD_MOD = SomenteLetrasNumeros(c.textoBruto(k.modelo));
    d.COD_SIT = situacaoDoDocumento(c.textoBruto(k.situacao));
    // An NF-e's or NFC-e's series has three digits, as inside its access key.
    d.SER = d.COD_MOD == u"55" || d.COD_MOD == u"65" ? CompletaZerosEsquerda(c.texto(k.serie), 3) : c.texto(k.serie);
    d.NUM_DOC = c.texto(k.chave.dsLancamento);
    const QString chaveXml = c.texto(k.chaveXml);
    // An empty XML key falls back to the key typed on the document.
    d.CHV_NFE = chaveXml.isEmpty() ? c.texto(k.chaveNota) : chaveXml;
    d.DT_DOC = c.data(k.emissao);
    d.DT_E_S = c.data(k.efetiva);
    d.IND_PGTO = c.texto(k.pagamento);
    const QString frete = c.texto(k.frete);
    // Any other freight code, including empty, becomes "9"; for example "3" is written as "9".
    d.IND_FRT = frete == u"0" || frete == u"1" || frete == u"2" ? frete : QStringLiteral("9");
    d.vlValor = c.valor(k.valor);
    d.vlDesconto = c.valor(k.desconto);
    d.vlValorProd = c.valor(k.produtos);
    d.vlFrete = c.valor(k.vlFrete);
    d.vlSeguro = c.valor(k.seguro);
    d.vlDespAcessorias = c.valor(k.despesas);
    d.nrBaseCalculoICMS = c.valor(k.base);
    d.nrValorICMS = c.valor(k.icms);
    d.nrBaseICMSSub = c.valor(k.baseSt);
    d.nrICMSSub = c.valor(k.st);
    d.vlIPI_Nota = c.valor(k.ipi);
    d.vlPIS = c.valor(k.pis);
    d.vlCOFINS = c.valor(k.cofins);
    return d;
}

// Reads the columns strictly in colunasItem's order through the advancing index i, so the two
// lists must be changed together.
ItemC170 leItem(const Cursor &c, const QList<int> &k)
{
    int i = 0;
    const auto texto = [&] { return c.texto(k[i++]); };
    const auto valor = [&] { return c.valor(k[i++]); };
    ItemC170 item;
    item.dsStatus = texto();
    item.cdItelcto = texto();
    // A non-numeric item code converts to 0; this number only orders the items.
    item.numeroDoItem = item.cdItelcto.toLongLong();
    item.cdProduto = texto();
    item.dsUnidade = texto();
    item.nrQtd = valor();
    item.vlUnitario = valor();
    item.vlUnitario_Bruto = valor();
    item.CONV_QTD = valor();
    item.CONV_PRECO_EMB = valor();
    item.dsCST = texto();
    item.dsCFOP = texto();
    item.nrBaseCalculoIcms = valor();
    item.nrAliquotaIcms = valor();
    item.nrBaseIcmsSub = valor();
    item.nrAliquota_ICMS_SUB = valor();
    item.DSIPI_CST = texto();
    item.NRBASE_IPI = valor();
    item.nrAliquotaIpi = valor();
    item.NRVALORIPI = valor();
    item.dsPis_CST = texto();
    // Peeks at k[i] before valor() advances i, so the null test and the read hit the same bcPis
    // column.
    item.temBcPis = !c.nulo(k[i]);
    item.bcPis = valor();
    item.nrAliq_Pis = valor();
    item.vlPis = valor();
    item.dsCofins_CST = texto();
    item.temBcCofins = !c.nulo(k[i]);
    item.bcCofins = valor();
    item.nrAliq_cofins = valor();
    item.vlCofins = valor();
    item.vlFrete = valor();
    // Any non-null dsCancelado marks the item cancelled, whatever its value.
    item.cancelado = !c.nulo(k[i++]);
    item.CONV_UND = texto();
    item.produtoCadastrado = !c.nulo(k[i++]);
    return item;
}

// 31 names, matching one for one the 31 reads in leItem; the indexes are found once per cursor.
QList<int> colunasItem(const Cursor &c)
{
    QList<int> k;
    for (const char *nome : {"dsStatus", "cdIteLcto", "cdProduto", "dsUnidade", "nrQtd", "vlUnitario",
                             "vlUnitario_Bruto", "conv_qtd", "conv_preco_emb", "dsCST", "dsCFOP", "nrBaseCalculoICMS",
                             "nrAliquotaICMS", "nrBaseIcmsSub", "nrAliquota_ICMS_SUB", "DSIPI_CST", "NRBASE_IPI",
                             "nrAliquotaIPI", "nrValorIPI", "dsPis_CST", "bcPis", "nrAliq_Pis", "vlPIS",
                             "dsCofins_CST", "bcCofins", "nrAliq_cofins", "vlCOFINS", "vlFrete", "dsCancelado", "conv_und",
                             "produtoCadastrado"})
        k << c.coluna(QLatin1String(nome));
    return k;
}

// The document's PIS or COFINS less that of its items whose CFOP zeroes
// them (cancelled items aside); never below zero.
Valor semZerados(Valor total, const QList<ItemC170> &itens, const OpcoesBlocoC &o, Valor ItemC170::*tributo)
{
    // For example, a document PIS of 10.00 with a zeroing-CFOP item of 4.00 gives 6.00; items
    // summing 12.00 would give -2.00, which returns as an empty Valor.
    for (const ItemC170 &item : itens)
        if (!item.cancelado && o.zera(item.dsCFOP))
            total -= item.*tributo;
    return total.negativo() ? Valor() : total;
}

// An item the file cannot name (no product code, or a code no product has)
// would drop out of C170/C175 and leave the document's lines short: the
// generation stops and names the document.
void exigeProdutos(const DocumentoC100 &d, const QList<ItemC170> &itens)
{
    for (const ItemC170 &item : itens) {
        // Cancelled items are checked too; only annulled documents skip this check, in geraDia.
        if (item.cdProduto.isEmpty())
            throw ErroMostrado(QStringLiteral("O item %1 do lançamento %2 (status %3, pessoa %4) está sem código de "
                                              "produto: informe o produto do item antes de gerar o SPED PIS/COFINS.")
                                   .arg(item.cdItelcto, d.NUM_DOC, d.chave.dsStatus(), d.cdPessoa));
        if (!item.produtoCadastrado)
            throw ErroMostrado(QStringLiteral("O item %1 do lançamento %2 (status %3, pessoa %4) tem o produto %5, "
                                              "que não está cadastrado: corrija o item antes de gerar o SPED "
                                              "PIS/COFINS.")
                                   .arg(item.cdItelcto, d.NUM_DOC, d.chave.dsStatus(), d.cdPessoa, item.cdProduto));
    }
}

// A document of the period without a model would be left out of every
// selection without a word: the generation stops and names it.
void exigeModelos(Database &CONEXAO, const Period &periodo)
{
    // Only the first such document in key order is reported, dated by either its effective or its
    // emission date; status 'Y' documents are ignored.
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select {top(1)}L.dsLancamento, L.dsStatus, L.cdPessoa from Lancto L{nolock} inner join "
                       "tplancto T{nolock} on T.cdTipo = L.cdTipo where T.dsStatus in ('C', 'D') and "
                       "L.dsStatus <> 'Y' and coalesce(rtrim(ltrim(L.dsModelo)), '') = '' and "
                       "((L.Dt_Efefiva_E_S >= :dtInicial and L.Dt_Efefiva_E_S < :dtFinalMaisUm) or "
                       "(L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm)) "
                       "order by L.dsLancamento, L.dsStatus, L.cdPessoa{limit(1)}"),
        periodo.params());
    // Throwing here, before any C100 line, means the file is never written with that document
    // silently missing.
    if (c.next())
        throw ErroMostrado(QStringLiteral("O lançamento %1 (status %2, pessoa %3) está sem modelo de documento: "
                                          "informe o modelo antes de gerar o SPED PIS/COFINS.")
                               .arg(c.texto(0), c.texto(1), c.texto(2)));
}

} // namespace

// Keeps the first account per CFOP in account-id order; for example, a CFOP linked to accounts 7
// and 3 gets the code of account 3. Blank CFOPs are skipped.
void ContasPorCfop::carrega(Database &CONEXAO)
{
    m_contas.clear();
    Cursor c = CONEXAO.cursor(QStringLiteral("select C.id_CFOP, R.Codigo from tb_Registro0500SPED R{nolock} inner join "
                                             "ContaContabilCFOP C{nolock} on R.id = C.id_ContaContabil order by "
                                             "C.id_CFOP, R.id"));
    while (c.next()) {
        const QString cfop = c.texto(0);
        if (!cfop.isEmpty() && !m_contas.contains(cfop))
            m_contas.insert(cfop, c.texto(1));
    }
}

// Situations 02 to 05 write only a reduced C100 and no children.
bool DocumentoC100::anulado() const
{
    return COD_SIT == u"02" || COD_SIT == u"03" || COD_SIT == u"04" || COD_SIT == u"05";
}

// Each call appends its CFOP list parameters to params, so the SQL and the params must come from
// the same call.
QString documentosC100(const OpcoesBlocoC &o, SqlParams &params)
{
    const QString notas = QLatin1String(kNotasDoDia);
    const QString geradores = condicaoEmLista(QStringLiteral("G.dsCFOP"), o.CFOPGeradores, QStringLiteral("cfopGerador"),
                                           params);
    // N and E declare purchases only when an item has a generating CFOP and PIS situation 99, and
    // exits only when an item has a generating CFOP.
    if (o.tpempresa == u"N" || o.tpempresa == u"E")
        return QStringLiteral("((T.dsStatus = 'D' and %1 and %2) or %3)")
            .arg(notas, comItem(geradores + QStringLiteral(" and G.dsPis_CST = '99'")), saidas(o, comItem(geradores)));
    // Non-cumulative companies declare purchases with a credit situation on a non-zeroing item,
    // plus every issued exit.
    if (o.naoCumulativo()) {
        const QString zeradores = condicaoEmLista(QStringLiteral("G.dsCFOP"), o.CFOPZeramPisCofins,
                                               QStringLiteral("cfopZerador"), params);
        const QString credito = QStringLiteral("(G.dsPis_CST in %1 or G.dsCofins_CST in %1) and not (%2)")
                                    .arg(QLatin1String(kCstsComCredito), zeradores);
        // A purchase whose goods went back (a return refers to it) gives no credit.
        return QStringLiteral("((T.dsStatus = 'D' and %1 and %2 and not exists (select 1 from iteDevolucao V{nolock} "
                              "where V.Ref_NF = L.dsLancamento)) or %3)")
            .arg(notas, comItem(credito), saidas(o));
    }
    // An empty string means the regime has no C100; TRegistroC100::Gerar checks for this.
    return {};
}

SpedLine TRegistroC010::linhaDo(Database &CONEXAO) const
{
    // The configured CGC, digits only, followed by the fixed second field.
    return linha()
        .addDigits(CONEXAO.scalar(QStringLiteral("select dsCGC from configuracao{nolock}")).toString())
        .add("2");
}

void TRegistroC110::carrega(Database &CONEXAO, const QString &documentos, const SqlParams &params)
{
    m_informacoes.carrega(CONEXAO,
                          QStringLiteral("select F.dsLancamento, F.dsStatus, F.cdPessoa, F.COD_INF, F.TXT_COMPL ")
                              + dosDocumentos(QStringLiteral("TB_DADOS_COMP_SPED"), documentos)
                              + QStringLiteral(" order by F.COD_INF"),
                          params, [](const Cursor &c) {
                              // The factory runs once per cursor; the reader it returns reuses the
                              // two column indexes for each row.
                              return [inf = c.coluna(QStringLiteral("COD_INF")),
                                      txt = c.coluna(QStringLiteral("TXT_COMPL"))](const Cursor &l) {
                                  return QPair<QString, QString>(l.texto(inf), l.texto(txt));
                              };
                          });
}

void TRegistroC110::Gerar(const ChaveDocumento &chave, EscritorSped &escritor)
{
    for (const auto &[COD_INF, TXT_COMPL] : m_informacoes.de(chave))
        escreve(escritor, linha().add(COD_INF).add(TXT_COMPL));
}

void TRegistroC100::Gerar(Database &CONEXAO, const OpcoesBlocoC &o, const ContasPorCfop &contas,
                          const Progress &progresso, EscritorSped &escritor)
{
    // A throwaway params holder, because the call adds list parameters that this emptiness test
    // does not need.
    SqlParams vazio;
    if (documentosC100(o, vazio).isEmpty())
        return;
    exigeModelos(CONEXAO, o.periodo);
    // The complementary information is little: one statement for the period.
    SqlParams doPeriodo = o.periodo.params();
    // A fresh period params holder receives this call's list parameters.
    FRegistroC110.carrega(CONEXAO, documentosC100(o, doPeriodo), doPeriodo);
    // Each day of the period runs geraDia separately, which keeps every item load to one day.
    percorreDias(o.periodo, progresso, [&](const Period &dia) { geraDia(CONEXAO, o, contas, dia, escritor); });
}

void TRegistroC100::geraDia(Database &CONEXAO, const OpcoesBlocoC &o, const ContasPorCfop &contas,
                            const Period &dia, EscritorSped &escritor)
{
    // Each day builds its own params, so the day's list parameters never build up across days.
    SqlParams params = dia.params();
    const QString documentos = documentosC100(o, params);
    // Items load before documents so each document finds its children in memory.
    m_itens.carrega(CONEXAO,
                    QLatin1String(kColunasItem)
                        + dosDocumentos(QStringLiteral("itelcto"), documentos,
                                        QStringLiteral("left join produto P{nolock} on P.cdProduto = F.cdProduto")),
                    params, [](const Cursor &c) {
                        return [k = colunasItem(c)](const Cursor &l) { return leItem(l, k); };
                    });
    // Numeric order puts item "10" after "9", which text order would not.
    m_itens.ordena([](const ItemC170 &a, const ItemC170 &b) { return a.numeroDoItem < b.numeroDoItem; });

    // Documents come out ordered by series, number and person.
    Cursor c = CONEXAO.cursor(QLatin1String(kColunasDocumento) + QStringLiteral("where ") + documentos
                                  + QStringLiteral(" order by L.dsSerie, L.dsLancamento, L.cdPessoa"),
                              params);
    const ColunasNota colunas(c);
    while (c.next()) {
        const DocumentoC100 d = leDocumento(c, colunas);
        // Children are found by the document's stored key, whatever its
        // printed number looks like.
        const QList<ItemC170> itens = m_itens.de(d.chave);
        // Annulled documents write no items, so their items are not checked.
        if (!d.anulado())
            exigeProdutos(d, itens);
        // C175 is computed before C100 because the C100 line declares the C175 totals; the C175
        // lines are written after it, and NFC-e get no C110 or C170.
        if (d.nfce() && !d.anulado()) {
            // The NFC-e declares as its PIS and COFINS the sum of its C175 lines.
            const TRegistroC175::Linhas c175 = FRegistroC175.linhas(d, itens, o, contas);
            escreveDocumento(d, itens, o, escritor, &c175);
            for (const SpedLine &l : c175.linhas)
                escreve(escritor, l);
            continue;
        }
        escreveDocumento(d, itens, o, escritor);
        // An annulled document ends with its C100 line.
        if (!d.anulado()) {
            FRegistroC110.Gerar(d.chave, escritor);
            FRegistroC170.Gerar(d, itens, o, contas, escritor);
        }
    }
}

void TRegistroC100::escreveDocumento(const DocumentoC100 &d, const QList<ItemC170> &itens, const OpcoesBlocoC &o,
                                     EscritorSped &escritor, const TRegistroC175::Linhas *c175)
{
    SpedLine l = linha();
    l.add(d.IND_OPER).add(d.IND_EMIT);
    if (d.anulado()) {
        // The key only of what was authorised (cancelled or denied NF-e and NFC-e).
        const bool comChave = d.COD_SIT != u"05" && (d.COD_MOD == u"55" || d.nfce());
        l.add("").add(d.COD_MOD).add(d.COD_SIT).add(d.SER).add(d.NUM_DOC).add(comChave ? d.CHV_NFE : QString());
        // The 20 empty fields make the reduced line as long as the full one, 28 fields in both
        // cases.
        for (int campo = 0; campo < 20; ++campo)
            l.add("");
        escreve(escritor, l);
        return;
    }
    const Valor vazio;
    // The NFC-e names no participant. The goods-value field adds products, IPI, ST, freight,
    // insurance and other expenses; for example, 100 + 5 IPI + 3 freight gives 108.
    l.add(d.nfce() ? QString() : d.cdPessoa)
        .add(d.COD_MOD)
        .add(d.COD_SIT)
        .add(d.SER)
        .add(d.NUM_DOC)
        .add(d.CHV_NFE)
        .addData(d.DT_DOC)
        .addData(d.DT_E_S)
        .addValor(d.VL_DOC())
        .add(d.IND_PGTO)
        .addValor(d.vlDesconto)
        .addValor(vazio)
        .addValor(d.vlValorProd + d.vlIPI_Nota + d.nrICMSSub + d.vlFrete + d.vlSeguro + d.vlDespAcessorias)
        .add(d.IND_FRT)
        .addValor(d.vlFrete)
        .addValor(d.vlSeguro)
        .addValor(d.vlDespAcessorias)
        .addValor(d.nrBaseCalculoICMS)
        .addValor(d.nrValorICMS);
    // Without C175 lines, items whose CFOP zeroes PIS are taken off the document's total.
    const Valor VL_PIS = c175 ? c175->VL_PIS : semZerados(d.vlPIS, itens, o, &ItemC170::vlPis);
    const Valor VL_COFINS = c175 ? c175->VL_COFINS : semZerados(d.vlCOFINS, itens, o, &ItemC170::vlCofins);
    if (d.nfce()) {
        // The NFC-e leaves the ST base, ST and IPI empty, then the two totals and two more empty
        // fields.
        l.add("").add("").add("").addValor(VL_PIS).addValor(VL_COFINS).add("").add("");
    } else {
        // The non-cumulative regime declares no substitution on its purchases.
        const bool semSt = o.naoCumulativo() && d.entrada();
        // Non-cumulative entries write the ST fields empty, while other documents keep them.
        l.addValor(semSt ? vazio : d.nrBaseICMSSub)
            .addValor(semSt ? vazio : d.nrICMSSub)
            .addValor(d.vlIPI_Nota)
            .addValor(VL_PIS)
            .addValor(VL_COFINS)
            .addValor(vazio)
            .addValor(vazio);
    }
    escreve(escritor, l);
}

// Raises progress to 85 after C100 and to 95 after C400, then closes the block after C500.
void TBlocoC::Gerar(ContextoPisCofins &ctx, EscritorSped &escritor)
{
    const OpcoesBlocoC o = OpcoesBlocoC::de(ctx);
    ContasPorCfop contas;
    contas.carrega(ctx.CONEXAO);
    // Revenues are loaded before C100 runs, and C400 then receives them through the options.
    ctx.receitas->carrega(ctx.CONEXAO);
    // C001 says whether the block has data by what it really writes (a
    // month of only NFC-e, printers or bills has movement too), and C010
    // opens the establishment's documents only then.
    escritor.abreQuandoHouverLinhas(letra(), {FRegistroC010.linhaDo(ctx.CONEXAO)});
    const Progress &p = ctx.progresso;
    FRegistroC100.Gerar(ctx.CONEXAO, o, contas, p.faixa(0, 85), escritor);
    FRegistroC400.Gerar(ctx.CONEXAO, o.periodo, contas, o.receitas, escritor);
    p.at(95);
    FRegistroC500.Gerar(ctx.CONEXAO, o.periodo, o.tpempresa, contas, escritor);
    fecha(escritor);
}

} // namespace orvel::sped::piscofins
