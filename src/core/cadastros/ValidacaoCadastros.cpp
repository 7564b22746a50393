/*
 * Lists registrations that would break fiscal output: product CSTs against rates, PIS/COFINS
 * rates, addresses without municipality, unknown NCMs, products without CST or invoice
 * description, invalid state registrations, companies without legal name, fiscal classes without
 * nature of revenue, and printer days without partial totals. `lista` gives each as rows of text
 * for the page and `relatorio` adds a title and headers for print, some with stricter or wider
 * variants. `filtro` adds the active/inactive restriction chosen by m_situacao to each query's
 * parameters. preencheMunicipios fills missing municipality codes, and the functions of
 * `correcoes` update a product's invoice description or a company's legal name.
 */
#include "ValidacaoCadastros.h"

#include "erros/Erros.h"
#include "fields/ValidaIE.h"

#include <array>
#include <functional>
#include <optional>

namespace orvel::cadastros {

namespace {

// Every list may take this long on a large database.
constexpr int kTempoLimite = 600;

const QString kErro = QStringLiteral("ERRO");
const QString kOk = QStringLiteral("OK");

// One cell of the CST lists: "ERRO" for a failed check, "OK" otherwise.
QString erroOuOk(bool erro)
{
    return erro ? kErro : kOk;
}

// A null column becomes an empty optional, so zero and naoZero both give false for it.
std::optional<Valor> valorOuNulo(const Cursor &c, int col)
{
    if (c.nulo(col))
        return std::nullopt;
    return c.valor(col);
}

// A comparison with a null is never true, as in SQL.
bool zero(const std::optional<Valor> &v)
{
    // E.g. a product whose rate is null is not flagged by the "CST 00 without rate" check, only
    // one whose rate is stored as zero.
    return v && v->isZero();
}

bool naoZero(const std::optional<Valor> &v)
{
    return v && !v->isZero();
}

// What the CST and rate checks read of a product.
struct ProdutoTributado {
    QString situacao; // dsSituacaoTributaria, origin digit and CST
    QString codigo;   // dsCodTributacao
    std::optional<Valor> aliquota, reducao, distRed;

