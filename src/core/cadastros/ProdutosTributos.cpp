/*
 * Exports and imports the product-tax spreadsheet in two forms: one row per tax classification
 * (`clfiscal`) that has products, or one row per active product along with its classification.
 * Export queries the rows and writes them under the titles of colunasDaPlanilha. Import reads the
 * first sheet and requires those same titles, in order, before touching the database. Inside one
 * transaction it then loads the stored classifications, CESTs and PIS situations and checks each
 * row, refusing with a reason any row that is invalid or shares its key with rows carrying
 * different data. It writes only the columns that differ from the stored values and counts
 * applied, unchanged and refused rows for the summary; an event is logged when anything was
 * applied.
 */
#include "ProdutosTributos.h"

#include "EscritorXlsx.h"
#include "LeitorXlsx.h"
#include "app/EventLog.h"
#include "fields/ValorDigitado.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace orvel::cadastros {

namespace {

// Columns of the sheets (0-based).
namespace ncol {
// The values are 0-based columns in the order of the grouped sheet's titles in colunasDaPlanilha;
// Total is the column count. The two lists must change together.
enum { Id, Ncm, Cest, Cst, AliqPis, AliqCofins, Natureza, Qtd, Total };
}
namespace pcol {
// The same rule holds here for the products' sheet: the order must match its titles, and
// CfopVendaDentro to CfopCompraFora must stay consecutive in this order.
enum {
    Codigo, Descricao, CstCsosn, Id, AliqIcms, Mva, CfopVendaDentro, CfopVendaFora, CfopCompraDentro, CfopCompraFora,
    TipoItem, DescricaoTipoItem, IndicadorProducao, IdNcm, Ncm, Cest, CstPisCofins, AliqPis, AliqCofins, Natureza,
    Total
};
}

const char *const kEventoImportacao = "Importação da planilha de produtos com seus tributos";

bool somenteDigitos(const QString &t)
{
    // The pattern needs at least one digit, so the empty string is not all digits.
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(t).hasMatch();
}

// A code the spreadsheet program may have turned into a number: the
// number's integral text ("5102" for 5102, "22011000" for 2.2011E7).
QString textoDoCodigo(const CelulaLida &c)
{
    const QString t = c.texto.trimmed();
    if (c.numero && !t.isEmpty()) {
        const std::optional<Valor> v = Valor::doTexto(t);
        // Only whole, non-negative numbers are rewritten. A cell such as 5102.5, or a negative
        // one, keeps its text and fails the digit checks later.
        if (v && v->trunca(0) == *v && !v->negativo())
            return QString::number(v->milionesimos() / Valor::kEscala);
    }
    return t;
}

// Digits that lost their leading zeros as a number get them back.
QString comZeros(const QString &codigo, int digitos)
{
    // For example, an NCM read as the number 1012100 comes back as "01012100". Codes that are
    // longer or not all digits are returned unchanged for the caller to refuse.
    if (!codigo.isEmpty() && codigo.size() < digitos && somenteDigitos(codigo))
        return codigo.rightJustified(digitos, u'0');
    return codigo;
}

std::optional<qint64> inteiroDaCelula(const CelulaLida &c)
{
    const QString t = textoDoCodigo(c);
    // Empty, non-digit or longer than twelve digits gives no number, so toLongLong cannot
    // overflow.
    if (!somenteDigitos(t) || t.size() > 12)
        return std::nullopt;
    return t.toLongLong();
}

// A number cell as written, or text typed as a clerk types it ("1,65",
// "1.65"); empty is zero.
std::optional<Valor> valorDaCelula(const CelulaLida &c)
{
    // A blank cell reads as zero, so an empty rate column means a zero rate rather than an error.
    const QString t = c.texto.trimmed();
    if (t.isEmpty())
        return Valor();
    if (c.numero)
        return Valor::doTexto(t);
    return LeValorDigitado(t);
}

CelulaLida celula(const LinhaLida &l, int coluna)
{
    // A row shorter than the column reads as an empty cell.
    return coluna < l.celulas.size() ? l.celulas[coluna] : CelulaLida{};
}

// The NCM data a row of either sheet carries.
struct DadosNcm {
    // All six fields are compared when rows with the same key are checked for conflict.
    QString ncm, cest, situacao; // situation: two digits, or empty
    Valor pis, cofins;
    QString natureza;

