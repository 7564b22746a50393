#include "BlocoM.h"

#include "DocumentosDoPeriodo.h"

namespace orvel::sped::piscofins {

namespace {

// Items of the invoices and NFC-e that block C declares (the same
// documents, by the same dates), issued and not void, exits (type 'C') with
// a registered document CFOP; the fiscal class of the product, when it has
// one, gives the nature-of-revenue code.
const char *const kItens =
    "select I.dsCFOP, I.dsPis_CST, I.dsCofins_CST, I.nrQtd, I.vlUnitario, CL.dsCodigoNaturezaReceita "
    "from itelcto I{nolock} "
    "inner join Lancto L{nolock} on L.dsLancamento = I.dsLancamento and L.dsStatus = I.dsStatus "
    "and L.cdPessoa = I.cdPessoa "
    "inner join TPLANCTO T{nolock} on L.cdTipo = T.cdTipo "
    "inner join CFOP CF{nolock} on L.dsCFOP = CF.cdCFOP "
    "left join Produto P{nolock} on I.cdProduto = P.cdProduto "
    "left join ClFiscal CL{nolock} on P.cdClassificacaoFiscal = CL.cdCodigo "
    "where (%1) and T.dsStatus = 'C' and L.dsModelo in ('55', '65') "
    "and coalesce(L.nrCod_Sit, 0) not in (2, 3, 4, 5) and (L.dsCancelado is null or L.dsCancelado <> 'S') "
    "and %2";

// The item's value as its C170 line writes it (4 decimals, then the cent),
// so that the totals add up to the lines they summarise.
Valor receitaDeclarada(Valor quantidade, Valor unitario)
{
    return (quantidade * unitario).arredonda(4).arredonda(2);
}

} // namespace

void receitasDoDia(const ContextoPisCofins &ctx, const Period &dia,
                   const std::function<void(const ReceitaDoItem &)> &item)
{
    SqlParams params = dia.params();
    OpcoesBlocoC o = OpcoesBlocoC::de(ctx);
    o.periodo = dia;
    const QString documentos = documentosC100(o, params);
    // A regime that declares no invoice declares no revenue either.
    if (documentos.isEmpty())
        return;
    const QString sql = QString::fromLatin1(kItens).arg(documentos,
                                                        condicaoGeradores(ctx, QStringLiteral("I.dsCFOP"), params));
    Cursor c = ctx.CONEXAO.cursor(sql, params);
    while (c.next()) {
        const ReceitaDoItem lido{c.texto(0), c.texto(1), c.texto(2), c.texto(5),
                                 receitaDeclarada(c.valor(3), c.valor(4))};
        // A zeroing CFOP declares its items with CST 99: no revenue to list here.
        if (!ctx.CFOPZeramPisCofins.contains(lido.dsCFOP))
            item(lido);
    }
}

bool TRegistroReceitaSemContribuicao::semContribuicao(const QString &cst)
{
    static const QStringList csts = {"04", "06", "07", "08", "09"};
    return csts.contains(cst);
}

void TRegistroReceitaSemContribuicao::soma(const ReceitaDoItem &item, const ContasPorCfop &contas)
{
    const QString cst = m_pis ? item.dsPis_CST : item.dsCofins_CST;
    const QString conta = contas.de(item.dsCFOP);
    if (!semContribuicao(cst) || conta.isEmpty())
        return;
    Total &total = m_totais[{conta, cst}];
    total.valor += item.receita;
    if (!item.NAT_REC.isEmpty())
        total.porNatureza[item.NAT_REC] += item.receita;
}

void TRegistroReceitaSemContribuicao::Gerar(EscritorSped &escritor) const
{
    for (auto t = m_totais.cbegin(); t != m_totais.cend(); ++t) {
        const QString &conta = t.key().first;
        escreve(escritor, linha().add(t.key().second).addValor(t->valor).add(conta).add(QString()));
        for (auto n = t->porNatureza.cbegin(); n != t->porNatureza.cend(); ++n)
            escreve(escritor, SpedLine(m_codigoDetalhe).add(n.key()).addValor(n.value()).add(conta).add(QString()));
    }
}

void TBlocoM::Gerar(ContextoPisCofins &ctx, EscritorSped &escritor)
{
    ContasPorCfop contas;
    contas.carrega(ctx.CONEXAO);
    FRegistroM400.recomeca();
    FRegistroM800.recomeca();
    percorreDias(ctx.p.periodo, ctx.progresso, [&](const Period &dia) {
        receitasDoDia(ctx, dia, [&](const ReceitaDoItem &item) {
            FRegistroM400.soma(item, contas);
            FRegistroM800.soma(item, contas);
        });
    });
    escritor.abreQuandoHouverLinhas(letra());
    FRegistroM400.Gerar(escritor);
    FRegistroM800.Gerar(escritor);
    fecha(escritor);
}

} // namespace orvel::sped::piscofins
