/*
 * Keeps the CTE table of transport documents: lists them for a period with the participant's name,
 * loads one by number and participant, validates, inserts or updates inside a transaction,
 * deletes, and builds a CTe from an XML file. A row is identified by NUM_DOC with COD_PART, and
 * the participant is a carrier, a Pessoa with a Transportadora row, whose code is kept as text.
 * verifica runs a key-against-document check, a duplicate check for new rows, then grupo1 and
 * grupo2; salva repeats it inside the transaction and throws ErroMostrado on the problem it
 * returns. The search helpers turn a search type and its typed value into a predicate over
 * LinhaCTe.
 */
#include "CadastroCTe.h"

#include "LeitorXml.h"
#include "db/Lookups.h"
#include "fields/ChaveAcesso.h"
#include "fields/Texto.h"

namespace orvel::cadastros {

// Shown when a new CT-e repeats an existing NUM_DOC and COD_PART pair.
const char *const kMsgCteDuplicado = "Já existe um Conhecimento de transporte com este número e participante";
const char *const kMsgXmlCteInvalido =
    "Não foi possível realizar a importação, o arquivo selecionado não corresponde a um xml de CTe válido.";

namespace {

// Pairs the UTF-8 message with the field the problem belongs to.
ProblemaCTe problema(const char *mensagem, CampoCTe campo)
{
    return {QString::fromUtf8(mensagem), campo};
}

// Shared by lista and carrega; leLinha reads these columns by name, so every name it asks for must
// stay in this list, in any order.
const QString kColunas = QStringLiteral(
    "C.IND_OPER, C.IND_EMIT, C.COD_PART, C.COD_MOD, C.COD_SIT, C.SER, C.SUB, C.NUM_DOC, C.CHV_CTE, C.DT_DOC, "
    "C.DT_A_P, C.TP_CTe, C.CHV_CTE_REF, C.VL_DOC, C.VL_DESC, C.IND_FRT, C.VL_SERV, C.VL_BC_ICMS, C.VL_ICMS, "
    "C.VL_NT, C.COD_CTA, C.CST, C.ALIQ_ICMS, C.CFOP, C.COD_MUN_ORIG, C.COD_MUN_DEST");

// Reads the cursor's current row; the caller must already have moved to it with next().
CTe leLinha(Cursor &c)
{
    CTe t;
    t.indOper = c.texto(c.coluna(QStringLiteral("IND_OPER")));
    t.indEmit = c.texto(c.coluna(QStringLiteral("IND_EMIT")));
    t.codPart = c.texto(c.coluna(QStringLiteral("COD_PART")));
    t.codMod = c.texto(c.coluna(QStringLiteral("COD_MOD")));
    t.codSit = c.texto(c.coluna(QStringLiteral("COD_SIT")));
    t.ser = c.texto(c.coluna(QStringLiteral("SER")));
    t.sub = c.texto(c.coluna(QStringLiteral("SUB")));
    t.numDoc = c.texto(c.coluna(QStringLiteral("NUM_DOC")));
    t.chvCte = c.texto(c.coluna(QStringLiteral("CHV_CTE")));
    t.dtDoc = c.data(c.coluna(QStringLiteral("DT_DOC")));
    t.dtAP = c.data(c.coluna(QStringLiteral("DT_A_P")));
    t.tpCte = c.texto(c.coluna(QStringLiteral("TP_CTe")));
    t.chvCteRef = c.texto(c.coluna(QStringLiteral("CHV_CTE_REF")));
    t.vlDoc = c.valor(c.coluna(QStringLiteral("VL_DOC")));
    t.vlDesc = c.valor(c.coluna(QStringLiteral("VL_DESC")));
    t.indFrt = c.texto(c.coluna(QStringLiteral("IND_FRT")));
    t.vlServ = c.valor(c.coluna(QStringLiteral("VL_SERV")));
    t.vlBcIcms = c.valor(c.coluna(QStringLiteral("VL_BC_ICMS")));
    t.vlIcms = c.valor(c.coluna(QStringLiteral("VL_ICMS")));
    t.vlNt = c.valor(c.coluna(QStringLiteral("VL_NT")));
    t.codCta = c.texto(c.coluna(QStringLiteral("COD_CTA")));
    t.cst = c.texto(c.coluna(QStringLiteral("CST")));
    t.aliqIcms = c.valor(c.coluna(QStringLiteral("ALIQ_ICMS")));
    t.cfop = c.texto(c.coluna(QStringLiteral("CFOP")));
    t.codMunOrig = c.texto(c.coluna(QStringLiteral("COD_MUN_ORIG")));
    t.codMunDest = c.texto(c.coluna(QStringLiteral("COD_MUN_DEST")));
    return t;
}

// Only COD_CTA uses this: an empty account code is stored as null instead of an empty text.
QVariant textoOuNulo(const QString &texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// Builds the named parameters shared by the insert and the update. IND_OPER is written as "0"
// whatever t.indOper holds, COD_INF is absent because both statements write null to it, and the
// dates go through db.bindable.
SqlParams parametros(Database &db, const CTe &t)
{
    // Every money value and the ICMS rate are rounded to two decimals before binding.
    const auto dinheiro = [](Valor v) { return QVariant(v.arredonda(2).toDouble()); };
    return {
        {QStringLiteral("IND_OPER"), QStringLiteral("0")},
        {QStringLiteral("IND_EMIT"), t.indEmit},
        {QStringLiteral("COD_PART"), t.codPart},
        {QStringLiteral("COD_MOD"), t.codMod},
        {QStringLiteral("COD_SIT"), t.codSit},
        {QStringLiteral("SER"), t.ser},
        {QStringLiteral("SUB"), t.sub},
        {QStringLiteral("NUM_DOC"), t.numDoc},
        {QStringLiteral("CHV_CTE"), t.chvCte},
        {QStringLiteral("DT_DOC"), db.bindable(t.dtDoc)},
        {QStringLiteral("DT_A_P"), db.bindable(t.dtAP)},
        {QStringLiteral("TP_CTe"), t.tpCte},
        {QStringLiteral("CHV_CTE_REF"), t.chvCteRef},
        {QStringLiteral("VL_DOC"), dinheiro(t.vlDoc)},
        {QStringLiteral("VL_DESC"), dinheiro(t.vlDesc)},
        {QStringLiteral("IND_FRT"), t.indFrt},
        {QStringLiteral("VL_SERV"), dinheiro(t.vlServ)},
        {QStringLiteral("VL_BC_ICMS"), dinheiro(t.vlBcIcms)},
        {QStringLiteral("VL_ICMS"), dinheiro(t.vlIcms)},
        {QStringLiteral("VL_NT"), dinheiro(t.vlNt)},
        {QStringLiteral("COD_CTA"), textoOuNulo(t.codCta)},
        {QStringLiteral("CST"), t.cst},
        {QStringLiteral("ALIQ_ICMS"), dinheiro(t.aliqIcms)},
        {QStringLiteral("CFOP"), t.cfop},
        {QStringLiteral("COD_MUN_ORIG"), t.codMunOrig},
        {QStringLiteral("COD_MUN_DEST"), t.codMunDest},
    };
}

} // namespace

// The position of each label is the tipo that valoresDeBuscaCTe and filtroCTe take: "Modelo" is 3,
// "Data de emissão" is 6.
QStringList tiposDeBuscaCTe()
{
    return {QStringLiteral("Tipo de operação"), QStringLiteral("Emissão"), QStringLiteral("Código do participante"),
            QStringLiteral("Modelo"), QStringLiteral("Situação"), QStringLiteral("Número do documento"),
            QStringLiteral("Data de emissão"), QStringLiteral("Data de aquisição/prestação")};
}

// Types 2, 5, 6 and 7 are typed freely and get an empty list. For types 0 and 1 the position in
// the list is the stored code, and for 3 and 4 each label starts with its two-character code.
QStringList valoresDeBuscaCTe(int tipo)
{
    switch (tipo) {
    case 0:
        return {QStringLiteral("Aquisição"), QStringLiteral("Prestação")};
    case 1:
        return {QStringLiteral("Emissão própria"), QStringLiteral("Terceiros")};
    case 3:
        return {QStringLiteral("08 Conhecimento de Transporte Rodoviário de Cargas"),
                QStringLiteral("57 Conhecimento de Transporte Eletrônico - CT-e")};
    case 4:
        return {QStringLiteral("00 Documento regular"),
                QStringLiteral("01 Escrituração extemporânea de documento regular"),
                QStringLiteral("02 Documento cancelado"),
                QStringLiteral("03 Escrituração extemporânea de documento cancelado"),
                QStringLiteral("04 NF-e ou CT-e - denegado"),
                QStringLiteral("05 NF-e ou CT-e - Numeração inutilizada"),
                QStringLiteral("06 Documento Fiscal Complementar"),
                QStringLiteral("07 Escrituração extemporânea de documento complementar"),
                QStringLiteral("08 Documento Fiscal emitido com base em Regime Especial ou Norma Específica")};
    default:
        return {};
    }
}

// Codes other than "0" and "1" come back unchanged, so any other stored value shows as it is.
QString textoIndOper(const QString &codigo)
{
    return codigo == u"0" ? QStringLiteral("Aquisição") : codigo == u"1" ? QStringLiteral("Prestação") : codigo;
}

QString textoIndEmit(const QString &codigo)
{
    return codigo == u"0" ? QStringLiteral("Emissão própria") : codigo == u"1" ? QStringLiteral("Terceiros") : codigo;
}

QString textoIndFrt(const QString &codigo)
{
    if (codigo == u"0")
        return QStringLiteral("Por conta de terceiros");
    if (codigo == u"1")
        return QStringLiteral("Por conta do emitente");
    if (codigo == u"2")
        return QStringLiteral("Por conta do destinatário");
    if (codigo == u"9")
        return QStringLiteral("Sem cobrança de frete");
    return codigo;
}

// Returns an empty FiltroCTe for a blank value, an unknown type or a date that does not parse.
FiltroCTe filtroCTe(int tipo, const QString &valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return {};
    switch (tipo) {
    case 0:
    case 1: {
        // The label's position becomes the code: under type 0, "Prestação" is at 1, so rows with
        // indOper "1" match; a label not in the list gives "-1", which no row holds.
        const QString codigo = QString::number(valoresDeBuscaCTe(tipo).indexOf(v));
        if (tipo == 0)
            return [codigo](const LinhaCTe &l) { return l.cte.indOper == codigo; };
        return [codigo](const LinhaCTe &l) { return l.cte.indEmit == codigo; };
    }
    case 2:
        return [v](const LinhaCTe &l) { return l.cte.codPart.compare(v, Qt::CaseInsensitive) == 0; };
    case 3:
        // The first two characters carry the code, so "57 Conhecimento de Transporte Eletrônico -
        // CT-e" matches codMod "57".
        return [c = v.left(2)](const LinhaCTe &l) { return l.cte.codMod == c; };
    case 4:
        return [c = v.left(2)](const LinhaCTe &l) { return l.cte.codSit == c; };
    case 5:
        // A prefix match ignoring case: "12" matches 12, 120 and 1234.
        return [v](const LinhaCTe &l) { return l.cte.numDoc.startsWith(v, Qt::CaseInsensitive); };
    case 6:
    case 7: {
        // Only dd/MM/yyyy is accepted; a text in another form or naming an impossible day yields
        // no filter.
        const QDate data = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid())
            return {};
        if (tipo == 6)
            return [data](const LinhaCTe &l) { return l.cte.dtDoc == data; };
        return [data](const LinhaCTe &l) { return l.cte.dtAP == data; };
    }
    default:
        return {};
    }
}

// The namespace the XML root must be in; leArquivoXml passes it to the reader and leXml checks the
// root against it.
QString namespaceCTe()
{
    return QStringLiteral("http://www.portalfiscal.inf.br/cte");
}

// DT_A_P is bounded inclusively below and exclusively above by :dtFinalMaisUm, both from
// periodo.params(). The inner join on COD_PART cast to integer leaves out any CT-e whose
// participant has no Pessoa row.
QList<LinhaCTe> CadastroCTe::lista(const Period &periodo)
{
    QList<LinhaCTe> linhas;
    Cursor c = m_db.cursor(QStringLiteral("select %1, P.nmPessoa from CTE C inner join Pessoa P on P.cdPessoa = "
                                          "cast(C.COD_PART as integer) where C.DT_A_P >= :dtInicial and C.DT_A_P < "
                                          ":dtFinalMaisUm order by C.DT_A_P, C.COD_PART, C.NUM_DOC")
                               .arg(kColunas),
                           periodo.params());
    // The name column's index is found once, before the loop.
    const int nome = c.coluna(QStringLiteral("nmPessoa"));
    while (c.next())
        linhas.append({leLinha(c), c.texto(nome)});
    return linhas;
}

// Returns only the first matching row; the cursor is closed before the value goes back.
std::optional<CTe> CadastroCTe::carrega(const QString &numDoc, const QString &codPart)
{
    Cursor c = m_db.cursor(
        QStringLiteral("select %1 from CTE C where C.NUM_DOC = :num and C.COD_PART = :part").arg(kColunas),
        {{QStringLiteral("num"), numDoc}, {QStringLiteral("part"), codPart}});
    if (!c.next())
        return std::nullopt;
    CTe t = leLinha(c);
    c.fecha();
    return t;
}

bool CadastroCTe::existe(const QString &numDoc, const QString &codPart)
{
    return m_db
               .scalar(QStringLiteral("select count(*) from CTE where NUM_DOC = :num and COD_PART = :part"),
                       {{QStringLiteral("num"), numDoc}, {QStringLiteral("part"), codPart}})
               .toInt()
        > 0;
}

QList<Transportadora> CadastroCTe::transportadoras()
{
    // The carrier is whoever has a row in Transportadora; its number is the
    // CNPJ of a company or the CPF of a person.
    QList<Transportadora> lista;
    Cursor c = m_db.cursor(QStringLiteral(
        "select P.cdPessoa, P.nmPessoa, P.existir, J.cgc, F.dsCpf from Pessoa P inner join Transportadora T on "
        "T.cdPessoa = P.cdPessoa left join P_Juridica J on J.cdPessoa = P.cdPessoa left join P_Fisica F on "
        "F.cdPessoa = P.cdPessoa order by P.cdPessoa"));
    const int codigo = c.coluna(QStringLiteral("cdPessoa")), nome = c.coluna(QStringLiteral("nmPessoa")),
              existir = c.coluna(QStringLiteral("existir")), cgc = c.coluna(QStringLiteral("cgc")),
              cpf = c.coluna(QStringLiteral("dsCpf"));
    // COD_PART is compared as text, so the person code is turned into its decimal text. The
    // document is the cgc column when existir is "J" in either case, and dsCpf otherwise.
    while (c.next())
        lista.append({QString::number(c.inteiro(codigo)), c.texto(nome),
                      c.texto(existir).compare(u"J", Qt::CaseInsensitive) == 0 ? c.texto(cgc) : c.texto(cpf)});
    return lista;
}

// Both sides are reduced to digits, so a punctuated CNPJ matches the same digits typed bare; the
// first carrier that matches wins, and an input with no digits returns nothing at once. Each call
// reads the whole carrier list again.
std::optional<Transportadora> CadastroCTe::transportadoraDoDocumento(const QString &digitos)
{
    const QString procurado = SomenteNumeros(digitos);
    if (procurado.isEmpty())
        return std::nullopt;
    for (const Transportadora &t : transportadoras())
        if (SomenteNumeros(t.documento) == procurado)
            return t;
    return std::nullopt;
}

QList<Municipio> CadastroCTe::municipios()
{
    QList<Municipio> lista;
    Cursor c = m_db.cursor(QStringLiteral("select cdMunicipio, dsMunicipio, dsUf from municipio order by dsMunicipio"));
    while (c.next())
        lista.append({c.texto(0), c.texto(1), c.texto(2)});
    return lista;
}

QString CadastroCTe::municipioDaEmpresa()
{
    return m_db.scalar(QStringLiteral("select Codigo_Municipio from configuracao")).toString().trimmed();
}

// An empty code is refused without a query.
bool CadastroCTe::municipioExiste(const QString &codigo)
{
    return !codigo.isEmpty()
        && m_db.scalar(QStringLiteral("select count(*) from municipio where cdMunicipio = :c"),
                       {{QStringLiteral("c"), codigo}})
                   .toInt()
        > 0;
}

// Checks run in order and the first failure is returned; the key checks apply only to model "57".
std::optional<ProblemaCTe> CadastroCTe::grupo1(const CTe &t, const std::optional<Transportadora> &transportadora)
{
    if (!transportadora)
        return problema("O campo \"Código do participante\" é obrigatório e deve ser preenchido.",
                        CampoCTe::Participante);
    if (t.numDoc.isEmpty())
        return problema("O campo \"Número do documento fiscal\" é obrigatório e deve ser preenchido",
                        CampoCTe::Numero);
    if (t.ser.trimmed().isEmpty())
        return problema("A série é um campo obrigatório e deve ser preenchido.", CampoCTe::Serie);
    // The order of the dates is checked only when both are valid; a missing date passes here.
    if (t.dtDoc.isValid() && t.dtAP.isValid() && t.dtDoc > t.dtAP)
        return problema("A data de emissão deve ser menor ou igual à data de aquisição/prestação do serviço",
                        CampoCTe::DataEmissao);
    if (t.codMod == u"57") {
        if (t.chvCte.size() != 44)
            return problema("O campo \"Chave do conhecimento de transporte eletrônico\" deve possuir 44 caracteres",
                            CampoCTe::Chave);
        if (!chaveAcessoValida(t.chvCte))
            return problema("A chave do conhecimento de transporte eletrônico é inválida: o dígito verificador não "
                            "confere.",
                            CampoCTe::Chave);
        // In the 44-character key, positions 21 and 22 hold the model and positions 26 to 34 the
        // number.
        if (t.chvCte.mid(20, 2) != t.codMod)
            return problema("O modelo informado na chave é diferente do modelo do conhecimento de transporte",
                            CampoCTe::Chave);
        // The numbers are compared as integers, so leading zeros do not count: "000001234" in the
        // key equals a numDoc of "1234".
        if (t.chvCte.mid(25, 9).toLongLong() != t.numDoc.toLongLong())
            return problema("O número do documento informado na chave é diferente do número do conhecimento de "
                            "transporte",
                            CampoCTe::Chave);
        if (t.tpCte.isEmpty())
            return problema("O campo \"Tipo do CT-e\" é obrigatório e deve ser preenchido.", CampoCTe::TipoCTe);
    }
    return std::nullopt;
}

// The first failing check wins; only CFOPs starting with 1, 2 or 3 pass, and the code must then be
// known to ExisteCFOP.
std::optional<ProblemaCTe> CadastroCTe::verificaCfop(const QString &cfop)
{
    if (cfop.trimmed().isEmpty())
        return problema("O CFOP é um campo obrigatório e deve ser preenchido.", CampoCTe::Cfop);
    if (cfop.size() != 4)
        return problema("\r\nO CFOP deve possuir quatro (4) caracteres.", CampoCTe::Cfop);
    if (cfop[0] != u'1' && cfop[0] != u'2' && cfop[0] != u'3')
        return problema("Não é permitido usar CFOP de saída para essa operação.", CampoCTe::Cfop);
    if (!ExisteCFOP(m_db, cfop))
        return problema("\r\nCFOP inválido ou não cadastrado.", CampoCTe::Cfop);
    return std::nullopt;
}

// A CST must be exactly three characters, start with '0' and be known to ExisteCST; the XML import
// builds its CST in that shape by putting a '0' in front.
std::optional<ProblemaCTe> CadastroCTe::verificaCst(const QString &cst)
{
    if (cst.isEmpty())
        return problema("O CST/ICMS é um campo obrigatório e deve ser preenchido.", CampoCTe::Cst);
    if (cst.size() != 3)
        return problema("O CST/ICMS tem menos de três caracteres.", CampoCTe::Cst);
    if (cst[0] != u'0')
        return problema("Para documento fiscal de serviço o primeiro caractere do código do CST deverá ser igual "
                        "a zero.",
                        CampoCTe::Cst);
    if (!ExisteCST(m_db, cst))
        return problema("CST/ICMS inválido ou não cadastrado.", CampoCTe::Cst);
    return std::nullopt;
}

// Stops at the first failure; comparing against Valor() treats zero and negative amounts alike,
// and both municipality codes must exist in municipio.
std::optional<ProblemaCTe> CadastroCTe::grupo2(const CTe &t)
{
    if (t.indFrt.isEmpty())
        return problema("O campo \"Tipo do frete\" é obrigatório e deve ser preenchido.", CampoCTe::Frete);
    if (t.vlDoc <= Valor())
        return problema("O campo \"Valor total do documento fiscal\" deve ser maior que zero", CampoCTe::Total);
    if (t.vlServ <= Valor())
        return problema("O campo \"Valor total da prestação de serviço\" deve ser maior que zero", CampoCTe::Servico);
    if (std::optional<ProblemaCTe> p = verificaCfop(t.cfop))
        return p;
    if (std::optional<ProblemaCTe> p = verificaCst(t.cst))
        return p;
    if (!municipioExiste(t.codMunOrig))
        return problema("Codigo do Município de origem inválido ou não cadastrado.", CampoCTe::MunicipioOrigem);
    if (!municipioExiste(t.codMunDest))
        return problema("Codigo do Município de destino inválido ou não cadastrado.", CampoCTe::MunicipioDestino);
    return std::nullopt;
}

// The carrier is looked up by code among all Transportadora rows; with repeated codes the last one
// found is kept. Without a carrier, grupo1 reports the participant as missing.
std::optional<ProblemaCTe> CadastroCTe::verifica(const CTe &t, bool novo)
{
    std::optional<Transportadora> transportadora;
    if (!t.codPart.isEmpty())
        for (const Transportadora &candidata : transportadoras())
            if (candidata.codigo == t.codPart)
                transportadora = candidata;

    // The key carries the issuer's CNPJ (or CPF, zero-filled) in positions
    // 7 to 20. A key of the wrong length is told by the length check.
    if (t.codMod == u"57" && transportadora && t.chvCte.size() == 44
        && t.chvCte.mid(6, 14) != SomenteNumeros(transportadora->documento).rightJustified(14, u'0'))
        return problema("CNPJ ou CPF diferente da chave de acesso.", CampoCTe::Chave);
    // The duplicate check runs only for new rows with both key parts filled, so an edit is never
    // compared with itself.
    if (novo && !t.numDoc.isEmpty() && !t.codPart.isEmpty() && existe(t.numDoc, t.codPart))
        return problema(kMsgCteDuplicado, CampoCTe::Numero);
    // grupo1 is evaluated, but a problem from grupo2 is returned ahead of it, so grupo1's message
    // shows only when grupo2 passes; the key and duplicate checks above come before both.
    const std::optional<ProblemaCTe> primeiro = grupo1(t, transportadora);
    if (std::optional<ProblemaCTe> segundo = grupo2(t))
        return segundo;
    return primeiro;
}

// Validation runs inside the same transaction as the write; a problem is thrown as ErroMostrado
// with its message before the insert or update is reached.
void CadastroCTe::salva(const CTe &t, bool novo)
{
    m_db.transaction([&] {
        if (const std::optional<ProblemaCTe> p = verifica(t, novo))
            throw ErroMostrado(p->mensagem);
        if (novo) {
            m_db.exec(QStringLiteral(
                          "insert into CTE (IND_OPER, IND_EMIT, COD_PART, COD_MOD, COD_SIT, SER, SUB, NUM_DOC, CHV_CTE, "
                          "DT_DOC, DT_A_P, TP_CTe, CHV_CTE_REF, VL_DOC, VL_DESC, IND_FRT, VL_SERV, VL_BC_ICMS, VL_ICMS, "
                          "VL_NT, COD_INF, COD_CTA, CST, ALIQ_ICMS, CFOP, COD_MUN_ORIG, COD_MUN_DEST) values "
                          "(:IND_OPER, :IND_EMIT, :COD_PART, :COD_MOD, :COD_SIT, :SER, :SUB, :NUM_DOC, :CHV_CTE, "
                          ":DT_DOC, :DT_A_P, :TP_CTe, :CHV_CTE_REF, :VL_DOC, :VL_DESC, :IND_FRT, :VL_SERV, "
                          ":VL_BC_ICMS, :VL_ICMS, :VL_NT, null, :COD_CTA, :CST, :ALIQ_ICMS, :CFOP, :COD_MUN_ORIG, "
                          ":COD_MUN_DEST)"),
                      parametros(m_db, t));
            return;
        }
        // NUM_DOC and COD_PART are only matched, never set, so an update cannot move a CT-e to
        // another number or participant.
        const int alteradas = m_db.exec(
            QStringLiteral("update CTE set IND_OPER = :IND_OPER, IND_EMIT = :IND_EMIT, COD_MOD = :COD_MOD, COD_SIT = "
                           ":COD_SIT, SER = :SER, SUB = :SUB, CHV_CTE = :CHV_CTE, DT_DOC = :DT_DOC, DT_A_P = :DT_A_P, "
                           "TP_CTe = :TP_CTe, CHV_CTE_REF = :CHV_CTE_REF, VL_DOC = :VL_DOC, VL_DESC = :VL_DESC, "
                           "IND_FRT = :IND_FRT, VL_SERV = :VL_SERV, VL_BC_ICMS = :VL_BC_ICMS, VL_ICMS = :VL_ICMS, "
                           "VL_NT = :VL_NT, COD_INF = null, COD_CTA = :COD_CTA, CST = :CST, ALIQ_ICMS = :ALIQ_ICMS, "
                           "CFOP = :CFOP, COD_MUN_ORIG = :COD_MUN_ORIG, COD_MUN_DEST = :COD_MUN_DEST where NUM_DOC "
                           "= :NUM_DOC and COD_PART = :COD_PART"),
            parametros(m_db, t));
        // Zero changed rows means no row with that key is left, and the user is told through
        // ErroMostrado.
        if (alteradas == 0)
            throw ErroMostrado(QStringLiteral("O CT-e de número %1 não existe mais: foi excluído por outro usuário.")
                                   .arg(t.numDoc));
    });
}

// Deleting a key with no row raises nothing; the count of deleted rows is not looked at.
void CadastroCTe::exclui(const QString &numDoc, const QString &codPart)
{
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("delete from CTE where NUM_DOC = :num and COD_PART = :part"),
                  {{QStringLiteral("num"), numDoc}, {QStringLiteral("part"), codPart}});
    });
}