    bool operator==(const DadosNcm &o) const
    {
        return ncm == o.ncm && cest == o.cest && situacao == o.situacao && pis == o.pis && cofins == o.cofins
            && natureza == o.natureza;
    }
};

// A classification as stored.
struct NcmGravado {
    // dsPis and dsCofins hold the full TB_PIS description; only their first two characters are the
    // situation code.
    QString ncm, cest, dsPis, dsCofins, natureza;
    QVariant idCest;
    Valor pis, cofins, taxa;
};

// Loaded once per import. chaveDoCest adds to `cests` as new CESTs are registered, and `ncms`
// keeps the values as loaded.
struct Cadastros {
    QHash<qint64, NcmGravado> ncms;
    QHash<QString, qint64> cests;       // CEST text -> key
    QMap<QString, QString> situacoes;   // two digits -> TB_PIS text
};

Cadastros carregaCadastros(Database &db)
{
    Cadastros c;
    {
        Cursor q = db.cursor(QStringLiteral(
            "select C.cdCodigo, C.cdClassificacao, C.idCest, S.CEST, C.dsPis, C.dsCofins, C.nrPis, C.nrCofins, "
            "C.vlTaxa, C.dsCodigoNaturezaReceita from clfiscal C left join TB_CEST S on S.idCEST = C.idCest"));
        const int cod = q.coluna("cdCodigo"), ncm = q.coluna("cdClassificacao"), id = q.coluna("idCest"),
                  cest = q.coluna("CEST"), pis = q.coluna("dsPis"), cofins = q.coluna("dsCofins"),
                  nrPis = q.coluna("nrPis"), nrCofins = q.coluna("nrCofins"), taxa = q.coluna("vlTaxa"),
                  nat = q.coluna("dsCodigoNaturezaReceita");
        while (q.next())
            c.ncms.insert(q.inteiro(cod), {q.texto(ncm), q.texto(cest), q.texto(pis), q.texto(cofins), q.texto(nat),
                                           q.campo(id), q.valor(nrPis), q.valor(nrCofins), q.valor(taxa)});
    }
    {
        Cursor q = db.cursor(QStringLiteral("select idCEST, CEST from TB_CEST order by idCEST"));
        // A CEST text registered more than once keeps its smallest key, because the rows come in
        // key order.
        while (q.next())
            if (!c.cests.contains(q.texto(1)))
                c.cests.insert(q.texto(1), q.inteiro(0));
    }
    {
        Cursor q = db.cursor(QStringLiteral("select dsPis from tb_pis order by dsPis"));
        while (q.next()) {
            const QString texto = q.texto(0);
            // Each two-digit code keeps the first description in alphabetical order.
            if (!c.situacoes.contains(texto.left(2)))
                c.situacoes.insert(texto.left(2), texto);
        }
    }
    return c;
}

// Reads the NCM data of a row; the message of the first bad value, or empty.
QString leDadosNcm(const LinhaLida &l, const int colunas[6], const Cadastros &cad, DadosNcm &d)
{
    // colunas holds, in order, the NCM, CEST, situation, PIS, COFINS and nature columns. Empty NCM
    // and CEST are accepted here.
    d.ncm = comZeros(textoDoCodigo(celula(l, colunas[0])), 8);
    if (!d.ncm.isEmpty() && (!somenteDigitos(d.ncm) || d.ncm.size() != 8))
        return QStringLiteral("NCM \"%1\" inválido: são oito dígitos").arg(d.ncm);
    d.cest = comZeros(textoDoCodigo(celula(l, colunas[1])), 7);
    if (!d.cest.isEmpty() && (!somenteDigitos(d.cest) || d.cest.size() != 7))
        return QStringLiteral("CEST \"%1\" inválido: são sete dígitos").arg(d.cest);
    d.situacao = comZeros(textoDoCodigo(celula(l, colunas[2])), 2);
    // A situation must exist in TB_PIS, because gravaNcm stores its description in place of the
    // code.
    if (!d.situacao.isEmpty() && !cad.situacoes.contains(d.situacao))
        return QStringLiteral("situação de PIS/COFINS \"%1\" não cadastrada").arg(d.situacao);
    const std::optional<Valor> pis = valorDaCelula(celula(l, colunas[3]));
    if (!pis || pis->negativo())
        return QStringLiteral("alíquota de PIS \"%1\" inválida").arg(celula(l, colunas[3]).texto.trimmed());
    const std::optional<Valor> cofins = valorDaCelula(celula(l, colunas[4]));
    if (!cofins || cofins->negativo())
        return QStringLiteral("alíquota de COFINS \"%1\" inválida").arg(celula(l, colunas[4]).texto.trimmed());
    // The rates are rounded to two places only after the sign check, matching the two places the
    // export writes.
    d.pis = pis->arredonda(2);
    d.cofins = cofins->arredonda(2);
    // The nature code is taken as written and never checked.
    d.natureza = textoDoCodigo(celula(l, colunas[5]));
    return {};
}

// The sheet's rows after its header, which must hold the export's titles.
QList<LinhaLida> linhasDaPlanilha(PlanilhaTributos planilha, const QString &arquivo)
{
    const QStringList titulos = colunasDaPlanilha(planilha);
    // Only as many columns as there are titles are read.
    QList<LinhaLida> linhas = LeitorXlsx::primeiraPlanilha(arquivo, int(titulos.size()));
    // Blank rows above the header are skipped, so the header is the first row with content.
    while (!linhas.isEmpty() && linhas.first().vazia())
        linhas.removeFirst();
    const QString nome = QFileInfo(arquivo).fileName();
    if (linhas.isEmpty())
        throw PlanilhaInvalida(QStringLiteral("A planilha \"%1\" está vazia: nada foi importado.").arg(nome));
    const LinhaLida cabecalho = linhas.takeFirst();
    // The comparison is case-insensitive, but the text and order must match. The message gives the
    // sheet's own row number of the header.
    for (int i = 0; i < titulos.size(); ++i) {
        const QString lido = cabecalho.texto(i).trimmed();
        if (lido.compare(titulos[i], Qt::CaseInsensitive) != 0)
            throw PlanilhaInvalida(
                QStringLiteral("A planilha \"%1\" não tem as colunas da exportação, na ordem: a coluna %2 da linha "
                               "%3 deveria ser \"%4\" e é \"%5\". Nada foi importado.")
                    .arg(nome)
                    .arg(i + 1)
                    .arg(cabecalho.numero)
                    .arg(titulos[i], lido));
    }
    QList<LinhaLida> dados;
    // Blank rows between the data are dropped. The rows kept still carry their sheet numbers,
    // which the messages cite.
    for (LinhaLida &l : linhas)
        if (!l.vazia())
            dados.append(std::move(l));
    return dados;
}

QString listaDeLinhas(const QList<int> &linhas)
{
    QStringList t;
    for (int l : linhas)
        t << QString::number(l);
    return t.join(QStringLiteral(", "));
}

// The changes of one classification, column by column; empty when none.
struct Alteracao {
    QStringList colunas;
    SqlParams params;

