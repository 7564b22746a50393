/*
 * Writes the model 02 consumer-sale records of block C one day at a time. The TRegistroC300 path
 * uses carregaDia to read a day's notes and items into a map keyed by series. For each series it
 * writes a summary line, the cancelled numbers (TRegistroC310) and lines grouped by CST, CFOP and
 * rate (TRegistroC320). On profile B it also writes the product items of each group
 * (TRegistroC321). The TRegistroC350 path writes one line per non-cancelled note instead, followed
 * by that note's item lines (TRegistroC370) and one analytic line per item (TRegistroC390).
 */
#include "BlocoC.h"

#include "fields/Texto.h"
#include "sped/common/UnidadesDeclaradas.h"

#include <QMap>
#include <tuple>

namespace orvel::sped::fiscal {

namespace {

// Model 02 exits issued on the day bound as :dtInicial/:dtFinalMaisUm.
const char *const kNotasDeConsumidor =
    "L.dsModelo = '02' and T.dsStatus = 'C' and L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm";

// Document numbers in their natural order: numerically when both are digits
// only (98 before 100), as text otherwise.
bool numeroAntes(const QString &a, const QString &b)
{
    // If either number fails to parse as an unsigned integer (letters, or too large for
    // qulonglong), both fall back to text order, so "10A" sorts before "9" because '1' < '9'.
    bool numeroA = false, numeroB = false;
    const qulonglong na = a.toULongLong(&numeroA), nb = b.toULongLong(&numeroB);
    if (numeroA && numeroB)
        return na < nb;
    return a < b;
}

// Turns a negative amount into a default Valor(), so a unit price above the gross price never
// writes a negative discount.
Valor semNegativo(Valor v)
{
    return v.negativo() ? Valor() : v;
}

// One model 02 note of the day.
struct NotaDoDia {
    // The note's number as stored, compared with numeroAntes to find the series range.
    QString numero;
    bool cancelada = false;
    // valor is the note's value plus surcharge minus discount; pis and cofins are taken as stored.
    Valor valor, pis, cofins;
};

// One item of a model 02 note of the day.
struct ItemDoDia {
    qint64 cdProduto = 0;
    QString unidade, cst, cfop;
    Valor aliquota, quantidade, unitario, bruto, base, reducao, pis, cofins;
};

// One series of one day. notas includes cancelled notes; itens comes from a query that excludes
// them.
struct Serie {
    QList<NotaDoDia> notas;
    QList<ItemDoDia> itens;
};

// Runs two queries with the same day parameters and files each row under its series. Indexing the
// map with [] creates a series on first sight, so a series can hold items without notes; geraDia
// skips series with no notes.
QMap<QString, Serie> carregaDia(Database &CONEXAO, const Period &dia)
{
    QMap<QString, Serie> series;
    const SqlParams params = dia.params();
    {
        // The inner block ends this cursor's lifetime before the item cursor is opened.
        Cursor c = CONEXAO.cursor(QStringLiteral("select L.dsSerie, L.dsLancamento, L.dsCancelado, L.vlValor, "
                                                 "L.vlAcrescimo, L.vlDesconto, L.vlPIS, L.vlCOFINS from Lancto "
                                                 "L{nolock} inner join tplancto T{nolock} on T.cdTipo = L.cdTipo "
                                                 "where %1 order by L.dsSerie, L.dsLancamento")
                                      .arg(QString::fromLatin1(kNotasDeConsumidor)),
                                  params);
        // Note value example: vlValor 100 + vlAcrescimo 5 − vlDesconto 10 gives 95. Only "S" in
        // dsCancelado marks a note cancelled.
        while (c.next())
            series[c.texto(0)].notas.append({c.texto(1), c.texto(2) == u"S", c.valor(3) + c.valor(4) - c.valor(5),
                                             c.valor(6), c.valor(7)});
    }
    // A cancelled note adds nothing to the day, so neither do its items.
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select L.dsSerie, F.cdProduto, P.dsUnidade, P.dsSituacaoTributaria, F.dsCFOP, "
                       "F.nrAliquotaICMS, F.nrQtd, F.vlUnitario, F.vlUnitario_Bruto, F.nrBaseCalculoICMS, F.Red_Bc, "
                       "F.vlPIS, F.vlCOFINS ")
            + dosDocumentos(QStringLiteral("itelcto"),
                            QString::fromLatin1(kNotasDeConsumidor)
                                + QStringLiteral(" and coalesce(L.dsCancelado, '') <> 'S'"),
                            QStringLiteral("inner join produto P{nolock} on P.cdProduto = F.cdProduto"))
            + QStringLiteral(" order by F.cdProduto"),
        params);
    // Items arrive in product order, so each series' list is in product order as well.
    while (c.next())
        series[c.texto(0)].itens.append({c.inteiro(1), c.texto(2), c.textoBruto(3), c.texto(4), c.valor(5),
                                         c.valor(6), c.valor(7), c.valor(8), c.valor(9), c.valor(10), c.valor(11),
                                         c.valor(12)});
    // Series come back in series order, because QMap orders its keys.
    return series;
}

