/*
 * Handles the Nota da Gente command and its two subcommands. With no subcommand, the command reads
 * a period and a purpose, logs the user in, and writes the period's file through
 * gerarArquivoNotaCidada into the --pasta folder or the folder stored in the database. The words
 * enviar and consultar open a client for the service address held in the settings. The client then
 * sends a file or queries a protocol and prints the reply. None of the three paths opens the
 * database unless it is generating a file, and each path is parsed by executaComandoSped with its
 * own options struct.
 */
#include "Commands.h"
#include "SpedCommandSupport.h"
#include "Terminal.h"

#include "declaracoes/NotaDaGente.h"
#include "declaracoes/ServicoNotaDaGente.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace orvel::cli {

namespace {

using declaracoes::FinalidadeNotaCidada;

// Options of the generating path, built from the shared SPED options plus --finalidade.
struct Options {
    OpcoesSped comuns{declaracoes::descricaoPastaNotaCidada()};
    QCommandLineOption finalidade{
        QStringLiteral("finalidade"),
        QStringLiteral("inclusao (padrão), retificacao ou cancelamento. / Purpose: inclusion (default), "
                       "rectification or cancellation."),
        QStringLiteral("finalidade"), QStringLiteral("inclusao")};

    // Only the options listed here are registered. The shared --data-nfce and --sim are left out,
    // so the parser rejects them as unknown.
    QList<QCommandLineOption> all() const
    {
        return {comuns.database, comuns.usuario, comuns.inicio, comuns.fim, finalidade, comuns.pasta};
    }
};

int gera(const QCommandLineParser &parser, const Options &o)
{
    // This path takes no positional argument, so a stray word such as a mistyped subcommand is
    // reported here instead of being ignored.
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("Argumento inesperado: %1 (veja --help).").arg(parser.positionalArguments().first()));
        return kUsoInvalido;
    }
    declaracoes::ParametrosNotaCidada p;
    if (const QString problema = o.comuns.lePeriodo(parser, p.periodo); !problema.isEmpty()) {
        printError(problema);
        return kUsoInvalido;
    }
    // lePeriodo has already checked each date, so this test only covers the order of the two
    // dates.
    if (!p.periodo.isValid()) {
        printError(QStringLiteral("Período inválido: a data inicial deve vir antes da final."));
        return kUsoInvalido;
    }
    // The comparison ignores case, so RETIFICACAO is accepted. The value inclusao leaves
    // p.finalidade at the value ParametrosNotaCidada starts with.
    const QString finalidade = parser.value(o.finalidade).toLower();
    if (finalidade == u"retificacao")
        p.finalidade = FinalidadeNotaCidada::Retificacao;
    else if (finalidade == u"cancelamento")
        p.finalidade = FinalidadeNotaCidada::Cancelamento;
    else if (finalidade != u"inclusao") {
        printError(QStringLiteral("Finalidade inválida: use inclusao, retificacao ou cancelamento."));
        return kUsoInvalido;
    }
    // The database opens before login because the password is checked against it and the default
    // folder is read from it.
    std::unique_ptr<Database> db = openCommandDatabase(parser.value(o.comuns.database));
    // The menu entry asks no right: any user who logs in may generate it.
    logInSped(*db, parser.value(o.comuns.usuario), kSemOpcao);
    // An explicit --pasta takes precedence over the folder configured in the database.
    const QString pasta =
        parser.isSet(o.comuns.pasta) ? parser.value(o.comuns.pasta) : declaracoes::pastaNotaCidada(*db);
    const declaracoes::ArquivoNotaCidada arquivo =
        declaracoes::gerarArquivoNotaCidada(*db, p, pasta, progressoNoTerminal());
    printLine(QStringLiteral("Arquivo salvo com sucesso: %1 (%2 notas)").arg(arquivo.caminho).arg(arquivo.contagem.notas));
    return 0;
}

