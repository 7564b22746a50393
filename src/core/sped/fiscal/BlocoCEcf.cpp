/*
 * Writes the fiscal-printer (ECF) records of block C, plus the bills read from tbFornecimento.
 * TRegistroC400::Gerar lists the printers with reductions in the period and writes a line for each
 * printer. Under it come each reduction's C405 line and, for reductions with sales, geraReducao's
 * PIS/COFINS totals, totalizers with their items, and C490 analytic lines. geraReducao reads
 * m_unidades, which Gerar clears and fills first, so it must run from within Gerar. None of the
 * printer records are written for periods that begin after the cut-off checked by
 * temImpressorasFiscais.
 */
#include "BlocoC.h"

#include "fields/Formats.h"
#include "fields/Texto.h"
#include "sped/common/CodigosEmLotes.h"
#include "sped/common/ReducoesZ.h"
#include "sped/common/UnidadesDeclaradas.h"

#include <QMap>
#include <tuple>

namespace orvel::sped::fiscal {

namespace {

// One printer, filled from the distinct R1 columns in query order: serial, model and number.
struct Impressora {
    QString nrFabricacao, modelo, caixa;
};

// Totalizers whose items are listed (C425) on profile B outside Bahia.
const QStringList kPadroesComItens = {"xxTnnnn", "xxSnnnn", "Tnnnn", "Snnnn", "Fn", "In", "Nn"};

// Binds the day as both ends of a period and adds the printer serial as :ecf, so each query sees
// one printer on one day.
SqlParams doDia(const QString &ecf, const QDate &dia)
{
    SqlParams params = Period{dia, dia}.params();
    params.insert(QStringLiteral("ecf"), ecf);
    return params;
}

// Items of the printer's day that were not cancelled; an item without the
// indicator does not count either.
const char *const kItensValidos =
    "R5.nrFabricacao = :ecf and R5.dtMovimento >= :dtInicial and R5.dtMovimento < :dtFinalMaisUm and "
    "R5.dsIndicadorCancelamento <> 'S'";

} // namespace

// True only when the period starts on or before the fixed cut-off date. Gerar, Existe_Movimento
// and TRegistroC495::Gerar all return early or report nothing when it is false.
bool temImpressorasFiscais(const Period &periodo)
{
    return periodo.inicial <= QDate(2018, 7, 1);
}

// Reduces a trimmed totalizer code to a pattern. Codes in the own list come back unchanged
// (case-sensitive). Otherwise letters are upper-cased and the length decides: "f1" → "Fn", a
// three-character code starting F/I/N → "FSn" and so on, "T1800" → "Tnnnn", "01T1800" → "xxTnnnn".
// Any other code gives an empty pattern.
QString padraoTotalizador(const QString &codigo)
{
    static const QStringList proprios = {"DT", "DS", "DO", "AT", "AS", "AO", "OPNF", "Can-T", "Can-S", "Can-O", "IOF"};
    const QString c = codigo.trimmed();
    if (proprios.contains(c))
        return c;
    const auto letra = [&c](int i) { return c.at(i).toUpper(); };
    switch (c.size()) {
    case 2:
        if (QStringLiteral("FIN").contains(letra(0)))
            return QString(letra(0)) + u'n';
        break;
    case 3:
        if (QStringLiteral("FIN").contains(letra(0)))
            return QString(letra(0)) + QStringLiteral("Sn");
        break;
    case 5:
        if (letra(0) == u'S' || letra(0) == u'T')
            return QString(letra(0)) + QStringLiteral("nnnn");
        break;
    case 7:
        if (letra(2) == u'T' || letra(2) == u'S')
            return QStringLiteral("xx") + letra(2) + QStringLiteral("nnnn");
        break;
    default:
        break;
    }
    return {};
}

// Counts joined R1/R2 rows in the period. Any count above zero means movement, but only when
// temImpressorasFiscais allows printers at all.
bool TRegistroC400::Existe_Movimento(Database &CONEXAO, const Period &periodo)
{
    return temImpressorasFiscais(periodo)
        && CONEXAO
                   .scalar(QStringLiteral("select count(*) from ReducaoZ_R1 R1{nolock} inner join ReducaoZ_R2 R2{nolock} "
                                          "on R2.nrFabricacao = R1.nrFabricacao where R2.dtMovimento >= :dtInicial "
                                          "and R2.dtMovimento < :dtFinalMaisUm"),
                           periodo.params())
                   .toInt()
            > 0;
}

void TRegistroC400::Gerar(Database &CONEXAO, const Period &periodo, const QString &IND_PERFIL, const QString &UF,
                          const Progress &progresso, EscritorSped &escritor)
{
    if (!temImpressorasFiscais(periodo))
        return;
    QList<Impressora> impressoras;
    {
        // Printers come in serial order (order by 1). Each appears once even with several
        // reductions, because of distinct.
        Cursor c = CONEXAO.cursor(QStringLiteral("select distinct R1.nrFabricacao, R1.dsModeloEcf, R1.dsNumeroEcf "
                                                 "from ReducaoZ_R1 R1{nolock} inner join ReducaoZ_R2 R2{nolock} on "
                                                 "R2.nrFabricacao = R1.nrFabricacao where R2.dtMovimento >= "
                                                 ":dtInicial and R2.dtMovimento < :dtFinalMaisUm order by 1"),
                                  periodo.params());
        while (c.next())
            impressoras.append({c.texto(0), c.texto(1), c.texto(2)});
    }
    // Cleared on every call so that units from an earlier run never leak into this one. The
    // product table is read only when there is a printer to use it.
    m_unidades.clear();
    if (!impressoras.isEmpty()) {
        Cursor c = CONEXAO.cursor(QStringLiteral("select cdProduto, dsUnidade from produto{nolock}"));
        while (c.next())
            m_unidades.insert(c.inteiro(0), grafiaDaUnidade(c.texto(1)));
    }
    for (qsizetype i = 0; i < impressoras.size(); ++i) {
        const Impressora &ecf = impressoras[i];
        // Progress runs from 0 to under 100 across printers. With 3 printers it reports 0, 33 and
        // 66.
        progresso.at(int(i * 100 / impressoras.size()));
        // Model, serial and cash-register number keep only their digits.
        escreve(escritor, linha()
                              .add("2D")
                              .addDigits(ecf.modelo)
                              .addDigits(ecf.nrFabricacao)
                              .addDigits(ecf.caixa));
        // Each reduction's line is written before its detail. Reductions without sales get no
        // detail lines.
        for (const ReducaoZ &r : reducoesDaImpressora(CONEXAO, periodo, ecf.nrFabricacao)) {
            escritor.escreve(r.linhaC405());
            if (r.comVendas())
                geraReducao(CONEXAO, ecf.nrFabricacao, r.dia, IND_PERFIL, UF, escritor);
        }
    }
}

void TRegistroC400::geraReducao(Database &CONEXAO, const QString &ecf, const QDate &dia, const QString &IND_PERFIL,
                                const QString &UF, EscritorSped &escritor)
{
    const SqlParams params = doDia(ecf, dia);
    const Valor cem = Valor::inteiro(100);
    // The PIS/COFINS totals line is skipped on profile C. The coalesce-wrapped sums always return
    // one row, so on the other profiles the line is written even with zeros.
    if (IND_PERFIL != u"C") {
        Cursor c = CONEXAO.cursor(QStringLiteral("select coalesce(sum(vlPIS), 0), coalesce(sum(vlCOFINS), 0) from "
                                                 "ReducaoZ_R4{nolock} where nrFabricacao = :ecf and dtMovimento >= "
                                                 ":dtInicial and dtMovimento < :dtFinalMaisUm"),
                                  params);
        if (c.next())
            escritor.escreve(SpedLine(QStringLiteral("C410")).addValor(c.valor(0)).addValor(c.valor(1)));
    }
    // The items of each partial totalizer, grouped by product and unit. The
    // coupon keeps the product code as text ("000123"); the product is the
    // one of that number.
    QHash<QString, QList<SpedLine>> itensPorTotalizador;
    // Items are grouped only on profile B outside Bahia. Elsewhere the map stays empty and no item
    // lines are written.
    if (UF != u"BA" && IND_PERFIL == u"B") {
        struct Soma {
            Valor quantidade, valor, pis, cofins;
        };
        // The key is (trimmed totalizer, product, unit). Coupon codes that resolve to the same
        // product, such as "000123" and "123", add into one sum.
        QMap<std::tuple<QString, qint64, QString>, Soma> somas;
        Cursor c = CONEXAO.cursor(
            QStringLiteral("select rtrim(ltrim(R5.dsCodTotalizadorParcial)), rtrim(ltrim(R5.dsCodigoProduto)), "
                           "sum(R5.nrQtd), sum(R5.vlValorTotalLiquido), sum(coalesce(R5.vlPis, 0)), "
                           "sum(coalesce(R5.vlCofins, 0)) from ReducaoZ_R5 R5{nolock} where %1 "
                           "group by rtrim(ltrim(R5.dsCodTotalizadorParcial)), rtrim(ltrim(R5.dsCodigoProduto))")
                .arg(QString::fromLatin1(kItensValidos)),
            params);
        while (c.next()) {
            // A coupon code that does not parse to a product, or a product without a loaded unit,
            // is dropped here.
            const std::optional<qint64> produto = produtoDoCupom(c.texto(1));
            const auto unidade = produto ? m_unidades.constFind(*produto) : m_unidades.cend();
            if (unidade == m_unidades.cend())
                continue; // a coupon item of no registered product is not listed
            Soma &s = somas[{c.texto(0), *produto, *unidade}];
            s.quantidade += c.valor(2);
            s.valor += c.valor(3);
            s.pis += c.valor(4);
            s.cofins += c.valor(5);
        }
        // Lines are built ahead of time and stored under their totalizer, in product then unit
        // order, so they can be written under the matching totalizer later.
        for (auto it = somas.cbegin(); it != somas.cend(); ++it)
            itensPorTotalizador[std::get<0>(it.key())].append(SpedLine(QStringLiteral("C425"))
                                                                   .add(std::get<1>(it.key()))
                                                                   .addDecimal(it->quantidade, 3)
                                                                   .add(std::get<2>(it.key()))
                                                                   .addValor(it->valor)
                                                                   .addValor(it->pis)
                                                                   .addValor(it->cofins));
    }
    // Only totalizers with a positive accumulated value, in code order. They are read fully before
    // any line is written.
    QList<std::pair<QString, Valor>> totalizadores;
    {
        Cursor c = CONEXAO.cursor(QStringLiteral("select dsCodTotalizadorParcial, nrValorAcumulado from "
                                                 "ReducaoZ_R3{nolock} where nrFabricacao = :ecf and dtMovimento >= "
                                                 ":dtInicial and dtMovimento < :dtFinalMaisUm and nrValorAcumulado > 0 "
                                                 "order by dsCodTotalizadorParcial"),
                                  params);
        while (c.next())
            totalizadores.append({c.texto(0), c.valor(1)});
    }
    for (const auto &[codigo, acumulado] : std::as_const(totalizadores)) {
        const QString padrao = padraoTotalizador(codigo);
        // Numbered patterns carry their first two characters in the third field, e.g. "01T1800"
        // gives "01".
        const bool numerado = padrao == u"xxTnnnn" || padrao == u"xxSnnnn";
        escritor.escreve(SpedLine(QStringLiteral("C420"))
                             .add(codigo)
                             .addValor(acumulado)
                             .add(numerado ? codigo.left(2) : QString())
                             .add(QString()));
        // Item lines appear only under totalizers whose pattern is in kPadroesComItens, looked up
        // by the totalizer code.
        if (kPadroesComItens.contains(padrao))
            for (const SpedLine &item : itensPorTotalizador.value(codigo))
                escritor.escreve(item);
    }
    // Valid items are grouped by the last three characters of the CST, the trimmed CFOP and the
    // rate, and sorted on the same three columns.
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select {right(rtrim(R5.dsCST), 3)}, rtrim(ltrim(R5.dsCfop)), R5.nrAliquotaICMS, "
                       "sum(R5.vlValorTotalLiquido), sum(coalesce(R5.nrBaseCalculoICMS, 0)) from ReducaoZ_R5 "
                       "R5{nolock} where %1 group by {right(rtrim(R5.dsCST), 3)}, rtrim(ltrim(R5.dsCfop)), "
                       "R5.nrAliquotaICMS order by 1, 2, 3")
            .arg(QString::fromLatin1(kItensValidos)),
        params);
    while (c.next()) {
        // ICMS is base × rate / 100, e.g. base 200 at rate 18 gives 36.
        const Valor base = c.valor(4);
        escritor.escreve(SpedLine(QStringLiteral("C490"))
                             .add(c.texto(0))
                             .add(c.texto(1))
                             .addValor(c.valor(2))
                             .addValor(c.valor(3))
                             .addValor(base)
                             .addValor(base * c.valor(2) / cem)
                             .add(QString()));
    }
}

