#include "Bloco0.h"

#include "BlocoC.h"

#include "DocumentosDoPeriodo.h"
#include "fields/Texto.h"
#include "sped/common/CodigosEmLotes.h"
#include "sped/common/Participante0150.h"

#include <QSet>
#include <algorithm>
#include <tuple>

namespace orvel::sped::piscofins {

namespace {

// The product codes sold through fiscal printers, as the coupons keep them:
// those of a taxed or service partial totaliser ("01T1800", "T1800",
// "S0500") or of the substitution, exempt and non-incidence ones ("F1",
// "I1", "N1"), and every sale C481/C485 list (not cancelled), whatever its
// totaliser's code.
const char *const kCodigosDasImpressoras =
    "select distinct rtrim(ltrim(R5.dsCodigoProduto)) from ReducaoZ_R5 R5{nolock} where R5.dtMovimento >= "
    ":dtInicial and R5.dtMovimento < :dtFinalMaisUm and (R5.dsIndicadorCancelamento = 'N' or "
    "(len(R5.dsCodTotalizadorParcial) = 7 and substring(R5.dsCodTotalizadorParcial, 3, 1) in ('T', 'S')) or "
    "(len(R5.dsCodTotalizadorParcial) = 5 and substring(R5.dsCodTotalizadorParcial, 1, 1) in ('T', 'S')) or "
    "(len(R5.dsCodTotalizadorParcial) = 2 and substring(R5.dsCodTotalizadorParcial, 1, 1) in ('F', 'I', 'N')))";

const char *const kColunasDoItem =
    "select P.cdProduto, P.dsProdutoNota, P.cdANP, P.cdFabricante, P.dsUnidade, P.dsTipo_Item, C.cdClassificacao, "
    "C.EX_IPI, A.dsFlag, A.vlValor from produto P{nolock} left join clfiscal C{nolock} on C.cdCodigo = "
    "P.cdClassificacaoFiscal left join aliquotas A{nolock} on A.dsCodTributacao = P.dsCodTributacao ";

// The items (alias I) of the documents (alias L) 0200 declares.
const char *const kItensDosDocumentos =
    "itelcto I{nolock} inner join Lancto L{nolock} on L.dsLancamento = I.dsLancamento and L.dsStatus = "
    "I.dsStatus and L.cdPessoa = I.cdPessoa inner join tplancto T{nolock} on T.cdTipo = L.cdTipo";

// The NCM as the layout takes it: letters and digits; a code holding a
// letter keeps the digits of its first eight characters; zeros in front up
// to eight.
QString codNcm(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return {};
    QString codigo = SomenteLetrasNumeros(texto);
    if (codigo != SomenteNumeros(codigo))
        codigo = SomenteNumeros(codigo.left(8));
    return codigo.rightJustified(8, u'0');
}

} // namespace

void TRegistro0150::Gerar(const ContextoPisCofins &ctx, EscritorSped &escritor)
{
    SqlParams params;
    const QString notas = notasDoArquivo(ctx, params);
    // Every participant a register of the file names: the invoices' own
    // (C100) and the suppliers of the utility bills (C500); a person
    // registered as neither company nor individual without CNPJ, CPF or IE.
    // Carriers are named by no register of this file.
    QString pessoas = QStringLiteral("select L.cdPessoa from Lancto L{nolock} inner join tplancto T{nolock} on "
                                     "T.cdTipo = L.cdTipo where %1")
                          .arg(notas);
    if (const QString contas = contasComCredito(ctx.tpempresa); !contas.isEmpty())
        pessoas += QStringLiteral(" union select B.cdParticipante from tbFornecimento B{nolock} where ") + contas;
    Cursor c = ctx.CONEXAO.cursor(
        QStringLiteral(
            "select distinct P.cdPessoa as COD_PART, P.nmPessoa as NOME, "
            "case when P.existir = 'J' then J.cgc else '' end as CNPJ, "
            "case when P.existir = 'F' then F.dsCpf else '' end as CPF, "
            "case when P.existir = 'J' then J.dsInscricaoEstadual when P.existir = 'F' then F.dsInscricaoEstadual "
            "else '' end as IE, "
            "E.cdMunicipio, E.nmLogradouro, E.nrNumero, E.dsComplemento, E.dsBairro "
            "from Pessoa P{nolock} inner join Endereco E{nolock} on E.cdPessoa = P.cdPessoa "
            "left join P_Juridica J{nolock} on J.cdPessoa = P.cdPessoa "
            "left join P_Fisica F{nolock} on F.cdPessoa = P.cdPessoa "
            "where P.cdPessoa in (%1) order by 1")
            .arg(pessoas),
        params);
    const ColunasParticipante colunas = ColunasParticipante::de(c);
    while (c.next())
        escreve(escritor, linhaDoParticipante(c, colunas));
}

void TRegistro0190::Gerar(const UnidadesDeclaradas &unidades, EscritorSped &escritor)
{
    for (const QString &unidade : unidades.todas())
        escreve(escritor, linha().add(unidade).add(unidade + u'.'));
}

void TRegistro0200::carrega(const ContextoPisCofins &ctx, UnidadesDeclaradas &unidades)
{
    m_itens.clear();
    SqlParams params;
    const QString itens = notasDoArquivo(ctx, params);
    leItens(ctx.CONEXAO,
            QLatin1String(kColunasDoItem)
                + QStringLiteral("where P.cdProduto in (select I.cdProduto from %1 where %2)")
                      .arg(QLatin1String(kItensDosDocumentos), itens),
            params);
    incluiProdutosDasImpressoras(ctx);
    std::sort(m_itens.begin(), m_itens.end(), [](const Item &a, const Item &b) {
        return std::tie(a.descricao, a.codigo) < std::tie(b.descricao, b.codigo);
    });
    for (const Item &item : std::as_const(m_itens))
        unidades.inclui(item.unidade);
    incluiUnidadesDeCompra(ctx, unidades);
    FRegistro0205.carrega(ctx.CONEXAO, ctx.p.periodo);
}

void TRegistro0200::leItens(Database &CONEXAO, const QString &sql, const SqlParams &params)
{
    Cursor c = CONEXAO.cursor(sql, params);
    const int codigo = c.coluna("cdProduto"), descricao = c.coluna("dsProdutoNota"), anp = c.coluna("cdANP"),
              barra = c.coluna("cdFabricante"), unidade = c.coluna("dsUnidade"), tipo = c.coluna("dsTipo_Item"),
              classe = c.coluna("cdClassificacao"), exIpi = c.coluna("EX_IPI"), flag = c.coluna("dsFlag"),
              aliquota = c.coluna("vlValor");
    while (c.next()) {
        // The class is an NCM for goods (flag C) and a service code for
        // services (flag S).
        const QString indicador = c.texto(flag).toUpper();
        const QString ncm = indicador == u"C" ? codNcm(c.textoBruto(classe)) : QString();
        Item item;
        item.codigo = c.inteiro(codigo);
        item.descricao = c.texto(descricao);
        item.codBarra = c.texto(barra);
        item.unidade = c.texto(unidade);
        item.tipo = c.texto(tipo);
        item.ncm = ncm;
        item.exIpi = c.texto(exIpi);
        item.genero = indicador == u"C" ? codNcm(c.textoBruto(classe)).left(2) : QStringLiteral("00");
        item.servico = indicador == u"S" ? c.texto(classe) : QString();
        item.anp = c.textoBruto(anp);
        item.aliquotaIcms = c.valor(aliquota);
        m_itens << item;
    }
}

// The products C481/C485 name that the documents did not bring: the coupon's
// code read as the product's number ("000123" is product 123).
void TRegistro0200::incluiProdutosDasImpressoras(const ContextoPisCofins &ctx)
{
    QSet<qint64> declarados;
    for (const Item &item : std::as_const(m_itens))
        declarados.insert(item.codigo);
    QList<qint64> faltam;
    Cursor c = ctx.CONEXAO.cursor(QLatin1String(kCodigosDasImpressoras), ctx.p.periodo.params());
    while (c.next()) {
        const std::optional<qint64> produto = produtoDoCupom(c.texto(0));
        if (produto && !declarados.contains(*produto)) {
            declarados.insert(*produto);
            faltam << *produto;
        }
    }
    porLotesDeCodigos(faltam, [&](const QString &lista, const SqlParams &params) {
        leItens(ctx.CONEXAO, QLatin1String(kColunasDoItem) + QStringLiteral("where P.cdProduto in (%1)").arg(lista),
                params);
    });
}

// C170 declares a purchase in the unit it was bought in.
void TRegistro0200::incluiUnidadesDeCompra(const ContextoPisCofins &ctx, UnidadesDeclaradas &unidades)
{
    SqlParams params;
    const QString itens = notasDoArquivo(ctx, params);
    Cursor c = ctx.CONEXAO.cursor(QStringLiteral("select distinct I.conv_und from %1 where %2 and T.dsStatus = 'D' and "
                                                 "upper(coalesce(L.dsEmitente, '')) <> 'P' and coalesce(I.conv_qtd, 0) "
                                                 "<> 0 and coalesce(I.conv_und, '') <> ''")
                                      .arg(QLatin1String(kItensDosDocumentos), itens),
                                  params);
    while (c.next())
        unidades.inclui(c.texto(0));
}

void TRegistro0200::Gerar(EscritorSped &escritor)
{
    for (const Item &item : std::as_const(m_itens)) {
        escreve(escritor, linha()
                              .add(item.codigo)
                              .add(item.descricao)
                              .add(item.codBarra)
                              .add(QString())
                              .add(grafiaDaUnidade(item.unidade))
                              .add(item.tipo)
                              .add(item.ncm)
                              .add(item.exIpi)
                              .add(item.genero)
                              .add(item.servico)
                              .addValor(item.aliquotaIcms));
        FRegistro0205.Gerar(item.codigo, escritor);
        if (!item.anp.trimmed().isEmpty())
            FRegistro0206.Gerar(item.anp, escritor);
    }
}

void TRegistro0205::carrega(Database &CONEXAO, const Period &periodo)
{
    m_porProduto.clear();
    // Descriptions that ended between the day before the period and the day
    // before its last day.
    const Period fins{periodo.inicial.addDays(-1), periodo.final.addDays(-1)};
    Cursor c = CONEXAO.cursor(QStringLiteral("select distinct cdProduto, DsDescricao, dtIni, dtFim from "
                                             "PRODUTO_ALT_SPED{nolock} where dtFim >= :dtInicial and dtFim < "
                                             ":dtFinalMaisUm order by cdProduto, dtIni, dtFim, DsDescricao"),
                              fins.params());
    while (c.next())
        m_porProduto[c.inteiro(0)].append({c.texto(1), c.data(2), c.data(3), c.texto(0)});
}

void TRegistro0205::Gerar(qint64 cdProduto, EscritorSped &escritor)
{
    for (const Descricao &d : m_porProduto.value(cdProduto))
        escreve(escritor, linha().add(d.texto).addData(d.inicio).addData(d.fim).add(d.codigo));
}

void TRegistro0206::Gerar(const QString &COD_COMB, EscritorSped &escritor)
{
    escreve(escritor, linha().add(COD_COMB));
}

} // namespace orvel::sped::piscofins