    // Each change adds a "col = :col" clause and a parameter named after the column, ready to join
    // into an update.
    void muda(const QString &coluna, const QVariant &valor)
    {
        colunas << QStringLiteral("%1 = :%1").arg(coluna);
        params.insert(coluna, valor);
    }
    bool vazia() const { return colunas.isEmpty(); }
};

// The key of a CEST, registered now when the table does not hold it yet.
qint64 chaveDoCest(Database &db, Cadastros &cad, const QString &cest)
{
    // Cached CESTs, whether loaded or added earlier in the same import, are returned without a
    // query.
    if (const auto it = cad.cests.constFind(cest); it != cad.cests.constEnd())
        return *it;
    // An unknown CEST is registered with a fixed description. Its key is then read back as the
    // smallest id with that text and cached, so later rows reuse it.
    db.exec(QStringLiteral("insert into TB_CEST (CEST, Descricao) values (:CEST, :Descricao)"),
            {{QStringLiteral("CEST"), cest},
             {QStringLiteral("Descricao"), QStringLiteral("Incluído pela importação da planilha de produtos")}});
    const qint64 id = db.scalar(QStringLiteral("select min(idCEST) from TB_CEST where CEST = :CEST"),
                                {{QStringLiteral("CEST"), cest}})
                          .toLongLong();
    cad.cests.insert(cest, id);
    return id;
}

// What the sheet changes in a classification. In the grouped sheet an
// empty CEST clears it; in the products' sheet it keeps the stored one.
// An unchanged situation code keeps its stored description.
Alteracao alteracaoDoNcm(const NcmGravado &g, const DadosNcm &d, bool grupo)
{
    Alteracao a;
    // The NCM digits are compared as text; an empty NCM replaces a stored one.
    if (d.ncm != g.ncm)
        a.muda(QStringLiteral("cdClassificacao"), d.ncm);
    // At this stage the parameter holds the CEST text; gravaNcm swaps in the key, or null for an
    // empty CEST.
    if (d.cest != g.cest && (grupo || !d.cest.isEmpty()))
        a.muda(QStringLiteral("idCest"), d.cest); // the key replaces the text when applied
    // The situation is compared with the stored code's first two characters, so an unchanged code
    // keeps its description. An empty situation never changes it.
    if (!d.situacao.isEmpty() && d.situacao != g.dsPis.left(2))
        a.muda(QStringLiteral("dsPis"), d.situacao);
    if (!d.situacao.isEmpty() && d.situacao != g.dsCofins.left(2))
        a.muda(QStringLiteral("dsCofins"), d.situacao);
    // The stored rates are rounded to two places before the comparison, as the sheet's values are,
    // so a stored 1,6500 is not a change.
    const bool pis = d.pis != g.pis.arredonda(2), cofins = d.cofins != g.cofins.arredonda(2);
    if (pis)
        a.muda(QStringLiteral("nrPis"), paraGravar(d.pis));
    if (cofins)
        a.muda(QStringLiteral("nrCofins"), paraGravar(d.cofins));
    // Only the grouped sheet also rewrites vlTaxa, as PIS plus COFINS, and only when one of the
    // two rates changed.
    if (grupo && (pis || cofins))
        a.muda(QStringLiteral("vlTaxa"), paraGravar(d.pis + d.cofins));
    // Monophasic, zero-rate, exempt, non-incidence and suspended revenues
    // (04 to 09) keep their nature when the products' sheet leaves it empty.
    const QString situacao = d.situacao.isEmpty() ? g.dsPis.left(2) : d.situacao;
    // For example, a stored situation "06" with the nature left blank in the products' sheet keeps
    // the stored nature. In the grouped sheet a blank nature clears it.
    const bool semReceita = situacao >= u"04" && situacao <= u"09" && situacao.size() == 2;
    if (d.natureza != g.natureza && !(!grupo && d.natureza.isEmpty() && semReceita))
        a.muda(QStringLiteral("dsCodigoNaturezaReceita"), d.natureza);
    return a;
}

void gravaNcm(Database &db, Cadastros &cad, qint64 id, Alteracao a)
{
    // An empty CEST text clears the key to null. Any other text is turned into its key,
    // registering the CEST when new.
    if (a.params.contains(QStringLiteral("idCest"))) {
        const QString cest = a.params.value(QStringLiteral("idCest")).toString();
        a.params.insert(QStringLiteral("idCest"), cest.isEmpty() ? QVariant() : QVariant(chaveDoCest(db, cad, cest)));
    }
    // The two-digit code is replaced by its full TB_PIS description; leDadosNcm made sure the code
    // is registered.
    for (const char *coluna : {"dsPis", "dsCofins"})
        if (a.params.contains(QLatin1String(coluna)))
            a.params.insert(QLatin1String(coluna), cad.situacoes.value(a.params.value(QLatin1String(coluna)).toString()));
    a.params.insert(QStringLiteral("cdCodigo"), id);
    db.exec(QStringLiteral("update clfiscal set %1 where cdCodigo = :cdCodigo").arg(a.colunas.join(QStringLiteral(", "))),
            a.params);
}

// Rows that share a key but carry different data: every one of them is
// refused. Gives the keys in conflict.
template <typename Linha, typename Chave, typename Dados>
QSet<qint64> conflitos(const QList<Linha> &linhas, Chave chave, Dados dados, const QString &descricao,
                       QList<ProblemaDeLinha> &recusadas)
{
    // A QMap, so conflicts are reported in key order.
    QMap<qint64, QList<const Linha *>> porChave;
    for (const Linha &l : linhas)
        porChave[chave(l)].append(&l);
    QSet<qint64> emConflito;
    for (auto it = porChave.cbegin(); it != porChave.cend(); ++it) {
        const QList<const Linha *> &grupo = it.value();
        bool diferem = false;
        // Each row is compared with the group's first row. Repeated rows with identical data are
        // not a conflict and all go on.
        for (const Linha *l : grupo)
            diferem = diferem || !(dados(*l) == dados(*grupo.first()));
        if (!diferem)
            continue;
        emConflito.insert(it.key());
        QList<int> numeros;
        for (const Linha *l : grupo)
            numeros << l->linha;
        // For example, product 15 on rows 4 and 9 with different CFOPs refuses both rows, and each
        // message lists "4, 9".
        for (const Linha *l : grupo)
            recusadas.append({l->linha, QStringLiteral("conflito: %1 %2 tem dados diferentes nas linhas %3; nenhuma "
                                                       "delas foi aplicada")
                                            .arg(descricao)
                                            .arg(it.key())
                                            .arg(listaDeLinhas(numeros))});
    }
    return emConflito;
}

struct LinhaNcm {
    int linha = 0;
    qint64 id = 0;
    DadosNcm dados;
};

ResultadoImportacao importaAgrupada(Database &db, const QList<LinhaLida> &linhas, Cadastros &cad)
{
    ResultadoImportacao r;
    QList<LinhaNcm> validas;
    // These are the grouped sheet's NCM, CEST, situation, PIS, COFINS and nature columns, in the
    // order leDadosNcm reads them.
    static const int colunas[6] = {ncol::Ncm, ncol::Cest, ncol::Cst, ncol::AliqPis, ncol::AliqCofins, ncol::Natureza};
    for (const LinhaLida &l : linhas) {
        LinhaNcm n;
        n.linha = l.numero;
        // The ID must be the key of a stored classification; this sheet only changes
        // classifications and never adds one.
        const std::optional<qint64> id = inteiroDaCelula(celula(l, ncol::Id));
        QString erro;
        if (!id)
            erro = QStringLiteral("ID \"%1\" inválido").arg(l.texto(ncol::Id).trimmed());
        else if (!cad.ncms.contains(*id))
            erro = QStringLiteral("NCM de ID %1 não cadastrado").arg(*id);
        else
            erro = leDadosNcm(l, colunas, cad, n.dados);
        // Only the grouped sheet requires a situation; the products' sheet may leave it blank.
        if (erro.isEmpty() && n.dados.situacao.isEmpty())
            erro = QStringLiteral("situação de PIS/COFINS vazia");
        if (!erro.isEmpty()) {
            r.recusadas.append({l.numero, erro});
            continue;
        }
        n.id = *id;
        validas << n;
    }
    const QSet<qint64> emConflito = conflitos(
        validas, [](const LinhaNcm &n) { return n.id; }, [](const LinhaNcm &n) { return n.dados; },
        QStringLiteral("o NCM de ID"), r.recusadas);
    QSet<qint64> gravados;
    for (const LinhaNcm &n : std::as_const(validas)) {
        if (emConflito.contains(n.id))
            continue;
        // Each row is compared with the classification as loaded. An identical repeat of an
        // applied row therefore also counts as applied but is not written again.
        const Alteracao a = alteracaoDoNcm(cad.ncms.value(n.id), n.dados, true);
        if (a.vazia()) {
            ++r.inalteradas;
            continue;
        }
        ++r.aplicadas;
        if (!gravados.contains(n.id))
            gravaNcm(db, cad, n.id, a);
        gravados.insert(n.id);
    }
    return r;
}

struct ProdutoGravado {
    // The CFOPs follow the order of the columns: sale inside the state, sale outside, purchase
    // inside, purchase outside. idNcm is null for a product without classification.
    QString cst, codTrib, cfops[4], tipo, ippt, dsMercosul;
    Valor mva;
    QVariant idNcm;
};

struct LinhaProduto {
    int linha = 0;
    qint64 codigo = 0;
    QString cst, codTrib, cfops[4], tipo, ippt;
    Valor mva;
    qint64 idNcm = 0;
    DadosNcm ncm;

