/*
 * Finds every participant a fiscal period mentions and writes its 0150 line, each followed by its
 * 0175 change lines. pessoasDoPeriodo builds a union of subqueries returning person codes from the
 * period's invoices, bills, CT-e, carriers and communication accounts, plus consignment clients
 * and 1601 participants when block 1600 applies. TRegistro0150::Gerar embeds that union as an IN
 * list and may append bank accounts as participants. It then writes one line per row and asks
 * TRegistro0175 for that code's changes. TRegistro0175::carrega must fill its map before any
 * TRegistro0175::Gerar, because Gerar only looks codes up in it.
 */
#include "Bloco0.h"

#include "fields/Texto.h"
#include "sped/common/Participante0150.h"

namespace orvel::sped::fiscal {

namespace {

// Registers 1601 (and so their participants here) start with periods of 2022.
const QDate kInicio1601(2022, 1, 1);
// Consignment balances are declared from periods of 2019.
const QDate kInicioConsignacao(2019, 1, 1);

// Returns SQL text only, with :dtInicial, :dtFinalMaisUm and, when consignment applies, :ANO left
// for the caller to bind. Every branch yields a single person-code column, so the branches can be
// joined by union.
QString pessoasDoPeriodo(const SpedFiscalParams &p)
{
    QStringList parts = {
        // Invoices of the period that carry a CFOP and are not cancelled or unused.
        QStringLiteral("select L.cdPessoa from Lancto L{nolock} where L.dsModelo in ('01', '1B', '04', '55') "
                       "and %1 and coalesce(L.nrCod_Sit, 0) not in (2, 3, 4, 5) and coalesce(L.dsCFOP, '') <> ''")
            .arg(notaNoPeriodo(p.saidasPorEmissao)),
        // Bills and freight documents bring legal and natural persons only.
        QStringLiteral("select F.cdParticipante from tbFornecimento F{nolock} inner join Pessoa X{nolock} on "
                       "X.cdPessoa = F.cdParticipante where X.existir in ('J', 'F') and F.dtEntradaSaida >= "
                       ":dtInicial and F.dtEntradaSaida < :dtFinalMaisUm"),
        QStringLiteral("select X.cdPessoa from CTE C{nolock} inner join Pessoa X{nolock} on X.cdPessoa = "
                       "cast(C.COD_PART as integer) where X.existir in ('J', 'F') and C.DT_A_P >= :dtInicial "
                       "and C.DT_A_P < :dtFinalMaisUm and coalesce(C.COD_SIT, '') not in ('02', '03', '04') "
                       "and not (coalesce(C.COD_MOD, '') = '57' and coalesce(C.COD_SIT, '') = '05')"),
        // Carriers of the period's invoices: C160 names them.
        QStringLiteral("select F.CDCODIGO from ITETRANSPORTADORA F{nolock} inner join Lancto L{nolock} on "
                       "L.dsLancamento = F.dsLancamento and L.dsStatus = F.dsStatus and L.cdPessoa = F.cdPessoa "
                       "where L.dsModelo in ('01', '1B', '04', '55') and %1 "
                       "and coalesce(L.nrCod_Sit, 0) not in (2, 3, 4, 5) and coalesce(L.dsCFOP, '') <> ''")
            .arg(notaNoPeriodo(p.saidasPorEmissao)),
        QStringLiteral("select X.cdPessoa from contaComunicacao T{nolock} inner join Pessoa X{nolock} on "
                       "X.cdPessoa = cast(T.COD_PART as integer) where X.existir in ('J', 'F') and T.DT_A_P >= "
                       ":dtInicial and T.DT_A_P < :dtFinalMaisUm and coalesce(T.COD_SIT, 0) not in (2, 3)"),
    };
    // The consignment branch is the only one that uses :ANO, and it keeps only clients whose
    // balance quantity is positive.
    if (p.gerarBloco1600 && p.periodo.inicial >= kInicioConsignacao)
        parts << QStringLiteral("select H.cdCliente from HistoricoConsignacao H{nolock} where H.nrQtdSaldo > 0 "
                                "and H.Ano = :ANO");
    // This branch reads whatever rows {temp(registro1601)} holds when the statement runs, keeping
    // only persons whose ser is 'A'.
    if (p.gerarBloco1600 && p.periodo.inicial >= kInicio1601)
        parts << QStringLiteral("select R.COD_PART from {temp(registro1601)} R inner join Pessoa A{nolock} on "
                                "A.cdPessoa = R.COD_PART where A.ser = 'A'");
    // A person found by several branches appears once, because union drops repeated rows.
    return parts.join(QStringLiteral(" union "));
}

} // namespace

void TRegistro0175::carrega(Database &CONEXAO, const Period &periodo)
{
    // Clearing first means a second load for another period never keeps the earlier period's
    // changes.
    m_porPessoa.clear();
    // Field 7 (the state registration) is not declared as a change.
    Cursor c = CONEXAO.cursor(QStringLiteral("select cdPessoa, dtAlteracao, nrCampo, dsConteudoAnterior from "
                                             "PESSOA_ALT_SPED{nolock} where dtAlteracao >= :dtInicial and "
                                             "dtAlteracao < :dtFinalMaisUm and nrCampo <> 7 "
                                             "order by cdPessoa, dtAlteracao, nrCampo"),
                              periodo.params());
    // The rows arrive ordered by person, date and field, so each person's list is appended in the
    // order Gerar writes it.
    while (c.next())
        m_porPessoa[c.inteiro(0)].append({c.data(1), int(c.inteiro(2)), c.texto(3)});
}

void TRegistro0175::Gerar(qint64 cdPessoa, EscritorSped &escritor)
{
    // A person with no changes gets an empty list from value(), so no 0175 line is written. The
    // field number is left-padded to two digits, so field 3 is written as "03".
    for (const Alteracao &a : m_porPessoa.value(cdPessoa))
        escreve(escritor, linha()
                              .addData(a.data)
                              .add(QStringLiteral("%1").arg(a.campo, 2, 10, QLatin1Char('0')))
                              .add(a.anterior));
}

void TRegistro0150::Gerar(Database &CONEXAO, const SpedFiscalParams &p, EscritorSped &escritor)
{
    // Runs before the participant cursor, because each participant's 0175 lines are looked up in
    // the map this fills.
    FRegistro0175.carrega(CONEXAO, p.periodo);

    SqlParams params;
    p.periodo.bind(params);
    // ANO comes from the month before the period's start, so a period beginning in March uses
    // February's consignment balances.
    params.insert(QStringLiteral("ANO"), mesAnoNumero(p.periodo.inicial.addMonths(-1)));
    // For a legal person, NOME is the company name unless that name is blank. CNPJ is filled only
    // for 'J' and CPF only for 'F'. The inner join with Endereco leaves out any person without an
    // address row.
    QString sql = QStringLiteral(
        "select P.cdPessoa as COD_PART, "
        "case when P.existir = 'J' and coalesce(J.nmRazao, '') <> '' then J.nmRazao else P.nmPessoa end as NOME, "
        "case when P.existir = 'J' then J.cgc else '' end as CNPJ, "
        "case when P.existir = 'F' then F.dsCpf else '' end as CPF, "
        "case when P.existir = 'J' then J.dsInscricaoEstadual when P.existir = 'F' then F.dsInscricaoEstadual "
        "else '' end as IE, "
        "E.cdMunicipio as cdMunicipio, E.nmLogradouro as nmLogradouro, E.nrNumero as nrNumero, "
        "E.dsComplemento as dsComplemento, E.dsBairro as dsBairro "
        "from Pessoa P{nolock} inner join Endereco E{nolock} on E.cdPessoa = P.cdPessoa "
        "left join P_Juridica J{nolock} on J.cdPessoa = P.cdPessoa "
        "left join P_Fisica F{nolock} on F.cdPessoa = P.cdPessoa "
        "where P.cdPessoa in (%1)")
                      .arg(pessoasDoPeriodo(p));
    // Bank accounts named in {temp(registro1601)} become participants too, with the account code
    // as COD_PART and the bank's name as NOME. The column order must match the first select for
    // the union to line up.
    if (p.gerarBloco1600 && p.periodo.inicial >= kInicio1601)
        sql += QStringLiteral(
            " union select C.cdConta, B.nmBanco, C.CNPJ, '', '', C.cdMunicipio, C.nmLogradouro, C.nrNumero, "
            "C.dsComplemento, C.dsBairro from Conta C{nolock} inner join Banco B{nolock} on B.cdBanco = C.cdBanco "
            "where C.cdConta in (select R.COD_PART from {temp(registro1601)} R)");
    // Ordering by the first column sorts persons and bank accounts together by code.
    sql += QStringLiteral(" order by 1");

    Cursor c = CONEXAO.cursor(sql, params);
    // The column positions are resolved once for the cursor rather than on every row.
    const ColunasParticipante colunas = ColunasParticipante::de(c);
    while (c.next()) {
        escreve(escritor, linhaDoParticipante(c, colunas));
        // The code text is reduced to its digits and converted, and it must equal the cdPessoa key
        // carrs loaded into the 0175 map.
        FRegistro0175.Gerar(SomenteNumeros(c.texto(colunas.codigo)).toLongLong(), escritor);
    }
}

} // namespace orvel::sped::fiscal
