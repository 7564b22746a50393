#include "BlocoC.h"

#include "sped/common/SomasPorChave.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace orvel::sped::fiscal {

namespace {

const QStringList kSemDebito = {"41", "50", "51", "60"};

bool bonificacao(const QString &cfop)
{
    return cfop == u"1910" || cfop == u"2910";
}

// The CST and rate a document's item is summed under.
struct Classe {
    QString cst, cfop;
    Valor aliquota;

    bool operator<(const Classe &o) const
    {
        return std::tie(cst, cfop, aliquota) < std::tie(o.cst, o.cfop, o.aliquota);
    }
    bool operator==(const Classe &o) const { return cst == o.cst && cfop == o.cfop && aliquota == o.aliquota; }
};

Classe classeDo(const ItemDocumento &item, bool corrigir_cst, const OpcoesC100 &o)
{
    const QString cst = (corrigir_cst ? item.cst_icms_sped : item.dsCST).trimmed();
    const QString cfop = item.dsCFOP.trimmed();
    bool semAliquota = o.IND_PERFIL == u"C" && cst.mid(1, 3) != u"101";
    if (corrigir_cst)
        semAliquota = semAliquota || cfopSemCredito(cfop) || kSemDebito.contains(finalDe(cst))
            || bonificacaoForaDaRevenda(item, o.valemonte);
    return {cst, cfop, semAliquota ? Valor() : item.nrAliquotaICMS};
}

// The operation value of one item.
Valor valorDaOperacao(const DocumentoC100 &d, const ItemDocumento &item, Valor quantidadeTotal)
{
    const Valor cem = Valor::inteiro(100);
    const Valor acrescimos = item.vlDespAcessorias + item.vlICMS_ST + item.vlFCP_ST + item.nrValorIPI;
    if (d.entradaDeTerceiro()) {
        // Bought by the package; an item bought in its stock unit has no
        // conversion quantity and keeps its own.
        const bool convertido = item.temConversao();
        const Valor quantidade = convertido ? item.conv_qtd : item.nrQtd;
        Valor mercadoria = convertido ? item.conv_qtd * item.conv_preco_emb : item.nrQtd * item.vlUnitario;
        mercadoria -= mercadoria * item.nrValorDesconto / cem;
        Valor total = mercadoria + item.vlFrete + item.vlSeguro * quantidade + acrescimos;
        if (!bonificacao(item.dsCFOP.trimmed()))
            total -= item.vlIcmsDesonerado;
        return total.arredonda(2);
    }
    if (d.dsStatus.compare(u"Y", Qt::CaseInsensitive) == 0)
        return item.nrQtd * item.vlUnitario + item.vlFrete + acrescimos - item.vlIcmsDesonerado;
    // The document's insurance is shared by quantity; a document without
    // quantity shares nothing.
    const Valor seguro = quantidadeTotal.isZero() ? Valor() : d.vlSeguro * item.nrQtd / quantidadeTotal;
    return (item.nrQtd * item.vlUnitario).arredonda(2) + item.bcFrete + seguro + acrescimos - item.vlIcmsDesonerado;
}

// Adds one item's ICMS, substitution and reduction to its summary row.
void somaIcms(TRegistroC190::Resumo &r, Valor &baseDaNota, const ItemDocumento &item, const DocumentoC100 &d,
              bool corrigir_cst, const OpcoesC100 &o)
{
    const Valor cem = Valor::inteiro(100);
    const Valor reducao = item.nrQtd * item.vlUnitario * item.Red_Bc / cem;
    if (!corrigir_cst) {
        const Valor base = item.nrBaseCalculoICMS + item.bcFrete + item.vlDespAcessorias;
        const Valor icms =
            d.dsStatus.compare(u"Y", Qt::CaseInsensitive) == 0 ? item.vlICMS : base * item.nrAliquotaICMS / cem;
        baseDaNota += item.nrBaseCalculoICMS;
        r.VL_BC_ICMS += base;
        r.VL_ICMS += icms;
        r.VL_ICMS_POR_ITEM += icms.arredonda(2);
        r.VL_BC_ICMS_ST += item.nrBaseIcmsSub;
        r.VL_ICMS_ST += item.vlICMS_ST;
        r.VL_RED_BC += reducao;
        return;
    }
    const QString cfop = item.dsCFOP.trimmed();
    const bool nada = cfopSemCredito(cfop) || kSemDebito.contains(finalDe(r.CST_ICMS));
    const bool semIcms = nada || bonificacaoForaDaRevenda(item, o.valemonte);
    const bool semSt = nada || (!o.valemonte && bonificacao(cfop));
    if (!semIcms) {
        const Valor base = item.nrBaseCalculoICMS + item.bcFrete;
        const Valor icms = base * r.ALIQ_ICMS / cem;
        r.VL_BC_ICMS += base;
        r.VL_ICMS += icms;
        r.VL_ICMS_POR_ITEM += icms.arredonda(2);
    }
    if (!semSt) {
        r.VL_BC_ICMS_ST += item.nrBaseIcmsSub;
        r.VL_ICMS_ST += item.vlICMS_ST;
        r.VL_RED_BC += reducao;
    }
}

// An ICMS complement entry declares the amounts of its header.
TRegistroC190::Resumo resumoDoCabecalho(const DocumentoC100 &d)
{
    TRegistroC190::Resumo r;
    r.CFOP = d.dsCFOP;
    r.CST_ICMS = d.nrICMSSub > Valor() ? QStringLiteral("010") : QStringLiteral("000");
    r.ALIQ_ICMS = d.nrAliquotaIcms;
    r.VL_BC_ICMS = d.nrBaseCalculoICMS;
    r.VL_ICMS = r.VL_ICMS_POR_ITEM = d.nrValorICMS;
    r.VL_BC_ICMS_ST = d.nrBaseICMSSub;
    r.VL_ICMS_ST = d.nrICMSSub;
    return r;
}

// Goods received under substitution or exempt carry no ICMS for the buyer.
bool entradaSemIcms(const DocumentoC100 &d, const TRegistroC190::Resumo &r)
{
    return d.entrada() && QStringList({"60", "40", "41"}).contains(finalDe(r.CST_ICMS));
}

// A line whose rate, base and ICMS are written as zeros.
bool semIcms(const DocumentoC100 &d, const TRegistroC190::Resumo &r, const OpcoesC100 &o)
{
    return (o.IND_PERFIL == u"C" && r.CST_ICMS.left(3) != u"101") || (o.IND_PERFIL != u"C" && entradaSemIcms(d, r));
}

bool temFcp(const ItemDocumento &item)
{
    return item.vlFCP_OP + item.vlFCP_ST + item.vlFCP_RET > Valor();
}

} // namespace