// Options of the enviar subcommand.
struct OpcoesEnviar {
    QCommandLineOption retificacao{QStringLiteral("retificacao"),
                                   QStringLiteral("Envio de retificação (não normal). / Rectification, not a normal "
                                                  "sending.")};
    QCommandLineOption observacoes{QStringLiteral("observacoes"),
                                   QStringLiteral("Observações do envio. / Remarks."), QStringLiteral("texto")};

    QList<QCommandLineOption> all() const { return {retificacao, observacoes}; }
};

// The consultar subcommand has no options of its own, so only --help is registered for it.
struct OpcoesConsultar {
    QList<QCommandLineOption> all() const { return {}; }
};

// The one argument of a service command; empty, with the message told, when
// there is not exactly one.
QString argumentoUnico(const QCommandLineParser &parser, const QString &nome)
{
    // Both zero arguments and two or more arguments are refused, and the empty return tells the
    // caller to stop with kUsoInvalido.
    if (parser.positionalArguments().size() != 1) {
        printError(QStringLiteral("Informe %1 (veja --help).").arg(nome));
        return {};
    }
    return parser.positionalArguments().constFirst();
}

// Sends one file without any login or database. The service address comes only from the settings.
int envia(const QCommandLineParser &parser, const OpcoesEnviar &o)
{
    const QString caminho = argumentoUnico(parser, QStringLiteral("um arquivo"));
    if (caminho.isEmpty())
        return kUsoInvalido;
    declaracoes::ClienteNotaCidada cliente(declaracoes::EnderecoServicoNotaCidada::dasConfiguracoes());
    // Only the file name, without its folder, is sent along with the file's contents. The third
    // argument is true unless --retificacao is given.
    printLine(cliente.Enviar(QFileInfo(caminho).fileName(), declaracoes::conteudoDoArquivoNotaCidada(caminho),
                             !parser.isSet(o.retificacao), parser.value(o.observacoes)));
    return 0;
}

// Queries the protocol given as the single argument and prints the service's reply as it arrives.
int consulta(const QCommandLineParser &parser, const OpcoesConsultar &)
{
    const QString protocolo = argumentoUnico(parser, QStringLiteral("o protocolo"));
    if (protocolo.isEmpty())
        return kUsoInvalido;
    declaracoes::ClienteNotaCidada cliente(declaracoes::EnderecoServicoNotaCidada::dasConfiguracoes());
    printLine(cliente.Consultar(protocolo));
    return 0;
}

} // namespace

int runNotaDaGente(const QStringList &arguments)
{
    // arguments.value(1) yields an empty string when no second argument exists, which selects the
    // generating path.
    const QString sub = arguments.value(1);
    if (sub == u"enviar" || sub == u"consultar") {
        // The subcommand is removed and appended to the first element, which the parser takes as
        // the program name. For example, nota-da-gente enviar x.txt becomes "nota-da-gente enviar"
        // followed by x.txt.
        QStringList args = arguments;
        args.removeAt(1);
        args[0] += u' ' + sub;
        if (sub == u"enviar")
            return executaComandoSped<OpcoesEnviar>(
                args,
                QStringLiteral("Envia um arquivo da Nota da Gente ao serviço da SEFAZ (NotaDaGente/Endereco, https) e "
                               "mostra a resposta.\nSends a Nota da Gente file to the state's service and shows its "
                               "answer.\n\nArgumento: ARQUIVO"),
                envia);
        return executaComandoSped<OpcoesConsultar>(
            args,
            QStringLiteral("Consulta um protocolo de envio no serviço da Nota da Gente e mostra a resposta.\n"
                           "Queries a sending's protocol at the Nota da Gente service.\n\nArgumento: PROTOCOLO"),
            consulta);
    }
    return executaComandoSped<Options>(
        arguments,
        QStringLiteral("Gera o arquivo da Nota da Gente (Modelo 1/1A) das notas emitidas no período.\n"
                       "Generates the Nota da Gente file (Modelo 1/1A) of the period's issued notes.\n\n"
                       "Subcomandos: enviar ARQUIVO [--retificacao], consultar PROTOCOLO"),
        gera);
}

} // namespace orvel::cli
