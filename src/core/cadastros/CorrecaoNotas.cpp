/*
 * Reads fiscal notes and their items for correction, checks the user's edits and writes them back.
 * The note queries are built from kNotas, and leNota turns each row into a NotaConsultada. itens
 * reads the item lines. contexto gathers the states and the configuration flag that the item
 * checks and previaDoDeclarante rely on. salvaNota and salvaItem first require the alter right,
 * then work inside one transaction: they re-read or validate, update Lancto or itelcto, and log
 * the event through registra. salvaItem ends by recomputing the note's totals from its items. A
 * participant change moves the rows of every table that carries the document's three key columns.
 */
#include "CorrecaoNotas.h"

#include "CadastroCTe.h"
#include "app/EventLog.h"
#include "db/Lookups.h"

#include <QSqlRecord>
#include <algorithm>

namespace orvel::cadastros {

const char *const kMsgFalhaAoSalvar =
    "Não foi possível salvar as alterações, tente novamente ou entre em contatos com o suporte ao sistema.";
const char *const kMsgSemDireitoDeAlterar =
    "Você não tem permissão para alterar os dados fiscais das notas (opção 22, direito de alteração).";

namespace {

ProblemaNota problema(const char *mensagem, CampoNota campo)
{
    return {QString::fromUtf8(mensagem), campo};
}

// Trims first, then keeps the last n characters. With origin ("010") and without it ("10"), a CST
// gives "10". A shorter text is returned whole.
QString finalDe(const QString &texto, int n = 2)
{
    return texto.trimmed().right(n);
}

// The origin digit as the SPED table wants it: 1 and 6 were the imported
// goods of the old table, 2 and 7 in the current one.
QChar origemSped(QChar origem, bool seisEmSete = true)
{
    if (origem == u'1')
        return u'2';
    // Only the no-credit branch of previaDoDeclarante passes false, so there an origin 6 stays 6.
    if (seisEmSete && origem == u'6')
        return u'7';
    return origem;
}

// Binds the three columns that together identify a document in Lancto and its child tables. Every
// query here names them :dsLancamento, :dsStatus and :cdPessoa.
SqlParams paramsDaChave(const ChaveDocumento &c)
{
    return {{QStringLiteral("dsLancamento"), c.dsLancamento},
            {QStringLiteral("dsStatus"), c.dsStatus},
            {QStringLiteral("cdPessoa"), c.cdPessoa}};
}

// Returns null only for an empty string and does not trim. salvaNota trims the access key before
// calling it, so a blank key is stored as NULL.
QVariant textoOuNulo(const QString &texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// Entries by their effective date, exits by their issue date: each half
// through its own date index.
const char *const kNotas =
    "select L.dsLancamento, L.dsStatus, L.cdPessoa, L.dsEmitente, P.nmPessoa, L.dsModelo, L.nrCod_Sit, L.dsSerie, "
    "L.dsLancamento_1, L.nrChvAcesso, L.dtEmissao, L.Dt_Efefiva_E_S, L.vlValor, L.vlDesconto, L.IND_PGTO, "
    "L.vlValorProd, L.nrFrete, L.vlFrete, L.vlSeguro, L.vlDespAcessorias, L.nrBaseCalculoICMS, L.nrValorICMS, "
    "L.nrBaseICMSSub, L.nrICMSSub, L.vlIPI_Nota, L.vlPIS, L.vlCOFINS, L.dsCFOP, %1 as IND_OPER from Lancto "
    "L{nolock} inner join tplancto T{nolock} on T.cdTipo = L.cdTipo inner join Pessoa P{nolock} on P.cdPessoa = "
    "L.cdPessoa where %2";

// Keeps notes of model 01, 1B, 04 or 55, and any note with a non-blank CFOP or access key.
// coalesce and rtrim treat NULL and all-space columns as blank.
const char *const kDoSped = "(L.dsModelo in ('01', '1B', '04', '55') or rtrim(coalesce(L.dsCFOP, '')) <> '' or "
                            "rtrim(coalesce(L.nrChvAcesso, '')) <> '')";

// Columns are looked up by name, so the field order of kNotas can change without touching this
// function.
NotaConsultada leNota(const Cursor &c)
{
    NotaConsultada n;
    const auto col = [&c](const char *nome) { return c.coluna(QString::fromLatin1(nome)); };
    n.chave = {c.texto(col("dsLancamento")), c.texto(col("dsStatus")), c.inteiro(col("cdPessoa"))};
    n.IND_OPER = c.texto(col("IND_OPER"));
    n.dsEmitente = c.texto(col("dsEmitente"));
    n.PART = c.texto(col("nmPessoa"));
    n.COD_MOD = c.texto(col("dsModelo"));
    // nrCod_Sit is numeric and is padded to two digits: 2 becomes "02". This lets it match the
    // leading code of the "NN text" entries that situacao() and the situation filter compare with.
    n.COD_SIT = QStringLiteral("%1").arg(c.inteiro(col("nrCod_Sit")), 2, 10, QChar(u'0'));
    n.SER = c.texto(col("dsSerie"));
    n.dsLancamento_1 = c.texto(col("dsLancamento_1"));
    n.CHV_NFE = c.texto(col("nrChvAcesso"));
    n.DT_DOC = c.data(col("dtEmissao"));
    n.DT_E_S = c.data(col("Dt_Efefiva_E_S"));
    n.VL_DESC = c.valor(col("vlDesconto"));
    // VL_DOC is the note value net of discount: vlValor 100.00 with vlDesconto 5.00 gives 95.00.
    n.VL_DOC = c.valor(col("vlValor")) - n.VL_DESC;
    n.IND_PGTO = c.texto(col("IND_PGTO"));
    n.VL_MERC = c.valor(col("vlValorProd"));
    const QString frete = c.texto(col("nrFrete"));
    // Any freight code other than "0", "1" or "2", blank included, becomes "9", which tipoFrete
    // shows as no freight charge.
    n.IND_FRT = frete == u"0" || frete == u"1" || frete == u"2" ? frete : QStringLiteral("9");
    n.VL_FRT = c.valor(col("vlFrete"));
    n.VL_SEG = c.valor(col("vlSeguro"));
    n.VL_OUT_DA = c.valor(col("vlDespAcessorias"));
    n.VL_BC_ICMS = c.valor(col("nrBaseCalculoICMS"));
    n.VL_ICMS = c.valor(col("nrValorICMS"));
    n.VL_BC_ICMS_ST = c.valor(col("nrBaseICMSSub"));
    n.VL_ICMS_ST = c.valor(col("nrICMSSub"));
    n.VL_IPI = c.valor(col("vlIPI_Nota"));
    n.VL_PIS = c.valor(col("vlPIS"));
    n.VL_COFINS = c.valor(col("vlCOFINS"));
    n.CFOP = c.texto(col("dsCFOP"));
    return n;
}

// A CST is known when the table holds it whole or holds its situation: the
// two digits after an origin 0 to 8, or the CSOSN after it (tables keep
// "00" or "000", and "102").
bool cstCadastrado(Database &db, const QString &cst)
{
    // Tries the whole code first. Otherwise the first character is taken as an origin and
    // stripped: "010" looks up "10" and "0102" looks up "102". Codes that start with 9 or a
    // non-digit pass only by the whole-code lookup.
    if (ExisteCST(db, cst))
        return true;
    if (cst.size() < 3 || cst.at(0) < u'0' || cst.at(0) > u'8')
        return false;
    return ExisteCST(db, cst.size() == 4 ? cst.right(3) : cst.right(2));
}

QString tipoDaNota()
{
    // Notes whose type has status D get IND_OPER "0" and all others "1". filtroNota type 0
    // compares this with the position of "Entrada"/"Saída", so D notes are the entries.
    return QStringLiteral("case when T.dsStatus = 'D' then '0' else '1' end");
}

} // namespace

QString NotaConsultada::IND_EMI() const
{
    // A blank emitter, or "P" in any case, counts as the company's own issue; anything else is a
    // third party's. The emitter filter compares these texts with the chosen entry of
    // valoresDeBuscaCTe(1), so both must be spelled alike.
    return dsEmitente.isEmpty() || dsEmitente.compare(u"P", Qt::CaseInsensitive) == 0
        ? QStringLiteral("Emissão própria")
        : QStringLiteral("Terceiros");
}

QString NotaConsultada::situacao() const
{
    // Looks for the entry that begins with the two-digit code and a space, and drops its first
    // three characters: an entry "NN text" gives "text". With no match the result is empty.
    const QStringList situacoes = valoresDeBuscaCTe(4);
    for (const QString &s : situacoes)
        if (s.startsWith(COD_SIT + u' '))
            return s.mid(3);
    return {};
}

QString NotaConsultada::tipoFrete() const
{
    if (IND_FRT == u"0")
        return QStringLiteral("Por conta do emitente");
    if (IND_FRT == u"1")
        return QStringLiteral("Por conta do destinatário/remetente");
    if (IND_FRT == u"2")
        return QStringLiteral("Por conta de terceiros");
    return QStringLiteral("Sem cobrança de frete");
}

QString NotaConsultada::tipoMovimento() const
{
    return entrada() ? QStringLiteral("Entrada") : QStringLiteral("Saída");
}

Valor icmsDoItem(Valor base, Valor aliquota)
{
    // The rate is a percentage: base 1000.00 at 18 gives 180.00. Rounding to the cent here is what
    // salvaItem stores and what recalculaTotais sums, so the item and note ICMS agree.
    return (base * aliquota / Valor::inteiro(100)).arredonda(2);
}

bool aplicaEnfoqueDeclarante(const QString &dsStatus, const QString &cfopNota)
{
    // The preview applies when the note's status is one of these codes (trimmed, any case), or
    // when the note's CFOP is 5929 or 6929 whatever its status.
    static const QStringList status = {"M", "C", "G", "P", "O", "1", "2", "Q"};
    const QString cfop = cfopNota.trimmed();
    return status.contains(dsStatus.trimmed(), Qt::CaseInsensitive) || cfop == u"5929" || cfop == u"6929";
}

PreviaDeclarante previaDoDeclarante(const ContextoItem &ctx, const ItemConsultado &item)
{
    PreviaDeclarante p;
    // When the rule does not apply, a default PreviaDeclarante is returned.
    if (!aplicaEnfoqueDeclarante(ctx.dsStatus, ctx.cfopNota))
        return p;
    const QString cst = item.CST_ICMS.trimmed();
    // A blank CST is treated as origin 0.
    const QChar origem = cst.isEmpty() ? QChar(u'0') : cst.at(0);

    // The CST the file declares: an entry of goods taxed on the note but
    // whose ICMS was already paid (or is exempt) by the product takes the
    // product's situation, with the note's origin.
    QString cstSped;
    if (cst.size() == 4) {
        // A four-character CST is an origin plus a CSOSN: "0102" declares "102", without the
        // origin.
        cstSped = cst.right(3); // CSOSN
    } else {
        static const QStringList tributados = {"00", "10", "20", "30", "70"};
        static const QStringList pagos = {"40", "41", "50", "51", "60", "90"};
        QString situacao = finalDe(cst);
        if (ctx.entrada && tributados.contains(situacao) && pagos.contains(finalDe(item.situacaoDoProduto)))
            situacao = finalDe(item.situacaoDoProduto);
        // Example: an entry with CST "100" whose product situation is "060" declares "260". Origin
        // 1 becomes 2 and situation 00 becomes 60.
        cstSped = origemSped(origem) + situacao;
    }

    const QString cfop = item.CFOP.trimmed();
    static const QStringList substituicao = {"1401", "1403", "1407", "2401", "2403", "2407"};
    static const QStringList semCredito = {"1411", "1551", "1556", "1910", "2411", "2551",
                                           "2556", "2910", "5929", "6929"};
    // Bonus entries (CFOP 1910/2910) keep the computed CST instead of 90 when contexto set
    // ctx.valemonte or when the product's item type is "00".
    const bool bonificacaoNormal =
        (cfop == u"1910" || cfop == u"2910") && (ctx.valemonte || item.tipoDoItem.trimmed() == u"00");
    p.visivel = true;
    // Substitution CFOPs always declare situation 60. This is checked before the no-credit rule,
    // and the computed cstSped is ignored.
    if (substituicao.contains(cfop)) {
        p.cst = origemSped(origem) + QStringLiteral("60");
        return p;
    }
    // In this branch only, origin 6 is not turned into 7.
    if (semCredito.contains(cfop) && !bonificacaoNormal) {
        p.cst = origemSped(origem, false) + QStringLiteral("90");
        return p;
    }
    p.cst = cstSped;
    // When the situation changed, only the CST is shown and the values stay at their defaults. In
    // the "100" to "260" example the function stops here.
    if (finalDe(cstSped) != finalDe(cst))
        return p;
    // Nothing differs from what the item already holds, so the preview is hidden.
    if (cstSped == cst) {
        p.visivel = false;
        return p;
    }
    // Only the origin changed, or the CSOSN lost its origin digit. The item's values are shown as
    // they are, except ICMS, which is recomputed from base and rate.
    p.baseIcms = item.VL_BC_ICMS;
    p.aliquotaIcms = item.ALIQ_ICMS;
    p.icms = icmsDoItem(item.VL_BC_ICMS, item.ALIQ_ICMS);
    p.baseSt = item.VL_BC_ICMS_ST;
    p.aliquotaSt = item.ALIQ_ST;
    p.icmsSt = item.VL_ICMS_ST;
    return p;
}

QStringList modelosDeDocumento()
{
    // Each entry starts with the two-character model code and a space. The model filter keeps only
    // those two characters and compares them with COD_MOD.
    return {QStringLiteral("01 Nota Fiscal"),
            QStringLiteral("1B Nota Fiscal Avulsa"),
            QStringLiteral("02 Nota Fiscal de Venda a Consumidor"),
            QStringLiteral("2D Cupom Fiscal emitido por ECF"),
            QStringLiteral("2E Bilhete de Passagem emitido por ECF"),
            QStringLiteral("04 Nota Fiscal de Produtor"),
            QStringLiteral("06 Nota Fiscal/Conta de Energia Elétrica"),
            QStringLiteral("07 Nota Fiscal de Serviço de Transporte"),
            QStringLiteral("08 Conhecimento de Transporte Rodoviário de Cargas"),
            QStringLiteral("8B Conhecimento de Transporte de Cargas Avulso"),
            QStringLiteral("09 Conhecimento de Transporte Aquaviário de Cargas"),
            QStringLiteral("10 Conhecimento Aéreo"),
            QStringLiteral("11 Conhecimento de Transporte Ferroviário de Cargas"),
            QStringLiteral("13 Bilhete de Passagem Rodoviário"),
            QStringLiteral("14 Bilhete de Passagem Aquaviário"),
            QStringLiteral("15 Bilhete de Passagem e Nota de Bagagem"),
            QStringLiteral("16 Bilhete de Passagem Ferroviário"),
            QStringLiteral("18 Resumo de Movimento Diário"),
            QStringLiteral("21 Nota Fiscal de Serviço de Comunicação"),
            QStringLiteral("22 Nota Fiscal de Serviço de Telecomunicação"),
            QStringLiteral("26 Conhecimento de Transporte Multimodal de Cargas"),
            QStringLiteral("27 Nota Fiscal de Transporte Ferroviário de Cargas"),
            QStringLiteral("28 Nota Fiscal/Conta de Fornecimento de Gás Canalizado"),
            QStringLiteral("29 Nota Fiscal/Conta de Fornecimento de Água Canalizada"),
            QStringLiteral("55 Nota Fiscal Eletrônica - NF-e"),
            QStringLiteral("57 Conhecimento de Transporte Eletrônico - CT-e"),
            QStringLiteral("59 Cupom Fiscal Eletrônico – CF-e"),
            // The list reaches the NFC-e, which the query shows by its key:
            // a note of model 65 keeps its model when saved.
            QStringLiteral("65 Nota Fiscal de Consumidor Eletrônica - NFC-e")};
}

QStringList tiposDeBuscaNota()
{
    // The positions are the tipo numbers that valoresDeBuscaNota and filtroNota switch on (0
    // operation type through 7 entry date), so the order must stay in step with both.
    return {QStringLiteral("Tipo de operação"),         QStringLiteral("Emitente"),
            QStringLiteral("Código do participante"),   QStringLiteral("Modelo do documento fiscal"),
            QStringLiteral("Situação do documento"),    QStringLiteral("Lançamento"),
            QStringLiteral("Data da emissão "),         QStringLiteral("Data da entrada")};
}

QStringList valoresDeBuscaNota(int tipo)
{
    // Types 2, 5, 6 and 7 offer no list, so their value is typed.
    switch (tipo) {
    case 0:
        return {QStringLiteral("Entrada"), QStringLiteral("Saída")};
    case 1:
        return valoresDeBuscaCTe(1);
    case 3:
        return modelosDeDocumento();
    case 4:
        return valoresDeBuscaCTe(4);
    default:
        return {};
    }
}

std::function<bool(const NotaConsultada &)> filtroNota(int tipo, const QString &valor)
{
    // A blank value gives an empty std::function, which throws if called. An unknown type and an
    // unparsable date give the same.
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return {};
    switch (tipo) {
    case 0: {
        // The chosen text's position is the IND_OPER code: "Entrada" is 0 and "Saída" is 1. Any
        // other text gives -1 and matches no note.
        const QString codigo = QString::number(valoresDeBuscaNota(0).indexOf(v));
        return [codigo](const NotaConsultada &n) { return n.IND_OPER == codigo; };
    }
    case 1:
        return [v](const NotaConsultada &n) { return n.IND_EMI() == v; };
    case 2:
        // The comparison is done as text, so a typed "007" never matches participant 7.
        return [v](const NotaConsultada &n) { return QString::number(n.chave.cdPessoa) == v; };
    case 3:
        // For models and situations, the chosen "NN text" entry is cut to its code. Models compare
        // ignoring case; situations compare exactly.
        return [c = v.left(2)](const NotaConsultada &n) { return n.COD_MOD.compare(c, Qt::CaseInsensitive) == 0; };
    case 4:
        return [c = v.left(2)](const NotaConsultada &n) { return n.COD_SIT == c; };
    case 5:
        // A prefix match ignoring case: "12" finds 12, 120 and 123A.
        return [v](const NotaConsultada &n) { return n.chave.dsLancamento.startsWith(v, Qt::CaseInsensitive); };
    case 6:
    case 7: {
        // The text must be day/month/four-digit year. A malformed date disables the filter instead
        // of matching nothing.
        const QDate data = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid())
            return {};
        if (tipo == 6)
            return [data](const NotaConsultada &n) { return n.DT_DOC == data; };
        return [data](const NotaConsultada &n) { return n.DT_E_S == data; };
    }
    default:
        return {};
    }
}

QStringList tiposDeBuscaItem()
{
    // The positions are the tipo numbers filtroItem switches on.
    return {QStringLiteral("Número sequencial"), QStringLiteral("Código"), QStringLiteral("Descrição"),
            QStringLiteral("CST_ICMS"),          QStringLiteral("CFOP"),   QStringLiteral("CST_IPI"),
            QStringLiteral("CST_PIS"),           QStringLiteral("CST_COFINS")};
}

std::function<bool(const ItemConsultado &)> filtroItem(int tipo, const QString &valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return {};
    // Both sides are trimmed and case is ignored, so a field " 060 " matches a typed "060".
    const auto igual = [v](const QString &campo) { return campo.trimmed().compare(v, Qt::CaseInsensitive) == 0; };
    switch (tipo) {
    case 0:
    case 1: {
        bool ok = false;
        // Sequence and product code must parse as whole numbers; otherwise no filter is built.
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            return {};
        if (tipo == 0)
            return [n](const ItemConsultado &i) { return i.NUM_ITEM == n; };
        return [n](const ItemConsultado &i) { return i.COD_ITEM == n; };
    }
    case 2:
        // Descriptions match by substring, ignoring case.
        return [v](const ItemConsultado &i) { return i.DESCR.contains(v, Qt::CaseInsensitive); };
    case 3:
        return [igual](const ItemConsultado &i) { return igual(i.CST_ICMS); };
    case 4:
        return [igual](const ItemConsultado &i) { return igual(i.CFOP); };
    case 5:
        return [igual](const ItemConsultado &i) { return igual(i.CST_IPI); };
    case 6:
        return [igual](const ItemConsultado &i) { return igual(i.CST_PIS); };
    case 7:
        return [igual](const ItemConsultado &i) { return igual(i.CST_COFINS); };
    default:
        return {};
    }
}

QList<NotaConsultada> CorrecaoNotas::notas(const Period &periodo)
{
    // Two halves joined by union all. Notes whose type has status D are selected by effective
    // date, and those of status C by issue date, each within the period with an exclusive upper
    // bound. Notes of a type with any other status are not listed.
    const QString sql =
        QString::fromLatin1(kNotas)
            .arg(tipoDaNota(),
                 QStringLiteral("T.dsStatus = 'D' and L.Dt_Efefiva_E_S >= :dtInicial and L.Dt_Efefiva_E_S < "
                                ":dtFinalMaisUm and %1 union all ")
                         .arg(QString::fromLatin1(kDoSped))
                     + QString::fromLatin1(kNotas).arg(
                         tipoDaNota(), QStringLiteral("T.dsStatus = 'C' and L.dtEmissao >= :dtInicial and "
                                                      "L.dtEmissao < :dtFinalMaisUm and %1")
                                           .arg(QString::fromLatin1(kDoSped))));
    QList<NotaConsultada> lista;
    Cursor c = m_db.cursor(sql, periodo.params());
    while (c.next())
        lista.append(leNota(c));
    // Sorted by model, then by launch number, both ignoring case. union all gives no fixed row
    // order, and the stable sort keeps the query's order among equal keys.
    std::stable_sort(lista.begin(), lista.end(), [](const NotaConsultada &a, const NotaConsultada &b) {
        if (const int m = a.COD_MOD.compare(b.COD_MOD, Qt::CaseInsensitive))
            return m < 0;
        return a.chave.dsLancamento.compare(b.chave.dsLancamento, Qt::CaseInsensitive) < 0;
    });
    return lista;
}

std::optional<NotaConsultada> CorrecaoNotas::nota(const ChaveDocumento &chave)
{
    // The same select, without date or model limits, so a note outside the period or the SPED
    // filter can still be read by its key.
    Cursor c = m_db.cursor(QString::fromLatin1(kNotas).arg(
                               tipoDaNota(), QStringLiteral("L.dsLancamento = :dsLancamento and L.dsStatus = "
                                                            ":dsStatus and L.cdPessoa = :cdPessoa")),
                           paramsDaChave(chave));
    if (!c.next())
        return std::nullopt;
    NotaConsultada n = leNota(c);
    c.fecha();
    return n;
}

QList<ItemConsultado> CorrecaoNotas::itens(const ChaveDocumento &chave)
{
    QList<ItemConsultado> lista;
    Cursor c = m_db.cursor(
        QStringLiteral(
            "select F.cdIteLcto, F.cdProduto, Pr.dsProdutoNota, F.dsStatus, F.nrQtd, Pr.dsUnidade, F.vlUnitario, "
            "F.vlUnitario_Bruto, F.nrValorDesconto, F.dsCST, F.dsCFOP, F.nrBaseCalculoICMS, F.nrAliquotaICMS, "
            "F.nrBaseIcmsSub, F.nrAliquota_ICMS_SUB, F.vlICMS_ST, F.DSIPI_CST, F.NRBASE_IPI, F.nrAliquotaIPI, "
            "F.nrValorIPI, F.dsPIS_CST, F.bcPis, F.nrAliq_Pis, F.vlPIS, F.dsCofins_CST, F.bcCofins, "
            "F.nrAliq_cofins, F.vlCOFINS, F.cst_icms_sped, Pr.dsSituacaoTributaria, Pr.dsTipo_Item from itelcto "
            "F{nolock} inner join Lancto L{nolock} on L.dsLancamento = F.dsLancamento and L.dsStatus = F.dsStatus "
            "and L.cdPessoa = F.cdPessoa left join produto Pr{nolock} on Pr.cdProduto = F.cdProduto where "
            "L.dsLancamento = :dsLancamento and L.cdPessoa = :cdPessoa and L.dsStatus = :dsStatus order by "
            "F.cdIteLcto"),
        paramsDaChave(chave));
    const auto col = [&c](const char *nome) { return c.coluna(QString::fromLatin1(nome)); };
    // Column positions are resolved once before the loop, not for each row.
    const int seq = col("cdIteLcto"), produto = col("cdProduto"), descr = col("dsProdutoNota"),
              status = col("dsStatus"), qtd = col("nrQtd"), und = col("dsUnidade"), unitario = col("vlUnitario"),
              bruto = col("vlUnitario_Bruto"), desconto = col("nrValorDesconto"), cst = col("dsCST"),
              cfop = col("dsCFOP"), base = col("nrBaseCalculoICMS"), aliq = col("nrAliquotaICMS"),
              baseSt = col("nrBaseIcmsSub"), aliqSt = col("nrAliquota_ICMS_SUB"), st = col("vlICMS_ST"),
              cstIpi = col("DSIPI_CST"), baseIpi = col("NRBASE_IPI"), aliqIpi = col("nrAliquotaIPI"),
              ipi = col("nrValorIPI"), cstPis = col("dsPIS_CST"), basePis = col("bcPis"),
              aliqPis = col("nrAliq_Pis"), pis = col("vlPIS"), cstCofins = col("dsCofins_CST"),
              baseCofins = col("bcCofins"), aliqCofins = col("nrAliq_cofins"), cofins = col("vlCOFINS"),
              cstSped = col("cst_icms_sped"), situacao = col("dsSituacaoTributaria"), tipo = col("dsTipo_Item");
    const Valor cem = Valor::inteiro(100);
    while (c.next()) {
        ItemConsultado i;
        i.NUM_ITEM = c.inteiro(seq);
        i.COD_ITEM = c.inteiro(produto);
        i.DESCR = c.texto(descr);
        i.dsStatus = c.texto(status);
        i.QTD = c.valor(qtd);
        i.UND = c.texto(und);
        // Quantity times net unit price: 3 at 10.00 gives 30.00.
        i.VL_ITEM = i.QTD * c.valor(unitario);
        // The discount is a percentage of the gross price: 3 units at gross 10.00 with discount 5
        // give 1.50.
        i.VL_DESC = i.QTD * c.valor(bruto) * c.valor(desconto) / cem;
        i.CST_ICMS = c.texto(cst);
        i.CFOP = c.texto(cfop);
        i.VL_BC_ICMS = c.valor(base);
        i.ALIQ_ICMS = c.valor(aliq);
        // Not rounded to the cent here, unlike icmsDoItem.
        i.VL_ICMS = i.VL_BC_ICMS * i.ALIQ_ICMS / cem;
        i.VL_BC_ICMS_ST = c.valor(baseSt);
        i.ALIQ_ST = c.valor(aliqSt);
        i.VL_ICMS_ST = c.valor(st);
        i.CST_IPI = c.texto(cstIpi);
        i.VL_BC_IPI = c.valor(baseIpi);
        i.ALIQ_IPI = c.valor(aliqIpi);
        i.VL_IPI = c.valor(ipi);
        i.CST_PIS = c.texto(cstPis);
        i.VL_BC_PIS = c.valor(basePis);
        i.ALIQ_PIS = c.valor(aliqPis);
        i.VL_PIS = c.valor(pis);
        i.CST_COFINS = c.texto(cstCofins);
        i.VL_BC_COFINS = c.valor(baseCofins);
        i.ALIQ_COFINS = c.valor(aliqCofins);
        i.VL_COFINS = c.valor(cofins);
        i.CST_ICMS_SPED = c.texto(cstSped);
        // Product situation and item type feed previaDoDeclarante. The left join still lists an
        // item whose product row is missing.
        i.situacaoDoProduto = c.texto(situacao);
        i.tipoDoItem = c.texto(tipo);
        lista.append(i);
    }
    return lista;
}

ContextoItem CorrecaoNotas::contexto(const NotaConsultada &nota)
{
    ContextoItem ctx;
    ctx.entrada = nota.entrada();
    ctx.dsStatus = nota.chave.dsStatus;
    ctx.cfopNota = nota.CFOP;
    // Any one address of the participant supplies its state, which verificaCfopItem compares with
    // the company's state.
    ctx.ufParticipante = m_db.scalar(QStringLiteral("select {top(1)}dsUf from Endereco{nolock} where cdPessoa = "
                                                    ":cdPessoa{limit(1)}"),
                                     {{QStringLiteral("cdPessoa"), nota.chave.cdPessoa}})
                             .toString()
                             .trimmed();
    // Configuration row 1 holds the company's state and, in campo_19, the mark that sets
    // ctx.valemonte. Without that row both stay at their defaults.
    Cursor c = m_db.cursor(QStringLiteral("select dsUF, campo_19 from configuracao{nolock} where cdConfiguracao = 1"));
    if (c.next()) {
        ctx.ufEmpresa = c.texto(0);
        ctx.valemonte = c.texto(1) == u"VALEMONTE";
        c.fecha();
    }
    return ctx;
}

QList<QPair<qint64, QString>> CorrecaoNotas::participantes()
{
    QList<QPair<qint64, QString>> lista;
    Cursor c = m_db.cursor(QStringLiteral("select nmPessoa, cdPessoa from Pessoa{nolock} where ser in ('C', 'I') and "
                                          "dsAtivo = 'S' order by nmPessoa"));
    while (c.next())
        lista.append({c.inteiro(1), c.texto(0)});
    return lista;
}

std::optional<ProblemaNota> CorrecaoNotas::verificaNota(const NotaConsultada &nota, const AlteracaoNota &a)
{
    Q_UNUSED(nota)
    const QString chave = a.nrChvAcesso.trimmed();
    // The key must be exactly 44 characters for model 55 and for any note that has a key. A note
    // of another model may leave it blank.
    if ((a.dsModelo == u"55" || !chave.isEmpty()) && chave.size() != 44)
        return problema("A Chave da NFe deve ter 44 caracteres!", CampoNota::Chave);
    return std::nullopt;
}

std::optional<ProblemaNota> CorrecaoNotas::verificaCfopItem(const ContextoItem &ctx, const QString &texto)
{
    const QString cfop = texto.trimmed();
    if (cfop.isEmpty())
        return problema("O CFOP é um campo obrigatório e deve ser preenchido.", CampoNota::Cfop);
    if (cfop.size() < 4)
        return problema("\r\nO CFOP deve possuir quatro (4) caracteres.", CampoNota::Cfop);
    // Every check runs; the last that fails is the one told.
    std::optional<ProblemaNota> ultimo;
    // The first digit gives the direction and the scope. Example: an entry from another state with
    // CFOP 1102 fails the interstate rule. If 1102 were also missing from the table, only the
    // not-registered message would be returned.
    const QChar d = cfop.at(0);
    if (ctx.entrada && (d == u'4' || d == u'5' || d == u'6'))
        ultimo = problema("\r\nNão é permitido usar CFOP de saída em itens de nota de entrada.", CampoNota::Cfop);
    if (!ctx.entrada && (d == u'1' || d == u'2' || d == u'3'))
        ultimo = problema("\r\nNão é permitido usar CFOP de entrada em itens de nota de saída.", CampoNota::Cfop);
    // States compare ignoring case. An empty participant state, when contexto found no address,
    // counts as interstate unless the company state is empty too.
    const bool mesmoEstado = ctx.ufParticipante.toUpper() == ctx.ufEmpresa.toUpper();
    if (mesmoEstado && ((ctx.entrada && d == u'2') || (!ctx.entrada && d == u'6')))
        ultimo = problema("\r\nNão é permitido usar este CFOP em operações estaduais.", CampoNota::Cfop);
    if (!mesmoEstado && ((ctx.entrada && d == u'1') || (!ctx.entrada && d == u'5')))
        ultimo = problema("\r\nNão é permitido usar este CFOP em operações interestaduais.", CampoNota::Cfop);
    if (!ExisteCFOP(m_db, cfop))
        ultimo = problema("\r\nCFOP inválido ou não cadastrado.", CampoNota::Cfop);
    return ultimo;
}

std::optional<ProblemaNota> CorrecaoNotas::verificaCstItem(const QString &texto)
{
    const QString cst = texto.trimmed();
    if (cst.isEmpty())
        return problema("O CST/ICMS é um campo obrigatório e deve ser preenchido.", CampoNota::CstIcms);
    if (cst.size() < 3)
        return problema("O CST/ICMS tem menos de três caracteres.", CampoNota::CstIcms);
    if (!cstCadastrado(m_db, cst))
        return problema("CST/ICMS inválido ou não cadastrado.", CampoNota::CstIcms);
    return std::nullopt;
}

// Checks run in field order and stop at the first failure. Only presence, size and registration
// are checked here; the CFOP direction and state rules are in verificaCfopItem.
std::optional<ProblemaNota> CorrecaoNotas::verificaItem(const AlteracaoItem &a)
{
    const QString cfop = a.dsCFOP.trimmed(), cst = a.dsCST.trimmed();
    if (cfop.isEmpty())
        return problema("O CFOP é um campo obrigatório e deve ser preenchido.", CampoNota::Cfop);
    if (cfop.size() < 4)
        return problema("O CFOP deve possuir quatro (4) caracteres.", CampoNota::Cfop);
    if (cst.isEmpty())
        return problema("O CST/ICMS é um campo obrigatório e deve ser preenchido.", CampoNota::CstIcms);
    if (cst.size() < 3)
        return problema("O CST/ICMS deve possuir três (3) caracteres.", CampoNota::CstIcms);
    if (!cstCadastrado(m_db, cst))
        return problema("CST/ICMS inválido ou não cadastrado.", CampoNota::CstIcms);

    // The PIS and COFINS situation tables hold "01 - Operação ..." texts:
    // the code is their first two characters.
    const auto existe = [this](const char *tabela, const char *coluna, const QString &codigo) {
        // A code counts as registered when any row's first two characters equal it.
        return m_db
                   .scalar(QStringLiteral("select count(*) from %1{nolock} where {left(%2, 2)} = :codigo")
                               .arg(QLatin1String(tabela), QLatin1String(coluna)),
                           {{QStringLiteral("codigo"), codigo}})
                   .toInt()
            > 0;
    };
    const QString pis = a.cstPis.trimmed(), cofins = a.cstCofins.trimmed();
    if (pis.isEmpty())
        return problema("O CST/PIS é um campo obrigatório e deve ser preenchido.", CampoNota::CstPis);
    // Only a minimum size is enforced. A longer code such as "010" still fails the lookup, because
    // the lookup compares two characters.
    if (pis.size() < 2)
        return problema("O CST/PIS tem menos de dois caracteres.", CampoNota::CstPis);
    if (!existe("tb_pis", "dsPis", pis))
        return problema("CST/PIS inválido ou não cadastrado.", CampoNota::CstPis);
    if (cofins.isEmpty())
        return problema("O CST/COFINS é um campo obrigatório e deve ser preenchido.", CampoNota::CstCofins);
    if (cofins.size() < 2)
        return problema("O CST/COFINS tem menos de dois caracteres.", CampoNota::CstCofins);
    if (!existe("tb_cofins", "dsCofins", cofins))
        return problema("CST/COFINS inválido ou não cadastrado.", CampoNota::CstCofins);
    return std::nullopt;
}

void CorrecaoNotas::exigeAlterar() const
{
    // Needs right "A" on option kOpcaoConsultaNotas. On failure it throws ErroMostrado, and both
    // savers call it before opening their transaction.
    if (!m_sessao.rights.allows(kOpcaoConsultaNotas, QStringLiteral("A")))
        throw ErroMostrado(QString::fromUtf8(kMsgSemDireitoDeAlterar));
}

QList<CorrecaoNotas::TabelaFilha> CorrecaoNotas::tabelasDoDocumento()
{
    // Whatever the retail system keeps per document (items, instalments,
    // cash, issued XML, transport, returns, texts, assets...) is found by
    // its key columns, so that a table added to it later moves too.
    QList<TabelaFilha> filhas;
    const QSqlDatabase handle = m_db.handle();
    QStringList tabelas = handle.tables(QSql::Tables);
    tabelas.sort(Qt::CaseInsensitive);
    for (const QString &tabela : tabelas) {
        // Lancto itself is skipped because moveDocumento updates it on its own. Names with ']' or
        // '.' cannot be used as a single [name] in the statements built from this list.
        if (tabela.compare(u"Lancto", Qt::CaseInsensitive) == 0 || tabela.contains(u']') || tabela.contains(u'.'))
            continue;
        const QSqlRecord colunas = handle.record(tabela);
        // QSqlRecord::indexOf ignores case, and fieldName returns each table's own spelling for
        // the SQL.
        const int l = colunas.indexOf(QStringLiteral("dsLancamento")), s = colunas.indexOf(QStringLiteral("dsStatus")),
                  p = colunas.indexOf(QStringLiteral("cdPessoa"));
        if (l < 0 || s < 0 || p < 0)
            continue;
        filhas.append({tabela, colunas.fieldName(l), colunas.fieldName(s), colunas.fieldName(p)});
    }
    return filhas;
}

void CorrecaoNotas::moveDocumento(const ChaveDocumento &de, qint64 para)
{
    // All target-key checks run before any update, so a refusal leaves every table as it was.
    const QList<TabelaFilha> filhas = tabelasDoDocumento();
    ChaveDocumento alvo = de;
    alvo.cdPessoa = para;
    const auto emUso = [&](const QString &tabela, const QString &l, const QString &s, const QString &p) {
        return m_db
                   .scalar(QStringLiteral("select count(*) from [%1] where [%2] = :dsLancamento and [%3] = :dsStatus "
                                          "and [%4] = :cdPessoa")
                               .arg(tabela, l, s, p),
                           paramsDaChave(alvo))
                   .toInt()
            > 0;
    };
    // Rows of another document under the target key would merge with this
    // one's: the change is refused before anything moves.
    if (emUso(QStringLiteral("Lancto"), QStringLiteral("dsLancamento"), QStringLiteral("dsStatus"),
              QStringLiteral("cdPessoa")))
        throw ErroMostrado(QStringLiteral("Já existe a nota %1, status %2, do participante %3: o participante não foi "
                                          "alterado.")
                               .arg(de.dsLancamento, de.dsStatus)
                               .arg(para));
    // A child table that already holds rows under the target key also refuses the move.
    for (const TabelaFilha &t : filhas)
        if (emUso(t.tabela, t.dsLancamento, t.dsStatus, t.cdPessoa))
            throw ErroMostrado(QStringLiteral("A tabela %1 já tem registros da nota %2, status %3, do participante "
                                              "%4: o participante não foi alterado.")
                                   .arg(t.tabela, de.dsLancamento, de.dsStatus)
                                   .arg(para));

    SqlParams params = paramsDaChave(de);
    params.insert(QStringLiteral("novo"), para);
    // Child rows move first. The Lancto update must then touch exactly one row; otherwise the note
    // was deleted in the meantime.
    for (const TabelaFilha &t : filhas)
        m_db.exec(QStringLiteral("update [%1] set [%4] = :novo where [%2] = :dsLancamento and [%3] = :dsStatus and "
                                 "[%4] = :cdPessoa")
                      .arg(t.tabela, t.dsLancamento, t.dsStatus, t.cdPessoa),
                  params);
    if (m_db.exec(QStringLiteral("update Lancto set cdPessoa = :novo where dsLancamento = :dsLancamento and dsStatus "
                                 "= :dsStatus and cdPessoa = :cdPessoa"),
                  params)
        != 1)
        throw ErroMostrado(QStringLiteral("A nota %1 não existe mais: foi excluída por outro usuário.")
                               .arg(de.dsLancamento));
}

void CorrecaoNotas::registra(const QString &evento, const ChaveDocumento &chave, const QString &documento,
                             Valor valor)
{
    // chave.dsLancamento fills the document argument of SalvaLogEventos and `documento` the next
    // one. The log also gets the server's date and time, the session's person and this window's
    // option number.
    SalvaLogEventos(m_db, evento, pegaDataBanco(m_db), pegaHoraBanco(m_db), chave.dsLancamento, documento,
                    valor.arredonda(2).toDouble(), m_sessao.cdPessoa, QString::number(kOpcaoConsultaNotas));
}

ChaveDocumento CorrecaoNotas::salvaNota(const ChaveDocumento &chave, const AlteracaoNota &a)
{
    // trocaParticipante compares the participant edited in the window with the key the note was
    // opened under.
    exigeAlterar();
    const bool trocaParticipante = a.cdPessoa != chave.cdPessoa;
    ChaveDocumento nova = chave;
    nova.cdPessoa = a.cdPessoa;
    m_db.transaction([&] {
        // Re-read inside the transaction, so the checks see the note as it is now, not as the
        // window loaded it.
        const std::optional<NotaConsultada> atual = nota(chave);
        if (!atual)
            throw ErroMostrado(QStringLiteral("A nota %1 não existe mais: foi excluída por outro usuário.")
                                   .arg(chave.dsLancamento));
        if (const std::optional<ProblemaNota> p = verificaNota(*atual, a))
            throw ErroMostrado(p->mensagem);
        if (trocaParticipante) {
            // A note of model 2D keeps its participant.
            if (atual->COD_MOD.compare(u"2D", Qt::CaseInsensitive) == 0)
                throw ErroMostrado(QStringLiteral("O participante de um cupom fiscal (modelo 2D) não pode ser "
                                                  "alterado."));
            if (m_db.scalar(QStringLiteral("select count(*) from Pessoa where cdPessoa = :p"),
                            {{QStringLiteral("p"), a.cdPessoa}})
                    .toInt()
                == 0)
                throw ErroMostrado(QStringLiteral("O participante %1 não está cadastrado.").arg(a.cdPessoa));
            // Moves the child rows and the Lancto row to the new key before the update below,
            // which is why that update binds nova rather than chave.
            moveDocumento(chave, a.cdPessoa);
        }
        // An effective date before the issue date is the issue date.
        QDate efetiva = a.dtEfetiva;
        if (efetiva.isValid() && atual->DT_DOC.isValid() && efetiva < atual->DT_DOC)
            efetiva = atual->DT_DOC;
        SqlParams params = paramsDaChave(nova);
        params.insert(QStringLiteral("chave"), textoOuNulo(a.nrChvAcesso.trimmed()));
        params.insert(QStringLiteral("modelo"), a.dsModelo.trimmed());
        params.insert(QStringLiteral("cfop"), a.dsCFOP.trimmed());
        params.insert(QStringLiteral("serie"), a.dsSerie.trimmed());
        // An invalid or empty date is stored as NULL.
        params.insert(QStringLiteral("efetiva"), efetiva.isValid() ? m_db.bindable(efetiva) : QVariant());
        params.insert(QStringLiteral("pis"), paraGravar(a.vlPis));
        params.insert(QStringLiteral("cofins"), paraGravar(a.vlCofins));
        m_db.exec(QStringLiteral("update Lancto set nrChvAcesso = :chave, dsModelo = :modelo, dsCFOP = :cfop, dsSerie = "
                                 ":serie, Dt_Efefiva_E_S = :efetiva, vlPIS = :pis, vlCOFINS = :cofins where "
                                 "dsLancamento = :dsLancamento and dsStatus = :dsStatus and cdPessoa = :cdPessoa"),
                  params);
        QString evento = QStringLiteral("Alteração de nota pelo Orvel_Fiscal ");
        if (trocaParticipante)
            evento += QStringLiteral("CodPart:") + QString::number(chave.cdPessoa);
        // The status goes in the log's second text argument. The value is the note total net of
        // discount, as read before this update.
        registra(evento, nova, nova.dsStatus, atual->VL_DOC);
    });
    return nova;
}

void CorrecaoNotas::recalculaTotais(const ChaveDocumento &chave)
{
    // Each item's value as its C170 line declares it (to the cent), so that
    // the note's totals are the sums of its lines.
    Valor base, icms, baseSt, st, pis, cofins;
    Cursor c = m_db.cursor(QStringLiteral("select nrBaseCalculoICMS, nrAliquotaICMS, nrBaseIcmsSub, vlICMS_ST, vlPIS, "
                                          "vlCOFINS from itelcto where dsLancamento = :dsLancamento and dsStatus = "
                                          ":dsStatus and cdPessoa = :cdPessoa"),
                           paramsDaChave(chave));
    while (c.next()) {
        base += c.valor(0).arredonda(2);
        // ICMS is recomputed from base and rate rather than read from vlICMS, so the note total
        // equals the sum of the per-line cents that icmsDoItem gives.
        icms += icmsDoItem(c.valor(0), c.valor(1));
        baseSt += c.valor(2).arredonda(2);
        st += c.valor(3).arredonda(2);
        pis += c.valor(4).arredonda(2);
        cofins += c.valor(5).arredonda(2);
    }
    SqlParams params = paramsDaChave(chave);
    params.insert(QStringLiteral("base"), base.toDouble());
    params.insert(QStringLiteral("icms"), icms.toDouble());
    params.insert(QStringLiteral("baseSt"), baseSt.toDouble());
    params.insert(QStringLiteral("st"), st.toDouble());
    params.insert(QStringLiteral("pis"), pis.toDouble());
    params.insert(QStringLiteral("cofins"), cofins.toDouble());
    // The update must touch exactly one Lancto row; zero means the note was deleted by someone
    // else.
    if (m_db.exec(QStringLiteral("update Lancto set nrBaseCalculoICMS = :base, nrValorICMS = :icms, nrBaseICMSSub = "
                                 ":baseSt, nrICMSSub = :st, vlPIS = :pis, vlCOFINS = :cofins where dsLancamento = "
                                 ":dsLancamento and dsStatus = :dsStatus and cdPessoa = :cdPessoa"),
                  params)
        != 1)
        throw ErroMostrado(QStringLiteral("A nota %1 não existe mais: foi excluída por outro usuário.")
                               .arg(chave.dsLancamento));
}

void CorrecaoNotas::salvaItem(const ChaveDocumento &chave, qint64 cdProduto, qint64 cdIteLcto, const AlteracaoItem &a)
{
    exigeAlterar();
    if (const std::optional<ProblemaNota> p = verificaItem(a))
        throw ErroMostrado(p->mensagem);
    // Computed from the edited base and rate, rounded to the cent. The same value is stored in
    // vlICMS and logged.
    const Valor icms = icmsDoItem(a.baseIcms, a.aliquotaIcms);
    m_db.transaction([&] {
        SqlParams params = paramsDaChave(chave);
        params.insert(QStringLiteral("produto"), cdProduto);
        params.insert(QStringLiteral("item"), cdIteLcto);
        params.insert(QStringLiteral("cst"), a.dsCST.trimmed());
        params.insert(QStringLiteral("cfop"), a.dsCFOP.trimmed());
        params.insert(QStringLiteral("base"), paraGravar(a.baseIcms));
        params.insert(QStringLiteral("aliquota"), paraGravar(a.aliquotaIcms));
        params.insert(QStringLiteral("icms"), icms.toDouble());
        params.insert(QStringLiteral("baseSt"), paraGravar(a.baseSt));
        params.insert(QStringLiteral("aliquotaSt"), paraGravar(a.aliquotaSt));
        params.insert(QStringLiteral("st"), paraGravar(a.icmsSt));
        params.insert(QStringLiteral("cstPis"), a.cstPis.trimmed());
        params.insert(QStringLiteral("aliquotaPis"), paraGravar(a.aliquotaPis));
        params.insert(QStringLiteral("pis"), paraGravar(a.pis));
        params.insert(QStringLiteral("basePis"), paraGravar(a.basePis));
        params.insert(QStringLiteral("cstCofins"), a.cstCofins.trimmed());
        params.insert(QStringLiteral("aliquotaCofins"), paraGravar(a.aliquotaCofins));
        params.insert(QStringLiteral("cofins"), paraGravar(a.cofins));
        params.insert(QStringLiteral("baseCofins"), paraGravar(a.baseCofins));
        const int alterados = m_db.exec(
            QStringLiteral("update itelcto set dsCST = :cst, dsCFOP = :cfop, nrBaseCalculoICMS = :base, nrAliquotaICMS "
                           "= :aliquota, vlICMS = :icms, nrBaseIcmsSub = :baseSt, nrAliquota_ICMS_SUB = :aliquotaSt, "
                           "vlICMS_ST = :st, dsPIS_CST = :cstPis, nrAliq_Pis = :aliquotaPis, vlPIS = :pis, bcPis = "
                           ":basePis, dsCofins_CST = :cstCofins, nrAliq_cofins = :aliquotaCofins, vlCOFINS = "
                           ":cofins, bcCofins = :baseCofins where dsLancamento = :dsLancamento and dsStatus = "
                           ":dsStatus and cdPessoa = :cdPessoa and cdProduto = :produto and cdIteLcto = :item"),
            params);
        // Key, product and sequence must match exactly one row; zero means another user deleted
        // the item.
        if (alterados != 1)
            throw ErroMostrado(QStringLiteral("O item %1 da nota %2 não existe mais: foi excluído por outro usuário.")
                                   .arg(cdIteLcto)
                                   .arg(chave.dsLancamento));
        registra(QStringLiteral("Alteração de item da nota pelo Orvel_Fiscal"), chave, QString::number(cdIteLcto),
                 icms);
        // Runs in the same transaction call, after the item update, so the totals already include
        // the new values.
        recalculaTotais(chave);
    });
}

} // namespace orvel::cadastros