QList<TRegistroC190::Resumo> TRegistroC190::resume(const DocumentoC100 &d, const QList<ItemDocumento> &itens,
                                                   bool corrigir_cst, const OpcoesC100 &o)
{
    if (d.dsStatus.compare(u"Y", Qt::CaseInsensitive) == 0 && d.entrada())
        return {resumoDoCabecalho(d)};
    Valor quantidadeTotal;
    for (const ItemDocumento &item : itens)
        quantidadeTotal += item.nrQtd;
    struct Grupo {
        TRegistroC190::Resumo resumo;
        Valor baseDaNota;
    };
    SomasPorChave<Classe, Grupo> porClasse;
    for (const ItemDocumento &item : itens) {
        const Classe classe = classeDo(item, corrigir_cst, o);
        Grupo &g = porClasse[classe];
        Resumo &r = g.resumo;
        r.CST_ICMS = classe.cst;
        r.CFOP = classe.cfop;
        r.ALIQ_ICMS = classe.aliquota;
        r.VL_OPR += valorDaOperacao(d, item, quantidadeTotal);
        somaIcms(r, g.baseDaNota, item, d, corrigir_cst, o);
        r.VL_IPI += item.nrValorIPI;
        r.VL_FCP_OP += item.vlFCP_OP;
        r.VL_FCP_ST += item.vlFCP_ST;
        r.VL_FCP_RET += item.vlFCP_RET;
    }
    QList<Resumo> linhas;
    for (auto &[classe, g] : porClasse.emOrdem()) {
        Resumo &r = g.resumo;
        // Without the declarant's correction a class whose items carry no
        // base has no ICMS at all, whatever their freight and expenses.
        if (!corrigir_cst && g.baseDaNota.isZero() && d.dsStatus.compare(u"Y", Qt::CaseInsensitive) != 0)
            r.VL_BC_ICMS = r.VL_ICMS = r.VL_ICMS_POR_ITEM = Valor();
        else if (!corrigir_cst && g.baseDaNota.isZero())
            r.VL_BC_ICMS = Valor();
        linhas << r;
    }
    return linhas;
}

std::optional<TRegistroC190::Acerto> TRegistroC190::acertaIcms(QList<Resumo> &linhas, Valor icmsDoDocumento,
                                                               qsizetype itens, const DocumentoC100 &d,
                                                               const OpcoesC100 &o)
{
    QList<Resumo *> comIcms;
    for (Resumo &r : linhas)
        if (!semIcms(d, r, o))
            comIcms << &r;
    const auto soma = [&](Valor Resumo::*campo) {
        Valor total;
        for (const Resumo *r : std::as_const(comIcms))
            total += (r->*campo).arredonda(2);
        return total;
    };
    if (comIcms.isEmpty())
        return std::nullopt;
    // The invoice rounds each item's ICMS and adds them up, as its C170 lines
    // show them; the group sums of base x rate round once per line and may
    // split the same total otherwise by a cent. The items' own rounding is
    // the split whenever it gives the document's total.
    if (soma(&Resumo::VL_ICMS_POR_ITEM) == icmsDoDocumento) {
        for (Resumo *r : std::as_const(comIcms))
            r->VL_ICMS = r->VL_ICMS_POR_ITEM;
        return std::nullopt;
    }
    if (soma(&Resumo::VL_ICMS) == icmsDoDocumento)
        return std::nullopt;
    // Otherwise a difference that rounding can explain (at most a cent per
    // item) goes to the line with the largest ICMS; a larger one is a fault
    // of the document's data, left for the check to report.
    const Valor somaDosItens = soma(&Resumo::VL_ICMS);
    const Valor diferenca = icmsDoDocumento - somaDosItens;
    const Valor umCentavo = Valor::deMilionesimos(Valor::kEscala / 100);
    if (diferenca.abs() > umCentavo * qint64(std::max<qsizetype>(itens, 1)))
        return std::nullopt;
    Resumo *maior = *std::max_element(comIcms.cbegin(), comIcms.cend(),
                                      [](const Resumo *a, const Resumo *b) { return a->VL_ICMS < b->VL_ICMS; });
    const Valor acertado = maior->VL_ICMS.arredonda(2) + diferenca;
    if (!(maior->VL_ICMS > Valor()) || acertado.negativo())
        return std::nullopt;
    maior->VL_ICMS = acertado;
    return Acerto{qsizetype(maior - linhas.data()), somaDosItens};
}

