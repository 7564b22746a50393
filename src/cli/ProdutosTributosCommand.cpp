/*
 * Exports the products' or NCMs' tax data to an .xlsx spreadsheet, or imports it back. Both the
 * action and --tipo are required and are checked before the database is opened. The user must log
 * in and hold the view right on kOpcaoProdutosTributos. An export prints the number of rows
 * written. An import passes the user's code to importaPlanilha and exits with 1 when any row was
 * refused.
 */
#include "Commands.h"
#include "SpedCommandSupport.h"
#include "Terminal.h"

#include "app/Login.h"
#include "cadastros/ProdutosTributos.h"
#include "db/Database.h"
#include "erros/Erros.h"

#include <QCommandLineParser>
#include <QDir>

namespace orvel::cli {

int runProdutosTributos(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Exporta para uma planilha .xlsx, ou importa dela, os tributos dos produtos e dos NCM.\n"
                       "Exports the products' and NCMs' taxes to an .xlsx spreadsheet, or imports them from it."));
    parser.addHelpOption();
    // Only --database and --usuario are taken from the shared options, and the folder description
    // is empty because --pasta is never registered.
    const OpcoesSped comuns{QString()};
    const QCommandLineOption tipo(
        QStringLiteral("tipo"),
        QStringLiteral("ncm: agrupada por NCM; produtos: todos os produtos. / ncm: grouped by NCM; produtos: every "
                       "product."),
        QStringLiteral("tipo"));
    parser.addOptions({comuns.database, comuns.usuario, tipo});
    parser.addPositionalArgument(QStringLiteral("acao"), QStringLiteral("exportar ou importar. / export or import."),
                                 QStringLiteral("exportar|importar"));
    parser.addPositionalArgument(QStringLiteral("arquivo"), QStringLiteral("A planilha .xlsx. / The .xlsx file."),
                                 QStringLiteral("ARQUIVO.xlsx"));
    if (const std::optional<int> fim = leOpcoes(parser, arguments))
        return *fim;

    const QStringList posicionais = parser.positionalArguments();
    const QString acao = posicionais.value(0), qual = parser.value(tipo).toLower();
    // --tipo has no default value, so leaving it out makes qual empty and produces this usage
    // message. The action must be lowercase, while the type ignores case.
    if (posicionais.size() != 2 || (acao != u"exportar" && acao != u"importar")
        || (qual != u"ncm" && qual != u"produtos")) {
        printError(QStringLiteral("Uso: orvel-fiscal-cli produtos-tributos exportar|importar --database BANCO "
                                  "--usuario USUARIO --tipo ncm|produtos ARQUIVO.xlsx"));
        return kUsoInvalido;
    }
    const QString arquivo = posicionais.value(1);
    const auto planilha = qual == u"ncm" ? cadastros::PlanilhaTributos::AgrupadaPorNcm
                                         : cadastros::PlanilhaTributos::TodosOsProdutos;

    std::unique_ptr<Database> db = openCommandDatabase(parser.value(comuns.database));
    const QString usuario = parser.value(comuns.usuario);
    // Login is done here instead of through logInSped because the import needs the session's
    // cdPessoa, which logInSped does not return.
    if (usuario.isEmpty())
        throw ErroMostrado(QStringLiteral("Informe o usuário com --usuario."));
    const std::optional<Session> sessao = tryLogin(*db, usuario, readPassword(QStringLiteral("Senha: ")));
    // The same right as the menu entry: view on its option.
    if (!sessao || !sessao->rights.allows(cadastros::kOpcaoProdutosTributos, QStringLiteral("V")))
        throw ErroMostrado(QStringLiteral("Acesso Negado!"));

    if (acao == u"exportar") {
        const int linhas = cadastros::exportaPlanilha(*db, planilha, arquivo);
        printLine(QStringLiteral("Arquivo gerado com sucesso: %1 (%2 linhas).")
                      .arg(QDir::toNativeSeparators(arquivo))
                      .arg(linhas));
        return 0;
    }
    // The logged-in user's code is passed so that the import can be tied to that user.
    const cadastros::ResultadoImportacao r = cadastros::importaPlanilha(*db, planilha, arquivo, sessao->cdPessoa);
    // The same summary goes to stdout when every row was accepted and to stderr when any row was
    // refused.
    if (r.recusadas.isEmpty())
        printLine(r.resumo());
    else
        printError(r.resumo());
    // Like `importar-cte`: 1 when a row was refused.
    return r.recusadas.isEmpty() ? 0 : 1;
}

} // namespace orvel::cli
