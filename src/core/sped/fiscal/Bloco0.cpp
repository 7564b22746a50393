#include "Bloco0.h"

#include "db/Procedures.h"
#include "fields/Texto.h"

namespace orvel::sped {

namespace {

QString digitos(const QVariant &value)
{
    return SomenteLetrasNumeros(value.toString());
}

QString texto(const QVariant &value)
{
    return value.toString().trimmed();
}

} // namespace

QString codVer(const QDate &inicio)
{
    if (inicio <= QDate(2012, 6, 30))
        return QStringLiteral("005");
    if (inicio <= QDate(2012, 12, 31))
        return QStringLiteral("006");
    if (inicio.year() >= 2026)
        return QStringLiteral("020");
    // One version per calendar year from 2013 ("007") to 2025 ("019").
    return QStringLiteral("%1").arg(inicio.year() - 2006, 3, 10, QLatin1Char('0'));
}

void TRegistro0000::Gerar(Database &CONEXAO, const SpedFiscalParams &p, LineSink &sink)
{
    zera();
    QSqlQuery q = CONEXAO.query(QStringLiteral("select {top(1)}dsRazaoSocial, dsCGC, dsUF, dsInscricao, "
                                               "codigo_municipio from configuracao{nolock} order by cdConfiguracao"
                                               "{limit(1)}"));
    if (!q.next())
        throw DatabaseError(QStringLiteral("A tabela de configuração da empresa está vazia."));
    const QString documento = digitos(q.value(1));
    m_uf = texto(q.value(2));
    m_codVer = codVer(p.periodo.inicial);
    escreve(sink, linha()
                      .add(m_codVer)
                      .add(p.COD_FIN)
                      .addData(p.periodo.inicial)
                      .addData(p.periodo.final)
                      .add(texto(q.value(0)))
                      .add(documento.size() == 14 ? documento : QString())
                      .add(documento.size() == 11 ? documento : QString())
                      .add(m_uf)
                      .add(digitos(q.value(3)))
                      .add(texto(q.value(4)))
                      .add(QString())
                      .add(QString())
                      .add(p.IND_PERFIL)
                      .add(p.IND_ATIV));
}

void TRegistro0001::Gerar(LineSink &sink)
{
    zera();
    escreve(sink, linha().add(0));
}

void TRegistro0005::Gerar(Database &CONEXAO, LineSink &sink)
{
    zera();
    QSqlQuery q = CONEXAO.query(QStringLiteral(
        "select {top(1)}nmEmpresa, dsCep, dsEndereco, dsNumero, dsComplemto, dsBairro, dsTelefone, dsFax, dsEmail "
        "from configuracao{nolock} order by cdConfiguracao{limit(1)}"));
    if (!q.next())
        return;
    escreve(sink, linha()
                      .add(texto(q.value(0)))
                      .add(digitos(q.value(1)))
                      .add(texto(q.value(2)).left(60))
                      .add(texto(q.value(3)))
                      .add(texto(q.value(4)))
                      .add(texto(q.value(5)))
                      .add(digitos(q.value(6)))
                      .add(digitos(q.value(7)))
                      .add(texto(q.value(8))));
}

void TRegistro0100::Gerar(Database &CONEXAO, LineSink &sink)
{
    zera();
    QSqlQuery q = CONEXAO.query(QStringLiteral(
        "select {top(1)}nmPessoa, dsCpf, dsCrc, dsCnpj, dsCep, dsEndereco, nrNumero, dsComplemento, dsBairro, "
        "dsFone, dsFax, dsEmail, COD_MUN from contabilista{nolock}{limit(1)}"));
    if (!q.next() || texto(q.value(0)).isEmpty())
        return;
    escreve(sink, linha()
                      .add(texto(q.value(0)))
                      .add(digitos(q.value(1)))
                      .add(texto(q.value(2)))
                      .add(digitos(q.value(3)))
                      .add(digitos(q.value(4)))
                      .add(texto(q.value(5)))
                      .add(texto(q.value(6)))
                      .add(texto(q.value(7)))
                      .add(texto(q.value(8)))
                      .add(digitos(q.value(9)))
                      .add(digitos(q.value(10)))
                      .add(texto(q.value(11)))
                      .add(digitos(q.value(12))));
}

void TRegistro0450::Gerar(Database &CONEXAO, const SpedFiscalParams &p, LineSink &sink)
{
    zera();
    if (p.IND_PERFIL != u"B")
        return;
    const SqlParams params = p.periodo.params();
    QSqlQuery q = CONEXAO.query(
        QStringLiteral("select distinct T.COD_INF, T.TXT_COMPL from TB_DADOS_COMP_SPED T{nolock} "
                       "inner join Lancto L{nolock} on L.dsLancamento = T.dsLancamento and L.dsStatus = T.dsStatus "
                       "and L.cdPessoa = T.cdPessoa "
                       "where coalesce(L.dsCFOP, '') <> '' and L.Dt_Efefiva_E_S >= :dtInicial "
                       "and L.Dt_Efefiva_E_S < :dtFinalMaisUm and coalesce(L.nrCod_Sit, 0) not in (2, 3, 4, 5) "
                       "and not (coalesce(L.dsModelo, '') = '55' and coalesce(L.dsEmitente, '') = 'P' and "
                       "coalesce(L.nrCod_Sit, 0) <> 8) and coalesce(L.dsModelo, '') not in ('S', '65') "
                       "order by T.COD_INF, T.TXT_COMPL"),
        params);
    while (q.next())
        escreve(sink, linha().add(texto(q.value(0))).add(texto(q.value(1))));
}

void TRegistro0460::Gerar(Database &CONEXAO, const Period &periodo, LineSink &sink)
{
    zera();
    const SqlParams params = periodo.params();
    QSqlQuery q = CONEXAO.query(
        QStringLiteral("select distinct O.COD_OBS, O.TXT from TB_OBSCOMP_SPED O{nolock} "
                       "inner join TB_DADOS_OBS_SPED D{nolock} on D.COD_OBS = O.COD_OBS "
                       "inner join Lancto L{nolock} on L.dsLancamento = D.dsLancamento and L.dsStatus = D.dsStatus "
                       "and L.cdPessoa = D.cdPessoa "
                       "where coalesce(L.dsCFOP, '') <> '' and L.dtEmissao >= :dtInicial "
                       "and L.dtEmissao < :dtFinalMaisUm order by O.COD_OBS, O.TXT"),
        params);
    while (q.next())
        escreve(sink, linha().add(texto(q.value(0))).add(texto(q.value(1))));
}

void TRegistro0990::Gerar(int QTD_LIN, LineSink &sink)
{
    zera();
    escreve(sink, linha().add(QTD_LIN));
}

void TBloco0::Gerar(Database &CONEXAO, Procedures &procedimentos, const SpedFiscalParams &p, LineSink &sink)
{
    FRegistro0000.Gerar(CONEXAO, p, sink);
    FRegistro0001.Gerar(sink);
    FRegistro0005.Gerar(CONEXAO, sink);
    FRegistro0100.Gerar(CONEXAO, sink);
    FRegistro0150.Gerar(CONEXAO, p, sink);
    FRegistro0190.Gerar(CONEXAO, p, sink);
    FRegistro0200.Gerar(CONEXAO, procedimentos, p, sink);
    FRegistro0300.Gerar(CONEXAO, sink);
    FRegistro0450.Gerar(CONEXAO, p, sink);
    FRegistro0460.Gerar(CONEXAO, p.periodo, sink);
    const bool haBens = FRegistro0300.cont_linhas() > 0;
    FRegistro0500.Gerar(haBens, sink);
    FRegistro0600.Gerar(haBens, sink);

    ContagemRegistros contagem;
    informa(contagem);
    int total = 1; // the closing line
    for (auto it = contagem.cbegin(); it != contagem.cend(); ++it)
        total += it.value();
    FRegistro0990.Gerar(total, sink);
    m_cont_linhas = total;
}

void TBloco0::informa(ContagemRegistros &contagem) const
{
    for (const TRegistro *r : std::initializer_list<const TRegistro *>{
             &FRegistro0000, &FRegistro0001, &FRegistro0005, &FRegistro0100, &FRegistro0150,
             &FRegistro0150.FRegistro0175, &FRegistro0190, &FRegistro0200, &FRegistro0300,
             &FRegistro0300.FRegistro0305, &FRegistro0450, &FRegistro0460, &FRegistro0500, &FRegistro0600})
        r->informa(contagem);
    FRegistro0200.informaFilhos(contagem);
    if (FRegistro0990.cont_linhas() > 0)
        FRegistro0990.informa(contagem);
}

} // namespace orvel::sped