void TRegistroC495::Gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor)
{
    if (!temImpressorasFiscais(periodo))
        return;
    const Valor cem = Valor::inteiro(100);
    // Reads every R5 row of the period across all printers, in movement date then id order, and
    // writes one line per row.
    Cursor c = CONEXAO.cursor(QStringLiteral("select nrAliquotaICMS, dsCodigoProduto, nrQtd, dsUND, vlValor, "
                                             "vlDesconto, vlValorCancelamento, vlValorCancel_Acrescimo, "
                                             "nrBaseCalculoICMS from ReducaoZ_R5{nolock} where dtMovimento >= "
                                             ":dtInicial and dtMovimento < :dtFinalMaisUm order by dtMovimento, id"),
                              periodo.params());
    while (c.next()) {
        const Valor aliquota = c.valor(0), base = c.valor(8);
        // The item as 0200 declares it: "0001" on the coupon is product 1.
        const std::optional<qint64> produto = produtoDoCupom(c.texto(1));
        escreve(escritor, linha()
                              .addValor(aliquota)
                              .add(produto ? QString::number(*produto) : c.texto(1))
                              .addDecimal(c.nulo(2) ? Valor::inteiro(1) : c.valor(2), 3)
                              .addDecimal(Valor(), 3)
                              .add(grafiaDaUnidade(c.texto(3)))
                              .addValor(c.valor(4))
                              .addValor(c.valor(5))
                              .addValor(c.valor(6))
                              .addValor(c.valor(7))
                              .addValor(base)
                              .addValor(base * aliquota / cem)
                              .addValor(Valor())
                              .addValor(Valor())
                              .addValor(Valor()));
    }
}

