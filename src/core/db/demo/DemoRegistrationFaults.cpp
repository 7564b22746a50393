#include "DemoBuilder.h"
#include "DocumentWriter.h"

namespace orvel {

const int kPrimeiroCadastroComFalha = 900;

} // namespace orvel

namespace orvel::demo {

namespace {

// A product of the shop's usual kind (goods for resale, taxed at 18%, valid
// NCM of the catalogue's first classification); each fault overrides a column.
Row produtoComFalha(int codigo, const char *nome, const Row &falhas)
{
    Row row = {{"cdProduto", codigo},
               {"nmProduto", QString::fromLatin1(nome)},
               {"dsProdutoNota", QString::fromLatin1(nome)},
               {"dsUnidade", "UN"},
               {"dsTipo_Item", "00"},
               {"cdClassificacaoFiscal", 1},
               {"dsMercosul", ncms().first().codigo},
               {"dsSituacaoTributaria", "000"},
               {"dsCodTributacao", "T18"},
               {"nrIcms", 18.0},
               {"dsAtivo", "S"},
               {"vlPreco", 5.0},
               {"vlCompra", 3.1}};
    for (const auto &[coluna, valor] : falhas)
        for (auto &[existente, atual] : row)
            if (existente == coluna)
                atual = valor;
    return row;
}

} // namespace

// Faults the register validation window lists, one or two per list, on
// products and people that take no part in the month's documents (codes from
// kPrimeiroCadastroComFalha on), so the month's files stay as they are.
void DemoBuilder::insertRegistrationFaults()
{
    const int p = kPrimeiroCadastroComFalha;
    // Goods under substitution without the substitution rate code.
    m_writer.insert(QStringLiteral("produto"), produtoComFalha(p, "REFRIGERANTE LIMAO 2L", {{"dsSituacaoTributaria", "060"}}));
    // An NCM the classification table does not hold.
    m_writer.insert(QStringLiteral("produto"), produtoComFalha(p + 1, "SUCO DE UVA 1L", {{"dsMercosul", "20096100"}}));
    m_writer.insert(QStringLiteral("produto"), produtoComFalha(p + 2, "VELA DE ANIVERSARIO", {{"dsSituacaoTributaria", ""}}));
    m_writer.insert(QStringLiteral("produto"), produtoComFalha(p + 3, "GUARDANAPO 50 FOLHAS", {{"dsProdutoNota", QVariant()}}));
    // A classification taxed by PIS without its rate.
    m_writer.insert(QStringLiteral("clfiscal"),
                    {{"cdCodigo", int(ncms().size()) + 1}, {"cdClassificacao", "21069090"},
                     {"dsClassificacao", QString::fromUtf8("Outras preparações alimentícias")}, {"EX_IPI", QString()},
                     {"dsPis", "01"}, {"nrPis", 0.0}, {"dsCofins", "01"}, {"nrCofins", 7.6}});

    const QString sp = QStringLiteral("SP");
    struct Falha {
        int codigo;
        const char *nome;
        const char *papel;
        QVariant razao;
        QString ie;
        const char *cidade;
        QVariant municipio;
    };
    const Falha pessoas[] = {
        // Typed without accents and without the municipality code: the fill finds "São Paulo".
        {p, "EMPORIO SAO JOSE LTDA", "C", "EMPORIO SAO JOSE LTDA", gerarIE(sp), "Sao paulo", QVariant()},
        // A city the municipality table does not know.
        {p + 1, "MERCEARIA DO BAIRRO LTDA", "C", "MERCEARIA DO BAIRRO LTDA", gerarIE(sp), "Sao Paulo do Norte",
         QVariant()},
        {p + 2, "EMBALAGENS PAULISTAS LTDA", "F", "EMBALAGENS PAULISTAS LTDA", QStringLiteral("110.042.490.114"),
         "São Paulo", "3550308"},
        {p + 3, "PADARIA NOVA AURORA", "C", QStringLiteral(""), gerarIE(sp), "São Paulo", "3550308"},
        {p + 4, "DESCARTAVEIS CAMPINAS", "F", QVariant(), gerarIE(sp), "Campinas", "3509502"},
    };
    for (const Falha &f : pessoas) {
        m_writer.insert(QStringLiteral("Pessoa"),
                        {{"cdPessoa", f.codigo}, {"nmPessoa", QString::fromLatin1(f.nome)}, {"ser", f.papel},
                         {"existir", "J"}, {"dsAtivo", "S"}, {"dtCadastro", textoData(m_first)}, {"vlComissao", 0.0}});
        m_writer.insert(QStringLiteral("P_Juridica"), {{"cdPessoa", f.codigo}, {"nmRazao", f.razao},
                                                       {"cgc", gerarCnpj()}, {"dsInscricaoEstadual", f.ie},
                                                       {"dsCpf", QString()}, {"nmContato", "COMPRAS"}});
        m_writer.insert(QStringLiteral("Endereco"),
                        {{"cdPessoa", f.codigo}, {"nmLogradouro", QStringLiteral("RUA %1").arg(f.codigo)},
                         {"nrNumero", "10"}, {"dsComplemento", QString()}, {"dsBairro", "CENTRO"},
                         {"dsCep", "01001000"}, {"dsCidade", QString::fromUtf8(f.cidade)}, {"dsUf", sp},
                         {"cdMunicipio", f.municipio}, {"cdCidade", 0}, {"cdBairro", 0}});
    }
    insertPendingPrinterDay();
}

// The first printer's day after the month: its coupons and items were read,
// its Z reduction and partial totals were not. Outside the month, so the
// month's SPED checks and registers do not see it; within the 35 days the
// window looks back when the demo is the previous month.
void DemoBuilder::insertPendingPrinterDay()
{
    const QString serie = m_db.scalar(QStringLiteral("select min(nrFabricacao) from ReducaoZ_R1")).toString();
    const QString dia = textoData(m_last.addDays(1));
    const QString coo = QStringLiteral("000001");
    const double quantidade = 2, preco = 5.0, total = quantidade * preco;
    m_writer.insert(QStringLiteral("ReducaoZ_R5"),
                    {{"nrFabricacao", serie}, {"dtMovimento", dia}, {"dsCoo", coo},
                     {"dsCodigoProduto", QString::number(kPrimeiroCadastroComFalha + 3)},
                     {"dsproduto", "GUARDANAPO 50 FOLHAS"}, {"nrQtd", quantidade}, {"dsUND", "UN"}, {"vlValor", preco},
                     {"vlDesconto", 0.0}, {"vlValorCancelamento", 0.0}, {"vlValorCancel_Acrescimo", 0.0},
                     {"vlValorTotalLiquido", total}, {"nrBaseCalculoICMS", total}, {"nrAliquotaICMS", 18.0},
                     {"dsCST", "000"}, {"dsCfop", "5102"}, {"dsCodTotalizadorParcial", "01T1800"},
                     {"dsIndicadorCancelamento", "N"}, {"vlPis", 0.0}, {"vlCofins", 0.0}, {"CST_PIS", "01"},
                     {"Aliquota_PIS", 0.0}, {"cst_cofins", "01"}, {"Aliquota_COFINS", 0.0}});
    m_writer.insert(QStringLiteral("ReducaoZ_R4"),
                    {{"nrFabricacao", serie}, {"dtMovimento", dia}, {"dsCoo", coo}, {"dsECF", "001"},
                     {"dsCNPJ_CPF", QString()}, {"vlSubTotal", total}, {"vlDesconto", 0.0}, {"vlValor", total},
                     {"vlPIS", 0.0}, {"vlCOFINS", 0.0}, {"dsIndicadorCancelamento", "N"}});
}

} // namespace orvel::demo