void TRegistroC190::Gerar(const DocumentoC100 &d, const QList<ItemDocumento> &itens, bool corrigir_cst,
                          const OpcoesC100 &o, std::optional<Valor> icmsDoDocumento, EscritorSped &escritor)
{
    QList<Resumo> linhas = resume(d, itens, corrigir_cst, o);
    std::optional<Acerto> acerto;
    if (icmsDoDocumento)
        acerto = acertaIcms(linhas, *icmsDoDocumento, itens.size(), d, o);
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const Resumo &r = linhas[i];
        escreve(d, r, o, escritor);
        if (acerto && acerto->linha == i)
            acertos.append({escritor.total(), codigo(), 7, QStringLiteral("VL_ICMS"),
                            QStringLiteral("Nota %1, participante %2: o ICMS da nota (%3) difere da soma dos "
                                           "itens (%4); a diferença foi lançada neste C190. Corrija a nota na origem.")
                                .arg(d.dsLancamento)
                                .arg(d.cdPessoa)
                                .arg(icmsDoDocumento->texto(2), acerto->somaDosItens.texto(2))});
        // C191 (the poverty fund of exits) exists from layout 013 (2019) on.
        if (!d.entrada() && o.codigoVersao >= u"013")
            FRegistroC191.gerar(itens, r.CFOP, r.CST_ICMS, r.ALIQ_ICMS, escritor);
    }
}

void TRegistroC190::escreve(const DocumentoC100 &d, const Resumo &r, const OpcoesC100 &o, EscritorSped &escritor)
{
    QList<Valor> icms = {r.ALIQ_ICMS, r.VL_BC_ICMS, r.VL_ICMS};
    QList<Valor> st = {r.VL_BC_ICMS_ST, r.VL_ICMS_ST + r.VL_FCP_ST, r.VL_RED_BC};
    if (semIcms(d, r, o))
        icms = QList<Valor>(3);
    if ((o.IND_PERFIL == u"C" && d.entrada()) || entradaSemIcms(d, r))
        st = QList<Valor>(3);
    // A four-character situation (origin and CSOSN) is written in its last
    // three, as C170 writes it.
    TRegistro::escreve(escritor, linha()
                                     .add(r.CST_ICMS.size() > 3 ? r.CST_ICMS.right(3) : r.CST_ICMS)
                                     .add(r.CFOP.trimmed())
                                     .addValor(icms[0])
                                     .addValor(r.VL_OPR.trunca(2))
                                     .addValor(icms[1])
                                     .addValor(icms[2])
                                     .addValor(st[0])
                                     .addValor(st[1])
                                     .addValor(st[2])
                                     .addValor(d.entrada() && o.IND_ATIV == 1 ? Valor() : r.VL_IPI)
                                     .add(QString()));
}

void TRegistroC191::gerar(const QList<ItemDocumento> &itens, const QString &CFOP, const QString &CSTIcms,
                          Valor AliquotaIcms, EscritorSped &escritor)
{
    // Only the situations that can carry the poverty fund.
    bool numerico = false;
    int situacao = CSTIcms.mid(1).toInt(&numerico);
    if (!numerico)
        situacao = 500;
    static constexpr std::array kComFundo = {0, 10, 20, 51, 70, 90};
    if (std::find(kComFundo.begin(), kComFundo.end(), situacao) == kComFundo.end())
        return;
    const QString cfop = CFOP.trimmed();
    bool algum = false;
    Valor op, st, ret;
    for (const ItemDocumento &item : itens) {
        if (!temFcp(item) || item.nrAliquotaICMS != AliquotaIcms || item.dsCST.trimmed() != CSTIcms
            || item.dsCFOP.trimmed() != cfop)
            continue;
        algum = true;
        op += item.vlFCP_OP;
        st += item.vlFCP_ST;
        ret += item.vlFCP_RET;
    }
    if (algum)
        escreve(escritor, linha().addValor(op).addValor(st).addValor(ret));
}

} // namespace orvel::sped::fiscal
