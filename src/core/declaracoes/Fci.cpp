/*
 * Builds the FCI text file. It loads the products that have a composition and a considered origin,
 * along with their components. It averages each one's monthly exit and entry values through a
 * ProcedimentosFci chosen by database dialect, works out the imported share, and writes blocks 0,
 * 5 and 9 with their counts. On SQL Server the averages come from the database's procedures, each
 * called in one batch; elsewhere the same sums run as plain queries. carregaProdutosFci must run
 * before calculaFci, which fills the computed fields that TFCI::gerar then writes, and
 * gerarArquivoFci chains generation with saving.
 */
#include "Fci.h"

#include "config/GravacaoSegura.h"
#include "erros/Erros.h"
#include "fields/Texto.h"
#include "sped/common/GeracaoSped.h"
#include "sped/common/SpedLine.h"

#include <QDir>
#include <QHash>

namespace orvel::declaracoes {

// Prefix of every FileError raised while saving, followed by what went wrong.
const char *const kMsgErroSalvarFci = "Erro ao salvar arquivo: ";

namespace {

// Setting key and fallback folder are shared by pastaFci and descricaoPastaFci, so the folder used
// and the text describing it come from the same pair.
const QString kChavePasta = QStringLiteral("Saida/PastaFci");
const QString kPastaPadrao = QStringLiteral("../Fiscal/FCI/Gerados");

// Fixed text of record 0001; it holds non-ASCII characters, so it is read with QString::fromUtf8
// before being written.
const char *const kTexto0001 = "Texto em caracteres UTF-8: (dígrafo BR)'ção',(dígrafo espanhol-enhe)'ñ',(trema)'Ü',"
                               "(ordinais)'ªº',(ligamento s+z alemão)'ß'.";

// The movements each procedure averages: entries by their effective date;
// the company's own interstate exits (CFOP 6xxx) by their issue date.
// Cancelled documents and items do not count.
const char *const kMediaEntradas =
    "select sum(I.nrQtd * I.vlUnitario) as total, sum(I.nrQtd) as quantidade from itelcto I{nolock} "
    "join Lancto L{nolock} on L.dsLancamento = I.dsLancamento and L.dsStatus = I.dsStatus and L.cdPessoa = I.cdPessoa "
    "join tplancto T{nolock} on T.cdTipo = L.cdTipo "
    "where I.cdProduto = :cdProduto and T.dsStatus = 'D' and L.Dt_Efefiva_E_S >= :dtIni "
    "and L.Dt_Efefiva_E_S < :dtFimMaisUm and (L.dsCancelado is null or L.dsCancelado <> 'S') "
    "and (I.dsCancelado is null or I.dsCancelado <> 'S')";
const char *const kMediaSaidas =
    "select sum(I.nrQtd * I.vlUnitario) as total, sum(I.nrQtd) as quantidade from itelcto I{nolock} "
    "join Lancto L{nolock} on L.dsLancamento = I.dsLancamento and L.dsStatus = I.dsStatus and L.cdPessoa = I.cdPessoa "
    "join tplancto T{nolock} on T.cdTipo = L.cdTipo "
    "where I.cdProduto = :cdProduto and T.dsStatus = 'C' and L.dsEmitente = 'P' and I.dsCFOP like '6%' "
    "and L.dtEmissao >= :dtIni and L.dtEmissao < :dtFimMaisUm and (L.dsCancelado is null or L.dsCancelado <> 'S') "
    "and (I.dsCancelado is null or I.dsCancelado <> 'S')";

// SQL Server variant: both averages go through chama and differ only in the procedure name and the
// name of its output parameter.
class ProcedimentosFciSqlServer : public ProcedimentosFci {
public:
    explicit ProcedimentosFciSqlServer(Database &db) : ProcedimentosFci(db) {}