// The analytic lines of a day and series, each with the items of its own
// class grouped by product and unit.
QList<TRegistroC320::Analitico> analiticos(const QList<ItemDoDia> &itens)
{
    // Builds two maps with the same (CST, CFOP, rate) key. QMap ordering puts the lines in CST,
    // then CFOP, then rate order.
    const Valor cem = Valor::inteiro(100);
    QMap<std::tuple<QString, QString, Valor>, TRegistroC320::Analitico> porClasse;
    QMap<std::tuple<QString, QString, Valor>, QMap<std::pair<qint64, QString>, TRegistroC321::Item>> itensPorClasse;
    for (const ItemDoDia &i : itens) {
        const auto classe = std::make_tuple(i.cst, i.cfop, i.aliquota);
        // Operation value example: 3 units × 2,50 = 7,50.
        const Valor valor = i.quantidade * i.unitario;
        // ICMS example: base 7,50 × 18 / 100 = 1,35. It is computed once and added to both the
        // line and the item.
        const Valor icms = i.base * i.aliquota / cem;
        TRegistroC320::Analitico &a = porClasse[classe];
        a.CST_ICMS = i.cst;
        a.CFOP = i.cfop;
        a.ALIQ_ICMS = i.aliquota;
        a.VL_OPR += valor;
        a.VL_BC_ICMS += i.base;
        a.VL_ICMS += icms;
        // reducao is a percentage of the operation value: 7,50 × 20 / 100 = 1,50.
        a.VL_RED_BC += valor * i.reducao / cem;
        // A product sold in two units in the same class gives two items, because the key is
        // (product, unit).
        TRegistroC321::Item &p = itensPorClasse[classe][{i.cdProduto, i.unidade}];
        p.cdProduto = i.cdProduto;
        p.unidade = i.unidade;
        p.QTD += i.quantidade;
        p.VL_ITEM += valor;
        // Discount is quantity × (gross − net unit): 3 × (3,00 − 2,50) = 1,50. It can go negative
        // here and is clamped only when written.
        p.VL_DESC += i.quantidade * (i.bruto - i.unitario);
        p.VL_BC_ICMS += i.base;
        p.VL_ICMS += icms;
        p.VL_PIS += i.pis;
        p.VL_COFINS += i.cofins;
    }
    QList<TRegistroC320::Analitico> linhas;
    for (auto it = porClasse.begin(); it != porClasse.end(); ++it) {
        // The class's items are attached in (product, unit) order. The class key always exists in
        // itensPorClasse, because both maps are filled in the same loop.
        it->itens = itensPorClasse.value(it.key()).values();
        linhas << *it;
    }
    return linhas;
}

} // namespace

