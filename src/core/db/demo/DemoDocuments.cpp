/*
 * Generates the month's fiscal documents for DemoBuilder: supplier purchase NF-e, medicine
 * purchases with batches, sales NF-e, consumer NFC-e, and one cancelled and one unused number.
 * Each inserter draws participants, products, days and quantities from the builder's m_rng. It
 * builds a header through documentoProprio or documentoDeTerceiro and a list of ItemDoc with CFOP,
 * CST and rates, then hands both to a DocumentWriter. Every draw comes from the same generator, so
 * the order of the calls shapes the data. The two numbers that insertExitInvoices skips are the
 * ones insertSpecialSituations uses.
 */
#include "DemoBuilder.h"
#include "DocumentWriter.h"

namespace orvel::demo {

namespace {

// Values written as cdTipo: purchase, sale by NF-e, and sale by NFC-e.
constexpr int kTipoCompra = 1;
constexpr int kTipoVendaNfe = 2;
constexpr int kTipoVendaNfce = 3;
// The MVA percentage given to every substitution-tax item bought.
constexpr double kMvaSt = 40.0;

} // namespace

// Builds the header of a note the company issues itself (issuer "P"). Emission and entry share one
// moment. The access key is made from the company's state code and document, and chaveAcesso
// receives m_rng, so each call can move the generator on.
CabecalhoDoc DemoBuilder::documentoProprio(int numero, const QString &status, const Participante &destinatario,
                                           int cdTipo, const QString &modelo, const QString &serie,
                                           const QDateTime &momento)
{
    CabecalhoDoc cab;
    cab.numero = QString::number(numero);
    cab.status = status;
    cab.cdPessoa = destinatario.cdPessoa;
    cab.cdTipo = cdTipo;
    cab.emitente = QStringLiteral("P");
    cab.modelo = modelo;
    cab.serie = serie;
    cab.emissao = momento;
    cab.entradaSaida = momento;
    cab.uf = destinatario.uf;
    cab.chave = chaveAcesso(municipioDe(m_empresa.uf).cUF, momento.date(), m_empresa.documento, modelo, serie, numero,
                            m_rng);
    cab.emitido = true;
    return cab;
}

// Builds the header of a purchase note issued by a supplier. Emission gets a random time from 7 to
// 18 hours, entry falls at midnight of the entry day, and the series keeps its default. The key
// uses the supplier's state and document.
CabecalhoDoc DemoBuilder::documentoDeTerceiro(const Participante &emitente, int numero, const QDate &emissao,
                                              const QDate &entrada)
{
    CabecalhoDoc cab;
    cab.numero = QString::number(numero);
    cab.status = QStringLiteral("C");
    cab.cdPessoa = emitente.cdPessoa;
    cab.cdTipo = kTipoCompra;
    cab.emitente = QStringLiteral("T");
    cab.modelo = QStringLiteral("55");
    cab.emissao = QDateTime(emissao, QTime(between(7, 18), between(0, 59), 0));
    cab.entradaSaida = QDateTime(entrada, QTime(0, 0));
    cab.uf = emitente.uf;
    cab.chave = chaveAcesso(municipioDe(emitente.uf).cUF, emissao, emitente.documento, cab.modelo, cab.serie, numero,
                            m_rng);
    return cab;
}

QDate DemoBuilder::diaDoMes()
{
    // Adds an offset of 0 to (days in month − 1) to m_first. For example, a 30-day month draws
    // 0..29, so the date stays inside the month.
    return m_first.addDays(between(0, m_last.day() - 1));
}

QDateTime DemoBuilder::momentoNoDia(const QDate &day)
{
    // A time from 08:00:00 to 21:59:59.
    return QDateTime(day, QTime(between(8, 21), between(0, 59), between(0, 59)));
}

void DemoBuilder::insertEntries()
{
    DocumentWriter writer(m_writer, m_rng);
    QHash<int, int> nextNumber;
    // 40 purchase notes per scale unit.
    const int count = 40 * m_options.scale;
    for (int n = 0; n < count; ++n) {
        const Participante &f = m_fornecedores[between(0, int(m_fornecedores.size()) - 1)];
        const bool interestadual = f.uf != m_empresa.uf;
        const QDate entrada = diaDoMes();
        // Some notes are issued in the last days of the previous month and enter in this one.
        const QDate emissao = entrada.addDays(-between(0, 3));
        // The default is drawn on every pass, even for a supplier already seen, so the generator
        // always advances. A supplier's first note is (1000..51000) + 1, and each later note adds
        // one.
        const int numero = nextNumber.value(f.cdPessoa, 1000 + between(0, 50000)) + 1;
        nextNumber[f.cdPessoa] = numero;

        CabecalhoDoc cab = documentoDeTerceiro(f, numero, emissao, entrada);
        // About 70% of notes get 1 to 3 instalments, and the rest get none.
        cab.parcelas = chance() < 0.7 ? between(1, 3) : 0;

        QList<ItemDoc> itens;
        const int items = between(6, 20);
        for (int i = 0; i < items; ++i) {
            const Produto &p = m_produtos[between(0, int(m_produtos.size()) - 1)];
            ItemDoc item;
            item.produto = &p;
            item.porEmbalagem = p.tipo->porEmbalagem;
            // Uses the purchase unit when it is non-empty, otherwise the sale unit.
            item.unidadeCompra = QString::fromLatin1(*p.tipo->unidadeCompra ? p.tipo->unidadeCompra : p.tipo->unidade);
            // Items of type 08 come one package at a time.
            const int embalagens = isItemType(p, "08") ? 1 : between(1, 12);
            item.quantidade = embalagens * item.porEmbalagem;
            // Weighed items get 5 kg per package plus up to 0.999 kg. For example, 3 packages and
            // a draw of 250 give 15.25.
            if (QLatin1String(p.tipo->unidade) == QLatin1String("KG"))
                item.quantidade = round2(embalagens * 5.0 + between(0, 999) / 1000.0);
            item.unitario = p.custo;
            // Prefix 1 is for purchases within the state and 2 for interstate ones, completing the
            // CFOP below.
            const QString prefixo = interestadual ? QStringLiteral("2") : QStringLiteral("1");
            const double aliquota = interestadual ? aliquotaInterestadual(f.uf, m_empresa.uf)
                                                  : aliquotaDoCodigo(QString::fromLatin1(p.tipo->codTributacao));
            // Types 07 and 08 take x556 and x551 with CST 000. Locally they use 18%; interstate
            // they use the interstate rate.
            if (isItemType(p, "07") || isItemType(p, "08")) {
                item.cfop = prefixo + (isItemType(p, "07") ? QStringLiteral("556") : QStringLiteral("551"));
                item.cst = QStringLiteral("000");
                item.aliquotaIcms = interestadual ? aliquota : 18.0;
            } else if (isRate(p, "FF")) {
                item.cfop = prefixo + QStringLiteral("403");
                item.cst = QStringLiteral("010");
                item.aliquotaIcms = interestadual ? aliquota : 18.0;
                item.mvaSt = kMvaSt;
                item.aliquotaInterna = 18.0;
            } else {
                item.cfop = prefixo + QStringLiteral("102");
                item.cst = isRate(p, "I") ? QStringLiteral("040") : QStringLiteral("000");
                item.aliquotaIcms = aliquota;
            }
            // A Simples Nacional supplier replaces the CST with "0102" and drops the MVA, while
            // the rates set above stay.
            if (f.simplesNacional) {
                item.cst = QStringLiteral("0102");
                item.mvaSt = 0;
            }
            applyPisCofins(item, true);
            itens << item;
        }
        // The header's CFOP is the first item's, which always exists because every note has 6 to
        // 20 items.
        cab.cfop = itens.first().cfop;
        writer.write(cab, itens);
    }
}

// Medicines come under substitution, each item with its batch; on every
// note the first medicine arrives in two batches, as two items.
void DemoBuilder::insertMedicineEntries(const Participante &distribuidora, const QList<Produto> &medicamentos)
{
    // The list holds pointers into medicamentos, so that list must be non-empty and outlive the
    // loop. Prepending the first again makes it appear twice, each time with its own batch.
    QList<const Produto *> compras;
    for (const Produto &p : medicamentos)
        compras << &p;
    compras.prepend(compras.first());

    DocumentWriter writer(m_writer, m_rng);
    // One random starting number; each note takes the next one.
    int numero = 1000 + between(0, 50000);
    int lotes = 0;
    // One medicine note per scale unit.
    for (int n = 0; n < m_options.scale; ++n) {
        const QDate entrada = diaDoMes();
        CabecalhoDoc cab = documentoDeTerceiro(distribuidora, ++numero, entrada.addDays(-between(0, 2)), entrada);
        cab.parcelas = between(1, 3);

        QList<ItemDoc> itens;
        for (const Produto *compra : compras) {
            const Produto &p = *compra;
            ItemDoc item;
            item.produto = &p;
            item.unidadeCompra = QString::fromLatin1(p.tipo->unidade);
            item.quantidade = 10 * between(1, 6);
            item.unitario = p.custo;
            item.cfop = QStringLiteral("1403");
            item.cst = QStringLiteral("010");
            item.aliquotaIcms = 18.0;
            item.mvaSt = kMvaSt;
            item.aliquotaInterna = 18.0;
            applyPisCofins(item, true);

            // Manufacture is 30 to 300 days before emission. The batch is "L", then the yyMM of
            // manufacture, then a three-digit counter that runs across all notes. For example, the
            // seventh batch ends in "007".
            const QDate fabricacao = cab.emissao.date().addDays(-between(30, 300));
            const QString mes = fabricacao.toString(QStringLiteral("yyMM"));
            item.lote = QStringLiteral("L%1%2").arg(mes).arg(++lotes, 3, 10, QLatin1Char('0'));
            // The batch row is written before its note, with validity two years after manufacture.
            m_writer.insert(QStringLiteral("IteLote"),
                            {{"nrLote", item.lote}, {"cdProduto", p.cdProduto}, {"dtFabricacao", textoData(fabricacao)},
                             {"validade", textoData(fabricacao.addYears(2))}});
            itens << item;
        }
        cab.cfop = itens.first().cfop;
        writer.write(cab, itens);
    }
}

void DemoBuilder::insertExitInvoices()
{
    DocumentWriter writer(m_writer, m_rng);
    const int count = 120 * m_options.scale;
    // Numbers start at 5001, since the counter is incremented before use.
    int numero = 5000;
    for (int n = 0; n < count; ++n) {
        const Participante &c = m_clientes[between(0, int(m_clientes.size()) - 1)];
        const bool interestadual = c.uf != m_empresa.uf;
        const bool naoContribuinte = !c.juridica;
        // The last note of the month is stamped in the afternoon of the last day.
        const QDate dia = n == count - 1 ? m_last : diaDoMes();
        const QDateTime momento = n == count - 1 ? QDateTime(m_last, QTime(15, 0)) : momentoNoDia(dia);
        ++numero;
        // Skips two numbers halfway. At scale 1, with n = 60, the next note becomes 5063, which
        // leaves 5061 and 5062 for insertSpecialSituations (base 5060).
        if (n == count / 2)
            numero += 2; // numbers taken by the cancelled and the unused notes

        CabecalhoDoc cab = documentoProprio(numero, QStringLiteral("E"), c, kTipoVendaNfe, QStringLiteral("55"),
                                            QStringLiteral("1"), momento);
        // Only legal entities get instalments, with about a 60% chance, 1 to 3 each.
        cab.parcelas = c.juridica && chance() < 0.6 ? between(1, 3) : 0;
        if (interestadual && naoContribuinte) {
            // Sale to a consumer in another state: the destination's share of the
            // rate difference (DIFAL) and its poverty fund are due.
            cab.difal = true;
            // The DIFAL rate is the destination's internal rate minus the interstate rate from the
            // company's state.
            cab.aliquotaDifal = aliquotaInterna(c.uf) - aliquotaInterestadual(m_empresa.uf, c.uf);
            cab.aliquotaFcp = aliquotaFcp(c.uf);
        }

        QList<ItemDoc> itens;
        const int items = between(3, 15);
        for (int i = 0; i < items; ++i) {
            // The last two products are never sold here.
            const Produto &p = m_produtos[between(0, int(m_produtos.size()) - 3)]; // no consumables or assets
            ItemDoc item;
            item.produto = &p;
            item.quantidade = QLatin1String(p.tipo->unidade) == QLatin1String("KG")
                ? round2(between(500, 20000) / 1000.0)
                : between(1, 48);
            // Legal entities pay 90% of the price, rounded to cents.
            item.unitario = c.juridica ? round2(p.preco * 0.9) : p.preco;
            if (isRate(p, "FF")) {
                // Substitution items use 6404 interstate or 5405 within the state, with CST 060
                // and no ICMS rate set.
                item.cfop = interestadual ? QStringLiteral("6404") : QStringLiteral("5405");
                item.cst = QStringLiteral("060");
            } else {
                // Interstate sales use 6108 for non-contributors and 6102 for contributors. Within
                // the state the CFOP is 5102.
                item.cfop = !interestadual ? QStringLiteral("5102")
                                           : (naoContribuinte ? QStringLiteral("6108") : QStringLiteral("6102"));
                item.cst = isRate(p, "I") ? QStringLiteral("040") : QStringLiteral("000");
                item.aliquotaIcms = interestadual ? aliquotaInterestadual(m_empresa.uf, c.uf)
                                                  : aliquotaDoCodigo(QString::fromLatin1(p.tipo->codTributacao));
            }
            applyPisCofins(item, false);
            itens << item;
        }
        cab.cfop = itens.first().cfop;
        writer.write(cab, itens);
    }
}

void DemoBuilder::insertConsumerInvoices()
{
    DocumentWriter writer(m_writer, m_rng);
    // 900 consumer notes per scale unit, all with the fixed consumer, model 65, series 2 and
    // status "X".
    const int count = 900 * m_options.scale;
    for (int n = 0; n < count; ++n) {
        // Spreads the notes evenly over the month. With 900 notes and 30 days, n = 450 gives
        // offset 15, and n = 899 gives 29, the last day.
        const QDate dia = m_first.addDays(n * m_last.day() / count);
        const int numero = 20001 + n;
        CabecalhoDoc cab = documentoProprio(numero, QStringLiteral("X"), m_consumidor, kTipoVendaNfce,
                                            QStringLiteral("65"), QStringLiteral("2"), momentoNoDia(dia));

        QList<ItemDoc> itens;
        const int items = between(1, 20);
        for (int i = 0; i < items; ++i) {
            // Only the last product is left out.
            const Produto &p = m_produtos[between(0, int(m_produtos.size()) - 2)]; // bags are sold too
            ItemDoc item;
            item.produto = &p;
            item.quantidade = QLatin1String(p.tipo->unidade) == QLatin1String("KG")
                ? round2(between(200, 3000) / 1000.0)
                : between(1, 6);
            item.unitario = p.preco;
            item.cfop = isRate(p, "FF") ? QStringLiteral("5405") : QStringLiteral("5102");
            item.cst = isRate(p, "FF") ? QStringLiteral("060")
                                      : isRate(p, "I") ? QStringLiteral("040") : QStringLiteral("000");
            // Only CST 000 gets a rate, while 040 and 060 keep the item's default.
            if (item.cst == u"000")
                item.aliquotaIcms = aliquotaDoCodigo(QString::fromLatin1(p.tipo->codTributacao));
            applyPisCofins(item, false);
            itens << item;
        }
        cab.cfop = itens.first().cfop;
        writer.write(cab, itens);
    }
}

void DemoBuilder::insertSpecialSituations()
{
    DocumentWriter writer(m_writer, m_rng);
    // Must equal the number at which insertExitInvoices skips two: 5000 + 60 × scale.
    const int base = 5000 + 120 * m_options.scale / 2;
    const Participante &c = m_clientes.first();
    // Both notes fall on the middle day of the month, with the first client.
    const QDate dia = m_first.addDays(m_last.day() / 2);

    // A note cancelled after authorisation: it keeps its items.
    CabecalhoDoc cancelada = documentoProprio(base + 1, QStringLiteral("E"), c, kTipoVendaNfe, QStringLiteral("55"),
                                              QStringLiteral("1"), momentoNoDia(dia));
    // codSit 2 is an authorised note later cancelled, so it still carries its item.
    cancelada.codSit = 2;
    cancelada.cancelado = true;
    ItemDoc item;
    item.produto = &m_produtos.first();
    item.quantidade = 6;
    item.unitario = m_produtos.first().preco;
    item.cfop = QStringLiteral("5405");
    item.cst = QStringLiteral("060");
    applyPisCofins(item, false);
    cancelada.cfop = item.cfop;
    writer.write(cancelada, {item});

    // A number declared unused (inutilizada): no items, no values.
    CabecalhoDoc inutilizada = documentoProprio(base + 2, QStringLiteral("E"), c, kTipoVendaNfe, QStringLiteral("55"),
                                                QStringLiteral("1"), cancelada.emissao);
    // codSit 5 uses the next skipped number and the same moment. documentoProprio has already
    // drawn a key, which is then cleared.
    inutilizada.codSit = 5;
    inutilizada.cancelado = true;
    inutilizada.chave.clear(); // an unused number was never authorised
    writer.write(inutilizada, {});
}

} // namespace orvel::demo
