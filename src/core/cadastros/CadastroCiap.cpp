/*
 * Keeps the CIAP assets: reads and writes rows of `controleCiap` with their monthly schedules in
 * `movimentacaoCIAP`, and supplies the window's schedule arithmetic and list search. A schedule is
 * usually built by `creditoMensalCiap`, spread by `cronogramaCiap` and put on the asset by
 * `defineCronograma`. `salvar` then runs `verifica` and writes the asset row and every movement
 * inside one `m_db.transaction` call. `buscar` reads the asset and then its movements in date
 * order, the order `adicionarMovimento` keeps. The class's only state is the `Database` reference.
 */
#include "CadastroCiap.h"

#include "fields/Texto.h"

#include <QRegularExpression>

namespace orvel::cadastros {

const char *const kMsgNotaNaoEncontrada = "Nota não encontrada!";

namespace {

// Turns the UTF-8 literal, which carries accented text, into the QString the window shows, paired
// with the field that should take the focus.
ProblemaCiap problema(const char *mensagem, CampoCiap campo)
{
    return {QString::fromUtf8(mensagem), campo};
}

// An empty text becomes a null QVariant, so the column is written as NULL rather than as an empty
// string.
QVariant textoOuNulo(const QString &texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// SQL's LIKE on one text: % any run, _ any one character, without regard to
// case (the description column compares so).
bool comoLike(const QString &texto, const QString &padrao)
{
    // Builds the pattern one character at a time: "caixa_%" becomes "caixa..*", which matches
    // "caixa1" and "caixaXYZ" but not "caixa".
    QString expressao;
    for (const QChar c : padrao) {
        if (c == u'%')
            expressao += QStringLiteral(".*");
        else if (c == u'_')
            expressao += u'.';
        else
            expressao += QRegularExpression::escape(QString(c));
    }
    // The anchored pattern must cover the whole text, as LIKE does. DotMatchesEverything lets %
    // span line breaks too.
    const QRegularExpression re(QRegularExpression::anchoredPattern(expressao),
                                QRegularExpression::CaseInsensitiveOption
                                    | QRegularExpression::DotMatchesEverythingOption);
    return re.match(texto).hasMatch();
}

// The column list shared by `lista` and `buscar`. IND_PER_SAI is not in it, so loaded assets keep
// its default of 1.
const QString kColunasBem = QStringLiteral(
    "COD_IND_BEM, IDENT_MERC, DESCR_ITEM, COD_PRNC, COD_CTA, NR_PARC, COD_CCUS, FUNC, VIDA_UTIL, DSLANCAMENTO, "
    "CDPESSOA, DSSTATUS");

// Each column is found by name through `coluna`, so the order of `kColunasBem` does not matter.
// NR_PARC and VIDA_UTIL are narrowed to int.
TControleCiap leBem(Cursor &c)
{
    TControleCiap b;
    b.COD_IND_BEM = c.inteiro(c.coluna(QStringLiteral("COD_IND_BEM")));
    b.IDENT_MERC = c.texto(c.coluna(QStringLiteral("IDENT_MERC")));
    b.DESCR_ITEM = c.texto(c.coluna(QStringLiteral("DESCR_ITEM")));
    b.COD_PRNC = c.inteiro(c.coluna(QStringLiteral("COD_PRNC")));
    b.COD_CTA = c.texto(c.coluna(QStringLiteral("COD_CTA")));
    b.NR_PARC = int(c.inteiro(c.coluna(QStringLiteral("NR_PARC"))));
    b.COD_CCUS = c.texto(c.coluna(QStringLiteral("COD_CCUS")));
    b.FUNC = c.texto(c.coluna(QStringLiteral("FUNC")));
    b.VIDA_UTIL = int(c.inteiro(c.coluna(QStringLiteral("VIDA_UTIL"))));
    b.DSLANCAMENTO = c.texto(c.coluna(QStringLiteral("DSLANCAMENTO")));
    b.CDPESSOA = c.inteiro(c.coluna(QStringLiteral("CDPESSOA")));
    b.DSSTATUS = c.texto(c.coluna(QStringLiteral("DSSTATUS")));
    return b;
}

// What the window keeps of an asset, as bound to the insert and the update.
SqlParams colunasDaJanela(const TControleCiap &b)
{
    // A number of blanks only counts as no invoice.
    const bool comNota = !b.DSLANCAMENTO.trimmed().isEmpty();
    return {
        {QStringLiteral("COD_IND_BEM"), b.COD_IND_BEM},
        {QStringLiteral("IDENT_MERC"), b.IDENT_MERC == u"2" ? QStringLiteral("2") : QStringLiteral("1")},
        {QStringLiteral("DESCR_ITEM"), b.DESCR_ITEM},
        {QStringLiteral("NR_PARC"), int(b.movimentos.size())},
        {QStringLiteral("FUNC"), b.FUNC.trimmed()},
        {QStringLiteral("DSLANCAMENTO"), comNota ? QVariant(b.DSLANCAMENTO.trimmed()) : QVariant()},
        {QStringLiteral("CDPESSOA"), comNota ? QVariant(b.CDPESSOA) : QVariant()},
        {QStringLiteral("DSSTATUS"), comNota ? textoOuNulo(b.DSSTATUS) : QVariant()},
    };
}

} // namespace

// Expects `movimentos` already sorted by date. A movement for a date already held replaces it in
// place. Otherwise `upper_bound` inserts it in order, so adding February to January and March puts
// it between them.
void TControleCiap::adicionarMovimento(const TMovimento &m)
{
    for (TMovimento &existente : movimentos)
        if (existente.DT_MOV == m.DT_MOV) {
            existente = m;
            return;
        }
    auto pos = std::upper_bound(movimentos.begin(), movimentos.end(), m,
                                [](const TMovimento &a, const TMovimento &b) { return a.DT_MOV < b.DT_MOV; });
    movimentos.insert(pos, m);
}

void TControleCiap::excluirMovimento(const QDate &dtMov)
{
    // Removes every movement of that date; it does nothing when none matches.
    movimentos.removeIf([&](const TMovimento &m) { return m.DT_MOV == dtMov; });
}

Valor creditoMensalCiap(Valor total, int parcelas)
{
    // Integer division of the millionths cuts toward zero, as the truncation
    // to cents does: 0,57 in one instalment stays 0,57.
    const qint64 n = parcelas > 0 ? parcelas : 1;
    // For example, 1000,00 in 3 instalments gives 333,333333 in millionths, truncated to 333,33,
    // so the three credits sum to 999,99.
    return Valor::deMilionesimos(total.milionesimos() / n).trunca(2);
}

QList<ParcelaCiap> cronogramaCiap(const QDate &primeiroMes, int parcelas, Valor credito)
{
    QList<ParcelaCiap> linhas;
    // An invalid first month gives no rows.
    if (!primeiroMes.isValid())
        return linhas;
    // The start is moved to day 1, so `addMonths` never clamps a day such as 31 and every row is
    // on the first of its month.
    const QDate inicio(primeiroMes.year(), primeiroMes.month(), 1);
    // A count of zero or less still yields one instalment. With 48, a start in March runs through
    // February four years on.
    for (int n = 1; n <= std::max(parcelas, 1); ++n)
        linhas.append({n, inicio.addMonths(n - 1), credito});
    return linhas;
}

void defineCronograma(TControleCiap &bem, const QString &tipo, const QList<ParcelaCiap> &parcelas)
{
    // The total is summed first, because every movement carries the whole sum: three credits of
    // 333,33 put 999,99 on each row.
    Valor total;
    for (const ParcelaCiap &p : parcelas)
        total += p.credito;
    // Old months are cleared first so they do not survive. Two instalments in the same month merge
    // in `adicionarMovimento`, and the later one wins.
    bem.movimentos.clear();
    for (const ParcelaCiap &p : parcelas) {
        TMovimento m;
        m.DT_MOV = QDate(p.mes.year(), p.mes.month(), 1);
        m.TIPO_MOV = tipo;
        m.VL_IMOB_ICMS_OP = total;
        m.NUM_PARC = p.parcela;
        m.VL_PARC_PASS = p.credito;
        bem.adicionarMovimento(m);
    }
    // NR_PARC follows the movement count after any merging, so it can be lower than the number of
    // instalments.
    bem.NR_PARC = int(bem.movimentos.size());
}

QStringList tiposDeMovimentoCiap()
{
    return {QStringLiteral("SI = Saldo inicial de bens imobilizados;"),
            QStringLiteral("IM = Imobilização de bem individual;"),
            QStringLiteral("IA = Imobilização em Andamento - Componente;"),
            QStringLiteral("CI = Conclusão de Imobilização em Andamento – Bem Resultante;"),
            QStringLiteral("MC = Imobilização oriunda do Ativo Circulante;"),
            QStringLiteral("BA = Baixa do bem - Fim do período de apropriação;"),
            QStringLiteral("AT = Alienação ou Transferência;"),
            QStringLiteral("PE = Perecimento, Extravio ou Deterioração;"),
            QStringLiteral("OT = Outras Saídas do Imobilizado")};
}

QString codigoTipoMovimento(const QString &texto)
{
    // "IM = Imobilização de bem individual;" gives "IM". A text without " = " comes back whole,
    // trimmed.
    return texto.section(QStringLiteral(" = "), 0, 0).trimmed();
}

QStringList tiposDeBuscaCiap()
{
    return {QStringLiteral("Código"), QStringLiteral("Tipo de mercadoria"), QStringLiteral("Descrição"),
            QStringLiteral("Código do bem principal")};
}

QStringList valoresDeBuscaCiap(int tipo)
{
    if (tipo == 1)
        return {QStringLiteral("1 - Bem"), QStringLiteral("2 - Componente")};
    return {};
}

FiltroCiap filtroCiap(int tipo, const QString &valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return {};
    switch (tipo) {
    case 0:
    case 3: {
        bool ok = false;
        // The value passes through `SomenteNumeros` before parsing. A value that still does not
        // parse gives no filter, so every row shows.
        const qint64 codigo = SomenteNumeros(v).toLongLong(&ok);
        if (!ok)
            return {};
        if (tipo == 0)
            return [codigo](const TControleCiap &b) { return b.COD_IND_BEM == codigo; };
        return [codigo](const TControleCiap &b) { return b.COD_PRNC == codigo; };
    }
    case 1: {
        // "2 - Componente" gives "2", and typing "2" alone works as well. Any code other than 1 or
        // 2 gives no filter.
        const QString codigo = v.section(QStringLiteral(" - "), 0, 0).trimmed();
        if (codigo != u"1" && codigo != u"2")
            return {};
        return [codigo](const TControleCiap &b) { return b.IDENT_MERC == codigo; };
    }
    case 2:
        // The typed text is a LIKE pattern, so "caixa" matches only that whole description,
        // ignoring case; "%caixa%" is needed to match a part of it.
        return [v](const TControleCiap &b) { return comoLike(b.DESCR_ITEM, v); };
    default:
        return {};
    }
}

QList<TControleCiap> CadastroCiap::lista()
{
    QList<TControleCiap> bens;
    // Loads the asset columns only; `movimentos` stays empty and IND_PER_SAI keeps its default.
    Cursor c = m_db.cursor(QStringLiteral("select %1 from controleCiap order by COD_IND_BEM").arg(kColunasBem));
    while (c.next())
        bens.append(leBem(c));
    return bens;
}

std::optional<TControleCiap> CadastroCiap::buscar(qint64 codigo)
{
    const SqlParams chave{{QStringLiteral("c"), codigo}};
    std::optional<TControleCiap> bem;
    {
        // This cursor lives in its own scope and is closed before the movements' cursor is opened
        // on the same database.
        Cursor c = m_db.cursor(
            QStringLiteral("select %1 from controleCiap where COD_IND_BEM = :c").arg(kColunasBem), chave);
        if (!c.next())
            return std::nullopt;
        bem = leBem(c);
        c.fecha();
    }
    // Ordered by date and then instalment, which keeps the loaded list in the order
    // `adicionarMovimento` relies on.
    Cursor c = m_db.cursor(QStringLiteral("select DT_MOV, TIPO_MOV, VL_IMOB_ICMS_OP, VL_IMOB_ICMS_ST, "
                                          "VL_IMOB_ICMS_FRT, VL_IMOB_ICMS_DIF, NUM_PARC, VL_PARC_PASS from "
                                          "movimentacaoCIAP where COD_IND_BEM = :c order by DT_MOV, NUM_PARC"),
                           chave);
    while (c.next()) {
        TMovimento m;
        // Columns are read by position, matching the order of the select above.
        m.DT_MOV = c.data(0);
        m.TIPO_MOV = c.texto(1);
        m.VL_IMOB_ICMS_OP = c.valor(2);
        m.VL_IMOB_ICMS_ST = c.valor(3);
        m.VL_IMOB_ICMS_FRT = c.valor(4);
        m.VL_IMOB_ICMS_DIF = c.valor(5);
        m.NUM_PARC = int(c.inteiro(6));
        m.VL_PARC_PASS = c.valor(7);
        bem->movimentos.append(m);
    }
    return bem;
}

bool CadastroCiap::existe(qint64 codigo)
{
    return m_db.scalar(QStringLiteral("select count(*) from controleCiap where COD_IND_BEM = :c"),
                       {{QStringLiteral("c"), codigo}})
               .toInt()
        > 0;
}

QList<ItemCiap> CadastroCiap::itens()
{
    QList<ItemCiap> lista;
    // Only products of item type 08 are offered, the same rule `verifica` applies to the asset
    // code.
    Cursor c = m_db.cursor(QStringLiteral(
        "select cdProduto, nmProduto from produto where dsTipo_Item = '08' order by nmProduto, cdProduto"));
    while (c.next())
        lista.append({c.inteiro(0), c.texto(1)});
    return lista;
}

std::optional<NotaVinculada> CadastroCiap::notaDeEntrada(const QString &dsLancamento, qint64 cdProduto)
{
    const QString numero = dsLancamento.trimmed();
    // A blank number returns nothing without running a query.
    if (numero.isEmpty())
        return std::nullopt;
    // Only entries whose `tplancto` status is 'D' qualify, and the product must be on an item of
    // the same number, status and person. The latest effective date comes first, so with several
    // suppliers only the first row is returned.
    Cursor c = m_db.cursor(
        QStringLiteral("select L.dsLancamento, L.cdPessoa, L.dsStatus, P.nmPessoa from Lancto L join tplancto T on "
                       "T.cdTipo = L.cdTipo left join Pessoa P on P.cdPessoa = L.cdPessoa where T.dsStatus = 'D' "
                       "and L.dsLancamento = :n and exists (select 1 from itelcto I where I.dsLancamento = "
                       "L.dsLancamento and I.dsStatus = L.dsStatus and I.cdPessoa = L.cdPessoa and I.cdProduto = "
                       ":p) order by L.Dt_Efefiva_E_S desc, L.cdPessoa"),
        {{QStringLiteral("n"), numero}, {QStringLiteral("p"), cdProduto}});
    if (!c.next())
        return std::nullopt;
    NotaVinculada nota{c.texto(0), c.inteiro(1), c.texto(2), c.texto(3)};
    c.fecha();
    return nota;
}

std::optional<ProblemaCiap> CadastroCiap::verifica(const TControleCiap &b)
{
    // The checks run in this order, and the first failure is returned with the field to focus.
    if (b.DESCR_ITEM.trimmed().isEmpty())
        return problema("Selecione a descrição do item", CampoCiap::Item);
    if (b.COD_IND_BEM <= 0)
        return problema("Informe o código do item selecionado", CampoCiap::Codigo);
    if (b.FUNC.trimmed().isEmpty())
        return problema("Informe a função do bem", CampoCiap::Funcao);
    if (b.movimentos.isEmpty())
        return problema("Informe as parcelas da movimentação", CampoCiap::Parcelas);
    // The code is the product's: only a fixed asset may be declared in 0300.
    if (m_db.scalar(QStringLiteral("select count(*) from produto where cdProduto = :c and dsTipo_Item = '08'"),
                    {{QStringLiteral("c"), b.COD_IND_BEM}})
            .toInt()
        == 0)
        return {{QStringLiteral("O código %1 não é de um produto do ativo imobilizado (tipo de item 08).")
                     .arg(b.COD_IND_BEM),
                 CampoCiap::Codigo}};
    // The linked invoice must still be an entry of this supplier holding the
    // asset's product (not only the latest document of that number).
    if (!b.DSLANCAMENTO.trimmed().isEmpty()
        && m_db.scalar(QStringLiteral("select count(*) from Lancto L join tplancto T on T.cdTipo = L.cdTipo where "
                                      "T.dsStatus = 'D' and L.dsLancamento = :n and L.cdPessoa = :p and L.dsStatus = "
                                      ":s and exists (select 1 from itelcto I where I.dsLancamento = L.dsLancamento "
                                      "and I.dsStatus = L.dsStatus and I.cdPessoa = L.cdPessoa and I.cdProduto = "
                                      ":bem)"),
                       {{QStringLiteral("n"), b.DSLANCAMENTO.trimmed()}, {QStringLiteral("p"), b.CDPESSOA},
                        {QStringLiteral("s"), b.DSSTATUS}, {QStringLiteral("bem"), b.COD_IND_BEM}})
                   .toInt()
            == 0)
        return problema(kMsgNotaNaoEncontrada, CampoCiap::Nota);
    return std::nullopt;
}

void CadastroCiap::salvar(const TControleCiap &b)
{
    // The check runs inside the same transaction call as the writes, and its message is thrown as
    // ErroMostrado.
    m_db.transaction([&] {
        if (const std::optional<ProblemaCiap> p = verifica(b))
            throw ErroMostrado(p->mensagem);
        const SqlParams bem = colunasDaJanela(b);
        // The choice between insert and update depends on whether the row exists now, not on
        // anything the caller says.
        if (!existe(b.COD_IND_BEM)) {
            m_db.exec(QStringLiteral("insert into controleCiap (COD_IND_BEM, IDENT_MERC, DESCR_ITEM, NR_PARC, FUNC, "
                                     "DSLANCAMENTO, CDPESSOA, DSSTATUS) values (:COD_IND_BEM, :IDENT_MERC, "
                                     ":DESCR_ITEM, :NR_PARC, :FUNC, :DSLANCAMENTO, :CDPESSOA, :DSSTATUS)"),
                      bem);
        } else {
            m_db.exec(QStringLiteral("update controleCiap set IDENT_MERC = :IDENT_MERC, DESCR_ITEM = :DESCR_ITEM, "
                                     "NR_PARC = :NR_PARC, FUNC = :FUNC, DSLANCAMENTO = :DSLANCAMENTO, CDPESSOA = "
                                     ":CDPESSOA, DSSTATUS = :DSSTATUS where COD_IND_BEM = :COD_IND_BEM"),
                      bem);
            // An update drops every old movement, so the loop below writes the full schedule
            // again. A new asset has no movements to drop.
            m_db.exec(QStringLiteral("delete from movimentacaoCIAP where COD_IND_BEM = :c"),
                      {{QStringLiteral("c"), b.COD_IND_BEM}});
        }
        // The statement is prepared once and reused for each movement; every parameter is bound
        // again before each exec.
        PreparedStatement insere = m_db.prepare(QStringLiteral(
            "insert into movimentacaoCIAP (COD_IND_BEM, DT_MOV, TIPO_MOV, VL_IMOB_ICMS_OP, VL_IMOB_ICMS_ST, "
            "VL_IMOB_ICMS_FRT, VL_IMOB_ICMS_DIF, NUM_PARC, VL_PARC_PASS) values (:bem, :dt, :tipo, :op, :st, :frt, "
            ":dif, :parc, :pass)"));
        for (const TMovimento &m : b.movimentos) {
            insere.bind(QStringLiteral("bem"), b.COD_IND_BEM);
            insere.bind(QStringLiteral("dt"), m.DT_MOV);
            insere.bind(QStringLiteral("tipo"), m.TIPO_MOV);
            insere.bind(QStringLiteral("op"), paraGravar(m.VL_IMOB_ICMS_OP));
            insere.bind(QStringLiteral("st"), paraGravar(m.VL_IMOB_ICMS_ST));
            insere.bind(QStringLiteral("frt"), paraGravar(m.VL_IMOB_ICMS_FRT));
            insere.bind(QStringLiteral("dif"), paraGravar(m.VL_IMOB_ICMS_DIF));
            insere.bind(QStringLiteral("parc"), m.NUM_PARC);
            insere.bind(QStringLiteral("pass"), paraGravar(m.VL_PARC_PASS));
            insere.exec();
        }
    });
}

bool CadastroCiap::excluir(qint64 codigo)
{
    bool excluido = false;
    m_db.transaction([&] {
        const SqlParams chave{{QStringLiteral("c"), codigo}};
        // The movements go first, then the asset.
        m_db.exec(QStringLiteral("delete from movimentacaoCIAP where COD_IND_BEM = :c"), chave);
        // The result comes only from the count of asset rows deleted, so an asset with no row
        // gives false even after its movements are removed.
        excluido = m_db.exec(QStringLiteral("delete from controleCiap where COD_IND_BEM = :c"), chave) > 0;
    });
    return excluido;
}

} // namespace orvel::cadastros
