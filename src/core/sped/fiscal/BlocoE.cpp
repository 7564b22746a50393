/*
 * Produces block E from two sources. The own-state ICMS computation (E100, E110 and, when tax is
 * due, E116) comes from the totals ApuracaoIcms gathered from analytic lines written earlier. One
 * E300 group per state comes from a query of the company's DIFAL exits. TBlocoE::Gerar opens the
 * block, detaches the line observer, writes E100 only when the parameters ask for it, writes the
 * E300 groups only for layout 010 or later, and closes. A negative balance is clamped to zero by
 * naoNegativo, and its size moves to the carried-credit field instead.
 */
#include "BlocoE.h"

#include "erros/Erros.h"

#include <QMap>
#include <QSet>

namespace orvel::sped::fiscal {

namespace {

// The company's own exits of the period to consumers in other states (the
// amounts decide whether one is a DIFAL invoice). The destination is the
// invoice's state, or the buyer's address state when the invoice has none.
const char *const kSaidasDifal =
    "select L.dsLancamento, coalesce(nullif(rtrim(ltrim(L.dsUF)), ''), (select max(E.dsUf) from Endereco E{nolock} "
    "where E.cdPessoa = L.cdPessoa)) as uf, coalesce(L.vl_FCP_UF_DEST, 0) as fcp, coalesce(L.vl_ICMS_UF_DEST, 0) "
    "as destino, coalesce(L.vl_ICMS_UF_REM, 0) as remetente from Lancto L{nolock} inner join tplancto T{nolock} on "
    "T.cdTipo = L.cdTipo where L.dsModelo in ('01', '1B', '04', '55') and T.dsStatus = 'C' and "
    "L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm and L.dsEmitente = 'P' and "
    "coalesce(L.dsCancelado, '') <> 'S' order by L.dsLancamento";

// A negative amount becomes the default-constructed Valor; any other passes unchanged.
Valor naoNegativo(Valor v)
{
    return v.negativo() ? Valor() : v;
}

// The due date of the month's ICMS: the 15th of the following month, however
// the period starts (a period from the 5th is still that month's).
QDate vencimentoDoMes(const Period &periodo)
{
    // Building the 15th before adding a month avoids clamping a day such as the 31st, and a
    // December period rolls into the next year.
    return QDate(periodo.final.year(), periodo.final.month(), 15).addMonths(1);
}

} // namespace

QList<ApuracaoDifal> TRegistroE300::apuracoes(Database &CONEXAO, const Period &periodo)
{
    // Takes the configuration row with the lowest cdConfiguracao, trimmed and uppercased so it
    // compares with the uppercased invoice states.
    const QString ufEmpresa =
        CONEXAO.scalar(QStringLiteral("select {top(1)}dsUF from configuracao{nolock} order by cdConfiguracao{limit(1)}"))
            .toString()
            .trimmed()
            .toUpper();
    QMap<QString, ApuracaoDifal> porUf;
    QSet<QString> comDifal;
    Valor remetente;
    Cursor c = CONEXAO.cursor(QString::fromLatin1(kSaidasDifal), periodo.params());
    while (c.next()) {
        const Valor fcp = c.valor(2), destino = c.valor(3);
        const QString uf = c.texto(1).toUpper();
        // The sender's share is summed over every row, whatever its state and whether or not it
        // has DIFAL.
        remetente += c.valor(4);
        // Only a positive FCP plus destination total marks a state; a row with a zero or negative
        // total still adds its amounts to porUf below.
        if (fcp + destino > Valor()) {
            // An empty state is an error only when the row carries an amount; otherwise the row
            // can land under the empty key in porUf, which never reaches the list because comDifal
            // never holds it.
            if (uf.isEmpty())
                throw ErroMostrado(QStringLiteral("A nota %1 tem DIFAL ou FCP, mas nem ela nem o destinatário têm a "
                                                  "UF de destino.")
                                       .arg(c.texto(0)));
            comDifal.insert(uf);
        }
        // Exits to the company's own state add nothing here, since that state's entry is set after
        // the loop.
        if (uf != ufEmpresa) {
            ApuracaoDifal &a = porUf[uf];
            a.uf = uf;
            a.fcp += fcp;
            a.difalDestino += destino;
        }
    }
    // With no DIFAL row the result is empty even when remetente is not zero, so no E300 is written
    // at all.
    if (comDifal.isEmpty())
        return {};
    // The company's own state takes the sender's share of every exit.
    porUf[ufEmpresa] = {ufEmpresa, {}, remetente, {}};
    // The fields are uf, difalDestino, difalEmitente, fcp, so the company's entry carries only the
    // sender total. Example: company RJ with exits to SP (destino 10, remetente 5) and MG (destino
    // 0, remetente 3) gives RJ with emitente 8, then SP with destino 10; MG is dropped.
    comDifal.insert(ufEmpresa);
    QList<ApuracaoDifal> lista;
    // QMap iterates by key, so states come out in alphabetical order.
    for (auto it = porUf.cbegin(); it != porUf.cend(); ++it)
        if (comDifal.contains(it.key()))
            lista << *it;
    return lista;
}

void TRegistroE300::gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor)
{
    const QString zero = QStringLiteral("0,00");
    for (const ApuracaoDifal &a : apuracoes(CONEXAO, periodo)) {
        escreve(escritor, linha().add(a.uf).addData(periodo.inicial).addData(periodo.final));
        // Another state has only difalDestino set and the company's state only difalEmitente, so
        // this sum is that state's single share.
        const Valor debitos = a.difalDestino + a.difalEmitente;
        // Example: debitos of -4 give saldoDevedor 0, recolher 0 and a carried credit of 4.
        const Valor saldoDevedor = naoNegativo(debitos);
        const Valor recolher = saldoDevedor; // no deductions are declared
        const Valor fcpRecolher = naoNegativo(a.fcp);
        // Credits carried forward: none are declared, so only a negative
        // debit total leaves one.
        const Valor credito = naoNegativo(-debitos);
        // a.fcp fills two fields unclamped, while fcpRecolher is its clamped form.
        escritor.escreve(SpedLine(QStringLiteral("E310"))
                             .add("1")
                             .add(zero)
                             .addValor(debitos)
                             .add(zero)
                             .add(zero)
                             .add(zero)
                             .addValor(saldoDevedor)
                             .add(zero)
                             .addValor(recolher)
                             .add(zero)
                             .add(zero)
                             .add(zero)
                             .addValor(a.fcp)
                             .add(zero)
                             .add(zero)
                             .add(zero)
                             .addValor(a.fcp)
                             .add(zero)
                             .addValor(fcpRecolher)
                             .addValor(credito)
                             .add(zero));
        // The amount adds the clamped debit balance to the unclamped FCP; the reference is the
        // period's final month as MMyyyy.
        escritor.escreve(SpedLine(QStringLiteral("E316"))
                             .add("003")
                             .addValor(saldoDevedor + a.fcp)
                             .addData(vencimentoDoMes(periodo))
                             .add("100102")
                             .add(QString())
                             .add(QString())
                             .add(QString())
                             .add(QString())
                             .add(periodo.final.toString(QStringLiteral("MMyyyy"))));
    }
}

