/*
 * Builds the PIS/COFINS check report from the database. It lists the CFOPs, then the CSTs, found
 * in the chosen items, and then reads the item rows totalled per document, CFOP, CST and pair of
 * rates. Every statement is built on the shared selecao text, with one part per ticked direction,
 * and its filter values are bound through parametros. percorreConferencia streams the rows, and
 * GruposDaConferencia turns that ordered stream into CFOP and CST groups with their sums.
 * GruposEmMemoria keeps those groups for relatorioConferencia, which reads the company header only
 * when there is at least one group.
 */
#include "ConferenciaPisCofins.h"

#include "ListasCfop.h"

#include <functional>

namespace orvel::sped::piscofins {

namespace {

// Picks the tplancto status ('C' for exits, 'D' for entries) and the date column that selecao
// filters on.
enum class Sentido { Saida, Entrada };

// The items of one direction's documents; exits go by issue date, entries
// by the date they were taken in.
QString selecao(Sentido sentido, const FiltroConferencia &f, const QString &juncoes = {})
{
    const bool saida = sentido == Sentido::Saida;
    // %1 is the status, %2 the date column and %3 extra joins, which must come before the where.
    // Items are tied to their document by number, status and person together. The end bound is
    // exclusive and falls on the day after, so rows of the whole last day are included.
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
    // parametros binds dsLancamento under this same condition, so the placeholder and its value
    // always appear together.
    if (!f.lancamento.isEmpty())
        sql += QStringLiteral(" and L.dsLancamento = :dsLancamento");
    return sql;
}

SqlParams parametros(const FiltroConferencia &f)
{
    // Starts from the period's bound values, which match :dtInicial and :dtFinalMaisUm in selecao.
    SqlParams params = f.periodo.params();
    if (!f.lancamento.isEmpty())
        params.insert(QStringLiteral("dsLancamento"), f.lancamento);
    return params;
}

// One statement for the ticked directions, exits first.
QString nosSentidos(const FiltroConferencia &f, const QString &juncao, const std::function<QString(Sentido)> &parte)
{
    // Exits come first, then entries. With one direction ticked there is a single part and no
    // joiner; callers check temSentido first, so the list is never empty here.
    QStringList partes;
    if (f.saidas)
        partes << parte(Sentido::Saida);
    if (f.entradas)
        partes << parte(Sentido::Entrada);
    return partes.join(juncao);
}

QStringList primeiraColuna(Database &db, const QString &sql, const SqlParams &params)
{
    // The raised time limit is held in TempoLimite while the whole cursor is read.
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

// union drops duplicates across the two directions, so a CFOP used by both exits and entries is
// listed once; order by 1 then sorts the united result.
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
    // condicaoEmLista adds one cfop placeholder per code into these same params. The one porCfop
    // text serves both parts, since they share the bound values.
    SqlParams params = parametros(filtro);
    const QString porCfop = condicaoEmLista(QStringLiteral("I.dsCFOP"), cfops, QStringLiteral("cfop"), params);
    const QString sql = nosSentidos(filtro, QStringLiteral(" union "), [&](Sentido s) {
        return QStringLiteral("select distinct %1 as dsPis_CST").arg(QLatin1String(kCst)) + selecao(s, filtro)
            + QStringLiteral(" and ") + porCfop;
    });
    return primeiraColuna(db, sql + QStringLiteral(" order by 1"), params);
}

void percorreConferencia(Database &db, const FiltroConferencia &filtro, const QStringList &cfops,
                         const QStringList &csts, const std::function<void(const LinhaConferencia &)> &recebe,
                         const Progress &progresso)
{
    if (!filtro.temSentido() || !filtro.temDocumento())
        return;
    // The CFOP and CST placeholders are added to the one params map that both union parts read.
    SqlParams params = parametros(filtro);
    // The CFOP and CST lists reach the statement as bound values, one
    // placeholder per code; an empty list matches nothing.
    const QString porCodigos = condicaoEmLista(QStringLiteral("I.dsCFOP"), cfops, QStringLiteral("cfop"), params)
        + QStringLiteral(" and ") + condicaoEmLista(QLatin1String(kCst), csts, QStringLiteral("cst"), params);
    // union all keeps every row; the two parts cannot share a row, because they differ by
    // T.dsStatus.
    const QString sql = nosSentidos(filtro, QStringLiteral(" union all "), [&](Sentido s) {
        // Both bases sum quantity times unit price unrounded, while Total_Nota rounds each item's
        // amount to two places before summing.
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
    // The rows are ordered by CFOP, CST, document, person and status over the whole union.
    // GruposDaConferencia needs the CFOP and CST order to close each group once.
    Cursor c = db.cursor(sql + QStringLiteral(" order by 1, 2, 3, 4, 6"), params);
    // Column positions are looked up by name once, not on every row.
    const int cfop = c.coluna(QStringLiteral("dsCFOP")), cst = c.coluna(QStringLiteral("dsPis_CST")),
              lancamento = c.coluna(QStringLiteral("dsLancamento")), pessoa = c.coluna(QStringLiteral("cdPessoa")),
              nome = c.coluna(QStringLiteral("nmPessoa")), status = c.coluna(QStringLiteral("dsStatus")),
              bcPis = c.coluna(QStringLiteral("bcpis")), aliqPis = c.coluna(QStringLiteral("nrAliq_pis")),
              vlPis = c.coluna(QStringLiteral("vlPis")), bcCofins = c.coluna(QStringLiteral("bccofins")),
              aliqCofins = c.coluna(QStringLiteral("nrAliq_cofins")), vlCofins = c.coluna(QStringLiteral("vlcofins")),
              total = c.coluna(QStringLiteral("Total_Nota"));
    // verifica runs at rows 0, 512, 1024 and so on, so a cancel is seen before the first row is
    // handed on.
    for (qint64 lidas = 0; c.next(); ++lidas) {
        if (lidas % 512 == 0)
            progresso.verifica();
        // The values follow LinhaConferencia's field order, because the struct is built by
        // aggregate initialisation.
        recebe({c.texto(cfop), c.texto(cst), c.texto(lancamento), c.inteiro(pessoa), c.texto(nome), c.texto(status),
                c.valor(bcPis), c.valor(aliqPis), c.valor(vlPis), c.valor(bcCofins), c.valor(aliqCofins),
                c.valor(vlCofins), c.valor(total)});
    }
}

QList<LinhaConferencia> linhasDaConferencia(Database &db, const FiltroConferencia &filtro, const QStringList &cfops,
                                            const QStringList &csts)
{
    QList<LinhaConferencia> linhas;
    // Holds the whole result in memory and passes no progress, so this read cannot be cancelled.
    percorreConferencia(db, filtro, cfops, csts, [&](const LinhaConferencia &l) { linhas.append(l); });
    return linhas;
}

void SomasConferencia::soma(const LinhaConferencia &linha)
{
    // Only bases and values add up. Rates and totalNota are not summed, because a group's rows may
    // carry different ones.
    bcPis += linha.bcPis;
    vlPis += linha.vlPis;
    bcCofins += linha.bcCofins;
    vlCofins += linha.vlCofins;
}

void GruposDaConferencia::linha(const LinhaConferencia &linha)
{
    // A new CFOP also counts as a new CST. For the rows (5102, 01), (5102, 06), (5405, 06), the
    // third row closes CST 06 and CFOP 5102 and then opens 5405 and 06, even though the CST is the
    // same.
    const bool novoCfop = !m_aberto || linha.cfop != m_cfop;
    const bool novoCst = novoCfop || linha.cst != m_cst;
    // The inner CST group closes before its CFOP, so the receiver sees the groups nested.
    if (m_aberto && novoCst)
        fechaCst();
    if (m_aberto && novoCfop)
        fechaCfop();
    if (novoCfop) {
        m_cfop = linha.cfop;
        m_somasCfop = {};
        m_receptor.abreCfop(m_cfop);
    }
    if (novoCst) {
        m_cst = linha.cst;
        m_somasCst = {};
        m_receptor.abreCst(m_cst);
    }
    m_aberto = true;
    // The receiver gets the row before the sums include it; the sums passed at closing count it.
    m_receptor.linha(linha);
    m_somasCst.soma(linha);
    m_somasCfop.soma(linha);
    m_total.soma(linha);
}

void GruposDaConferencia::fechaCst()
{
    m_receptor.fechaCst(m_cst, m_somasCst);
}

void GruposDaConferencia::fechaCfop()
{
    m_receptor.fechaCfop(m_cfop, m_somasCfop);
}

void GruposDaConferencia::termina()
{
    // An empty stream opens and closes nothing. Resetting m_aberto makes a second call do nothing,
    // while m_total is kept.
    if (!m_aberto)
        return;
    fechaCst();
    fechaCfop();
    m_aberto = false;
}

namespace {

// The groups kept whole, for a report small enough to hold.
class GruposEmMemoria : public GruposDaConferencia::Receptor {
public:
    // This relies on the order GruposDaConferencia keeps: abreCfop before abreCst before linha.
    // That order ensures last() exists on each call.
    void abreCfop(const QString &cfop) override { grupos.append({cfop, {}, {}}); }
    void abreCst(const QString &cst) override { grupos.last().csts.append({cst, {}, {}}); }
    void linha(const LinhaConferencia &linha) override { grupos.last().csts.last().linhas.append(linha); }
    void fechaCst(const QString &, const SomasConferencia &somas) override { grupos.last().csts.last().somas = somas; }
    void fechaCfop(const QString &, const SomasConferencia &somas) override { grupos.last().somas = somas; }

    QList<GrupoCfop> grupos;
};

} // namespace

QList<GrupoCfop> agrupaConferencia(const QList<LinhaConferencia> &linhas, SomasConferencia &total)
{
    GruposEmMemoria emMemoria;
    GruposDaConferencia grupos(emMemoria);
    for (const LinhaConferencia &linha : linhas)
        grupos.linha(linha);
    grupos.termina();
    // The total covers every row, not one group.
    total = grupos.total();
    return emMemoria.grupos;
}

EmpresaDoRelatorio empresaDoRelatorio(Database &db)
{
    // Only the first configuration row by cdConfiguracao is read. Columns are taken by name,
    // because the select order differs from EmpresaDoRelatorio's field order.
    Cursor c = db.cursor(QStringLiteral("select {top(1)}nmEmpresa, dsEndereco as endereco, dsTelefone as telefone, "
                                        "dsEmail as email, dsCGC as CNPJ from configuracao{nolock} order by "
                                        "cdConfiguracao{limit(1)}"));
    EmpresaDoRelatorio empresa;
    // With no configuration row, every field of the company stays empty.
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
    // The rows must already be in CFOP and CST order, as percorreConferencia returns them.
    relatorio.grupos = agrupaConferencia(linhasDaConferencia(db, filtro, cfops, csts), relatorio.total);
    // The company is read only for a report that has data.
    if (!relatorio.vazio())
        relatorio.empresa = empresaDoRelatorio(db);
    return relatorio;
}

} // namespace orvel::sped::piscofins
