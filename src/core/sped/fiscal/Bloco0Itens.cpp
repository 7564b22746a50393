#include "Bloco0.h"

#include "BlocoC.h"
#include "ItensDoPeriodo.h"
#include "ParametrosPadrao.h"
#include "fields/Texto.h"
#include "sped/common/CodigosEmLotes.h"

#include <QSet>

namespace orvel::sped::fiscal {

namespace {

// Punctuation is removed before the eight characters are taken, so that a
// code stored as "2201.10.00" still gives 22011000.
QString codigoNcm(const QString &ncm)
{
    QString code = SomenteLetrasNumeros(ncm).left(8);
    if (!SomenteLetras(code).isEmpty())
        code = SomenteNumeros(code);
    return code.isEmpty() ? code : CompletaZerosEsquerda(code, 8);
}

// A CEST is seven digits; one kept in a numeric column loses its leading
// zero ("0300100" read back as 300100) and gets it again here.
QString codigoCest(const QString &cest)
{
    const QString code = cest.trimmed();
    if (!code.isEmpty() && code.size() < 7 && SomenteNumeros(code) == code)
        return CompletaZerosEsquerda(code, 7);
    return code;
}

bool temComposicao(const QString &tipoItem)
{
    return tipoItem.trimmed() == u"03" || tipoItem.trimmed() == u"04";
}

} // namespace

void TRegistro0190::carrega(Database &CONEXAO, const SpedFiscalParams &p, UnidadesDeclaradas &unidades)
{
    const Registro0200Args args = argumentosDosItens(p);
    SqlParams params;
    const QString produtos = sqlProdutosDoPeriodo(args, params);
    if (produtos.isEmpty())
        return;
    // The registered spelling of a unit comes first, then the purchase units.
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select distinct 0 as ordem, rtrim(ltrim(U.dsUnidade)) as UNID from unidade U{nolock} "
                       "inner join produto P{nolock} on P.dsUnidade = U.dsUnidade where P.cdProduto in (%1) "
                       "union select distinct 1, rtrim(ltrim(X.UNID)) from (%2) X order by 1, 2")
            .arg(produtos, sqlUnidadesDeCompra(args, params)),
        params);
    while (c.next())
        unidades.inclui(c.textoBruto(1));
}

void TRegistro0190::Gerar(const UnidadesDeclaradas &unidades, EscritorSped &escritor)
{
    for (const QString &unidade : unidades.todas())
        escreve(escritor, linha().add(unidade).add(unidade + u'.'));
}

void TRegistro0205::carrega(Database &CONEXAO, const Period &periodo)
{
    m_porProduto.clear();
    // Descriptions that ended between the day before the period and the day
    // before its last day.
    Cursor c = CONEXAO.cursor(QStringLiteral("select cdProduto, DsDescricao, dtIni, dtFim from "
                                             "PRODUTO_ALT_SPED{nolock} where dtFim >= :desde and dtFim < :ate "
                                             "order by cdProduto, dtFim"),
                              {{"desde", periodo.inicial.addDays(-1)}, {"ate", periodo.final}});
    while (c.next())
        m_porProduto[c.inteiro(0)].append({c.texto(1), c.data(2), c.data(3)});
}

void TRegistro0205::Gerar(qint64 cdProduto, EscritorSped &escritor)
{
    for (const Descricao &d : m_porProduto.value(cdProduto))
        escreve(escritor, linha().add(d.texto).addData(d.inicio).addData(d.fim).add(QString()));
}

void TRegistro0206::Gerar(const QString &COD_COMB, EscritorSped &escritor)
{
    if (!COD_COMB.trimmed().isEmpty())
        escreve(escritor, linha().add(COD_COMB.trimmed()));
}

void TRegistro0210::carrega(Database &CONEXAO)
{
    m_porProduto.clear();
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select cdProduto, cdProdFormula, nrQtd from formula{nolock} order by cdProduto, cdProdFormula"));
    while (c.next())
        m_porProduto[c.inteiro(0)].append({c.inteiro(1), c.valor(2)});
}

