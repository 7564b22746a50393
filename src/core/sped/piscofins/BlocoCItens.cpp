#include "BlocoC.h"

#include "sped/common/SomasPorChave.h"
#include "sped/common/UnidadesDeclaradas.h"

#include <tuple>

namespace orvel::sped::piscofins {

namespace {

const Valor kCem = Valor::inteiro(100);

// The amounts of one item as its regime and kind declare them.
struct ValoresItem {
    Valor QTD, VL_ITEM, VL_DESC, VL_ICMS, VL_BC_IPI, VL_IPI, VL_BC_PIS, VL_PIS, VL_BC_COFINS, VL_COFINS;
};

// The base of a tax: the stored one, or the item's value when none is stored.
Valor baseOu(bool temBase, Valor base, Valor alternativa)
{
    return temBase ? base : alternativa;
}

// The unit of QTD: a purchase counted in the unit it was bought in names
// that unit (0190 declares it), as the SPED Fiscal file does.
QString unidadeDoItem(const ItemC170 &i, bool compra)
{
    const bool convertida = compra && !i.CONV_QTD.isZero() && !i.CONV_UND.trimmed().isEmpty();
    return grafiaDaUnidade(convertida ? i.CONV_UND : i.dsUnidade);
}

// A purchase (an entry of a document issued by another) is declared in the
// unit and at the price it was bought in; anything else in the stock unit.
ValoresItem valoresDo(const ItemC170 &i, bool compra, bool naoCumulativo)
{
    ValoresItem v;
    const bool semQuantidade = i.dsStatus.compare(u"Y", Qt::CaseInsensitive) == 0;
    const Valor quantidade = compra ? i.CONV_QTD : i.nrQtd;
    v.QTD = semQuantidade && quantidade.isZero() ? Valor::inteiro(1) : quantidade;
    const Valor produto = compra ? i.CONV_QTD * i.CONV_PRECO_EMB : i.nrQtd * i.vlUnitario;
    const Valor desconto = i.nrQtd * (i.vlUnitario_Bruto - i.vlUnitario);
    v.VL_ICMS = i.nrBaseCalculoIcms * i.nrAliquotaIcms / kCem;
    v.VL_PIS = i.vlPis;
    v.VL_COFINS = i.vlCofins;
    if (naoCumulativo) {
        v.VL_ITEM = (compra ? produto + i.NRVALORIPI : produto).arredonda(4);
        v.VL_DESC = compra ? desconto.arredonda(2) : desconto;
        v.VL_BC_IPI = i.NRBASE_IPI;
        v.VL_IPI = i.NRVALORIPI;
        if (compra) {
            v.VL_BC_PIS = baseOu(i.temBcPis, i.bcPis, i.nrQtd * i.vlUnitario + i.NRVALORIPI);
            v.VL_BC_COFINS = baseOu(i.temBcCofins, i.bcCofins, i.nrQtd * i.vlUnitario + i.NRVALORIPI);
        } else {
            v.VL_BC_PIS = i.nrAliq_Pis > Valor() ? i.bcPis : Valor();
            v.VL_BC_COFINS = i.nrAliq_cofins > Valor() ? i.bcCofins : Valor();
        }
        return v;
    }
    v.VL_ITEM = produto.arredonda(4);
    v.VL_DESC = desconto;
    v.VL_BC_IPI = produto.arredonda(2);
    v.VL_IPI = produto * i.nrAliquotaIpi / kCem;
    if (compra) {
        v.VL_BC_PIS = baseOu(i.temBcPis, i.bcPis, produto);
        v.VL_BC_COFINS = baseOu(i.temBcCofins, i.bcCofins, produto);
    } else {
        const Valor semBase = i.nrQtd * i.vlUnitario + i.vlFrete;
        v.VL_BC_PIS = i.nrAliq_Pis > Valor() ? baseOu(i.temBcPis, i.bcPis, semBase) : Valor();
        v.VL_BC_COFINS = i.nrAliq_cofins > Valor() ? baseOu(i.temBcCofins, i.bcCofins, semBase) : Valor();
    }
    return v;
}

// "0,00" for a discount that is zero or negative.
Valor desconto(Valor v)
{
    return v.negativo() ? Valor() : v;
}

// The ICMS situation as three characters: a CSOSN or origin-prefixed code
// keeps its last three.
QString cstIcms(const QString &cst)
{
    return cst.size() < 4 ? cst : cst.right(3);
}

// CST, base, rate and value of PIS then COFINS; a CFOP of the zeroing list
// declares situation 99 and no amounts.
void tributos(SpedLine &l, bool zerado, const QString &cstPis, Valor basePis, Valor aliqPis, Valor pis,
              const QString &cstCofins, Valor baseCofins, Valor aliqCofins, Valor cofins)
{
    const Valor zero;
    const QString cst99 = QStringLiteral("99");
    l.add(zerado ? cst99 : cstPis)
        .addValor(zerado ? zero : basePis)
        .addValor(zerado ? zero : aliqPis)
        .add("")
        .add("")
        .addValor(zerado ? zero : pis)
        .add(zerado ? cst99 : cstCofins)
        .addValor(zerado ? zero : baseCofins)
        .addValor(zerado ? zero : aliqCofins)
        .add("")
        .add("")
        .addValor(zerado ? zero : cofins);
}

// A consolidated line's value split by product to the cent: each part
// rounded, then the cents that rounding leaves over go to the largest part,
// and what the line gave back of its document's excess comes off the parts
// from the largest down (none below zero), so the parts add up to the line.
ValoresPorProduto partesDe(const ValoresPorProduto &porProduto, Valor total)
{
    ValoresPorProduto partes;
    partes.reserve(porProduto.size());
    Valor soma;
    for (const auto &[produto, valor] : porProduto) {
        partes.append({produto, valor.arredonda(2)});
        soma += partes.constLast().second;
    }
    QList<std::pair<QString, Valor> *> porValor;
    for (auto &parte : partes)
        porValor.append(&parte);
    std::stable_sort(porValor.begin(), porValor.end(), [](const auto *a, const auto *b) { return a->second > b->second; });
    Valor diferenca = total - soma;
    for (auto *p : std::as_const(porValor)) {
        if (diferenca.isZero())
            break;
        Valor &parte = p->second;
        const Valor ajuste = diferenca.negativo() ? std::max(diferenca, Valor() - parte) : diferenca;
        parte += ajuste;
        diferenca -= ajuste;
    }
    return partes;
}

// The values sold of each product, one entry per product in product order.
ValoresPorProduto somadosPorProduto(QList<std::pair<QString, Valor>> vendas)
{
    std::stable_sort(vendas.begin(), vendas.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    ValoresPorProduto somados;
    for (const auto &[produto, valor] : std::as_const(vendas)) {
        if (!somados.isEmpty() && somados.constLast().first == produto)
            somados.last().second += valor;
        else
            somados.append({produto, valor});
    }
    return somados;
}

} // namespace

void TRegistroC170::Gerar(const DocumentoC100 &d, const QList<ItemC170> &itens, const OpcoesBlocoC &o,
                          const ContasPorCfop &contas, EscritorSped &escritor)
{
    const bool saida = d.IND_OPER == u"1";
    for (const ItemC170 &item : itens) {
        escreve(escritor, linhaDo(d, item, o, contas));
        if (saida && o.receita(item.dsCFOP))
            o.somaReceita(item.dsPis_CST, item.dsCofins_CST, contas.de(item.dsCFOP),
                          {{item.cdProduto, (item.nrQtd * item.vlUnitario).arredonda(4).arredonda(2)}});
    }
}

SpedLine TRegistroC170::linhaDo(const DocumentoC100 &d, const ItemC170 &i, const OpcoesBlocoC &o,
                                const ContasPorCfop &contas) const
{
    const bool compra = d.entrada() && d.IND_EMIT == u"1";
    const ValoresItem v = valoresDo(i, compra, o.naoCumulativo());
    SpedLine l = linha();
    l.add(i.cdItelcto)
        .add(i.cdProduto)
        .add("")
        .addDecimal(v.QTD, 5)
        .add(unidadeDoItem(i, compra))
        .addValor(v.VL_ITEM)
        .addValor(desconto(v.VL_DESC))
        .add("0")
        .add(cstIcms(i.dsCST))
        .add(i.dsCFOP)
        .add("")
        .addValor(i.nrBaseCalculoIcms)
        .addValor(i.nrAliquotaIcms)
        .addValor(v.VL_ICMS)
        .addValor(i.nrBaseIcmsSub)
        .addValor(i.nrAliquota_ICMS_SUB)
        .addValor(i.nrBaseIcmsSub * i.nrAliquota_ICMS_SUB / kCem)
        .add("")
        .add(i.DSIPI_CST)
        .add("")
        .addValor(v.VL_BC_IPI)
        .addValor(i.nrAliquotaIpi)
        .addValor(v.VL_IPI);
    // Without a PIS rate nothing is based on the item.
    const bool semAliquota = i.nrAliq_Pis.isZero();
    tributos(l, o.zera(i.dsCFOP), i.dsPis_CST, semAliquota ? Valor() : v.VL_BC_PIS, i.nrAliq_Pis, v.VL_PIS,
             i.dsCofins_CST, semAliquota ? Valor() : v.VL_BC_COFINS, i.nrAliq_cofins, v.VL_COFINS);
    return l.add(contas.de(i.dsCFOP));
}

Valor tributoDaBase(Valor base, Valor aliquota, int casasDaAliquota)
{
    return (base.arredonda(2) * aliquota.arredonda(casasDaAliquota) / kCem).arredonda(2);
}

TRegistroC175::Linhas TRegistroC175::linhas(const DocumentoC100 &d, const QList<ItemC170> &itens,
                                            const OpcoesBlocoC &o, const ContasPorCfop &contas) const
{
    struct Soma {
        Valor VL_OPR, VL_DESC, VL_BC_PIS, VL_PIS, VL_BC_COFINS, VL_COFINS;
        QList<std::pair<QString, Valor>> vendas; // by product, as the items come
    };
    // By CFOP, situations and rates, in that order.
    using Chave = std::tuple<QString, QString, Valor, QString, Valor>;
    SomasPorChave<Chave, Soma> porChave;
    for (const ItemC170 &i : itens) {
        Soma &s = porChave[{i.dsCFOP, i.dsPis_CST, i.nrAliq_Pis.arredonda(2), i.dsCofins_CST,
                            i.nrAliq_cofins.arredonda(2)}];
        const Valor operacao = i.nrQtd * i.vlUnitario;
        s.VL_OPR += operacao;
        s.vendas.append({i.cdProduto, operacao});
        s.VL_DESC += i.nrQtd * (i.vlUnitario_Bruto - i.vlUnitario);
        s.VL_BC_PIS += i.bcPis;
        s.VL_BC_COFINS += i.bcCofins;
    }
    auto &somas = porChave.emOrdem();
    Valor total;
    for (auto &[chave, s] : somas) {
        s.VL_OPR = s.VL_OPR.arredonda(2);
        total += s.VL_OPR;
        // The layout checks each line's tax against its own base and rate:
        // the items' stored values, rounded one by one, differ by cents.
        s.VL_BC_PIS = s.VL_BC_PIS.arredonda(2);
        s.VL_BC_COFINS = s.VL_BC_COFINS.arredonda(2);
        s.VL_PIS = tributoDaBase(s.VL_BC_PIS, std::get<2>(chave), 2);
        s.VL_COFINS = tributoDaBase(s.VL_BC_COFINS, std::get<4>(chave), 2);
    }
    // Rows that add up to more than the document give the difference back
    // from the largest row down, none of them below zero.
    Valor excesso = total - d.VL_DOC().arredonda(4);
    QList<Soma *> porValor;
    for (auto &grupo : somas)
        porValor.append(&grupo.second);
    std::stable_sort(porValor.begin(), porValor.end(), [](const Soma *a, const Soma *b) { return a->VL_OPR > b->VL_OPR; });
    for (Soma *s : std::as_const(porValor)) {
        if (!(excesso > Valor()))
            break;
        const Valor parte = std::min(excesso, s->VL_OPR);
        s->VL_OPR -= parte;
        excesso -= parte;
    }
    Linhas r;
    for (const auto &[chave, s] : somas) {
        const QString &CFOP = std::get<0>(chave);
        SpedLine l = linha();
        l.add(CFOP).addValor(s.VL_OPR).addValor(desconto(s.VL_DESC));
        tributos(l, o.zera(CFOP), std::get<1>(chave), s.VL_BC_PIS, std::get<2>(chave), s.VL_PIS, std::get<3>(chave),
                 s.VL_BC_COFINS, std::get<4>(chave), s.VL_COFINS);
        const QString conta = contas.de(CFOP);
        r.linhas.append(l.add(conta).add(""));
        if (!o.zera(CFOP)) {
            r.VL_PIS += s.VL_PIS;
            r.VL_COFINS += s.VL_COFINS;
        }
        if (o.receita(CFOP) && o.declaraReceita(std::get<1>(chave), std::get<3>(chave), conta))
            o.somaReceita(std::get<1>(chave), std::get<3>(chave), conta,
                          partesDe(somadosPorProduto(s.vendas), s.VL_OPR));
    }
    return r;
}

} // namespace orvel::sped::piscofins
