/*
 * Builds the demo retail database. build() creates the schema and then, inside one transaction,
 * fills the fiscal tables, municipalities, company, accountant, participants, products, login user
 * and opening inventory, followed by the document and extra steps. All draws here go through
 * m_rng, seeded from options.seed, so the order of the steps decides which values each draw
 * yields. Suppliers, customers and products are kept in m_fornecedores, m_clientes and m_produtos
 * for later steps to draw from. CNPJ, CPF and IE numbers are generated with their check digits,
 * and each IE is checked with ValidaIE.
 */
#include "DemoBuilder.h"
#include "DocumentWriter.h"

#include "fields/SenhaForma.h"
#include "db/Schema.h"
#include "fields/Documentos.h"
#include "fields/ValidaIE.h"

#include <QHash>

namespace orvel {

// Login name and plain password of the demo user; insertUsers stores the password as returned by
// FormaSenha.
const char *const kDemoUsuario = "DEMO";
const char *const kDemoSenha = "demo";

} // namespace orvel

namespace orvel::demo {

namespace {

// Every option code the menu and the windows guard.
const int kOpcoes[] = {7, 12, 22, 640, 720, 721, 722, 723, 724, 725};

// Registration lengths used to draw a valid IE for each state.
int comprimentoIE(const QString &uf)
{
    static const QHash<QString, int> lengths = {
        {"SP", 12}, {"MG", 13}, {"RJ", 8}, {"PR", 10}, {"RS", 10}, {"SC", 9}, {"BA", 9}, {"GO", 9},
        {"PE", 14}, {"CE", 9},  {"DF", 13}, {"ES", 9},
    };
    // A state not in the table gets 9 digits.
    return lengths.value(uf, 9);
}

// The fixed leading digits gerarIE uses for DF and GO; any other state gets none, and gerarIE then
// rejects a leading zero.
QString prefixoIE(const QString &uf)
{
    if (uf == u"DF")
        return QStringLiteral("07");
    if (uf == u"GO")
        return QStringLiteral("10");
    return {};
}

// A participant template: name, state, whether it is a legal person, and the simples flag copied
// into Participante.
struct PessoaModelo {
    const char *nome;
    const char *uf;
    bool juridica;
    bool simples;
};

} // namespace

// Fixes the month's bounds whatever day options.month holds: in a 30-day month m_first is the 1st
// and m_last the 30th.
DemoBuilder::DemoBuilder(Database &db, const DemoOptions &options)
    : m_db(db), m_options(options), m_writer(db), m_rng(options.seed)
{
    m_first = QDate(options.month.year(), options.month.month(), 1);
    m_last = m_first.addMonths(1).addDays(-1);
}

void DemoBuilder::build()
{
    createRetailSchema(m_db);
    // Every insert runs in one transaction, and the order matters: later steps use what earlier
    // ones stored, such as m_fornecedores and m_produtos, and the extras query documents already
    // inserted.
    m_db.transaction([this] {
        insertFiscalTables();
        insertMunicipios();
        insertCompany();
        insertAccountant();
        insertParticipants();
        insertProducts();
        insertUsers();
        insertInventory();
        insertEntries();
        insertExitInvoices();
        insertConsumerInvoices();
        insertSpecialSituations();
        insertBlock0Extras();
        insertInvoiceExtras();
        insertConsumerSalesNotes();
        insertFiscalPrinters();
        insertUtilityBills();
        insertFreightDocuments();
        insertTelecomBills();
        insertMonthClosing();
        insertRegistrationFaults();
        insertSameNameSupplier();
    });
}

int DemoBuilder::between(int low, int high)
{
    // A uniform draw in [low, high] with both ends included: between(5, 200) spans 196 values. It
    // needs low ≤ high.
    return low + int(m_rng.bounded(quint32(high - low + 1)));
}

// Keeps drawing until ValidaIE accepts: after the prefix the digits are random, and without a
// prefix a number starting with 0 is redrawn. The loop only ends once a valid number comes up.
QString DemoBuilder::gerarIE(const QString &uf)
{
    const int length = comprimentoIE(uf);
    const QString prefix = prefixoIE(uf);
    for (;;) {
        QString digits = prefix;
        while (digits.size() < length)
            digits += QChar(u'0' + between(0, 9));
        if (digits.at(0) == u'0' && prefix.isEmpty())
            continue;
        if (ValidaIE(digits, uf))
            return digits;
    }
}

QString DemoBuilder::gerarCnpj()
{
    // Eight random digits with the first nonzero, then branch 0001, then the two check digits from
    // digitosCnpj: 14 digits.
    QString base;
    for (int i = 0; i < 8; ++i)
        base += QChar(u'0' + between(i == 0 ? 1 : 0, 9));
    base += QStringLiteral("0001");
    return base + digitosCnpj(base);
}

QString DemoBuilder::gerarCpf()
{
    // Nine random digits with the first nonzero, plus the two check digits from digitosCpf: 11
    // digits.
    QString base;
    for (int i = 0; i < 9; ++i)
        base += QChar(u'0' + between(i == 0 ? 1 : 0, 9));
    return base + digitosCpf(base);
}

void DemoBuilder::insertFiscalTables()
{
    for (const auto &[code, text] : unidades())
        m_writer.insert(QStringLiteral("unidade"), {{"dsUnidade", code}, {"dsDescricaoUnidade", text},
                                                    {"fracionado", code == u"KG" || code == u"LT" ? "S" : "N"}});
    for (const Aliquota &a : aliquotas())
        m_writer.insert(QStringLiteral("aliquotas"), {{"dsCodTributacao", a.codigo}, {"vlValor", a.valor},
                                                      {"dsFlag", a.flag}, {"nrReducao", 0.0},
                                                      {"vlAliquotaReduzida", 0.0}});
    for (const Cfop &c : cfops()) {
        const QString code = QString::fromLatin1(c.codigo);
        // The nature printed on a note is the exit CFOP: its own for an exit,
        // the one beside it (1.xxx -> 5.xxx, 2.xxx -> 6.xxx) for an entry.
        const QString natureza = code.startsWith(u'1') || code.startsWith(u'2')
            ? QString(QChar(code[0].unicode() + 4)) + code.mid(1)
            : code;
        m_writer.insert(QStringLiteral("cfop"),
                        {{"cdCfop", code}, {"cdSubCFOP", QString()}, {"dsCfop", QString::fromUtf8(c.descricao)},
                         {"dsStatus", QString()}, {"gerar_piscofins", 0}, {"zerar_piscofins", 0},
                         {"CFP_flGeraDebitoCredito_ICMS", "S"}, {"dsCFOP_Sai_na_Nota", natureza}});
    }
    for (const auto &[code, text] : situacoesTributarias())
        m_writer.insert(QStringLiteral("codigost"), {{"dsSituacaoTributaria", code}, {"dsDescricao", text}});
    // Entries (D); sales by NF-e, NFC-e and model 02 notes (C).
    const QList<QPair<int, QString>> tipos = {{1, "D"}, {2, "C"}, {3, "C"}, {4, "C"}};
    for (const auto &[code, status] : tipos)
        m_writer.insert(QStringLiteral("tplancto"), {{"cdTipo", code}, {"dsStatus", status}, {"dsUnidade", "UN"}});
    // Each clfiscal code is the NCM's 1-based position in ncms(); insertProduct relies on the same
    // numbering for cdClassificacaoFiscal.
    for (int i = 0; i < ncms().size(); ++i)
        m_writer.insert(QStringLiteral("clfiscal"),
                        {{"cdCodigo", i + 1}, {"cdClassificacao", ncms()[i].codigo},
                         {"dsClassificacao", QString::fromUtf8(ncms()[i].descricao)}, {"EX_IPI", QString()},
                         {"dsPis", "01"}, {"nrPis", 1.65}, {"dsCofins", "01"}, {"nrCofins", 7.6},
                         {"dsCodigoNaturezaReceita", naturezaDaReceita(QLatin1String(ncms()[i].codigo))}});
}

void DemoBuilder::insertMunicipios()
{
    for (const Municipio &m : municipios())
        m_writer.insert(QStringLiteral("municipio"),
                        {{"cdMunicipio", m.codigo}, {"dsMunicipio", QString::fromUtf8(m.nome)}, {"dsUf", m.uf}});
}

void DemoBuilder::insertCompany()
{
    m_empresa = {0, QStringLiteral("MERCADO ORVEL DEMONSTRACAO LTDA"), QStringLiteral("SP"), gerarCnpj(),
                 gerarIE(QStringLiteral("SP")), true, false};
    // For another establishment the branch digits replace 0001 and the check digits are
    // recomputed: estabelecimento 2 gives branch 0002.
    if (m_options.estabelecimento != 1) {
        const QString base =
            m_empresa.documento.left(8) + QStringLiteral("%1").arg(m_options.estabelecimento, 4, 10, QChar(u'0'));
        m_empresa.documento = base + digitosCnpj(base);
    }
    const QString cnpj = m_empresa.documento;
    // Formats the 14 digits as NN.NNN.NNN/NNNN-NN for the configuration row.
    const QString formatted = QStringLiteral("%1.%2.%3/%4-%5")
                                  .arg(cnpj.mid(0, 2), cnpj.mid(2, 3), cnpj.mid(5, 3), cnpj.mid(8, 4), cnpj.mid(12, 2));
    m_writer.insert(
        QStringLiteral("configuracao"),
        {{"cdConfiguracao", 1}, {"dsRazaoSocial", m_empresa.nome}, {"nmEmpresa", "MERCADO ORVEL"},
         {"dsCGC", formatted}, {"dsInscricao", m_empresa.ie}, {"dsUF", "SP"}, {"codigo_municipio", "3550308"},
         {"dsCidade", QString::fromUtf8("São Paulo")}, {"dsCep", "01310100"},
         {"dsEndereco", "AVENIDA PAULISTA, 1000"}, {"dsLogradouro", "AVENIDA PAULISTA"}, {"dsNumero", "1000"},
         {"dsComplemto", "LOJA 1"}, {"dsBairro", "BELA VISTA"}, {"dsTelefone", "1132850000"}, {"dsFax", QString()},
         {"dsEmail", "fiscal@mercadoorvel.com.br"}, {"IEMUNICIPAL", "12345678"}, {"tpEmpresa", "R"},
         {"campo_8", "4711302"}, {"campo_15", 1}, {"dsDiasAtrazo", 0}, {"dsPorcDesconto", 0.0},
         {"nrJurosDia", 0.0}, {"dsBloqEstqNegativo", "N"}, {"dsBloqAtrazo", "N"}, {"dsBloqLimite", "N"},
         {"dsChequeDev", "N"}, {"dsImprimePedido", "N"}});
}

void DemoBuilder::insertAccountant()
{
    const QString cnpj = gerarCnpj();
    m_writer.insert(QStringLiteral("contabilista"),
                    {{"nmPessoa", "MARIA APARECIDA CONTADORA"}, {"dsCpf", gerarCpf()}, {"dsCrc", "1SP123456O5"},
                     {"dsCnpj", cnpj}, {"dsCep", "01014000"}, {"dsEndereco", "RUA BOA VISTA"}, {"nrNumero", "250"},
                     {"dsComplemento", "SALA 42"}, {"dsBairro", "CENTRO"}, {"dsFone", "1131050000"},
                     {"dsFax", QString()}, {"dsEmail", "contato@contabilidademaria.com.br"}, {"COD_MUN", "3550308"}});
}

// Every participant gets a Pessoa row, a P_Juridica or P_Fisica row chosen by its juridica flag,
// and an address in the municipality municipioDe gives for its state. Each call draws twice, once
// for the street number and once for the CEP.
void DemoBuilder::insertParticipant(const Participante &p, const QString &role)
{
    m_writer.insert(QStringLiteral("Pessoa"),
                    {{"cdPessoa", p.cdPessoa}, {"nmPessoa", p.nome}, {"ser", role}, {"existir", p.juridica ? "J" : "F"},
                     {"dsAtivo", "S"}, {"dtCadastro", textoData(m_first.addYears(-2))}, {"vlComissao", 0.0}});
    if (p.juridica)
        m_writer.insert(QStringLiteral("P_Juridica"), {{"cdPessoa", p.cdPessoa}, {"nmRazao", p.nome},
                                                       {"cgc", p.documento}, {"dsInscricaoEstadual", p.ie},
                                                       {"dsCpf", QString()}, {"nmContato", "COMPRAS"}});
    else
        m_writer.insert(QStringLiteral("P_Fisica"), {{"cdPessoa", p.cdPessoa}, {"nmRazao", p.nome},
                                                     {"dsCpf", p.documento}, {"cgc", QString()},
                                                     {"dsInscricaoEstadual", QString()}, {"dsNaturalidade", p.uf}});
    const Municipio &m = municipioDe(p.uf);
    m_writer.insert(QStringLiteral("Endereco"),
                    {{"cdPessoa", p.cdPessoa}, {"nmLogradouro", QStringLiteral("RUA %1").arg(p.cdPessoa)},
                     {"nrNumero", QString::number(between(1, 2000))}, {"dsComplemento", QString()},
                     {"dsBairro", "CENTRO"}, {"dsCep", QStringLiteral("%1").arg(between(10000000, 99999999))},
                     {"dsCidade", QString::fromUtf8(m.nome)}, {"dsUf", p.uf}, {"cdMunicipio", m.codigo},
                     {"cdCidade", 0}, {"cdBairro", 0}});
}

void DemoBuilder::insertParticipants()
{
    static const PessoaModelo fornecedores[] = {
        {"DISTRIBUIDORA DE BEBIDAS PAULISTA LTDA", "SP", true, false},
        {"ATACADO ALIMENTOS CAMPINAS LTDA", "SP", true, false},
        {"LATICINIOS SANTOS S/A", "SP", true, false},
        {"HIGIENE E LIMPEZA GUARULHOS LTDA", "SP", true, false},
        {"FRIGORIFICO SOROCABA LTDA", "SP", true, false},
        {"CEREALISTA RIBEIRAO LTDA ME", "SP", true, true},
        {"HORTIFRUTI CEAGESP LTDA ME", "SP", true, true},
        {"MOINHO CARIOCA INDUSTRIA LTDA", "RJ", true, false},
        {"CAFE MINEIRO TORREFACAO LTDA", "MG", true, false},
        {"BISCOITOS PARANAENSES S/A", "PR", true, false},
        {"CHOCOLATES GAUCHOS LTDA", "RS", true, false},
        {"PAPELARIA E EMBALAGENS CATARINENSE LTDA", "SC", true, false},
        {"INFORMATICA GOIANA LTDA", "GO", true, false},
        {"OLEOS VEGETAIS BAIANOS LTDA", "BA", true, false},
    };
    static const PessoaModelo clientes[] = {
        {"RESTAURANTE SABOR PAULISTA LTDA", "SP", true, false},
        {"PADARIA PAO QUENTE LTDA", "SP", true, false},
        {"LANCHONETE ESQUINA LTDA ME", "SP", true, true},
        {"HOTEL CENTRAL SANTOS LTDA", "SP", true, false},
        {"BUFFET FESTA BOA LTDA", "SP", true, false},
        {"MERCADINHO CARIOCA LTDA", "RJ", true, false},
        {"EMPORIO MINEIRO LTDA", "MG", true, false},
        {"CONVENIENCIA CURITIBA LTDA", "PR", true, false},
        {"JOAO DA SILVA", "SP", false, false},
        {"ANA MARIA SOUZA", "SP", false, false},
        {"CARLOS EDUARDO PEREIRA", "SP", false, false},
        {"FERNANDA LIMA", "SP", false, false},
        {"PEDRO HENRIQUE ALVES", "RJ", false, false},
        {"JULIANA COSTA", "MG", false, false},
        {"RAFAEL OLIVEIRA", "PR", false, false},
        {"BEATRIZ SANTOS", "RS", false, false},
        {"LUCAS MARTINS", "BA", false, false},
        {"MARIANA RIBEIRO", "PE", false, false},
        {"GABRIEL FERREIRA", "CE", false, false},
        {"LARISSA ROCHA", "DF", false, false},
        {"THIAGO CARVALHO", "ES", false, false},
    };
    // Suppliers are numbered from 100 and customers from 200 in table order, and the final
    // consumer is 1000, so the ranges stay apart as long as there are fewer than 100 suppliers.
    int code = 100;
    for (const PessoaModelo &m : fornecedores) {
        const QString uf = QString::fromLatin1(m.uf);
        Participante p{code++, QString::fromUtf8(m.nome), uf, gerarCnpj(), gerarIE(uf), true, m.simples};
        insertParticipant(p, QStringLiteral("F"));
        m_fornecedores << p;
    }
    code = 200;
    for (const PessoaModelo &m : clientes) {
        const QString uf = QString::fromLatin1(m.uf);
        Participante p{code++, QString::fromUtf8(m.nome), uf, m.juridica ? gerarCnpj() : gerarCpf(),
                       m.juridica ? gerarIE(uf) : QString(), m.juridica, m.simples};
        insertParticipant(p, QStringLiteral("C"));
        m_clientes << p;
    }
    m_consumidor = {1000, QStringLiteral("CONSUMIDOR FINAL"), QStringLiteral("SP"), QString(), QString(), false, false};
    insertParticipant(m_consumidor, QStringLiteral("C"));
}

void DemoBuilder::insertProducts()
{
    static const char *const tamanhos[] = {"", " GRANDE", " ECONOMICO"};
    int code = 1;
    for (const TipoProduto &tipo : tiposProduto()) {
        // Goods of item type 00 get two or three size variants and everything else one; v indexes
        // tamanhos, which has three entries.
        const int variants = QString::fromLatin1(tipo.tipoItem) == u"00" ? 2 + int(m_rng.bounded(2u)) : 1;
        for (int v = 0; v < variants; ++v) {
            // Each variant's price is 35% of the base price above the previous one: a 10.00 type
            // gives 10.00, 13.50 and 17.00. The cost is set afterwards at 62% of the price.
            Produto p{code++, &tipo, QString::fromLatin1(tipo.nome) + QString::fromLatin1(tamanhos[v]),
                      round2(tipo.preco * (1 + 0.35 * v)), 0};
            p.custo = round2(p.preco * 0.62);
            insertProduct(p, QStringLiteral("0"), QStringLiteral("0"));
            m_produtos << p;
        }
    }
}

// A product row; medicines carry their batch references (IND_MED, TP_PROD).
void DemoBuilder::insertProduct(const Produto &p, const QString &indMed, const QString &tpProd)
{
    const TipoProduto *tipo = p.tipo;
    int ncmIndex = 0;
    // A linear search for the type's NCM; the NCM must be in ncms(), and its 1-based position is
    // the clfiscal cdCodigo.
    while (QLatin1String(ncms()[ncmIndex].codigo) != QLatin1String(tipo->ncm))
        ++ncmIndex;
    const QString rate = QString::fromLatin1(tipo->codTributacao);
    const QString cst = situacaoTributaria(*tipo);
    // Rate code FF marks ST goods: 18% ST rate, 40% MVA, CFOPs 5405/6404 for sales and 1403/2403
    // for entries. Other goods use 5102/6102 and 1102/2102. The EAN is 789 followed by the code
    // padded to 10 digits, so product 7 gets 7890000000007.
    m_writer.insert(
        QStringLiteral("produto"),
        {{"cdProduto", p.cdProduto}, {"nmProduto", p.nome}, {"dsProdutoNota", p.nome},
         {"dsUnidade", tipo->unidade}, {"dsTipo_Item", tipo->tipoItem}, {"cdClassificacaoFiscal", ncmIndex + 1},
         {"dsMercosul", tipo->ncm}, {"dsSituacaoTributaria", cst}, {"dsCodTributacao", rate},
         {"nrIcms", aliquotaDoCodigo(rate)}, {"nrIcmsSub", rate == u"FF" ? 18.0 : 0.0},
         {"MVASTRET", rate == u"FF" ? 40.0 : 0.0}, {"nrIpi", 0.0}, {"dsCFOPD", rate == u"FF" ? "5405" : "5102"},
         {"dsCFOPF", rate == u"FF" ? "6404" : "6102"}, {"dsCFOPEntD", rate == u"FF" ? "1403" : "1102"},
         {"dsCFOPEntF", rate == u"FF" ? "2403" : "2102"}, {"dsAtivo", "S"}, {"vlPreco", p.preco},
         {"vlAtacado", round2(p.preco * 0.9)}, {"vlCompra", p.custo}, {"nrCustoAquisicao", p.custo},
         {"nrQtdReal", 100.0}, {"nrQtdContab", 100.0}, {"IND_MED", indMed}, {"TP_PROD", tpProd},
         {"cEAN", QStringLiteral("789%1").arg(p.cdProduto, 10, 10, QLatin1Char('0'))},
         {"NaoCreditarIcmsCompra", "N"}});
}

// Registers the demo user as person 1 with role P, stores the formatted password in Senha, and
// grants every right on each option in kOpcoes. Each Permissao row repeats the name and password.
void DemoBuilder::insertUsers()
{
    const QString nome = QString::fromLatin1(kDemoUsuario);
    const QString senha = FormaSenha(QString::fromLatin1(kDemoSenha));
    const Participante usuario{1, QStringLiteral("USUARIO DEMONSTRACAO"), QStringLiteral("SP"), gerarCpf(), {},
                               false, false};
    insertParticipant(usuario, QStringLiteral("P"));
    m_writer.insert(QStringLiteral("Senha"), {{"dsNome", nome}, {"dsSenha", senha}, {"cdPessoa", usuario.cdPessoa}});
    for (int opcao : kOpcoes)
        m_writer.insert(QStringLiteral("Permissao"),
                        {{"dsNome", nome}, {"dsSenha", senha}, {"nrTag", opcao}, {"dsIncluir", "X"},
                         {"dsAlterar", "X"}, {"dsExcluir", "X"}, {"dsVisualizar", "X"}, {"dsImprimir", "X"},
                         {"dsBaixa", "X"}});
}

void DemoBuilder::insertInventory()
{
    // Inventory taken on the last day of the December before the month.
    const QDate dezembro(m_first.year() - 1, 12, 31);
    for (const Produto &p : m_produtos) {
        // Only goods of item type 00 are counted in the inventory.
        if (QLatin1String(p.tipo->tipoItem) != QLatin1String("00"))
            continue;
        SaldoEstoque saldo;
        saldo.cdProduto = p.cdProduto;
        // Each product draws a quantity from 5 to 200.
        saldo.quantidade = between(5, 200);
        saldo.custo = p.custo;
        saldo.aliquotaIcms = aliquotaDoCodigo(p.tipo->codTributacao);
        saldo.custoAquisicao = p.custo; // counted at cost
        insertStockRow(dezembro, saldo);
    }
}

// One product's stock at the end of a month, dated its last day.
void DemoBuilder::insertStockRow(const QDate &fimDoMes, const SaldoEstoque &s)
{
    // The year column comes from mesAno of the date, and the cost is written as both purchase and
    // average cost.
    m_writer.insert(QStringLiteral("ite_inventario"),
                    {{"cdProduto", s.cdProduto}, {"ano", mesAno(fimDoMes)}, {"dtData", textoData(fimDoMes)},
                     {"nrQtdContab", s.quantidade}, {"vlCompra", s.custo}, {"vlCustoMedio", s.custo},
                     {"nrCustoAquisicao", s.custoAquisicao}, {"nrIcms", s.aliquotaIcms},
                     {"nrIcmsSub", s.aliquotaSt}, {"MVASTRET", s.mvaSt}, {"nrIpi", 0.0}, {"nrFrete", 0.0}});
}

} // namespace orvel::demo
