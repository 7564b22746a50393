#include "DemoBuilder.h"
#include "DocumentWriter.h"

namespace orvel::demo {

namespace {

// The product code of the asset bought before the month: above the
// catalogue's and the medicines' codes, below the faulty registrations'.
constexpr int kBemDoAtivoAntigo = 800;

} // namespace

// What block 0 declares besides documents: participant and item changes,
// compositions, CIAP assets, observation and complementary texts.
void DemoBuilder::insertBlock0Extras()
{
    const Participante &fornecedor = m_fornecedores.first();
    const QList<std::tuple<int, int, QString>> alteracoes = {
        {4, 3, QStringLiteral("DISTRIBUIDORA DE BEBIDAS PAULISTANA LTDA")},
        {9, 7, QStringLiteral("111111111111")}, // registration changes are not declared
        {14, 10, QStringLiteral("RUA ANTIGA")},
    };
    for (const auto &[dia, campo, anterior] : alteracoes)
        m_writer.insert(QStringLiteral("PESSOA_ALT_SPED"),
                        {{"cdPessoa", fornecedor.cdPessoa}, {"dtAlteracao", textoData(m_first.addDays(dia))},
                         {"nrCampo", campo}, {"dsConteudoAnterior", anterior}});

    const Produto &produto = m_produtos.first();
    m_writer.insert(QStringLiteral("PRODUTO_ALT_SPED"),
                    {{"cdProduto", produto.cdProduto}, {"DsDescricao", QStringLiteral("REFRIG COLA 2L")},
                     {"dtIni", textoData(m_first.addYears(-1))}, {"dtFim", textoData(m_first.addDays(9))}});

    m_writer.insert(QStringLiteral("formula"),
                    {{"cdProduto", produto.cdProduto}, {"cdProdFormula", m_produtos.at(1).cdProduto}, {"nrQtd", 0.5}});

    // The CIAP assets are products of item type 08: the back-office computer
    // bought months ago, which no document of the month carries, and the
    // checkout computer the shop buys (the month's entry links it when it
    // closes the month).
    static const TipoProduto retaguarda = {"MICROCOMPUTADOR RETAGUARDA", "84715010", "UN", "", 1, "T18", "08",
                                           4100.00, false};
    const Produto antigo{kBemDoAtivoAntigo, &retaguarda, QString::fromLatin1(retaguarda.nome), retaguarda.preco,
                         round2(retaguarda.preco * 0.62)};
    insertProduct(antigo, QStringLiteral("0"), QStringLiteral("0"));
    QList<const Produto *> bens{&antigo};
    for (const Produto &p : m_produtos)
        if (isItemType(p, "08"))
            bens << &p;
    for (const Produto *bem : bens)
        m_writer.insert(QStringLiteral("controleCiap"),
                        {{"COD_IND_BEM", bem->cdProduto}, {"IDENT_MERC", 1}, {"DESCR_ITEM", bem->nome},
                         {"COD_PRNC", QString()}, {"COD_CTA", "1"}, {"NR_PARC", 48}, {"COD_CCUS", "1"},
                         {"FUNC", bem == &antigo ? QStringLiteral("Computador da retaguarda")
                                                 : QStringLiteral("Computador do caixa")},
                         {"VIDA_UTIL", 60}});

    // The block 1 questionnaire: a shop whose only such operation is selling
    // by card (its card sales go in register 1601).
    m_writer.insert(QStringLiteral("registroSped1010"),
                    {{"IND_EXP", "N"}, {"IND_CCRF", "N"}, {"IND_COMB", "N"}, {"IND_USINA", "N"}, {"IND_VA", "N"},
                     {"IND_EE", "N"}, {"IND_CART", "S"}, {"IND_FORM", "N"}, {"IND_AER", "N"}});

    m_writer.insert(QStringLiteral("TB_OBSCOMP_SPED"),
                    {{"COD_OBS", "OBS01"}, {"TXT", QStringLiteral("Mercadoria com ICMS retido por substituicao tributaria")}});
    m_db.exec(QStringLiteral("insert into TB_DADOS_OBS_SPED (dsLancamento, dsStatus, cdPessoa, COD_OBS) "
                             "select {top(3)}dsLancamento, dsStatus, cdPessoa, 'OBS01' from Lancto where "
                             "dsStatus = 'E' and nrCod_Sit = 0 and dsCFOP in ('5405', '6404') order by "
                             "dsLancamento{limit(3)}"));
    m_db.exec(QStringLiteral("insert into TB_DADOS_COMP_SPED (dsLancamento, dsStatus, cdPessoa, COD_INF, TXT_COMPL) "
                             "select L.dsLancamento, L.dsStatus, L.cdPessoa, 'INF01', 'DOCUMENTO EMITIDO POR ME OU EPP "
                             "OPTANTE PELO SIMPLES NACIONAL' from Lancto L inner join itelcto I on I.dsLancamento = "
                             "L.dsLancamento and I.dsStatus = L.dsStatus and I.cdPessoa = L.cdPessoa and "
                             "I.cdIteLcto = 1 where L.dsStatus = 'C' and I.dsCST = '0102'"));
}

} // namespace orvel::demo