    // Every field read from the row is compared, so two rows of the same product conflict on any
    // difference.
    bool operator==(const LinhaProduto &o) const
    {
        return cst == o.cst && codTrib == o.codTrib && cfops[0] == o.cfops[0] && cfops[1] == o.cfops[1]
            && cfops[2] == o.cfops[2] && cfops[3] == o.cfops[3] && tipo == o.tipo && ippt == o.ippt && mva == o.mva
            && idNcm == o.idNcm && ncm == o.ncm;
    }
};

QString leLinhaProduto(const LinhaLida &l, const Cadastros &cad, const QHash<qint64, ProdutoGravado> &produtos,
                       LinhaProduto &p)
{
    p.linha = l.numero;
    const std::optional<qint64> codigo = inteiroDaCelula(celula(l, pcol::Codigo));
    // The code must be a registered product numbered from 1 upwards; the import never adds a
    // product.
    if (!codigo || *codigo < 1)
        return QStringLiteral("código do produto \"%1\" inválido").arg(l.texto(pcol::Codigo).trimmed());
    p.codigo = *codigo;
    if (!produtos.contains(p.codigo))
        return QStringLiteral("produto %1 não cadastrado").arg(p.codigo);
    // The CST/CSOSN gets its leading zeros back up to three digits.
    p.cst = comZeros(textoDoCodigo(celula(l, pcol::CstCsosn)), 3);
    // The tax code comes from the "ID" column and is checked against `aliquotas` only when it is
    // applied.
    p.codTrib = textoDoCodigo(celula(l, pcol::Id));
    const std::optional<Valor> mva = valorDaCelula(celula(l, pcol::Mva));
    if (!mva || mva->negativo())
        return QStringLiteral("MVA \"%1\" inválida").arg(l.texto(pcol::Mva).trimmed());
    p.mva = *mva;
    const int cfops[4] = {pcol::CfopVendaDentro, pcol::CfopVendaFora, pcol::CfopCompraDentro, pcol::CfopCompraFora};
    const QStringList titulos = colunasDaPlanilha(PlanilhaTributos::TodosOsProdutos);
    for (int i = 0; i < 4; ++i) {
        p.cfops[i] = textoDoCodigo(celula(l, cfops[i]));
        // An empty CFOP is accepted and clears the stored one. Any other CFOP must have four
        // digits, and the message names the column by its title.
        if (!p.cfops[i].isEmpty() && (p.cfops[i].size() != 4 || !somenteDigitos(p.cfops[i])))
            return QStringLiteral("%1 \"%2\" inválido: são quatro dígitos").arg(titulos[cfops[i]], p.cfops[i]);
    }
    p.tipo = comZeros(textoDoCodigo(celula(l, pcol::TipoItem)), 2);
    // The type must be one that descricaoTipoItem knows; an empty type is accepted.
    if (!p.tipo.isEmpty() && descricaoTipoItem(p.tipo).isEmpty())
        return QStringLiteral("tipo do item \"%1\" inválido").arg(p.tipo);
    // The production indicator is taken as written and never checked.
    p.ippt = textoDoCodigo(celula(l, pcol::IndicadorProducao));
    const std::optional<qint64> idNcm = inteiroDaCelula(celula(l, pcol::IdNcm));
    // An empty id_NCM gives no number, so every product row must name a classification.
    if (!idNcm)
        return QStringLiteral("id_NCM \"%1\" inválido").arg(l.texto(pcol::IdNcm).trimmed());
    if (!cad.ncms.contains(*idNcm))
        return QStringLiteral("NCM de ID %1 não cadastrado").arg(*idNcm);
    p.idNcm = *idNcm;
    static const int colunasNcm[6] = {pcol::Ncm, pcol::Cest, pcol::CstPisCofins, pcol::AliqPis, pcol::AliqCofins,
                                      pcol::Natureza};
    return leDadosNcm(l, colunasNcm, cad, p.ncm);
}

ResultadoImportacao importaProdutos(Database &db, const QList<LinhaLida> &linhas, Cadastros &cad)
{
    ResultadoImportacao r;
    // Every product is loaded, inactive ones included, so that each row's code can be checked and
    // compared.
    QHash<qint64, ProdutoGravado> produtos;
    {
        Cursor q = db.cursor(QStringLiteral(
            "select cdProduto, dsSituacaoTributaria, dsCodTributacao, dsCFOPD, dsCFOPF, dsCFOPEntD, dsCFOPEntF, "
            "dsTipo_Item, dsIPPT, dsMercosul, MVASTRET, cdClassificacaoFiscal from produto"));
        while (q.next())
            produtos.insert(q.inteiro(0), {q.texto(1), q.texto(2), {q.texto(3), q.texto(4), q.texto(5), q.texto(6)},
                                           q.texto(7), q.texto(8), q.texto(9), q.valor(10), q.campo(11)});
    }
    QSet<QString> codigosDeTributacao;
    {
        Cursor q = db.cursor(QStringLiteral("select dsCodTributacao from aliquotas"));
        while (q.next())
            codigosDeTributacao.insert(q.texto(0).toUpper());
    }

    QList<LinhaProduto> validas;
    for (const LinhaLida &l : linhas) {
        LinhaProduto p;
        const QString erro = leLinhaProduto(l, cad, produtos, p);
        if (!erro.isEmpty())
            r.recusadas.append({l.numero, erro});
        else
            validas << p;
    }
    // The first pass refuses products with conflicting rows. The second pass, over what remains,
    // refuses rows naming the same classification with different NCM data, since a classification
    // can take only one set of values.
    QSet<qint64> produtosEmConflito = conflitos(
        validas, [](const LinhaProduto &p) { return p.codigo; }, [](const LinhaProduto &p) { return p; },
        QStringLiteral("o produto"), r.recusadas);
    QList<LinhaProduto> semRepeticao;
    for (const LinhaProduto &p : std::as_const(validas))
        if (!produtosEmConflito.contains(p.codigo))
            semRepeticao << p;
    const QSet<qint64> ncmsEmConflito = conflitos(
        semRepeticao, [](const LinhaProduto &p) { return p.idNcm; }, [](const LinhaProduto &p) { return p.ncm; },
        QStringLiteral("o NCM de ID"), r.recusadas);

    QSet<qint64> produtosGravados, ncmsGravados;
    // Rows are compared with the classifications as loaded.
    const QHash<qint64, NcmGravado> ncmsAntes = cad.ncms;
    for (const LinhaProduto &p : std::as_const(semRepeticao)) {
        if (ncmsEmConflito.contains(p.idNcm))
            continue;
        const ProdutoGravado &g = produtos[p.codigo];
        const NcmGravado &ncmAntes = ncmsAntes[p.idNcm];
        Alteracao a;
        if (p.cst != g.cst)
            a.muda(QStringLiteral("dsSituacaoTributaria"), p.cst);
        // An unregistered tax code leaves the stored one and adds a warning, while the row's other
        // changes still apply. If nothing else differs, the row counts as unchanged.
        if (p.codTrib.compare(g.codTrib, Qt::CaseInsensitive) != 0) {
            if (codigosDeTributacao.contains(p.codTrib.toUpper()))
                a.muda(QStringLiteral("dsCodTributacao"), p.codTrib);
            else
                r.avisos.append({p.linha, QStringLiteral("código de tributação \"%1\" não cadastrado: o produto %2 "
                                                         "manteve o código \"%3\"")
                                              .arg(p.codTrib)
                                              .arg(p.codigo)
                                              .arg(g.codTrib)});
        }
        const char *const cfops[4] = {"dsCFOPD", "dsCFOPF", "dsCFOPEntD", "dsCFOPEntF"};
        for (int i = 0; i < 4; ++i)
            if (p.cfops[i] != g.cfops[i])
                a.muda(QLatin1String(cfops[i]), p.cfops[i]);
        if (p.tipo != g.tipo)
            a.muda(QStringLiteral("dsTipo_Item"), p.tipo);
        if (p.ippt != g.ippt)
            a.muda(QStringLiteral("dsIPPT"), p.ippt);
        // The MVA is stored with the full precision of Valor rather than two places.
        if (p.mva != g.mva)
            a.muda(QStringLiteral("MVASTRET"), paraGravar(p.mva, Valor::kCasas));
        // A product without classification always counts as moved.
        const bool outroNcm = g.idNcm.isNull() || g.idNcm.toLongLong() != p.idNcm;
        if (outroNcm)
            a.muda(QStringLiteral("cdClassificacaoFiscal"), p.idNcm);
        // The product's own NCM digits follow the classification's when the
        // sheet moves it or changes those digits; otherwise they stay.
        if ((outroNcm || p.ncm.ncm != ncmAntes.ncm) && p.ncm.ncm != g.dsMercosul)
            a.muda(QStringLiteral("dsMercosul"), p.ncm.ncm);
        // In this sheet an empty CEST keeps the stored one, and a blank nature is kept for
        // situations 04 to 09.
        const Alteracao n = alteracaoDoNcm(ncmAntes, p.ncm, false);
        if (a.vazia() && n.vazia()) {
            ++r.inalteradas;
            continue;
        }
        ++r.aplicadas;
        // Each product is written at most once; an identical repeat counts as applied without a
        // second write.
        if (!a.vazia() && !produtosGravados.contains(p.codigo)) {
            a.params.insert(QStringLiteral("cdProduto"), p.codigo);
            db.exec(QStringLiteral("update produto set %1 where cdProduto = :cdProduto")
                        .arg(a.colunas.join(QStringLiteral(", "))),
                    a.params);
            produtosGravados.insert(p.codigo);
        }
        // Every row naming this classification carries the same NCM data after the conflict pass,
        // so the first one to apply writes it for all.
        if (!n.vazia() && !ncmsGravados.contains(p.idNcm)) {
            gravaNcm(db, cad, p.idNcm, n);
            ncmsGravados.insert(p.idNcm);
        }
    }
    return r;
}

} // namespace