    // The last two characters, so "060" gives "60" and "10" gives "10".
    QString cst() const { return situacao.right(2); }
    // Goods taxed by substitution must carry the rate code of substitution.
    bool semCodigoDeSubstituicao() const { return codigo.compare(QLatin1String("FF"), Qt::CaseInsensitive) != 0; }
};

// The four checks of the page: (1) CST 60 without rate code FF; (2) CST 00
// or 10 without rate; (3) CST 30, 40, 41 or 50 with a rate; (4) for a
// distributor (line of business "D") CST 040 without the product's own
// reduction, else CST 20 without the rate code's reduction.
std::array<bool, 4> errosDaPagina(const ProdutoTributado &p, bool distribuidora)
{
    // The page checks two-digit CSTs, so situation "110" counts as CST 10 here and is flagged with
    // a zero rate, while the printed list, comparing "110" with "010", does not flag it.
    const QString cst = p.cst();
    return {
        cst == u"60" && p.semCodigoDeSubstituicao(),
        (cst == u"00" || cst == u"10") && zero(p.aliquota),
        (cst == u"30" || cst == u"40" || cst == u"41" || cst == u"50") && naoZero(p.aliquota),
        distribuidora ? p.situacao == u"040" && zero(p.distRed) : cst == u"20" && zero(p.reducao),
    };
}

// The printed list compares the three-digit situation whole.
std::array<bool, 3> errosDoRelatorio(const ProdutoTributado &p)
{
    // Only three checks: no reduction check, and CST 30 is not among the rate checks.
    const QString s = p.situacao;
    return {
        s == u"060" && p.semCodigoDeSubstituicao(),
        (s == u"000" || s == u"010") && zero(p.aliquota),
        (s == u"040" || s == u"041" || s == u"050") && naoZero(p.aliquota),
    };
}

template <std::size_t N>
bool algum(const std::array<bool, N> &erros)
{
    for (bool e : erros)
        if (e)
            return true;
    return false;
}

template <std::size_t N>
QStringList linhaComErros(const QString &codigo, const QString &nome, const std::array<bool, N> &erros)
{
    // Code, name, then one ERRO/OK cell per check in order, e.g. {"12", "X", "ERRO", "OK", "OK",
    // "OK"} on the page.
    QStringList linha = {codigo, nome};
    for (bool e : erros)
        linha << erroOuOk(e);
    return linha;
}

// The rows of a statement, every column as trimmed text.
Linhas linhasDe(Cursor &c)
{
    Linhas linhas;
    // Read once, so every row has the same number of cells; a statement with no rows gives an
    // empty list.
    const int colunas = c.colunas();
    while (c.next()) {
        QStringList linha;
        for (int i = 0; i < colunas; ++i)
            linha << c.texto(i);
        linhas << linha;
    }
    return linhas;
}

QString tipoDaPessoa(const QString &ser)
{
    // Any other value of `ser` is shown as stored.
    if (ser.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("CLIENTE");
    if (ser.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("FORNECEDOR");
    return ser;
}

// The municipality of the address's state whose name is the address's city.
const char *const kMunicipioDaCidade =
    "from municipio M{nolock} where {semAcento(M.dsMunicipio)} = {semAcento(Endereco.dsCidade)} "
    "and upper(M.dsUf) = upper(Endereco.dsUf)";

// %1 is the table prefix, "Endereco." or "E."; a code shorter than 7 characters counts as missing
// just as null does.
const char *const kSemMunicipio = "(%1cdMunicipio is null or len(%1cdMunicipio) < 7)";

} // namespace

ValidacaoCadastros::ValidacaoCadastros(Database &db, Situacao situacao, const QDate &hoje)
    : m_db(db), m_situacao(situacao), m_hoje(hoje)
{
}

QString ValidacaoCadastros::filtro(const QString &coluna, SqlParams &params, const QString &nome) const
{
    if (m_situacao == Situacao::Todos)
        return {};
    params.insert(nome, m_situacao == Situacao::Ativos ? QStringLiteral("S") : QStringLiteral("N"));
    return QStringLiteral(" and %1 = :%2").arg(coluna, nome);
}

// Returns what exec returns for the update.
int ValidacaoCadastros::preencheMunicipios()
{
    // Held for the whole call, so the update runs under kTempoLimite.
    const TempoLimite tempo(m_db, kTempoLimite);
    // A subquery instead of UPDATE ... FROM: the same text runs on both engines.
    return m_db.exec(QStringLiteral("update Endereco set cdMunicipio = (select {top(1)}M.cdMunicipio %1{limit(1)}) "
                                    "where %2 and exists (select 1 %1)")
                         .arg(QLatin1String(kMunicipioDaCidade),
                              QString::fromLatin1(kSemMunicipio).arg(QStringLiteral("Endereco."))));
}

// The page variants: aliquotasPisCofins and inscricoesInvalidas are called with false here; a
// value outside the enum gives an empty list.
Linhas ValidacaoCadastros::lista(Lista qual)
{
    const TempoLimite tempo(m_db, kTempoLimite);
    switch (qual) {
    case Lista::CstAliquota:
        return cstAliquota();
    case Lista::AliquotaPisCofins:
        return aliquotasPisCofins(false);
    case Lista::Cidades:
        return cidades();
    case Lista::Ncm:
        return ncm();
    case Lista::ProdutosSemCst:
        return produtosSem(QStringLiteral("len(coalesce(P.dsSituacaoTributaria, '')) = 0"));
    case Lista::ProdutosSemDescricaoNota:
        return produtosSem(QStringLiteral("len(ltrim(coalesce(P.dsProdutoNota, ''))) = 0"));
    case Lista::InscricaoEstadual:
        return inscricoesInvalidas(false);
    case Lista::ClientesSemRazao:
        return semRazaoSocial(QStringLiteral("C"));
    case Lista::FornecedoresSemRazao:
        return semRazaoSocial(QStringLiteral("F"));
    case Lista::NaturezaReceita:
        return semNaturezaDaReceita();
    case Lista::ReducoesPendentes:
        return reducoesPendentes();
    }
    return {};
}

bool ValidacaoCadastros::ramoDistribuidora()
{
    // Only the first configuration row by cdConfiguracao is read; no row, a null or any value
    // other than "D" (trimmed, any case) means not a distributor.
    const QVariant ramo = m_db.scalar(
        QStringLiteral("select {top(1)}campo_8 from configuracao{nolock} order by cdConfiguracao{limit(1)}"));
    return ramo.toString().trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
}

namespace {

// Every product with its rate code, for the CST checks (which the program
// makes, so the page and the printed list share one reading of the rules).
void percorreProdutosTributados(Database &db, const QString &filtro, const SqlParams &params,
                                const std::function<void(const QString &, const QString &, const ProdutoTributado &)> &fn)
{
    // The inner join leaves out products whose rate code has no row in aliquotas; "where 1 = 1"
    // lets filtro's " and ..." be appended directly.
    Cursor c = db.cursor(QStringLiteral("select P.cdProduto, P.nmProduto, P.dsSituacaoTributaria, P.dsCodTributacao, "
                                        "P.distRed, A.vlValor, A.nrReducao from produto P{nolock} inner join "
                                        "aliquotas A{nolock} on A.dsCodTributacao = P.dsCodTributacao where 1 = 1")
                             + filtro,
                         params);
    // Columns are located by name, so their order in the select does not matter.
    const int codigo = c.coluna(QStringLiteral("cdProduto")), nome = c.coluna(QStringLiteral("nmProduto")),
              situacao = c.coluna(QStringLiteral("dsSituacaoTributaria")),
              trib = c.coluna(QStringLiteral("dsCodTributacao")), distRed = c.coluna(QStringLiteral("distRed")),
              aliquota = c.coluna(QStringLiteral("vlValor")), reducao = c.coluna(QStringLiteral("nrReducao"));
    while (c.next()) {
        const ProdutoTributado p{c.texto(situacao), c.texto(trib), valorOuNulo(c, aliquota), valorOuNulo(c, reducao),
                                 valorOuNulo(c, distRed)};
        fn(c.texto(codigo), c.texto(nome), p);
    }
}

} // namespace

Linhas ValidacaoCadastros::cstAliquota()
{
    // Read once, before the products are gone through, not per product.
    const bool distribuidora = ramoDistribuidora();
    return produtosComErroDeCst([distribuidora](const ProdutoTributado &p) { return errosDaPagina(p, distribuidora); });
}

Linhas ValidacaoCadastros::cstAliquotaImpressa()
{
    // The printed list ignores the line of business and checks no reduction.
    return produtosComErroDeCst(errosDoRelatorio);
}

// Keeps only products failing at least one check; the row has one cell per check, so page and
// print lists differ in width.
template <typename Avaliacao>
Linhas ValidacaoCadastros::produtosComErroDeCst(Avaliacao avalia)
{
    SqlParams params;
    const QString condicao = filtro(QStringLiteral("P.dsAtivo"), params);
    Linhas linhas;
    percorreProdutosTributados(m_db, condicao, params,
                               [&](const QString &codigo, const QString &nome, const ProdutoTributado &p) {
                                   const auto erros = avalia(p);
                                   if (algum(erros))
                                       linhas << linhaComErros(codigo, nome, erros);
                               });
    return linhas;
}

Linhas ValidacaoCadastros::aliquotasPisCofins(bool comCodigo04)
{
    // CST 01 to 03 (and 04 on paper) are the taxed situations: a zero rate there is a fault.
    const QString codigos = comCodigo04 ? QStringLiteral("('01', '02', '03', '04')") : QStringLiteral("('01', '02', '03')");
    Cursor c = m_db.cursor(QStringLiteral("select cdCodigo, cdClassificacao, dsPis, nrPis, dsCofins, nrCofins from "
                                          "clfiscal{nolock} where ({left(dsPis, 2)} in %1 and nrPis <= 0) or "
                                          "({left(dsCofins, 2)} in %1 and nrCofins <= 0)")
                               .arg(codigos));
    Linhas linhas;
    while (c.next())
        linhas << QStringList{c.texto(0), c.texto(1), c.texto(2), c.valor(3).texto(2), c.texto(4), c.valor(5).texto(2)};
    return linhas;
}

// Revenue without PIS/COFINS (CSTs 04, 06, 07, 08, 09) is detailed in the
// SPED PIS/COFINS file by the nature-of-revenue code of the fiscal class
// (M410/M810): a class sold that way without one leaves its revenue out of
// the detail. Sold that way: by the class's own situations, or by the items
// of its products.
Linhas ValidacaoCadastros::semNaturezaDaReceita()
{
    const QString csts = QStringLiteral("('04', '06', '07', '08', '09')");
    // A class is listed when its nature code is null or blank and either its own PIS/COFINS CST is
    // in the list or any item row of any of its products carries such a CST.
    Cursor c = m_db.cursor(
        QStringLiteral("select C.cdCodigo, C.cdClassificacao, C.dsPis, C.dsCofins from clfiscal C{nolock} where "
                       "coalesce(rtrim(ltrim(C.dsCodigoNaturezaReceita)), '') = '' and ({left(C.dsPis, 2)} in %1 or "
                       "{left(C.dsCofins, 2)} in %1 or exists (select 1 from produto P{nolock} inner join itelcto "
                       "I{nolock} on I.cdProduto = P.cdProduto where P.cdClassificacaoFiscal = C.cdCodigo and "
                       "(I.dsPis_CST in %1 or I.dsCofins_CST in %1))) order by C.cdCodigo")
            .arg(csts));
    return linhasDe(c);
}

Linhas ValidacaoCadastros::cidades()
{
    SqlParams params;
    // Only clients and suppliers; the active filter is appended after the missing-municipality
    // condition.
    Cursor c = m_db.cursor(QStringLiteral("select P.cdPessoa, P.nmPessoa, P.ser, E.dsUf, E.dsCidade, E.cdMunicipio "
                                          "from Pessoa P{nolock} inner join Endereco E{nolock} on E.cdPessoa = "
                                          "P.cdPessoa where P.ser in ('C', 'F') and %1%2 order by P.cdPessoa")
                               .arg(QString::fromLatin1(kSemMunicipio).arg(QStringLiteral("E.")),
                                    filtro(QStringLiteral("P.dsAtivo"), params)),
                           params);
    Linhas linhas = linhasDe(c);
    // The third column is `ser`, shown as CLIENTE or FORNECEDOR.
    for (QStringList &linha : linhas)
        linha[2] = tipoDaPessoa(linha[2]);
    return linhas;
}

Linhas ValidacaoCadastros::ncm()
{
    // NOT EXISTS, not NOT IN: one classification without NCM would make
    // NOT IN false for every product and empty the list. A product without
    // NCM is left out, as the list always did.
    SqlParams params;
    // An empty but non-null NCM is still looked up among the classifications.
    Cursor c = m_db.cursor(QStringLiteral("select P.cdProduto, P.dsMercosul from produto P{nolock} where "
                                          "P.dsMercosul is not null and not exists (select 1 from clfiscal C{nolock} "
                                          "where C.cdClassificacao = P.dsMercosul)%1")
                               .arg(filtro(QStringLiteral("P.dsAtivo"), params)),
                           params);
    return linhasDe(c);
}

Linhas ValidacaoCadastros::produtosSem(const QString &condicao)
{
    SqlParams params;
    // The condition is inserted as text; callers pass fixed conditions with no parameters of their
    // own.
    Cursor c = m_db.cursor(QStringLiteral("select P.cdProduto, P.nmProduto from produto P{nolock} where %1%2")
                               .arg(condicao, filtro(QStringLiteral("P.dsAtivo"), params)),
                           params);
    return linhasDe(c);
}

Linhas ValidacaoCadastros::inscricoesInvalidas(bool comVazias)
{
    SqlParams params;
    const QString juridicas = filtro(QStringLiteral("P.dsAtivo"), params);
    // A second parameter name lets each half of the union bind its own active value.
    const QString fisicas = filtro(QStringLiteral("P.dsAtivo"), params, QStringLiteral("ativoFisica"));
    const QString metade = QStringLiteral(
        "select P.cdPessoa as cdPessoa, P.nmPessoa, D.dsInscricaoEstadual, E.dsUf from Pessoa P{nolock} inner join Endereco "
        "E{nolock} on E.cdPessoa = P.cdPessoa inner join %1 D{nolock} on D.cdPessoa = P.cdPessoa where P.ser in "
        "('F', 'C')%2");
    // UNION also drops rows repeated in both halves; the alias cdPessoa lets the combined result
    // be ordered.
    Cursor c = m_db.cursor(metade.arg(QStringLiteral("P_Juridica"), juridicas) + QStringLiteral(" union ")
                               + metade.arg(QStringLiteral("P_Fisica"), fisicas) + QStringLiteral(" order by cdPessoa"),
                           params);
    Linhas linhas;
    while (c.next()) {
        // As stored: punctuation or a word such as ISENTO fails the check.
        const QString ie = c.texto(2);
        // The page skips empty registrations; the printed list (comVazias) also lists them, since
        // an empty value fails the check.
        if ((comVazias || !ie.isEmpty()) && !ValidaIE(ie, c.texto(3)))
            linhas << QStringList{c.texto(0), c.texto(1), ie};
    }
    return linhas;
}

Linhas ValidacaoCadastros::semRazaoSocial(const QString &papel)
{
    // Only companies (P_Juridica) can lack a legal name; the role is bound as a parameter.
    SqlParams params{{QStringLiteral("papel"), papel}};
    Cursor c = m_db.cursor(QStringLiteral("select P.cdPessoa, P.nmPessoa from P_Juridica J{nolock} inner join Pessoa "
                                          "P{nolock} on P.cdPessoa = J.cdPessoa where len(coalesce(J.nmRazao, '')) = 0 "
                                          "and P.ser = :papel%1 order by P.nmPessoa")
                               .arg(filtro(QStringLiteral("P.dsAtivo"), params)),
                           params);
    return linhasDe(c);
}

Linhas ValidacaoCadastros::reducoesPendentes()
{
    // The printers' days of the last 35 days, up to yesterday, whose items
    // were read and whose partial totals were not.
    const SqlParams params{{QStringLiteral("dtInicial"), m_hoje.addDays(-35)}, {QStringLiteral("hoje"), m_hoje}};
    Cursor c = m_db.cursor(QStringLiteral("select distinct R5.nrFabricacao, R5.dtMovimento from ReducaoZ_R5 R5{nolock} "
                                          "where R5.dtMovimento >= :dtInicial and R5.dtMovimento < :hoje and not exists "
                                          "(select 1 from ReducaoZ_R3 R3{nolock} where R3.nrFabricacao = "
                                          "R5.nrFabricacao and R3.dtMovimento = R5.dtMovimento) order by "
                                          "R5.dtMovimento, R5.nrFabricacao"),
                           params);
    Linhas linhas;
    while (c.next())
        linhas << QStringList{c.texto(0), c.data(1).toString(QStringLiteral("dd/MM/yyyy"))};
    return linhas;
}

reports::Listagem ValidacaoCadastros::relatorio(Lista qual)
{
    const TempoLimite tempo(m_db, kTempoLimite);
    // Shared header columns for product lists and person lists.
    const QStringList codigoProduto = {QStringLiteral("CÓDIGO"), QStringLiteral("PRODUTO")};
    const QStringList codigoPessoa = {QStringLiteral("CÓD.PESSOA"), QStringLiteral("NOME")};
    switch (qual) {
    case Lista::CstAliquota:
        // The CST print uses errosDoRelatorio, so it has three check columns against the page's
        // four.
        return {QStringLiteral("INCONSISTÊNCIAS ENTRE CST E ALÍQUOTAS"),
                codigoProduto + QStringList{QStringLiteral("CST=060;TRIB<>FF"), QStringLiteral("CST=000,010;ALÍQ=0"),
                                            QStringLiteral("CST=040,041,050;ALÍQ<>0")},
                cstAliquotaImpressa()};
    case Lista::AliquotaPisCofins:
        return {QStringLiteral("ALÍQUOTAS INCORRETAS DE PIS-COFINS"),
                {QStringLiteral("CÓDIGO"), QStringLiteral("NCM"), QStringLiteral("PIS"), QStringLiteral("ALÍQ_PIS"),
                 QStringLiteral("COFINS"), QStringLiteral("ALÍQ_COFINS")},
                aliquotasPisCofins(true)};
    case Lista::Cidades:
        return {QStringLiteral("CIDADE NÃO CADASTRADA"),
                codigoPessoa + QStringList{QStringLiteral("TIPO"), QStringLiteral("UF"), QStringLiteral("CIDADE"),
                                           QStringLiteral("CÓD.MUNICÍPIO")},
                cidades()};
    case Lista::Ncm:
        return {QStringLiteral("NCM NÃO CADASTRADA"), {QStringLiteral("CÓD.PRODUTO"), QStringLiteral("NCM")}, ncm()};
    case Lista::ProdutosSemCst:
        // Reuses the page query through lista, which sets its own time limit as well.
        return {QStringLiteral("PRODUTOS SEM CST"), codigoProduto, lista(qual)};
    case Lista::ProdutosSemDescricaoNota:
        return {QStringLiteral("PRODUTOS SEM DESCRIÇÃO DE NOTA"), codigoProduto, lista(qual)};
    case Lista::InscricaoEstadual:
        return {QStringLiteral("FORNECEDORES / FABRICANTES SEM INSCRIÇÃO ESTADUAL"),
                codigoPessoa + QStringList{QStringLiteral("INSCRIÇÃO")}, inscricoesInvalidas(true)};
    case Lista::ClientesSemRazao:
        return {QStringLiteral("CLIENTES SEM RAZÃO SOCIAL"), codigoPessoa, lista(qual)};
    case Lista::FornecedoresSemRazao:
        return {QStringLiteral("FORNECEDORES SEM RAZÃO SOCIAL"), codigoPessoa, lista(qual)};
    case Lista::NaturezaReceita:
        return {QStringLiteral("CLASSES FISCAIS SEM NATUREZA DA RECEITA"),
                {QStringLiteral("CÓDIGO"), QStringLiteral("NCM"), QStringLiteral("PIS"), QStringLiteral("COFINS")},
                lista(qual)};
    case Lista::ReducoesPendentes:
        break;
    }
    // Reached only for ReducoesPendentes, which has no print form.
    throw ErroMostrado(QStringLiteral("As reduções Z pendentes não têm relatório impresso."));
}

namespace correcoes {

namespace {

// The length is checked before the code, so a long text is refused even with a bad code; nothing
// is written on either refusal.
void corrige(Database &db, const QString &sql, const QString &campo, const QString &codigo, const QString &texto,
             int maximo)
{
    if (texto.size() > maximo)
        throw ErroMostrado(QStringLiteral("O texto tem mais de %1 caracteres.").arg(maximo));
    bool ok = false;
    // Surrounding spaces are ignored, so " 42 " updates code 42, while "4a" or an empty code is
    // refused.
    const qint64 numero = codigo.trimmed().toLongLong(&ok);
    if (!ok)
        throw ErroMostrado(QStringLiteral("Código inválido: %1").arg(codigo));
    // The single update runs in its own transaction; the text is bound under `campo` and the code
    // under COD.
    db.transaction([&] { db.exec(sql, {{campo, texto}, {QStringLiteral("COD"), numero}}); });
}

} // namespace

void descricaoNota(Database &db, const QString &cdProduto, const QString &descricao)
{
    // The description may be at most kMaximoDescricaoNota characters.
    corrige(db, QStringLiteral("update produto set dsProdutoNota = :DS where cdProduto = :COD"), QStringLiteral("DS"),
            cdProduto, descricao, kMaximoDescricaoNota);
}

void razaoSocial(Database &db, const QString &cdPessoa, const QString &razao)
{
    // The legal name may be at most kMaximoRazaoSocial characters.
    corrige(db, QStringLiteral("update p_juridica set nmRazao = :RAZAO where cdPessoa = :COD"),
            QStringLiteral("RAZAO"), cdPessoa, razao, kMaximoRazaoSocial);
}

} // namespace correcoes

} // namespace orvel::cadastros