    std::optional<Valor> QVN_GetValorMedioEntrada(qint64 cdProduto, const QDate &dtIni, const QDate &dtFim) override
    {
        return chama(QStringLiteral("QVN_GetValorMedioEntrada"), QStringLiteral("valorMedioEntrada"), cdProduto, dtIni,
                     dtFim);
    }
    std::optional<Valor> QVN_GetValorMedioSaida(qint64 cdProduto, const QDate &dtIni, const QDate &dtFim) override
    {
        return chama(QStringLiteral("QVN_GetValorMedioSaida"), QStringLiteral("valorMedioSaida"), cdProduto, dtIni,
                     dtFim);
    }

private:
    // The output parameter only exists inside the batch: declared, passed as
    // OUTPUT and selected back as the batch's one row.
    std::optional<Valor> chama(const QString &procedimento, const QString &saida, qint64 cdProduto,
                               const QDate &dtIni, const QDate &dtFim)
    {
        // %1 is the procedure and %2 its output parameter, bound to @saida, which starts at 0; the
        // dates travel as midnight date-times. If the procedure leaves @saida untouched the row
        // holds 0, which valorMedioFci treats as no value, moving on to the previous month.
        Cursor c = m_db.cursor(QStringLiteral("set nocount on; declare @saida decimal(18, 6); set @saida = 0; "
                                              "exec %1 @cdProduto = :cdProduto, @dtIni = :dtIni, @dtFim = :dtFim, "
                                              "@%2 = @saida output; select @saida as valorMedioFci")
                                   .arg(procedimento, saida),
                               {{"cdProduto", cdProduto},
                                {"dtIni", QDateTime(dtIni, QTime(0, 0))},
                                {"dtFim", QDateTime(dtFim, QTime(0, 0))}});
        // Row counts and any rows the procedure itself selects come first.
        const QString coluna = QStringLiteral("valorMedioFci");
        // The loop body is empty: it advances through result sets until the current one has
        // columns including valorMedioFci, or until proximoResultado reports no more.
        while (!(c.temColunas() && c.colunaOpcional(coluna) >= 0) && c.proximoResultado()) {
        }
        c.exigeFimLimpo();
        std::optional<Valor> valor;
        // When no result set with columns was found, the month has no value.
        if (!c.temColunas())
            return valor;
        const int col = c.coluna(coluna);
        // Read to the end, so that an error raised after the row is not lost.
        while (c.next())
            if (!c.nulo(col))
                valor = c.valor(col);
        // With several rows the last non-null one is kept; only NULLs leave the result empty.
        return valor;
    }
};

// Embedded-database variant: the same averages worked out as plain sums over items with
// kMediaEntradas or kMediaSaidas.
class ProcedimentosFciSqlite : public ProcedimentosFci {
public:
    explicit ProcedimentosFciSqlite(Database &db) : ProcedimentosFci(db) {}

