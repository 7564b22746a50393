/*
 * Generates a whole Sintegra file. TSintegra::Gerar validates the parameters, wraps the LineSink
 * in a fixed-width writer and runs geraRegistros. geraRegistros calls each record generator in
 * file order; each generator reads the database through the shared ContextoSintegra, writes
 * through the one writer, and reports its progress percentage. Record 90 comes last because it is
 * built from the writer's per-type counts of everything before it. While Gerar runs,
 * Resumo_registros and total_linhas read the live writer; afterwards they read the counts Gerar
 * stored.
 */
#include "TSintegra.h"

#include "LeiauteSintegra.h"
#include "erros/Erros.h"
#include "fields/Texto.h"
#include "sped/common/ChaveDocumento.h"

#include <QHash>
#include <optional>

namespace orvel::sintegra {

using declaracoes::ValorCampo;
using sped::ChaveDocumento;
using sped::ColunasChave;

namespace {

// The types counted in record 90, in its order.
const char *const kTiposContados[] = {"50", "51", "54", "60", "61", "70", "74", "75"};

// Exits of these models enter records 50 and 54 (and 75, with 2D).
const char *const kModelosSaida = "('01', '04', '06', '21', '22', '55')";

// Labels the lines of records 50, 51 and 54 when the writer reports a problem, by the document's
// key.
QString documento(const ChaveDocumento &k)
{
    return QStringLiteral("documento %1 da pessoa %2 (status %3)")
        .arg(k.dsLancamento())
        .arg(k.cdPessoa())
        .arg(k.dsStatus());
}

// A state registration: letters and digits only, "ISENTO" when blank.
QString inscricao(const QString &ie)
{
    // Example: a registration that is only dots and dashes strips to an empty text, so the line
    // gets "ISENTO".
    const QString limpa = SomenteLetrasNumeros(ie);
    return limpa.isEmpty() ? QStringLiteral("ISENTO") : limpa;
}

// The month's documents of records 50, 51 and 54, in two halves joined by
// "union all": entries (type 'D') by their entry date, and exits (type 'C')
// of the models above by their issue date. `consulta` writes {metade} for
// the half's condition and {data} for its date column.
QString entradasESaidas(const QString &consulta)
{
    // Works on a copy because replace() changes the string in place; copying lets one template
    // yield both halves. Every occurrence of each placeholder is replaced, and both halves bind
    // the same :dtInicial/:dtFinalMaisUm parameters.
    const QString entradas = QString(consulta)
                                 .replace(QStringLiteral("{metade}"), QStringLiteral("T.dsStatus = 'D'"))
                                 .replace(QStringLiteral("{data}"), QStringLiteral("L.Dt_Efefiva_E_S"));
    const QString saidas = QString(consulta)
                               .replace(QStringLiteral("{metade}"),
                                        QStringLiteral("T.dsStatus = 'C' and L.dsModelo in ")
                                            + QString::fromLatin1(kModelosSaida))
                               .replace(QStringLiteral("{data}"), QStringLiteral("L.dtEmissao"));
    // A row cannot belong to both halves, because T.dsStatus is 'D' in one and 'C' in the other. A
    // caller that needs an order appends "order by" after the union, so the order applies to the
    // combined rows.
    return entradas + QStringLiteral(" union all ") + saidas;
}

// A document of the month with a model and a CFOP.
const char *const kDocumentoDoMes = "coalesce(L.dsModelo, '') <> '' and coalesce(L.dsCFOP, '') <> '' and {metade} "
                                    "and {data} >= :dtInicial and {data} < :dtFinalMaisUm";

// The documents' items with their person, a company (J) or an individual (F).
const char *const kItensComPessoa =
    "from Lancto L{nolock} join tplancto T{nolock} on T.cdTipo = L.cdTipo "
    "join itelcto I{nolock} on I.dsLancamento = L.dsLancamento and I.dsStatus = L.dsStatus "
    "and I.cdPessoa = L.cdPessoa "
    "left join P_Juridica J{nolock} on J.cdPessoa = L.cdPessoa "
    "left join P_Fisica F{nolock} on F.cdPessoa = L.cdPessoa "
    "where (J.cdPessoa is not null or F.cdPessoa is not null) and ";

// The person's number: the company's CNPJ or the individual's CPF.
const char *const kNumeroPessoa = "case when J.cdPessoa is not null then J.cgc else F.dsCpf end";
// Like kNumeroPessoa, it picks the company's column when the person is in P_Juridica, so group-by
// lists that use these expressions must include both tables' columns.
const char *const kIePessoa =
    "case when J.cdPessoa is not null then J.dsInscricaoEstadual else F.dsInscricaoEstadual end";

// One record 51 per document: its header values, with situation already translated by
// situacaoSintegra.
struct Linha51 {
    QString cgc, ie, uf, serie, cfop, sit;
    QDate emissao;
    Valor total, ipi, produtos;
};

// Every record 51 of the month at once, by document: one query instead of
// one per record 50 line. Only documents of companies have one.
QHash<ChaveDocumento, Linha51> leRegistros51(Database &db, const Period &periodo)
{
    // The inner join with P_Juridica drops the documents of individuals. insert() replaces an
    // existing key, so if a document came back twice its last row would be kept.
    const QString sql = entradasESaidas(
        QStringLiteral("select L.dsLancamento, L.dsStatus, L.cdPessoa, J.cgc, J.dsInscricaoEstadual, L.dtEmissao, "
                       "L.dsUF, L.dsSerie, L.dsCFOP, L.vlValor, L.vlIPI_Nota, L.vlValorProd, L.nrCod_Sit "
                       "from Lancto L{nolock} join tplancto T{nolock} on T.cdTipo = L.cdTipo "
                       "join P_Juridica J{nolock} on J.cdPessoa = L.cdPessoa where ")
        + QString::fromLatin1(kDocumentoDoMes));
    QHash<ChaveDocumento, Linha51> linhas;
    Cursor c = db.cursor(sql, periodo.params());
    // The key's columns are located once, before any row is read, and reused for every row.
    const ColunasChave chave = ColunasChave::de(c);
    while (c.next())
        linhas.insert(ChaveDocumento::da(c, chave),
                      {c.texto(3), c.texto(4), c.texto(6), c.texto(7), c.texto(8), situacaoSintegra(c.texto(12)),
                       c.data(5), c.valor(9), c.valor(10), c.valor(11)});
    return linhas;
}

} // namespace

// Reads the configuration row with the lowest cdConfiguracao and throws ErroMostrado when there is
// none. Records 10, 11, 74 and 90 each call it, so the table is read again each time.
Empresa leEmpresa(Database &db)
{
    Cursor c = db.cursor(QStringLiteral(
        "select {top(1)}dsCGC, dsInscricao, dsRazaoSocial, dsMunicipio, dsUF, dsFax, dsLogradouro, dsNumero, "
        "dsComplemto, dsBairro, dsCep, dsNomeContato, dsTelefone from configuracao{nolock} "
        "order by cdConfiguracao{limit(1)}"));
    if (!c.next())
        throw ErroMostrado(QStringLiteral("Os dados da empresa (tabela configuracao) não foram cadastrados."));
    Empresa e{c.texto(0), c.texto(1), c.texto(2),  c.texto(3),  c.texto(4),  c.texto(5), c.texto(6),
              c.texto(7), c.texto(8), c.texto(9), c.texto(10), c.texto(11), c.texto(12)};
    c.fecha();
    return e;
}

void ParametrosSintegra::valida() const
{
    // Requires a whole calendar month: from the 1st to one day before the next month's 1st. A
    // period from the 1st to the 15th fails on the last test.
    if (!periodo.isValid() || periodo.inicial.day() != 1 || !periodo.dentroDeUmMes()
        || periodo.final != periodo.inicial.addMonths(1).addDays(-1))
        throw ParametroInvalido(QStringLiteral("O arquivo Sintegra é gerado para um mês inteiro."));
    // 4 is rejected, as is any value outside the listed ones.
    if (finalidade != 1 && finalidade != 2 && finalidade != 3 && finalidade != 5)
        throw ParametroInvalido(QStringLiteral("Finalidade do arquivo inválida: use 1, 2, 3 ou 5."));
    if (convenio < 1 || convenio > 3)
        throw ParametroInvalido(QStringLiteral("Estrutura do arquivo inválida: use 1, 2 ou 3."));
    if (natureza < 1 || natureza > 3)
        throw ParametroInvalido(QStringLiteral("Natureza das operações inválida: use 1, 2 ou 3."));
    if (atividade != 0 && atividade != 1)
        throw ParametroInvalido(QStringLiteral("Atividade inválida: use 0 (industrial) ou 1 (outros)."));
}

// Translates a numeric situation code into the letter record 50, 51 or 70 expects. Example: "3"
// gives "X"; "7", blank or non-numeric text fails the range or toInt test and gives "N".
QString situacaoSintegra(const QString &codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    static const char *const kLetras[] = {"N", "E", "S", "X", "2", "4"};
    return QString::fromLatin1(ok && n >= 0 && n <= 5 ? kLetras[n] : "N");
}

// The period's first and last days and the three parameter codes come from ParametrosSintegra;
// everything else comes from the configuration row.
void TRegistro10::Gerar(ContextoSintegra &ctx)
{
    const Empresa e = leEmpresa(ctx.db);
    ctx.escritor.escreve(leiaute::k10,
                         {e.cgc, SomenteLetrasNumeros(e.inscricao), e.razao, e.municipio, e.uf, e.fax,
                          ctx.p.periodo.inicial, ctx.p.periodo.final, QString::number(ctx.p.convenio),
                          QString::number(ctx.p.natureza), QString::number(ctx.p.finalidade)},
                         QStringLiteral("dados da empresa"));
}

void TRegistro11::Gerar(ContextoSintegra &ctx)
{
    const Empresa e = leEmpresa(ctx.db);
    ctx.escritor.escreve(leiaute::k11,
                         {e.logradouro, e.numero, e.complemento, e.bairro, e.cep, e.contato, e.telefone},
                         QStringLiteral("dados da empresa"));
}

// Records 51 are written only when atividade is 0, and they are all read up front so that each one
// can follow its document's records 50.
void TRegistro50::Gerar(ContextoSintegra &ctx)
{
    const bool industrial = ctx.p.atividade == 0;
    const QHash<ChaveDocumento, Linha51> registros51 =
        industrial ? leRegistros51(ctx.db, ctx.p.periodo) : QHash<ChaveDocumento, Linha51>();

    // Per item, total adds quantity × unit price, freight, accessory expenses, ICMS-ST and IPI.
    // icms is base × rate / 100. isentas is quantity × price × Red_Bc / 100; for example 2 × 50 ×
    // 20 / 100 = 20. The line writes isentas as an absolute value.
    const QString colunas = QStringLiteral(
        "L.dsLancamento as dsLancamento, L.dsStatus as dsStatus, L.cdPessoa as cdPessoa, {data} as dtDoc, "
        "%1 as numero, %2 as ie, L.dsUF, L.dsModelo, L.dsSerie, I.dsCFOP as cfopItem, "
        "coalesce(nullif(L.dsEmitente, ''), 'T') as emitente, "
        "I.nrAliquotaIcms as aliquota, L.nrCod_Sit, "
        "sum(coalesce(I.nrQtd, 0) * coalesce(I.vlUnitario, 0) + coalesce(I.vlFrete, 0) "
        "+ coalesce(I.vlDespAcessorias, 0) + coalesce(I.vlICMS_ST, 0) + coalesce(I.nrValorIPI, 0)) as total, "
        "sum(coalesce(I.nrBaseCalculoIcms, 0)) as base, "
        "sum(coalesce(I.nrBaseCalculoIcms, 0) * coalesce(I.nrAliquotaIcms, 0) / 100) as icms, "
        "sum(coalesce(I.nrQtd, 0) * coalesce(I.vlUnitario, 0) * coalesce(I.Red_Bc, 0) / 100) as isentas, "
        "sum(coalesce(I.vlDespAcessorias, 0)) as outras")
                                .arg(QString::fromLatin1(kNumeroPessoa), QString::fromLatin1(kIePessoa));
    // Grouping by the item's CFOP and ICMS rate gives one record 50 per CFOP/rate pair of a
    // document. J.cgc, F.dsCpf and both registrations are listed because the CASE columns use
    // them.
    const QString grupo = QStringLiteral(
        " group by L.dsLancamento, L.dsStatus, L.cdPessoa, {data}, J.cdPessoa, J.cgc, F.dsCpf, "
        "J.dsInscricaoEstadual, F.dsInscricaoEstadual, L.dsUF, L.dsModelo, L.dsSerie, I.dsCFOP, L.dsEmitente, "
        "I.nrAliquotaIcms, L.nrCod_Sit");
    // Sorting by dtDoc and then the key keeps all rows of one document adjacent, since they share
    // a date; the switch to record 51 in the loop below depends on that.
    const QString sql = entradasESaidas(QStringLiteral("select ") + colunas + u' '
                                        + QString::fromLatin1(kItensComPessoa)
                                        + QString::fromLatin1(kDocumentoDoMes) + grupo)
        + QStringLiteral(" order by dtDoc, dsLancamento, dsStatus, cdPessoa, cfopItem, aliquota");

    Cursor c = ctx.db.cursor(sql, ctx.p.periodo.params());
    const ColunasChave chave = ColunasChave::de(c);
    // Columns are found by their aliases, so the select list can be reordered without changing
    // these indices.
    const int dtDoc = c.coluna(QStringLiteral("dtDoc")), numero = c.coluna(QStringLiteral("numero")),
              ie = c.coluna(QStringLiteral("ie")), uf = c.coluna(QStringLiteral("dsUF")),
              modelo = c.coluna(QStringLiteral("dsModelo")), serie = c.coluna(QStringLiteral("dsSerie")),
              cfop = c.coluna(QStringLiteral("cfopItem")), emitente = c.coluna(QStringLiteral("emitente")),
              aliquota = c.coluna(QStringLiteral("aliquota")), sit = c.coluna(QStringLiteral("nrCod_Sit")),
              total = c.coluna(QStringLiteral("total")), base = c.coluna(QStringLiteral("base")),
              icms = c.coluna(QStringLiteral("icms")), isentas = c.coluna(QStringLiteral("isentas")),
              outras = c.coluna(QStringLiteral("outras"));
    // A document's lines come together, so its one record 51 follows the
    // last of them.
    const auto escreve51 = [&](const ChaveDocumento &k) {
        const auto r = registros51.constFind(k);
        if (r == registros51.cend())
            return;
        ctx.escritor.escreve(leiaute::k51,
                             {r->cgc, inscricao(r->ie), r->emissao, r->uf, r->serie, k.dsLancamento(), r->cfop,
                              r->total, r->ipi, r->produtos - r->ipi, Valor(), r->sit},
                             documento(k));
    };
    // Example: rows for documents A, A, B write 50 A, 50 A, 51 A, 50 B inside the loop, and 51 B
    // after it. The record 51 is written when the key changes, before the new document's first
    // record 50.
    std::optional<ChaveDocumento> anterior;
    while (c.next()) {
        const ChaveDocumento k = ChaveDocumento::da(c, chave);
        if (industrial && anterior && !(*anterior == k))
            escreve51(*anterior);
        anterior = k;
        ctx.escritor.escreve(leiaute::k50,
                             {c.texto(numero), inscricao(c.texto(ie)), c.data(dtDoc), c.texto(uf), c.texto(modelo),
                              c.texto(serie), k.dsLancamento(), c.texto(cfop), c.texto(emitente), c.valor(total),
                              c.valor(base), c.valor(icms), c.valor(isentas).abs(), c.valor(outras),
                              c.valor(aliquota), situacaoSintegra(c.texto(sit))},
                             documento(k));
    }
    // The last document never sees a key change, so its record 51 is written here; an empty month
    // writes none.
    if (industrial && anterior)
        escreve51(*anterior);
}

// One record 54 per item. Cancelled documents and cancelled items are skipped, and each document's
// items are ordered by cdIteLcto.
void TRegistro54::Gerar(ContextoSintegra &ctx)
{
    const QString colunas = QStringLiteral(
        "L.dsLancamento as dsLancamento, L.dsStatus as dsStatus, L.cdPessoa as cdPessoa, %1 as numero, L.dsModelo, "
        "L.dsSerie, I.dsCFOP as cfopItem, "
        "I.dsCST, I.cdIteLcto as cdIteLcto, I.cdProduto, I.nrQtd, I.vlUnitario, "
        "coalesce(I.vlUnitario_Desc, I.vlUnitario) as vlUnitarioDesc, I.nrBaseCalculoICMS, I.nrBaseICMSSub, "
        "I.nrValorIPI, I.nrAliquotaICMS")
                                .arg(QString::fromLatin1(kNumeroPessoa));
    const QString sql =
        entradasESaidas(QStringLiteral("select ") + colunas + u' ' + QString::fromLatin1(kItensComPessoa)
                        + QString::fromLatin1(kDocumentoDoMes)
                        + QStringLiteral(" and coalesce(L.dsCancelado, '') <> 'S' and I.dsCancelado is null"))
        + QStringLiteral(" order by dsLancamento, dsStatus, cdPessoa, cdIteLcto");
    Cursor c = ctx.db.cursor(sql, ctx.p.periodo.params());
    const ColunasChave chave = ColunasChave::de(c);
    const int numero = c.coluna(QStringLiteral("numero")), modelo = c.coluna(QStringLiteral("dsModelo")),
              serie = c.coluna(QStringLiteral("dsSerie")), cfop = c.coluna(QStringLiteral("cfopItem")),
              cst = c.coluna(QStringLiteral("dsCST")), item = c.coluna(QStringLiteral("cdIteLcto")),
              produto = c.coluna(QStringLiteral("cdProduto")), qtd = c.coluna(QStringLiteral("nrQtd")),
              unitario = c.coluna(QStringLiteral("vlUnitario")),
              unitarioDesc = c.coluna(QStringLiteral("vlUnitarioDesc")),
              base = c.coluna(QStringLiteral("nrBaseCalculoICMS")),
              baseSt = c.coluna(QStringLiteral("nrBaseICMSSub")),
              ipi = c.coluna(QStringLiteral("nrValorIPI")), aliquota = c.coluna(QStringLiteral("nrAliquotaICMS"));
    while (c.next()) {
        const ChaveDocumento k = ChaveDocumento::da(c, chave);
        // VAL_PROD is quantity × list price. The discount field is the size of the difference to
        // the discounted price: a price of 10 discounted to 9 gives 1, and a missing discounted
        // price falls back to the price itself, giving 0.
        const Valor quantidade = c.valor(qtd), preco = c.valor(unitario);
        // The difference of the unit prices is a discount or an addition:
        // the field holds its size.
        ctx.escritor.escreve(leiaute::k54,
                             {c.texto(numero), c.texto(modelo), c.texto(serie), k.dsLancamento(), c.texto(cfop),
                              c.texto(cst).left(3), c.texto(item), c.texto(produto), quantidade, quantidade * preco,
                              (preco - c.valor(unitarioDesc)).abs(), c.valor(base), c.valor(baseSt), c.valor(ipi),
                              c.valor(aliquota)},
                             documento(k));
    }
}

// Left joins the carrier, so a transport document whose COD_PART matches no company still produces
// a line, with CNPJ and state blank and the registration "ISENTO".
void TRegistro70::Gerar(ContextoSintegra &ctx)
{
    // COD_PART is text: compared as text, so that a code that is not a
    // number finds no carrier instead of failing the conversion on SQL Server.
    // The carrier's state comes from one of its addresses, never one line
    // per address.
    Cursor c = ctx.db.cursor(
        QStringLiteral(
            "select C.CODIGO, C.COD_PART, J.cgc, J.dsInscricaoEstadual, C.DT_A_P, "
            "(select max(E.dsUf) from Endereco E{nolock} where E.cdPessoa = J.cdPessoa) as uf, C.COD_MOD, C.SER, "
            "C.SUB, C.NUM_DOC, C.CFOP, C.VL_DOC, C.VL_BC_ICMS, C.VL_ICMS, C.VL_NT, C.IND_FRT, C.COD_SIT "
            "from CTE C{nolock} left join P_Juridica J{nolock} on cast(J.cdPessoa as varchar(20)) = C.COD_PART "
            "where C.DT_A_P >= :dtInicial and C.DT_A_P < :dtFinalMaisUm order by C.DT_A_P, C.NUM_DOC, C.CODIGO"),
        ctx.p.periodo.params());
    while (c.next()) {
        // Freight codes "0" and "9" are both written as "0"; any other code is written as stored.
        const QString frete = c.texto(15);
        ctx.escritor.escreve(leiaute::k70,
                             {c.texto(2), inscricao(c.texto(3)), c.data(4), c.texto(5), c.texto(6), c.texto(7),
                              c.texto(8), c.texto(9), c.texto(10), c.valor(11), c.valor(12), c.valor(13), c.valor(14),
                              Valor(), frete == u"0" || frete == u"9" ? QStringLiteral("0") : frete,
                              situacaoSintegra(c.texto(16))},
                             QStringLiteral("conhecimento de transporte %1 do participante %2")
                                 .arg(c.texto(9), c.texto(1)));
    }
}

void TRegistro75::Gerar(ContextoSintegra &ctx)
{
    // Products of the month's documents: entries and exits not cancelled,
    // and exits numbered past seven characters (NFC-e) cancelled or not.
    const QString modelosEntrada = QString::fromLatin1(kModelosSaida);
    // Exits also take model 2D, which entries do not; entries reuse the exit-model list of records
    // 50 and 54.
    const QString modelosSaida = QStringLiteral("('01', '2D', '04', '06', '21', '22', '55')");
    // The IN subquery lists each product once however many items it has, and the left joins give a
    // zero rate when the product has no IPI or ICMS table entry.
    const QString sql = QStringLiteral(
        "select P.cdProduto, P.dsMercosul, P.dsProdutoNota, P.dsUnidade, coalesce(AI.vlValor, 0) as ipi, "
        "coalesce(A.vlValor, 0) as icms, coalesce(A.nrReducao, 0) as reducao "
        "from produto P{nolock} "
        "left join ALIQUOTASIPI AI{nolock} on AI.dsCodtributacao = P.cdIPI "
        "left join aliquotas A{nolock} on A.dsCodTributacao = P.dsCodTributacao "
        "where P.cdProduto in (select I.cdProduto from itelcto I{nolock} "
        "join Lancto L{nolock} on L.dsLancamento = I.dsLancamento and L.dsStatus = I.dsStatus "
        "and L.cdPessoa = I.cdPessoa join tplancto T{nolock} on T.cdTipo = L.cdTipo "
        "where coalesce(L.dsCFOP, '') <> '' and ("
        "(T.dsStatus = 'D' and L.dsModelo in %1 and L.Dt_Efefiva_E_S >= :dtInicial "
        "and L.Dt_Efefiva_E_S < :dtFinalMaisUm and coalesce(L.dsCancelado, '') <> 'S' and I.dsCancelado is null) "
        "or (T.dsStatus = 'C' and L.dsModelo in %2 and L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm "
        "and ((coalesce(L.dsCancelado, '') <> 'S' and I.dsCancelado is null) or len(L.dsLancamento) > 7)))) "
        "order by P.cdProduto")
                            .arg(modelosEntrada, modelosSaida);
    // RED_BASE_CALC_ICMS receives the table's nrReducao, and the substitution base always receives
    // an empty Valor.
    Cursor c = ctx.db.cursor(sql, ctx.p.periodo.params());
    while (c.next())
        ctx.escritor.escreve(leiaute::k75,
                             {ctx.p.periodo.inicial, ctx.p.periodo.final, c.texto(0), SomenteLetrasNumeros(c.texto(1)),
                              c.texto(2), c.texto(3), c.valor(4), c.valor(5), c.valor(6), Valor()},
                             QStringLiteral("produto %1").arg(c.texto(0)));
}

// The order of passos is the order of the file's records. Each ate value is the percentage
// reported after its step, so the values must only grow.
void TSintegra::geraRegistros(Database &db, const ParametrosSintegra &p, declaracoes::EscritorFixo &escritor,
                              const sped::Progress &progresso)
{
    ContextoSintegra ctx{db, p, escritor};
    // The file's order; the documents' records weigh most.
    using Gera = void (*)(ContextoSintegra &);
    const struct {
        Gera gera;
        int ate; // percent done after it
    } passos[] = {{TRegistro10::Gerar, 2},         {TRegistro11::Gerar, 4},  {TRegistro50::Gerar, 30},
                  {TRegistro54::Gerar, 55},        {TRegistro60Mestre::Gerar, 62}, {TRegistro60R::Gerar, 70},
                  {TRegistro61::Gerar, 75},        {TRegistro61R::Gerar, 80}, {TRegistro70::Gerar, 84},
                  {TRegistro74::Gerar, 88},        {TRegistro75::Gerar, 98}};
    // Reports 0 before any query so the caller sees the start even when the first step is slow.
    progresso.at(0);
    for (const auto &passo : passos) {
        passo.gera(ctx);
        progresso.at(passo.ate);
    }

    // Record 90 must follow every other line, since it counts them.
    const Empresa e = leEmpresa(db);
    escreveRegistro90(escritor, e.cgc, SomenteLetrasNumeros(e.inscricao));
    progresso.at(100);
}

int TSintegra::Gerar(Database &db, const ParametrosSintegra &p, sped::LineSink &destino,
                     const sped::Progress &progresso)
{
    // Validation throws before anything reaches destino.
    p.valida();
    declaracoes::EscritorFixo escritor(destino, kLarguraRegistro);
    // Resumo_registros and total_linhas read this pointer while generation runs. It must be
    // cleared on every exit, because escritor is local and would dangle once Gerar returns or
    // throws.
    m_escritor = &escritor;
    // Clearing the stored counts first means a run that throws leaves zero counts, not the
    // previous file's.
    m_contagem.clear();
    m_linhas = 0;
    try {
        geraRegistros(db, p, escritor, progresso);
    } catch (...) {
        m_escritor = nullptr;
        throw;
    }
    // The counts are copied before the local writer is destroyed.
    const int linhas = escritor.total();
    m_escritor = nullptr;
    m_contagem = escritor.porTipo();
    m_linhas = linhas;
    return linhas;
}

// One entry per counted type, in record 90's order, with each count padded to eight digits (37
// becomes "00000037"). A type never written counts 0. A final "0"/"0" pair closes the list.
QList<TResumo> resumoRegistros(const QHash<QString, int> &porTipo)
{
    QList<TResumo> resumo;
    for (const char *tipo : kTiposContados)
        resumo.append({QString::fromLatin1(tipo),
                       QString::number(porTipo.value(QString::fromLatin1(tipo))).rightJustified(8, u'0')});
    resumo.append({QStringLiteral("0"), QStringLiteral("0")});
    return resumo;
}

void escreveRegistro90(declaracoes::EscritorFixo &escritor, const QString &cgc, const QString &inscricao)
{
    // The pairs of the types written, then the 99 pair with every line of
    // the file (this one included); the field's filling puts the blanks up
    // to position 125.
    using declaracoes::formataCampo;
    const QString &nome = leiaute::k90.nome;
    QString totais;
    // Skips the closing "0" pair and any type whose padded count converts to 0, so record 90 lists
    // only the types present.
    for (const TResumo &r : resumoRegistros(escritor.porTipo()))
        if (r.Registro != u"0" && r.Qtd_linhas.toInt() > 0)
            totais += formataCampo(nome, leiaute::kTipoTot, r.Registro, {})
                + formataCampo(nome, leiaute::kTotReg, r.Qtd_linhas, {});
    // total() counts the lines already written; the + 1 adds this record 90 itself. For example,
    // 120 earlier lines give 121.
    totais += formataCampo(nome, leiaute::kTipoTot, QStringLiteral("99"), {})
        + formataCampo(nome, leiaute::kTotReg, QString::number(escritor.total() + 1), {});
    escritor.escreve(leiaute::k90, {cgc, inscricao, totais, QStringLiteral("1")}, QStringLiteral("totais do arquivo"));
}

QList<TResumo> TSintegra::Resumo_registros() const
{
    // While Gerar runs this reads the live writer; otherwise it reads the counts the last
    // successful run stored, or zeros.
    return resumoRegistros(m_escritor ? m_escritor->porTipo() : m_contagem);
}

int TSintegra::total_linhas() const
{
    return m_escritor ? m_escritor->total() : m_linhas;
}

} // namespace orvel::sintegra
