/*
 * Builds the sped-piscofins command, which writes the EFD Contribuições file of a period. Its
 * structure matches the fiscal command: Options adds five options to the shared ones, readParams
 * checks and converts them, and gera runs login, parameters, verification and generation in that
 * order. The accrual method and the criterion come from valoresDoRegime, not from the options
 * directly. There is no register 1601 step, and no generation findings are printed.
 */
#include "Commands.h"
#include "SpedCommandSupport.h"
#include "Terminal.h"

#include "erros/Erros.h"
#include "sped/piscofins/GeracaoSpedPisCofins.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace orvel::cli {

namespace {

// The window's criterion box is fixed on its third item: detailed
// bookkeeping by accrual.
constexpr int kCriterioDaJanela = 9;

// Every option here has a default except --recibo, which is read only for a rectifying file.
struct Options {
    OpcoesSped comuns{sped::piscofins::descricaoPastaSpedPisCofins()};
    QCommandLineOption tipo{QStringLiteral("tipo"), QStringLiteral("Tipo de escrituração: 0 original, 1 retificadora (padrão 0). / 0 original, 1 rectifying."), QStringLiteral("n"), QStringLiteral("0")};
    // The receipt is ignored when --tipo is 0, because readParams leaves it empty.
    QCommandLineOption recibo{QStringLiteral("recibo"), QStringLiteral("Número do recibo da escrituração anterior a ser retificada (41 caracteres). / Receipt of the file rectified."), QStringLiteral("número")};
    QCommandLineOption situacao{QStringLiteral("situacao-especial"), QStringLiteral("0 abertura, 1 cisão, 2 fusão, 3 incorporação, 4 encerramento, nao (padrão nao). / Special situation."), QStringLiteral("n"), QStringLiteral("nao")};
    QCommandLineOption atividade{QStringLiteral("atividade"), QStringLiteral("Atividade preponderante: 0 industrial, 1 serviços, 2 comércio, 3 financeira, 4 imobiliária, 9 outros (padrão 2). / Main activity."), QStringLiteral("n"), QStringLiteral("2")};
    QCommandLineOption apropriacao{QStringLiteral("apropriacao"), QStringLiteral("Método de apropriação de créditos comuns (regime não cumulativo): 1 direta, 2 rateio proporcional (padrão 1). / Apportionment method."), QStringLiteral("n"), QStringLiteral("1")};

    QList<QCommandLineOption> all() const
    {
        return comuns.todas() + QList<QCommandLineOption>{tipo, recibo, situacao, atividade, apropriacao};
    }
};

// Reads the options into parameters; an empty message means success.
QString readParams(const QCommandLineParser &parser, const Options &o, Database &db,
                   sped::piscofins::SpedPisCofinsParams &p)
{
    // The period comes first; an error in it is returned before any other option is examined.
    if (const QString problema = o.comuns.lePeriodo(parser, p.periodo); !problema.isEmpty())
        return problema;
    p.dtEmissaoNFCe = o.comuns.leDataNfce(parser);
    // Only the special situation is lowercased, so "NAO" is accepted while the numeric options
    // must match exactly.
    const QString tipo = parser.value(o.tipo), situacao = parser.value(o.situacao).toLower(),
                  atividade = parser.value(o.atividade), apropriacao = parser.value(o.apropriacao);
    // Every value is checked before any conversion, so the toInt calls below only ever see the
    // listed digits.
    if (!QStringList({"0", "1"}).contains(tipo) || !QStringList({"0", "1", "2", "3", "4", "nao"}).contains(situacao)
        || !QStringList({"0", "1", "2", "3", "4", "9"}).contains(atividade)
        || !QStringList({"1", "2"}).contains(apropriacao))
        return QStringLiteral("Tipo, situação especial, atividade ou apropriação inválidos (veja --help).");
    p.tipo_escrituracao = tipo.toInt();
    p.numero_recibo_anterior = p.tipo_escrituracao == 1 ? parser.value(o.recibo) : QString();
    // The text "nao" is stored as 5; every other accepted value is stored as its own digit.
    p.indicador_situacao_especial = situacao == u"nao" ? 5 : situacao.toInt();
    p.indicador_atividade = atividade.toInt();
    // The option's "1" or "2" becomes 0 or 1 for valoresDoRegime, which also takes the company
    // type and the fixed criterion.
    const sped::piscofins::ValoresDoRegime regime =
        sped::piscofins::valoresDoRegime(sped::piscofins::tpEmpresa(db), apropriacao.toInt() - 1, kCriterioDaJanela);
    p.metodo_apropriacao = regime.metodo_apropriacao;
    p.INDICADOR_CRITERIO_APURACAO = regime.INDICADOR_CRITERIO_APURACAO;
    return {};
}

// The command exits with 2 on bad options, 1 when verification refuses, and 0 after the file is
// written.
int gera(const QCommandLineParser &parser, const Options &o)
{
    std::unique_ptr<Database> db = openCommandDatabase(parser.value(o.comuns.database));
    const QString usuario = logInSped(*db, parser.value(o.comuns.usuario));
    sped::piscofins::SpedPisCofinsParams p;
    if (const QString problem = readParams(parser, o, *db, p); !problem.isEmpty()) {
        printError(problem);
        return 2;
    }
    const QString pasta =
        parser.isSet(o.comuns.pasta) ? parser.value(o.comuns.pasta) : sped::piscofins::pastaSpedPisCofins();
    TerminalInterlocutor interlocutor(parser.isSet(o.comuns.sim));
    // Refusal here stops the run before any file is written.
    if (!sped::piscofins::verificaSpedPisCofins(*db, p, usuario, pasta, interlocutor))
        return 1;
    // The result carries the path and line count printed below, and is also passed to
    // linhaDaVerificacao.
    const sped::ArquivoGerado arquivo =
        sped::piscofins::gerarArquivoSpedPisCofins(*db, p, pasta, progressoNoTerminal());
    printLine(QStringLiteral("Arquivo salvo com sucesso: %1 (%2 linhas)").arg(arquivo.caminho).arg(arquivo.linhas));
    printLine(linhaDaVerificacao(arquivo));
    return 0;
}

} // namespace

// main dispatches the "sped-piscofins" command here.
int runSpedPisCofins(const QStringList &arguments)
{
    return executaComandoSped<Options>(
        arguments, QStringLiteral("Gera o arquivo do SPED PIS/COFINS (EFD Contribuições) de um período.\n"
                       "Generates the SPED PIS/COFINS (EFD Contribuições) file of a period."),
        gera);
}

} // namespace orvel::cli