void TRegistroC300::Gerar(Database &CONEXAO, const Period &periodo, const QString &IND_PERFIL,
                          const Progress &progresso, EscritorSped &escritor)
{
    // percorreDias calls geraDia once per day of the period and passes along the progress range.
    percorreDias(periodo, progresso, [&](const Period &dia) { geraDia(CONEXAO, dia, IND_PERFIL, escritor); });
}

void TRegistroC300::geraDia(Database &CONEXAO, const Period &dia, const QString &IND_PERFIL, EscritorSped &escritor)
{
    const QMap<QString, Serie> series = carregaDia(CONEXAO, dia);
    for (auto it = series.cbegin(); it != series.cend(); ++it) {
        const QList<NotaDoDia> &notas = it->notas;
        if (notas.isEmpty())
            continue;
        // Both range ends start at the first note and then widen through numeroAntes. Cancelled
        // notes are checked before the continue, so they still count in the range.
        QString primeira = notas.first().numero, ultima = primeira;
        Valor total, pis, cofins;
        QStringList canceladas;
        for (const NotaDoDia &n : notas) {
            if (numeroAntes(n.numero, primeira))
                primeira = n.numero;
            if (numeroAntes(ultima, n.numero))
                ultima = n.numero;
            // A cancelled note adds nothing to the day: neither its value nor
            // its PIS/COFINS, as its items are left out of C321.
            if (n.cancelada) {
                canceladas << n.numero;
                continue;
            }
            total += n.valor;
            pis += n.pis;
            cofins += n.cofins;
        }
        // The day's own start date fills the date field, since every note in the series belongs to
        // that one day.
        escreve(escritor, linha()
                              .add("02")
                              .add(it.key())
                              .add(QString())
                              .add(primeira)
                              .add(ultima)
                              .addData(dia.inicial)
                              .addValor(total)
                              .addValor(pis)
                              .addValor(cofins)
                              .add(QString()));
        // Cancelled numbers are written right after their series line and before its analytic
        // lines.
        FRegistroC310.Gerar(canceladas, escritor);
        // Items are listed under each analytic line only when the profile is B.
        FRegistroC320.Gerar(analiticos(it->itens), IND_PERFIL == u"B", escritor);
    }
}

void TRegistroC310::Gerar(const QStringList &cancelados, EscritorSped &escritor)
{
    // One line per cancelled number, in the order the note query returned them (series, then
    // number as text).
    for (const QString &numero : cancelados)
        escreve(escritor, linha().add(numero));
}

void TRegistroC320::Gerar(const QList<Analitico> &linhas, bool comItens, EscritorSped &escritor)
{
    for (const Analitico &a : linhas) {
        escreve(escritor, linha()
                              .add(a.CST_ICMS)
                              .add(a.CFOP)
                              .addValor(a.ALIQ_ICMS)
                              .addValor(a.VL_OPR)
                              .addValor(a.VL_BC_ICMS)
                              .addValor(a.VL_ICMS)
                              .addValor(a.VL_RED_BC)
                              .add(QString()));
        // The items follow immediately under their own analytic line.
        if (comItens)
            FRegistroC321.Gerar(a.itens, escritor);
    }
}

void TRegistroC321::Gerar(const QList<Item> &itens, EscritorSped &escritor)
{
    // Quantity is written with three decimals, and the unit goes through grafiaDaUnidade so it is
    // spelled the same way as in the unit records.
    for (const Item &i : itens)
        escreve(escritor, linha()
                              .add(i.cdProduto)
                              .addDecimal(i.QTD, 3)
                              .add(grafiaDaUnidade(i.unidade))
                              .addValor(i.VL_ITEM)
                              .addValor(semNegativo(i.VL_DESC))
                              .addValor(i.VL_BC_ICMS)
                              .addValor(i.VL_ICMS)
                              .addValor(i.VL_PIS)
                              .addValor(i.VL_COFINS));
}

