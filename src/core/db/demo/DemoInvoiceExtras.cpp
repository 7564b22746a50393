/*
 * Adds the details the fiscal files read beyond the base documents: medicines with their
 * distributor and entries, charging kinds on credit purchases, complementary texts, carriers on
 * some purchases, the poverty fund on some sales, and offline NFC-e keys. Each step selects Lancto
 * rows through lancamentos(), which orders them so that the seeded generator alone decides which
 * ones sorteia() picks. The chosen rows are then updated by their three-column key (chaveDe with
 * kDoLancamento), or linked rows are inserted that start from linhaDe. insertComplementaryTexts
 * reads the cdCobranca that insertChargingKinds writes, so the steps must run in the order
 * insertInvoiceExtras gives.
 */
#include "DemoBuilder.h"
#include "DocumentWriter.h"

#include "fields/ChaveAcesso.h"
#include "fields/Valor.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orvel::demo {

namespace {

// The key of a Lancto row.
struct Lancamento {
    // The three columns together identify one Lancto row, and every update and linked insert in
    // this file keys on all three.
    QString numero;
    QString status;
    int cdPessoa = 0;
};

// Documents of `condicao` (on Lancto L), in a fixed order so the draws
// among them depend on the seed alone.
QList<Lancamento> lancamentos(Database &db, const QString &condicao)
{
    // Without the order by, the indices sorteia draws could land on different rows between runs,
    // and the same seed would no longer pick the same documents.
    Cursor c = db.cursor(QStringLiteral("select L.dsLancamento, L.dsStatus, L.cdPessoa from Lancto L where %1 "
                                        "order by L.cdPessoa, L.dsLancamento")
                             .arg(condicao));
    QList<Lancamento> lista;
    while (c.next())
        lista.append({c.texto(0), c.texto(1), int(c.inteiro(2))});
    return lista;
}

// Binding values for kDoLancamento; the names numero, status and pessoa must match its
// placeholders.
SqlParams chaveDe(const Lancamento &l)
{
    return {{"numero", l.numero}, {"status", l.status}, {"pessoa", l.cdPessoa}};
}

// Uses unqualified columns, so it only fits statements on a single table (Lancto, itelcto,
// xml_emitidos); callers splice it in with arg() and bind chaveDe.
const char *const kDoLancamento = "dsLancamento = :numero and dsStatus = :status and cdPessoa = :pessoa";

// The same key as column/value pairs, the start of a row in a table that hangs off a Lancto
// document.
Row linhaDe(const Lancamento &l)
{
    return {{"dsLancamento", l.numero}, {"dsStatus", l.status}, {"cdPessoa", l.cdPessoa}};
}

// Third-party purchase notes that were not voided.
const char *const kCompras = "L.dsEmitente = 'T' and L.dsStatus = 'C' and L.nrCod_Sit = 0";

// Most credit purchases are given this cdCobranca, and the INF02 text picks its candidates by it.
constexpr int kDuplicata = 1;

// A medicine with the kind of its ST base (IND_MED: price list, margin or
// the negative, positive or neutral list) and its own kind (TP_PROD:
// similar, generic or brand).
struct Medicamento {
    TipoProduto tipo;
    // Written as given into produto's IND_MED and TP_PROD columns by insertProduct.
    const char *indMed;
    const char *tpProd;
};

// name, NCM, unit, purchase unit, per package, rate code, item type, price, monophasic
const Medicamento kMedicamentos[] = {
    {{"DIPIRONA SODICA 500MG 10 COMP", "30049099", "UN", "", 1, "FF", "00", 6.90, true}, "P", "G"},
    {{"PARACETAMOL 750MG 20 COMP", "30049099", "UN", "", 1, "FF", "00", 11.90, true}, "A", "S"},
};

} // namespace

// Every step draws from the shared generator, so reordering them changes every later draw for the
// same seed, as well as breaking the cdCobranca dependency.
void DemoBuilder::insertInvoiceExtras()
{
    insertMedicines();
    insertChargingKinds();
    insertComplementaryTexts();
    insertTransport();
    insertPovertyFund();
    insertOfflineConsumerInvoices();
}