QList<qint64> TRegistro0210::componentes(qint64 cdProduto) const
{
    QList<qint64> codigos;
    for (const Componente &componente : m_porProduto.value(cdProduto))
        codigos << componente.codigo;
    return codigos;
}

void TRegistro0210::Gerar(qint64 cdProduto, EscritorSped &escritor)
{
    for (const Componente &componente : m_porProduto.value(cdProduto))
        escreve(escritor, linha().add(componente.codigo).addDecimal(componente.quantidade, 6).add("0,00"));
}

void TRegistro0220::carrega(Database &CONEXAO, const Period &periodo)
{
    m_porProduto.clear();
    // Units are compared as SQL Server compares them (case, blanks): a
    // purchase unit that is the product's own unit in other letters is no
    // conversion, and "cx" and "CX" are one conversion.
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select I.cdProduto, min(rtrim(ltrim(I.conv_und))), max(I.conv_cada_embalagem) %1 "
                       "and coalesce(I.conv_und, '') <> '' and exists (select 1 from produto P{nolock} where "
                       "P.cdProduto = I.cdProduto and upper(rtrim(ltrim(P.dsUnidade))) <> "
                       "upper(rtrim(ltrim(I.conv_und)))) "
                       "group by I.cdProduto, upper(rtrim(ltrim(I.conv_und))) order by 1, 2")
            .arg(QString::fromLatin1(kItensDeEntradaDoPeriodo)),
        periodo.params());
    while (c.next())
        m_porProduto[c.inteiro(0)].append({c.texto(1), c.valor(2)});
}

void TRegistro0220::incluiUnidades(UnidadesDeclaradas &unidades) const
{
    for (const QList<Conversao> &conversoes : m_porProduto)
        for (const Conversao &conversao : conversoes)
            unidades.inclui(conversao.unidade);
}

void TRegistro0220::Gerar(qint64 cdProduto, const QString &unidadeProduto, bool comCodBarra,
                          EscritorSped &escritor)
{
    QList<Conversao> conversoes = m_porProduto.value(cdProduto);
    if (conversoes.isEmpty())
        conversoes.append({unidadeProduto, Valor::inteiro(1)});
    for (const Conversao &conversao : std::as_const(conversoes)) {
        SpedLine l = linha().add(grafiaDaUnidade(conversao.unidade)).addDecimal(conversao.fator, 6);
        if (comCodBarra)
            l.add(QString());
        escreve(escritor, l);
    }
}

void TRegistro0200::carrega(ContextoFiscal &ctx, UnidadesDeclaradas &unidades)
{
    m_itens.clear();
    const SpedFiscalParams &p = ctx.p;
    if (p.IND_PERFIL == u"C" && !p.geraInventario())
        return;
    // A failure of the procedure aborts the generation with its message: a
    // file without its items would be rejected anyway.
    m_itens = ctx.procedimentos.sp_registro0200(argumentosDosItens(p));
    FRegistro0205.carrega(ctx.CONEXAO, p.periodo);
    FRegistro0210.carrega(ctx.CONEXAO);
    FRegistro0220.carrega(ctx.CONEXAO, p.periodo);
    incluiProdutosDasImpressoras(ctx.CONEXAO, p, unidades);
    incluiComponentes(ctx.CONEXAO, p);
    for (const Registro0200Row &row : std::as_const(m_itens))
        unidades.inclui(row.UNID_INV);
    FRegistro0220.incluiUnidades(unidades);
}

bool TRegistro0200::declaraComposicao(const Registro0200Row &row, const SpedFiscalParams &p) const
{
    return p.IND_ATIV == 0 && temComposicao(row.TIPO_ITEM);
}

