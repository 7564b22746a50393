/*
 * Reads the printers' memory files and passes their Z-reductions, partial totals and coupon items
 * to the procedures of ProcedimentosEcf, collecting counts, warnings and refused lines in a
 * ResumoSincronizacaoEcf. sincronizaEcf builds a Sincronizacao whose executa first reads every
 * file once to count lines, then runs the reduction, partial-total and coupon phases in that
 * order. Each phase reads the files again with `le`. Every line's database work goes through
 * `tenta`, so one failing line is listed and the run goes on, while a Cancelamento always ends it.
 */
#include "SincronizacaoEcf.h"

#include "CadastroReducaoZ.h"
#include "LinhaEcf.h"
#include "ProcedimentosEcf.h"
#include "app/EventLog.h"
#include "erros/Erros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace orvel::cadastros {

// Shared through the header as extern, so callers can compare or show the same texts.
const char *const kMsgSelecioneArquivo = "Para executar este procedimento, você deverá selecionar um arquivo válido!";
const char *const kMsgArquivoInvalido = "Existe um ou mais arquivos não válido na pasta!";
const char *const kMsgFinalDoProcesso = "Final do processo!";

namespace {

// A month of a busy printer is some tens of megabytes; anything far beyond
// is not a memory file.
constexpr qint64 kTamanhoMaximo = 512LL * 1024 * 1024;

// Passed unchanged as the last argument of every SalvaLogEventos call made here.
const QString kOpcaoLog = QStringLiteral("22");

// One file as read: its path, kept for messages and refusals, and its lines in file order, so a
// line's index plus one is its line number.
struct ArquivoEcf {
    QString caminho;
    QList<LinhaEcf> linhas;
};

QString nomeDe(const QString &caminho)
{
    return QFileInfo(caminho).fileName();
}

// Throws ErroMostrado, naming the file, when it cannot be opened, is over kTamanhoMaximo or fails
// while reading; nothing is returned part-read.
ArquivoEcf le(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroMostrado(QStringLiteral("Erro na leitura do arquivo %1: %2").arg(nomeDe(caminho), f.errorString()));
    // The size is checked after opening and before readAll, so an oversized file is never loaded;
    // the message gives whole megabytes, rounded down.
    if (f.size() > kTamanhoMaximo)
        throw ErroMostrado(QStringLiteral("Erro na leitura do arquivo %1: com %2 MB, é grande demais para um "
                                          "arquivo da memória do ECF.")
                               .arg(nomeDe(caminho))
                               .arg(f.size() / (1024 * 1024)));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ErroMostrado(QStringLiteral("Erro na leitura do arquivo %1: %2").arg(nomeDe(caminho), f.errorString()));
    ArquivoEcf a{caminho, {}};
    // Latin-1: one character per byte, so the positions are the file's.
    const QString texto = QString::fromLatin1(bytes);
    // Splitting on '\n' leaves one empty piece after a final newline, and a CR before each LF is
    // chopped, so CRLF and LF files give the same lines.
    for (QStringView linha : QStringView(texto).split(u'\n')) {
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        a.linhas.append(LinhaEcf(linha.toString()));
    }
    // Trailing empty lines are dropped, so a final newline adds no line to the count, and an empty
    // file yields no lines at all.
    while (!a.linhas.isEmpty() && a.linhas.last().texto().isEmpty())
        a.linhas.removeLast();
    return a;
}

// Labels of the means of payment, by the E21 name (without regard to case).
QString rotuloDoMeio(const QString &meio, bool &conhecido)
{
    // Matching is case-insensitive, so "DINHEIRO" gets the label "Dinheiro"; the result is always
    // exactly 15 characters wide, padded with spaces.
    static const QList<QPair<QString, QString>> tabela = {
        {QStringLiteral("Dinheiro"), QStringLiteral("Dinheiro")},
        {QStringLiteral("Credito"), QStringLiteral("Credito")},
        {QStringLiteral("Cartao"), QStringLiteral("Cartão")},
        {QStringLiteral("Cheque_pre"), QStringLiteral("Ch a Vista")},
        {QStringLiteral("Cheque_Avista"), QStringLiteral("Ch a Vista")},
        {QStringLiteral("A prazo"), QStringLiteral("Vend Prazo")},
        {QStringLiteral("Ticket"), QStringLiteral("Ticket")},
    };
    for (const auto &[nome, rotulo] : tabela)
        if (meio.compare(nome, Qt::CaseInsensitive) == 0) {
            conhecido = true;
            return rotulo.leftJustified(15, u' ');
        }
    // Outside the table the payment keeps its own name.
    conhecido = false;
    // An unknown name is cut to 15 characters before padding, so the fixed-width layout of
    // dsExtenso is kept.
    return meio.left(15).leftJustified(15, u' ');
}

// An amount in cents; "Amount fields that are not whole numbers count as 0".
Valor centavos(const LinhaEcf &l, int inicio, int fim)
{
    return l.valor(inicio, fim).value_or(Valor());
}

// faseCupons splits this key back at the first '|' into serial and COO.
QString chave(const QString &serie, const QString &coo)
{
    return serie + u'|' + coo;
}

// The key of a coupon's lines: the printer's serial and the COO.
QString chaveDa(const LinhaEcf &l, int inicioCoo)
{
    // The serial is always columns 4 to 23; the COO's six columns start at inicioCoo, which is 53
    // on an E14 and 47 on an E15 or E21.
    return chave(l.campo(4, 23), l.campo(inicioCoo, inicioCoo + 5));
}

// Holds references to everything it was given, so it must not outlive the sincronizaEcf call;
// m_resumo is filled as the phases run.
class Sincronizacao {
public:
    Sincronizacao(Database &db, ProcedimentosEcf &proc, const ParametrosSincronizacaoEcf &p,
                  const sped::Progress &progresso, const std::function<void(const QString &)> &mensagem)
        : m_db(db), m_proc(proc), m_p(p), m_progresso(progresso), m_mensagem(mensagem)
    {
    }