// Draws min(quantos, total) distinct indices from 0..total-1 by a partial shuffle and returns them
// ascending. Example: with total 5 and quantos 2, step 0 swaps slot 0 with a random slot in 0..4,
// step 1 swaps slot 1 with one in 1..4, and the first two slots are kept and sorted. With total 0
// the result is empty.
QList<int> DemoBuilder::sorteia(int total, int quantos)
{
    QList<int> indices(total);
    std::iota(indices.begin(), indices.end(), 0);
    // Capping at total keeps between(i, total - 1) inside the list when there are fewer candidates
    // than wanted.
    quantos = std::min(quantos, total);
    for (int i = 0; i < quantos; ++i)
        std::swap(indices[i], indices[between(i, total - 1)]);
    indices.resize(quantos);
    // Sorting puts the picks back in the candidates' query order, so the callers visit them in a
    // stable order.
    std::sort(indices.begin(), indices.end());
    return indices;
}

// Mercosul plate: three letters, a digit, a letter and two digits.
QString DemoBuilder::gerarPlaca()
{
    QString placa;
    // Positions 3, 5 and 6 get digits and positions 0 to 2 and 4 get letters, giving seven
    // characters such as ABC1D23.
    for (int i = 0; i < 7; ++i)
        placa += i == 3 || i >= 5 ? QChar(u'0' + between(0, 9)) : QChar(u'A' + between(0, 25));
    return placa;
}

// The medicine products keep pointers to the static kMedicamentos entries, which outlive them.
void DemoBuilder::insertMedicines()
{
    // insertParticipants numbers suppliers from 100, so 100 plus their count is the next free
    // code: with 14 suppliers the distributor gets 114.
    const Participante distribuidora{100 + int(m_fornecedores.size()),
                                     QStringLiteral("DISTRIBUIDORA DE MEDICAMENTOS PAULISTA LTDA"),
                                     QStringLiteral("SP"), gerarCnpj(), gerarIE(QStringLiteral("SP")), true, false};
    insertParticipant(distribuidora, QStringLiteral("F"));

    QList<Produto> medicamentos;
    // Continuing from the last product's code keeps the codes unique as long as m_produtos ends
    // with its highest code, as insertProducts leaves it.
    int codigo = m_produtos.last().cdProduto;
    for (const Medicamento &m : kMedicamentos) {
        // The cost is 62% of the price, the ratio insertProducts uses: 6.90 gives 4.278, rounded
        // to 4.28.
        Produto p{++codigo, &m.tipo, QString::fromLatin1(m.tipo.nome), m.tipo.preco, round2(m.tipo.preco * 0.62)};
        insertProduct(p, QString::fromLatin1(m.indMed), QString::fromLatin1(m.tpProd));
        medicamentos << p;
    }
    insertMedicineEntries(distribuidora, medicamentos);
}

// Suppliers mostly charge by duplicata; some take cheques, promissory notes
// or receipts. "Outros" (99) is never drawn: C140 would need its description.
void DemoBuilder::insertChargingKinds()
{
    // All five kinds are inserted so that each code has a SPED type, but only codes 1 to 4 are
    // assigned below.
    const QList<QPair<int, QString>> tipos = {
        {kDuplicata, "00"}, {2, "01"}, {3, "02"}, {4, "03"}, {5, "99"}};
    for (const auto &[codigo, tipoSped] : tipos)
        m_writer.insert(QStringLiteral("TP_COBRANCA"), {{"cdCobranca", codigo}, {"cdTipoSped", tipoSped}});

    // Only third-party notes with IND_PGTO 1 are updated; other documents keep their cdCobranca.
    for (const Lancamento &l : lancamentos(m_db, QStringLiteral("L.dsEmitente = 'T' and L.IND_PGTO = '1'"))) {
        SqlParams params = chaveDe(l);
        // One draw per note: below 0.7 it is a duplicata, otherwise code 2, 3 or 4 with equal
        // chance.
        params.insert(QStringLiteral("cobranca"), chance() < 0.7 ? kDuplicata : between(2, 4));
        m_db.exec(QStringLiteral("update Lancto set cdCobranca = :cobranca where %1").arg(kDoLancamento), params);
    }
}

