/*
 * Stores and reads communication and telecommunication bills in contaComunicacao, keyed by
 * document number and supplier code. lista and carrega read rows through the shared kColunas
 * select list and leLinha. salva and exclui write through chave and parametros, each inside one
 * m_db.transaction that also logs an event with registraEventoDeConta. verifica runs at the start
 * of salva's transaction, so a failed check throws before any delete or insert. The free functions
 * at the end feed the list window: the search kinds by index, the values offered for each, and a
 * predicate built from the chosen kind and typed value.
 */
#include "CadastroContaComunicacao.h"

#include "fields/Texto.h"

namespace orvel::cadastros {

namespace {

// Pairs a UTF-8 literal with the field the window should point at; every check in verifica returns
// through here.
ProblemaComunicacao problema(const char *mensagem, CampoComunicacao campo)
{
    return {QString::fromUtf8(mensagem), campo};
}

// Select list shared by lista and carrega; every column leLinha looks up by name must appear here,
// and lista appends P.nmPessoa after it.
const QString kColunas = QStringLiteral(
    "K.IND_EMIT, K.COD_PART, K.COD_MOD, K.COD_SIT, K.SER, K.SUB, K.NUM_DOC, K.DT_DOC, K.DT_A_P, K.VL_DOC, "
    "K.VL_DESC, K.VL_SERV, K.VL_SERV_NT, K.VL_TERC, K.VL_DA, K.VL_BC_ICMS, K.VL_ICMS, K.VL_BC_ICMS_UF, "
    "K.VL_ICMS_UF, K.ALIQ_ICMS, K.VL_PIS, K.VL_COFINS, K.CST_ICMS, K.CFOP, K.TP_ASSINANTE, K.COD_INF, K.COD_OBS, "
    "K.COD_CTA");

// Builds one bill from the cursor's current row, looking each column up by name, so the order of
// kColunas does not matter. Dates go through c.data, amounts through c.valor, and the three codes
// the window does not show through textoBruto.
ContaComunicacao leLinha(Cursor &c)
{
    const auto col = [&c](const char *nome) { return c.coluna(QLatin1String(nome)); };
    ContaComunicacao k;
    k.indEmit = c.texto(col("IND_EMIT"));
    k.codPart = c.texto(col("COD_PART"));
    k.codMod = c.texto(col("COD_MOD"));
    // A null situation stays an empty string; otherwise the stored value goes through
    // CompletaZerosEsquerda with width 2, the width of the situacoesComunicacao codes that
    // filtroComunicacao compares codSit against.
    k.codSit = c.nulo(col("COD_SIT")) ? QString() : CompletaZerosEsquerda(c.texto(col("COD_SIT")), 2);
    k.ser = c.texto(col("SER"));
    k.sub = c.texto(col("SUB"));
    k.numDoc = c.texto(col("NUM_DOC"));
    k.dtDoc = c.data(col("DT_DOC"));
    k.dtAP = c.data(col("DT_A_P"));
    k.vlDoc = c.valor(col("VL_DOC"));
    k.vlDesc = c.valor(col("VL_DESC"));
    k.vlServ = c.valor(col("VL_SERV"));
    k.vlServNt = c.valor(col("VL_SERV_NT"));
    k.vlTerc = c.valor(col("VL_TERC"));
    k.vlDa = c.valor(col("VL_DA"));
    k.vlBcIcms = c.valor(col("VL_BC_ICMS"));
    k.vlIcms = c.valor(col("VL_ICMS"));
    k.vlBcIcmsUf = c.valor(col("VL_BC_ICMS_UF"));
    k.vlIcmsUf = c.valor(col("VL_ICMS_UF"));
    k.aliqIcms = c.valor(col("ALIQ_ICMS"));
    k.vlPis = c.valor(col("VL_PIS"));
    k.vlCofins = c.valor(col("VL_COFINS"));
    k.cstIcms = c.texto(col("CST_ICMS"));
    k.cfop = c.texto(col("CFOP"));
    k.tpAssinante = c.texto(col("TP_ASSINANTE"));
    k.codInf = c.textoBruto(col("COD_INF"));
    k.codObs = c.textoBruto(col("COD_OBS"));
    k.codCta = c.textoBruto(col("COD_CTA"));
    return k;
}

// Key parameters shared by carrega, existe and the deletes in salva and exclui, so all four find a
// bill the same way; both values go through inteiroOuNulo, as the table keeps them as numbers.
SqlParams chave(const QString &numDoc, const QString &codPart)
{
    return {{QStringLiteral("num"), inteiroOuNulo(numDoc)}, {QStringLiteral("part"), inteiroOuNulo(codPart)}};
}

// Maps a bill to the named placeholders of salva's insert. Numeric codes go through inteiroOuNulo,
// amounts through paraGravar, dates through db.bindable and the hidden codes through textoOuNulo;
// the other codes are bound as text unchanged.
SqlParams parametros(Database &db, const ContaComunicacao &k)
{
    return {
        {QStringLiteral("IND_EMIT"), k.indEmit},
        {QStringLiteral("COD_PART"), inteiroOuNulo(k.codPart)},
        {QStringLiteral("COD_MOD"), k.codMod},
        {QStringLiteral("COD_SIT"), inteiroOuNulo(k.codSit)},
        {QStringLiteral("SER"), k.ser},
        {QStringLiteral("SUB"), inteiroOuNulo(k.sub)},
        {QStringLiteral("NUM_DOC"), inteiroOuNulo(k.numDoc)},
        {QStringLiteral("DT_DOC"), db.bindable(k.dtDoc)},
        {QStringLiteral("DT_A_P"), db.bindable(k.dtAP)},
        {QStringLiteral("VL_DOC"), paraGravar(k.vlDoc)},
        {QStringLiteral("VL_DESC"), paraGravar(k.vlDesc)},
        {QStringLiteral("VL_SERV"), paraGravar(k.vlServ)},
        {QStringLiteral("VL_SERV_NT"), paraGravar(k.vlServNt)},
        {QStringLiteral("VL_TERC"), paraGravar(k.vlTerc)},
        {QStringLiteral("VL_DA"), paraGravar(k.vlDa)},
        {QStringLiteral("VL_BC_ICMS"), paraGravar(k.vlBcIcms)},
        {QStringLiteral("VL_ICMS"), paraGravar(k.vlIcms)},
        {QStringLiteral("VL_BC_ICMS_UF"), paraGravar(k.vlBcIcmsUf)},
        {QStringLiteral("VL_ICMS_UF"), paraGravar(k.vlIcmsUf)},
        // The base reduction is what ICMS does not tax; the operation's
        // value is the bill's total.
        {QStringLiteral("VL_RED_BC"), paraGravar(k.vlServNt)},
        {QStringLiteral("VL_OPR"), paraGravar(k.vlDoc)},
        {QStringLiteral("ALIQ_ICMS"), paraGravar(k.aliqIcms)},
        {QStringLiteral("VL_PIS"), paraGravar(k.vlPis)},
        {QStringLiteral("VL_COFINS"), paraGravar(k.vlCofins)},
        {QStringLiteral("CST_ICMS"), k.cstIcms},
        {QStringLiteral("CFOP"), k.cfop},
        {QStringLiteral("TP_ASSINANTE"), inteiroOuNulo(k.tpAssinante)},
        {QStringLiteral("COD_INF"), textoOuNulo(k.codInf)},
        {QStringLiteral("COD_OBS"), textoOuNulo(k.codObs)},
        {QStringLiteral("COD_CTA"), textoOuNulo(k.codCta)},
    };
}

// True only when the whole text converts to a long long of 0 or more: "", "abc" and "-3" give
// false, "42" gives true. A failed conversion returns 0, which would pass the >= 0 test on its
// own; ok rules that case out.
bool numeroNatural(const QString &texto)
{
    bool ok = false;
    return texto.toLongLong(&ok) >= 0 && ok;
}

} // namespace

// Code/label pairs for the emitter list; the code is what indEmit holds, "1" by default.
const QList<ItemDeCodigo> &emitentesComunicacao()
{
    static const QList<ItemDeCodigo> itens = {{QStringLiteral("0"), QStringLiteral("0 - Emissão Própria")},
                                              {QStringLiteral("1"), QStringLiteral("1 - Terceiros")}};
    return itens;
}

// valoresDeBuscaComunicacao offers these texts for search kind 2, and filtroComunicacao takes the
// first two characters of the picked text as the model code.
const QList<ItemDeCodigo> &modelosComunicacao()
{
    static const QList<ItemDeCodigo> itens = {
        {QStringLiteral("21"), QStringLiteral("21 - Nota Fiscal de Serviço de Comunicação;")},
        {QStringLiteral("22"), QStringLiteral("22 - Nota Fiscal de Serviço de Telecomunicação.")}};
    return itens;
}

// Two-character codes, matching codSit as leLinha reads it; also offered for search kind 3.
const QList<ItemDeCodigo> &situacoesComunicacao()
{
    static const QList<ItemDeCodigo> itens = {
        {QStringLiteral("00"), QStringLiteral("00 - Documento regular")},
        {QStringLiteral("01"), QStringLiteral("01 - Escrituração extemporânea de documento regular")},
        {QStringLiteral("02"), QStringLiteral("02 - Documento cancelado")},
        {QStringLiteral("03"), QStringLiteral("03 - Escrituração extemporânea de documento cancelado")},
        {QStringLiteral("06"), QStringLiteral("06 - Documento Fiscal Complementar")},
        {QStringLiteral("07"), QStringLiteral("07 - Escrituração extemporânea de documento complementar")},
        {QStringLiteral("08"),
         QStringLiteral("08 - Documento Fiscal emitido com base em Regime Especial ou Norma Específica")}};
    return itens;
}

// tpAssinante holds the code, and parametros stores it through inteiroOuNulo.
const QList<ItemDeCodigo> &tiposDeAssinante()
{
    static const QList<ItemDeCodigo> itens = {{QStringLiteral("1"), QStringLiteral("1 - Comercial/Industrial")},
                                              {QStringLiteral("2"), QStringLiteral("2 - Poder Público")},
                                              {QStringLiteral("3"), QStringLiteral("3 - Residencial/Pessoa física")},
                                              {QStringLiteral("4"), QStringLiteral("4 - Público")},
                                              {QStringLiteral("5"), QStringLiteral("5 - Semi-Público")},
                                              {QStringLiteral("6"), QStringLiteral("6 - Outros")}};
    return itens;
}

// Reads every bill with no SQL filter; searching happens afterwards in memory with the predicate
// from filtroComunicacao. The supplier-name column is looked up once, before the loop.
QList<LinhaContaComunicacao> CadastroContaComunicacao::lista()
{
    // A bill whose supplier is gone still shows, with its code alone.
    QList<LinhaContaComunicacao> linhas;
    Cursor c = m_db.cursor(QStringLiteral("select %1, P.nmPessoa from contaComunicacao K left join Pessoa P on "
                                          "P.cdPessoa = K.COD_PART order by K.DT_A_P, K.NUM_DOC, K.COD_PART")
                               .arg(kColunas));
    const int nome = c.coluna(QStringLiteral("nmPessoa"));
    while (c.next())
        linhas.append({leLinha(c), c.texto(nome)});
    return linhas;
}

// Only the first matching row is read; no row gives std::nullopt. The cursor is closed with fecha
// before the bill is returned.
std::optional<ContaComunicacao> CadastroContaComunicacao::carrega(const QString &numDoc, const QString &codPart)
{
    Cursor c = m_db.cursor(QStringLiteral("select %1 from contaComunicacao K where K.NUM_DOC = :num and "
                                          "K.COD_PART = :part")
                               .arg(kColunas),
                           chave(numDoc, codPart));
    if (!c.next())
        return std::nullopt;
    ContaComunicacao k = leLinha(c);
    c.fecha();
    return k;
}

// True when at least one row has this number and supplier; verifica uses it to refuse a second new
// bill with the same key.
bool CadastroContaComunicacao::existe(const QString &numDoc, const QString &codPart)
{
    return m_db
               .scalar(QStringLiteral("select count(*) from contaComunicacao where NUM_DOC = :num and COD_PART = "
                                      ":part"),
                       chave(numDoc, codPart))
               .toInt()
        > 0;
}

// Four-character codes starting with 1 or 2, in code order, read from the query's single column by
// index 0.
QStringList CadastroContaComunicacao::cfopsDeEntrada()
{
    QStringList lista;
    Cursor c = m_db.cursor(QStringLiteral("select cdCfop from cfop where len(cdCfop) = 4 and ({left(cdCfop, 1)} = "
                                          "'1' or {left(cdCfop, 1)} = '2') order by cdCfop"));
    while (c.next())
        lista << c.texto(0);
    return lista;
}

// Passes "0" to cstsDeTresDigitos, the leading character the header gives for service CSTs.
QStringList CadastroContaComunicacao::csts()
{
    return cstsDeTresDigitos(m_db, QStringLiteral("0"));
}

// Returns only the first failure, in a fixed order, so a bill lacking both supplier and number
// reports just the supplier. The number is trimmed before the numeric test. A zero amount passes
// the two sign checks, since only negativo fails them. The duplicate query runs last and only for
// a new bill, so an edit never trips on its own row.
std::optional<ProblemaComunicacao> CadastroContaComunicacao::verifica(const ContaComunicacao &k, bool novo)
{
    if (k.codPart.isEmpty())
        return problema("O campo \"Fornecedor\" é obrigatório e deve ser preenchido.", CampoComunicacao::Fornecedor);
    if (!numeroNatural(k.numDoc.trimmed()))
        return problema("O campo \"Número do documento fiscal\" é obrigatório e deve ser preenchido",
                        CampoComunicacao::Numero);
    if (k.cstIcms.isEmpty())
        return problema("O CST/ICMS é um campo obrigatório e deve ser preenchido.", CampoComunicacao::Cst);
    if (k.vlDoc.negativo())
        return problema("O campo \"Valor total do documento fiscal\" deve ser maior ou igual a zero",
                        CampoComunicacao::Total);
    if (k.vlServ.negativo())
        return problema("O campo \"Valor total da prestação de serviço\" deve ser maior ou igual a zero",
                        CampoComunicacao::Servico);
    if (k.cfop.isEmpty())
        return problema("O CFOP é um campo obrigatório e deve ser preenchido.", CampoComunicacao::Cfop);
    if (novo && existe(k.numDoc, k.codPart))
        return problema("Já existe uma nota fiscal com este número e este participante", CampoComunicacao::Numero);
    return std::nullopt;
}

// The check, the delete of an edited bill and the insert share one transaction; verifica's message
// is thrown as ErroMostrado before any write.
void CadastroContaComunicacao::salva(const ContaComunicacao &k, bool novo)
{
    m_db.transaction([&] {
        if (const std::optional<ProblemaComunicacao> p = verifica(k, novo))
            throw ErroMostrado(p->mensagem);
        // An edit is a delete by number and supplier followed by a fresh insert of every column.
        if (!novo)
            m_db.exec(QStringLiteral("delete from contaComunicacao where NUM_DOC = :num and COD_PART = :part"),
                      chave(k.numDoc, k.codPart));
        // IND_OPER is not a field of ContaComunicacao; every row is written with the literal '0'.
        m_db.exec(QStringLiteral(
                      "insert into contaComunicacao (IND_OPER, IND_EMIT, COD_PART, COD_MOD, COD_SIT, SER, SUB, "
                      "NUM_DOC, DT_DOC, DT_A_P, VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, "
                      "VL_ICMS, VL_BC_ICMS_UF, VL_ICMS_UF, VL_RED_BC, VL_OPR, ALIQ_ICMS, VL_PIS, VL_COFINS, CST_ICMS, "
                      "CFOP, TP_ASSINANTE, COD_INF, COD_OBS, COD_CTA) values ('0', :IND_EMIT, :COD_PART, :COD_MOD, "
                      ":COD_SIT, :SER, :SUB, :NUM_DOC, :DT_DOC, :DT_A_P, :VL_DOC, :VL_DESC, :VL_SERV, :VL_SERV_NT, "
                      ":VL_TERC, :VL_DA, :VL_BC_ICMS, :VL_ICMS, :VL_BC_ICMS_UF, :VL_ICMS_UF, :VL_RED_BC, :VL_OPR, "
                      ":ALIQ_ICMS, :VL_PIS, :VL_COFINS, :CST_ICMS, :CFOP, :TP_ASSINANTE, :COD_INF, :COD_OBS, "
                      ":COD_CTA)"),
                  parametros(m_db, k));
        // Logged in the same transaction as the insert, with the message chosen by novo and the
        // bill's total.
        registraEventoDeConta(m_db,
                              novo ? QStringLiteral("Inclusão de conta de comunicação")
                                   : QStringLiteral("Alteração de conta de comunicação"),
                              k.numDoc, k.codPart, k.vlDoc, m_usuario);
    });
}

// Deletes by the same key as carrega and logs the removal with an empty Valor as the amount;
// nothing checks first that the row existed.
void CadastroContaComunicacao::exclui(const QString &numDoc, const QString &codPart)
{
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("delete from contaComunicacao where NUM_DOC = :num and COD_PART = :part"),
                  chave(numDoc, codPart));
        registraEventoDeConta(m_db, QStringLiteral("Exclusão de conta de comunicação"), numDoc, codPart, Valor(),
                              m_usuario);
    });
}