    ResumoSincronizacaoEcf executa();

private:
    // The callback is optional: an empty std::function makes status lines go nowhere.
    void informa(const QString &texto)
    {
        if (m_mensagem)
            m_mensagem(texto);
    }
    void recusa(const QString &arquivo, int linha, const QString &motivo)
    {
        m_resumo.recusadas.append({nomeDe(arquivo), linha, motivo});
    }
    // Runs one line's work in its own transaction; a failure is listed,
    // after `falha` when there is one.
    bool tenta(const QString &arquivo, int linha, const std::function<void()> &fn, const QString &falha = {});

    void faseReducoes(const sped::Progress &progresso);
    void faseTotais(const sped::Progress &progresso);
    void faseCupons(const sped::Progress &progresso);
    CupomDoItem cupomDe(const ArquivoEcf &a, int linhaE14, const QList<int> &pagamentos, const QString &ordem);

    Database &m_db;
    ProcedimentosEcf &m_proc;
    const ParametrosSincronizacaoEcf &m_p;
    const sped::Progress &m_progresso;
    const std::function<void(const QString &)> &m_mensagem;
    ResumoSincronizacaoEcf m_resumo;
};

// Cancelamento is rethrown untouched so a cancel stops the whole run; any other exception becomes
// a refused line whose reason is `falha`, a colon, and the error text, and the caller gets false.
bool Sincronizacao::tenta(const QString &arquivo, int linha, const std::function<void()> &fn, const QString &falha)
{
    try {
        m_db.transaction(fn);
        return true;
    } catch (const Cancelamento &) {
        throw;
    } catch (...) {
        const QString motivo = mensagemDeErro(std::current_exception());
        recusa(arquivo, linha, falha.isEmpty() ? motivo : falha + QStringLiteral(": ") + motivo);
        return false;
    }
}

// Throws before any read when no file was chosen.
ResumoSincronizacaoEcf Sincronizacao::executa()
{
    if (m_p.arquivos.isEmpty())
        throw ErroMostrado(QString::fromUtf8(kMsgSelecioneArquivo));
    // Every file is read once before anything is written: one that cannot
    // be read stops the run with nothing changed.
    for (const QString &caminho : m_p.arquivos)
        m_resumo.linhas += int(le(caminho).linhas.size());
    // Counts the paths given, including one that later turns out to hold no coupon.
    m_resumo.arquivos = int(m_p.arquivos.size());

    // Progress ranges: with coupons, reductions take 0–10, totals 10–20 and coupons 20–100; for
    // option 0 reductions take 0–50 and totals 50–100.
    const bool comCupons = m_p.opcao != kOpcaoSoReducaoZ;
    m_progresso.at(0);
    faseReducoes(m_progresso.faixa(0, comCupons ? 10 : 50));
    faseTotais(m_progresso.faixa(comCupons ? 10 : 50, comCupons ? 20 : 100));
    if (comCupons)
        faseCupons(m_progresso.faixa(20, 100));
    m_progresso.at(100);
    return m_resumo;
}

void Sincronizacao::faseReducoes(const sped::Progress &progresso)
{
    // A 1-based position inside the serial; the log's entry is the 10 characters from there.
    const int inicioLog = inicioFabricacaoNoLog();
    for (int f = 0; f < m_p.arquivos.size(); ++f) {
        const ArquivoEcf a = le(m_p.arquivos[f]);
        // Reset for every file, so an E12 before any E11 of its file gets a default Valor, and
        // each E11 applies to the E12 lines after it until the next E11.
        Valor grandeTotal;
        for (int i = 0; i < a.linhas.size(); ++i) {
            progresso.verifica();
            const LinhaEcf &l = a.linhas[i];
            if (l.tipo() == u"E11") {
                grandeTotal = centavos(l, 110, 122);
            } else if (l.tipo() == u"E12") {
                const bool ok = tenta(a.caminho, i + 1, [&] {
                    // The lambda captures `l` and `grandeTotal` by reference; both stay valid
                    // because tenta runs it at once.
                    m_proc.sincronizaReducaoZ_R2(l.texto(), grandeTotal);
                    SalvaLogEventos(m_db, QStringLiteral("Sincronização de Redução Z Orvel_Fiscal"),
                                    pegaDataBanco(m_db), pegaHoraBanco(m_db), l.campo(4, 23).mid(inicioLog - 1, 10),
                                    QStringLiteral("Crz ") + l.bruto(47, 52), 0, m_p.cdUsuario, kOpcaoLog);
                }, QStringLiteral("Não foi possivel fazer a alteração na R2"));
                // Only successful reductions are counted and reported, so the message's count is
                // the running total across all files.
                if (ok) {
                    ++m_resumo.reducoes;
                    informa(QStringLiteral("Mensagem   Registros sincronizados: %1   ECF: %2")
                                .arg(m_resumo.reducoes)
                                .arg(l.bruto(4, 23)));
                }
            }
        }
        // Whole-file steps inside this phase's range, e.g. with 3 files 33, 66 and 100.
        progresso.at(100 * (f + 1) / int(m_p.arquivos.size()));
    }
}

void Sincronizacao::faseTotais(const sped::Progress &progresso)
{
    for (int f = 0; f < m_p.arquivos.size(); ++f) {
        const ArquivoEcf a = le(m_p.arquivos[f]);
        for (int i = 0; i < a.linhas.size(); ++i) {
            progresso.verifica();
            const LinhaEcf &l = a.linhas[i];
            if (l.tipo() == u"E13"
                && tenta(a.caminho, i + 1, [&] { m_proc.sincronizaReducaoZ_R3(l.texto()); },
                         QStringLiteral("Não foi possivel fazer a alteração na R3")))
                ++m_resumo.totalizadores;
        }
        progresso.at(100 * (f + 1) / int(m_p.arquivos.size()));
    }
}

// Builds the coupon values shared by every item of one coupon; `pagamentos` are the indices of its
// E21 lines and `ordem` is the E01's two-character suffix appended to the COO in dsLancamento.
CupomDoItem Sincronizacao::cupomDe(const ArquivoEcf &a, int linhaE14, const QList<int> &pagamentos,
                                   const QString &ordem)
{
    const LinhaEcf &l = a.linhas[linhaE14];
    const QString coo = l.bruto(53, 58);
    CupomDoItem c;
    c.tipo = m_p.opcao;
    c.dtMovimento = l.data(59);
    c.dsLancamento = coo + ordem;
    c.dsCNPJ_CPF = l.campo(178, 191);
    // Only an exact "S" in column 123 marks a total cancellation; anything else, blank included,
    // is stored as "N".
    c.dsCancelamentoTotal = l.bruto(123, 123) == u"S" ? QStringLiteral("S") : QStringLiteral("N");
    c.subTotal = centavos(l, 67, 80);
    const Valor desconto = centavos(l, 81, 93), acrescimo = centavos(l, 95, 107), liquido = centavos(l, 109, 122);
    if (acrescimo > Valor() || desconto > Valor()) {
        // milionesimos divided by 10000 gives cents. Example: subtotal 100.00 and net 90.00 give
        // sub 10000 and liq 9000, so (10000 − 9000) · 10^8 / 10000 = 10000000, i.e. 0.10000000.
        const qint64 sub = c.subTotal.milionesimos() / 10000, liq = liquido.milionesimos() / 10000;
        if (sub == 0)
            // Nothing to share out: the coupon keeps its net total whole.
            m_resumo.avisos.append(QStringLiteral("%1, linha %2: cupom COO %3 do ECF %4 com subtotal zero e "
                                                  "desconto ou acréscimo; parcela do subtotal gravada como zero.")
                                       .arg(nomeDe(a.caminho))
                                       .arg(linhaE14 + 1)
                                       .arg(coo, l.campo(4, 23)));
        else
            // 1 − net / subtotal, cut (not rounded) to 8 decimals.
            c.descontoSubTotal = (sub - liq) * 100000000 / sub;
    }
    // Each payment adds its 15-character label followed by the raw amount of columns 80 to 92, in
    // file order, and is counted once per coupon since cupomDe runs once per coupon per file.
    for (const int p : pagamentos) {
        const LinhaEcf &e21 = a.linhas[p];
        bool conhecido = false;
        const QString meio = e21.campo(65, 79);
        c.dsExtenso += rotuloDoMeio(meio, conhecido) + e21.bruto(80, 92);
        ++m_resumo.pagamentos;
        if (!conhecido)
            m_resumo.avisos.append(QStringLiteral("%1, linha %2: meio de pagamento \"%3\" fora da tabela (COO %4); "
                                                  "gravado com o próprio nome.")
                                       .arg(nomeDe(a.caminho))
                                       .arg(p + 1)
                                       .arg(meio, coo));
    }
    return c;
}

void Sincronizacao::faseCupons(const sped::Progress &progresso)
{
    // Every item read is kept here, stored or not, for the clean-up after all files.
    struct ItemLido {
        QString serie, coo;
        qint64 item;
    };
    QList<ItemLido> lidos;
    // Distinct serial|COO keys with at least one stored item; its size becomes the summary's
    // coupon count.
    QSet<QString> cupons;
    bool algumComCupons = false;
    // Taken from the E12 lines and overwritten by every later file that has one, so a last file
    // without E12 leaves the earlier file's values; all stay empty when no file has an E12.
    QString serieFinal, lancamentoFinal, documentoFinal;

    for (int f = 0; f < m_p.arquivos.size(); ++f) {
        const ArquivoEcf a = le(m_p.arquivos[f]);
        informa(QStringLiteral("Arquivo (s) Lido (s): %1").arg(f + 1));
        // The header is used only when it is the file's first line; otherwise a
        // default-constructed LinhaEcf is read in its place.
        const LinhaEcf e01 = !a.linhas.isEmpty() && a.linhas.first().tipo() == u"E01" ? a.linhas.first() : LinhaEcf();
        const QString serieDoArquivo = e01.campo(4, 23);
        // The old items are removed only for option 5 with apagaAntigos, per file, for the file's
        // own serial and the period of the E01's two dates at columns 128 and 136.
        if (m_p.opcao == kOpcaoInserirSpedNaoSalvas && m_p.apagaAntigos && !serieDoArquivo.isEmpty()) {
            const QDate inicio = e01.data(128), fim = e01.data(136);
            // A failure here only leaves the old items to be found again: it is told, not refused.
            if (inicio.isValid() && fim.isValid()) {
                try {
                    m_db.transaction([&] { m_proc.deleteReducaoZ_R5(inicio, fim, serieDoArquivo); });
                } catch (const Cancelamento &) {
                    throw;
                } catch (...) {
                    m_resumo.avisos.append(QStringLiteral("%1: os itens antigos do ECF %2 não foram apagados: %3")
                                               .arg(nomeDe(a.caminho), serieDoArquivo,
                                                    mensagemDeErro(std::current_exception())));
                }
            }
        }

        // The file's coupons and payments by printer and COO, in one pass.
        QHash<QString, int> e14;
        // Payments are grouped by the same serial|COO key as their coupon, keeping file order
        // within each coupon.
        QHash<QString, QList<int>> e21;
        QList<int> itens;
        bool primeiraReducao = true;
        for (int i = 0; i < a.linhas.size(); ++i) {
            const QString tipo = a.linhas[i].tipo();
            if (tipo == u"E14")
                e14.insert(chaveDa(a.linhas[i], 53), i); // a repeated COO: the last line holds
            else if (tipo == u"E15")
                itens.append(i);
            else if (tipo == u"E21")
                e21[chaveDa(a.linhas[i], 47)].append(i);
            else if (tipo == u"E12" && primeiraReducao) {
                // The closing event names the first reduction of the last file.
                primeiraReducao = false;
                serieFinal = a.linhas[i].campo(4, 23);
                lancamentoFinal = serieFinal.mid(inicioFabricacaoNoLog() - 1, 10);
                documentoFinal = QStringLiteral("Crz ") + a.linhas[i].bruto(47, 52);
            }
        }
        if (e14.isEmpty()) {
            recusa(a.caminho, 0, QString::fromUtf8(kMsgArquivoInvalido));
            informa(QString());
            break;
        }
        algumComCupons = true;
        const QString ordem = e01.bruto(97, 98);

        // Coupon values cached per key within this file, so each coupon's payments are counted and
        // its warnings given once, however many items it has.
        QHash<QString, CupomDoItem> valores;
        const sped::Progress doArquivo = progresso.faixa(100 * f / int(m_p.arquivos.size()),
                                                         100 * (f + 1) / int(m_p.arquivos.size()));
        for (int n = 0; n < itens.size(); ++n) {
            doArquivo.verifica();
            const int i = itens[n];
            const LinhaEcf &l = a.linhas[i];
            const QString k = chaveDa(l, 47);
            // Recorded before the coupon lookup; an item number that is not a whole number is
            // recorded as 1.
            lidos.append({l.campo(4, 23), l.campo(47, 52), l.inteiro(59, 61).value_or(1)});
            const auto cupom = e14.constFind(k);
            if (cupom == e14.cend()) {
                ++m_resumo.itensSemCupom;
                continue;
            }
            // Each item takes the values of its own coupon.
            auto v = valores.find(k);
            if (v == valores.end())
                v = valores.insert(k, cupomDe(a, *cupom, e21.value(k), ordem));
            if (tenta(a.caminho, i + 1, [&] { m_proc.sincronizaReducaoZ_R05(l.texto(), *v); },
                      QStringLiteral("Não foi possivel fazer a alteração no Coo: ") + l.bruto(47, 52))) {
                ++m_resumo.itens;
                cupons.insert(k);
            }
            // Status and progress every 100 items and after the last, e.g. 250 items report at
            // 100, 200 and 250, giving 40, 80 and 100 of this file's range.
            if (n % 100 == 99 || n + 1 == itens.size()) {
                const int feitos = n + 1;
                informa(QStringLiteral("Sincronizados: %1  de %2  Linha: %3  %4 %    ECF: %5")
                            .arg(feitos)
                            .arg(itens.size())
                            .arg(i + 1)
                            .arg(QString::number(100.0 * feitos / itens.size(), 'f', 2), l.campo(4, 23)));
                doArquivo.at(100 * feitos / int(itens.size()));
            }
        }
        progresso.at(100 * (f + 1) / int(m_p.arquivos.size()));
    }
    m_resumo.cupons = int(cupons.size());
    if (!algumComCupons)
        return;

    informa(QStringLiteral("Limpando registros inexistentes... Aguarde!!!     ECF: %1").arg(serieFinal));
    // Runs only for option 5 without apagaAntigos, one call per coupon read, with the coupon's
    // item numbers joined by commas, e.g. "1,2,5".
    if (m_p.opcao == kOpcaoInserirSpedNaoSalvas && !m_p.apagaAntigos) {
        // Each coupon read, in reading order, with the items the files hold.
        QList<QString> ordem;
        QHash<QString, QStringList> itensDoCupom;
        // A key goes into `ordem` the first time it is seen, so coupons are handled in reading
        // order even when items of one coupon are spread over files.
        for (const ItemLido &i : std::as_const(lidos)) {
            const QString k = chave(i.serie, i.coo);
            if (!itensDoCupom.contains(k))
                ordem.append(k);
            itensDoCupom[k].append(QString::number(i.item));
        }
        for (const QString &k : std::as_const(ordem)) {
            progresso.verifica();
            const QString serie = k.section(u'|', 0, 0), coo = k.section(u'|', 1);
            bool numerico = false;
            // Converting strips leading zeros, so COO "000123" is passed as "123"; a COO that is
            // not a number is skipped.
            const qint64 numeroCoo = coo.toLongLong(&numerico);
            if (!numerico)
                continue;
            informa(QStringLiteral("Atualizando COO: %1 ... Aguarde!!!     ECF: %2").arg(numeroCoo).arg(serie));
            try {
                m_db.transaction([&] {
                    m_proc.sincReducaoZ_R5(QString::number(numeroCoo), serie, itensDoCupom[k].join(u','));
                });
            } catch (const Cancelamento &) {
                throw;
            } catch (...) {
                // As the items stay, a failure here loses nothing.
            }
        }
    }
    tenta(m_p.arquivos.last(), 0, [&] {
        SalvaLogEventos(m_db, QStringLiteral("Sinc. Itens Redução Z Orvel_Fiscal"), pegaDataBanco(m_db),
                        pegaHoraBanco(m_db), lancamentoFinal, documentoFinal, 0, m_p.cdUsuario, kOpcaoLog);
    });
}

} // namespace