    std::optional<Valor> QVN_GetValorMedioEntrada(qint64 cdProduto, const QDate &dtIni, const QDate &dtFim) override
    {
        return media(kMediaEntradas, cdProduto, dtIni, dtFim);
    }
    std::optional<Valor> QVN_GetValorMedioSaida(qint64 cdProduto, const QDate &dtIni, const QDate &dtFim) override
    {
        return media(kMediaSaidas, cdProduto, dtIni, dtFim);
    }

private:
    std::optional<Valor> media(const char *sql, qint64 cdProduto, const QDate &dtIni, const QDate &dtFim)
    {
        // The end bound is the day after dtFim and is excluded, so a document stamped at any hour
        // of the last day still counts; here the dates are passed as plain dates.
        Cursor c = m_db.cursor(QString::fromLatin1(sql),
                               {{"cdProduto", cdProduto}, {"dtIni", dtIni}, {"dtFimMaisUm", dtFim.addDays(1)}});
        // No row gives an empty result.
        if (!c.next())
            return std::nullopt;
        const Valor total = c.valor(0), quantidade = c.valor(1);
        c.fecha();
        // A zero or negative total quantity gives no average, which also keeps the division below
        // from a zero divisor. Example: a total of 150,00 over a quantity of 10 gives 15,00.
        if (quantidade.negativo() || quantidade.isZero())
            return std::nullopt;
        return total / quantidade;
    }
};

// The origin digit is the first character after trimming; an empty or blank text yields a null
// QChar, which matches no origin in the tests below.
QChar origem(const QString &cst)
{
    const QString t = cst.trimmed();
    return t.isEmpty() ? QChar() : t.at(0);
}

// Fields of a line: a "|" or a line break in database text never splits it.
QString linha(const QStringList &campos)
{
    QStringList limpos;
    limpos.reserve(campos.size());
    for (const QString &c : campos)
        limpos << sped::textoDeCampo(c);
    return limpos.join(u'|');
}

QString numero(int n)
{
    return QString::number(n);
}

} // namespace

// The SQL Server dialect gets the procedure-calling variant; every other dialect gets the query
// variant.
std::unique_ptr<ProcedimentosFci> ProcedimentosFci::paraBanco(Database &db)
{
    if (db.dialect() == Dialect::SqlServer)
        return std::make_unique<ProcedimentosFciSqlServer>(db);
    return std::make_unique<ProcedimentosFciSqlite>(db);
}

// Walks back one calendar month at a time; only the year and month of d are used. Example:
// referencia 15/03/2024 queries January 2024 first, then December 2023, and so on; with piso
// 01/01/2014 the last month is January 2014, since 15/01/2014 > piso. With referencia on the first
// of a month, as TFCI::gerar passes it, d lands exactly on the floor and that month is skipped, so
// the last month is February 2014.
Valor valorMedioFci(ProcedimentosFci &procedimentos, Movimento movimento, qint64 cdProduto, const QDate &referencia,
                    const QDate &piso, Valor reserva)
{
    for (QDate d = referencia.addMonths(-2); d > piso; d = d.addMonths(-1)) {
        const QDate inicio(d.year(), d.month(), 1);
        const QDate fim = inicio.addMonths(1).addDays(-1);
        const std::optional<Valor> v = movimento == Movimento::Entrada
                                           ? procedimentos.QVN_GetValorMedioEntrada(cdProduto, inicio, fim)
                                           : procedimentos.QVN_GetValorMedioSaida(cdProduto, inicio, fim);
        // An empty month, a zero or a negative average moves on to the previous month.
        if (v && *v > Valor())
            return *v;
    }
    return reserva;
}

bool produtoConsideradoFci(const QString &cst)
{
    const QChar o = origem(cst);
    return o == u'3' || o == u'5' || o == u'8';
}

// Origins 3 and 8 count both as a considered product and as an imported component; 5 counts only
// as a product, 1 and 2 only as a component.
bool componenteImportadoFci(const QString &cst)
{
    const QChar o = origem(cst);
    return o == u'1' || o == u'2' || o == u'3' || o == u'8';
}

// Works in two passes. The first reads the products that appear in formula, filtered and
// deduplicated; the second attaches every formula row to those products through posicao, which
// maps a product code to its index in the list.
QList<ProdutoFci> carregaProdutosFci(Database &db)
{
    QList<ProdutoFci> produtos;
    QHash<qint64, qsizetype> posicao;
    {
        // The bar code is read as text: the ODBC SQLite driver cuts integers to 32 bits.
        Cursor c = db.cursor(QStringLiteral(
            "select P.cdProduto, P.nmProduto, P.dsMercosul, cast(P.cdFabricante as varchar(20)) as cdFabricante, "
            "P.dsUnidade, P.dsSituacaoTributaria, P.vlPreco, F.cdControleFCI, "
            "case when U.dsUnidade is null or U.numero = 67 then '99' else U.dsUnidade end as unidadeArquivo from produto P{nolock} "
            "left join unidade U{nolock} on U.dsUnidade = P.dsUnidade "
            "left join fci F{nolock} on F.cdProduto = P.cdProduto "
            "where exists (select 1 from formula X{nolock} where X.cdProduto = P.cdProduto) "
            "order by P.cdProduto"));
        const int cod = c.coluna(QStringLiteral("cdProduto")), nome = c.coluna(QStringLiteral("nmProduto")),
                  ncm = c.coluna(QStringLiteral("dsMercosul")), barras = c.coluna(QStringLiteral("cdFabricante")),
                  und = c.coluna(QStringLiteral("dsUnidade")), cst = c.coluna(QStringLiteral("dsSituacaoTributaria")),
                  preco = c.coluna(QStringLiteral("vlPreco")), fci = c.coluna(QStringLiteral("cdControleFCI")),
                  undArq = c.coluna(QStringLiteral("unidadeArquivo"));
        while (c.next()) {
            ProdutoFci p;
            p.cst = c.texto(cst);
            // The origin test comes before the duplicate check, so a product not considered never
            // enters posicao and its formula rows are later dropped.
            if (!produtoConsideradoFci(p.cst))
                continue;
            p.codigo = c.inteiro(cod);
            if (posicao.contains(p.codigo))
                continue; // a product with several FCI rows is declared once
            p.descricao = c.texto(nome);
            p.ncm = c.texto(ncm);
            p.codigoBarras = c.texto(barras);
            p.unidade = c.texto(und);
            p.unidadeArquivo = c.texto(undArq);
            p.preco = c.valor(preco);
            p.codigoFci = c.texto(fci);
            posicao.insert(p.codigo, produtos.size());
            produtos << p;
        }
    }
    // With no product considered, the formula query is not run.
    if (produtos.isEmpty())
        return produtos;
    Cursor c = db.cursor(QStringLiteral(
        "select F.cdProduto, F.cdProdFormula, F.nrQtd, C.nmProduto, C.vlPreco, C.vlCompra, C.dsSituacaoTributaria "
        "from formula F{nolock} left join produto C{nolock} on C.cdProduto = F.cdProdFormula "
        "order by F.cdProduto, F.cdProdFormula"));
    const int prod = c.coluna(QStringLiteral("cdProduto")), comp = c.coluna(QStringLiteral("cdProdFormula")),
              qtd = c.coluna(QStringLiteral("nrQtd")), nome = c.coluna(QStringLiteral("nmProduto")),
              preco = c.coluna(QStringLiteral("vlPreco")), compra = c.coluna(QStringLiteral("vlCompra")),
              cst = c.coluna(QStringLiteral("dsSituacaoTributaria"));
    while (c.next()) {
        const auto onde = posicao.constFind(c.inteiro(prod));
        // Rows of products dropped above are skipped; ordering by product and component keeps each
        // product's components in component-code order.
        if (onde == posicao.constEnd())
            continue;
        // The component join is a left join, so a formula line whose component is absent from
        // produto is still attached, with its name, prices and CST read from null columns.
        ComponenteFci k;
        k.codigo = c.inteiro(comp);
        k.descricao = c.texto(nome);
        k.quantidade = c.valor(qtd);
        k.preco = c.valor(preco);
        k.precoCompra = c.valor(compra);
        k.cst = c.texto(cst);
        produtos[*onde].componentes << k;
    }
    return produtos;
}

// Fills the computed fields of every product and component in place. Entry averages are cached in
// entradas across products, so each component is looked up once per run however many products use
// it.
void calculaFci(ProcedimentosFci &procedimentos, QList<ProdutoFci> &produtos, const QDate &referencia,
                const QDate &piso, const sped::Progress &progresso)
{
    QHash<qint64, Valor> entradas; // a component of several products is averaged once
    for (qsizetype i = 0; i < produtos.size(); ++i) {
        // Progress follows the product index: with 4 products it reports 0, 25, 50 and 75.
        progresso.at(int(i * 100 / produtos.size()));
        ProdutoFci &p = produtos[i];
        p.valorMedioSaida = valorMedioFci(procedimentos, Movimento::Saida, p.codigo, referencia, piso, p.preco);
        // The exit value divides each component's imported part, so a value not above zero stops
        // the whole run instead of being divided by.
        if (!(p.valorMedioSaida > Valor()))
            throw ErroComDetalhe(QStringLiteral("o produto %1 - %2 não tem valor médio de saída (nem preço de venda) "
                                                "acima de zero: o conteúdo de importação não pode ser calculado.")
                                     .arg(p.codigo)
                                     .arg(p.descricao));
        // Reset before summing, so that running calculaFci again on the same list does not add to
        // earlier totals.
        p.parcelaImportada = Valor();
        p.conteudoImportacao = Valor();
        for (ComponenteFci &k : p.componentes) {
            auto e = entradas.constFind(k.codigo);
            if (e == entradas.constEnd())
                e = entradas.insert(k.codigo, valorMedioFci(procedimentos, Movimento::Entrada, k.codigo, referencia,
                                                            piso, k.precoCompra));
            k.valorMedioEntrada = *e;
            // Only imported components contribute; the others keep their entry average but get
            // zero parts. Example: an entry average of 10,00 × quantity 2 gives 20,00 imported,
            // which over an exit value of 80,00 is 0,25 of content.
            if (componenteImportadoFci(k.cst)) {
                k.parcelaImportada = k.valorMedioEntrada * k.quantidade;
                k.conteudo = k.parcelaImportada / p.valorMedioSaida;
            } else {
                k.parcelaImportada = Valor();
                k.conteudo = Valor();
            }
            p.parcelaImportada += k.parcelaImportada;
            p.conteudoImportacao += k.conteudo;
        }
    }
}

// Every line, the last one included, ends in CR LF.
QString ArquivoFciTexto::texto() const
{
    QString t;
    for (const QString &l : linhas)
        t += l + QStringLiteral("\r\n");
    return t;
}

ArquivoFciTexto TFCI::gerar(Database &db, const QDate &mes, const sped::Progress &progresso) const
{
    // The reference is the first day of the month of mes, so the first month averaged is two
    // months earlier: any day of March 2024 starts with January 2024.
    const QDate inicio(mes.year(), mes.month(), 1);
    QString cnpj, razao, ie, endereco, cep, cidade, uf;
    {
        // Only the first configuration row by cdConfiguracao is read; without one nothing is
        // generated.
        Cursor c = db.cursor(QStringLiteral("select {top(1)}dsCGC, dsRazaoSocial, dsInscricao, dsEndereco, dsCep, "
                                            "dsCidade, dsUF from configuracao{nolock} order by "
                                            "cdConfiguracao{limit(1)}"));
        if (!c.next())
            throw ErroComDetalhe(QStringLiteral("a configuração da empresa não foi encontrada."));
        // CNPJ and CEP keep only their digits; the other company fields go out as stored.
        cnpj = SomenteNumeros(c.texto(0));
        razao = c.texto(1);
        ie = c.texto(2);
        endereco = c.texto(3);
        cep = SomenteNumeros(c.texto(4));
        cidade = c.texto(5);
        uf = c.texto(6);
    }
    QList<ProdutoFci> produtos = carregaProdutosFci(db);
    const std::unique_ptr<ProcedimentosFci> procedimentos = ProcedimentosFci::paraBanco(db);
    // Calculation uses the file's floor kPisoArquivoFci and reports inside the 5 to 95 range of
    // the caller's progress.
    calculaFci(*procedimentos, produtos, inicio, kPisoArquivoFci, progresso.faixa(5, 95));

    ArquivoFciTexto a;
    QStringList &l = a.linhas;
    // Block 0 has four lines, 0000, 0001, 0010 and 0990, hence the fixed count 4 in 0990.
    l << linha({QStringLiteral("0000"), cnpj, razao, QStringLiteral("1.0")});
    l << linha({QStringLiteral("0001"), QString::fromUtf8(kTexto0001)});
    l << linha({QStringLiteral("0010"), cnpj, razao, ie, endereco, cep, cidade, uf});
    l << linha({QStringLiteral("0990"), numero(4)});
    // The block openings 5001 and 9001 carry no fields and are written as bare codes.
    l << QStringLiteral("5001");
    // conteudoImportacao is a fraction; multiplied by 100 it is written as a percentage with two
    // decimals, so 0,25 becomes 25,00.
    const Valor cem = Valor::inteiro(100);
    for (const ProdutoFci &p : produtos) {
        l << linha({QStringLiteral("5020"), p.descricao, p.ncm, QString::number(p.codigo), p.codigoBarras,
                    p.unidadeArquivo, p.valorMedioSaida.texto(2), p.parcelaImportada.texto(2),
                    (p.conteudoImportacao * cem).texto(2)});
        ++a.produtos;
    }
    // The block 5 count is one 5020 per product plus the 5001 and 5990 lines: 3 products give 5.
    l << linha({QStringLiteral("5990"), numero(a.produtos + 2)});
    l << QStringLiteral("9001");
    // Block 9 always lists 0000 and 0010; 5020 is listed only when at least one product was
    // written.
    int linhas9900 = 2;
    l << linha({QStringLiteral("9900"), QStringLiteral("0000"), numero(1)});
    l << linha({QStringLiteral("9900"), QStringLiteral("0010"), numero(1)});
    if (a.produtos > 0) {
        l << linha({QStringLiteral("9900"), QStringLiteral("5020"), numero(a.produtos)});
        ++linhas9900;
    }
    // 9990 counts the 9900 lines plus 9001 and itself. 9999 counts every line including itself,
    // hence the size + 1: with 3 products, 4 + 5 + 5 lines come before it and it holds 15.
    l << linha({QStringLiteral("9990"), numero(linhas9900 + 2)});
    l << linha({QStringLiteral("9999"), numero(int(l.size()) + 1)});
    return a;
}

// Example: any day of March 2024 gives "FCI 2024_3.txt".
QString nomeArquivoFci(const QDate &mes)
{
    return QStringLiteral("FCI %1_%2.txt").arg(mes.year()).arg(mes.month());
}

QString pastaFci()
{
    return sped::pastaDeSaida(kChavePasta, kPastaPadrao);
}

QString descricaoPastaFci()
{
    return sped::descricaoPastaDeSaida(kChavePasta, kPastaPadrao);
}

// Whitespace-only text is refused before the file is touched; otherwise the UTF-8 bytes go out
// after the byte-order mark through gravaArquivo, with the same message prefix.
void salvaArquivoFci(const QString &caminho, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        throw FileError(QString::fromUtf8(kMsgErroSalvarFci) + QStringLiteral("o arquivo está vazio."));
    gravaArquivo(caminho, QByteArrayLiteral("\xEF\xBB\xBF") + texto.toUtf8(), QString::fromUtf8(kMsgErroSalvarFci));
}

// Every folder is created before the file is written, and the file itself always goes in pasta. A
// pasta named Gerados also gets a sibling Recebidos: .../FCI/Gerados adds .../FCI/Recebidos.
QString salvaArquivoFciNaPasta(const QString &pasta, const QDate &mes, const QString &texto)
{
    QStringList pastas{pasta};
    if (QDir(pasta).dirName() == u"Gerados")
        pastas << QDir::cleanPath(pasta + QStringLiteral("/../Recebidos"));
    for (const QString &p : pastas)
        if (!QDir().mkpath(p))
            throw FileError(QString::fromUtf8(kMsgErroSalvarFci)
                            + QStringLiteral("não foi possível criar a pasta %1.").arg(p));
    const QString caminho = QDir(pasta).filePath(nomeArquivoFci(mes));
    salvaArquivoFci(caminho, texto);
    return caminho;
}

// Generation runs first, so a database or calculation failure throws before any folder or file is
// created; progress reaches 100 only after the save.
ArquivoFci gerarArquivoFci(Database &db, const QDate &mes, const QString &pasta, const sped::Progress &progresso)
{
    ArquivoFci a;
    a.arquivo = TFCI().gerar(db, mes, progresso);
    a.caminho = salvaArquivoFciNaPasta(pasta, mes, a.arquivo.texto());
    progresso.at(100);
    return a;
}

} // namespace orvel::declaracoes
