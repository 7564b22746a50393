/*
 * Builds fixed-width text files of a fiscal printer's memory, one per printer and per day of a
 * month that has a Z reduction, and writes them into a folder. escreveMemoriaEcf reads the
 * printers from ReducaoZ_R1 and, for each printer, that month's reductions from ReducaoZ_R2. For
 * each reduction an Escritor turns it into lines, reading the day's totalizers (R3), coupons (R4)
 * and items (R5) for the same serial over a one-day period. The helpers x, n and data format every
 * field, so the width of each register comes only from the widths passed to them.
 */
#include "DemoMemoriaEcf.h"

#include "config/GravacaoSegura.h"
#include "fields/Texto.h"

#include <QDir>
#include <QMap>

namespace orvel::demo {

namespace {

// Field forms of the registers: X text left-aligned and filled with blanks,
// N digits right-aligned and filled with zeros.
QString x(const QString &texto, int largura)
{
    // Cuts first and then pads, so a longer text is truncated: x("ABC", 2) gives "AB", and x("AB",
    // 4) gives "AB" followed by two blanks.
    return texto.left(largura).leftJustified(largura, u' ');
}

QString n(qint64 valor, int largura)
{
    // Pads with zeros to at least largura digits but never cuts, so a wider value makes the field
    // longer: n(42, 6) gives "000042", while n(1234567, 6) stays "1234567".
    return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0'));
}

QString n(const QString &digitos, int largura)
{
    // Keeps the rightmost largura characters of what SomenteNumeros returns, so extra leading
    // digits are dropped: "12345" at width 3 gives "345", and "7" at width 3 gives "007".
    return SomenteNumeros(digitos).right(largura).rightJustified(largura, u'0');
}

// An amount with `casas` implied decimals.
QString n(const Valor &v, int largura, int casas = 2)
{
    // escala is 10 to the power of Valor::kCasas minus casas, so dividing the millionths by it
    // leaves an integer in units of 10^-casas. Rounding to casas first means the division drops
    // only zeros. With kCasas 6 and casas 2: 12.35 is 12350000 millionths, divided by 10000 gives
    // 1235.
    qint64 escala = 1;
    for (int i = casas; i < Valor::kCasas; ++i)
        escala *= 10;
    return n(v.arredonda(casas).milionesimos() / escala, largura);
}

QString data(const QDate &d)
{
    // Gives eight digits, year then month then day, with no separators. An invalid QDate gives an
    // empty string, which nothing here pads.
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// serie is the fabrication number that every query filters on and that names the printer's files.
struct Impressora {
    QString serie, numero, modelo, marca;
};

// crz, coo and cro stay as text here; linhas parses them with toLongLong, so a non-numeric value
// becomes 0.
struct Reducao {
    QDate dia;
    QString crz, coo, cro, usuario, hora, parametro;
    QDate emissao;
    Valor venda, gt;
};

struct Item {
    QString produto, descricao, unidade, totalizador;
    Valor quantidade, unitario, desconto, liquido, cancelado;
    bool itemCancelado = false;
};

// cancelado is true only for the exact text "S"; itens starts empty and is filled by cupons() from
// the R5 rows with the same COO.
struct Cupom {
    QString coo, documento;
    Valor subTotal, valor;
    bool cancelado = false;
    QList<Item> itens;
};

class Escritor {
public:
    // Holds references to db and ecf, so both must outlive the writer; escreveMemoriaEcf passes
    // the printer from its loop.
    Escritor(Database &db, const Impressora &ecf, const QString &cnpj) : m_db(db), m_ecf(ecf), m_cnpj(cnpj) {}
    QStringList linhas(const Reducao &r);

private:
    // Serial, additional memory, model and user: how most registers start.
    QString identificacao(const Reducao &r) const
    {
        return x(m_ecf.serie, 20) + u' ' + x(m_ecf.modelo, 20) + n(r.usuario, 2);
    }
    QList<Cupom> cupons(const Reducao &r);

    Database &m_db;
    const Impressora &m_ecf;
    QString m_cnpj;
};

// Works in two passes: first the day's R4 coupons in id order, indexing each by COO, then the R5
// items attached to their coupon by COO. An item whose COO has no coupon is skipped. If two
// coupons share a COO, porCoo keeps the later index, so all the items go to that coupon.
QList<Cupom> Escritor::cupons(const Reducao &r)
{
    SqlParams p{{QStringLiteral("nr"), m_ecf.serie}};
    Period{r.dia, r.dia}.bind(p);
    QList<Cupom> cupons;
    QMap<QString, int> porCoo;
    {
        Cursor c = m_db.cursor(QStringLiteral("select dsCoo, dsCNPJ_CPF, vlSubTotal, vlValor, dsIndicadorCancelamento "
                                              "from ReducaoZ_R4 where nrFabricacao = :nr and dtMovimento >= "
                                              ":dtInicial and dtMovimento < :dtFinalMaisUm order by id"),
                               p);
        while (c.next()) {
            porCoo.insert(c.texto(0), int(cupons.size()));
            cupons.append({c.texto(0), c.texto(1), c.valor(2), c.valor(3), c.texto(4) == u"S", {}});
        }
    }
    Cursor c = m_db.cursor(
        QStringLiteral("select dsCoo, dsCodigoProduto, dsproduto, nrQtd, dsUND, vlValor, vlDesconto, "
                       "vlValorTotalLiquido, dsCodTotalizadorParcial, dsIndicadorCancelamento, vlValorCancelamento "
                       "from ReducaoZ_R5 where nrFabricacao = :nr and dtMovimento >= :dtInicial and dtMovimento < "
                       ":dtFinalMaisUm order by id"),
        p);
    while (c.next()) {
        const auto cupom = porCoo.constFind(c.texto(0));
        if (cupom == porCoo.cend())
            continue;
        cupons[*cupom].itens.append({c.texto(1), c.texto(2), c.texto(4), c.texto(8), c.valor(3), c.valor(5),
                                     c.valor(6), c.valor(7), c.valor(10), c.texto(9) == u"S"});
    }
    return cupons;
}

QStringList Escritor::linhas(const Reducao &r)
{
    QStringList l;
    const QString tipoEcf = x(QStringLiteral("ECF-IF"), 7);
    // The counters are parsed once. E11 and E16 give cooFinal + 1 as the COO that follows the
    // reduction.
    const qint64 cro = r.cro.toLongLong(), crz = r.crz.toLongLong(), cooFinal = r.coo.toLongLong();
    // E01: the printer, the program that read it and the days of the file.
    l << QStringLiteral("E01") + x(m_ecf.serie, 20) + u' ' + tipoEcf + x(m_ecf.marca, 20) + x(m_ecf.modelo, 20)
             + x(QStringLiteral("01.00.05"), 10) + data(r.dia.addYears(-2)) + QStringLiteral("080000")
             + n(m_ecf.numero, 3) + n(m_cnpj, 14) + QStringLiteral("001") + n(cro, 6) + n(cro, 6) + data(r.dia)
             + data(r.dia) + QStringLiteral("0104");
    // E11: the counters and the grand total after the day's reduction.
    l << QStringLiteral("E11") + x(m_ecf.serie, 20) + u' ' + tipoEcf + x(m_ecf.marca, 20) + x(m_ecf.modelo, 20)
             + n(cro, 6) + n(crz, 6) + n(cooFinal + 1, 6) + n(0, 6) + n(0, 6) + n(0, 6) + n(0, 2) + n(r.gt, 13)
             + data(r.dia) + QStringLiteral("220000");
    // E12: the Z reduction.
    l << QStringLiteral("E12") + identificacao(r) + n(crz, 6) + n(cooFinal, 6) + n(cro, 6) + data(r.dia)
             + data(r.emissao) + QString(r.hora).remove(u':').rightJustified(6, u'0') + n(r.venda, 14)
             + x(r.parametro, 1);
    // E13: its partial totalizers, in the order they were stored.
    {
        SqlParams p{{QStringLiteral("nr"), m_ecf.serie}};
        Period{r.dia, r.dia}.bind(p);
        Cursor c = m_db.cursor(QStringLiteral("select dsCodTotalizadorParcial, nrValorAcumulado from ReducaoZ_R3 "
                                              "where nrFabricacao = :nr and dtMovimento >= :dtInicial and "
                                              "dtMovimento < :dtFinalMaisUm order by rowid"),
                               p);
        // Writes one E13 per R3 row of the day, in rowid order, so the totalizers appear in the
        // order they were inserted.
        while (c.next())
            l << QStringLiteral("E13") + identificacao(r) + n(crz, 6) + x(c.texto(0), 7) + n(c.valor(1), 13);
    }
    // E14 the coupons, E15 their items, E16 the reduction's own document,
    // E21 what each coupon was paid with.
    const QList<Cupom> lista = cupons(r);
    // i + 1 is the coupon's position in the day's list. E15 and E21 use the same index, so their
    // sequence numbers match the coupon's E14.
    for (int i = 0; i < lista.size(); ++i) {
        const Cupom &c = lista[i];
        l << QStringLiteral("E14") + identificacao(r) + n(i + 1, 6) + n(c.coo, 6) + data(r.dia) + n(c.subTotal, 14)
                 + n(0, 13) + u'V' + n(0, 13) + u'V' + n(c.valor, 14) + (c.cancelado ? u'S' : u'N') + n(0, 13)
                 + u'D' + x(QString(), 40) + n(c.documento, 14);
    }
    // Items are numbered from 1 within each coupon. Quantities use 3 implied decimals, and the
    // cancelled quantity is zero unless the item is cancelled.
    for (int i = 0; i < lista.size(); ++i) {
        const Cupom &c = lista[i];
        for (int k = 0; k < c.itens.size(); ++k) {
            const Item &t = c.itens[k];
            l << QStringLiteral("E15") + identificacao(r) + n(c.coo, 6) + n(i + 1, 6) + n(k + 1, 3)
                     + x(t.produto, 14) + x(t.descricao, 100) + n(t.quantidade, 7, 3) + x(t.unidade, 3)
                     + n(t.unitario, 8) + n(t.desconto, 8) + n(0, 8) + n(t.liquido, 14) + x(t.totalizador, 7)
                     + (t.itemCancelado ? u'S' : u'N') + n(t.itemCancelado ? t.quantidade : Valor(), 7, 3)
                     + n(t.cancelado, 13) + n(0, 13) + QStringLiteral("T32");
        }
    }
    // Only one E16 is written, after all the items: the document of the reduction itself, marked
    // RZ.
    l << QStringLiteral("E16") + identificacao(r) + n(cooFinal + 1, 6) + n(0, 6) + n(0, 6) + n(0, 4) + n(crz, 6)
             + QStringLiteral("RZ") + data(r.emissao) + QString(r.hora).remove(u':').rightJustified(6, u'0');
    // Records each coupon as a single cash payment of its full value, in the same order and
    // numbering as E14.
    for (int i = 0; i < lista.size(); ++i) {
        const Cupom &c = lista[i];
        l << QStringLiteral("E21") + identificacao(r) + n(c.coo, 6) + n(i + 1, 6) + n(0, 6)
                 + x(QStringLiteral("Dinheiro"), 15) + n(c.valor, 13) + u'N' + n(0, 13);
    }
    return l;
}

} // namespace

// Files come out per printer in serial order, then per day. With no printers or no reductions the
// result is empty, but the folder is still created.
QStringList escreveMemoriaEcf(Database &db, const QDate &mes, const QString &pasta)
{
    const Period periodo = Period::month(mes.year(), mes.month());
    const QString cnpj = db.scalar(QStringLiteral("select dsCGC from configuracao")).toString();
    QList<Impressora> impressoras;
    {
        Cursor c = db.cursor(QStringLiteral("select nrFabricacao, dsNumeroEcf, dsModeloEcf, dsMarcaECF from "
                                            "ReducaoZ_R1 order by nrFabricacao"));
        while (c.next())
            impressoras.append({c.texto(0), c.texto(1), c.texto(2), c.texto(3)});
    }
    // Creates the folder and any missing parents; the result is not checked, so a failure shows up
    // when the first file is written.
    QDir().mkpath(pasta);
    QStringList arquivos;
    for (const Impressora &ecf : std::as_const(impressoras)) {
        QList<Reducao> reducoes;
        {
            SqlParams p = periodo.params();
            p.insert(QStringLiteral("nr"), ecf.serie);
            Cursor c = db.cursor(QStringLiteral("select dtMovimento, dsCrz, dsCoo, dsCRO, dsNumeroUsuario, "
                                                "dsHrEmissao, dsParametroECF, dtEmissao, vlVendaBrutaDiaria, "
                                                "vlTotalizadorGeral from ReducaoZ_R2 where nrFabricacao = :nr and "
                                                "dtMovimento >= :dtInicial and dtMovimento < :dtFinalMaisUm order "
                                                "by dtMovimento"),
                                 p);
            while (c.next())
                reducoes.append({c.data(0), c.texto(1), c.texto(2), c.texto(3), c.texto(4), c.texto(5), c.texto(6),
                                 c.data(7), c.valor(8), c.valor(9)});
        }
        Escritor escritor(db, ecf, cnpj);
        for (const Reducao &r : std::as_const(reducoes)) {
            // Two reductions of one printer on the same day give the same name, and the name then
            // appears twice in the returned list.
            const QString arquivo = QDir(pasta).filePath(ecf.serie + u'_' + data(r.dia) + QStringLiteral(".txt"));
            const QStringList linhas = escritor.linhas(r);
            // Lines are joined with CR LF, with one more after the last line, then encoded as
            // Latin-1; characters outside Latin-1 become '?'.
            gravaArquivo(arquivo, (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(),
                         QStringLiteral("Não foi possível gravar o arquivo da memória do ECF %1:").arg(arquivo));
            arquivos << arquivo;
        }
    }
    return arquivos;
}

} // namespace orvel::demo