// The list's index is the option number: index 0 is kOpcaoSoReducaoZ and index 5 is
// kOpcaoInserirSpedNaoSalvas.
QStringList opcoesSincronizacaoEcf()
{
    return {QStringLiteral("Importar Redução Z para Tabelas SPED"),
            QStringLiteral("Inserir Cupons e Tabelas do SPED Não Salvos "),
            QStringLiteral("Inserir Cupons Não Salvos"),
            QStringLiteral("Correção Tabelas SPED, Arredondamento e Status "),
            QStringLiteral("Correção Tabelas SPED somente Status"),
            QStringLiteral("Inserir Tabelas SPED Não Salvas")};
}

QStringList ResumoSincronizacaoEcf::texto() const
{
    QStringList t;
    t << QStringLiteral("Arquivos lidos: %1; linhas lidas: %2.").arg(arquivos).arg(linhas)
      << QStringLiteral("Reduções Z: %1; totalizadores parciais: %2; cupons: %3; itens: %4; pagamentos: %5.")
             .arg(reducoes)
             .arg(totalizadores)
             .arg(cupons)
             .arg(itens)
             .arg(pagamentos);
    if (itensSemCupom > 0)
        t << QStringLiteral("Itens sem o seu cupom (E14) no arquivo, não gravados: %1.").arg(itensSemCupom);
    t << avisos;
    if (!recusadas.isEmpty()) {
        t << QStringLiteral("Linhas recusadas: %1.").arg(recusadas.size());
        for (const LinhaRecusada &r : recusadas)
            t << (r.linha > 0 ? QStringLiteral("%1, linha %2: %3").arg(r.arquivo).arg(r.linha).arg(r.motivo)
                              : QStringLiteral("%1: %2").arg(r.arquivo, r.motivo));
    }
    t << QString::fromUtf8(kMsgFinalDoProcesso);
    return t;
}

// Any path that is not a folder is passed on as given, even one that does not exist; `le` then
// refuses it when the run starts.
QStringList arquivosDaMemoriaEcf(const QStringList &caminhos)
{
    QStringList arquivos;
    for (const QString &caminho : caminhos) {
        const QFileInfo info(caminho);
        if (info.isDir()) {
            const QDir pasta(caminho);
            for (const QString &nome : pasta.entryList(QDir::Files, QDir::Name))
                arquivos << pasta.filePath(nome);
        } else {
            arquivos << caminho;
        }
    }
    return arquivos;
}

ResumoSincronizacaoEcf sincronizaEcf(Database &db, ProcedimentosEcf &procedimentos,
                                     const ParametrosSincronizacaoEcf &parametros, const sped::Progress &progresso,
                                     const std::function<void(const QString &)> &mensagem)
{
    // The Sincronizacao lives only for this call, which matches the references it holds.
    return Sincronizacao(db, procedimentos, parametros, progresso, mensagem).executa();
}

} // namespace orvel::cadastros
