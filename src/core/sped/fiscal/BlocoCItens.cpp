#include "BlocoC.h"

#include "erros/Erros.h"
#include "sped/common/UnidadesDeclaradas.h"

namespace orvel::sped::fiscal {

namespace {

// The item's quantity, unit and value as the file declares them. An entry
// of another issuer's document is declared as bought (the package), unless
// the item was bought in its stock unit (no conversion quantity).
struct Quantidades {
    Valor QTD;
    QString UNID;
    Valor VL_ITEM;
    Valor basePadrao; // PIS and COFINS base when the item has none stored
};

Quantidades quantidades(const DocumentoC100 &d, const ItemDocumento &item)
{
    if (d.entradaDeTerceiro() && item.temConversao())
        return {item.conv_qtd, item.conv_und, item.conv_qtd * item.conv_preco_emb,
                item.conv_qtd * item.vlUnitario + item.nrValorIPI};
    const Valor valor = item.nrQtd * item.vlUnitario;
    return {item.nrQtd, item.unidadeProduto, valor, valor};
}

// The six ICMS values of a C170 line.
struct IcmsItem {
    QString CST_ICMS;
    QList<Valor> valores; // VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST
    void zera() { valores = QList<Valor>(6); }
};

bool cfopNumerico(const QString &cfop)
{
    bool ok = false;
    cfop.toInt(&ok);
    return ok;
}

IcmsItem icmsDoItem(const DocumentoC100 &d, const ItemDocumento &item, const OpcoesC100 &o)
{
    const Valor cem = Valor::inteiro(100);
    IcmsItem r{item.dsCST,
               {item.nrBaseCalculoICMS, item.nrAliquotaICMS, item.nrBaseCalculoICMS * item.nrAliquotaICMS / cem,
                item.nrBaseIcmsSub, item.nrAliquota_ICMS_SUB, item.vlICMS_ST}};
    const QString cfop = item.dsCFOP.trimmed();
    if (corrigeCst(d.dsStatus, cfop, o.enfoque_declarante)) {
        // The declarant's CST needs a CFOP to decide: a document whose item has
        // none cannot be declared.
        if (!cfopNumerico(cfop))
            throw ErroMostrado(QStringLiteral("O lançameto de número: %1, status %2está com o campo CFOP vazio")
                                   .arg(d.dsLancamento, d.dsStatus));
        const bool bonificacao = (cfop == u"1910" || cfop == u"2910") && !o.valemonte
            && item.dsTipo_Item.trimmed() != u"00";
        const QString cstDaNota = finalDe(item.dsCST);
        r.CST_ICMS = item.cst_icms_sped;
        if (cfopSemCredito(cfop) || bonificacao)
            r.zera();
        else if ((cfop.startsWith(u'1') || cfop.startsWith(u'2')) && cstDaNota == u"60")
            r.zera();
        else if (QStringList({"00", "10", "20", "30", "70"}).contains(cstDaNota)
                 && QStringList({"40", "41", "50", "51", "60"}).contains(finalDe(item.dsSituacaoTributaria)))
            r.zera();
    }
    r.CST_ICMS = r.CST_ICMS.trimmed();
    if (r.CST_ICMS.size() > 3)
        r.CST_ICMS = r.CST_ICMS.right(3);
    // The declarant takes no ICMS on exempt or untaxed goods it receives.
    const bool isento = r.CST_ICMS.mid(1, 2) == u"40" || r.CST_ICMS.mid(1, 2) == u"41" || r.CST_ICMS.mid(1, 3) == u"400";
    if (o.enfoque_declarante && isento && (cfop.startsWith(u'1') || cfop.startsWith(u'2') || cfop.startsWith(u'3')))
        r.zera();
    return r;
}

} // namespace

void TRegistroC170::Gerar(const DocumentoC100 &d, const QList<ItemDocumento> &itens, const OpcoesC100 &o,
                          EscritorSped &escritor)
{
    for (const ItemDocumento &item : itens)
        escreveItem(d, item, o, escritor);
}

void TRegistroC170::escreveItem(const DocumentoC100 &d, const ItemDocumento &item, const OpcoesC100 &o,
                                EscritorSped &escritor)
{
    const Quantidades q = quantidades(d, item);
    const bool entradaComercio = d.entrada() && o.IND_ATIV == 1;
    const Valor valorItem = entradaComercio ? q.VL_ITEM + item.nrValorIPI + item.vlICMS_ST : q.VL_ITEM;
    const Valor desconto = item.nrQtd * item.vlUnitario_Bruto - item.nrQtd * item.vlUnitario;
    const QString fl = item.fl_estoque.trimmed();
    const IcmsItem icms = icmsDoItem(d, item, o);
    const QList<Valor> ipi = entradaComercio ? QList<Valor>(3)
                                             : QList<Valor>{item.NRBASE_IPI, item.nrAliquotaIPI, item.nrValorIPI};
    const Valor basePis = item.temBcPis ? item.bcPis : q.basePadrao;
    const Valor baseCofins = item.temBcCofins ? item.bcCofins : q.basePadrao;

    SpedLine l = linha();
    l.add(item.cdIteLcto)
        .add(item.cdProduto)
        .add(QString())
        .addDecimal(q.QTD, 5)
        .add(grafiaDaUnidade(q.UNID))
        .addValor(valorItem)
        .addValor(desconto.negativo() ? Valor() : desconto)
        .add(fl == u"0" || fl == u"1" ? QStringLiteral("1") : QStringLiteral("0"))
        .add(icms.CST_ICMS)
        .add(item.dsCFOP.trimmed())
        .add(QString());
    for (int i = 0; i < 6; ++i)
        l.addValor(icms.valores[i]);
    l.add(QString()).add(item.DSIPI_CST.trimmed()).add(QString());
    for (const Valor &v : ipi)
        l.addValor(v);
    l.add(item.dsPIS_CST.trimmed())
        .addValor(item.vlPIS > Valor() ? basePis : Valor())
        .addValor(item.nrAliq_Pis)
        .add(QString())
        .add(QString())
        .addValor(item.vlPIS)
        .add(item.dsCofins_CST.trimmed())
        .addValor(item.vlCOFINS > Valor() ? baseCofins : Valor())
        .addValor(item.nrAliq_cofins)
        .add(QString())
        .add(QString())
        .addValor(item.vlCOFINS)
        .add(QString()); // COD_CTA
    // VL_ABAT_NT by layout version: "0,00" in 013, absent in 012, empty after.
    if (o.codigoVersao == u"013")
        l.add("0,00");
    else if (o.codigoVersao != u"012")
        l.add(QString());
    escreve(escritor, l);
    FRegistroC173.Gerar(item, escritor);
}

} // namespace orvel::sped::fiscal
