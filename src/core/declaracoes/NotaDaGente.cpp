/*
 * Writes the pipe-separated text of a period's notes. The file opens with record 10, holding the
 * company's CNPJ and the dates; each note then gives a record 20, one record 30 per item, and
 * records 40, 50 and 60; a closing record 90 gives the count of each kind. leNotas reads notes and
 * items in two queries that share one condition and parameter set. The registro functions turn
 * them into lines, refusing with RegistroInvalido any needed value that is empty in the database.
 * GeraTexto reads one day at a time and tallies each line as it goes to the sink. listaNotasCidada
 * and dadosNotaCidada serve a list and a single note, and gerarArquivoNotaCidada creates the
 * folder and saves.
 */
#include "NotaDaGente.h"

#include "RegistroFixo.h"
#include "app/EventLog.h"
#include "erros/Erros.h"
#include "fields/Texto.h"
#include "sped/common/GeracaoSped.h"
#include "sped/common/SpedLine.h"

#include <QDir>
#include <QHash>

namespace orvel::declaracoes {

// Message of every FileError raised while saving, used alone or before a detail.
const char *const kMsgErroSalvarNotaCidada = "Erro ao tentar salvar arquivo! Tente novamente.";

namespace {

// Setting key and fallback folder for the output; pastaNotaCidada adds a month subfolder under
// them.
const QString kChavePasta = QStringLiteral("Saida/PastaNotaDaGente");
const QString kPastaPadrao = QStringLiteral("Nota da Gente/Modelo 1");
// Version written in record 10, with the comma the file uses for decimals.
const QString kVersao = QStringLiteral("1,00");
// Stands in for an empty street, district or municipality in record 20.
const QString kNaoDeclarado = QStringLiteral("Nao declarado");

// The notes of the file. A note stamped on the last day at 20:14 is inside
// the period: the end is the day after, excluded.
const char *const kCondicaoNotas =
    "L.dsStatus in ('E', 'X') and (L.dsCancelado is null or L.dsCancelado in ('G', 'D')) and len(L.dsCFOP) > 0";
// Second conditions for the queries: kPorPeriodo for a range of emission dates, kPorChave for one
// note by its full key.
const char *const kPorPeriodo = "L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm";
const char *const kPorChave = "L.dsLancamento = :dsLancamento and L.dsStatus = :dsStatus and L.cdPessoa = :cdPessoa";

// A person with several addresses gives several rows; the first one counts.
const char *const kSqlNotas =
    "select L.dsLancamento, L.dsStatus, L.cdPessoa, L.dtEmissao, L.Dt_Efefiva_E_S, L.dsCFOP, L.nrFrete, L.vlValor, "
    "L.vlValorProd, L.vlAcrescimo, L.vlFrete, L.vlDesconto, L.vlIPI_Nota, L.vlDespAcessorias, L.nrBaseCalculoICMS, "
    "L.nrValorICMS, L.nrBaseICMSSub, L.nrICMSSub, C.cdCfop, C.dsCfop as natOp, P.nmPessoa, E.nmLogradouro, "
    "E.nrNumero, E.dsBairro, E.dsUf, E.dsCep, M.dsMunicipio "
    "from Lancto L{nolock} "
    "join Pessoa P{nolock} on P.cdPessoa = L.cdPessoa "
    "left join cfop C{nolock} on C.cdCfop = L.dsCFOP "
    "left join Endereco E{nolock} on E.cdPessoa = L.cdPessoa "
    "left join municipio M{nolock} on M.cdMunicipio = E.cdMunicipio "
    "where %1 and %2 "
    "order by L.dtEmissao, L.dsLancamento, L.dsStatus, L.cdPessoa";

// Items are joined to their own note by the whole key: another document of
// the same number (an NFC-e beside an NF-e) is never mixed in.
const char *const kSqlItens =
    "select I.dsLancamento, I.dsStatus, I.cdPessoa, I.cdProduto, I.nrQtd, I.vlUnitario_Bruto, I.nrAliquotaICMS, "
    "I.nrAliquotaIPI, I.nrValorIPI, R.cdProduto as cadastrado, R.nmProduto, R.dsMercosul, R.dsUnidade, "
    "R.dsSituacaoTributaria "
    "from itelcto I{nolock} "
    "join Lancto L{nolock} on L.dsLancamento = I.dsLancamento and L.dsStatus = I.dsStatus and "
    "L.cdPessoa = I.cdPessoa "
    "left join produto R{nolock} on R.cdProduto = I.cdProduto "
    "where %1 and %2 and I.dsCancelado is null "
    "order by I.dsLancamento, I.dsStatus, I.cdPessoa, I.cdIteLcto";

// A null column becomes an empty optional rather than a zero, so exige can tell a missing value
// from a real 0.
std::optional<Valor> opcional(const Cursor &c, int col)
{
    if (c.nulo(col))
        return std::nullopt;
    return c.valor(col);
}

// The notes matching `condicao` with their items, in the file's order.
QList<DadosNotaCidada> leNotas(Database &db, const char *condicao, const SqlParams &params)
{
    // posicao maps a note's key to its index: the first row of a note wins, and items find their
    // note through it.
    QList<DadosNotaCidada> notas;
    QHash<sped::ChaveDocumento, qsizetype> posicao;
    {
        // %1 is the fixed note condition and %2 the caller's filter; the item query below is
        // filled the same way with the same parameters.
        Cursor c = db.cursor(QString::fromLatin1(kSqlNotas).arg(QLatin1String(kCondicaoNotas), QLatin1String(condicao)),
                             params);
        const sped::ColunasChave chave = sped::ColunasChave::de(c);
        const auto col = [&c](const char *nome) { return c.coluna(QLatin1String(nome)); };
        const int emissao = col("dtEmissao"), saida = col("Dt_Efefiva_E_S"), cfop = col("dsCFOP"),
                  frete = col("nrFrete"), valor = col("vlValor"), prod = col("vlValorProd"),
                  acrescimo = col("vlAcrescimo"), vlFrete = col("vlFrete"), desconto = col("vlDesconto"),
                  ipi = col("vlIPI_Nota"), desp = col("vlDespAcessorias"), bc = col("nrBaseCalculoICMS"),
                  icms = col("nrValorICMS"), bcSt = col("nrBaseICMSSub"), st = col("nrICMSSub"),
                  cdCfop = col("cdCfop"), natOp = col("natOp"), nome = col("nmPessoa"), lgr = col("nmLogradouro"),
                  nro = col("nrNumero"), bairro = col("dsBairro"), uf = col("dsUf"), cep = col("dsCep"),
                  mun = col("dsMunicipio");
        while (c.next()) {
            DadosNotaCidada n;
            n.chave = sped::ChaveDocumento::da(c, chave);
            // Further rows for a person's other addresses repeat the key and are skipped.
            if (posicao.contains(n.chave))
                continue;
            n.nota = c.texto(chave.dsLancamento);
            n.emissao = c.dataHora(emissao);
            n.saida = c.dataHora(saida);
            n.cfop = c.texto(cfop);
            // natOp is set only when the CFOP exists in the cfop table, so registro20 can refuse
            // an unregistered CFOP even when a registered one has an empty description.
            if (!c.nulo(cdCfop))
                n.natOp = c.texto(natOp);
            n.nrFrete = c.texto(frete);
            n.vlValor = opcional(c, valor);
            n.vlValorProd = opcional(c, prod);
            n.vlAcrescimo = opcional(c, acrescimo);
            n.vlFrete = opcional(c, vlFrete);
            n.vlDesconto = opcional(c, desconto);
            n.vlIpiNota = opcional(c, ipi);
            n.vlDespAcessorias = opcional(c, desp);
            n.nrBaseCalculoICMS = opcional(c, bc);
            n.nrValorICMS = opcional(c, icms);
            n.nrBaseIcmsSub = opcional(c, bcSt);
            n.nrIcmsSub = opcional(c, st);
            n.nome = c.texto(nome);
            n.logradouro = c.texto(lgr);
            n.numero = c.texto(nro);
            n.bairro = c.texto(bairro);
            n.municipio = c.texto(mun);
            n.uf = c.texto(uf);
            n.cep = c.texto(cep);
            posicao.insert(n.chave, notas.size());
            notas << n;
        }
    }
    // Without notes the item query is not run.
    if (notas.isEmpty())
        return notas;
    Cursor c = db.cursor(QString::fromLatin1(kSqlItens).arg(QLatin1String(kCondicaoNotas), QLatin1String(condicao)),
                         params);
    const sped::ColunasChave chave = sped::ColunasChave::de(c);
    const auto col = [&c](const char *nome) { return c.coluna(QLatin1String(nome)); };
    const int produto = col("cdProduto"), qtd = col("nrQtd"), bruto = col("vlUnitario_Bruto"),
              aliqIcms = col("nrAliquotaICMS"), aliqIpi = col("nrAliquotaIPI"), ipi = col("nrValorIPI"),
              cadastrado = col("cadastrado"), nome = col("nmProduto"), ncm = col("dsMercosul"),
              unidade = col("dsUnidade"), cst = col("dsSituacaoTributaria");
    while (c.next()) {
        // Items whose key matches no kept note are skipped; within a note, items keep the
        // cdIteLcto order.
        const auto onde = posicao.constFind(sped::ChaveDocumento::da(c, chave));
        if (onde == posicao.constEnd())
            continue;
        ItemNotaCidada i;
        i.cdProduto = c.texto(produto);
        // The product join is a left join: a null cadastrado marks an item whose product is not in
        // produto, and registro30 refuses it.
        i.produtoCadastrado = !c.nulo(cadastrado);
        i.nmProduto = c.texto(nome);
        i.dsMercosul = c.texto(ncm);
        i.dsUnidade = c.texto(unidade);
        i.dsSituacaoTributaria = c.texto(cst);
        i.nrQtd = opcional(c, qtd);
        i.vlUnitarioBruto = opcional(c, bruto);
        i.nrAliquotaICMS = opcional(c, aliqIcms);
        i.nrAliquotaIpi = opcional(c, aliqIpi);
        i.nrValorIPI = opcional(c, ipi);
        notas[*onde].itens << i;
    }
    return notas;
}

// Names a note by number, status and person for the error messages.
QString descricaoDaNota(const DadosNotaCidada &n)
{
    return QStringLiteral("nota %1 (status %2, pessoa %3)").arg(n.nota, n.chave.dsStatus()).arg(n.chave.cdPessoa());
}

// A value the record needs: a null one stops the file, naming the note.
Valor exige(const std::optional<Valor> &v, const char *registro, const char *campo, const DadosNotaCidada &n)
{
    if (!v)
        throw RegistroInvalido(QStringLiteral("Registro %1, campo %2, %3: o valor está vazio no banco de dados; o "
                                              "arquivo não foi gerado.")
                                   .arg(QLatin1String(registro), QLatin1String(campo), descricaoDaNota(n)));
    return *v;
}

// "1234,50": d decimals, the comma, no thousands separator.
QString quantia(Valor v, int casas)
{
    return v.texto(casas);
}

// "1.234,50": two decimals and the thousands points, as the file's rates
// and its base of ICMS ST have always been written.
QString comMilhares(Valor v)
{
    QString t = v.texto(2);
    const qsizetype virgula = t.indexOf(u',');
    const qsizetype inicio = t.startsWith(u'-') ? 1 : 0;
    // Points go in from right to left every three digits before the comma, stopping before the
    // first digit or the minus sign; working from the right keeps the earlier positions valid.
    // Example: 1234567,89 gets a point at 4 and then at 1, giving 1.234.567,89; -1234,50 becomes
    // -1.234,50; 123,45 stays as it is.
    for (qsizetype i = virgula - 3; i > inicio; i -= 3)
        t.insert(i, u'.');
    return t;
}

QString data(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The date, and the time when it is not midnight; empty without a date.
QString dataHora(const QDateTime &d)
{
    // An invalid date-time gives an empty field; a midnight time is dropped, so 05/03/2024 00:00
    // writes 05/03/2024, while 20:14 writes the full stamp.
    if (!d.isValid())
        return {};
    if (d.time() == QTime(0, 0))
        return data(d.date());
    return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// A record: its code, then each field preceded by "|". Database text never
// splits a line or adds a field.
class Registro {
public:
    // Starts with the code; each << appends | and the field cleaned by sped::textoDeCampo, so
    // Registro("60") << "" << "" << "" gives 60|||.
    explicit Registro(const char *codigo) : m_texto(QLatin1String(codigo)) {}
    Registro &operator<<(const QString &campo)
    {
        m_texto += u'|' + sped::textoDeCampo(campo);
        return *this;
    }
    // C strings are read as UTF-8 before the same cleaning.
    Registro &operator<<(const char *campo) { return *this << QString::fromUtf8(campo); }
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

// Only an empty text takes the default; a text of spaces is kept as it is.
QString ouPadrao(const QString &valor, const QString &padrao)
{
    return valor.isEmpty() ? padrao : valor;
}

// Refuses a note whose CFOP is not registered. Missing fields take defaults: the placeholder for
// street, district and municipality, 0 for the number, SE for the state, and the CEP only when it
// is exactly 8 characters long. Unlike the other records, it ends with one more |.
QString registro20(const DadosNotaCidada &n)
{
    if (!n.natOp)
        throw RegistroInvalido(QStringLiteral("Registro 20, campo natOp, %1: o CFOP %2 não está no cadastro de CFOP; o "
                                              "arquivo não foi gerado.")
                                   .arg(descricaoDaNota(n), n.cfop));
    Registro r("20");
    r << "I" << "" << n.natOp->left(60) << "0" << n.nota << dataHora(n.emissao) << dataHora(n.saida) << "1" << n.cfop
      << "" << "" << n.nome << ouPadrao(n.logradouro, kNaoDeclarado) << ouPadrao(n.numero, QStringLiteral("0")) << ""
      << ouPadrao(n.bairro, kNaoDeclarado) << ouPadrao(n.municipio, kNaoDeclarado)
      << ouPadrao(n.uf, QStringLiteral("SE")) << (n.cep.size() == 8 ? n.cep : QString()) << "Brasil" << "" << "";
    return r.texto() + u'|';
}

// Every item needs a registered product and non-null quantity, unit price and both rates. Quantity
// and unit price get 4 decimals and their product 2: 3 × 2,5 gives 3,0000, 2,5000 and 7,50. The
// NCM keeps only digits, cut to 8, and the CST is the one chosen for the whole file.
QString registro30(const DadosNotaCidada &n, const ItemNotaCidada &i, const QString &cst)
{
    if (!i.produtoCadastrado)
        throw RegistroInvalido(QStringLiteral("Registro 30, campo cProd, %1: o produto %2 não está cadastrado; o "
                                              "arquivo não foi gerado.")
                                   .arg(descricaoDaNota(n), i.cdProduto));
    const Valor qtd = exige(i.nrQtd, "30", "qCom", n);
    const Valor unitario = exige(i.vlUnitarioBruto, "30", "vUnCom", n);
    Registro r("30");
    r << i.cdProduto << i.nmProduto.left(120) << SomenteNumeros(i.dsMercosul).left(8) << i.dsUnidade.left(6)
      << quantia(qtd, 4) << quantia(unitario, 4) << quantia(qtd * unitario, 2) << cst
      << comMilhares(exige(i.nrAliquotaICMS, "30", "pICMS", n)) << comMilhares(exige(i.nrAliquotaIpi, "30", "pIPI", n));
    return r.texto();
}

// The note's total is worked out here, not read: products plus surcharge, freight, IPI and other
// expenses, less the discount, with nulls as zero. Example: 100 + 10 freight + 5 IPI − 3 discount
// gives 112,00. Each field written on its own is still required through exige; the surcharge is
// not, since it only enters the sum.
QString registro40(const DadosNotaCidada &n)
{
    const auto total = [&n](const std::optional<Valor> &v, const char *campo) { return exige(v, "40", campo, n); };
    const Valor vProd = total(n.vlValorProd, "vProd");
    const auto ouZero = [](const std::optional<Valor> &v) { return v.value_or(Valor()); };
    const Valor vNF = vProd + ouZero(n.vlAcrescimo) + ouZero(n.vlFrete) + ouZero(n.vlIpiNota)
        + ouZero(n.vlDespAcessorias) - ouZero(n.vlDesconto);
    Registro r("40");
    // A fixed 0,00 field follows the freight; among these fields only the base of ICMS ST takes
    // thousands points.
    r << quantia(total(n.nrBaseCalculoICMS, "vBC"), 2) << quantia(total(n.nrValorICMS, "vICMS"), 2)
      << comMilhares(total(n.nrBaseIcmsSub, "vBCST")) << quantia(total(n.nrIcmsSub, "vST"), 2) << quantia(vProd, 2)
      << quantia(total(n.vlFrete, "vFrete"), 2) << "0,00" << quantia(total(n.vlDesconto, "vDesc"), 2)
      << quantia(total(n.vlIpiNota, "vIPI"), 2) << quantia(total(n.vlDespAcessorias, "vOutro"), 2) << quantia(vNF, 2)
      << "" << "" << "";
    return r.texto();
}

// nrFrete "1" is written as 0, and any other value, empty included, as 1; 14 empty fields follow.
QString registro50(const DadosNotaCidada &n)
{
    Registro r("50");
    r << (n.nrFrete == u"1" ? "0" : "1");
    for (int i = 0; i < 14; ++i)
        r << "";
    return r.texto();
}

// Record 60 always carries three empty fields.
QString registro60()
{
    Registro r("60");
    r << "" << "" << "";
    return r.texto();
}

// Counts are padded to five digits, so 42 gives 00042; a longer number is not cut.
QString contagem(int n)
{
    return QString::number(n).rightJustified(5, u'0');
}

QString cstDosItens(Database &db)
{
    // The line of business: "A" gives CST 3 to every item.
    const QString ramo = db.scalar(QStringLiteral("select {top(1)}campo_8 from configuracao{nolock} order by "
                                                  "cdConfiguracao{limit(1)}"))
                             .toString()
                             .trimmed();
    // Any other value, empty included, gives CST 1; the comparison ignores case.
    return ramo.compare(u"A", Qt::CaseInsensitive) == 0 ? QStringLiteral("3") : QStringLiteral("1");
}

} // namespace

// The filter text is trimmed, and an empty one matches every note under both kinds. Numero matches
// the start of the note number and Cliente any part of the name, both ignoring case.
bool FiltroNotaCidada::aceita(const NotaListada &nota) const
{
    const QString t = texto.trimmed();
    switch (tipo) {
    case Numero:
        return nota.nota.startsWith(t, Qt::CaseInsensitive);
    case Cliente:
        return nota.cliente.contains(t, Qt::CaseInsensitive);
    case Nenhum:
        break;
    }
    return true;
}

// Uses the same note condition and order as the file but no address join, so each note gives one
// row; the filter is applied in memory as each row is read.
QList<NotaListada> listaNotasCidada(Database &db, const Period &periodo, const FiltroNotaCidada &filtro)
{
    QList<NotaListada> lista;
    Cursor c = db.cursor(QStringLiteral("select L.dsLancamento, L.dsStatus, L.cdPessoa, L.dtEmissao, P.nmPessoa, "
                                        "L.vlValor from Lancto L{nolock} "
                                        "join Pessoa P{nolock} on P.cdPessoa = L.cdPessoa where %1 and %2 "
                                        "order by L.dtEmissao, L.dsLancamento, L.dsStatus, L.cdPessoa")
                             .arg(QLatin1String(kCondicaoNotas), QLatin1String(kPorPeriodo)),
                         periodo.params());
    const sped::ColunasChave chave = sped::ColunasChave::de(c);
    const int emissao = c.coluna(QStringLiteral("dtEmissao")), nome = c.coluna(QStringLiteral("nmPessoa")),
              valor = c.coluna(QStringLiteral("vlValor"));
    while (c.next()) {
        NotaListada n;
        n.chave = sped::ChaveDocumento::da(c, chave);
        n.nota = c.texto(chave.dsLancamento);
        n.emissao = c.dataHora(emissao);
        n.cliente = c.texto(nome);
        n.total = opcional(c, valor);
        if (filtro.aceita(n))
            lista << n;
    }
    return lista;
}

// Looks a note up by its full key under the same condition as the file. A note outside it, such as
// one whose dsCancelado is neither null, G nor D, gives an empty result.
std::optional<DadosNotaCidada> dadosNotaCidada(Database &db, const sped::ChaveDocumento &chave)
{
    const QList<DadosNotaCidada> notas = leNotas(db, kPorChave,
                                                 {{"dsLancamento", chave.dsLancamento()},
                                                  {"dsStatus", chave.dsStatus()},
                                                  {"cdPessoa", chave.cdPessoa()}});
    if (notas.isEmpty())
        return std::nullopt;
    return notas.first();
}

// Retificacao writes no lines for the note and Cancelamento only its record 20; every other
// purpose writes 20, one 30 per item, then 40, 50 and 60.
QStringList registrosDaNota(const DadosNotaCidada &nota, FinalidadeNotaCidada finalidade, const QString &cst)
{
    QStringList linhas;
    if (finalidade == FinalidadeNotaCidada::Retificacao)
        return linhas;
    linhas << registro20(nota);
    if (finalidade == FinalidadeNotaCidada::Cancelamento)
        return linhas;
    for (const ItemNotaCidada &i : nota.itens)
        linhas << registro30(nota, i, cst);
    linhas << registro40(nota) << registro50(nota) << registro60();
    return linhas;
}

ContagemNotaCidada TNotaCidada::GeraTexto(Database &db, const ParametrosNotaCidada &p, sped::LineSink &destino,
                                          const sped::Progress &progresso) const
{
    // An invalid period, or a company without CNPJ digits, stops the run before any line is
    // written.
    if (!p.periodo.isValid())
        throw ParametroInvalido(QStringLiteral("Período inválido: a data inicial deve vir antes da final."));
    const QString cnpj = SomenteNumeros(sped::cnpjEmpresa(db));
    if (cnpj.isEmpty())
        throw ParametroInvalido(QStringLiteral("O CNPJ da empresa não está no cadastro (configuração)."));
    // The CST is read from the configuration once for the whole file.
    const QString cst = cstDosItens(db);

    ContagemNotaCidada n;
    // Every line goes through escreve, which counts it and tallies its kind by its first two
    // characters; records 10 and 90 add to linhas but to no tally.
    const auto escreve = [&](const QString &linha) {
        destino.line(linha);
        ++n.linhas;
        const QStringView codigo = QStringView(linha).left(2);
        n.totDadosIdentificacao += codigo == u"20";
        n.totMercadorias += codigo == u"30";
        n.totValoresNF += codigo == u"40";
        n.totTransporteNF += codigo == u"50";
        n.totInformacoesAdicionais += codigo == u"60";
    };
    escreve((Registro("10") << kVersao << cnpj << data(p.periodo.inicial) << data(p.periodo.final)).texto());
    // Day by day: memory holds one day's notes and items.
    const qint64 dias = p.periodo.inicial.daysTo(p.periodo.final) + 1;
    // Each day is read as its own one-day period, and progress follows the day index: a 31-day
    // period reports 0, 3, 6 and so on.
    for (qint64 d = 0; d < dias; ++d) {
        progresso.at(int(d * 100 / dias));
        const QDate dia = p.periodo.inicial.addDays(d);
        for (const DadosNotaCidada &nota : leNotas(db, kPorPeriodo, Period{dia, dia}.params())) {
            // When somente is set, only the notes whose key it contains are written and counted.
            if (p.somente && !p.somente->contains(nota.chave))
                continue;
            // A note counts even under Retificacao, where it adds no lines.
            ++n.notas;
            for (const QString &linha : registrosDaNota(nota, p.finalidade, cst))
                escreve(linha);
        }
    }
    // Record 90 closes the file with the tallies gathered by escreve.
    escreve((Registro("90") << contagem(n.totDadosIdentificacao) << contagem(n.totMercadorias)
                            << contagem(n.totValoresNF) << contagem(n.totTransporteNF)
                            << contagem(n.totInformacoesAdicionais))
                .texto());
    progresso.at(100);
    return n;
}

// Both dates keep the format's trailing space: 01/03/2024 to 31/03/2024 gives "01-03-2024  -
// 31-03-2024 .txt".
QString nomeArquivoNotaCidada(const Period &periodo)
{
    const QString formato = QStringLiteral("dd-MM-yyyy ");
    return periodo.inicial.toString(formato) + QStringLiteral(" - ") + periodo.final.toString(formato)
        + QStringLiteral(".txt");
}

// The month subfolder follows the database's current date from pegaDataBanco, not the period: in
// May 2024 it ends in /05-2024.
QString pastaNotaCidada(Database &db)
{
    return sped::pastaDeSaida(kChavePasta, kPastaPadrao) + u'/' + pegaDataBanco(db).toString(QStringLiteral("MM-yyyy"));
}

QString descricaoPastaNotaCidada()
{
    return sped::descricaoPastaDeSaida(kChavePasta, kPastaPadrao) + QStringLiteral(", na pasta do mês (MM-AAAA)");
}

ArquivoNotaCidada gerarArquivoNotaCidada(Database &db, const ParametrosNotaCidada &p, const QString &pasta,
                                         const sped::Progress &progresso)
{
    const QString falha = QString::fromUtf8(kMsgErroSalvarNotaCidada);
    // The folder is created first; on failure the message and the detail are joined by a carriage
    // return.
    if (!QDir().mkpath(pasta))
        throw FileError(falha + u'\r' + QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    ArquivoNotaCidada a;
    a.caminho = QDir(pasta).filePath(nomeArquivoNotaCidada(p.periodo));
    // gravaArquivoSped receives a writer that fills the sink through GeraTexto and returns the
    // line count; the counts are also kept in the result.
    sped::gravaArquivoSped(
        a.caminho,
        [&](sped::LineSink &destino) {
            a.contagem = TNotaCidada().GeraTexto(db, p, destino, progresso);
            return a.contagem.linhas;
        },
        falha);
    return a;
}

} // namespace orvel::declaracoes