QStringList colunasDaPlanilha(PlanilhaTributos planilha)
{
    // These titles are the export's header and also what linhasDaPlanilha demands on import.
    if (planilha == PlanilhaTributos::AgrupadaPorNcm)
        return {QStringLiteral("ID"),         QStringLiteral("NCM"),        QStringLiteral("CEST"),
                QStringLiteral("cstPisCofins"), QStringLiteral("aliqPis"),  QStringLiteral("aliqCofins"),
                QStringLiteral("Código da Receita"), QStringLiteral("Qtd_Produtos")};
    return {QStringLiteral("CODIGO"),
            QStringLiteral("DESCRICAO"),
            QStringLiteral("CST_CSOSN"),
            QStringLiteral("ID"),
            QStringLiteral("aliqICMS"),
            QStringLiteral("MVA"),
            QStringLiteral("cfopVenda_DentroEstado"),
            QStringLiteral("cfopVenda_ForaEstado"),
            QStringLiteral("cfopCompra_DentroEstado"),
            QStringLiteral("cfopCompra_ForaEstado"),
            QStringLiteral("TipoItem"),
            QStringLiteral("DescriçãoTipoItem"),
            QStringLiteral("Indicador de Producao"),
            QStringLiteral("id_NCM"),
            QStringLiteral("NCM"),
            QStringLiteral("CEST"),
            QStringLiteral("CST_PisCofins"),
            QStringLiteral("aliqPis"),
            QStringLiteral("aliqCofins"),
            QStringLiteral("NaturezaReceita")};
}

