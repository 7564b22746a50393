/*
 * Imports the memory files of fiscal printers into the database. --opcao picks one of the actions
 * listed by opcoesSincronizacaoEcf, using its index as the number. The files or folders given are
 * expanded into a file list, all of which is validated before the database is opened and the
 * password is asked for. sincronizaEcf then runs with the stored procedures of that database. Its
 * summary lines go to a single stream, and the exit code is 0 or 1 depending on whether the run
 * succeeded.
 */
#include "Commands.h"
#include "SpedCommandSupport.h"
#include "Terminal.h"

#include "app/Login.h"
#include "cadastros/ProcedimentosEcf.h"
#include "cadastros/SincronizacaoEcf.h"
#include "db/Database.h"
#include "erros/Erros.h"

#include <QCommandLineParser>

namespace orvel::cli {

int runSincronizarEcf(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lê os arquivos da memória dos ECF (Ato COTEPE/ICMS 17/04) e grava as reduções Z, os "
                       "totalizadores, os cupons e os itens.\n"
                       "Reads the fiscal printers' memory files and stores their Z reductions, totals, coupons and "
                       "items."));
    parser.addHelpOption();
    const OpcoesSped comuns{QString()};
    QString opcoes;
    // The help text numbers each action by its index in this list, for example a line "\n  0 ..."
    // for the first one. This is also why only 0 to size-1 is accepted below.
    const QStringList textos = cadastros::opcoesSincronizacaoEcf();
    for (int i = 0; i < textos.size(); ++i)
        opcoes += QStringLiteral("\n  %1 %2").arg(i).arg(textos[i].trimmed());
    // The default is the number of kOpcaoInserirSpedNaoSalvas, and the help text refers to that
    // action as 5.
    const QCommandLineOption opcao(QStringLiteral("opcao"),
                                   QStringLiteral("O que fazer (padrão 5): / What to do (default 5):") + opcoes,
                                   QStringLiteral("n"), QString::number(cadastros::kOpcaoInserirSpedNaoSalvas));
    const QCommandLineOption apagar(
        QStringLiteral("apagar-antigos"),
        QStringLiteral("Com a opção 5: apaga os itens dos dias de cada arquivo antes de inserir. / With option 5: "
                       "drops the items of each file's days first."));
    parser.addOptions({comuns.database, comuns.usuario, opcao, apagar});
    parser.addPositionalArgument(QStringLiteral("arquivos"),
                                 QStringLiteral("Arquivos da memória ou pastas com eles. / Memory files or folders."),
                                 QStringLiteral("ARQUIVO_OU_PASTA..."));
    if (const std::optional<int> fim = leOpcoes(parser, arguments))
        return *fim;

    cadastros::ParametrosSincronizacaoEcf p;
    bool ok = false;
    p.opcao = parser.value(opcao).toInt(&ok);
    // A value that is not a number, such as "x", fails toInt and gets the same message as an
    // out-of-range number.
    if (!ok || p.opcao < 0 || p.opcao >= textos.size()) {
        printError(QStringLiteral("Opção inválida: use um número de 0 a %1.").arg(textos.size() - 1));
        return kUsoInvalido;
    }
    // --apagar-antigos is accepted only together with the insert action. Any other action that
    // includes it is refused instead of having the flag ignored.
    if (parser.isSet(apagar) && p.opcao != cadastros::kOpcaoInserirSpedNaoSalvas) {
        printError(QStringLiteral("--apagar-antigos vale só com a opção 5."));
        return kUsoInvalido;
    }
    p.apagaAntigos = parser.isSet(apagar);
    // arquivosDaMemoriaEcf turns the given files and folders into a list of files. An empty list,
    // which includes the case of no arguments at all, stops the command before login.
    p.arquivos = cadastros::arquivosDaMemoriaEcf(parser.positionalArguments());
    if (p.arquivos.isEmpty()) {
        printError(QString::fromUtf8(cadastros::kMsgSelecioneArquivo));
        return kUsoInvalido;
    }

    std::unique_ptr<Database> db = openCommandDatabase(parser.value(comuns.database));
    const QString usuario = parser.value(comuns.usuario);
    if (usuario.isEmpty())
        throw ErroMostrado(QStringLiteral("Informe o usuário com --usuario."));
    const std::optional<Session> sessao = tryLogin(*db, usuario, readPassword(QStringLiteral("Senha: ")));
    if (!sessao)
        throw ErroMostrado(QStringLiteral("Acesso Negado!"));
    // The session's code is stored in the parameters so the synchronisation can record which user
    // ran it.
    p.cdUsuario = sessao->cdPessoa;

    // The procedures are loaded from the open database and must stay alive, together with db, for
    // the whole call to sincronizaEcf.
    const std::unique_ptr<cadastros::ProcedimentosEcf> procedimentos = cadastros::ProcedimentosEcf::doBanco(*db);
    const cadastros::ResumoSincronizacaoEcf resumo =
        cadastros::sincronizaEcf(*db, *procedimentos, p, progressoNoTerminal());
    // All lines go to stdout when ok() is true and all go to stderr otherwise. They are never
    // split between the two streams.
    for (const QString &linha : resumo.texto())
        (resumo.ok() ? printLine(linha) : printError(linha));
    // Like the other checks: 1 when a line was refused.
    return resumo.ok() ? 0 : 1;
}

} // namespace orvel::cli
