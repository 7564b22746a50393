#include "TSintegra.h"

#include "LeiauteSintegra.h"
#include "fields/Texto.h"
#include "sped/common/ChaveDocumento.h"

#include <QHash>
#include <algorithm>

// The records of sales to consumers (fiscal printers and consumer sales
// notes) and of the inventory.

namespace orvel::sintegra {

namespace {

// The printers' serial numbers join their reductions and totalizers the
// way the server compares them.
using sped::comoNoServidor;

// A number kept as text (a COO, a note number): its digits without leading
// zeros, so that two of them compare as numbers by length, then digit by
// digit, however long they are.
QString numeroDe(const QString &texto)
{
    QString digitos = SomenteNumeros(texto);
    qsizetype zeros = 0;
    while (zeros < digitos.size() - 1 && digitos.at(zeros) == u'0')
        ++zeros;
    return digitos.mid(zeros);
}

bool menorNumero(const QString &a, const QString &b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The smallest and largest of numbers seen one at a time.
struct Faixa {
    QString primeiro, ultimo;

    void inclui(const QString &texto)
    {
        const QString n = numeroDe(texto);
        if (n.isEmpty())
            return;
        if (primeiro.isEmpty() || menorNumero(n, primeiro))
            primeiro = n;
        if (ultimo.isEmpty() || menorNumero(ultimo, n))
            ultimo = n;
    }
};

struct ReducaoDoDia {
    QString serie, chave; // as stored, and as compared
    QDate dia;
    QString numeroEcf, crz, cro;
    Valor vendaBruta, totalGeral;
};

struct Totalizador {
    QString situacao;
    Valor valor;
};

using DiaDaImpressora = std::pair<QString, QDate>;

// The own consumer sales notes (model 02) of the month.
const char *const kNotasAoConsumidor =
    "L.dsEmitente = 'P' and L.dsModelo = '02' and L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm";

const char *const kItensDasNotas = "from Lancto L{nolock} join itelcto I{nolock} on I.dsLancamento = L.dsLancamento "
                                   "and I.dsStatus = L.dsStatus and I.cdPessoa = L.cdPessoa ";

} // namespace

QString situacaoTotalizador(const QString &codigo)
{
    const QString c = codigo.trimmed();
    const QStringView inicio = QStringView(c).left(2);
    if (inicio == u"Ca")
        return QStringLiteral("CANC");
    if (inicio == u"DT")
        return QStringLiteral("DESC");
    if (inicio == u"F1" || inicio == u"I1" || inicio == u"N1")
        return inicio.left(1).toString();
    if (inicio.size() == 2 && inicio.at(0) == u'0' && inicio.at(1) >= u'1' && inicio.at(1) <= u'9')
        return c.mid(3, 4);
    return {};
}

void TRegistro60Mestre::Gerar(ContextoSintegra &ctx)
{
    // The month's reductions first (a few per printer and day), with the
    // smallest and largest COO of each printer over the month.
    QList<ReducaoDoDia> reducoes;
    QHash<QString, Faixa> coos;
    {
        Cursor c = ctx.db.cursor(
            QStringLiteral("select distinct R2.nrFabricacao, R2.dtMovimento, R2.dsCrz, R2.dsCRO, R2.dsCoo, "
                           "R2.vlVendaBrutaDiaria, R2.vlTotalizadorGeral, (select max(R1.dsNumeroEcf) from "
                           "ReducaoZ_R1 R1{nolock} where R1.nrFabricacao = R2.nrFabricacao) as dsNumeroEcf "
                           "from ReducaoZ_R2 R2{nolock} where R2.dtMovimento >= :dtInicial and "
                           "R2.dtMovimento < :dtFinalMaisUm"),
            ctx.p.periodo.params());
        while (c.next()) {
            const QString serie = c.texto(0);
            const QString chave = comoNoServidor(c.textoBruto(0));
            coos[chave].inclui(c.texto(4));
            reducoes.append({serie, chave, c.data(1), c.texto(7), c.texto(2), c.texto(3), c.valor(5), c.valor(6)});
        }
    }
    std::stable_sort(reducoes.begin(), reducoes.end(), [](const ReducaoDoDia &a, const ReducaoDoDia &b) {
        if (a.dia != b.dia)
            return a.dia < b.dia;
        const QString na = numeroDe(a.numeroEcf), nb = numeroDe(b.numeroEcf);
        if (na != nb)
            return menorNumero(na, nb);
        return a.chave < b.chave;
    });

    // The totalizers of every day of the month, found by the printer's
    // serial as stored. Those without a situation (AT, OPNF, ...) have no
    // record 60A: a blank situation is not a line the layout accepts.
    QHash<DiaDaImpressora, QList<Totalizador>> totalizadores;
    {
        Cursor c = ctx.db.cursor(
            QStringLiteral("select R3.nrFabricacao, R3.dtMovimento, R3.dsCodTotalizadorParcial, R3.nrValorAcumulado "
                           "from ReducaoZ_R3 R3{nolock} where R3.dtMovimento >= :dtInicial and "
                           "R3.dtMovimento < :dtFinalMaisUm and R3.nrValorAcumulado > 0 "
                           "order by R3.nrFabricacao, R3.dtMovimento, R3.dsCodTotalizadorParcial"),
            ctx.p.periodo.params());
        while (c.next()) {
            const QString situacao = situacaoTotalizador(c.texto(2));
            if (!situacao.isEmpty())
                totalizadores[{comoNoServidor(c.textoBruto(0)), c.data(1)}].append({situacao, c.valor(3)});
        }
    }

    for (const ReducaoDoDia &r : std::as_const(reducoes)) {
        const QString documento =
            QStringLiteral("redução Z do dia %1 do ECF %2").arg(r.dia.toString(QStringLiteral("dd/MM/yyyy")), r.serie);
        const Faixa &coo = coos[r.chave];
        ctx.escritor.escreve(leiaute::k60M,
                             {r.dia, r.serie, r.numeroEcf, coo.primeiro, coo.ultimo, r.crz, r.cro, r.vendaBruta,
                              r.totalGeral},
                             documento);
        for (const Totalizador &t : totalizadores.value({r.chave, r.dia}))
            ctx.escritor.escreve(leiaute::k60A, {r.dia, r.serie, t.situacao, t.valor}, documento);
    }
}

void TRegistro60R::Gerar(ContextoSintegra &ctx)
{
    // Items cancelled on the coupon were never sold.
    Cursor c = ctx.db.cursor(
        QStringLiteral("select R5.dsCodigoProduto, R5.dsCodTotalizadorParcial, sum(coalesce(R5.nrQtd, 0)) as qtd, "
                       "sum(coalesce(R5.vlValorTotalLiquido, 0)) as valor, "
                       "sum(coalesce(R5.nrBaseCalculoICMS, 0)) as base from ReducaoZ_R5 R5{nolock} "
                       "where R5.dtMovimento >= :dtInicial and R5.dtMovimento < :dtFinalMaisUm and "
                       "coalesce(R5.dsIndicadorCancelamento, '') <> 'S' "
                       "group by R5.dsCodigoProduto, R5.dsCodTotalizadorParcial "
                       "order by R5.dsCodigoProduto, R5.dsCodTotalizadorParcial"),
        ctx.p.periodo.params());
    while (c.next())
        ctx.escritor.escreve(leiaute::k60R,
                             {ctx.p.periodo.inicial, c.texto(0), c.valor(2), c.valor(3), c.valor(4),
                              situacaoTotalizador(c.texto(1))},
                             QStringLiteral("produto %1 dos cupons fiscais").arg(c.texto(0)));
}

void TRegistro61::Gerar(ContextoSintegra &ctx)
{
    // The first and last numbers of each series in the month, compared as
    // numbers (a pad that reaches 100 after 99 ends at 100).
    QHash<QString, Faixa> numeros;
    {
        Cursor c = ctx.db.cursor(QStringLiteral("select L.dsSerie, L.dsLancamento from Lancto L{nolock} where ")
                                     + QString::fromLatin1(kNotasAoConsumidor),
                                 ctx.p.periodo.params());
        while (c.next())
            numeros[comoNoServidor(c.texto(0))].inclui(c.texto(1));
    }

    Cursor c = ctx.db.cursor(
        QStringLiteral("select L.dtEmissao, L.dsModelo, L.dsSerie, L.dsLancamento, L.dsStatus, L.cdPessoa, "
                       "I.nrAliquotaICMS as aliquota, sum(coalesce(I.vlUnitario, 0) * coalesce(I.nrQtd, 0)) as total, "
                       "sum(coalesce(I.nrBaseCalculoIcms, 0)) as base, "
                       "sum(coalesce(I.nrBaseCalculoIcms, 0) * coalesce(I.nrAliquotaICMS, 0) / 100) as icms ")
            + QString::fromLatin1(kItensDasNotas) + QStringLiteral("where ") + QString::fromLatin1(kNotasAoConsumidor)
            + QStringLiteral(" group by L.dtEmissao, L.dsModelo, L.dsSerie, L.dsLancamento, L.dsStatus, L.cdPessoa, "
                             "I.nrAliquotaICMS order by L.dtEmissao, L.dsSerie, L.dsLancamento, L.dsStatus, "
                             "L.cdPessoa, aliquota"),
        ctx.p.periodo.params());
    while (c.next()) {
        const Faixa &serie = numeros[comoNoServidor(c.texto(2))];
        ctx.escritor.escreve(leiaute::k61,
                             {c.data(0), c.texto(1), c.texto(2), serie.primeiro, serie.ultimo, c.valor(7), c.valor(8),
                              c.valor(9), Valor(), Valor(), c.valor(6)},
                             QStringLiteral("nota de venda a consumidor %1 série %2").arg(c.texto(3), c.texto(2)));
    }
}

void TRegistro61R::Gerar(ContextoSintegra &ctx)
{
    Cursor c = ctx.db.cursor(
        QStringLiteral("select I.cdProduto, I.nrAliquotaICMS as aliquota, sum(coalesce(I.nrQtd, 0)) as qtd, "
                       "sum(coalesce(I.vlUnitario, 0) * coalesce(I.nrQtd, 0)) as total, "
                       "sum(coalesce(I.nrBaseCalculoIcms, 0)) as base ")
            + QString::fromLatin1(kItensDasNotas)
            + QStringLiteral("join produto P{nolock} on P.cdProduto = I.cdProduto where ")
            + QString::fromLatin1(kNotasAoConsumidor)
            + QStringLiteral(" group by I.cdProduto, I.nrAliquotaICMS order by I.cdProduto, aliquota"),
        ctx.p.periodo.params());
    while (c.next())
        ctx.escritor.escreve(leiaute::k61R,
                             {ctx.p.periodo.inicial, c.texto(0), c.valor(2), c.valor(3), c.valor(4), c.valor(1)},
                             QStringLiteral("produto %1 das notas de venda a consumidor").arg(c.texto(0)));
}

void TRegistro74::Gerar(ContextoSintegra &ctx)
{
    if (!ctx.p.inventario)
        return;
    // The stock counted at the end of the month before the file's, kept
    // under that month as the number mmyyyy.
    const QDate fimDoInventario = ctx.p.periodo.inicial.addDays(-1);
    const Empresa e = leEmpresa(ctx.db);
    const QString inscricao = SomenteLetrasNumeros(e.inscricao);
    Cursor c = ctx.db.cursor(
        QStringLiteral("select I.cdProduto, I.nrQtdContab, I.vlCompra, I.nrIpi, I.nrFrete "
                       "from ite_inventario I{nolock} where I.ano = :ano order by I.cdProduto"),
        {{QStringLiteral("ano"), fimDoInventario.month() * 10000 + fimDoInventario.year()}});
    const Valor cem = Valor::inteiro(100);
    while (c.next()) {
        const Valor quantidade = c.valor(1), compra = c.valor(2);
        const Valor valor = quantidade * (compra + compra * c.valor(3) / cem + compra * c.valor(4) / cem);
        ctx.escritor.escreve(leiaute::k74, {fimDoInventario, c.texto(0), quantidade, valor, e.cgc, inscricao, e.uf},
                             QStringLiteral("produto %1 do inventário").arg(c.texto(0)));
    }
}

} // namespace orvel::sintegra