QString nomeDaAba(PlanilhaTributos planilha)
{
    // The same name is given to the sheet's tab and recorded in the event log.
    return planilha == PlanilhaTributos::AgrupadaPorNcm ? QStringLiteral("Agrupado por NCM")
                                                        : QStringLiteral("Todos os Produtos");
}

QString descricaoTipoItem(const QString &tipo)
{
    // The valid item types; leLinhaProduto refuses any type not listed here.
    static const QHash<QString, QString> tipos = {
        {QStringLiteral("00"), QStringLiteral("Mercadoria para Revenda")},
        {QStringLiteral("01"), QStringLiteral("Materia Prima")},
        {QStringLiteral("02"), QStringLiteral("Embalagem")},
        {QStringLiteral("03"), QStringLiteral("Produto em Processo")},
        {QStringLiteral("04"), QStringLiteral("Produto Acabado")},
        {QStringLiteral("05"), QStringLiteral("Sub Produto")},
        {QStringLiteral("06"), QStringLiteral("Produto Intermediário")},
        {QStringLiteral("07"), QStringLiteral("Material de Uso e Consumo")},
        {QStringLiteral("08"), QStringLiteral("Ativo Imobilizado")},
        {QStringLiteral("09"), QStringLiteral("Serviços")},
        {QStringLiteral("10"), QStringLiteral("Outros Insumos")},
        {QStringLiteral("99"), QStringLiteral("Outras")},
    };
    // The code is trimmed first, and an unknown code gives an empty string.
    return tipos.value(tipo.trimmed());
}

