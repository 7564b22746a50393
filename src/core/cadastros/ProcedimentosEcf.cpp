/*
 * Stores the registers of a fiscal printer's memory file in the reduction tables. doBanco picks
 * the back end by dialect: SQL Server gets the `Qvn_` procedures, called by name, and any other
 * dialect gets SQL that does the same work on `ReducaoZ_R1` to `ReducaoZ_R5`. On the embedded path
 * each line is wrapped in a LinhaEcf and read by fixed positions through the helpers below, which
 * throw ErroMostrado on the first bad field, so nothing is written for a refused line. An E13
 * finds its day through a reduction already stored with the same CRZ, so the E12 lines must be
 * synchronised before their E13 lines. An E15 writes its item to `ReducaoZ_R5` and then creates or
 * updates its coupon in `ReducaoZ_R4`, whose PIS and COFINS are summed from the stored items.
 * Product taxes and printer numbers are cached per object, so each product and each serial is
 * queried once.
 */
#include "ProcedimentosEcf.h"

#include "CadastroReducaoZ.h"
#include "LinhaEcf.h"
#include "db/Procedures.h"
#include "erros/Erros.h"
#include "fields/Documentos.h"
#include "fields/Texto.h"

namespace orvel::cadastros {

namespace {

// Widths of the counters in the retail tables.
constexpr int kLarguraCrz = 4, kLarguraCro = 3, kLarguraCoo = 6;

// Every refusal reads "Registro X inválido: motivo." Being [[noreturn]], it lets the helpers below
// end a branch with it and no return value.
[[noreturn]] void recusa(const QString &registro, const QString &motivo)
{
    throw ErroMostrado(QStringLiteral("Registro %1 inválido: %2.").arg(registro, motivo));
}

// Checks that the first three characters name the expected register and that the line reaches at
// least the last position the caller always reads, so no required field is read short.
LinhaEcf exigeRegistro(const QString &texto, const char *registro, int tamanhoMinimo)
{
    const LinhaEcf linha(texto);
    const QString tipo = QString::fromLatin1(registro);
    if (linha.tipo() != tipo)
        recusa(tipo, QStringLiteral("a linha é de outro registro"));
    if (linha.tamanho() < tamanhoMinimo)
        recusa(tipo, QStringLiteral("linha com %1 caracteres, menos que os %2 do registro")
                         .arg(linha.tamanho())
                         .arg(tamanhoMinimo));
    return linha;
}

// The refusal shows the field untrimmed, through bruto, so blanks or stray characters stay visible
// in the message.
qint64 numero(const LinhaEcf &l, int inicio, int fim, const char *registro, const char *campo)
{
    const std::optional<qint64> n = l.inteiro(inicio, fim);
    if (!n)
        recusa(QString::fromLatin1(registro), QStringLiteral("%1 \"%2\" não é um número")
                                                  .arg(QString::fromUtf8(campo), l.bruto(inicio, fim)));
    return *n;
}

// `casas` is the number of implied decimals. For example, the digits 12345 with two places read as
// 123,45.
Valor quantia(const LinhaEcf &l, int inicio, int fim, const char *registro, const char *campo, int casas = 2)
{
    const std::optional<Valor> v = l.valor(inicio, fim, casas);
    if (!v)
        recusa(QString::fromLatin1(registro), QStringLiteral("%1 \"%2\" não é um valor")
                                                  .arg(QString::fromUtf8(campo), l.bruto(inicio, fim)));
    return *v;
}

// An invalid date shows the eight raw characters starting at `inicio`, the same span that data()
// reads.
QDate dia(const LinhaEcf &l, int inicio, const char *registro, const char *campo)
{
    const QDate d = l.data(inicio);
    if (!d.isValid())
        recusa(QString::fromLatin1(registro), QStringLiteral("%1 \"%2\" não é uma data (aaaammdd)")
                                                  .arg(QString::fromUtf8(campo), l.bruto(inicio, inicio + 7)));
    return d;
}

// Every register handled here carries the printer's serial at positions 4-23. It is refused when
// blank because every reduction table is keyed by it.
QString serieDa(const LinhaEcf &l, const char *registro)
{
    const QString serie = l.campo(4, 23);
    if (serie.isEmpty())
        recusa(QString::fromLatin1(registro), QStringLiteral("sem número de fabricação do ECF"));
    return serie;
}

// Empty texts are bound as SQL null rather than as an empty string.
QVariant textoOuNulo(const QString &texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// The buyer's document as the coupon gives it (a 14-digit field, a CPF
// zero-filled on the left), kept as the retail tables keep it: the CPF's 11
// digits, the CNPJ's 14, nothing for a coupon without buyer.
QString documentoDoAdquirente(const QString &campo)
{
    const QString digitos = SomenteNumeros(campo);
    // The empty string also lands here, because a zero count equals a zero size. Both a blank
    // field and a field of zeros mean a coupon without buyer.
    if (digitos.count(u'0') == digitos.size())
        return {};
    // A CPF is read first: a CNPJ of a company beginning with three zeros is
    // far rarer on a coupon than a consumer's CPF.
    if (digitos.size() == 14 && digitos.startsWith(QStringLiteral("000")) && cpfValido(digitos.mid(3)))
        return digitos.mid(3);
    // Any other length is returned as it stands, without being checked.
    return digitos;
}

// The ICMS rate a partial totalizer stands for: "xxTnnnn" is a taxed
// totalizer at nn,nn%; every other (substitution, exempt, not taxed, ISS,
// cancellations) carries none.
Valor aliquotaDoTotalizador(const QString &codigo)
{
    // For example, "01T1800" has seven characters and a 'T' at index 2; "1800" divided by 100
    // gives 18. Any other code, or a non-numeric tail, returns the default Valor, which the
    // callers treat as no rate by comparing it with Valor().
    if (codigo.size() == 7 && codigo.at(2) == u'T') {
        bool ok = false;
        const int centesimos = codigo.mid(3).toInt(&ok);
        if (ok)
            return Valor::inteiro(centesimos) / Valor::inteiro(100);
    }
    return {};
}

// For a product the registration does not know: what the kind of totalizer says.
QString cstDoTotalizador(const QString &codigo)
{
    // The order matters: a positive rate wins first, then the code's first letter decides, and 090
    // covers every other code, the empty one included.
    if (aliquotaDoTotalizador(codigo) > Valor())
        return QStringLiteral("000");
    if (codigo.startsWith(u'F'))
        return QStringLiteral("060");
    if (codigo.startsWith(u'I'))
        return QStringLiteral("040");
    if (codigo.startsWith(u'N'))
        return QStringLiteral("041");
    return QStringLiteral("090");
}

// Codes beginning with F take 5405; every other code, empty ones included, takes 5102.
QString cfopDoTotalizador(const QString &codigo)
{
    return codigo.startsWith(u'F') ? QStringLiteral("5405") : QStringLiteral("5102");
}

// The value times the rate in percent, rounded to two places. For example, 20,00 at 1,65 gives
// 0,33.
Valor percentual(const Valor &valor, const Valor &aliquota)
{
    return (valor * aliquota / Valor::inteiro(100)).arredonda(2);
}

// The parameters that pick out one coupon: the serial, the COO and a single-day period. They match
// the names in kDoCupom, which compares dtMovimento with a range rather than testing equality.
SqlParams doCupom(const QString &nrFabricacao, const QDate &dia, const QString &coo)
{
    SqlParams p{{QStringLiteral("nrFabricacao"), nrFabricacao}, {QStringLiteral("dsCoo"), coo}};
    Period{dia, dia}.bind(p);
    return p;
}

// Shared by the queries of both R5 and R4. It must be bound with the parameters that doCupom
// makes.
const QString kDoCupom = QStringLiteral("nrFabricacao = :nrFabricacao and dsCoo = :dsCoo and dtMovimento >= "
                                        ":dtInicial and dtMovimento < :dtFinalMaisUm");

} // namespace

// The sign is taken from the whole value because integer division loses it when the integral part
// is zero. For example, -50000000 gives inteiro 0, so the text is "-0.50000000"; -150000000 gives
// "-1.50000000".
QString CupomDoItem::textoDescontoSubTotal() const
{
    const qint64 inteiro = descontoSubTotal / 100000000, fracao = descontoSubTotal % 100000000;
    return QStringLiteral("%1%2.%3")
        .arg(descontoSubTotal < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(inteiro))
        .arg(qAbs(fracao), 8, 10, QLatin1Char('0'));
}

// The counter is only padded, never cut. For example, 42 at width 6 gives "000042", and 1234567 at
// width 6 stays "1234567".
QString contadorEcf(qint64 valor, int largura)
{
    return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0'));
}

// Only SqlServer gets the procedures. Every other dialect gets the embedded twins.
std::unique_ptr<ProcedimentosEcf> ProcedimentosEcf::doBanco(Database &db)
{
    if (db.dialect() == Dialect::SqlServer)
        return std::make_unique<SqlServerProcedimentosEcf>(db);
    return std::make_unique<SqliteProcedimentosEcf>(db);
}

// SQL Server: the retail database's own procedures.

void SqlServerProcedimentosEcf::sincronizaReducaoZ_R2(const QString &linha, const Valor &vlTotalizadorGeral)
{
    // The grand total goes as text with two decimals, not as a number.
    executaProcedimentoNomeado(m_db, QStringLiteral("Qvn_SincronizaReducaoZ_R2"),
                               {{QStringLiteral("linha"), linha}, {QStringLiteral("vlTotalizadorGeral"),
                                                                   vlTotalizadorGeral.textoComPonto(2)}});
}

void SqlServerProcedimentosEcf::sincronizaReducaoZ_R3(const QString &linha)
{
    executaProcedimentoNomeado(m_db, QStringLiteral("Qvn_SincronizaReducaoZ_R3"), {{QStringLiteral("linha"), linha}});
}

// The procedure takes the subtotal share as an eight-place decimal text, the subtotal as a double
// and the option as text.
void SqlServerProcedimentosEcf::sincronizaReducaoZ_R05(const QString &linha, const CupomDoItem &c)
{
    executaProcedimentoNomeado(m_db, QStringLiteral("Qvn_SincronizaReducaoZ_R05"),
                               {{QStringLiteral("linha"), linha},
                                {QStringLiteral("descontoSubTotal"), c.textoDescontoSubTotal()},
                                {QStringLiteral("dtMovimento"), c.dtMovimento},
                                {QStringLiteral("dsLancamento"), c.dsLancamento},
                                {QStringLiteral("dsExtenso"), c.dsExtenso},
                                {QStringLiteral("dsCNPJ_CPF"), c.dsCNPJ_CPF},
                                {QStringLiteral("dsCancelamentoTotal"), c.dsCancelamentoTotal},
                                {QStringLiteral("subTotal"), c.subTotal.toDouble()},
                                {QStringLiteral("tipo"), QString::number(c.tipo)}});
}

void SqlServerProcedimentosEcf::sincReducaoZ_R5(const QString &coo, const QString &ecf, const QString &itens)
{
    executaProcedimentoNomeado(m_db, QStringLiteral("Qvn_SincReducaoZ_R5"),
                               {{QStringLiteral("COO"), coo}, {QStringLiteral("ECF"), ecf},
                                {QStringLiteral("Itens"), itens}});
}

void SqlServerProcedimentosEcf::deleteReducaoZ_R5(const QDate &dtInicial, const QDate &dtFinal, const QString &ecf)
{
    executaProcedimentoNomeado(m_db, QStringLiteral("Qvn_DeleteReducaoZ_R5"),
                               {{QStringLiteral("dtInicial"), dtInicial}, {QStringLiteral("dtFinal"), dtFinal},
                                {QStringLiteral("ECF"), ecf}});
}

// The embedded database: the twins.

void SqliteProcedimentosEcf::sincronizaReducaoZ_R2(const QString &texto, const Valor &vlTotalizadorGeral)
{
    // E12: serial 4-23, MF 24, model 25-44, user 45-46, CRZ 47-52, COO 53-58,
    // CRO 59-64, day 65-72, issue day 73-80 and time 81-86, gross sale
    // 87-100, ISSQN parameter 101.
    const LinhaEcf l = exigeRegistro(texto, "E12", 101);
    // Filled from the E12 positions listed above and handed whole to CadastroReducaoZ.
    ReducaoZ r;
    r.nrFabricacao = serieDa(l, "E12");
    r.modelo = l.campo(25, 44);
    // The user number loses its leading zeros: "07" is stored as "7".
    r.numeroUsuario = QString::number(numero(l, 45, 46, "E12", "número do usuário"));
    // The counters are re-padded to the widths the tables keep. For example, a CRZ read as
    // "000123" becomes "0123", and a COO keeps six digits.
    r.crz = contadorEcf(numero(l, 47, 52, "E12", "CRZ"), kLarguraCrz);
    r.coo = contadorEcf(numero(l, 53, 58, "E12", "COO"), kLarguraCoo);
    r.cro = contadorEcf(numero(l, 59, 64, "E12", "CRO"), kLarguraCro);
    r.dtMovimento = dia(l, 65, "E12", "data do movimento");
    r.dtEmissao = dia(l, 73, "E12", "data de emissão");
    // The time is parsed as HHmmss and stored with colons, so "143005" becomes "14:30:05". Any
    // other form is refused.
    const QTime hora = QTime::fromString(l.bruto(81, 86), QStringLiteral("HHmmss"));
    if (!hora.isValid())
        recusa(QStringLiteral("E12"), QStringLiteral("hora de emissão \"%1\" inválida").arg(l.bruto(81, 86)));
    r.hrEmissao = hora.toString(QStringLiteral("HH:mm:ss"));
    r.vendaBrutaDiaria = quantia(l, 87, 100, "E12", "venda bruta diária");
    // The grand total is not on the E12; it is the value the caller took from the file's E11.
    r.totalizadorGeral = vlTotalizadorGeral;

    // A new serial gets its `ReducaoZ_R1` row here with the model only, or null when the model
    // field is blank. An existing row is left untouched.
    if (m_db.scalar(QStringLiteral("select count(*) from ReducaoZ_R1 where nrFabricacao = :nr"),
                    {{QStringLiteral("nr"), r.nrFabricacao}})
            .toInt()
        == 0)
        m_db.exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao, dsModeloEcf) values (:nr, :modelo)"),
                  {{QStringLiteral("nr"), r.nrFabricacao}, {QStringLiteral("modelo"), textoOuNulo(r.modelo)}});
    // The character at 101 is handed on as the ISSQN parameter.
    CadastroReducaoZ(m_db, 0).gravaDaMemoria(r, l.campo(101, 101));
}

