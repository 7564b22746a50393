#include "BlocoC.h"

#include "erros/Erros.h"
#include "fields/Formats.h"

namespace orvel::sped::fiscal {

namespace {

// An amount field: empty where the document carries no amount.
QString montante(bool vazio, Valor valor)
{
    return vazio ? QString() : valor.texto(2);
}

QString data(bool vazia, const QDate &d)
{
    return vazia ? QString() : formatDataSped(d);
}

// The ICMS totals of a document recomputed from its items, as the
// declarant sees them: only items whose SPED CST keeps a credit or a debit,
// each value cut to two decimals before it is summed.
struct IcmsRecalculado {
    Valor base, icms, baseSt, st;
};

bool entraNoRecalculo(const ItemDocumento &item, bool valemonte)
{
    static const QStringList tributados = {"00", "01", "10", "20", "30", "70", "90"};
    const QString cfop = item.dsCFOP.trimmed();
    if (!tributados.contains(finalDe(item.cst_icms_sped)) || cfopSemCredito(cfop))
        return false;
    const bool bonificacao = cfop == u"1910" || cfop == u"2910";
    return !(bonificacao && (valemonte || item.dsTipo_Item.trimmed() != u"00"));
}

IcmsRecalculado recalcula(const QList<ItemDocumento> &itens, bool valemonte)
{
    const Valor cem = Valor::inteiro(100);
    IcmsRecalculado r;
    for (const ItemDocumento &item : itens) {
        if (!entraNoRecalculo(item, valemonte))
            continue;
        r.base += item.nrBaseCalculoICMS.arredonda(2);
        r.icms += (item.nrBaseCalculoICMS * item.nrAliquotaICMS / cem).arredonda(2);
        r.baseSt += item.nrBaseIcmsSub.arredonda(2);
        r.st += item.vlICMS_ST.arredonda(2);
    }
    return r;
}

QString chaveEscrita(const DocumentoC100 &d)
{
    if (d.COD_SIT == u"05")
        return {};
    if (d.regimeEspecialProprio() && (d.COD_MOD != u"55" || d.dtEmissao < QDate(2012, 4, 1)))
        return {};
    return d.CHV_NFE;
}

// DT_E_S of an own exit whose goods leave after the period (reachable when
// exits are placed by issue date) is left empty, whatever the model.
bool semDataDeEntradaSaida(const DocumentoC100 &d, const OpcoesC100 &o)
{
    return d.semValores() || (d.IND_EMIT == u"0" && !d.entrada() && d.dtEfetiva > o.periodo.final);
}

// An invoice issued in the period without an entry or exit date is selected
// by no day: rather than leave it out, the generation stops and names it.
void paraSemDataDeEntradaSaida(Database &CONEXAO, const Period &periodo)
{
    Cursor c = CONEXAO.cursor(QStringLiteral("select {top(1)}L.dsLancamento, L.cdPessoa from Lancto L{nolock} where "
                                             "L.dsModelo in ('01', '1B', '04', '55') and L.dtEmissao >= :dtInicial "
                                             "and L.dtEmissao < :dtFinalMaisUm and L.Dt_Efefiva_E_S is null and "
                                             "rtrim(coalesce(L.dsCFOP, '')) <> '' and coalesce(L.nrCod_Sit, 0) not in "
                                             "(2, 3, 4, 5) order by L.dsLancamento{limit(1)}"),
                              periodo.params());
    if (c.next())
        throw ErroMostrado(QStringLiteral("A nota %1 (participante %2) está sem data de entrada ou saída: corrija-a "
                                          "antes de gerar o arquivo.")
                               .arg(c.texto(0))
                               .arg(c.inteiro(1)));
}

} // namespace

void TRegistroC100::escreveDocumento(DocumentoC100 d, const QList<ItemDocumento> &itens, const OpcoesC100 &o,
                                     EscritorSped &escritor)
{
    // A document that counts needs its dates: an empty DT_DOC or DT_E_S
    // would be refused, so the clerk is told which note to correct.
    if (!d.anulado() && (!d.dtEmissao.isValid() || (!d.nfce() && !d.dtEfetiva.isValid())))
        throw ErroMostrado(QStringLiteral("A nota %1 (participante %2) está sem data de %3, ou com uma data ilegível: "
                                          "corrija-a antes de gerar o arquivo.")
                               .arg(d.dsLancamento)
                               .arg(d.cdPessoa)
                               .arg(d.dtEmissao.isValid() ? QStringLiteral("entrada ou saída")
                                                          : QStringLiteral("emissão")));
    const bool semValores = d.semValores();
    const bool semSt = semValores || d.nfce();
    const bool entradaComercio = d.entrada() && o.IND_ATIV == 1;
    const bool corrigir_cst = corrigeCst(d.dsStatus, d.dsCFOP, o.enfoque_declarante);

    Valor baseIcms = d.nrBaseCalculoICMS, icms = d.nrValorICMS, baseSt = d.nrBaseICMSSub, st = d.nrICMSSub;
    if (corrigir_cst && !semValores) {
        const IcmsRecalculado r = recalcula(itens, o.valemonte);
        baseIcms = r.base, icms = r.icms, baseSt = r.baseSt, st = r.st;
    }
    QDate dataDocumento = d.dtEmissao;
    QDate dataEntradaSaida = d.nfce() ? d.dtEmissao : d.dtEfetiva;
    // An NFC-e sent in contingency counts from the day it reached the tax
    // authority when the window asks so.
    if (o.dtEmissaoNFCe == 1 && d.nfce() && d.tpEmissao == u"9")
        dataDocumento = dataEntradaSaida = d.dtEfetiva;

    const QString nrFrete = d.nrFrete;
    const QString indicadorFrete =
        nrFrete == u"0" || nrFrete == u"1" || nrFrete == u"2" ? nrFrete : QStringLiteral("9");
    const Valor mercadorias = entradaComercio ? d.vlValorProd + d.vlIPI_Nota + d.nrICMSSub : d.vlValorProd;
    QString ipi = montante(semSt, d.vlIPI_Nota);
    if (entradaComercio)
        ipi = d.anulado() ? QString() : QStringLiteral("0,00");

    QStringList icmsCampos = {montante(semValores, baseIcms), montante(semValores, icms), montante(semSt, baseSt),
                              montante(semSt, st)};
    std::optional<Valor> icmsDeclarado;
    if (!semValores)
        icmsDeclarado = icms.arredonda(2);
    // The declarant's view on profile C keeps no ICMS on the document, as
    // its C190 lines keep none; an NFC-e too (its substitution fields stay
    // empty), so that C100 is the sum of its C190.
    if (o.enfoque_declarante && o.IND_PERFIL == u"C" && !d.anulado()) {
        const QString zero = QStringLiteral("0,00");
        icmsCampos = {zero, zero, d.nfce() ? QString() : zero, d.nfce() ? QString() : zero};
        icmsDeclarado.reset();
    }

    escreve(escritor, linha()
                          .add(d.IND_OPER)
                          .add(d.IND_EMIT)
                          .add(d.anulado() || d.nfce() ? QString() : QString::number(d.cdPessoa))
                          .add(d.COD_MOD)
                          .add(d.COD_SIT)
                          .add(d.SER)
                          .add(d.NUM_DOC)
                          .add(chaveEscrita(d))
                          .add(d.anulado() ? QString() : formatDataSped(dataDocumento))
                          .add(data(semDataDeEntradaSaida(d, o), dataEntradaSaida))
                          .add(montante(semValores, d.vlValor - d.vlDesconto - d.vlIcmsDesonerado))
                          .add(semValores ? QString() : d.IND_PGTO)
                          .add(montante(semValores, d.vlDesconto.abs()))
                          .add(montante(semValores, Valor()))
                          .add(montante(semValores, mercadorias))
                          .add(semValores ? QString() : indicadorFrete)
                          .add(montante(semValores, d.vlFrete))
                          .add(montante(semValores, d.vlSeguro))
                          .add(montante(semValores, d.vlDespAcessorias))
                          .add(icmsCampos[0])
                          .add(icmsCampos[1])
                          .add(icmsCampos[2])
                          .add(icmsCampos[3])
                          .add(ipi)
                          .add(montante(semSt, d.vlPIS))
                          .add(montante(semSt, d.vlCOFINS))
                          .add(montante(semSt, Valor()))
                          .add(montante(semSt, Valor())));

    // C101 (DIFAL of sales to consumers of other states) exists from layout 010 (2016).
    if (!d.entrada() && !d.nfce() && d.vl_ICMS_UF_DEST > Valor() && d.dsCancelado != u"S"
        && o.codigoVersao >= u"010")
        FRegistroC101.Gerar(d, escritor);
    const bool perfilC = o.IND_PERFIL == u"C";
    if (d.regular() || (!perfilC && d.nfePropria() && d.regimeEspecialProprio()))
        FRegistroC110.Gerar(d, escritor);
    if (d.regular() && d.IND_PGTO == u"1" && d.entrada() && o.gerarRegC140 && !(o.produtorRural && !perfilC))
        FRegistroC140.Gerar(d, escritor);
    if (d.regular() && !perfilC)
        FRegistroC160.Gerar(d, escritor);
    if (d.regular() && !perfilC && (d.entrada() || o.produtorRural))
        FRegistroC170.Gerar(d, itens, o, escritor);
    if (!d.anulado())
        FRegistroC190.Gerar(d, itens, corrigir_cst, o, icmsDeclarado, escritor);
}

void TBlocoC::Gerar(ContextoFiscal &ctx, EscritorSped &escritor)
{
    OpcoesC100 o;
    o.periodo = ctx.p.periodo;
    o.IND_PERFIL = ctx.p.IND_PERFIL;
    o.enfoque_declarante = ctx.p.enfoque_declarante;
    o.gerarRegC140 = ctx.p.gerarRegC140;
    o.codigoVersao = ctx.COD_VER;
    o.IND_ATIV = ctx.p.IND_ATIV;
    o.dtEmissaoNFCe = ctx.p.dtEmissaoNFCe;
    o.saidasPorEmissao = ctx.p.saidasPorEmissao;
    {
        Cursor c = ctx.CONEXAO.cursor(
            QStringLiteral("select dsCGC, campo_19 from configuracao{nolock} where cdConfiguracao = 1"));
        if (c.next()) {
            // A CPF (11 digits once its dots and hyphen go) is a rural producer;
            // a CNPJ keeps its slash and never has 11 characters.
            o.produtorRural = c.texto(0).remove(u'.').remove(u'-').size() == 11;
            o.valemonte = c.texto(1) == u"VALEMONTE";
        }
    }
    // C001 says whether the block has data by what it really writes: a month
    // of only NFC-e, printers or bills has movement too.
    paraSemDataDeEntradaSaida(ctx.CONEXAO, o.periodo);
    escritor.abreQuandoHouverLinhas(letra());
    FRegistroC100.FRegistroC190.acertos.clear();
    const Progress &p = ctx.progresso;
    FRegistroC100.Gerar(ctx.CONEXAO, o, p.faixa(0, 70), escritor);
    if (o.IND_PERFIL == u"A")
        FRegistroC350.Gerar(ctx.CONEXAO, o.periodo, p.faixa(70, 85), escritor);
    else
        FRegistroC300.Gerar(ctx.CONEXAO, o.periodo, o.IND_PERFIL, p.faixa(70, 85), escritor);
    FRegistroC400.Gerar(ctx.CONEXAO, o.periodo, o.IND_PERFIL, ctx.UF, p.faixa(85, 95), escritor);
    if (ctx.UF == u"BA" && o.IND_PERFIL != u"C")
        FRegistroC495.Gerar(ctx.CONEXAO, o.periodo, escritor);
    FRegistroC500.Gerar(ctx.CONEXAO, o.periodo, escritor);
    fecha(escritor);
}

} // namespace orvel::sped::fiscal