QList<NcmComTributos> ncmsComTributos(Database &db)
{
    QList<NcmComTributos> lista;
    // Only classifications with at least one product are exported, each with its product count,
    // ordered by NCM.
    Cursor q = db.cursor(QStringLiteral(
        "select C.cdCodigo, C.cdClassificacao, S.CEST, C.dsPis, C.nrPis, C.nrCofins, C.dsCodigoNaturezaReceita, "
        "(select count(*) from produto P{nolock} where P.cdClassificacaoFiscal = C.cdCodigo) as qtd "
        "from clfiscal C{nolock} left join TB_CEST S{nolock} on S.idCEST = C.idCest "
        "where exists (select 1 from produto P{nolock} where P.cdClassificacaoFiscal = C.cdCodigo) "
        "order by C.cdClassificacao, C.cdCodigo"));
    while (q.next())
        lista.append({q.inteiro(0), q.texto(1), q.texto(2), q.texto(3).left(2), q.valor(4).arredonda(2),
                      q.valor(5).arredonda(2), q.texto(6), int(q.inteiro(7))});
    return lista;
}

QList<ProdutoComTributos> produtosComTributos(Database &db)
{
    QList<ProdutoComTributos> lista;
    // Only active products whose tax code has a row in `aliquotas` with flag 'C' are exported.
    // That row gives the ICMS rate.
    Cursor q = db.cursor(QStringLiteral(
        "select P.cdProduto, P.nmProduto, P.dsSituacaoTributaria, P.dsCodTributacao, A.vlValor, P.MVASTRET, "
        "P.dsCFOPD, P.dsCFOPF, P.dsCFOPEntD, P.dsCFOPEntF, P.dsTipo_Item, P.dsIPPT, P.cdClassificacaoFiscal, "
        "C.cdClassificacao, S.CEST, C.dsPis, C.nrPis, C.nrCofins, C.dsCodigoNaturezaReceita, P.cdGrupo "
        "from produto P{nolock} inner join aliquotas A{nolock} on A.dsCodTributacao = P.dsCodTributacao "
        "left join clfiscal C{nolock} on C.cdCodigo = P.cdClassificacaoFiscal "
        "left join TB_CEST S{nolock} on S.idCEST = C.idCest "
        "where P.dsAtivo = 'S' and A.dsFlag = 'C' order by P.nmProduto, P.cdProduto"));
    while (q.next()) {
        ProdutoComTributos p;
        p.codigo = q.inteiro(0);
        p.descricao = q.texto(1);
        p.cstCsosn = q.texto(2);
        p.codTributacao = q.texto(3);
        p.aliqIcms = q.valor(4);
        p.mva = q.valor(5);
        p.cfopVendaDentro = q.texto(6);
        p.cfopVendaFora = q.texto(7);
        p.cfopCompraDentro = q.texto(8);
        p.cfopCompraFora = q.texto(9);
        p.tipoItem = q.texto(10);
        p.indicadorProducao = q.texto(11);
        // A product without classification gets no id, and its id_NCM cell is exported empty.
        if (!q.nulo(12))
            p.idNcm = q.inteiro(12);
        p.ncm = q.texto(13);
        p.cest = q.texto(14);
        p.cstPisCofins = q.texto(15).left(2);
        p.aliqPis = q.valor(16).arredonda(2);
        p.aliqCofins = q.valor(17).arredonda(2);
        p.naturezaReceita = q.texto(18);
        p.grupo = q.nulo(19) ? QString() : QString::number(q.inteiro(19));
        lista << p;
    }
    return lista;
}