void SqliteProcedimentosEcf::sincronizaReducaoZ_R3(const QString &texto)
{
    // E13: serial 4-23, model 25-44, user 45-46, CRZ 47-52, totalizer 53-59,
    // value 60-72.
    const LinhaEcf l = exigeRegistro(texto, "E13", 72);
    ReducaoZ r;
    r.nrFabricacao = serieDa(l, "E13");
    r.modelo = l.campo(25, 44);
    r.numeroUsuario = QString::number(numero(l, 45, 46, "E13", "número do usuário"));
    // The CRZ is kept as a number so that the query below matches the stored `dsCrz` whatever its
    // padding, since "0123" and "123" both cast to 123.
    const qint64 crz = numero(l, 47, 52, "E13", "CRZ");
    const QString codigo = l.campo(53, 59);
    if (codigo.isEmpty())
        recusa(QStringLiteral("E13"), QStringLiteral("sem código de totalizador"));
    const Valor valor = quantia(l, 60, 72, "E13", "valor acumulado");
    {
        // When several reductions of the printer share the CRZ, the latest day comes first and
        // only that row is used.
        Cursor c = m_db.cursor(QStringLiteral("select dtMovimento, dsCrz from ReducaoZ_R2 where nrFabricacao = :nr "
                                              "and cast(dsCrz as integer) = :crz order by dtMovimento desc"),
                               {{QStringLiteral("nr"), r.nrFabricacao}, {QStringLiteral("crz"), crz}});
        // With no matching reduction, the totalizer has no day, and the line fails with a message
        // naming the CRZ, the serial and the code.
        if (!c.next())
            throw ErroMostrado(QStringLiteral("A Redução Z de CRZ %1 do ECF %2 não está no banco: o totalizador %3 "
                                              "não tem a que dia pertence.")
                                   .arg(crz)
                                   .arg(r.nrFabricacao, codigo));
        r.dtMovimento = c.data(0);
        // The CRZ text is copied from the stored reduction, so the totalizer is written with the
        // same form.
        r.crz = c.texto(1);
        // The cursor is closed before the write that follows.
        c.fecha();
    }
    // Each E13 carries a single totalizer, so the reduction is written with just this one.
    r.totalizadores = {{codigo, valor}};
    CadastroReducaoZ(m_db, 0).gravaTotalizadores(r);
}

