/*
 * Builds the Domínio accounting import of paid entry instalments for a period as fixed-width
 * records, and saves it as a Windows-1252 text file. TDominio::gerar checks the parameters and the
 * company CNPJ, then reads the paid instalments through pagamentosDoPeriodo, grouped into Nota by
 * document and payment day. An Escrita writes record 02 per group, then record 03 and one or two
 * 04 entries per instalment, all between the 01 header and the 99 trailer. ContasDominio loads and
 * saves the account table whose company code and two accounts ParametrosDominio takes through
 * usaContas.
 */
#include "ExportacaoDominio.h"

#include "RegistroFixo.h"
#include "config/GravacaoSegura.h"
#include "erros/Erros.h"
#include "fields/Texto.h"
#include "sped/common/ChaveDocumento.h"
#include "sped/common/GeracaoSped.h"
#include "sped/common/SpedFileWriter.h"

#include <QDir>
#include <limits>

namespace orvel::declaracoes {

// The first two are shown when the company code is empty, on saving the accounts and on generating
// the file. The save-error text also heads the CNPJ and folder errors below.
const char *const kMsgCodigoEmpresaObrigatorio = "O campo código da empresa é obrigatório.";
const char *const kMsgCodigoEmpresaParaGerar = "Para gerar o arquivo, é necessário o código da empresa.";
const char *const kMsgSemDadosDominio = "Não existem dados para esse período.";
const char *const kMsgErroSalvarDominio =
    "Erro ao salvar arquivo, favor verifique o seu CNPJ no cadastro e tente novamente!";

namespace {

// Settings key and default folder, passed to the shared output-folder helpers.
const QString kChavePasta = QStringLiteral("Saida/PastaDominio");
const QString kPastaPadrao = QStringLiteral("../Dominio");

// Record 01's tipoNota, the origin written in every record 04, and the tplancto status that
// selects the exported documents.
constexpr int kTipoEntradas = 1;
const char *const kOrigemEntradas = "06";
const char *const kStatusEntradas = "D";

// Descriptions saved with each account, indexed by the account type minus one.
const char *const kDescricoes[5] = {"Conta debito Contas Pagas", "Conta debito Juros", "Conta debito Multa",
                                    "Conta credito Caixa", "Conta credito Descontos Obitidos"};

// Amounts the layout has but this export never fills.
constexpr CampoFixo Zeros13(const char *nome)
{
    return C(nome, "0000000000000", 13);
}

// Record 01 gets the company code, the CNPJ digits and tipoNota from gerar; its layout version is
// the literal 4.
const RegistroFixo kRegistro01{
    "01",
    {C("valorFixo", "01", 2), N("codigoEmpresa", 7), X("CNPJ", 14), N("tipoNota", 2), C("versaoLayout", "4", 1),
     B("brancos", 50)}};

const RegistroFixo kRegistro02{"02",
                               {C("valorFixo", "02", 2), N("sequencial", 7), N("documento", 15), B("brancos", 4),
                                X("CNPJ", 14), C("segmento", "00", 2), B("brancos", 22)}};

// The seven values parcela passes match, in order, the fields built with N and X: sequencial,
// dataPagamento, ValorPagoTotal, valorJuros, valorDesconto, dataVencimento and parcela.
const RegistroFixo kRegistro03{
    "03",
    {C("valorFixo", "03", 2), N("sequencial", 7), X("dataPagamento", 10), N("ValorPagoTotal", 13, 2),
     N("valorJuros", 13, 2), Zeros13("valorMulta"), N("valorDesconto", 13, 2), X("dataVencimento", 10),
     Zeros13("valorDevolucao"), Zeros13("valorIRRF"), Zeros13("valorPis"), Zeros13("valrCofins"),
     Zeros13("valorCSOC"), Zeros13("valorCRF"), B("reservado", 13), B("brancos", 37), N("parcela", 3)}};

// Record 04 takes sequence, date, debit and credit accounts, amount, origin, entry type and
// history from lancamento; its filial is the literal 0000000.
const RegistroFixo kRegistro04{
    "04",
    {C("valorFixo", "04", 2), N("sequencial", 7), X("dataLancamento", 10), N("codigoDebito", 7),
     N("codigoCredito", 7), N("valor", 13, 2), B("usuario", 30), X("origem", 2), C("filial", "0000000", 7),
     X("tipoLancto", 2), X("historico", 512), B("brancos", 100)}};

// The trailer: a hundred nines.
const QByteArray kNoves(100, '9');
const RegistroFixo kFinalizador{"99", {C("contetudo", kNoves.constData(), 100)}};

// A code read as a whole number, the way the layout's numeric codes have
// always been read: digits only, else 0; beyond the 32-bit range, 0.
qint64 inteiroOuZero(const QString &texto)
{
    // ' 00123 ' gives 123, while '12a' and '' give 0. '3000000000' has ten digits but is above the
    // 32-bit maximum, so it also gives 0. Eleven or more characters give 0 before any conversion.
    const QString t = texto.trimmed();
    if (t.isEmpty() || SomenteNumeros(t).size() != t.size() || t.size() > 10)
        return 0;
    const qint64 n = t.toLongLong();
    return n > std::numeric_limits<qint32>::max() ? 0 : n;
}

ValorCampo numero(qint64 n)
{
    return QString::number(n);
}

QString dataDoLeiaute(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// One instalment paid, with the cash entry that paid it.
struct Pagamento {
    sped::ChaveDocumento chave;
    QString dsLancamento, dsSerie, documentoFornecedor;
    QDate dtPagamento, dtVencimento;
    qint64 nrParcela = 0;
    // Held already rounded to two decimals by pagamentosDoPeriodo.
    Valor amortizado, acrescimo, desconto;
    QString dsDocumento, nmPessoa;
    QString dsExtenso, contaDebito, contaCredito;
};

// The instalments of one document paid on one day.
struct Nota {
    // Instalments in query order, which puts them in ascending instalment number within a document
    // and day.
    QList<Pagamento> parcelas;
};

QList<Nota> pagamentosDoPeriodo(Database &db, const Period &periodo)
{
    // Each instalment meets the cash entry that paid it, so a document paid
    // by two means lists each instalment once. The model condition is the
    // layout's own: every document that has a model.
    SqlParams params = periodo.params();
    // Only documents whose tplancto type has the status kStatusEntradas are read.
    params.insert(QStringLiteral("status"), QString::fromLatin1(kStatusEntradas));
    // The supplier's document is the CPF when the person's existir is F and the company CNPJ
    // otherwise, taken through left joins. len(L.dsCFOP) = 4 keeps only four-character CFOPs, and
    // select distinct drops duplicate rows.
    Cursor c = db.cursor(
        QStringLiteral(
            "select distinct L.dsStatus, L.cdPessoa, L.dsLancamento, L.dsSerie, "
            "case when Pe.existir = 'F' then PF.dsCpf else PJ.cgc end as documentoFornecedor, "
            "P.dtPagamento, P.nrParcelas, P.dtVencimento, P.vlAmortizado, P.vlAcrescimo, P.vlDesconto, "
            "P.dsDocumento, Pe.nmPessoa, C.dsExtenso, C.dsContaDebito, C.dsContaCredito "
            "from Lancto L{nolock} "
            "join tplancto T{nolock} on T.cdTipo = L.cdTipo "
            "join parcela P{nolock} on P.dsLancamento = L.dsLancamento and P.dsStatus = L.dsStatus and "
            "P.cdPessoa = L.cdPessoa "
            "join caixa C{nolock} on C.dsLancamento = P.dsLancamento and C.dsStatus = P.dsStatus and "
            "C.cdPessoa = P.cdPessoa and C.nrParcela = P.nrParcelas "
            "join Pessoa Pe{nolock} on Pe.cdPessoa = P.cdPessoa "
            "left join P_Fisica PF{nolock} on PF.cdPessoa = L.cdPessoa "
            "left join P_Juridica PJ{nolock} on PJ.cdPessoa = L.cdPessoa "
            "where T.dsStatus = :status and P.dtPagamento is not null and P.dtPagamento >= :dtInicial and "
            "P.dtPagamento < :dtFinalMaisUm and len(L.dsCFOP) = 4 and "
            "(L.dsModelo <> 'S' or L.dsModelo is not null) "
            "order by P.dtPagamento, L.dsLancamento, L.cdPessoa, L.dsStatus, P.nrParcelas"),
        params);
    // Column positions are looked up by name once, not for every row.
    const sped::ColunasChave colunas = sped::ColunasChave::de(c);
    const int serie = c.coluna(QStringLiteral("dsSerie")), fornecedor = c.coluna(QStringLiteral("documentoFornecedor")),
              pago = c.coluna(QStringLiteral("dtPagamento")), parcela = c.coluna(QStringLiteral("nrParcelas")),
              vencimento = c.coluna(QStringLiteral("dtVencimento")),
              amortizado = c.coluna(QStringLiteral("vlAmortizado")), acrescimo = c.coluna(QStringLiteral("vlAcrescimo")),
              desconto = c.coluna(QStringLiteral("vlDesconto")), documento = c.coluna(QStringLiteral("dsDocumento")),
              nome = c.coluna(QStringLiteral("nmPessoa")), extenso = c.coluna(QStringLiteral("dsExtenso")),
              debito = c.coluna(QStringLiteral("dsContaDebito")), credito = c.coluna(QStringLiteral("dsContaCredito"));

    // Grouped by document and payment day, in the order the first
    // instalment of each group comes.
    QList<Nota> notas;
    // Maps a document key and payment day to the group's position in notas, so every later row of
    // that group appends to it.
    QHash<QPair<sped::ChaveDocumento, QDate>, qsizetype> indice;
    while (c.next()) {
        Pagamento p;
        p.chave = sped::ChaveDocumento::da(c, colunas);
        p.dsLancamento = c.texto(colunas.dsLancamento);
        p.dsSerie = c.texto(serie);
        p.documentoFornecedor = c.texto(fornecedor);
        p.dtPagamento = c.data(pago);
        p.nrParcela = c.inteiro(parcela);
        p.dtVencimento = c.data(vencimento);
        p.amortizado = c.valor(amortizado).arredonda(2);
        p.acrescimo = c.valor(acrescimo).arredonda(2);
        p.desconto = c.valor(desconto).arredonda(2);
        p.dsDocumento = c.texto(documento);
        p.nmPessoa = c.texto(nome);
        p.dsExtenso = c.texto(extenso);
        p.contaDebito = c.texto(debito);
        p.contaCredito = c.texto(credito);
        // The same document paid on two days makes two groups, and so two 02 records.
        const auto chave = qMakePair(p.chave, p.dtPagamento);
        auto it = indice.constFind(chave);
        if (it == indice.constEnd()) {
            it = indice.insert(chave, notas.size());
            notas.append(Nota{});
        }
        notas[*it].parcelas.append(p);
    }
    return notas;
}

QString descricaoDoDocumento(const Pagamento &p)
{
    // Identifies the document in error texts and in each escreve call, by number, supplier code
    // and payment day.
    return QStringLiteral("documento %1, fornecedor %2, pago em %3")
        .arg(p.dsLancamento)
        .arg(p.chave.cdPessoa())
        .arg(dataDoLeiaute(p.dtPagamento));
}

// Writes each group's records in call order. m_sequencial numbers every 02, 03 and 04 record from
// 1, so gerar uses one Escrita for the whole file.
class Escrita {
public:
    Escrita(EscritorFixo &escritor, const ParametrosDominio &p) : m_escritor(escritor), m_parametros(p) {}

    void nota(const Nota &nota)
    {
        // A group always has at least one instalment, because pagamentosDoPeriodo creates it with
        // its first row.
        const Pagamento &primeira = nota.parcelas.constFirst();
        const QString documento = descricaoDoDocumento(primeira);
        // Record 02 holds the sequence, the document number's digits as an integer ('NF-123' gives
        // 123, non-numeric or too large gives 0), and the supplier's CPF or CNPJ digits.
        m_escritor.escreve(kRegistro02,
                           {numero(++m_sequencial), numero(inteiroOuZero(SomenteNumeros(primeira.dsLancamento))),
                            SomenteNumeros(primeira.documentoFornecedor)},
                           documento);
        // The query sorts by instalment number after the document columns, so a repeated number
        // shows up as two consecutive equal values; -1 matches no instalment.
        qint64 anterior = -1;
        for (const Pagamento &p : nota.parcelas) {
            // Two different cash entries for one instalment: the file has no
            // way to split its amount between them.
            if (p.nrParcela == anterior)
                throw RegistroInvalido(
                    QStringLiteral("Registro 03, %1: a parcela %2 tem mais de um lançamento de caixa.")
                        .arg(documento)
                        .arg(p.nrParcela));
            anterior = p.nrParcela;
            parcela(p, documento);
        }
    }

    int sequencial() const { return m_sequencial; }

private:
    void parcela(const Pagamento &p, const QString &documento)
    {
        // A missing due date stops the whole export instead of writing an empty field.
        if (!p.dtVencimento.isValid())
            throw RegistroInvalido(
                QStringLiteral("Registro 03, campo dataVencimento, %1: a parcela %2 não tem data de vencimento.")
                    .arg(documento)
                    .arg(p.nrParcela));
        const QString pago = dataDoLeiaute(p.dtPagamento);
        // Record 03 uses the paid, interest and discount amounts as read, and an instalment number
        // of 0 or less is written as 1.
        m_escritor.escreve(kRegistro03,
                           {numero(++m_sequencial), pago, p.amortizado, p.acrescimo, p.desconto,
                            dataDoLeiaute(p.dtVencimento), numero(p.nrParcela > 0 ? p.nrParcela : 1)},
                           documento);
        // A payment in cash goes to the configured accounts; any other means
        // keeps the accounts of its cash entry. The discount entry uses the
        // same two accounts.
        const bool dinheiro = p.dsExtenso.compare(u"Dinheiro", Qt::CaseInsensitive) == 0;
        // Cash payments (matched ignoring case) use the parameters' payable and cash accounts,
        // while others use the cash entry's debit and credit accounts. Non-numeric or oversized
        // accounts become 0.
        const qint64 debito = inteiroOuZero(dinheiro ? m_parametros.contaContasPagas : p.contaDebito);
        const qint64 credito = inteiroOuZero(dinheiro ? m_parametros.contaCaixa : p.contaCredito);
        const QString historico = QStringLiteral(" DOC ") + p.dsDocumento + QStringLiteral(" FORNECEDOR ") + p.nmPessoa;
        // Every instalment gets a 01 entry for the amortized amount, followed by a 04 discount
        // entry only when the discount is above zero; interest appears only in record 03.
        lancamento(pago, debito, credito, p.amortizado, "01", QStringLiteral("PAGO") + historico, documento);
        if (p.desconto > Valor())
            lancamento(pago, debito, credito, p.desconto, "04", QStringLiteral("DESCONTO") + historico, documento);
    }

    void lancamento(const QString &data, qint64 debito, qint64 credito, Valor valor, const char *tipo,
                    const QString &historico, const QString &documento)
    {
        // Each entry takes the next sequence number, and its origin is always kOrigemEntradas.
        m_escritor.escreve(kRegistro04,
                           {numero(++m_sequencial), data, numero(debito), numero(credito), valor,
                            QString::fromLatin1(kOrigemEntradas), QString::fromLatin1(tipo), historico},
                           documento);
    }

    EscritorFixo &m_escritor;
    const ParametrosDominio &m_parametros;
    int m_sequencial = 0;
};

} // namespace

// A blank code gets the caller's message. Otherwise the untrimmed code must be at most 7
// characters, all digits, so ' 123' is rejected.
void validaCodigoEmpresa(const QString &codigo, const char *vazio)
{
    if (codigo.trimmed().isEmpty())
        throw ParametroInvalido(QString::fromUtf8(vazio));
    if (codigo.size() > 7 || SomenteNumeros(codigo) != codigo)
        throw ParametroInvalido(
            QStringLiteral("O código da empresa na Domínio tem só dígitos, no máximo 7: \"%1\" não serve.").arg(codigo));
}

ContasDominio ContasDominio::carrega(Database &db)
{
    ContasDominio contas;
    // Rows come ordered by identificador, so the company code comes from the lowest one: the 0
    // placeholder row when salva found no account.
    Cursor c = db.cursor(QStringLiteral("select codigoLoja, identificador, conta from tb_contas_Dominio "
                                        "order by identificador"));
    bool primeira = true;
    while (c.next()) {
        if (primeira)
            contas.codigoEmpresa = c.texto(0);
        primeira = false;
        const qint64 tipo = c.inteiro(1);
        // Only types ContasPagas to Descontos are kept; the placeholder and unknown ids are
        // skipped, and their accounts stay empty.
        if (tipo >= ContasPagas && tipo <= Descontos)
            contas.conta(Tipo(tipo)) = c.texto(2);
    }
    return contas;
}

void ContasDominio::salva(Database &db) const
{
    // The code is checked before the transaction, so an invalid one never reaches the delete.
    validaCodigoEmpresa(codigoEmpresa, kMsgCodigoEmpresaObrigatorio);
    db.transaction([&] {
        db.exec(QStringLiteral("delete from tb_contas_Dominio"));
        const QString sql = QStringLiteral("insert into tb_contas_Dominio (tipo, codigoLoja, identificador, conta, "
                                           "descricao) values (:tipo, :codigo, :id, :conta, :descricao)");
        bool algumaConta = false;
        for (int tipo = ContasPagas; tipo <= Descontos; ++tipo) {
            // Blank accounts write no row. Types up to Multa are stored as debit (D) and the rest
            // as credit (C), each with its description from kDescricoes.
            const QString conta = contas[tipo - 1].trimmed();
            if (conta.isEmpty())
                continue;
            algumaConta = true;
            db.exec(sql, {{"tipo", tipo <= Multa ? QStringLiteral("D") : QStringLiteral("C")},
                          {"codigo", codigoEmpresa},
                          {"id", tipo},
                          {"conta", conta},
                          {"descricao", QString::fromLatin1(kDescricoes[tipo - 1])}});
        }
        // Without any account the company code still needs its row.
        if (!algumaConta)
            db.exec(sql, {{"tipo", QVariant()},
                          {"codigo", codigoEmpresa},
                          {"id", 0},
                          {"conta", QVariant()},
                          {"descricao", QStringLiteral("Codigo da empresa")}});
    });
}

void ParametrosDominio::valida() const
{
    // Only the code and the period are checked; empty accounts are allowed, and inteiroOuZero
    // turns them into account 0.
    validaCodigoEmpresa(codigoEmpresa, kMsgCodigoEmpresaParaGerar);
    if (!periodo.isValid())
        throw ParametroInvalido(QStringLiteral("Período inválido: a data inicial deve vir antes da final."));
}

void ParametrosDominio::usaContas(const ContasDominio &contas)
{
    // Only the payable and cash accounts reach the export, because Escrita reads no other account
    // from the parameters.
    codigoEmpresa = contas.codigoEmpresa;
    contaContasPagas = contas.conta(ContasDominio::ContasPagas);
    contaCaixa = contas.conta(ContasDominio::Caixa);
}

ExportacaoDominio TDominio::gerar(Database &db, const ParametrosDominio &p) const
{
    // Parameters and CNPJ are checked before the query, so nothing is read for an invalid request.
    p.valida();
    ExportacaoDominio resultado;
    resultado.cnpjEmpresa = sped::cnpjEmpresa(db);
    const QString cnpj = SomenteNumeros(resultado.cnpjEmpresa);
    if (cnpj.isEmpty())
        throw ParametroInvalido(QString::fromUtf8(kMsgErroSalvarDominio) + u'\r'
                                + QStringLiteral("O CNPJ da empresa não está no cadastro."));
    const QList<Nota> notas = pagamentosDoPeriodo(db, p.periodo);

    // All records go to memory, and a file is written only by the callers once generation has
    // succeeded.
    sped::MemoryLineSink linhas;
    EscritorFixo escritor(linhas);
    escritor.escreve(kRegistro01, {p.codigoEmpresa, cnpj, numero(kTipoEntradas)});
    Escrita escrita(escritor, p);
    for (const Nota &nota : notas)
        escrita.nota(nota);
    // pagamentos counts groups, not instalments, and registros is read before the trailer, so it
    // leaves out record 99.
    resultado.pagamentos = int(notas.size());
    resultado.registros = escritor.total();
    escritor.escreve(kFinalizador, QList<ValorCampo>{});
    // Every record ends with CR LF but the trailer.
    resultado.texto = linhas.text();
    resultado.texto.chop(2);
    return resultado;
}

QString pastaDominio()
{
    return sped::pastaDeSaida(kChavePasta, kPastaPadrao);
}

QString descricaoPastaDominio()
{
    return sped::descricaoPastaDeSaida(kChavePasta, kPastaPadrao);
}

QString nomeArquivoDominio(const ParametrosDominio &p, const QString &cnpjEmpresa)
{
    // ENTRA_, the company code, the period start as MMyyyy and the CNPJ's letters and digits; code
    // 123 gives ENTRA_123_<MMyyyy>_<CNPJ>.txt.
    return QStringLiteral("ENTRA_") + p.codigoEmpresa + u'_' + p.periodo.inicial.toString(QStringLiteral("MMyyyy"))
        + u'_' + SomenteLetrasNumeros(cnpjEmpresa) + QStringLiteral(".txt");
}

void salvaArquivoDominio(const QString &caminho, const QString &texto)
{
    // The text is converted to Windows-1252 before writing, and a write failure reports the
    // save-error text.
    gravaArquivo(caminho, sped::toWindows1252(texto), QString::fromUtf8(kMsgErroSalvarDominio));
}

ArquivoDominio gerarArquivoDominio(Database &db, const ParametrosDominio &p, const QString &pasta)
{
    ArquivoDominio arquivo;
    // Generation runs first, so an export that throws creates no folder and no file.
    arquivo.exportacao = TDominio().gerar(db, p);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(pasta))
        throw FileError(QString::fromUtf8(kMsgErroSalvarDominio) + u'\r'
                        + QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    arquivo.caminho = QDir(pasta).filePath(nomeArquivoDominio(p, arquivo.exportacao.cnpjEmpresa));
    salvaArquivoDominio(arquivo.caminho, arquivo.exportacao.texto);
    return arquivo;
}

} // namespace orvel::declaracoes
