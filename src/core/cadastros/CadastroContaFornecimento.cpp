/*
 * Stores and reads energy, water and gas bills in tbFornecimento, each row identified by its
 * cdTbFornecimento id. lista and carrega read through kColunas and leLinha. salva writes through
 * parametros and exclui deletes by id, each inside one m_db.transaction that also logs an event
 * with registraEventoDeConta. verifica and verificaCfop run at the start of salva's transaction,
 * so a failed check throws before anything is deleted or inserted. The code lists feed the
 * window's combos, and classesDeConsumo picks its list from the bill's model.
 */
#include "CadastroContaFornecimento.h"

#include "db/Lookups.h"
#include "fields/Texto.h"

namespace orvel::cadastros {

namespace {

// Pairs a UTF-8 message with the field the window should focus; every check in verifica and
// verificaCfop returns through it.
ProblemaFornecimento problema(const char *mensagem, CampoFornecimento campo)
{
    return {QString::fromUtf8(mensagem), campo};
}

// Codes are plain ASCII and read as Latin-1; labels carry accented letters and are read as UTF-8.
ItemDeCodigo item(const char *codigo, const char *texto)
{
    return {QString::fromLatin1(codigo), QString::fromUtf8(texto)};
}

// Select list shared by lista and carrega; every column leLinha reads by name must be listed here.
const QString kColunas = QStringLiteral(
    "cdTbFornecimento, dsModelo, cdSituacao, cdParticipante, dsNumDoc, dsSerie, nrSubSerie, dtEmissao, "
    "dtEntradaSaida, dsClasseConsumo, vlBcIcms, vlIcms, vlBcIcmsST, vlIcmsST, vlTotalDocumento, vlTotalFornecido, "
    "vlTotalDesconto, vlDespesasAcess, vlServNTribICMS, vlTerceiros, vlPis, vlCofins, cdTipoLigacao, "
    "cdGrupoTensao, CFOP, CST, AliqICMS, dsCHV_DOCe, cdFIN_DOCe, dsCHV_DOCe_REF, cdIND_DEST, dsCOD_CTA");

// Builds a bill from the cursor's current row, finding each column by name; the id goes through
// c.inteiro, amounts through c.valor and dates through c.data.
ContaFornecimento leLinha(Cursor &c)
{
    const auto col = [&c](const char *nome) { return c.coluna(QLatin1String(nome)); };
    ContaFornecimento f;
    f.id = c.inteiro(col("cdTbFornecimento"));
    f.dsModelo = c.texto(col("dsModelo"));
    // A null situation stays empty instead of going through CompletaZerosEsquerda with width 2,
    // the width of the situacoesFornecimento codes.
    f.cdSituacao = c.nulo(col("cdSituacao")) ? QString() : CompletaZerosEsquerda(c.texto(col("cdSituacao")), 2);
    f.cdParticipante = c.texto(col("cdParticipante"));
    f.dsNumDoc = c.texto(col("dsNumDoc"));
    f.dsSerie = c.texto(col("dsSerie"));
    f.nrSubSerie = c.texto(col("nrSubSerie"));
    f.dtEmissao = c.data(col("dtEmissao"));
    f.dtEntradaSaida = c.data(col("dtEntradaSaida"));
    f.dsClasseConsumo = c.texto(col("dsClasseConsumo"));
    f.vlBcIcms = c.valor(col("vlBcIcms"));
    f.vlIcms = c.valor(col("vlIcms"));
    f.vlBcIcmsSt = c.valor(col("vlBcIcmsST"));
    f.vlIcmsSt = c.valor(col("vlIcmsST"));
    f.vlTotalDocumento = c.valor(col("vlTotalDocumento"));
    f.vlTotalFornecido = c.valor(col("vlTotalFornecido"));
    f.vlTotalDesconto = c.valor(col("vlTotalDesconto"));
    f.vlDespesasAcess = c.valor(col("vlDespesasAcess"));
    f.vlServNTribIcms = c.valor(col("vlServNTribICMS"));
    f.vlTerceiros = c.valor(col("vlTerceiros"));
    f.vlPis = c.valor(col("vlPis"));
    f.vlCofins = c.valor(col("vlCofins"));
    f.cdTipoLigacao = c.texto(col("cdTipoLigacao"));
    f.cdGrupoTensao = c.texto(col("cdGrupoTensao"));
    // The bills keep the CFOP as a number; the CFOP table and the checks
    // know it as its four digits.
    f.cfop = c.nulo(col("CFOP")) ? QString() : QString::number(c.inteiro(col("CFOP")));
    f.cst = c.texto(col("CST"));
    f.aliqIcms = c.valor(col("AliqICMS"));
    f.dsChvDoce = c.texto(col("dsCHV_DOCe"));
    f.cdFinDoce = c.texto(col("cdFIN_DOCe"));
    f.dsChvDoceRef = c.texto(col("dsCHV_DOCe_REF"));
    f.cdIndDest = c.texto(col("cdIND_DEST"));
    f.dsCodCta = c.texto(col("dsCOD_CTA"));
    return f;
}

// Named parameters for salva's insert. The document number, both document keys and the account
// code are trimmed. Numeric codes go through inteiroOuNulo and amounts through paraGravar.
// municipio comes from the caller, because no field of ContaFornecimento holds it.
SqlParams parametros(Database &db, const ContaFornecimento &f, const QString &municipio)
{
    return {
        {QStringLiteral("dsModelo"), f.dsModelo},
        {QStringLiteral("cdSituacao"), inteiroOuNulo(f.cdSituacao)},
        {QStringLiteral("cdParticipante"), inteiroOuNulo(f.cdParticipante)},
        {QStringLiteral("dsNumDoc"), f.dsNumDoc.trimmed()},
        {QStringLiteral("dsSerie"), f.dsSerie},
        {QStringLiteral("nrSubSerie"), inteiroOuNulo(f.nrSubSerie)},
        {QStringLiteral("dtEmissao"), db.bindable(f.dtEmissao)},
        {QStringLiteral("dtEntradaSaida"), db.bindable(f.dtEntradaSaida)},
        {QStringLiteral("dsClasseConsumo"), textoOuNulo(f.dsClasseConsumo)},
        {QStringLiteral("vlBcIcms"), paraGravar(f.vlBcIcms)},
        {QStringLiteral("vlIcms"), paraGravar(f.vlIcms)},
        {QStringLiteral("vlBcIcmsST"), paraGravar(f.vlBcIcmsSt)},
        {QStringLiteral("vlIcmsST"), paraGravar(f.vlIcmsSt)},
        {QStringLiteral("vlTotalDocumento"), paraGravar(f.vlTotalDocumento)},
        {QStringLiteral("vlTotalFornecido"), paraGravar(f.vlTotalFornecido)},
        {QStringLiteral("vlTotalDesconto"), paraGravar(f.vlTotalDesconto)},
        {QStringLiteral("vlDespesasAcess"), paraGravar(f.vlDespesasAcess)},
        {QStringLiteral("vlServNTribICMS"), paraGravar(f.vlServNTribIcms)},
        {QStringLiteral("vlTerceiros"), paraGravar(f.vlTerceiros)},
        {QStringLiteral("vlPis"), paraGravar(f.vlPis)},
        {QStringLiteral("vlCofins"), paraGravar(f.vlCofins)},
        {QStringLiteral("cdTipoLigacao"), inteiroOuNulo(f.cdTipoLigacao)},
        {QStringLiteral("cdGrupoTensao"), inteiroOuNulo(f.cdGrupoTensao)},
        {QStringLiteral("CFOP"), inteiroOuNulo(f.cfop)},
        {QStringLiteral("CST"), f.cst},
        {QStringLiteral("AliqICMS"), paraGravar(f.aliqIcms)},
        {QStringLiteral("dsCHV_DOCe"), f.dsChvDoce.trimmed()},
        {QStringLiteral("cdFIN_DOCe"), inteiroOuNulo(f.cdFinDoce)},
        {QStringLiteral("dsCHV_DOCe_REF"), f.dsChvDoceRef.trimmed()},
        {QStringLiteral("cdIND_DEST"), inteiroOuNulo(f.cdIndDest)},
        {QStringLiteral("dsCOD_MUN_DEST"), municipio},
        {QStringLiteral("dsCOD_CTA"), f.dsCodCta.trimmed()},
    };
}

} // namespace

// lista's SQL filters on these same three model codes, so a new model must be added in both
// places.
const QList<ItemDeCodigo> &tiposDeContaDeFornecimento()
{
    static const QList<ItemDeCodigo> itens = {item("06", "Conta de Energia"), item("29", "Conta de Água"),
                                              item("28", "Conta de Gás")};
    return itens;
}

// Any other code comes back unchanged, so an unexpected model still shows something.
QString nomeDoTipoDeConta(const QString &modelo)
{
    if (modelo == u"06")
        return QStringLiteral("Energia");
    if (modelo == u"29")
        return QStringLiteral("Água");
    if (modelo == u"28")
        return QStringLiteral("Gás");
    return modelo;
}

// Two-character codes, matching cdSituacao as leLinha reads it.
const QList<ItemDeCodigo> &situacoesFornecimento()
{
    static const QList<ItemDeCodigo> itens = {
        item("00", "Documento regular"),
        item("01", "Documento regular extemporâneo"),
        item("02", "Documento cancelado"),
        item("03", "Documento cancelado extemporâneo"),
        item("06", "Documento Fiscal Complementar"),
        item("07", "Documento Fiscal Complementar extemporâneo"),
        item("08", "Documento Fiscal emitido com Base em Regime Especial ou Norma Específica")};
    return itens;
}

// Code/label pairs for the window's list; salva's insert writes cdEmitente as the literal 1.
const QList<ItemDeCodigo> &emitentesFornecimento()
{
    static const QList<ItemDeCodigo> itens = {item("0", "Emissão Própria"), item("1", "Terceiros")};
    return itens;
}

// Returns the water list only for model "29"; energy, gas and any other model get the energy list.
// Both lists are built once, on the first call, and returned by reference.
const QList<ItemDeCodigo> &classesDeConsumo(const QString &modelo)
{
    static const QList<ItemDeCodigo> energia = {
        item("01", "Comercial"),         item("02", "Consumo Próprio"), item("03", "Iluminação Pública"),
        item("04", "Industrial"),        item("05", "Poder Público"),   item("06", "Residencial"),
        item("07", "Rural"),             item("08", "Serviço Público")};
    // The water consumption classes of the SPED Fiscal layout.
    static const QList<ItemDeCodigo> agua = {
        item("00", "01 registro consolidando os documentos de consumo residencial até R$ 50,00"),
        item("01", "01 registro consolidando os documentos de consumo residencial de R$ 50,01 a R$ 100,00"),
        item("02", "01 registro consolidando os documentos de consumo residencial de R$ 100,01 a R$ 200,00"),
        item("03", "01 registro consolidando os documentos de consumo residencial de R$ 200,01 a R$ 300,00"),
        item("04", "01 registro consolidando os documentos de consumo residencial de R$ 300,01 a R$ 400,00"),
        item("05", "01 registro consolidando os documentos de consumo residencial de R$ 400,01 a R$ 500,00"),
        item("06", "01 registro consolidando os documentos de consumo residencial de R$ 500,01 a R$ 1000,00"),
        item("07", "01 registro consolidando os documentos de consumo residencial acima de R$ 1.000,01"),
        item("20", "01 registro consolidando os documentos de consumo comercial/industrial até R$ 50,00"),
        item("21", "01 registro consolidando os documentos de consumo comercial/industrial de R$ 50,01 a R$ 100,00"),
        item("22",
             "01 registro consolidando os documentos de consumo comercial/industrial de R$ 100,01 a R$ 200,00"),
        item("23",
             "01 registro consolidando os documentos de consumo comercial/industrial de R$ 200,01 a R$ 300,00"),
        item("24",
             "01 registro consolidando os documentos de consumo comercial/industrial de R$ 300,01 a R$ 400,00"),
        item("25",
             "01 registro consolidando os documentos de consumo comercial/industrial de R$ 400,01 a R$ 500,00"),
        item("26",
             "01 registro consolidando os documentos de consumo comercial/industrial de R$ 500,01 a R$ 1.000,00"),
        item("27", "01 registro por documento fiscal de consumo comercial/industrial acima de R$ 1.000,01"),
        item("80", "01 registro consolidando os documentos de consumo de órgão público"),
        item("90", "01 registro consolidando os documentos de outros tipos de consumo até R$ 50,00"),
        item("91", "01 registro consolidando os documentos de outros tipos de consumo de R$ 50,01 a R$ 100,00"),
        item("92", "01 registro consolidando os documentos de outros tipos de consumo de R$ 100,01 a R$ 200,00"),
        item("93", "01 registro consolidando os documentos de outros tipos de consumo de R$ 200,01 a R$ 300,00"),
        item("94", "01 registro consolidando os documentos de outros tipos de consumo de R$ 300,01 a R$ 400,00"),
        item("95", "01 registro consolidando os documentos de outros tipos de consumo de R$ 400,01 a R$ 500,00"),
        item("96", "01 registro consolidando os documentos de outros tipos de consumo de R$ 500,01 a R$ 1.000,00"),
        item("97", "01 registro consolidando os documentos de outros tipos de consumo acima de R$ 1.000,01"),
        item("99", "01 registro por documento fiscal emitido")};
    return modelo == u"29" ? agua : energia;
}

// Stored in cdTipoLigacao through inteiroOuNulo.
const QList<ItemDeCodigo> &tiposDeLigacao()
{
    static const QList<ItemDeCodigo> itens = {item("1", "Monofásico"), item("2", "Bifásico"),
                                              item("3", "Trifásico")};
    return itens;
}

// Codes 1 to 14 are plain numbers without padding, unlike the two-digit situation codes, and are
// stored through inteiroOuNulo.
const QList<ItemDeCodigo> &gruposDeTensao()
{
    static const QList<ItemDeCodigo> itens = {
        item("1", "A1 - Alta Tensão (230kV ou mais)"),
        item("2", "A2 - Alta Tensão (88 a 138kV)"),
        item("3", "A3 - Alta Tensão (69kV)"),
        item("4", "A3a - Alta Tensão (30kV a 44kV)"),
        item("5", "A4 - Alta Tensão (2,3kV a 25kV)"),
        item("6", "AS - Alta Tensão Subterrâneo 06"),
        item("7", "B1 - Residencial 07"),
        item("8", "B1 - Residencial Baixa Renda 08"),
        item("9", "B2 - Rural 09"),
        item("10", "B2 - Cooperativa de Eletrificação Rural"),
        item("11", "B2 - Serviço Público de Irrigação"),
        item("12", "B3 - Demais Classes"),
        item("13", "B4a - Iluminação Pública - rede de distribuição"),
        item("14", "B4b - Iluminação Pública - bulbo de lâmpada")};
    return itens;
}

// Codes for cdFinDoce, stored through inteiroOuNulo.
const QList<ItemDeCodigo> &finalidadesDoce()
{
    static const QList<ItemDeCodigo> itens = {item("1", "1 - Normal"), item("2", "2 - Substituicão"),
                                              item("3", "3 - Normal com ajuste")};
    return itens;
}

// Codes for cdIndDest, stored through inteiroOuNulo.
const QList<ItemDeCodigo> &indicadoresDeDestinatario()
{
    static const QList<ItemDeCodigo> itens = {
        item("1", "1 - Contribuinte de ICMS"),
        item("2", "2 - Contribuinte isento de inscrição no cadastro de contribuinte do ICMS"),
        item("3", "3 - Não contribuinte")};
    return itens;
}

// The date range is half-open: from dtInicial up to but not including dtFinalMaisUm, both bound
// from periodo.params(). Rows are ordered by entry date, then by id, so same-day bills come out in
// a stable order.
QList<ContaFornecimento> CadastroContaFornecimento::lista(const Period &periodo)
{
    QList<ContaFornecimento> linhas;
    Cursor c = m_db.cursor(QStringLiteral("select %1 from tbFornecimento where dtEntradaSaida >= :dtInicial and "
                                          "dtEntradaSaida < :dtFinalMaisUm and dsModelo in ('06', '29', '28') "
                                          "order by dtEntradaSaida, cdTbFornecimento")
                               .arg(kColunas),
                           periodo.params());
    while (c.next())
        linhas.append(leLinha(c));
    return linhas;
}

// Only the first row is used, and no row gives std::nullopt. The cursor is closed with fecha
// before the bill is returned.
std::optional<ContaFornecimento> CadastroContaFornecimento::carrega(qint64 id)
{
    Cursor c = m_db.cursor(QStringLiteral("select %1 from tbFornecimento where cdTbFornecimento = :id").arg(kColunas),
                           {{QStringLiteral("id"), id}});
    if (!c.next())
        return std::nullopt;
    ContaFornecimento f = leLinha(c);
    c.fecha();
    return f;
}

// The number is trimmed to match how parametros stores dsNumDoc, so " 123" and "123" count as the
// same bill.
bool CadastroContaFornecimento::existe(const QString &numDoc, const QString &codPart)
{
    return m_db
               .scalar(QStringLiteral("select count(*) from tbFornecimento where dsNumDoc = :num and "
                                      "cdParticipante = :part"),
                       {{QStringLiteral("num"), numDoc.trimmed()}, {QStringLiteral("part"), inteiroOuNulo(codPart)}})
               .toInt()
        > 0;
}

// Passes no prefix to cstsDeTresDigitos, unlike the communication bills, which ask for CSTs
// starting with 0; verifica still requires a leading 0.
QStringList CadastroContaFornecimento::csts()
{
    return cstsDeTresDigitos(m_db);
}

// Returns only the first failure. The emptiness test trims, but the length test does not, so "
// 1234" fails on length. "5101" fails the leading-digit test. "1253" reaches SomenteNumeros and
// the table lookup in ExisteCFOP.
std::optional<ProblemaFornecimento> CadastroContaFornecimento::verificaCfop(const QString &cfop)
{
    if (cfop.trimmed().isEmpty())
        return problema("O CFOP é um campo obrigatório e deve ser preenchido.", CampoFornecimento::Cfop);
    if (cfop.size() != 4)
        return problema("O CFOP deve possuir quatro (4) caracteres.", CampoFornecimento::Cfop);
    if (cfop[0] != u'1' && cfop[0] != u'2' && cfop[0] != u'3')
        return problema("Não é permitido usar CFOP de saída para essa operação.", CampoFornecimento::Cfop);
    // x.00 and x.50 head the groups of the CFOP table; no operation takes them.
    if (cfop.mid(2) == u"00" || cfop.mid(2) == u"50")
        return problema("CFOP incorreto para este tipo de operação", CampoFornecimento::Cfop);
    if (SomenteNumeros(cfop) != cfop || !ExisteCFOP(m_db, cfop))
        return problema("CFOP inválido ou não cadastrado.", CampoFornecimento::Cfop);
    return std::nullopt;
}

// The duplicate test comes first here, unlike the communication bills. It runs only for a new bill
// with both a number and a participant filled, so a missing value reports its own message instead.
std::optional<ProblemaFornecimento> CadastroContaFornecimento::verifica(const ContaFornecimento &f, bool novo)
{
    if (novo && !f.dsNumDoc.trimmed().isEmpty() && !f.cdParticipante.isEmpty()
        && existe(f.dsNumDoc, f.cdParticipante))
        return problema("Já existe uma conta com este número e o mesmo participante", CampoFornecimento::Numero);
    if (f.dsModelo.isEmpty())
        return problema("Selecione o tipo da conta!", CampoFornecimento::TipoConta);
    if (f.cdParticipante.isEmpty())
        return problema("Selecione o Participante!", CampoFornecimento::Fornecedor);
    if (f.dsNumDoc.trimmed().isEmpty())
        return problema("Preencha o campo Lançamento!", CampoFornecimento::Numero);
    // A bill's total and what it supplied are above zero: a negative amount
    // is no bill either.
    if (f.vlTotalDocumento.arredonda(2) <= Valor())
        return problema("Digite um valor maior que zero!", CampoFornecimento::Total);
    if (f.vlTotalFornecido.arredonda(2) <= Valor())
        return problema("Digite um valor maior que zero!", CampoFornecimento::TotalFornecido);
    // The dates are compared only when both are valid, so a bill with either date blank passes;
    // equal dates pass too.
    if (f.dtEmissao.isValid() && f.dtEntradaSaida.isValid() && f.dtEmissao > f.dtEntradaSaida)
        return problema("A data de entrada tem que ser maior que a data de emissão!", CampoFornecimento::DataEmissao);
    // The CFOP is checked before the CST, so a bill with both wrong reports the CFOP.
    if (std::optional<ProblemaFornecimento> p = verificaCfop(f.cfop))
        return p;
    // The CST must be non-empty, three characters long, start with 0 and exist in the table,
    // checked in that order; "1" fails on length before its first digit is looked at.
    if (f.cst.isEmpty())
        return problema("O CST/ICMS é um campo obrigatório e deve ser preenchido.", CampoFornecimento::Cst);
    if (f.cst.size() != 3)
        return problema("O CST/ICMS tem menos de três caracteres.", CampoFornecimento::Cst);
    if (f.cst[0] != u'0')
        return problema("Para documento fiscal de serviço o primeiro caractere do código do CST deverá ser igual "
                        "a zero.",
                        CampoFornecimento::Cst);
    if (!ExisteCST(m_db, f.cst))
        return problema("CST/ICMS inválido ou não cadastrado.", CampoFornecimento::Cst);
    return std::nullopt;
}

// The check, the municipality lookup, the delete and the insert run in one transaction; verifica's
// message is thrown as ErroMostrado before anything is written.
void CadastroContaFornecimento::salva(const ContaFornecimento &f, bool novo)
{
    m_db.transaction([&] {
        if (const std::optional<ProblemaFornecimento> p = verifica(f, novo))
            throw ErroMostrado(p->mensagem);
        // The bill is delivered at the company's own municipality.
        const QString municipio =
            m_db.scalar(QStringLiteral("select codigo_municipio from configuracao")).toString().trimmed();
        // An edit deletes the row by f.id and inserts a new one; the insert names no
        // cdTbFornecimento, so the new row takes the id the table gives it rather than f.id.
        if (!novo)
            m_db.exec(QStringLiteral("delete from tbFornecimento where cdTbFornecimento = :id"),
                      {{QStringLiteral("id"), f.id}});
        // cdEmitente is written as 1 and cdInfCompl as null for every row; neither comes from the
        // bill.
        m_db.exec(QStringLiteral(
                      "insert into tbFornecimento (dsModelo, cdSituacao, cdEmitente, cdParticipante, dsNumDoc, "
                      "dsSerie, nrSubSerie, dtEmissao, dtEntradaSaida, dsClasseConsumo, vlBcIcms, vlIcms, "
                      "vlBcIcmsST, vlIcmsST, vlTotalDocumento, vlTotalFornecido, vlTotalDesconto, vlDespesasAcess, "
                      "vlServNTribICMS, vlTerceiros, vlPis, vlCofins, cdInfCompl, cdTipoLigacao, cdGrupoTensao, CFOP, "
                      "CST, AliqICMS, dsCHV_DOCe, cdFIN_DOCe, dsCHV_DOCe_REF, cdIND_DEST, dsCOD_MUN_DEST, dsCOD_CTA) "
                      "values (:dsModelo, :cdSituacao, 1, :cdParticipante, :dsNumDoc, :dsSerie, :nrSubSerie, "
                      ":dtEmissao, :dtEntradaSaida, :dsClasseConsumo, :vlBcIcms, :vlIcms, :vlBcIcmsST, :vlIcmsST, "
                      ":vlTotalDocumento, :vlTotalFornecido, :vlTotalDesconto, :vlDespesasAcess, :vlServNTribICMS, "
                      ":vlTerceiros, :vlPis, :vlCofins, null, :cdTipoLigacao, :cdGrupoTensao, :CFOP, :CST, "
                      ":AliqICMS, :dsCHV_DOCe, :cdFIN_DOCe, :dsCHV_DOCe_REF, :cdIND_DEST, :dsCOD_MUN_DEST, "
                      ":dsCOD_CTA)"),
                  parametros(m_db, f, municipio));
        // Logged in the same transaction, with the trimmed number as stored and the document
        // total.
        registraEventoDeConta(m_db,
                              novo ? QStringLiteral("Inclusão de conta de energia, gás ou água")
                                   : QStringLiteral("Alteração de conta de energia, gás ou água"),
                              f.dsNumDoc.trimmed(), f.cdParticipante, f.vlTotalDocumento, m_usuario);
    });
}

// Loads the bill before deleting it so the log can carry its number, participant and total; an id
// with no row deletes nothing and logs nothing.
void CadastroContaFornecimento::exclui(qint64 id)
{
    m_db.transaction([&] {
        const std::optional<ContaFornecimento> f = carrega(id);
        m_db.exec(QStringLiteral("delete from tbFornecimento where cdTbFornecimento = :id"),
                  {{QStringLiteral("id"), id}});
        if (f)
            registraEventoDeConta(m_db, QStringLiteral("Exclusão de conta de energia, gás ou água"), f->dsNumDoc,
                                  f->cdParticipante, f->vlTotalDocumento, m_usuario);
    });
}

} // namespace orvel::cadastros