const SqliteProcedimentosEcf::Tributos &SqliteProcedimentosEcf::tributosDoProduto(const QString &codigo)
{
    // The cache is keyed by the code text. Codes that are non-numeric or not registered are cached
    // too, as not registered.
    const auto achado = m_produtos.constFind(codigo);
    if (achado != m_produtos.cend())
        return *achado;
    Tributos t;
    bool numerico = false;
    // A non-numeric code never reaches the database, and the product keeps the fallbacks chosen
    // from its totalizer.
    const qint64 cdProduto = codigo.toLongLong(&numerico);
    if (numerico) {
        Cursor c = m_db.cursor(
            QStringLiteral("select P.dsSituacaoTributaria, P.dsCFOPD, C.cdCodigo, C.dsPis, C.nrPis, C.dsCofins, "
                           "C.nrCofins, C.dsCodigoNaturezaReceita from produto P left join clfiscal C on C.cdCodigo "
                           "= P.cdClassificacaoFiscal where P.cdProduto = :cd"),
            {{QStringLiteral("cd"), cdProduto}});
        if (c.next()) {
            t.cadastrado = true;
            t.cst = c.texto(0);
            t.cfop = c.texto(1);
            // With no classification joined, the PIS/COFINS situations stay empty and the rates
            // stay at their defaults.
            if (!c.nulo(2)) {
                // Only the first two characters of each stored situation text count: they are the
                // situation code.
                const QString pis = c.texto(3).left(2), cofins = c.texto(5).left(2);
                // A non-empty revenue nature code means the NCM sells without contribution.
                const bool semContribuicao = !c.texto(7).isEmpty();
                // Revenues of situations 04 to 09 bear no PIS/COFINS.
                const auto isenta = [](const QString &cst) {
                    return cst.size() == 2 && cst >= QStringLiteral("04") && cst <= QStringLiteral("09");
                };
                // For example, PIS "01" with a nature code gives PIS situation "04". COFINS "01"
                // is not in 04 to 09, so it also becomes "04", and both rates stay zero. A PIS of
                // "06" would be kept as "06".
                if (isenta(pis) || semContribuicao) {
                    t.cstPis = isenta(pis) ? pis : QStringLiteral("04");
                    t.cstCofins = isenta(cofins) ? cofins : t.cstPis;
                } else {
                    t.cstPis = pis;
                    t.cstCofins = cofins;
                    t.aliquotaPis = c.valor(4);
                    t.aliquotaCofins = c.valor(6);
                }
            }
            c.fecha();
        }
    }
    // The value is stored first and then returned by reference from the hash.
    return *m_produtos.insert(codigo, t);
}

