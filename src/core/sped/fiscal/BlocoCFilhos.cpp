/*
 * Writes the child records of a C100 document. Each record type loads its rows for a whole batch
 * of documents in one query through porNome, grouped under a three-part document key, and Gerar
 * then writes only the rows of one document from what carrega stored. C110 writes C114 after each
 * of its lines and C140 writes C141, so those pairs run together. C173 is keyed by product and lot
 * instead of by document and is loaded from the items already read.
 */
#include "BlocoC.h"

#include <array>

namespace orvel::sped::fiscal {

namespace {

// A row reader whose columns are looked up by name once per statement:
// `ler(cursor, k)` reads column nomes[i] as k[i].
template <size_t N, typename Ler>
auto porNome(const char *const (&nomes)[N], Ler ler)
{
    // The outer function runs once per statement and turns each name into a column index. The
    // inner reader it returns copies those indices and runs on every row, so names are not looked
    // up again per row.
    return [&nomes, ler](const Cursor &c) {
        std::array<int, N> k{};
        for (size_t i = 0; i < N; ++i)
            k[i] = c.coluna(QLatin1String(nomes[i]));
        return [k, ler](const Cursor &linha) { return ler(linha, k); };
    };
}

} // namespace

void TRegistroC101::Gerar(const DocumentoC100 &d, EscritorSped &escritor)
{
    // The destination state's ICMS rounded to a whole number, halves to the
    // even neighbour, must be above zero: so above 0,50.
    if (d.vl_ICMS_UF_DEST <= Valor::deMilionesimos(Valor::kEscala / 2))
        return;
    // The three values go out in layout order: FCP, destination ICMS, then sender ICMS. For
    // example, 0,50 is skipped because it rounds to 0, while 0,51 is written.
    escreve(escritor,
            linha().addValor(d.vl_FCP_UF_DEST).addValor(d.vl_ICMS_UF_DEST).addValor(d.vl_ICMS_UF_REM));
}

void TRegistroC110::carrega(Database &CONEXAO, const QString &documentos, const SqlParams &params)
{
    static const char *const kColunas[] = {"COD_INF", "TXT_COMPL"};
    // The first three selected columns (dsLancamento, dsStatus, cdPessoa) form the document key
    // the rows are grouped under. The reader supplies only the pair after them.
    m_informacoes.carrega(CONEXAO,
                          QStringLiteral("select F.dsLancamento, F.dsStatus, F.cdPessoa, F.COD_INF, F.TXT_COMPL ")
                              + dosDocumentos(QStringLiteral("TB_DADOS_COMP_SPED"), documentos)
                              + QStringLiteral(" order by F.COD_INF"),
                          params, porNome(kColunas, [](const Cursor &c, const auto &k) {
                              return qMakePair(c.texto(k[0]), c.texto(k[1]));
                          }));
}

void TRegistroC110::Gerar(const DocumentoC100 &d, EscritorSped &escritor)
{
    // Coupons are written again after each information line. A document with two C110 lines
    // therefore repeats its C114 lines under both.
    for (const auto &[codigo, texto] : m_informacoes.de(d.chave)) {
        escreve(escritor, linha().add(codigo).add(texto));
        FRegistroC114.Gerar(d, escritor);
    }
}

void TRegistroC114::carrega(Database &CONEXAO, const QString &documentos, const SqlParams &params)
{
    // Each name becomes k[i] in this order, so k[4] is the movement date the coupon's DT_DOC is
    // read from.
    static const char *const kColunas[] = {"dsModelo", "nrFabricacao", "dsECF", "dsCoo", "dtMovimento"};
    // Coupons point to their invoice by its number alone (dsLancamento_1);
    // the key's other two parts are blank here and in the look-up.
    m_cupons.carrega(
        CONEXAO,
        QStringLiteral("select F.dsLancamento_1 as dsLancamento, '' as dsStatus, 0 as cdPessoa, F.dsModelo, "
                       "R.nrFabricacao, R.dsECF, R.dsCoo, R.dtMovimento from Lancto F{nolock} "
                       "inner join ReducaoZ_R4 R{nolock} on R.dsCoo = {left(F.dsLancamento, 6)} and "
                       "R.dsECF = substring(F.dsLancamento, 7, 2) "
                       "where F.dsModelo = '2D' and coalesce(R.dsIndicadorCancelamento, '') <> 'S' and "
                       "F.dsLancamento_1 in (select L.dsLancamento from Lancto L{nolock} inner join tplancto "
                       "T{nolock} on T.cdTipo = L.cdTipo where %1) order by R.dtMovimento, R.dsCoo")
            .arg(documentos),
        params, porNome(kColunas, [](const Cursor &c, const auto &k) {
            return Cupom{c.texto(k[0]), c.texto(k[1]), c.texto(k[2]), c.texto(k[3]), c.data(k[4])};
        }));
}

void TRegistroC114::Gerar(const DocumentoC100 &d, EscritorSped &escritor)
{
    // The blank status and zero participant match the '' and 0 that the query selects, so the
    // lookup uses the invoice number alone.
    for (const Cupom &cupom : m_cupons.de(ChaveDocumento(d.dsLancamento, QString(), 0)))
        escreve(escritor,
                linha().add(cupom.COD_MOD).add(cupom.ECF_FAB).add(cupom.ECF_CX).add(cupom.NUM_DOC).addData(cupom.DT_DOC));
}

void TRegistroC140::Gerar(const DocumentoC100 &d, EscritorSped &escritor)
{
    // The title value is the net of value, additions and discount. For example, 100 + 5 − 10
    // writes 95. The empty field stays in its layout position.
    escreve(escritor, linha()
                          .add(d.IND_EMIT)
                          .add(d.cdTipoSped)
                          .add(QString())
                          .add(d.dsLancamento)
                          .add(d.nrParcelas)
                          .addValor(d.vlValor + d.vlAcrescimo - d.vlDesconto));
    // The installments follow their C140 line directly, as the layout requires.
    FRegistroC141.Gerar(d, escritor);
}

void TRegistroC141::carrega(Database &CONEXAO, const QString &documentos, const SqlParams &params)
{
    static const char *const kColunas[] = {"nrParcelas", "dtVencimento", "vlValor", "vlAcrescimo", "vlDesconto"};
    m_parcelas.carrega(CONEXAO,
                       QStringLiteral("select F.dsLancamento, F.dsStatus, F.cdPessoa, F.nrParcelas, F.dtVencimento, "
                                      "F.vlValor, F.vlAcrescimo, F.vlDesconto ")
                           + dosDocumentos(QStringLiteral("parcela"), documentos)
                           + QStringLiteral(" order by F.nrParcelas, F.dtVencimento"),
                       params, porNome(kColunas, [](const Cursor &c, const auto &k) {
                           // Each installment carries the same net as its title: value plus
                           // additions minus discount.
                           return Parcela{c.texto(k[0]), c.data(k[1]), c.valor(k[2]) + c.valor(k[3]) - c.valor(k[4])};
                       }));
}

void TRegistroC141::Gerar(const DocumentoC100 &d, EscritorSped &escritor)
{
    for (const Parcela &p : m_parcelas.de(d.chave))
        escreve(escritor, linha().add(p.NUM_PARC).addData(p.DT_VCTO).addValor(p.VL_PARC));
}

void TRegistroC160::carrega(Database &CONEXAO, const QString &documentos, const SqlParams &params)
{
    static const char *const kColunas[] = {"CDCODIGO", "VEIC_ID", "UF_ID", "QTD_VOL", "PESO_BRT", "PESO_LIQ"};
    // No order is requested here, and Gerar writes only the first transport row of a document.
    m_transportes.carrega(CONEXAO,
                          QStringLiteral("select F.dsLancamento, F.dsStatus, F.cdPessoa, F.CDCODIGO, F.VEIC_ID, "
                                         "F.QTD_VOL, F.PESO_BRT, F.PESO_LIQ, F.UF_ID ")
                              + dosDocumentos(QStringLiteral("ITETRANSPORTADORA"), documentos),
                          params, porNome(kColunas, [](const Cursor &c, const auto &k) {
                              return Transporte{c.texto(k[0]), c.texto(k[1]), c.texto(k[2]),
                                                c.valor(k[3]), c.valor(k[4]), c.valor(k[5])};
                          }));
}

void TRegistroC160::Gerar(const DocumentoC100 &d, EscritorSped &escritor)
{
    // A document without transport data writes no C160 at all.
    const QList<Transporte> transportes = m_transportes.de(d.chave);
    if (transportes.isEmpty())
        return;
    const Transporte &t = transportes.first();
    // QTD_VOL is a count of volumes: a fraction kept in the transport data
    // rounds half away from zero to a whole volume.
    escreve(escritor, linha()
                          .add(t.COD_PART)
                          .add(t.VEIC_ID)
                          .addDecimal(t.QTD_VOL, 0)
                          .addValor(t.PESO_BRT)
                          .addValor(t.PESO_LIQ)
                          .add(t.UF_ID));
}

// For example, product 42 with lot "ab1" gives the key "42|AB1".
QString TRegistroC173::chave(qint64 cdProduto, const QString &nrLote)
{
    // Lot numbers compare without regard to case, as the lot table's column does.
    return QString::number(cdProduto) + u'|' + nrLote.toUpper();
}

// Only lots not yet in m_lotes are fetched. An empty list is inserted first, so an item repeated
// within or across calls is not queried twice, and a lot the table lacks still maps to an empty
// list.
void TRegistroC173::carrega(Database &CONEXAO, const FilhosPorDocumento<ItemDocumento> &itens)
{
    QStringList novos;
    itens.percorre([&](const ItemDocumento &item) {
        if (item.temLote && !m_lotes.contains(chave(item.cdProduto, item.nrLote))) {
            m_lotes.insert(chave(item.cdProduto, item.nrLote), {});
            novos << item.nrLote;
        }
    });
    // The same lot number under two products is kept once in the query list. Both keys still
    // receive its rows.
    novos.removeDuplicates();
    // A few hundred placeholders per statement keep well inside SQL Server's limit.
    for (qsizetype inicio = 0; inicio < novos.size(); inicio += 500) {
        SqlParams params;
        const QString lotes = condicaoEmLista(QStringLiteral("Z.nrLote"), novos.mid(inicio, 500),
                                              QStringLiteral("lote"), params);
        Cursor c = CONEXAO.cursor(QStringLiteral("select Z.nrLote, Z.cdProduto, Z.dtFabricacao, Z.validade from "
                                                 "IteLote Z{nolock} where ")
                                      + lotes,
                                  params);
        while (c.next()) {
            // The query filters by lot number only. Rows for a product that no item asked for find
            // no key and are skipped.
            const auto lista = m_lotes.find(chave(c.inteiro(1), c.textoBruto(0)));
            if (lista == m_lotes.end())
                continue;
            const Lote lote{c.texto(0), c.data(2), c.data(3)};
            const auto mesmo = [&lote](const Lote &l) {
                return l.DT_FAB == lote.DT_FAB && l.DT_VAL == lote.DT_VAL
                    && l.LOTE_MED.compare(lote.LOTE_MED, Qt::CaseInsensitive) == 0;
            };
            // A row equal to one already kept, with the same dates and the same lot text ignoring
            // case, is not added twice.
            if (std::none_of(lista->cbegin(), lista->cend(), mesmo))
                lista->append(lote);
        }
    }
    // Every list is sorted here, including lists filled by earlier calls, ordered by fabrication
    // date and then by expiry date.
    for (QList<Lote> &lista : m_lotes)
        std::sort(lista.begin(), lista.end(), [](const Lote &a, const Lote &b) {
            return std::tie(a.DT_FAB, a.DT_VAL) < std::tie(b.DT_FAB, b.DT_VAL);
        });
}

void TRegistroC173::Gerar(const ItemDocumento &item, EscritorSped &escritor)
{
    // Items without a lot write no C173, even if a list exists for their key.
    if (!item.temLote)
        return;
    // Indicators are upper-cased before the lookup. A code not in these tables writes an empty
    // field, because QHash::value returns an empty QString.
    static const QHash<QString, QString> medicamento = {{"T", "0"}, {"A", "1"}, {"N", "2"}, {"P", "3"}, {"U", "4"}};
    static const QHash<QString, QString> produto = {{"S", "0"}, {"G", "1"}, {"E", "2"}};
    // The item's own quantity and unit price: each item lists its own lot,
    // so a product bought on two items with two lots gets one under each.
    for (const Lote &lote : m_lotes.value(chave(item.cdProduto, item.nrLote)))
        escreve(escritor, linha()
                              .add(lote.LOTE_MED)
                              .addDecimal(item.nrQtd, 3)
                              .addData(lote.DT_FAB)
                              .addData(lote.DT_VAL)
                              .add(medicamento.value(item.IND_MED.toUpper()))
                              .add(produto.value(item.TP_PROD.toUpper()))
                              .addValor(item.vlUnitario));
}

} // namespace orvel::sped::fiscal