// The root must be in the reader's namespace and be named cteProc or CTe; infCte is looked up
// under CTe only when the root is cteProc. Either failure, or a missing ide, throws XmlInvalido.
CTeDoXml CadastroCTe::leXml(const LeitorXml &xml)
{
    // A CT-e comes with its authorisation (cteProc) or alone (CTe).
    const ElementoXml &raiz = xml.raiz();
    if (raiz.ns != xml.ns() || (raiz.nome != u"cteProc" && raiz.nome != u"CTe"))
        throw XmlInvalido(QString::fromUtf8(kMsgXmlCteInvalido));
    const ElementoXml *infCte = xml.elemento(raiz.nome == u"CTe" ? QStringLiteral("infCte")
                                                                 : QStringLiteral("CTe/infCte"));
    const ElementoXml *ide = infCte ? xml.elemento(QStringLiteral("ide"), infCte) : nullptr;
    if (!ide)
        throw XmlInvalido(QString::fromUtf8(kMsgXmlCteInvalido));

    CTeDoXml lido;
    CTe &t = lido.cte;
    // Imported documents are marked as issued by third parties ("1").
    t.indEmit = QStringLiteral("1");
    t.codMod = xml.texto(QStringLiteral("mod"), ide);
    t.numDoc = xml.texto(QStringLiteral("nCT"), ide);
    t.ser = xml.texto(QStringLiteral("serie"), ide);
    t.codMunOrig = xml.texto(QStringLiteral("cMunIni"), ide);
    t.codMunDest = xml.texto(QStringLiteral("cMunFim"), ide);
    t.tpCte = xml.texto(QStringLiteral("tpCTe"), ide);
    // dhEmi is "yyyy-mm-ddThh:mm:ss-03:00": the day is the issuer's own.
    t.dtDoc = QDate::fromString(xml.texto(QStringLiteral("dhEmi"), ide).left(10), QStringLiteral("yyyy-MM-dd"));
    if (!t.dtDoc.isValid())
        throw XmlInvalido(QStringLiteral("A data de emissão (dhEmi) do CT-e não é uma data válida."));
    // The XML gives one date, so acquisition/provision takes the issue date, and the service total
    // takes the document total.
    t.dtAP = t.dtDoc;
    t.vlDoc = xml.valor(QStringLiteral("vPrest/vTPrest"), infCte);
    t.vlServ = t.vlDoc;
    // The ICMS group is one of ICMS00, ICMS20, ICMS45, ICMS60, ICMS90,
    // ICMSOutraUF or ICMSSN: its first child, whatever its name.
    const ElementoXml *icms = xml.elemento(QStringLiteral("imp/ICMS"), infCte);
    if (icms && !icms->filhos.isEmpty()) {
        const ElementoXml *grupo = &icms->filhos.first();
        const QString cst = xml.texto(QStringLiteral("CST"), grupo);
        // The XML CST has two digits and a '0' goes in front: "00" becomes "000" and "90" becomes
        // "090", the length and first character verificaCst needs. An empty CST stays empty.
        t.cst = cst.isEmpty() ? QString() : u'0' + cst;
        // A missing vBC, vICMS or pICMS reads as zero.
        t.vlBcIcms = xml.valorOpcional(QStringLiteral("vBC"), grupo).value_or(Valor());
        t.vlIcms = xml.valorOpcional(QStringLiteral("vICMS"), grupo).value_or(Valor());
        t.aliqIcms = xml.valorOpcional(QStringLiteral("pICMS"), grupo).value_or(Valor());
    }
    t.chvCteRef = xml.texto(QStringLiteral("infCTeNorm/infDoc/infNFe/chave"), infCte);
    // The access key comes from the authorisation, so a bare CTe root leaves chvCte empty, which
    // grupo1 refuses for model 57.
    t.chvCte = raiz.nome == u"cteProc" ? xml.texto(QStringLiteral("protCTe/infProt/chCTe")) : QString();

    // The issuer's CNPJ, or its CPF when there is no CNPJ, is matched against carriers by digits;
    // with no match codPart stays empty and transportadoraEncontrada is not set.
    lido.cnpjEmitente = xml.texto(QStringLiteral("emit/CNPJ"), infCte);
    if (lido.cnpjEmitente.isEmpty())
        lido.cnpjEmitente = xml.texto(QStringLiteral("emit/CPF"), infCte);
    if (const std::optional<Transportadora> tr = transportadoraDoDocumento(lido.cnpjEmitente)) {
        t.codPart = tr->codigo;
        lido.transportadoraEncontrada = true;
    }
    return lido;
}

// Reads the file with the CT-e namespace and hands the reader to leXml, whose XmlInvalido errors
// pass through.
CTeDoXml CadastroCTe::leArquivoXml(const QString &caminho)
{
    return leXml(LeitorXml::doArquivo(caminho, namespaceCTe()));
}

} // namespace orvel::cadastros