QString SqliteProcedimentosEcf::numeroDoEcf(const QString &nrFabricacao, const QString &dsLancamento)
{
    // One lookup per serial; an empty result is cached as well.
    auto achado = m_numerosEcf.find(nrFabricacao);
    if (achado == m_numerosEcf.end()) {
        const QString registrado =
            m_db.scalar(QStringLiteral("select max(dsNumeroEcf) from ReducaoZ_R1 where nrFabricacao = :nr"),
                        {{QStringLiteral("nr"), nrFabricacao}})
                .toString()
                .trimmed();
        // When `ReducaoZ_R1` has no number for the serial, the cached value is empty. The return
        // then falls back to characters 7-8 of dsLancamento, "01" from "00012301", with the COO
        // taking the first six.
        achado = m_numerosEcf.insert(nrFabricacao, registrado);
    }
    // A printer the shop has not numbered keeps the order number of the file.
    return achado->isEmpty() ? dsLancamento.mid(6, 2) : *achado;
}

void SqliteProcedimentosEcf::sincronizaReducaoZ_R05(const QString &texto, const CupomDoItem &cupom)
{
    // E15: serial 4-23, COO 47-52, item 59-61, product 62-75, description
    // 76-175, quantity 176-182, unit 183-185, unit value 186-193, discount
    // 194-201, increase 202-209, net total 210-223, totalizer 224-230,
    // cancelled 231, quantity cancelled 232-238, value cancelled 239-251,
    // cancelled increase 252-264, rounding 265, decimals of the quantity 266
    // and of the unit value 267.
    const LinhaEcf l = exigeRegistro(texto, "E15", 264);
    const QString serie = serieDa(l, "E15");
    const QString coo = contadorEcf(numero(l, 47, 52, "E15", "COO"), kLarguraCoo);
    const qint64 item = numero(l, 59, 61, "E15", "número do item");
    const QString produto = l.campo(62, 75);
    if (produto.isEmpty())
        recusa(QStringLiteral("E15"), QStringLiteral("item %1 sem código de produto").arg(item));
    // Positions 266 and 267 lie past the minimum length of 264. When they are absent or not
    // digits, the quantity takes three decimals and the unit value two.
    const int casasQtd = int(l.inteiro(266, 266).value_or(3)), casasUnit = int(l.inteiro(267, 267).value_or(2));
    const Valor quantidade = quantia(l, 176, 182, "E15", "quantidade", casasQtd);
    const Valor unitario = quantia(l, 186, 193, "E15", "valor unitário", casasUnit);
    const Valor desconto = quantia(l, 194, 201, "E15", "desconto");
    const Valor liquido = quantia(l, 210, 223, "E15", "valor total líquido");
    const QString totalizador = l.campo(224, 230);
    // An item counts as cancelled when its own flag at 231 is "S" or when its whole coupon was
    // cancelled.
    const bool cancelado = l.bruto(231, 231) == u"S" || cupom.dsCancelamentoTotal == u"S";
    const Valor valorCancelado = quantia(l, 239, 251, "E15", "valor cancelado");
    const Valor acrescimoCancelado = quantia(l, 252, 264, "E15", "acréscimo cancelado");
    // The coupon's day comes from the caller, not from the E15, and it keys both R5 and R4, so a
    // coupon without a date is refused.
    if (!cupom.dtMovimento.isValid())
        recusa(QStringLiteral("E15"), QStringLiteral("cupom %1 sem data").arg(coo));

    const Tributos &t = tributosDoProduto(produto);
    const Valor aliquotaIcms = aliquotaDoTotalizador(totalizador);
    SqlParams p = doCupom(serie, cupom.dtMovimento, coo);
    p.insert(QStringLiteral("nrItem"), item);
    p.insert(QStringLiteral("dsIndicadorCancelamento"), cancelado ? QStringLiteral("S") : QStringLiteral("N"));
    p.insert(QStringLiteral("vlValorCancelamento"), paraGravar(valorCancelado));

    // This is the earliest saved row of the item on the coupon; a null result means the item is
    // not stored yet.
    const QVariant salvo = m_db.scalar(QStringLiteral("select min(id) from ReducaoZ_R5 where %1 and nrItem = :nrItem")
                                           .arg(kDoCupom),
                                       p);
    // Option 4 only corrects the cancellation flag and value of an item already saved, and the
    // coupon's flag. An unsaved item is not inserted, and the method then returns before the
    // coupon's PIS and COFINS are recomputed.
    if (cupom.tipo == 4) {
        if (!salvo.isNull())
            m_db.exec(QStringLiteral("update ReducaoZ_R5 set dsIndicadorCancelamento = :dsIndicadorCancelamento, "
                                     "vlValorCancelamento = :vlValorCancelamento where id = :id"),
                      {{QStringLiteral("id"), salvo},
                       {QStringLiteral("dsIndicadorCancelamento"), p.value(QStringLiteral("dsIndicadorCancelamento"))},
                       {QStringLiteral("vlValorCancelamento"), p.value(QStringLiteral("vlValorCancelamento"))}});
        // This runs even when no item was found; it changes nothing if the coupon is not in R4.
        m_db.exec(QStringLiteral("update ReducaoZ_R4 set dsIndicadorCancelamento = :c where %1").arg(kDoCupom),
                  [&] {
                      SqlParams q = doCupom(serie, cupom.dtMovimento, coo);
                      q.insert(QStringLiteral("c"), cupom.dsCancelamentoTotal == u"S" ? QStringLiteral("S")
                                                                                       : QStringLiteral("N"));
                      return q;
                  }());
    } else if (salvo.isNull() || cupom.tipo == 3) {
        // Reached when the item is new, or under option 3, which rewrites a saved item.
        p.insert(QStringLiteral("dsCodigoProduto"), produto);
        p.insert(QStringLiteral("dsproduto"), textoOuNulo(l.campo(76, 175)));
        // The quantity is always stored with three decimals, while the unit value keeps the
        // decimals the line declared.
        p.insert(QStringLiteral("nrQtd"), paraGravar(quantidade, 3));
        p.insert(QStringLiteral("dsUND"), textoOuNulo(l.campo(183, 185)));
        p.insert(QStringLiteral("vlValor"), paraGravar(unitario, casasUnit));
        p.insert(QStringLiteral("vlDesconto"), paraGravar(desconto));
        p.insert(QStringLiteral("vlValorCancel_Acrescimo"), paraGravar(acrescimoCancelado));
        p.insert(QStringLiteral("vlValorTotalLiquido"), paraGravar(liquido));
        // The ICMS base is the net value only when the totalizer carries a rate; otherwise it is
        // zero.
        p.insert(QStringLiteral("nrBaseCalculoICMS"), paraGravar(aliquotaIcms > Valor() ? liquido : Valor()));
        p.insert(QStringLiteral("nrAliquotaICMS"), paraGravar(aliquotaIcms));
        // The product's registered CST and CFOP are used when they are present; a blank one falls
        // back to the kind of totalizer.
        p.insert(QStringLiteral("dsCST"), t.cadastrado && !t.cst.isEmpty() ? t.cst : cstDoTotalizador(totalizador));
        p.insert(QStringLiteral("dsCfop"), t.cadastrado && !t.cfop.isEmpty() ? t.cfop : cfopDoTotalizador(totalizador));
        p.insert(QStringLiteral("dsCodTotalizadorParcial"), totalizador);
        // For example, a net value of 20,00 at a PIS rate of 1,65 gives 0,33; an exempt product's
        // zero rate gives zero.
        p.insert(QStringLiteral("vlPis"), paraGravar(percentual(liquido, t.aliquotaPis)));
        p.insert(QStringLiteral("vlCofins"), paraGravar(percentual(liquido, t.aliquotaCofins)));
        p.insert(QStringLiteral("CST_PIS"), textoOuNulo(t.cstPis));
        p.insert(QStringLiteral("Aliquota_PIS"), paraGravar(t.aliquotaPis, 4));
        p.insert(QStringLiteral("cst_cofins"), textoOuNulo(t.cstCofins));
        p.insert(QStringLiteral("Aliquota_COFINS"), paraGravar(t.aliquotaCofins, 4));
        // A rewrite deletes the saved row and inserts a new one with the current values, so the
        // item gets a new id.
        if (!salvo.isNull())
            m_db.exec(QStringLiteral("delete from ReducaoZ_R5 where id = :id"), {{QStringLiteral("id"), salvo}});
        // The date is bound only for the insert, because doCupom binds just the day's range.
        p.insert(QStringLiteral("dtMovimento"), m_db.bindable(cupom.dtMovimento));
        m_db.exec(QStringLiteral(
                      "insert into ReducaoZ_R5 (nrFabricacao, dtMovimento, dsCoo, nrItem, dsCodigoProduto, dsproduto, "
                      "nrQtd, dsUND, vlValor, vlDesconto, vlValorCancelamento, vlValorCancel_Acrescimo, "
                      "vlValorTotalLiquido, nrBaseCalculoICMS, nrAliquotaICMS, dsCST, dsCfop, "
                      "dsCodTotalizadorParcial, dsIndicadorCancelamento, vlPis, vlCofins, CST_PIS, Aliquota_PIS, "
                      "cst_cofins, Aliquota_COFINS) values (:nrFabricacao, :dtMovimento, :dsCoo, :nrItem, "
                      ":dsCodigoProduto, :dsproduto, :nrQtd, :dsUND, :vlValor, :vlDesconto, :vlValorCancelamento, "
                      ":vlValorCancel_Acrescimo, :vlValorTotalLiquido, :nrBaseCalculoICMS, :nrAliquotaICMS, :dsCST, "
                      ":dsCfop, :dsCodTotalizadorParcial, :dsIndicadorCancelamento, :vlPis, :vlCofins, :CST_PIS, "
                      ":Aliquota_PIS, :cst_cofins, :Aliquota_COFINS)"),
                  p);
    }
    if (cupom.tipo == 4)
        return;

    // The coupon: made with its first item synchronised, rewritten by option
    // 3; its PIS and COFINS are those of its items not cancelled.
    SqlParams c = doCupom(serie, cupom.dtMovimento, coo);
    // These totals are read after the item's own write, so they include it.
    Valor pis, cofins;
    {
        Cursor i = m_db.cursor(QStringLiteral("select vlPis, vlCofins from ReducaoZ_R5 where %1 and "
                                              "dsIndicadorCancelamento <> 'S'")
                                   .arg(kDoCupom),
                               c);
        while (i.next()) {
            pis += i.valor(0);
            cofins += i.valor(1);
        }
    }
    // The subtotal's share in cents, half away from zero.
    const __int128 parcela = __int128(cupom.subTotal.arredonda(2).milionesimos() / 10000) * cupom.descontoSubTotal;
    const __int128 metade = parcela < 0 ? -50000000 : 50000000;
    const Valor descontoCupom = Valor::deMilionesimos(qint64((parcela + metade) / 100000000) * 10000);
    c.insert(QStringLiteral("vlPIS"), paraGravar(pis));
    c.insert(QStringLiteral("vlCOFINS"), paraGravar(cofins));
    c.insert(QStringLiteral("vlSubTotal"), paraGravar(cupom.subTotal));
    c.insert(QStringLiteral("vlDesconto"), paraGravar(descontoCupom));
    // A negative discount, which is an increase, raises the value.
    c.insert(QStringLiteral("vlValor"), paraGravar(cupom.subTotal - descontoCupom));
    c.insert(QStringLiteral("dsCNPJ_CPF"), documentoDoAdquirente(cupom.dsCNPJ_CPF));
    c.insert(QStringLiteral("dsIndicadorCancelamento"),
             cupom.dsCancelamentoTotal == u"S" ? QStringLiteral("S") : QStringLiteral("N"));
    // Option 3 rewrites every coupon column. The other options refresh only PIS and COFINS on a
    // coupon already stored.
    const bool reescreve = cupom.tipo == 3;
    const int alterados = m_db.exec(
        reescreve ? QStringLiteral("update ReducaoZ_R4 set vlPIS = :vlPIS, vlCOFINS = :vlCOFINS, vlSubTotal = "
                                   ":vlSubTotal, vlDesconto = :vlDesconto, vlValor = :vlValor, dsCNPJ_CPF = "
                                   ":dsCNPJ_CPF, dsIndicadorCancelamento = :dsIndicadorCancelamento where %1")
                        .arg(kDoCupom)
                  : QStringLiteral("update ReducaoZ_R4 set vlPIS = :vlPIS, vlCOFINS = :vlCOFINS where %1").arg(kDoCupom),
        c);
    // Any row changed means the coupon exists. Otherwise this is its first item, and the coupon is
    // inserted below.
    if (alterados > 0)
        return;
    c.insert(QStringLiteral("dtMovimento"), m_db.bindable(cupom.dtMovimento));
    // The printer's number is looked up only when a coupon is inserted.
    c.insert(QStringLiteral("dsECF"), numeroDoEcf(serie, cupom.dsLancamento));
    m_db.exec(QStringLiteral("insert into ReducaoZ_R4 (nrFabricacao, dtMovimento, dsCoo, dsECF, dsCNPJ_CPF, "
                             "vlSubTotal, vlDesconto, vlValor, vlPIS, vlCOFINS, dsIndicadorCancelamento) values "
                             "(:nrFabricacao, :dtMovimento, :dsCoo, :dsECF, :dsCNPJ_CPF, :vlSubTotal, :vlDesconto, "
                             ":vlValor, :vlPIS, :vlCOFINS, :dsIndicadorCancelamento)"),
              c);
}

