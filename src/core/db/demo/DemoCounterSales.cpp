#include "DemoBuilder.h"
#include "DocumentWriter.h"

#include <algorithm>

namespace orvel::demo {

// A fiscal printer (ECF) and its counters as the month goes by: CRO counts
// its restarts, CRZ its Z reductions, COO every document it prints, and the
// grand total (GT) every gross sale it ever registered.
struct ImpressoraFiscal {
    QString fabricacao; // serial number
    QString numero;     // the shop's number for it
    QString modelo;
    int cro = 0;
    int crz = 0;
    int coo = 0;
    Valor gt;
    QList<QDate> dias;
};

namespace {

constexpr int kTipoVendaConsumidor = 4;

// The printers' ICMS totalizers: taxed goods by the position of their rate
// in the printer (01 18%, 02 12%, 03 7%), then substitution, exempt and not
// taxed. A Z reduction lists them all, with zero when nothing was sold.
const char *const kTotalizadoresIcms[] = {"01T1800", "02T1200", "03T0700", "F1", "I1", "N1"};

const char *const kModelosEcf[] = {"MP-4000 TH FI", "MP-4200 TH FI II"};

QString totalizadorDe(const Produto &p)
{
    const QLatin1String codigo(p.tipo->codTributacao);
    if (codigo == QLatin1String("T18"))
        return QStringLiteral("01T1800");
    if (codigo == QLatin1String("T12"))
        return QStringLiteral("02T1200");
    if (codigo == QLatin1String("T07"))
        return QStringLiteral("03T0700");
    if (codigo == QLatin1String("FF"))
        return QStringLiteral("F1");
    if (codigo == QLatin1String("I"))
        return QStringLiteral("I1");
    return QStringLiteral("N1");
}

// What a counter sale of the product charges: CFOP, CST, ICMS rate and
// PIS/COFINS, as on the NFC-e.
ItemDoc vendaNoBalcao(const Produto &p)
{
    ItemDoc item;
    item.produto = &p;
    item.cfop = isRate(p, "FF") ? QStringLiteral("5405") : QStringLiteral("5102");
    item.cst = situacaoTributaria(*p.tipo);
    if (item.cst == u"000")
        item.aliquotaIcms = aliquotaDoCodigo(QString::fromLatin1(p.tipo->codTributacao));
    applyPisCofins(item, false);
    return item;
}

// Goods sold by weight take `sorteio` (200 to 3000) as grams, the others
// one to six pieces.
double quantidadeNoBalcao(const Produto &p, int sorteio)
{
    return QLatin1String(p.tipo->unidade) == QLatin1String("KG") ? round2(sorteio / 1000.0) : 1 + sorteio % 6;
}

} // namespace

// Model 02 consumer sales notes, filled in by hand at the counter. Series 1
// starts the month at 98 and series 2 at 9, and the first day of each
// crosses into one more digit (98, 99, 100; 9, 10), so the numbers' text
// order is not theirs. The note 99 was cancelled.
void DemoBuilder::insertConsumerSalesNotes()
{
    struct Serie {
        QString serie;
        int primeiro;
        int quantos;
        int noPrimeiroDia;
    };
    const QList<Serie> series = {{QStringLiteral("1"), 98, 6 * m_options.scale, 3},
                                 {QStringLiteral("2"), 9, 3 * m_options.scale, 2}};
    const QDate primeiroDia = m_first.addDays(between(1, 9));
    DocumentWriter writer(m_writer, m_rng);
    for (int s = 0; s < series.size(); ++s) {
        const Serie &serie = series[s];
        // A pad is used in order: the later the note, the higher its number.
        QList<QDateTime> momentos;
        for (int n = 0; n < serie.quantos; ++n)
            momentos << momentoNoDia(n < serie.noPrimeiroDia
                                         ? primeiroDia
                                         : primeiroDia.addDays(between(1, m_last.day() - primeiroDia.day())));
        std::sort(momentos.begin(), momentos.end());

        int numero = serie.primeiro;
        for (int n = 0; n < serie.quantos; ++n, ++numero) {
            // The series is not part of the note's key: series 2 skips the numbers series 1 holds.
            if (s > 0 && numero == series[0].primeiro)
                numero += series[0].quantos;
            CabecalhoDoc cab;
            cab.numero = QString::number(numero);
            cab.status = QStringLiteral("E");
            cab.cdPessoa = m_consumidor.cdPessoa;
            cab.cdTipo = kTipoVendaConsumidor;
            cab.emitente = QStringLiteral("P");
            cab.modelo = QStringLiteral("02");
            cab.serie = serie.serie;
            cab.emissao = momentos[n];
            cab.entradaSaida = momentos[n];
            cab.uf = m_consumidor.uf;
            if (s == 0 && n == 1) {
                cab.codSit = 2;
                cab.cancelado = true;
            }

            QList<ItemDoc> itens;
            const int quantos = between(1, 8);
            for (int i = 0; i < quantos; ++i) {
                const Produto &p = m_produtos[between(0, int(m_produtos.size()) - 2)];
                ItemDoc item = vendaNoBalcao(p);
                item.quantidade = quantidadeNoBalcao(p, between(200, 3000));
                item.unitario = p.preco;
                itens << item;
            }
            cab.cfop = itens.first().cfop;
            writer.write(cab, itens);
        }
    }
}

// Two fiscal printers at the counter. Each works some days of the month and
// closes each of them with a Z reduction: its counters, gross sale, grand
// total and partial totalizers, the coupons and their items. The items of a
// day add up to its totalizers, except one item cancelled on a day of the
// first printer (it goes to Can-T) and one day of the second printer whose
// items fell a few cents short of a totalizer.
void DemoBuilder::insertFiscalPrinters()
{
    QList<ImpressoraFiscal> impressoras;
    for (int i = 0; i < 2; ++i) {
        ImpressoraFiscal ecf;
        do
            ecf.fabricacao = QStringLiteral("BE0910101000112%1").arg(between(10000, 99999));
        while (i > 0 && ecf.fabricacao == impressoras.first().fabricacao);
        ecf.numero = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        ecf.modelo = QString::fromLatin1(kModelosEcf[i]);
        ecf.cro = between(1, 4);
        ecf.crz = between(150, 900);
        ecf.coo = between(10000, 90000);
        ecf.gt = centavos(between(5000000, 90000000));
        for (int dia : sorteia(m_last.day(), 5 * m_options.scale))
            ecf.dias << m_first.addDays(dia);
        m_writer.insert(QStringLiteral("ReducaoZ_R1"), {{"nrFabricacao", ecf.fabricacao}, {"dsNumeroEcf", ecf.numero},
                                                        {"dsModeloEcf", ecf.modelo}, {"dsMarcaECF", "BEMATECH"}});
        impressoras << ecf;
    }
    const int diaDoCancelamento = between(0, int(impressoras[0].dias.size()) - 1);
    const int diaDaFalta = between(0, int(impressoras[1].dias.size()) - 1);
    for (int i = 0; i < impressoras.size(); ++i) {
        ImpressoraFiscal &ecf = impressoras[i];
        for (int d = 0; d < ecf.dias.size(); ++d)
            insertPrinterDay(ecf, ecf.dias[d], i == 0 && d == diaDoCancelamento, i == 1 && d == diaDaFalta);
    }
}

void DemoBuilder::insertPrinterDay(ImpressoraFiscal &ecf, const QDate &dia, bool cancelaItem, bool faltaCentavos)
{
    const QString movimento = textoData(dia);
    QMap<QString, Valor> totais;
    Valor descontos, cancelados, naoFiscais;

    ++ecf.coo; // the opening X reading
    if (chance() < 0.4) {
        // A receipt of a customer's account: a non-fiscal operation.
        naoFiscais = centavos(between(2000, 30000));
        ++ecf.coo;
    }

    const int cupons = between(3, 6) * m_options.scale;
    for (int c = 0; c < cupons; ++c) {
        const QString coo = QStringLiteral("%1").arg(++ecf.coo, 6, 10, QLatin1Char('0'));
        // The day's first coupon has its second item cancelled before it closed.
        const bool comCancelamento = cancelaItem && c == 0;
        const int quantos = between(1, 6) + (comCancelamento ? 1 : 0);
        Valor valor, pis, cofins;
        for (int i = 0; i < quantos; ++i) {
            const bool cancelado = comCancelamento && i == 1;
            const Produto &p = m_produtos[between(0, int(m_produtos.size()) - 2)];
            const ItemDoc fiscal = vendaNoBalcao(p);
            const double quantidade = quantidadeNoBalcao(p, between(200, 3000));
            const Valor bruto = (Valor::deDouble(quantidade) * Valor::deDouble(p.preco)).arredonda(2);
            // Now and then the cashier gives 5% off an item.
            const Valor desconto = !cancelado && bruto >= Valor::inteiro(1) && chance() < 0.08
                ? percentual(bruto, 5)
                : Valor();
            const Valor liquido = bruto - desconto;
            const QString totalizador = totalizadorDe(p);
            const Valor base = fiscal.aliquotaIcms > 0 ? liquido : Valor();
            const Valor pisItem = percentual(liquido, fiscal.aliquotaPis);
            const Valor cofinsItem = percentual(liquido, fiscal.aliquotaCofins);
            m_writer.insert(
                QStringLiteral("ReducaoZ_R5"),
                {{"nrFabricacao", ecf.fabricacao}, {"dtMovimento", movimento}, {"dsCoo", coo},
                 {"dsCodigoProduto", QString::number(p.cdProduto)}, {"dsproduto", p.nome}, {"nrQtd", quantidade},
                 {"dsUND", QString::fromLatin1(p.tipo->unidade)}, {"vlValor", p.preco},
                 {"vlDesconto", desconto.toDouble()}, {"vlValorCancelamento", cancelado ? bruto.toDouble() : 0.0},
                 {"vlValorCancel_Acrescimo", 0.0}, {"vlValorTotalLiquido", liquido.toDouble()},
                 {"nrBaseCalculoICMS", base.toDouble()}, {"nrAliquotaICMS", fiscal.aliquotaIcms},
                 {"dsCST", fiscal.cst}, {"dsCfop", fiscal.cfop}, {"dsCodTotalizadorParcial", totalizador},
                 {"dsIndicadorCancelamento", cancelado ? "S" : "N"}, {"vlPis", pisItem.toDouble()},
                 {"vlCofins", cofinsItem.toDouble()}, {"CST_PIS", fiscal.pisCst}, {"Aliquota_PIS", fiscal.aliquotaPis},
                 {"cst_cofins", fiscal.pisCst}, {"Aliquota_COFINS", fiscal.aliquotaCofins}});
            if (cancelado) {
                cancelados += bruto;
                continue;
            }
            totais[totalizador] += liquido;
            descontos += desconto;
            valor += liquido;
            pis += pisItem;
            cofins += cofinsItem;
        }
        // Most customers give no document; some ask for their CPF on the coupon.
        const QString cpf = chance() < 0.15 ? gerarCpf() : QString();
        m_writer.insert(QStringLiteral("ReducaoZ_R4"),
                        {{"nrFabricacao", ecf.fabricacao}, {"dtMovimento", movimento}, {"dsCoo", coo},
                         {"dsECF", ecf.numero}, {"dsCNPJ_CPF", cpf}, {"vlSubTotal", valor.toDouble()},
                         {"vlDesconto", 0.0}, {"vlValor", valor.toDouble()}, {"vlPIS", pis.toDouble()},
                         {"vlCOFINS", cofins.toDouble()}, {"dsIndicadorCancelamento", "N"}});
    }

    if (faltaCentavos) {
        // The printer's totalizer is right; the coupon items it saved lost a few cents.
        const auto maior = std::max_element(totais.begin(), totais.end());
        *maior += centavos(between(1, 9));
    }

    // Gross sale: what the ICMS totalizers hold plus what was cancelled or discounted.
    Valor vendaBruta = cancelados + descontos;
    for (const Valor &v : std::as_const(totais))
        vendaBruta += v;
    ecf.gt += vendaBruta;
    ++ecf.crz;
    const QString crz = QStringLiteral("%1").arg(ecf.crz, 4, 10, QLatin1Char('0'));
    const QTime emissao(22, between(0, 59), between(0, 59));
    m_writer.insert(QStringLiteral("ReducaoZ_R2"),
                    {{"nrFabricacao", ecf.fabricacao}, {"dsMfAdicional", QString()}, {"dsModeloECF", ecf.modelo},
                     {"dsNumeroUsuario", "1"}, {"dsCrz", crz},
                     {"dsCoo", QStringLiteral("%1").arg(ecf.coo, 6, 10, QLatin1Char('0'))},
                     {"dsCRO", QStringLiteral("%1").arg(ecf.cro, 3, 10, QLatin1Char('0'))},
                     {"dtMovimento", movimento}, {"dtEmissao", movimento},
                     {"dsHrEmissao", emissao.toString(QStringLiteral("HH:mm:ss"))},
                     {"vlVendaBrutaDiaria", vendaBruta.toDouble()}, {"dsParametroECF", "N"},
                     {"vlTotalizadorGeral", ecf.gt.toDouble()}});
    ++ecf.coo; // the Z reduction itself

    QList<QPair<QString, Valor>> parciais;
    for (const char *codigo : kTotalizadoresIcms)
        parciais.append({QString::fromLatin1(codigo), totais.value(QString::fromLatin1(codigo))});
    for (const auto &[codigo, valor] : {qMakePair(QStringLiteral("Can-T"), cancelados),
                                        qMakePair(QStringLiteral("DT"), descontos),
                                        qMakePair(QStringLiteral("OPNF"), naoFiscais)})
        if (!valor.isZero())
            parciais.append({codigo, valor});
    for (const auto &[codigo, valor] : parciais)
        m_writer.insert(QStringLiteral("ReducaoZ_R3"),
                        {{"nrFabricacao", ecf.fabricacao}, {"dsMfAdicional", QString()}, {"dsModeloECF", ecf.modelo},
                         {"dsNumeroUsuario", "1"}, {"dsCrz", crz}, {"dtMovimento", movimento},
                         {"dsCodTotalizadorParcial", codigo}, {"nrValorAcumulado", valor.toDouble()}});
}

} // namespace orvel::demo