void TRegistroC500::Gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor)
{
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select cdEmitente, cdParticipante, dsModelo, cdSituacao, dsSerie, nrSubSerie, dsClasseConsumo, "
                       "dsNumDoc, dtEmissao, dtEntradaSaida, vlTotalDocumento, vlTotalDesconto, vlTotalFornecido, "
                       "vlServNTribICMS, vlTerceiros, vlDespesasAcess, vlBcIcms, vlIcms, vlBcIcmsST, vlIcmsST, "
                       "cdInfCompl, vlPis, vlCofins, cdTipoLigacao, cdGrupoTensao, dsCHV_DOCe, cdFIN_DOCe, "
                       "dsCHV_DOCe_REF, cdIND_DEST, dsCOD_MUN_DEST, dsCOD_CTA, CST, CFOP, AliqICMS "
                       "from tbFornecimento{nolock} where dtEntradaSaida >= :dtInicial and dtEntradaSaida < "
                       ":dtFinalMaisUm order by dtEmissao, dsNumDoc, cdTbFornecimento"),
        periodo.params());
    // Each column index is looked up by name once, before the row loop.
    const auto col = [&c](const char *nome) { return c.coluna(QLatin1String(nome)); };
    const int emitente = col("cdEmitente"), participante = col("cdParticipante"), modelo = col("dsModelo"),
              situacao = col("cdSituacao"), serie = col("dsSerie"), sub = col("nrSubSerie"),
              classe = col("dsClasseConsumo"), numero = col("dsNumDoc"), emissao = col("dtEmissao"),
              entrada = col("dtEntradaSaida"), informacao = col("cdInfCompl"), ligacao = col("cdTipoLigacao"),
              tensao = col("cdGrupoTensao"), chave = col("dsCHV_DOCe"), finalidade = col("cdFIN_DOCe"),
              referencia = col("dsCHV_DOCe_REF"), destino = col("cdIND_DEST"), municipio = col("dsCOD_MUN_DEST"),
              conta = col("dsCOD_CTA"), cst = col("CST"), cfop = col("CFOP"), aliquota = col("AliqICMS");
    // The order of this list matters: the analytic line reads index 0 (total), 3 (non-taxed
    // services), 6–7 (ICMS base and tax) and 8–9 (ST base and tax).
    const QList<int> valores = {col("vlTotalDocumento"), col("vlTotalDesconto"), col("vlTotalFornecido"),
                                col("vlServNTribICMS"),  col("vlTerceiros"),     col("vlDespesasAcess"),
                                col("vlBcIcms"),         col("vlIcms"),          col("vlBcIcmsST"),
                                col("vlIcmsST")};
    const int pis = col("vlPis"), cofins = col("vlCofins");
    while (c.next()) {
        // The situation is padded to two digits, so "2" becomes "02" and is recognised as
        // cancelled.
        const QString sit = CompletaZerosEsquerda(c.texto(situacao), 2);
        // A cancelled bill keeps only its identification.
        const bool cancelada = sit == u"02" || sit == u"03";
        // For a cancelled bill this empties every field passed through it, leaving only the
        // identification, dates of issue and document keys.
        const auto campo = [&](const QString &texto) { return cancelada ? QString() : texto; };
        SpedLine l = linha();
        l.add("0")
            .add(c.textoBruto(emitente))
            .add(campo(c.textoBruto(participante)))
            .add(c.textoBruto(modelo))
            .add(sit)
            .add(c.textoBruto(serie))
            .add(campo(c.textoBruto(sub)))
            .add(campo(c.textoBruto(classe)))
            .add(c.textoBruto(numero))
            .addData(c.data(emissao))
            .add(campo(formatDataSped(c.data(entrada))));
        // The ten amounts are written in list order with two decimals, or empty when the bill is
        // cancelled.
        for (const int v : valores)
            l.add(campo(c.valor(v).texto(2)));
        l.add(campo(c.textoBruto(informacao)))
            .add(campo(c.valor(pis).texto(2)))
            .add(campo(c.valor(cofins).texto(2)))
            .add(campo(c.textoBruto(ligacao)))
            .add(campo(c.textoBruto(tensao)))
            .add(c.textoBruto(chave))
            .add(c.textoBruto(finalidade))
            .add(c.textoBruto(referencia))
            .add(c.textoBruto(destino))
            .add(c.textoBruto(municipio))
            .add(c.textoBruto(conta));
        // Seven trailing fields are always written empty.
        for (int i = 0; i < 7; ++i)
            l.add(QString());
        escreve(escritor, l);
        // A cancelled bill gets no analytic line.
        if (cancelada)
            continue;
        // The analytic line comes from the bill's own row.
        escritor.escreve(SpedLine(QStringLiteral("C590"))
                             .add(c.texto(cst))
                             .add(c.texto(cfop))
                             .addValor(c.valor(aliquota))
                             .addValor(c.valor(valores[0]))
                             .addValor(c.valor(valores[6]))
                             .addValor(c.valor(valores[7]))
                             .addValor(c.valor(valores[8]))
                             .addValor(c.valor(valores[9]))
                             .addValor(c.valor(valores[3]))
                             .add(QString()));
    }
}

} // namespace orvel::sped::fiscal
