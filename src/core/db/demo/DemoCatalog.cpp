/*
 * Holds the demo shop's fixed reference data and the small tax rules built on it. Each table is a
 * function-local static list, built once on the first call and returned by reference, so a caller
 * may keep the reference for the whole program run. The lookups scan these lists in order:
 * municipioDe over municipios, aliquotaDoCodigo over aliquotas, naturezaDaReceita over
 * tiposProduto. The ICMS rate helpers compare state codes directly. Entries store C strings, and
 * every comparison wraps the stored code in QLatin1String against the caller's QString.
 */
#include "DemoCatalog.h"

#include <QPair>

namespace orvel::demo {

const QList<Municipio> &municipios()
{
    // Several states appear more than once (SP has six cities), and an SP city heads the list, so
    // it is also the fallback of municipioDe.
    static const QList<Municipio> list = {
        {"3550308", "São Paulo", "SP", 35},      {"3509502", "Campinas", "SP", 35},
        {"3548500", "Santos", "SP", 35},         {"3518800", "Guarulhos", "SP", 35},
        {"3543402", "Ribeirão Preto", "SP", 35}, {"3552205", "Sorocaba", "SP", 35},
        {"3304557", "Rio de Janeiro", "RJ", 33}, {"3106200", "Belo Horizonte", "MG", 31},
        {"4106902", "Curitiba", "PR", 41},       {"4314902", "Porto Alegre", "RS", 43},
        {"4205407", "Florianópolis", "SC", 42},  {"2927408", "Salvador", "BA", 29},
        {"5208707", "Goiânia", "GO", 52},        {"2611606", "Recife", "PE", 26},
        {"2304400", "Fortaleza", "CE", 23},      {"5300108", "Brasília", "DF", 53},
        {"3205309", "Vitória", "ES", 32},
    };
    return list;
}

const Municipio &municipioDe(const QString &uf)
{
    // The first entry of the state wins, so SP always yields the first listed SP city even though
    // five more follow. A state code not in the list falls back to the list's first entry instead
    // of failing.
    for (const Municipio &m : municipios())
        if (uf == QLatin1String(m.uf))
            return m;
    return municipios().first();
}

const QList<Ncm> &ncms()
{
    // Every NCM that a kind in tiposProduto names is listed here, plus the medicine class
    // 30049099, which no kind uses.
    static const QList<Ncm> list = {
        {"22021000", "Águas, incluindo as águas minerais e as gaseificadas, adicionadas de açúcar"},
        {"22011000", "Águas minerais e águas gaseificadas"},
        {"22030000", "Cervejas de malte"},
        {"19053100", "Bolachas e biscoitos, adicionados de edulcorante"},
        {"04012010", "Leite UHT"},
        {"10063021", "Arroz semibranqueado ou branqueado, não parboilizado, polido"},
        {"07133319", "Feijão comum, exceto para semeadura"},
        {"17019900", "Outros açúcares de cana ou de beterraba"},
        {"15079011", "Óleo de soja refinado, em recipientes com capacidade inferior ou igual a 5 l"},
        {"09012100", "Café torrado, não descafeinado"},
        {"19021900", "Outras massas alimentícias não cozidas, nem recheadas"},
        {"04069090", "Outros queijos"},
        {"16010000", "Enchidos e produtos semelhantes, de carne"},
        {"02071400", "Pedaços e miudezas de galos e galinhas, congelados"},
        {"34011190", "Sabões de toucador"},
        {"34022000", "Preparações acondicionadas para venda a retalho"},
        {"48181000", "Papel higiênico"},
        {"33061000", "Dentifrícios"},
        {"18069000", "Outras preparações alimentícias que contenham cacau"},
        {"08039000", "Bananas, frescas ou secas"},
        {"07020000", "Tomates, frescos ou refrigerados"},
        {"39232190", "Sacos de polímeros de etileno"},
        {"84715010", "Unidades de processamento digitais"},
        {"30049099", "Outros medicamentos em doses ou acondicionados para venda a retalho"},
    };
    return list;
}

// Kinds bought loose, by weight or one at a time, have an empty purchase unit and one unit per
// package. Every unit a kind names is found in unidades. The four beverage kinds are the only
// monophasic ones, and naturezaDaReceita depends on that flag.
const QList<TipoProduto> &tiposProduto()
{
    // name, NCM, unit, purchase unit, per package, rate code, item type, price, monophasic
    static const QList<TipoProduto> list = {
        {"REFRIGERANTE COLA", "22021000", "UN", "FD", 6, "FF", "00", 8.99, true},
        {"REFRIGERANTE GUARANA", "22021000", "UN", "FD", 6, "FF", "00", 7.49, true},
        {"AGUA MINERAL", "22011000", "UN", "FD", 12, "FF", "00", 2.29, true},
        {"CERVEJA PILSEN LATA", "22030000", "UN", "CX", 12, "FF", "00", 3.99, true},
        {"BISCOITO RECHEADO", "19053100", "PC", "CX", 24, "T18", "00", 3.49, false},
        {"LEITE UHT INTEGRAL", "04012010", "LT", "CX", 12, "T07", "00", 4.89, false},
        {"ARROZ TIPO 1", "10063021", "PC", "FD", 6, "T07", "00", 24.90, false},
        {"FEIJAO CARIOCA", "07133319", "PC", "FD", 10, "T07", "00", 8.79, false},
        {"ACUCAR CRISTAL", "17019900", "PC", "FD", 10, "T07", "00", 4.59, false},
        {"OLEO DE SOJA", "15079011", "UN", "CX", 20, "T07", "00", 6.99, false},
        {"CAFE TORRADO E MOIDO", "09012100", "PC", "CX", 10, "T07", "00", 17.90, false},
        {"MACARRAO ESPAGUETE", "19021900", "PC", "FD", 20, "T18", "00", 4.29, false},
        {"QUEIJO MUSSARELA", "04069090", "KG", "", 1, "T12", "00", 39.90, false},
        {"LINGUICA TOSCANA", "16010000", "KG", "", 1, "T12", "00", 22.90, false},
        {"COXA E SOBRECOXA CONGELADA", "02071400", "KG", "", 1, "T07", "00", 13.90, false},
        {"SABONETE", "34011190", "UN", "CX", 12, "T18", "00", 2.49, false},
        {"DETERGENTE LIQUIDO", "34022000", "UN", "CX", 24, "T18", "00", 2.79, false},
        {"PAPEL HIGIENICO", "48181000", "PC", "FD", 8, "T18", "00", 19.90, false},
        {"CREME DENTAL", "33061000", "UN", "CX", 12, "T18", "00", 4.99, false},
        {"CHOCOLATE EM BARRA", "18069000", "UN", "CX", 20, "T18", "00", 6.49, false},
        {"BANANA NANICA", "08039000", "KG", "", 1, "I", "00", 5.99, false},
        {"TOMATE", "07020000", "KG", "", 1, "I", "00", 7.99, false},
        {"SACOLA PLASTICA", "39232190", "UN", "", 1, "T18", "07", 0.05, false},
        {"MICROCOMPUTADOR CAIXA", "84715010", "UN", "", 1, "T18", "08", 3200.00, false},
    };
    return list;
}

// The first digit follows the CFOP table: 1 and 2 are entries from within and from outside the
// state, 5 and 6 the matching exits. The same operation can therefore appear under two prefixes,
// as 1102 and 2102 do.
const QList<Cfop> &cfops()
{
    static const QList<Cfop> list = {
        {"1102", "COMPRA PARA COMERCIALIZACAO"},
        {"1403", "COMPRA PARA COMERCIALIZACAO EM OPERACAO COM MERCADORIA SUJEITA AO REGIME DE SUBSTITUICAO TRIBUTARIA"},
        {"1551", "COMPRA DE BEM PARA O ATIVO IMOBILIZADO"},
        {"1556", "COMPRA DE MATERIAL PARA USO OU CONSUMO"},
        {"1253", "COMPRA DE ENERGIA ELETRICA POR ESTABELECIMENTO COMERCIAL"},
        // Group headings, as the official table keeps them (with accents):
        // no operation takes them.
        {"1250", "COMPRAS DE ENERGIA ELÉTRICA"},
        {"1300", "AQUISIÇÕES DE SERVIÇOS DE COMUNICAÇÃO"},
        {"1303", "AQUISICAO DE SERVICO DE COMUNICACAO POR ESTABELECIMENTO COMERCIAL"},
        {"1352", "AQUISICAO DE SERVICO DE TRANSPORTE POR ESTABELECIMENTO COMERCIAL"},
        {"1202", "DEVOLUCAO DE VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS"},
        {"1949", "OUTRA ENTRADA DE MERCADORIA OU PRESTACAO DE SERVICO NAO ESPECIFICADA"},
        {"2102", "COMPRA PARA COMERCIALIZACAO"},
        {"2352", "AQUISICAO DE SERVICO DE TRANSPORTE POR ESTABELECIMENTO COMERCIAL"},
        {"2403", "COMPRA PARA COMERCIALIZACAO EM OPERACAO COM MERCADORIA SUJEITA AO REGIME DE SUBSTITUICAO TRIBUTARIA"},
        {"2551", "COMPRA DE BEM PARA O ATIVO IMOBILIZADO"},
        {"2556", "COMPRA DE MATERIAL PARA USO OU CONSUMO"},
        {"5102", "VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS"},
        {"5405", "VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS EM OPERACAO COM MERCADORIA SUJEITA AO REGIME DE SUBSTITUICAO TRIBUTARIA, NA CONDICAO DE CONTRIBUINTE SUBSTITUIDO"},
        {"5202", "DEVOLUCAO DE COMPRA PARA COMERCIALIZACAO"},
        {"5929", "LANCAMENTO EFETUADO EM DECORRENCIA DE EMISSAO DE DOCUMENTO FISCAL RELATIVO A OPERACAO OU PRESTACAO TAMBEM REGISTRADA EM EQUIPAMENTO EMISSOR DE CUPOM FISCAL"},
        {"5949", "OUTRA SAIDA DE MERCADORIA OU PRESTACAO DE SERVICO NAO ESPECIFICADO"},
        {"6102", "VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS"},
        {"6108", "VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS, DESTINADA A NAO CONTRIBUINTE"},
        {"6404", "VENDA DE MERCADORIA SUJEITA AO REGIME DE SUBSTITUICAO TRIBUTARIA, CUJO IMPOSTO JA TENHA SIDO RETIDO ANTERIORMENTE"},
    };
    return list;
}

const QList<Aliquota> &aliquotas()
{
    // The codes are the values TipoProduto::codTributacao takes. For the taxed codes the rate is
    // the number in the code, for example T12 gives 12.0.
    static const QList<Aliquota> list = {
        {"T18", 18.0, "C"}, {"T12", 12.0, "C"}, {"T07", 7.0, "C"},
        {"FF", 0.0, "F"},   {"I", 0.0, "I"},    {"N", 0.0, "N"},
    };
    return list;
}

const QList<QPair<QString, QString>> &situacoesTributarias()
{
    // Bare ICMS CSTs, the three-digit Simples Nacional codes and the origin-prefixed forms all
    // share one list. Because 60 and 060 are separate entries, a code has to be looked up in the
    // exact form it is stored.
    static const QList<QPair<QString, QString>> list = {
        {"00", "Tributada integralmente"},
        {"10", "Tributada e com cobrança do ICMS por substituição tributária"},
        {"20", "Com redução de base de cálculo"},
        {"30", "Isenta ou não tributada e com cobrança do ICMS por substituição tributária"},
        {"40", "Isenta"},
        {"41", "Não tributada"},
        {"50", "Suspensão"},
        {"51", "Diferimento"},
        {"60", "ICMS cobrado anteriormente por substituição tributária"},
        {"70", "Com redução de base de cálculo e cobrança do ICMS por substituição tributária"},
        {"90", "Outras"},
        {"101", "Tributada pelo Simples Nacional com permissão de crédito"},
        {"102", "Tributada pelo Simples Nacional sem permissão de crédito"},
        {"103", "Isenção do ICMS no Simples Nacional para faixa de receita bruta"},
        {"201", "Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por ST"},
        {"202", "Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por ST"},
        {"300", "Imune"},
        {"400", "Não tributada pelo Simples Nacional"},
        {"500", "ICMS cobrado anteriormente por substituição tributária ou por antecipação"},
        {"900", "Outros"},
        // The same situations of national goods, with their origin digit, as
        // items and freight documents carry them.
        {"000", "Nacional - Tributada integralmente"},
        {"010", "Nacional - Tributada e com cobrança do ICMS por substituição tributária"},
        {"020", "Nacional - Com redução de base de cálculo"},
        {"040", "Nacional - Isenta"},
        {"041", "Nacional - Não tributada"},
        {"051", "Nacional - Diferimento"},
        {"060", "Nacional - ICMS cobrado anteriormente por substituição tributária"},
        {"090", "Nacional - Outras"},
    };
    return list;
}

const QList<QPair<QString, QString>> &unidades()
{
    // These are the two-letter codes that tiposProduto stores as unidade and unidadeCompra.
    static const QList<QPair<QString, QString>> list = {
        {"UN", "UNIDADE"}, {"KG", "QUILOGRAMA"}, {"LT", "LITRO"}, {"PC", "PACOTE"},
        {"CX", "CAIXA"},   {"FD", "FARDO"},     {"DZ", "DUZIA"},
    };
    return list;
}

double aliquotaInterna(const QString &uf)
{
    // Only PR differs from the default: PR gives 19.5, while SP or any state not named here gives
    // 18.0.
    if (uf == u"PR")
        return 19.5;
    return 18.0;
}

double aliquotaInterestadual(const QString &ufOrigem, const QString &ufDestino)
{
    // A same-state operation takes the internal rate: SP to SP gives aliquotaInterna("SP"), which
    // is 18.0, and PR to PR gives 19.5.
    if (ufOrigem == ufDestino)
        return aliquotaInterna(ufDestino);
    static const QStringList southSouthEast = {"SP", "RJ", "MG", "PR", "RS", "SC"};
    // The result is 7% only when the origin is in this list and the destination is not. SP to BA
    // gives 7.0. SP to RJ, where both are listed, and BA to SP, where the origin is not listed,
    // both fall through to 12.0.
    if (southSouthEast.contains(ufOrigem) && !southSouthEast.contains(ufDestino))
        return 7.0;
    return 12.0;
}

double aliquotaDoCodigo(const QString &codigo)
{
    for (const Aliquota &a : aliquotas())
        if (codigo == QLatin1String(a.codigo))
            return a.valor;
    return 0.0;
}

QString situacaoTributaria(const TipoProduto &tipo)
{
    const QLatin1String codigo(tipo.codTributacao);
    if (codigo == QLatin1String("FF"))
        return QStringLiteral("060");
    if (codigo == QLatin1String("I"))
        return QStringLiteral("040");
    return QStringLiteral("000");
}

double aliquotaFcp(const QString &uf)
{
    // Only RJ has a poverty-fund rate (2.0); every other state gets 0.0.
    return uf == u"RJ" ? 2.0 : 0.0;
}

QString naturezaDaReceita(const QString &ncm)
{
    // Any NCM that some monophasic kind carries gives 201: 22021000 gives 201 even though two
    // kinds share it. 19053100, whose kind is not monophasic, and an NCM that no kind carries both
    // give an empty string.
    for (const TipoProduto &tipo : tiposProduto())
        if (tipo.monofasico && ncm == QLatin1String(tipo.ncm))
            return QStringLiteral("201");
    return {};
}

} // namespace orvel::demo
