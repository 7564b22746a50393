#include "Bloco0.h"

#include "db/Procedures.h"
#include "fields/Texto.h"

namespace orvel::sped {

namespace {

// The period's entry invoices whose goods are declared: models 01, 1B, 02,
// 2D and 04, and NF-e issued by others.
const char *const kEntradasDoPeriodo =
    "from itelcto I{nolock} inner join Lancto L{nolock} on L.dsLancamento = I.dsLancamento and "
    "L.dsStatus = I.dsStatus and L.cdPessoa = I.cdPessoa "
    "inner join tplancto T{nolock} on T.cdTipo = L.cdTipo "
    "where T.dsStatus = 'D' and (L.dsModelo in ('01', '1B', '02', '2D', '04') or "
    "(L.dsModelo = '55' and coalesce(L.dsEmitente, '') <> 'P')) "
    "and L.Dt_Efefiva_E_S >= :dtInicial and L.Dt_Efefiva_E_S < :dtFinalMaisUm and coalesce(L.dsCFOP, '') <> ''";

const char *const kSaidasDoPeriodo =
    "from itelcto I{nolock} inner join Lancto L{nolock} on L.dsLancamento = I.dsLancamento and "
    "L.dsStatus = I.dsStatus and L.cdPessoa = I.cdPessoa "
    "inner join tplancto T{nolock} on T.cdTipo = L.cdTipo "
    "where T.dsStatus = 'C' and L.dsModelo in ('01', '1B', '02', '2D', '04', '55') "
    "and L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm and coalesce(L.dsCFOP, '') <> '' "
    "and coalesce(L.dsCancelado, '') <> 'S'";

// Item types kept in the stock balances declared from the month before the period.
const char *const kTiposEstoque = "('00', '01', '02', '03', '04', '05', '06', '10')";

QString unidadesDeProdutos(const QString &produtos)
{
    return QStringLiteral("select U.dsUnidade as UNID from unidade U{nolock} inner join produto P{nolock} on "
                          "P.dsUnidade = U.dsUnidade where P.cdProduto in (%1)")
        .arg(produtos);
}

QString unidadesDeCompra(const QString &restricao = QString())
{
    return QStringLiteral("select I.conv_und as UNID %1 and coalesce(I.conv_und, '') <> '' %2")
        .arg(QString::fromLatin1(kEntradasDoPeriodo), restricao);
}

QString sqlUnidadesPerfilB(const SpedFiscalParams &p, SqlParams &params)
{
    QStringList parts = {
        unidadesDeProdutos(QStringLiteral("select I.cdProduto ") + QString::fromLatin1(kEntradasDoPeriodo)),
        unidadesDeProdutos(QStringLiteral("select I.cdProduto ") + QString::fromLatin1(kSaidasDoPeriodo)),
        unidadesDeCompra(),
    };
    if (p.geraInventario()) {
        const QString tipos = bindTiposProduto(p.tiposdeprodutoinventario, params);
        parts << unidadesDeProdutos(QStringLiteral("select V.cdProduto from ite_inventario V{nolock} inner join "
                                                   "produto Q{nolock} on Q.cdProduto = V.cdProduto where V.ano = "
                                                   ":mesInventario and V.nrQtdContab > 0 and Q.dsTipo_Item in %1")
                                        .arg(tipos));
    }
    const QDate anterior = p.periodo.inicial.addMonths(-1);
    if (anterior.year() > 2017)
        parts << unidadesDeProdutos(QStringLiteral("select V.cdProduto from ite_inventario V{nolock} inner join "
                                                   "produto Q{nolock} on Q.cdProduto = V.cdProduto where V.ano = "
                                                   ":mesAnterior and V.nrQtdContab > 0 and Q.dsTipo_Item in ")
                                    + QString::fromLatin1(kTiposEstoque));
    if (anterior.year() > 2018)
        parts << unidadesDeProdutos(QStringLiteral("select H.cdProduto from HistoricoConsignacao H{nolock} inner "
                                                   "join produto Q{nolock} on Q.cdProduto = H.cdProduto where "
                                                   "H.Ano = :mesAnterior and H.nrQtdSaldo > 0 and Q.dsTipo_Item "
                                                   "in ")
                                    + QString::fromLatin1(kTiposEstoque));
    return parts.join(QStringLiteral(" union "));
}

QString sqlUnidadesPerfilC(const SpedFiscalParams &p, SqlParams &params)
{
    const QString tipos = bindTiposProduto(p.tiposdeprodutoinventario, params);
    const QString inventario = QStringLiteral("select V.cdProduto from ite_inventario V{nolock} inner join "
                                              "produto Q{nolock} on Q.cdProduto = V.cdProduto where V.ano = "
                                              ":mesInventario and V.nrQtdContab > 0 and Q.dsTipo_Item in %1")
                                   .arg(tipos);
    return unidadesDeProdutos(inventario) + QStringLiteral(" union ")
        + unidadesDeCompra(QStringLiteral("and I.cdProduto in (%1)").arg(inventario));
}

// Punctuation is removed before the eight characters are taken, so that a
// code stored as "2201.10.00" still gives 22011000.
QString codigoNcm(const QString &ncm)
{
    QString code = SomenteLetrasNumeros(ncm).left(8);
    if (!SomenteLetras(code).isEmpty())
        code = SomenteNumeros(code);
    return code.isEmpty() ? code : CompletaZerosEsquerda(code, 8);
}

} // namespace

void TRegistro0190::Gerar(Database &CONEXAO, const SpedFiscalParams &p, LineSink &sink)
{
    zera();
    SqlParams params = p.periodo.params();
    QString units;
    // Profile A declares the units its items use just as profile B does:
    // 0200 and 0220 point to them.
    if (p.IND_PERFIL == u"B" || p.IND_PERFIL == u"A")
        units = sqlUnidadesPerfilB(p, params);
    else if (p.IND_PERFIL == u"C" && p.geraInventario())
        units = sqlUnidadesPerfilC(p, params);
    else
        return;
    params.insert(QStringLiteral("mesInventario"),
                  mesAnoNumero(p.data_inventario.isValid() ? p.data_inventario : p.periodo.final));
    params.insert(QStringLiteral("mesAnterior"), mesAnoNumero(p.periodo.inicial.addMonths(-1)));
    QSqlQuery q = CONEXAO.query(QStringLiteral("select distinct rtrim(ltrim(UNID)) from (%1) X order by 1").arg(units),
                                params);
    while (q.next()) {
        const QString unit = q.value(0).toString().trimmed();
        escreve(sink, linha().add(unit).add(unit + u'.'));
    }
}

void TRegistro0205::carrega(Database &CONEXAO, const Period &periodo)
{
    m_porProduto.clear();
    // Descriptions that ended between the day before the period and the day
    // before its last day.
    QSqlQuery q = CONEXAO.query(QStringLiteral("select cdProduto, DsDescricao, dtIni, dtFim from "
                                               "PRODUTO_ALT_SPED{nolock} where dtFim >= :desde and dtFim < :ate "
                                               "order by cdProduto, dtFim"),
                                {{"desde", periodo.inicial.addDays(-1)}, {"ate", periodo.final}});
    while (q.next())
        m_porProduto[q.value(0).toLongLong()].append(
            {q.value(1).toString().trimmed(), sqlDate(q.value(2)), sqlDate(q.value(3))});
}

void TRegistro0205::Gerar(qint64 cdProduto, LineSink &sink)
{
    for (const Descricao &d : m_porProduto.value(cdProduto))
        escreve(sink, linha().add(d.texto).addData(d.inicio).addData(d.fim).add(QString()));
}

void TRegistro0206::Gerar(const QString &COD_COMB, LineSink &sink)
{
    if (!COD_COMB.trimmed().isEmpty())
        escreve(sink, linha().add(COD_COMB.trimmed()));
}

void TRegistro0210::carrega(Database &CONEXAO)
{
    m_porProduto.clear();
    QSqlQuery q = CONEXAO.query(
        QStringLiteral("select cdProduto, cdProdFormula, nrQtd from formula{nolock} order by cdProduto, cdProdFormula"));
    while (q.next())
        m_porProduto[q.value(0).toLongLong()].append({q.value(1).toString().trimmed(), q.value(2).toDouble()});
}

void TRegistro0210::Gerar(qint64 cdProduto, LineSink &sink)
{
    for (const auto &[componente, quantidade] : m_porProduto.value(cdProduto))
        escreve(sink, linha().add(componente).addDecimal(quantidade, 6).add("0,00"));
}

void TRegistro0220::carrega(Database &CONEXAO, const Period &periodo)
{
    m_porProduto.clear();
    const SqlParams params = periodo.params();
    QSqlQuery q = CONEXAO.query(
        QStringLiteral("select I.cdProduto, rtrim(ltrim(I.conv_und)), max(I.conv_cada_embalagem) %1 "
                       "and coalesce(I.conv_und, '') <> '' and exists (select 1 from produto P{nolock} where "
                       "P.cdProduto = I.cdProduto and P.dsUnidade <> I.conv_und) "
                       "group by I.cdProduto, rtrim(ltrim(I.conv_und)) order by 1, 2")
            .arg(QString::fromLatin1(kEntradasDoPeriodo)),
        params);
    while (q.next())
        m_porProduto[q.value(0).toLongLong()].append({q.value(1).toString(), q.value(2).toDouble()});
}

void TRegistro0220::Gerar(qint64 cdProduto, const QString &unidadeProduto, bool comCodBarra, LineSink &sink)
{
    QList<QPair<QString, double>> conversoes = m_porProduto.value(cdProduto);
    if (conversoes.isEmpty())
        conversoes.append({unidadeProduto.trimmed(), 1.0});
    for (const auto &[unidade, fator] : conversoes) {
        SpedLine l = linha().add(unidade).addDecimal(fator, 6);
        if (comCodBarra)
            l.add(QString());
        escreve(sink, l);
    }
}

void TRegistro0200::Gerar(Database &CONEXAO, Procedures &procedimentos, const SpedFiscalParams &p, LineSink &sink)
{
    zera();
    for (TRegistro *child : std::initializer_list<TRegistro *>{&FRegistro0205, &FRegistro0206, &FRegistro0210,
                                                                &FRegistro0220})
        child->zera();
    if (p.IND_PERFIL == u"C" && !p.geraInventario())
        return;
    // A failure of the procedure aborts the generation with its message: a
    // file without its items would be rejected anyway.
    const QList<Registro0200Row> rows = procedimentos.sp_registro0200(
        {p.periodo, p.geraInventario(), p.data_inventario, p.tiposdeprodutoinventario, p.IND_PERFIL});
    FRegistro0205.carrega(CONEXAO, p.periodo);
    FRegistro0210.carrega(CONEXAO);
    FRegistro0220.carrega(CONEXAO, p.periodo);
    for (const Registro0200Row &row : rows)
        escreveItem(row, p, sink);
}

void TRegistro0200::escreveItem(const Registro0200Row &row, const SpedFiscalParams &p, LineSink &sink)
{
    const QString barras = row.COD_BARRA.trimmed();
    const QString tipo = row.TIPO_ITEM.trimmed();
    escreve(sink, linha()
                      .add(QString::number(row.COD_ITEM))
                      .add(row.DESC_ITEM.trimmed())
                      .add(barras.size() > 12 ? barras : QString())
                      .add(row.COD_ANT_ITEM.trimmed())
                      .add(row.UNID_INV.trimmed())
                      .add(tipo)
                      .add(codigoNcm(row.COD_NCM))
                      .add(row.EX_IPI.trimmed())
                      .add(QString())
                      .add(row.COD_GEN.trimmed().isEmpty() ? row.COD_LIST.trimmed().left(5) : QString())
                      .addValor(row.ALIQ_ICMS)
                      .add(row.CEST.trimmed()));
    FRegistro0205.Gerar(row.COD_ITEM, sink);
    FRegistro0206.Gerar(row.cdANP, sink);
    if (p.IND_ATIV == 0 && (tipo == u"03" || tipo == u"04"))
        FRegistro0210.Gerar(row.COD_ITEM, sink);
    FRegistro0220.Gerar(row.COD_ITEM, row.UNID_INV, p.periodo.inicial > QDate(2021, 12, 31), sink);
}

void TRegistro0200::informaFilhos(ContagemRegistros &contagem) const
{
    for (const TRegistro *child : std::initializer_list<const TRegistro *>{&FRegistro0205, &FRegistro0206,
                                                                            &FRegistro0210, &FRegistro0220})
        child->informa(contagem);
}

} // namespace orvel::sped