// Any other register returns at once. Sections count from the leading separator, so 3 is CFOP and
// 7 is VL_ICMS. An empty CFOP, or one starting with any other digit, touches neither total, and an
// ICMS field that doesn't parse counts as zero.
void ApuracaoIcms::linha(const SpedLine &linha)
{
    // Static, so the list is built only once.
    static const QStringList analiticos = {"C190", "C320", "C390", "C490", "C590", "D190", "D590"};
    if (!analiticos.contains(linha.registro()))
        return;
    // |REG|CST_ICMS|CFOP|ALIQ_ICMS|VL_OPR|VL_BC_ICMS|VL_ICMS|... in all of them.
    const QString texto = linha.text();
    const QString cfop = texto.section(u'|', 3, 3).trimmed();
    const QChar tipo = cfop.isEmpty() ? QChar() : cfop.at(0);
    const Valor icms = Valor::doTexto(texto.section(u'|', 7, 7)).value_or(Valor());
    if (tipo == u'5' || tipo == u'6' || tipo == u'7')
        m_debitos += icms;
    else if (tipo == u'1' || tipo == u'2' || tipo == u'3')
        m_creditos += icms;
}

void TRegistroE100::Gerar(const Period &periodo, const ApuracaoIcms &apuracao, const QString &codigoReceita,
                          EscritorSped &escritor)
{
    escreve(escritor, linha().addData(periodo.inicial).addData(periodo.final));
    // Example: debits 100 and credits 130 give saldo -30, so recolher is 0, 30 goes to the
    // carried-credit field, and no E116 follows.
    const Valor saldo = apuracao.debitos() - apuracao.creditos();
    const Valor recolher = naoNegativo(saldo);
    const QString zero = QStringLiteral("0,00");
    escritor.escreve(SpedLine(QStringLiteral("E110"))
                         .addValor(apuracao.debitos())
                         .add(zero)
                         .add(zero)
                         .add(zero)
                         .addValor(apuracao.creditos())
                         .add(zero)
                         .add(zero)
                         .add(zero)
                         .add(zero)
                         .addValor(recolher)
                         .add(zero)
                         .addValor(recolher)
                         .addValor(naoNegativo(-saldo))
                         .add(zero));
    // Returning here means a missing revenue code matters only when tax is due.
    if (recolher.isZero())
        return;
    // The revenue code depends on the state: without it E116 would be refused.
    if (codigoReceita.trimmed().isEmpty())
        throw ParametroInvalido(QStringLiteral("Há ICMS a recolher, mas o código de receita do ICMS (E116) não está "
                                               "configurado: informe-o na configuração Apuracao/CodigoReceitaIcms."));
    // When the throw above happens, E100 and E110 have already been handed to the writer.
    escritor.escreve(SpedLine(QStringLiteral("E116"))
                         .add("000")
                         .addValor(recolher)
                         .addData(vencimentoDoMes(periodo))
                         .add(codigoReceita)
                         .add(QString())
                         .add(QString())
                         .add(QString())
                         .add(QString())
                         .add(periodo.final.toString(QStringLiteral("MMyyyy"))));
}

void TBlocoE::Gerar(ContextoFiscal &ctx, EscritorSped &escritor)
{
    escritor.abreQuandoHouverLinhas(letra());
    if (ctx.p.gerarApuracaoIcms) {
        // Whatever observer the writer had is detached before E100, so block E's own lines reach
        // no observer.
        escritor.setObservador(nullptr);
        FRegistroE100.Gerar(ctx.p.periodo, FApuracao, ctx.p.codigoReceitaIcms, escritor);
    }
    // E300 to E316 (DIFAL and poverty fund per state) exist from layout 010 (2016).
    if (ctx.COD_VER >= u"010")
        FRegistroE300.gerar(ctx.CONEXAO, ctx.p.periodo, escritor);
    // The version test above compares strings, which orders three-digit versions correctly: "009"
    // sorts below "010".
    fecha(escritor);
}

} // namespace orvel::sped::fiscal