void DemoBuilder::insertComplementaryTexts()
{
    const QString compras = QString::fromLatin1(kCompras);
    // Each entry pairs a code and its text with the condition that picks candidates: INF02 goes to
    // purchases charged by duplicata, INF03 to purchases with nrICMSSub above zero.
    const QList<std::tuple<QString, QString, QString>> textos = {
        {QStringLiteral("INF02"), QStringLiteral("PAGAMENTO POR BOLETO BANCARIO NO VENCIMENTO DE CADA DUPLICATA"),
         compras + QStringLiteral(" and L.cdCobranca = %1").arg(kDuplicata)},
        {QStringLiteral("INF03"), QStringLiteral("ICMS RETIDO PELO REMETENTE POR SUBSTITUICAO TRIBUTARIA"),
         compras + QStringLiteral(" and L.nrICMSSub > 0")},
    };
    for (const auto &[codigo, texto, condicao] : textos) {
        const QList<Lancamento> candidatos = lancamentos(m_db, condicao);
        // Up to 2 × scale notes per text. The two draws are independent, so one note can receive
        // both texts.
        for (int i : sorteia(int(candidatos.size()), 2 * m_options.scale)) {
            Row linha = linhaDe(candidatos[i]);
            linha << qMakePair(QStringLiteral("COD_INF"), QVariant(codigo))
                  << qMakePair(QStringLiteral("TXT_COMPL"), QVariant(texto));
            m_writer.insert(QStringLiteral("TB_DADOS_COMP_SPED"), linha);
        }
    }
}

// A few purchases arrive by carrier: plate, volumes (the packages bought,
// one per item sold by weight) and weights.
void DemoBuilder::insertTransport()
{
    // Codes 300 and 301 stay clear of the suppliers (from 100), the customers (from 200) and the
    // final consumer (1000).
    m_transportadoras = {
        {300, QStringLiteral("TRANSPORTES RODOVIARIOS BANDEIRANTES LTDA"), QStringLiteral("SP"), gerarCnpj(),
         gerarIE(QStringLiteral("SP")), true, false},
        {301, QStringLiteral("EXPRESSO CARGAS PARANAENSE LTDA"), QStringLiteral("PR"), gerarCnpj(),
         gerarIE(QStringLiteral("PR")), true, false},
    };
    for (const Participante &t : m_transportadoras) {
        insertParticipant(t, QStringLiteral("T"));
        // Besides the Pessoa rows, each carrier also needs a Transportadora row keyed by cdPessoa.
        m_writer.insert(QStringLiteral("Transportadora"), {{"cdPessoa", t.cdPessoa}});
    }

    const QList<Lancamento> compras = lancamentos(m_db, QString::fromLatin1(kCompras));
    for (int i : sorteia(int(compras.size()), 3 * m_options.scale)) {
        const Lancamento &l = compras[i];
        int volumes = 0;
        Cursor c = m_db.cursor(QStringLiteral("select conv_qtd, conv_und from itelcto where %1").arg(kDoLancamento),
                               chaveDe(l));
        // An item in KG counts as one volume; any other item counts its converted quantity rounded
        // up. A KG item plus an item of 2.5 gives 1 + 3 = 4 volumes.
        while (c.next())
            volumes += c.texto(1) == u"KG" ? 1 : int(std::ceil(c.valor(0).toDouble()));
        // The carrier is chosen uniformly, and its state goes into UF_ID.
        const Participante &t = m_transportadoras[between(0, int(m_transportadoras.size()) - 1)];
        const QString placa = gerarPlaca();
        // Net weight is 4.0 to 12.0 per volume in steps of 0.1, and gross weight adds 0.35 per
        // volume. With 4 volumes and a draw of 50: net 20.00, gross 21.40.
        const double liquido = round2(volumes * between(40, 120) / 10.0);
        Row linha = linhaDe(l);
        linha << qMakePair(QStringLiteral("CDCODIGO"), QVariant(t.cdPessoa))
              << qMakePair(QStringLiteral("VEIC_ID"), QVariant(placa))
              << qMakePair(QStringLiteral("QTD_VOL"), QVariant(double(volumes)))
              << qMakePair(QStringLiteral("PESO_BRT"), QVariant(round2(liquido + volumes * 0.35)))
              << qMakePair(QStringLiteral("PESO_LIQ"), QVariant(liquido))
              << qMakePair(QStringLiteral("UF_ID"), QVariant(t.uf));
        m_writer.insert(QStringLiteral("ITETRANSPORTADORA"), linha);
    }
}

