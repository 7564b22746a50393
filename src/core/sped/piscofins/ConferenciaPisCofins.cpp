#include "ConferenciaPisCofins.h"

#include "ListasCfop.h"

#include <functional>

namespace orvel::sped::piscofins {

namespace {

enum class Sentido { Saida, Entrada };

// The items of one direction's documents; exits go by issue date, entries
// by the date they were taken in.
QString selecao(Sentido sentido, const FiltroConferencia &f, const QString &juncoes = {})
{
    const bool saida = sentido == Sentido::Saida;
    QString sql = QStringLiteral(
        " from itelcto I{nolock} inner join Lancto L{nolock} on L.dsLancamento = I.dsLancamento and L.dsStatus = "
        "I.dsStatus and L.cdPessoa = I.cdPessoa inner join tplancto T{nolock} on T.cdTipo = L.cdTipo%3 where "
        "T.dsStatus = %1 and %2 >= :dtInicial and %2 < :dtFinalMaisUm and I.dsCancelado is null and "
        // A document without a situation is a regular one (C100 writes 00).
        "(L.dsCancelado is null or L.dsCancelado <> 'S') and coalesce(L.nrCod_Sit, 0) <> 4 and L.dsCFOP <> '' and "
        "I.dsCFOP <> ''")
                      .arg(saida ? QStringLiteral("'C'") : QStringLiteral("'D'"),
                           saida ? QStringLiteral("L.dtEmissao") : QStringLiteral("L.Dt_Efefiva_E_S"), juncoes);
    // Invoices are numbered with fewer than eight characters, coupons with eight.
    if (f.notas && !f.cupons)
        sql += QStringLiteral(" and len(L.dsLancamento) < 8");
    else if (f.cupons && !f.notas)
        sql += QStringLiteral(" and len(L.dsLancamento) = 8");
    if (!f.lancamento.isEmpty())
        sql += QStringLiteral(" and L.dsLancamento = :dsLancamento");
    return sql;
}

SqlParams parametros(const FiltroConferencia &f)
{
    SqlParams params = f.periodo.params();
    if (!f.lancamento.isEmpty())
        params.insert(QStringLiteral("dsLancamento"), f.lancamento);
    return params;
}

// One statement for the ticked directions, exits first.
QString nosSentidos(const FiltroConferencia &f, const QString &juncao, const std::function<QString(Sentido)> &parte)
{
    QStringList partes;
    if (f.saidas)
        partes << parte(Sentido::Saida);
    if (f.entradas)
        partes << parte(Sentido::Entrada);
    return partes.join(juncao);
}

QStringList primeiraColuna(Database &db, const QString &sql, const SqlParams &params)
{
    TempoLimite limite(db, 3600);
    Cursor c = db.cursor(sql, params);
    QStringList valores;
    while (c.next())
        valores << c.texto(0);
    return valores;
}

// A null CST is listed, filtered and grouped as an empty one.
const char *const kCst = "coalesce(I.dsPIS_CST, '')";

} // namespace

QStringList cfopsDaConferencia(Database &db, const FiltroConferencia &filtro)
{
    if (!filtro.temSentido() || !filtro.temDocumento())
        return {};
    const QString sql = nosSentidos(filtro, QStringLiteral(" union "), [&](Sentido s) {
        return QStringLiteral("select distinct I.dsCFOP as dsCFOP") + selecao(s, filtro);
    });
    return primeiraColuna(db, sql + QStringLiteral(" order by 1"), parametros(filtro));
}

QStringList cstsDaConferencia(Database &db, const FiltroConferencia &filtro, const QStringList &cfops)
{
    if (!filtro.temSentido() || !filtro.temDocumento() || cfops.isEmpty())
        return {};
    SqlParams params = parametros(filtro);
    const QString porCfop = condicaoCfop(QStringLiteral("I.dsCFOP"), cfops, QStringLiteral("cfop"), params);
    const QString sql = nosSentidos(filtro, QStringLiteral(" union "), [&](Sentido s) {
        return QStringLiteral("select distinct %1 as dsPis_CST").arg(QLatin1String(kCst)) + selecao(s, filtro)
            + QStringLiteral(" and ") + porCfop;
    });
    return primeiraColuna(db, sql + QStringLiteral(" order by 1"), params);
}

QList<LinhaConferencia> linhasDaConferencia(Database &db, const FiltroConferencia &filtro, const QStringList &cfops,
                                            const QStringList &csts)
{
    if (!filtro.temSentido() || !filtro.temDocumento())
        return {};
    SqlParams params = parametros(filtro);
    // The CFOP and CST lists reach the statement as bound values, one
    // placeholder per code; an empty list matches nothing.
    const QString porCodigos = condicaoCfop(QStringLiteral("I.dsCFOP"), cfops, QStringLiteral("cfop"), params)
        + QStringLiteral(" and ") + condicaoCfop(QLatin1String(kCst), csts, QStringLiteral("cst"), params);
    const QString sql = nosSentidos(filtro, QStringLiteral(" union all "), [&](Sentido s) {
        return QStringLiteral(
                   "select I.dsCFOP as dsCFOP, %1 as dsPis_CST, L.dsLancamento as dsLancamento, L.cdPessoa as "
                   "cdPessoa, P.nmPessoa as nmPessoa, L.dsStatus as dsStatus, sum(I.nrQtd * I.vlUnitario) as bcpis, "
                   "I.nrAliq_Pis as nrAliq_pis, sum(coalesce(I.vlPIS, 0)) as vlPis, sum(I.nrQtd * I.vlUnitario) as "
                   "bccofins, I.nrAliq_cofins as nrAliq_cofins, sum(coalesce(I.vlCOFINS, 0)) as vlcofins, "
                   "sum(round(I.nrQtd * I.vlUnitario, 2)) as Total_Nota")
                   .arg(QLatin1String(kCst))
            + selecao(s, filtro, QStringLiteral(" left join Pessoa P{nolock} on P.cdPessoa = L.cdPessoa"))
            + QStringLiteral(" and ") + porCodigos
            + QStringLiteral(" group by I.dsCFOP, I.dsPIS_CST, L.dsLancamento, L.cdPessoa, L.dsStatus, P.nmPessoa, "
                             "I.nrAliq_cofins, I.nrAliq_Pis");
    });
    TempoLimite limite(db, 3600);
    Cursor c = db.cursor(sql + QStringLiteral(" order by 1, 2, 3, 4, 6"), params);
    const int cfop = c.coluna(QStringLiteral("dsCFOP")), cst = c.coluna(QStringLiteral("dsPis_CST")),
              lancamento = c.coluna(QStringLiteral("dsLancamento")), pessoa = c.coluna(QStringLiteral("cdPessoa")),
              nome = c.coluna(QStringLiteral("nmPessoa")), status = c.coluna(QStringLiteral("dsStatus")),
              bcPis = c.coluna(QStringLiteral("bcpis")), aliqPis = c.coluna(QStringLiteral("nrAliq_pis")),
              vlPis = c.coluna(QStringLiteral("vlPis")), bcCofins = c.coluna(QStringLiteral("bccofins")),
              aliqCofins = c.coluna(QStringLiteral("nrAliq_cofins")), vlCofins = c.coluna(QStringLiteral("vlcofins")),
              total = c.coluna(QStringLiteral("Total_Nota"));
    QList<LinhaConferencia> linhas;
    while (c.next())
        linhas.append({c.texto(cfop), c.texto(cst), c.texto(lancamento), c.inteiro(pessoa), c.texto(nome),
                       c.texto(status), c.valor(bcPis), c.valor(aliqPis), c.valor(vlPis), c.valor(bcCofins),
                       c.valor(aliqCofins), c.valor(vlCofins), c.valor(total)});
    return linhas;
}

void SomasConferencia::soma(const LinhaConferencia &linha)
{
    bcPis += linha.bcPis;
    vlPis += linha.vlPis;
    bcCofins += linha.bcCofins;
    vlCofins += linha.vlCofins;
}

QList<GrupoCfop> agrupaConferencia(const QList<LinhaConferencia> &linhas, SomasConferencia &total)
{
    QList<GrupoCfop> grupos;
    for (const LinhaConferencia &linha : linhas) {
        if (grupos.isEmpty() || grupos.last().cfop != linha.cfop)
            grupos.append({linha.cfop, {}, {}});
        GrupoCfop &cfop = grupos.last();
        if (cfop.csts.isEmpty() || cfop.csts.last().cst != linha.cst)
            cfop.csts.append({linha.cst, {}, {}});
        GrupoCst &cst = cfop.csts.last();
        cst.linhas.append(linha);
        cst.somas.soma(linha);
        cfop.somas.soma(linha);
        total.soma(linha);
    }
    return grupos;
}

EmpresaDoRelatorio empresaDoRelatorio(Database &db)
{
    Cursor c = db.cursor(QStringLiteral("select {top(1)}nmEmpresa, dsEndereco as endereco, dsTelefone as telefone, "
                                        "dsEmail as email, dsCGC as CNPJ from configuracao{nolock} order by "
                                        "cdConfiguracao{limit(1)}"));
    EmpresaDoRelatorio empresa;
    if (c.next())
        empresa = {c.texto(c.coluna(QStringLiteral("nmEmpresa"))), c.texto(c.coluna(QStringLiteral("endereco"))),
                   c.texto(c.coluna(QStringLiteral("CNPJ"))), c.texto(c.coluna(QStringLiteral("telefone"))),
                   c.texto(c.coluna(QStringLiteral("email")))};
    c.fecha();
    return empresa;
}

RelatorioConferencia relatorioConferencia(Database &db, const FiltroConferencia &filtro, const QStringList &cfops,
                                          const QStringList &csts)
{
    RelatorioConferencia relatorio;
    relatorio.filtro = filtro;
    relatorio.grupos = agrupaConferencia(linhasDaConferencia(db, filtro, cfops, csts), relatorio.total);
    if (!relatorio.vazio())
        relatorio.empresa = empresaDoRelatorio(db);
    return relatorio;
}

} // namespace orvel::sped::piscofins