int exportaPlanilha(Database &db, PlanilhaTributos planilha, const QString &arquivo)
{
    QList<QList<CelulaXlsx>> linhas;
    if (planilha == PlanilhaTributos::AgrupadaPorNcm) {
        for (const NcmComTributos &n : ncmsComTributos(db)) {
            // Codes are written as text cells so that their leading zeros survive; rates, MVA and
            // counts are written as numbers.
            QList<CelulaXlsx> l = celulasDeTexto({QString::number(n.cdCodigo), n.ncm, n.cest, n.cstPisCofins});
            l << CelulaXlsx::deNumero(n.aliqPis, 2) << CelulaXlsx::deNumero(n.aliqCofins, 2)
              << CelulaXlsx::deTexto(n.naturezaReceita) << CelulaXlsx::deNumero(Valor::inteiro(n.qtdProdutos), 0);
            linhas << l;
        }
    } else {
        for (const ProdutoComTributos &p : produtosComTributos(db)) {
            QList<CelulaXlsx> l = celulasDeTexto({QString::number(p.codigo), p.descricao, p.cstCsosn, p.codTributacao});
            l << CelulaXlsx::deNumero(p.aliqIcms, 2) << CelulaXlsx::deNumero(p.mva, 2);
            l << celulasDeTexto({p.cfopVendaDentro, p.cfopVendaFora, p.cfopCompraDentro, p.cfopCompraFora, p.tipoItem,
                        descricaoTipoItem(p.tipoItem), p.indicadorProducao,
                        p.idNcm ? QString::number(*p.idNcm) : QString(), p.ncm, p.cest, p.cstPisCofins});
            l << CelulaXlsx::deNumero(p.aliqPis, 2) << CelulaXlsx::deNumero(p.aliqCofins, 2)
              << CelulaXlsx::deTexto(p.naturezaReceita);
            linhas << l;
        }
    }
    gravaPlanilhaXlsx(arquivo, nomeDaAba(planilha), colunasDaPlanilha(planilha), linhas);
    // The count excludes the header row.
    return int(linhas.size());
}

QString ResultadoImportacao::resumo() const
{
    QStringList t;
    t << QStringLiteral("Importação concluída: %1 aplicadas, %2 com erro, %3 sem alteração.")
             .arg(aplicadas)
             .arg(recusadas.size())
             .arg(inalteradas);
    // The stable sort orders refusals by row and keeps several reasons for the same row in the
    // order they were found.
    QList<ProblemaDeLinha> ordenadas = recusadas;
    std::stable_sort(ordenadas.begin(), ordenadas.end(),
                     [](const ProblemaDeLinha &a, const ProblemaDeLinha &b) { return a.linha < b.linha; });
    for (const ProblemaDeLinha &p : std::as_const(ordenadas))
        t << QStringLiteral("Linha %1: %2.").arg(p.linha).arg(p.motivo);
    // Warnings follow the refusals, in the order they were found.
    for (const ProblemaDeLinha &p : avisos)
        t << QStringLiteral("Linha %1 (aplicada): %2.").arg(p.linha).arg(p.motivo);
    return t.join(u'\n');
}

ResultadoImportacao importaPlanilha(Database &db, PlanilhaTributos planilha, const QString &arquivo, int cdUsuario)
{
    // The file is read and its header checked before the transaction begins, so a refused file
    // touches nothing.
    const QList<LinhaLida> linhas = linhasDaPlanilha(planilha, arquivo);
    ResultadoImportacao r;
    db.transaction([&] {
        Cadastros cad = carregaCadastros(db);
        r = planilha == PlanilhaTributos::AgrupadaPorNcm ? importaAgrupada(db, linhas, cad)
                                                         : importaProdutos(db, linhas, cad);
        // The event is logged only when at least one row was applied, within the same transaction
        // as the writes.
        if (r.aplicadas > 0)
            SalvaLogEventos(db, QString::fromUtf8(kEventoImportacao), pegaDataBanco(db), pegaHoraBanco(db),
                            nomeDaAba(planilha), QFileInfo(arquivo).fileName(), r.aplicadas, cdUsuario,
                            QString::number(kOpcaoProdutosTributos));
    });
    return r;
}

} // namespace orvel::cadastros