// A few sales carry the state's poverty fund (FCP, two points) on their
// goods taxed at 18%. It is charged beside the ICMS, so no total changes.
void DemoBuilder::insertPovertyFund()
{
    // Only items with CST 000 at 18% carry the fund; the same condition picks both the notes and
    // their items.
    const QString tributado = QStringLiteral("I.dsCST = '000' and I.nrAliquotaICMS = 18");
    // The shop's own NF-e (model 55), not cancelled, with at least one such item.
    const QList<Lancamento> vendas = lancamentos(
        m_db, QStringLiteral("L.dsEmitente = 'P' and L.dsModelo = '55' and L.nrCod_Sit = 0 and exists (select 1 "
                             "from itelcto I where I.dsLancamento = L.dsLancamento and I.dsStatus = L.dsStatus "
                             "and I.cdPessoa = L.cdPessoa and %1)")
                   .arg(tributado));
    // The fund is base × 2 / 100 in Valor arithmetic, rounded to two places: a base of 123.45
    // gives 2.469, stored as 2.47.
    const Valor aliquota = Valor::inteiro(2), cem = Valor::inteiro(100);
    for (int i : sorteia(int(vendas.size()), 3 * m_options.scale)) {
        QList<QPair<int, double>> fundos;
        Cursor c = m_db.cursor(QStringLiteral("select I.cdIteLcto, I.nrBaseCalculoICMS from itelcto I where "
                                              "I.dsLancamento = :numero and I.dsStatus = :status and I.cdPessoa = "
                                              ":pessoa and %1 order by I.cdIteLcto")
                                   .arg(tributado),
                               chaveDe(vendas[i]));
        // All the item funds are collected first and then written one update per item, keyed by
        // the note and cdIteLcto.
        while (c.next())
            fundos.append({int(c.inteiro(0)), (c.valor(1) * aliquota / cem).arredonda(2).toDouble()});
        for (const auto &[item, fundo] : fundos) {
            SqlParams params = chaveDe(vendas[i]);
            params.insert(QStringLiteral("item"), item);
            params.insert(QStringLiteral("fundo"), fundo);
            m_db.exec(QStringLiteral("update itelcto set vlFCP_OP = :fundo where %1 and cdIteLcto = :item")
                          .arg(kDoLancamento),
                      params);
        }
    }
}

// The shop's connection fell one evening: the day's last NFC-e went out
// offline (issue type 9 in the key) and reached the tax authority the next
// morning, which is their effective date.
void DemoBuilder::insertOfflineConsumerInvoices()
{
    // A day from the 2nd to the third-last of the month, so the next morning still falls inside
    // it. In a 30-day month, between(1, 27) gives the 2nd to the 28th.
    const QDate dia = m_first.addDays(between(1, m_last.day() - 3));
    struct Nfce {
        Lancamento lancamento;
        QString chave;
    };
    QList<Nfce> doDia;
    // Latest first, so the first rows are the day's last NFC-e.
    Cursor c = m_db.cursor(QStringLiteral("select dsLancamento, dsStatus, cdPessoa, nrChvAcesso from Lancto where "
                                          "dsModelo = '65' and nrCod_Sit = 0 and dtEmissao >= :inicio and "
                                          "dtEmissao < :fim order by dtEmissao desc, dsLancamento desc"),
                           {{"inicio", textoData(dia)}, {"fim", textoData(dia.addDays(1))}});
    while (c.next())
        doDia.append({{c.texto(0), c.texto(1), int(c.inteiro(2))}, c.texto(3)});

    // Takes at most 3 × scale notes; a day with fewer takes all of them, and a day with none
    // changes nothing.
    for (const Nfce &n : doDia.first(std::min(qsizetype(3 * m_options.scale), doDia.size()))) {
        // Keeps the key's first 34 digits, puts 9 in the issue-type position, keeps the next 8
        // digits, and then appends a new check digit computed by digitoChaveAcesso over those 43.
        const QString inicio = n.chave.left(34) + u'9' + n.chave.mid(35, 8);
        const QString chave = inicio + QString::number(digitoChaveAcesso(inicio));
        const int minuto = between(0, 59);
        SqlParams params = chaveDe(n.lancamento);
        params.insert(QStringLiteral("chave"), chave);
        // The effective date is the next morning at 08:00 plus a random minute.
        params.insert(QStringLiteral("envio"), textoData(QDateTime(dia.addDays(1), QTime(8, minuto))));
        m_db.exec(QStringLiteral("update Lancto set nrChvAcesso = :chave, Dt_Efefiva_E_S = :envio where %1")
                      .arg(kDoLancamento),
                  params);
        // xml_emitidos takes only the key, so envio is removed before the second update.
        params.remove(QStringLiteral("envio"));
        // The emitted-XML row gets the same new key and issue type 9, so both tables agree.
        m_db.exec(QStringLiteral("update xml_emitidos set chaveacesso = :chave, tpEmissao = '9' where %1")
                      .arg(kDoLancamento),
                  params);
    }
}

} // namespace orvel::demo