// A kind's position here is the tipo that valoresDeBuscaComunicacao, buscaComunicacaoPorData and
// filtroComunicacao switch on, so reordering this list changes what every index means.
QStringList tiposDeBuscaComunicacao()
{
    return {QStringLiteral("Código do fornecedor"),          QStringLiteral("Número do documento"),
            QStringLiteral("Código do modelo do documento"),  QStringLiteral("Código da situação do documento"),
            QStringLiteral("Data de emissão do documento"),   QStringLiteral("Data de entrada/saída")};
}

// Kinds 2 and 3 offer the model and situation texts; any other kind gets an empty list and is
// typed freely.
QStringList valoresDeBuscaComunicacao(int tipo)
{
    if (tipo == 2)
        return textos(modelosComunicacao());
    if (tipo == 3)
        return textos(situacoesComunicacao());
    return {};
}

// Kind 4 is the emission date and kind 5 the entry date.
bool buscaComunicacaoPorData(int tipo)
{
    return tipo == 4 || tipo == 5;
}

// Builds the predicate from the trimmed value; an empty function means no filter. Each lambda
// captures its value by copy, so the filter stays usable after valor is gone.
FiltroComunicacao filtroComunicacao(int tipo, const QString &valor)
{
    const QString v = valor.trimmed();
    switch (tipo) {
    case 0:
    // Supplier and number are compared as numbers, so "0012" matches a stored "12"; a value
    // numeroNatural rejects gives no filter.
    case 1: {
        if (!numeroNatural(v))
            return {};
        const qint64 n = v.toLongLong();
        if (tipo == 0)
            return [n](const LinhaContaComunicacao &l) { return l.conta.codPart.toLongLong() == n; };
        return [n](const LinhaContaComunicacao &l) { return l.conta.numDoc.toLongLong() == n; };
    }
    case 2:
    case 3: {
        // A picked list text starts with its two-character code, so "22 - Nota Fiscal..." filters
        // on "22".
        const QString codigo = v.left(2);
        if (codigo.isEmpty())
            return {};
        if (tipo == 2)
            return [codigo](const LinhaContaComunicacao &l) { return l.conta.codMod == codigo; };
        return [codigo](const LinhaContaComunicacao &l) { return l.conta.codSit == codigo; };
    }
    case 4:
    case 5: {
        // Only dd/MM/yyyy parses; any other text fails isValid and gives no filter.
        const QDate data = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid())
            return {};
        if (tipo == 4)
            return [data](const LinhaContaComunicacao &l) { return l.conta.dtDoc == data; };
        return [data](const LinhaContaComunicacao &l) { return l.conta.dtAP == data; };
    }
    default:
        return {};
    }
}

} // namespace orvel::cadastros
