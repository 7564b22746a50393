/*
 * Reads the C100 documents and their items one day at a time and hands each document, with its
 * items, to TRegistroC100's writer. documentosDoPeriodo builds the selection condition on alias L,
 * and kColunasDocumento and kColunasItem are the select heads placed in front of it.
 * ColunasDocumento and ColunasItem resolve column positions once per cursor, and leDocumento and
 * leItem turn one row into a struct. Gerar loads the small child registers once for the whole
 * period. Then, for each day, it loads the items and their lots before walking the documents in
 * series, number and person order. The free predicates and DocumentoC100's methods decide which
 * rules a document or item follows.
 */
#include "BlocoC.h"

#include "fields/Texto.h"

namespace orvel::sped::fiscal {

namespace {

// The documents C100 writes for a day (or any period bound as :dtInicial and
// :dtFinalMaisUm): invoices with a CFOP that are not denied or unused, by
// their effective date (own exits by their issue date when the company
// places them so), and every NFC-e by the date the window chose. The
// parentheses give the intended reading of the two alternatives.
QString documentosDoPeriodo(int dtEmissaoNFCe, bool saidasPorEmissao = false)
{
    // A value of 1 dates NFC-e by their effective date, and any other value dates them by their
    // issue date.
    const QString dataNfce = dtEmissaoNFCe == 1 ? QStringLiteral("L.Dt_Efefiva_E_S") : QStringLiteral("L.dtEmissao");
    // QString::arg fills %1 with the NFC-e date column in both places and %2 with the
    // notaNoPeriodo condition.
    return QStringLiteral("((rtrim(coalesce(L.dsCFOP, '')) <> '' and coalesce(L.nrCod_Sit, 0) not in (4, 5) "
                          "and L.dsModelo in ('01', '1B', '04', '55') and %2) "
                          "or (L.dsModelo = '65' and %1 >= :dtInicial and %1 < :dtFinalMaisUm))")
        .arg(dataNfce, notaNoPeriodo(saidasPorEmissao));
}


// The head ends with a space after the last join so callers can append "where" directly.
// ColunasDocumento and ColunasNota look these columns up by name, so an alias renamed here must be
// renamed there as well.
const char *const kColunasDocumento =
    "select L.dsLancamento, L.dsStatus, L.cdPessoa, T.dsStatus as tipo, L.dsEmitente, L.dsModelo, L.nrCod_Sit, "
    "L.dsSerie, L.nrChvAcesso, L.dtEmissao, L.Dt_Efefiva_E_S, L.vlValor, L.vlDesconto, L.vlIcmsDesonerado, "
    "L.nrAliquotaIcms, "
    "L.IND_PGTO, L.vlValorProd, L.nrFrete, L.vlFrete, L.vlSeguro, L.vlDespAcessorias, L.nrBaseCalculoICMS, "
    "L.nrValorICMS, L.nrBaseICMSSub, L.nrICMSSub, L.vlIPI_Nota, L.vlPIS, L.vlCOFINS, L.vl_FCP_UF_DEST, "
    "L.vl_ICMS_UF_DEST, L.vl_ICMS_UF_REM, L.dsCancelado, L.dsCFOP, L.vlAcrescimo, L.nrParcelas, "
    "C.cdTipoSped, "
    // One issued XML per document at most, so the join never multiplies rows.
    "(select max(X.chaveacesso) from xml_emitidos X{nolock} where X.dsLancamento = L.dsLancamento and "
    "X.dsStatus = L.dsStatus and X.cdPessoa = L.cdPessoa and X.nrprotocolo is not null) as chaveXml, "
    "(select max(X.tpEmissao) from xml_emitidos X{nolock} where X.dsLancamento = L.dsLancamento and "
    "X.dsStatus = L.dsStatus and X.cdPessoa = L.cdPessoa and X.nrprotocolo is not null) as tpEmissao "
    "from Lancto L{nolock} inner join tplancto T{nolock} on T.cdTipo = L.cdTipo "
    "left join TP_COBRANCA C{nolock} on C.cdCobranca = L.cdCobranca ";

// Like the document head, this ends in a space, and the text from dosDocumentos with the produto
// join follows it.
const char *const kColunasItem =
    "select F.dsLancamento, F.dsStatus, F.cdPessoa, F.cdIteLcto, F.nrNumeroItem, F.cdProduto, F.nrQtd, F.vlUnitario, "
    "F.vlUnitario_Bruto, F.nrValorDesconto, F.conv_qtd, F.conv_und, F.conv_preco_emb, F.dsCFOP, F.dsCST, "
    "F.cst_icms_sped, F.nrBaseCalculoICMS, F.nrAliquotaICMS, F.vlICMS, F.Red_Bc, F.nrBaseIcmsSub, "
    "F.nrAliquota_ICMS_SUB, F.vlICMS_ST, F.NRBASE_IPI, F.nrAliquotaIPI, F.nrValorIPI, F.DSIPI_CST, F.dsPIS_CST, "
    "F.nrAliq_Pis, F.bcPis, F.vlPIS, F.dsCofins_CST, F.nrAliq_cofins, F.bcCofins, F.vlCOFINS, F.vlFCP_OP, "
    "F.vlFCP_ST, F.vlFCP_RET, F.vlIcmsDesonerado, F.vlFrete, F.bcFrete, F.vlSeguro, F.vlDespAcessorias, "
    "F.fl_estoque, P.dsUnidade, P.dsTipo_Item, P.dsSituacaoTributaria, F.nrLote, P.TP_PROD, P.IND_MED ";

// The document columns, resolved once per statement.
struct ColunasDocumento : ColunasNota {
    // The shared note columns come from ColunasNota; the names here must match the aliases in
    // kColunasDocumento.
    explicit ColunasDocumento(const Cursor &c) : ColunasNota(c)
    {
        const auto col = [&c](const char *nome) { return c.coluna(QLatin1String(nome)); };
        desonerado = col("vlIcmsDesonerado"), aliquota = col("nrAliquotaIcms");
        fcpDestino = col("vl_FCP_UF_DEST"), icmsDestino = col("vl_ICMS_UF_DEST");
        icmsRemetente = col("vl_ICMS_UF_REM"), cancelado = col("dsCancelado"), cfop = col("dsCFOP");
        acrescimo = col("vlAcrescimo"), parcelas = col("nrParcelas"), cobranca = col("cdTipoSped");
        tpEmissao = col("tpEmissao");
    }
    int desonerado, aliquota, fcpDestino, icmsDestino, icmsRemetente, cancelado, cfop, acrescimo, parcelas, cobranca,
        tpEmissao;
};

// Copies the row field by field, using the positions resolved once in k.
DocumentoC100 leDocumento(const Cursor &c, const ColunasDocumento &k)
{
    DocumentoC100 d;
    d.chave = ChaveDocumento::da(c, k.chave);
    d.dsLancamento = c.texto(k.chave.dsLancamento);
    d.dsStatus = c.texto(k.chave.dsStatus);
    d.cdPessoa = c.inteiro(k.chave.cdPessoa);
    d.IND_OPER = indicadorDeOperacao(c.texto(k.tipo));
    d.IND_EMIT = indicadorDeEmitente(c.texto(k.emitente));
    d.COD_MOD = SomenteLetrasNumeros(c.textoBruto(k.modelo));
    d.COD_SIT = situacaoDoDocumento(c.textoBruto(k.situacao));
    d.SER = CompletaZerosEsquerda(c.texto(k.serie), 3);
    // NUM_DOC is the last nine characters of dsLancamento, or the whole text when it is shorter.
    d.NUM_DOC = d.dsLancamento.right(9);
    const QString chaveXml = c.texto(k.chaveXml);
    // The key of an issued XML that has a protocol takes precedence over the key stored on the
    // document; the stored key is used only when no such XML exists.
    d.CHV_NFE = chaveXml.isEmpty() ? c.texto(k.chaveNota) : chaveXml;
    d.dtEmissao = c.data(k.emissao);
    d.dtEfetiva = c.data(k.efetiva);
    d.vlValor = c.valor(k.valor);
    d.vlDesconto = c.valor(k.desconto);
    d.vlIcmsDesonerado = c.valor(k.desonerado);
    d.IND_PGTO = c.texto(k.pagamento);
    d.vlValorProd = c.valor(k.produtos);
    d.nrFrete = c.texto(k.frete);
    d.vlFrete = c.valor(k.vlFrete);
    d.vlSeguro = c.valor(k.seguro);
    d.vlDespAcessorias = c.valor(k.despesas);
    d.nrBaseCalculoICMS = c.valor(k.base);
    d.nrAliquotaIcms = c.valor(k.aliquota);
    d.nrValorICMS = c.valor(k.icms);
    d.nrBaseICMSSub = c.valor(k.baseSt);
    d.nrICMSSub = c.valor(k.st);
    d.vlIPI_Nota = c.valor(k.ipi);
    d.vlPIS = c.valor(k.pis);
    d.vlCOFINS = c.valor(k.cofins);
    d.vl_FCP_UF_DEST = c.valor(k.fcpDestino);
    d.vl_ICMS_UF_DEST = c.valor(k.icmsDestino);
    d.vl_ICMS_UF_REM = c.valor(k.icmsRemetente);
    d.dsCancelado = c.texto(k.cancelado);
    d.dsCFOP = c.texto(k.cfop);
    d.vlAcrescimo = c.valor(k.acrescimo);
    d.nrParcelas = c.texto(k.parcelas);
    d.cdTipoSped = c.texto(k.cobranca);
    d.tpEmissao = c.texto(k.tpEmissao);
    return d;
}

// The item columns, resolved once per statement.
struct ColunasItem {
    explicit ColunasItem(const Cursor &c)
    {
        // indices[i] holds the cursor position of kNomes[i].
        for (int i = 0; i < int(std::size(indices)); ++i)
            indices[i] = c.coluna(QLatin1String(kNomes[i]));
    }
    // leItem reads these in exactly this order, advancing one index per read. Adding, removing or
    // moving a name therefore needs the matching read at the same place in leItem, or every later
    // field shifts.
    static constexpr const char *kNomes[] = {
        "dsStatus", "cdIteLcto", "nrNumeroItem", "cdProduto", "nrQtd", "vlUnitario", "vlUnitario_Bruto", "nrValorDesconto",
        "conv_qtd", "conv_und", "conv_preco_emb", "dsCFOP", "dsCST", "cst_icms_sped", "nrBaseCalculoICMS",
        "nrAliquotaICMS", "vlICMS", "Red_Bc", "nrBaseIcmsSub", "nrAliquota_ICMS_SUB", "vlICMS_ST", "NRBASE_IPI",
        "nrAliquotaIPI", "nrValorIPI", "DSIPI_CST", "dsPIS_CST", "nrAliq_Pis", "bcPis", "vlPIS", "dsCofins_CST",
        "nrAliq_cofins", "bcCofins", "vlCOFINS", "vlFCP_OP", "vlFCP_ST", "vlFCP_RET", "vlIcmsDesonerado",
        "vlFrete", "bcFrete", "vlSeguro", "vlDespAcessorias", "fl_estoque", "dsUnidade", "dsTipo_Item",
        "dsSituacaoTributaria", "nrLote", "TP_PROD", "IND_MED"};
    int indices[std::size(kNomes)] = {};
};

ItemDocumento leItem(const Cursor &c, const ColunasItem &k)
{
    // i is shared by the three readers, so each call consumes the next name's position.
    int i = 0;
    const auto texto = [&] { return c.texto(k.indices[i++]); };
    const auto valor = [&] { return c.valor(k.indices[i++]); };
    const auto inteiro = [&] { return c.inteiro(k.indices[i++]); };
    ItemDocumento item;
    item.dsStatus = texto();
    item.cdIteLcto = inteiro();
    item.nrNumeroItem = inteiro();
    item.cdProduto = inteiro();
    item.nrQtd = valor();
    item.vlUnitario = valor();
    item.vlUnitario_Bruto = valor();
    item.nrValorDesconto = valor();
    item.conv_qtd = valor();
    item.conv_und = texto();
    item.conv_preco_emb = valor();
    item.dsCFOP = texto();
    item.dsCST = texto();
    item.cst_icms_sped = texto();
    item.nrBaseCalculoICMS = valor();
    item.nrAliquotaICMS = valor();
    item.vlICMS = valor();
    item.Red_Bc = valor();
    item.nrBaseIcmsSub = valor();
    item.nrAliquota_ICMS_SUB = valor();
    item.vlICMS_ST = valor();
    item.NRBASE_IPI = valor();
    item.nrAliquotaIPI = valor();
    item.nrValorIPI = valor();
    item.DSIPI_CST = texto();
    item.dsPIS_CST = texto();
    item.nrAliq_Pis = valor();
    // The null test looks at the current position before valor() advances it, which keeps a
    // missing PIS base apart from a zero one. The COFINS and lot tests below follow the same
    // pattern.
    item.temBcPis = !c.nulo(k.indices[i]);
    item.bcPis = valor();
    item.vlPIS = valor();
    item.dsCofins_CST = texto();
    item.nrAliq_cofins = valor();
    item.temBcCofins = !c.nulo(k.indices[i]);
    item.bcCofins = valor();
    item.vlCOFINS = valor();
    item.vlFCP_OP = valor();
    item.vlFCP_ST = valor();
    item.vlFCP_RET = valor();
    item.vlIcmsDesonerado = valor();
    item.vlFrete = valor();
    item.bcFrete = valor();
    item.vlSeguro = valor();
    item.vlDespAcessorias = valor();
    item.fl_estoque = texto();
    item.unidadeProduto = texto();
    item.dsTipo_Item = texto();
    item.dsSituacaoTributaria = texto();
    item.temLote = !c.nulo(k.indices[i]);
    // The lot is read raw with textoBruto, so i is advanced by hand here.
    item.nrLote = c.textoBruto(k.indices[i++]);
    item.TP_PROD = texto();
    item.IND_MED = texto();
    return item;
}

// Statuses that corrigeCst treats as entries.
const QStringList kStatusDeEntrada = {"C", "G", "P", "O", "1", "2", "M", "Q"};
const QStringList kCfopsSemCredito = {"1401", "2401", "1403", "2403", "1411", "2411", "1556",
                                      "2556", "1551", "2551", "1407", "2407", "5929", "6929"};

} // namespace

// Uses the same two statements as the generation, with saidasPorEmissao left false. It touches
// every column of every row through textoBruto and counts rows over both statements and all days.
qint64 varreDocumentosDoPeriodo(Database &db, const Period &periodo, int dtEmissaoNFCe)
{
    const QString documentos = documentosDoPeriodo(dtEmissaoNFCe);
    const QStringList consultas = {
        QString::fromLatin1(kColunasDocumento) + QStringLiteral("where ") + documentos,
        QString::fromLatin1(kColunasItem)
            + dosDocumentos(QStringLiteral("itelcto"), documentos,
                            QStringLiteral("inner join produto P{nolock} on P.cdProduto = F.cdProduto")),
    };
    qint64 linhas = 0;
    // An empty progress object is passed, so this walk reports no progress.
    percorreDias(periodo, {}, [&](const Period &dia) {
        for (const QString &sql : consultas) {
            Cursor c = db.cursor(sql, dia.params());
            const int colunas = c.colunas();
            while (c.next()) {
                for (int i = 0; i < colunas; ++i)
                    c.textoBruto(i);
                ++linhas;
            }
        }
    });
    return linhas;
}

void carregaItens(FilhosPorDocumento<ItemDocumento> &itens, Database &db, const QString &documentos,
                  const SqlParams &params)
{
    itens.carrega(db,
                  QString::fromLatin1(kColunasItem)
                      + dosDocumentos(QStringLiteral("itelcto"), documentos,
                                      QStringLiteral("inner join produto P{nolock} on P.cdProduto = F.cdProduto")),
                  params, [](const Cursor &c) {
                      // The outer lambda runs once per cursor, building ColunasItem a single time.
                      // The per-row reader it returns captures those positions.
                      return [k = ColunasItem(c)](const Cursor &linha) { return leItem(linha, k); };
                  });
    // Within each document, items are ordered by cdIteLcto.
    itens.ordena([](const ItemDocumento &a, const ItemDocumento &b) { return a.cdIteLcto < b.cdIteLcto; });
}

bool corrigeCst(const QString &dsStatus, const QString &cfop, bool enfoque_declarante)
{
    // This is always false when enfoque_declarante is off. Otherwise the trimmed status is matched
    // against kStatusDeEntrada ignoring case, so " c" counts, or the trimmed CFOP must be 5929 or
    // 6929.
    return enfoque_declarante
        && (kStatusDeEntrada.contains(dsStatus.trimmed(), Qt::CaseInsensitive) || cfop.trimmed() == u"5929"
            || cfop.trimmed() == u"6929");
}

bool cfopSemCredito(const QString &cfop)
{
    // Only surrounding spaces are removed, so "1401 " matches and "14010" does not.
    return kCfopsSemCredito.contains(cfop.trimmed());
}

bool bonificacaoForaDaRevenda(const ItemDocumento &item, bool valemonte)
{
    // Only CFOP 1910 or 2910 qualifies, and only outside valemonte, for an item whose type is not
    // "00". For example, 1910 with type "04" gives true, while type "00" gives false.
    const QString cfop = item.dsCFOP.trimmed();
    return !valemonte && (cfop == u"1910" || cfop == u"2910") && item.dsTipo_Item.trimmed() != u"00";
}

QString finalDe(const QString &texto, int n)
{
    // A trimmed text shorter than n is returned whole, so "7 " with n = 2 gives "7".
    return texto.trimmed().right(n);
}

bool DocumentoC100::anulado() const
{
    return COD_SIT == u"02" || COD_SIT == u"03" || COD_SIT == u"04" || COD_SIT == u"05";
}

bool DocumentoC100::nfePropria() const
{
    return COD_MOD == u"55" && IND_EMIT == u"0";
}

bool DocumentoC100::complementarExtemporaneo() const
{
    return COD_SIT == u"07";
}

bool DocumentoC100::regimeEspecialProprio() const
{
    return COD_SIT == u"08" && IND_EMIT == u"0";
}

bool DocumentoC100::regular() const
{
    // A document is regular only when it fits no special case. For example, model "01" with
    // situation "00" is regular, while model "55" with IND_EMIT "0" is not.
    return !anulado() && !nfePropria() && !complementarExtemporaneo() && !regimeEspecialProprio() && !nfce();
}

void TRegistroC100::Gerar(Database &CONEXAO, const OpcoesC100 &o, const Progress &progresso, EscritorSped &escritor)
{
    // The whole-period children must be loaded before the daily walk, because each day's documents
    // read them while writing.
    carregaFilhosDoPeriodo(CONEXAO, o);
    percorreDias(o.periodo, progresso, [&](const Period &dia) { geraDia(CONEXAO, o, dia, escritor); });
}

// The documents' small children are few: one statement each for the whole
// period; items and documents are read day by day.
void TRegistroC100::carregaFilhosDoPeriodo(Database &CONEXAO, const OpcoesC100 &o)
{
    // This is built with the same condition geraDia uses, so the children loaded here belong to
    // exactly the documents written.
    const QString documentos = documentosDoPeriodo(o.dtEmissaoNFCe, o.saidasPorEmissao);
    const SqlParams params = o.periodo.params();
    FRegistroC110.carrega(CONEXAO, documentos, params);
    FRegistroC110.FRegistroC114.carrega(CONEXAO, documentos, params);
    // C141 installments are read only when C140 lines are generated.
    if (o.gerarRegC140)
        FRegistroC140.FRegistroC141.carrega(CONEXAO, documentos, params);
    FRegistroC160.carrega(CONEXAO, documentos, params);
    // The lot cache is emptied at the start of each generation, so lots are read again once per
    // generation.
    FRegistroC170.FRegistroC173.esquece();
}

void TRegistroC100::geraDia(Database &CONEXAO, const OpcoesC100 &o, const Period &dia, EscritorSped &escritor)
{
    const QString documentos = documentosDoPeriodo(o.dtEmissaoNFCe, o.saidasPorEmissao);
    const SqlParams params = dia.params();
    // The day's items and their lot dates are loaded before the document cursor opens, so
    // m_itens.de finds each document's items while it is being written.
    carregaItens(m_itens, CONEXAO, documentos, params);
    FRegistroC170.FRegistroC173.carrega(CONEXAO, m_itens);

    // Documents come out ordered by series, number and person within the day.
    Cursor c = CONEXAO.cursor(QString::fromLatin1(kColunasDocumento) + QStringLiteral("where ") + documentos
                                  + QStringLiteral(" order by L.dsSerie, L.dsLancamento, L.cdPessoa"),
                              params);
    const ColunasDocumento colunas(c);
    while (c.next()) {
        const DocumentoC100 d = leDocumento(c, colunas);
        escreveDocumento(d, m_itens.de(d.chave), o, escritor);
    }
}

} // namespace orvel::sped::fiscal