void SqliteProcedimentosEcf::sincReducaoZ_R5(const QString &coo, const QString &ecf, const QString &itens)
{
    bool ok = false;
    // The COO and each item must be integers. Padding and blanks are dropped, so " 007" becomes 7.
    const qint64 numeroCoo = coo.trimmed().toLongLong(&ok);
    if (!ok)
        throw ErroMostrado(QStringLiteral("COO \"%1\" não é um número.").arg(coo));
    QStringList numeros;
    // Empty parts are skipped, so "1,,2," gives the items 1 and 2.
    for (const QString &item : itens.split(u',', Qt::SkipEmptyParts)) {
        const qint64 n = item.trimmed().toLongLong(&ok);
        if (!ok)
            throw ErroMostrado(QStringLiteral("Item \"%1\" do COO %2 não é um número.").arg(item, coo));
        numeros << QString::number(n);
    }
    // The COO is re-padded to the six digits the rows are stored with.
    SqlParams p{{QStringLiteral("nr"), ecf.trimmed()}, {QStringLiteral("coo"), contadorEcf(numeroCoo, kLarguraCoo)}};
    // Rows of this serial and COO whose item is not in the list are deleted; rows with a null item
    // are kept. The match uses only the serial and the COO, not a day.
    m_db.exec(QStringLiteral("delete from ReducaoZ_R5 where nrFabricacao = :nr and dsCoo = :coo and nrItem is not "
                             "null and not (%1)")
                  .arg(condicaoEmLista(QStringLiteral("nrItem"), numeros, QStringLiteral("i"), p)),
              p);
}

void SqliteProcedimentosEcf::deleteReducaoZ_R5(const QDate &dtInicial, const QDate &dtFinal, const QString &ecf)
{
    SqlParams p{{QStringLiteral("nr"), ecf.trimmed()}};
    // The period is bound as :dtInicial and :dtFinalMaisUm, so every day from dtInicial through
    // dtFinal is covered.
    Period{dtInicial, dtFinal}.bind(p);
    m_db.exec(QStringLiteral("delete from ReducaoZ_R5 where nrFabricacao = :nr and dtMovimento >= :dtInicial and "
                             "dtMovimento < :dtFinalMaisUm"),
              p);
}

} // namespace orvel::cadastros