// The products the fiscal printers sold are named by C425 (profile B outside
// Bahia, items not cancelled, of a registered product, in the product's own
// unit) or by C495 (Bahia, profiles A and B, every item, in the unit the
// printer recorded); a product no invoice carried is read here, and C495's
// units are declared.
void TRegistro0200::incluiProdutosDasImpressoras(Database &CONEXAO, const SpedFiscalParams &p,
                                                 UnidadesDeclaradas &unidades)
{
    if (!temImpressorasFiscais(p.periodo))
        return;
    const bool bahia = ufEmpresa(CONEXAO) == u"BA";
    const bool c425 = !bahia && p.IND_PERFIL == u"B";
    const bool c495 = bahia && p.IND_PERFIL != u"C";
    if (!c425 && !c495)
        return;
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select distinct rtrim(ltrim(R5.dsCodigoProduto)), R5.dsUND from ReducaoZ_R5 R5{nolock} "
                       "where R5.dtMovimento >= :dtInicial and R5.dtMovimento < :dtFinalMaisUm%1")
            .arg(c425 ? QStringLiteral(" and R5.dsIndicadorCancelamento <> 'S'") : QString()),
        p.periodo.params());
    QSet<qint64> listados;
    for (const Registro0200Row &row : std::as_const(m_itens))
        listados.insert(row.COD_ITEM);
    QList<qint64> faltam;
    while (c.next()) {
        if (c495)
            unidades.inclui(c.texto(1));
        const std::optional<qint64> produto = produtoDoCupom(c.texto(0));
        if (produto && !listados.contains(*produto)) {
            listados.insert(*produto);
            faltam << *produto;
        }
    }
    std::sort(faltam.begin(), faltam.end());
    m_itens << dadosDosProdutos(CONEXAO, faltam);
}

// Every component a 0210 line names must have its own 0200 line; those the
// item list lacks are read here (and their own components after them).
void TRegistro0200::incluiComponentes(Database &CONEXAO, const SpedFiscalParams &p)
{
    QSet<qint64> listados;
    for (const Registro0200Row &row : std::as_const(m_itens))
        listados.insert(row.COD_ITEM);
    qsizetype verificados = 0;
    while (verificados < m_itens.size()) {
        QList<qint64> faltam;
        for (; verificados < m_itens.size(); ++verificados) {
            if (!declaraComposicao(m_itens[verificados], p))
                continue;
            for (const qint64 componente : FRegistro0210.componentes(m_itens[verificados].COD_ITEM))
                if (!listados.contains(componente)) {
                    listados.insert(componente);
                    faltam << componente;
                }
        }
        std::sort(faltam.begin(), faltam.end());
        m_itens << dadosDosProdutos(CONEXAO, faltam);
    }
}

void TRegistro0200::Gerar(const ContextoFiscal &ctx, EscritorSped &escritor)
{
    for (const Registro0200Row &row : std::as_const(m_itens))
        escreveItem(row, ctx.p, escritor);
}

void TRegistro0200::escreveItem(const Registro0200Row &row, const SpedFiscalParams &p, EscritorSped &escritor)
{
    const QString barras = row.COD_BARRA.trimmed();
    const QString unidade = grafiaDaUnidade(row.UNID_INV);
    escreve(escritor, linha()
                          .add(row.COD_ITEM)
                          .add(row.DESC_ITEM.trimmed())
                          .add(barras.size() > 12 ? barras : QString())
                          .add(row.COD_ANT_ITEM.trimmed())
                          .add(unidade)
                          .add(row.TIPO_ITEM.trimmed())
                          .add(codigoNcm(row.COD_NCM))
                          .add(row.EX_IPI.trimmed())
                          .add(QString())
                          .add(row.COD_GEN.trimmed().isEmpty() ? row.COD_LIST.trimmed().left(5) : QString())
                          .addValor(row.ALIQ_ICMS)
                          .add(codigoCest(row.CEST)));
    FRegistro0205.Gerar(row.COD_ITEM, escritor);
    FRegistro0206.Gerar(row.cdANP, escritor);
    if (declaraComposicao(row, p))
        FRegistro0210.Gerar(row.COD_ITEM, escritor);
    FRegistro0220.Gerar(row.COD_ITEM, unidade, p.periodo.inicial > QDate(2021, 12, 31), escritor);
}

} // namespace orvel::sped::fiscal
