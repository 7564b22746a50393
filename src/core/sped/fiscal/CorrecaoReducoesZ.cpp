/*
 * Corrects the Z-reduction records of a period so that coupon items agree with their printer's
 * totalizers, then resets item unit values from matching notes. executa lists the printers with
 * movement in the period and runs corrigeImpressora for each in one transaction. There, each day
 * is loaded into a DiaDaImpressora, which first moves items of quantity 1 to close each
 * totalizer's gap, then rebuilds discount percentages and coupon totals from the items. Only rows
 * whose values changed are updated. A second transaction, valoresPelasNotas, overwrites item unit
 * values with the gross price of the note found for the coupon, and any failure is rethrown as an
 * ErroMostrado that names the step.
 */
#include "CorrecaoReducoesZ.h"

#include "erros/Erros.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <new>

namespace orvel::sped::fiscal {

const char *const kMsgCorrecaoReducoesOk = "Script executado com sucesso!";

namespace {

// The correction runs from the window while the clerk waits: two minutes per
// statement instead of the hour a generation gets.
constexpr int kTempoLimiteSegundos = 120;

// Quantity 1, and also the floor to which reduz brings an item's net value.
const Valor kUm = Valor::inteiro(1);

// The printers with an R2 movement in the period that also have an R1 row.
const char *const kImpressoras =
    "select distinct R1.nrFabricacao from ReducaoZ_R1 R1{nolock} "
    "inner join ReducaoZ_R2 R2{nolock} on R2.nrFabricacao = R1.nrFabricacao "
    "where R2.dtMovimento >= :dtInicial and R2.dtMovimento < :dtFinalMaisUm "
    "order by R1.nrFabricacao";

const char *const kTotalizadores =
    "select R3.dsCodTotalizadorParcial, R3.nrValorAcumulado from ReducaoZ_R3 R3{nolock} "
    "where R3.nrFabricacao = :nrFabricacao and R3.dtMovimento >= :dtInicial and R3.dtMovimento < :dtFinalMaisUm";

const char *const kCupons =
    "select R4.id, R4.dsCoo, R4.dsCNPJ_CPF, R4.vlSubTotal, R4.vlDesconto, R4.vlValor, R4.dsIndicadorCancelamento "
    "from ReducaoZ_R4 R4 "
    "where R4.nrFabricacao = :nrFabricacao and R4.dtMovimento >= :dtInicial and R4.dtMovimento < :dtFinalMaisUm";

const char *const kItens =
    "select R5.id, R5.dsCoo, R5.nrQtd, R5.vlValor, R5.vlDesconto, R5.vlValorTotalLiquido, "
    "R5.dsCodTotalizadorParcial, R5.dsIndicadorCancelamento from ReducaoZ_R5 R5 "
    "where R5.nrFabricacao = :nrFabricacao and R5.dtMovimento >= :dtInicial and R5.dtMovimento < :dtFinalMaisUm";

const char *const kAtualizaItem =
    "update ReducaoZ_R5 set vlValor = :vlValor, vlDesconto = :vlDesconto, vlValorTotalLiquido = :vlValorTotalLiquido "
    "where id = :id";

const char *const kAtualizaCupom =
    "update ReducaoZ_R4 set vlSubTotal = :vlSubTotal, vlDesconto = :vlDesconto, vlValor = :vlValor where id = :id";

// The day's items and, for each, the gross unit price of the same product on
// a note of the period whose number holds the coupon number from its second
// to its sixth character. Several matches: the first note and item in key
// order.
const char *const kPrecoDasNotas =
    "select R5.id, R5.vlValor, I.vlUnitario_Bruto from ReducaoZ_R5 R5 "
    "inner join Lancto L{nolock} on substring(L.dsLancamento, 2, 5) = rtrim(ltrim(R5.dsCoo)) "
    "inner join itelcto I{nolock} on I.dsLancamento = L.dsLancamento and I.dsStatus = L.dsStatus "
    "and I.cdPessoa = L.cdPessoa "
    "where R5.dtMovimento >= :dtDia and R5.dtMovimento < :dtDiaSeguinte "
    "and L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm "
    "and cast(I.cdProduto as varchar(20)) = rtrim(ltrim(R5.dsCodigoProduto)) "
    "and I.vlUnitario_Bruto is not null "
    "order by R5.id, L.dsLancamento, L.dsStatus, L.cdPessoa, I.cdIteLcto";

const char *const kUpdateValorDaNota = "update ReducaoZ_R5 set vlValor = :vlValor where id = :id";

// A code or number as SQL Server compares it: trailing blanks and case do not count.
QString comoNoServidor(const QString &texto)
{
    // Only trailing blanks are cut, and leading ones stay. For example, " 12a " becomes " 12A".
    qsizetype fim = texto.size();
    while (fim > 0 && texto.at(fim - 1) == u' ')
        --fim;
    return texto.left(fim).toUpper();
}

bool soDigitos(QStringView texto)
{
    return !texto.isEmpty()
           && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Coupon numbers in numeric order when both are numbers ("99" before "100",
// however many leading zeros), as text otherwise.
int comparaNumeros(const QString &a, const QString &b)
{
    // The numeric path runs only when both strings are all digits. "12A" against "9" falls back to
    // plain text order.
    if (soDigitos(a) && soDigitos(b)) {
        const auto semZeros = [](const QString &t) {
            qsizetype i = 0;
            // The last character is never dropped, so "000" compares as "0". For example, "099"
            // and "100" become "99" and "100", and the shorter one sorts first.
            while (i + 1 < t.size() && t.at(i) == u'0')
                ++i;
            return QStringView(t).mid(i);
        };
        const QStringView x = semZeros(a), y = semZeros(b);
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        return x.compare(y);
    }
    return a.compare(b);
}

bool cancelado(const QString &indicador)
{
    // Only an indicator of "S", after trimming and in any case, cancels. An empty or other value
    // means live.
    return indicador.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// A coupon of no identified buyer: no CNPJ/CPF, or one made of zeros.
bool semComprador(const QString &cnpjCpf)
{
    const QString d = cnpjCpf.trimmed();
    // Only all-zero strings of exactly 11 or 14 digits count as no buyer. "000" is treated as a
    // named buyer.
    return d.isEmpty() || d == QLatin1String("00000000000") || d == QLatin1String("00000000000000");
}

struct ValoresCupom {
    Valor subTotal, desconto, valor;
    bool operator==(const ValoresCupom &) const = default;
};

struct Cupom {
    qint64 id = 0;
    QString numero;
    bool anonimo = false;
    bool cancelado = false;
    // lido keeps the values as read and atual the corrected ones. A row is written only when the
    // two differ.
    ValoresCupom lido, atual;
};

struct ValoresItem {
    Valor valor, desconto, liquido; // unit value, discount %, net total
    bool operator==(const ValoresItem &) const = default;
};

struct Item {
    qint64 id = 0;
    QString numero;
    QString totalizador;
    Valor quantidade;
    bool cancelado = false;
    int cupom = -1; // the coupon of the same number, -1 when the day has none
    ValoresItem lido, atual;
};

struct Somas {
    Valor bruto, liquido;
};

// One printer's day: its totalizers, coupons and items read once, the two
// steps decided in memory, and the rows that changed.
class DiaDaImpressora {
public:
    // The reading order matters. leItens maps each item's number to an index in the already sorted
    // coupon list, so the coupons must be loaded first.
    DiaDaImpressora(Database &db, const QString &nrFabricacao, const QDate &dia)
    {
        SqlParams params = Period{dia, dia}.params();
        params.insert(QStringLiteral("nrFabricacao"), nrFabricacao);
        leTotalizadores(db, params);
        leCupons(db, params);
        leItens(db, params);
    }

    void ajustaTotalizadores();
    void recalculaCupons();

    const QList<Cupom> &cupons() const { return m_cupons; }
    const QList<Item> &itens() const { return m_itens; }

private:
    void leTotalizadores(Database &db, const SqlParams &params);
    void leCupons(Database &db, const SqlParams &params);
    void leItens(Database &db, const SqlParams &params);
    QList<int> ajustaveis(const QString &totalizador) const;
    void reduz(QList<int> candidatos, Valor excesso);
    void ajusta(int indice, Valor diferenca);

    QMap<QString, Valor> m_totalizadores; // accumulated value by code
    QList<Cupom> m_cupons;                // by number, then id
    QList<Item> m_itens;                  // by coupon, then id
};

void DiaDaImpressora::leTotalizadores(Database &db, const SqlParams &params)
{
    Cursor c = db.cursor(QString::fromLatin1(kTotalizadores), params);
    const int codigo = c.coluna(QStringLiteral("dsCodTotalizadorParcial"));
    const int acumulado = c.coluna(QStringLiteral("nrValorAcumulado"));
    // A code repeated on the day (a second reduction) counts once, summed.
    while (c.next())
        m_totalizadores[comoNoServidor(c.textoBruto(codigo))] += c.valor(acumulado);
}

void DiaDaImpressora::leCupons(Database &db, const SqlParams &params)
{
    Cursor c = db.cursor(QString::fromLatin1(kCupons), params);
    const int id = c.coluna(QStringLiteral("id")), coo = c.coluna(QStringLiteral("dsCoo"));
    const int comprador = c.coluna(QStringLiteral("dsCNPJ_CPF"));
    const int subTotal = c.coluna(QStringLiteral("vlSubTotal")), desconto = c.coluna(QStringLiteral("vlDesconto"));
    const int valor = c.coluna(QStringLiteral("vlValor"));
    const int indicador = c.coluna(QStringLiteral("dsIndicadorCancelamento"));
    while (c.next()) {
        Cupom cupom;
        cupom.id = c.inteiro(id);
        cupom.numero = comoNoServidor(c.textoBruto(coo));
        cupom.anonimo = semComprador(c.textoBruto(comprador));
        cupom.cancelado = cancelado(c.textoBruto(indicador));
        cupom.lido = {c.valor(subTotal), c.valor(desconto), c.valor(valor)};
        cupom.atual = cupom.lido;
        m_cupons << cupom;
    }
    // Sorting by number and then id makes the lowest id the first of any duplicated number, which
    // is the coupon leItens attaches the items to.
    std::sort(m_cupons.begin(), m_cupons.end(), [](const Cupom &a, const Cupom &b) {
        const int n = comparaNumeros(a.numero, b.numero);
        return n != 0 ? n < 0 : a.id < b.id;
    });
}

void DiaDaImpressora::leItens(Database &db, const SqlParams &params)
{
    Cursor c = db.cursor(QString::fromLatin1(kItens), params);
    const int id = c.coluna(QStringLiteral("id")), coo = c.coluna(QStringLiteral("dsCoo"));
    const int quantidade = c.coluna(QStringLiteral("nrQtd")), valor = c.coluna(QStringLiteral("vlValor"));
    const int desconto = c.coluna(QStringLiteral("vlDesconto"));
    const int liquido = c.coluna(QStringLiteral("vlValorTotalLiquido"));
    const int totalizador = c.coluna(QStringLiteral("dsCodTotalizadorParcial"));
    const int indicador = c.coluna(QStringLiteral("dsIndicadorCancelamento"));
    // A number used twice on the day: the items go to the first coupon.
    QHash<QString, int> cupomDoNumero;
    // Walking backwards lets each earlier index overwrite a later one in the hash, so a repeated
    // number maps to its first coupon.
    for (int i = int(m_cupons.size()) - 1; i >= 0; --i)
        cupomDoNumero.insert(m_cupons[i].numero, i);
    while (c.next()) {
        Item item;
        item.id = c.inteiro(id);
        item.numero = comoNoServidor(c.textoBruto(coo));
        item.totalizador = comoNoServidor(c.textoBruto(totalizador));
        item.quantidade = c.valor(quantidade);
        item.cancelado = cancelado(c.textoBruto(indicador));
        item.cupom = cupomDoNumero.value(item.numero, -1);
        item.lido = {c.valor(valor), c.valor(desconto), c.valor(liquido)};
        item.atual = item.lido;
        m_itens << item;
    }
    // Items with no coupon go last. m_cupons is not reordered after this, so the stored coupon
    // indices stay valid.
    std::sort(m_itens.begin(), m_itens.end(), [](const Item &a, const Item &b) {
        const int x = a.cupom < 0 ? std::numeric_limits<int>::max() : a.cupom;
        const int y = b.cupom < 0 ? std::numeric_limits<int>::max() : b.cupom;
        return x != y ? x < y : a.id < b.id;
    });
}

// The items a totalizer's difference may go to, first first: quantity 1,
// not cancelled, on a live coupon of no identified buyer (a sale to a named
// buyer is not rewritten to balance the day).
QList<int> DiaDaImpressora::ajustaveis(const QString &totalizador) const
{
    QList<int> indices;
    for (int i = 0; i < m_itens.size(); ++i) {
        const Item &item = m_itens[i];
        // Only quantity 1 qualifies, because ajusta moves the unit value and the net total by the
        // same amount, and these match only when the quantity is 1.
        if (item.totalizador != totalizador || item.cancelado || item.quantidade != kUm || item.cupom < 0)
            continue;
        const Cupom &cupom = m_cupons[item.cupom];
        if (cupom.anonimo && !cupom.cancelado)
            indices << i;
    }
    return indices;
}

void DiaDaImpressora::ajustaTotalizadores()
{
    // QMap iterates in code order, so totalizers are balanced in sorted code order. Items moved
    // for one code do not belong to another, since each item has a single totalizer.
    for (auto it = m_totalizadores.cbegin(); it != m_totalizadores.cend(); ++it) {
        const QString &codigo = it.key();
        const Valor acumulado = it.value();
        // Non-fiscal operations have no items to match.
        if (codigo == u"OPNF" || acumulado <= Valor())
            continue;
        Valor soma;
        for (const Item &item : std::as_const(m_itens))
            if (item.totalizador == codigo && !item.cancelado)
                soma += item.atual.liquido;
        // A totalizer with no live item value is skipped, because items are never created to fill
        // it.
        if (soma <= Valor() || soma == acumulado)
            continue;
        const QList<int> candidatos = ajustaveis(codigo);
        if (candidatos.isEmpty())
            continue;
        // For example, accumulated 150.00 against items summing to 148.50 raises the first
        // candidate by 1.50. A sum of 152.00 asks reduz to take off 2.00.
        if (acumulado > soma)
            ajusta(candidatos.first(), acumulado - soma);
        else
            reduz(candidatos, soma - acumulado);
    }
}

void DiaDaImpressora::reduz(QList<int> candidatos, Valor excesso)
{
    // The first pass picks the first candidate, in item order, that can take the whole excess and
    // stay above 1 and above zero. An item of 2.00 cannot take an excess of 2.00.
    for (int i : std::as_const(candidatos)) {
        const Valor v = m_itens[i].atual.liquido;
        if (v > kUm && v > excesso) {
            ajusta(i, -excesso);
            return;
        }
    }
    // No single item can take it: spread it over the largest ones, each down
    // to 1. What the items cannot take stays as it is.
    std::stable_sort(candidatos.begin(), candidatos.end(),
                     [this](int a, int b) { return m_itens[a].atual.liquido > m_itens[b].atual.liquido; });
    for (int i : std::as_const(candidatos)) {
        if (excesso <= Valor())
            break;
        const Valor acimaDeUm = m_itens[i].atual.liquido - kUm;
        // Candidates are in descending order here, so once one has nothing above 1, none after it
        // has either.
        if (acimaDeUm <= Valor())
            break;
        const Valor parte = std::min(acimaDeUm, excesso);
        ajusta(i, -parte);
        excesso -= parte;
    }
}

// Moves an item of quantity 1 and its coupon by the same amount: the unit
// value and the net value alike, so the discount in money stays and only the
// percentages follow.
void DiaDaImpressora::ajusta(int indice, Valor diferenca)
{
    // item.cupom is never -1 here, because every index comes from ajustaveis, which drops items
    // without a coupon.
    Item &item = m_itens[indice];
    item.atual.valor += diferenca;
    item.atual.liquido += diferenca;
    // This percentage has 2 places, and recalculaCupons later recomputes it at 4.
    item.atual.desconto = percentualDeDesconto(item.atual.liquido, item.atual.valor * item.quantidade, 2);
    Cupom &cupom = m_cupons[item.cupom];
    cupom.atual.subTotal += diferenca;
    cupom.atual.valor += diferenca;
    cupom.atual.desconto = percentualDeDesconto(cupom.atual.valor, cupom.atual.subTotal, 2);
}

void DiaDaImpressora::recalculaCupons()
{
    QHash<QString, Somas> somas;
    for (Item &item : m_itens) {
        const Valor bruto = item.atual.valor * item.quantidade;
        // Every item's percentage is recomputed, including items that were not adjusted. An item
        // whose stored percentage differs at 4 places is therefore written even if its amounts did
        // not move.
        item.atual.desconto = percentualDeDesconto(item.atual.liquido, bruto, 4);
        // Cancelled items get a percentage but are left out of their coupon's sums.
        if (!item.cancelado) {
            // Sums are keyed by number, not by coupon index, so two coupons sharing a number are
            // both compared with the same totals.
            Somas &s = somas[item.numero];
            s.bruto += bruto;
            s.liquido += item.atual.liquido;
        }
    }
    for (Cupom &cupom : m_cupons) {
        const auto s = somas.constFind(cupom.numero);
        // A cancelled coupon, or one without a live item, has nothing to be
        // rebuilt from.
        if (cupom.cancelado || s == somas.cend() || cupom.atual.valor == s->liquido)
            continue;
        // For example, items with gross 10 and 20 and net 9 and 18 give a subtotal of 30, a value
        // of 27 and a discount of 10.0000.
        cupom.atual = {s->bruto, percentualDeDesconto(s->liquido, s->bruto, 4), s->liquido};
    }
}

// Writes one changed row: its amounts, exact, and its id.
void grava(PreparedStatement &update, qint64 id, std::initializer_list<std::pair<const char *, Valor>> campos)
{
    // The same prepared statement serves every row. Each amount is bound as text with
    // Valor::kCasas places, so nothing is rounded on the way to the database.
    for (const auto &[coluna, valor] : campos)
        update.bind(QString::fromLatin1(coluna), valor.textoComPonto(Valor::kCasas));
    update.bind(QStringLiteral("id"), id);
    update.exec();
}

// Why a step failed, without the general introduction mensagemDeErro puts
// before unexpected failures: the printer's own message comes first.
QString motivo(std::exception_ptr erro)
{
    try {
        // The exception is rethrown only to be told apart by type. The application's types are
        // caught ahead of std::exception so that their own message is used.
        std::rethrow_exception(erro);
    } catch (const ErroMostrado &e) {
        return e.message();
    } catch (const DatabaseError &e) {
        return e.message();
    } catch (const ValorInvalido &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("memória insuficiente.");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erro desconhecido.");
    }
}

} // namespace

Valor percentualDeDesconto(Valor liquido, Valor bruto, int casas)
{
    // A zero gross gives a zero percentage instead of dividing by zero.
    if (bruto.isZero())
        return {};
    if (casas < 0 || casas > Valor::kCasas)
        throw ValorInvalido(QStringLiteral("Número de casas decimais inválido: %1").arg(casas));
    // (bruto - liquido) * 100 / bruto is 100 - liquido * 100 / bruto; one
    // exact division, rounded once at the places asked for.
    using Largo = __int128;
    Largo escala = 1;
    for (int i = 0; i < casas; ++i)
        escala *= 10;
    // The calculation works in Valor's millionths, widened to 128 bits so that the ×100 and
    // ×10^casas cannot overflow. For example, liquido 90 and bruto 100 at 2 places give numerador
    // 10,000,000 × 100 × 100 = 10^11 and denominador 10^8, so q = 1000, that is, 10.00%.
    const Largo numerador = (Largo(bruto.milionesimos()) - liquido.milionesimos()) * 100 * escala;
    const Largo denominador = bruto.milionesimos();
    Largo q = numerador / denominador;
    Largo resto = numerador % denominador;
    if (resto < 0)
        resto = -resto;
    // Rounds half away from zero. A remainder of at least half the divisor moves q one step in the
    // sign of the result.
    if (2 * resto >= (denominador < 0 ? -denominador : denominador))
        q += ((numerador < 0) != (denominador < 0)) ? -1 : 1;
    // q counts units of 10^-casas, and this turns it into millionths for Valor.
    const Largo milionesimos = q * (Valor::kEscala / qint64(escala));
    // A result outside the 64-bit range is refused rather than cut short.
    if (milionesimos >= std::numeric_limits<qint64>::max() || milionesimos <= std::numeric_limits<qint64>::min())
        throw ValorInvalido(QStringLiteral("Valor fora do limite de cálculo."));
    return Valor::deMilionesimos(qint64(milionesimos));
}

CorrecaoReducoesZ::CorrecaoReducoesZ(Database &CONEXAO, const Period &periodo) : m_db(CONEXAO), m_periodo(periodo) {}

ResultadoCorrecaoReducoes CorrecaoReducoesZ::executa()
{
    // Checked before any time limit or query, so an invalid period touches nothing.
    if (!m_periodo.isValid())
        throw ParametroInvalido(QStringLiteral("A data inicial deve ser anterior ou igual à data final."));
    // The limit holds for the whole run, both steps included, as long as this object lives.
    const TempoLimite limite(m_db, kTempoLimiteSegundos);
    // The result is cleared at the start, so each run reports only its own counts.
    m_resultado = {};
    for (const QString &nrFabricacao : impressoras()) {
        try {
            // The first printer that fails stops the run. The message carries its trimmed number
            // and the reason from motivo.
            corrigeImpressora(nrFabricacao);
        } catch (...) {
            throw ErroMostrado(QStringLiteral("Não foi possível corrigir a impressora %1: %2")
                                   .arg(nrFabricacao.trimmed(), motivo(std::current_exception())));
        }
        // A printer is counted only after its correction returns without throwing.
        ++m_resultado.impressoras;
    }
    try {
        // This runs after all printers. It sets only vlValor, so net totals and discounts stay as
        // the first step left them.
        valoresPelasNotas();
    } catch (...) {
        throw ErroMostrado(QStringLiteral("Não foi possível corrigir o valor dos itens pelas notas: ")
                           + motivo(std::current_exception()));
    }
    return m_resultado;
}

QStringList CorrecaoReducoesZ::impressoras()
{
    QStringList lista;
    Cursor c = m_db.cursor(QString::fromLatin1(kImpressoras), m_periodo.params());
    const int nr = c.coluna(QStringLiteral("nrFabricacao"));
    // The raw, untrimmed number is kept, and it is what corrigeImpressora binds as :nrFabricacao
    // in the day queries.
    while (c.next())
        lista << c.textoBruto(nr);
    return lista;
}

void CorrecaoReducoesZ::corrigeImpressora(const QString &nrFabricacao)
{
    int itens = 0, cupons = 0;
    // All days of one printer share a single transaction. The counts stay local and reach
    // m_resultado only if transaction returns.
    m_db.transaction([&] {
        PreparedStatement atualizaItem = m_db.prepare(QString::fromLatin1(kAtualizaItem));
        PreparedStatement atualizaCupom = m_db.prepare(QString::fromLatin1(kAtualizaCupom));
        // Both ends of the period are included, one DiaDaImpressora per day, read, decided in
        // memory and written before the next day is read.
        for (QDate dia = m_periodo.inicial; dia <= m_periodo.final; dia = dia.addDays(1)) {
            DiaDaImpressora d(m_db, nrFabricacao, dia);
            d.ajustaTotalizadores();
            d.recalculaCupons();
            for (const Item &item : d.itens()) {
                if (item.atual == item.lido)
                    continue;
                grava(atualizaItem, item.id,
                      {{"vlValor", item.atual.valor},
                       {"vlDesconto", item.atual.desconto},
                       {"vlValorTotalLiquido", item.atual.liquido}});
                ++itens;
            }
            for (const Cupom &cupom : d.cupons()) {
                if (cupom.atual == cupom.lido)
                    continue;
                grava(atualizaCupom, cupom.id,
                      {{"vlSubTotal", cupom.atual.subTotal},
                       {"vlDesconto", cupom.atual.desconto},
                       {"vlValor", cupom.atual.valor}});
                ++cupons;
            }
        }
    });
    m_resultado.itensAlterados += itens;
    m_resultado.cuponsAlterados += cupons;
}

void CorrecaoReducoesZ::valoresPelasNotas()
{
    int alterados = 0;
    m_db.transaction([&] {
        PreparedStatement atualiza = m_db.prepare(QString::fromLatin1(kUpdateValorDaNota));
        for (QDate dia = m_periodo.inicial; dia <= m_periodo.final; dia = dia.addDays(1)) {
            // Notes are matched over the whole period, while the items are limited to the one day
            // in dtDia and dtDiaSeguinte.
            SqlParams params = m_periodo.params();
            params.insert(QStringLiteral("dtDia"), dia);
            params.insert(QStringLiteral("dtDiaSeguinte"), dia.addDays(1));
            QList<std::pair<qint64, Valor>> novos;
            {
                Cursor c = m_db.cursor(QString::fromLatin1(kPrecoDasNotas), params);
                const int id = c.coluna(QStringLiteral("id")), valor = c.coluna(QStringLiteral("vlValor"));
                const int bruto = c.coluna(QStringLiteral("vlUnitario_Bruto"));
                // Rows come ordered by item id, so only the first row of each id is used, and
                // every later note match for the same item is skipped.
                qint64 anterior = 0;
                bool primeiro = true;
                while (c.next()) {
                    const qint64 item = c.inteiro(id);
                    if (!primeiro && item == anterior)
                        continue;
                    primeiro = false;
                    anterior = item;
                    const Valor preco = c.valor(bruto);
                    // Only items whose stored unit value differs from the note's price are queued
                    // for update.
                    if (preco != c.valor(valor))
                        novos.append({item, preco});
                }
            }
            // The updates run after the block above has closed the cursor over the same items.
            for (const auto &[item, preco] : std::as_const(novos)) {
                grava(atualiza, item, {{"vlValor", preco}});
                ++alterados;
            }
        }
    });
    m_resultado.itensPelaNota += alterados;
}

} // namespace orvel::sped::fiscal