void TRegistroC350::Gerar(Database &CONEXAO, const Period &periodo, const Progress &progresso,
                          EscritorSped &escritor)
{
    // Every query of this path adds the not-cancelled filter, so cancelled notes write nothing
    // here.
    const QString notas = QString::fromLatin1(kNotasDeConsumidor) + QStringLiteral(" and coalesce(L.dsCancelado, '') <> 'S'");
    percorreDias(periodo, progresso, [&](const Period &dia) {
        const SqlParams params = dia.params();
        // The day's items are loaded into m_itens before the notes are read, so that each note
        // below can look up its own items.
        carregaItens(m_itens, CONEXAO, notas, params);
        Cursor c = CONEXAO.cursor(QStringLiteral("select L.dsLancamento, L.dsStatus, L.cdPessoa, L.dsSerie, "
                                                 "L.dtEmissao, L.vlValor, L.vlAcrescimo, L.vlDesconto, L.vlPIS, "
                                                 "L.vlCOFINS from Lancto L{nolock} inner join tplancto T{nolock} on "
                                                 "T.cdTipo = L.cdTipo where %1 order by L.dsSerie, L.dsLancamento")
                                      .arg(notas),
                                  params);
        // The key columns are located once per cursor and then read on every row.
        const ColunasChave chave = ColunasChave::de(c);
        while (c.next()) {
            // Columns 5, 6 and 7 are value, surcharge and discount. Example: 100 + 5 − 10 = 95 is
            // the second amount written.
            const Valor valor = c.valor(5);
            escreve(escritor, linha()
                                  .add(c.texto(3))
                                  .add(QString())
                                  .add(SomenteNumeros(c.textoBruto(0)))
                                  .addData(c.data(4))
                                  .add(QString())
                                  .addValor(valor)
                                  .addValor(valor + c.valor(6) - c.valor(7))
                                  .addValor(c.valor(7))
                                  .addValor(c.valor(8))
                                  .addValor(c.valor(9))
                                  .add(QString()));
            // The note's items by its stored key, never by its printed number.
            const QList<ItemDocumento> itens = m_itens.de(ChaveDocumento::da(c, chave));
            // Each item gives one TRegistroC370 line and then one TRegistroC390 line of its own,
            // both from the same list.
            FRegistroC370.Gerar(itens, escritor);
            FRegistroC390.Gerar(itens, escritor);
        }
    });
}

void TRegistroC370::Gerar(const QList<ItemDocumento> &itens, EscritorSped &escritor)
{
    // Item value is quantity × net unit. The discount is quantity × (gross − net), clamped at zero
    // by semNegativo.
    for (const ItemDocumento &i : itens)
        escreve(escritor, linha()
                              .add(i.nrNumeroItem)
                              .add(i.cdProduto)
                              .addDecimal(i.nrQtd, 3)
                              .add(grafiaDaUnidade(i.unidadeProduto))
                              .addValor(i.nrQtd * i.vlUnitario)
                              .addValor(semNegativo(i.nrQtd * (i.vlUnitario_Bruto - i.vlUnitario))));
}

// Writes one line per item, with no grouping by class. ICMS is base × rate / 100, and the
// reduction is a percentage of the item value.
void TRegistroC390::Gerar(const QList<ItemDocumento> &itens, EscritorSped &escritor)
{
    const Valor cem = Valor::inteiro(100);
    for (const ItemDocumento &i : itens) {
        const Valor valor = i.nrQtd * i.vlUnitario;
        escreve(escritor, linha()
                              .add(i.dsSituacaoTributaria)
                              .add(i.dsCFOP)
                              .addValor(i.nrAliquotaICMS)
                              .addValor(valor)
                              .addValor(i.nrBaseCalculoICMS)
                              .addValor(i.nrBaseCalculoICMS * i.nrAliquotaICMS / cem)
                              .addValor(valor * i.Red_Bc / cem)
                              .add(QString()));
    }
}

} // namespace orvel::sped::fiscal
