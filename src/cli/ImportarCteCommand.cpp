/*
 * Imports received CT-e XML files, given as folders or as single files, into the freight document
 * registration. All option checks happen before the database is opened or a password is asked for,
 * so a usage error never touches the data. After login, every file is imported, each rejected one
 * is listed with its reason, and a count of each outcome follows.
 */
#include "Commands.h"
#include "SpedCommandSupport.h"
#include "Terminal.h"

#include "app/Login.h"
#include "cadastros/ImportacaoCTe.h"
#include "db/Database.h"
#include "erros/Erros.h"

#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>

namespace orvel::cli {

int runImportarCte(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Importa os XML de CT-e recebidos (de uma pasta ou arquivos) para o cadastro de conhecimentos "
                       "de transporte.\nImports the CT-e XML files received (a folder or files) into the freight "
                       "document registration."));
    parser.addHelpOption();
    // Only the database and usuario options of the shared set are added below, so the folder
    // description is left empty.
    const OpcoesSped comuns{QString()};
    const QCommandLineOption cfop(QStringLiteral("cfop"),
                                  QStringLiteral("CFOP de entrada dos fretes (1, 2 ou 3...). / Entry CFOP."),
                                  QStringLiteral("cfop"));
    const QCommandLineOption frete(
        QStringLiteral("frete"),
        QStringLiteral("Tipo do frete: 0 por conta de terceiros, 1 do emitente, 2 do destinatário, 9 sem frete "
                       "(padrão 1). / Freight."),
        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption aquisicao(
        QStringLiteral("data-aquisicao"),
        QStringLiteral("Data de aquisição/prestação, dd/mm/aaaa (padrão: a data de emissão de cada CT-e). / "
                       "Acquisition date (default: each CT-e's issue date)."),
        QStringLiteral("data"));
    parser.addOptions({comuns.database, comuns.usuario, cfop, frete, aquisicao});
    parser.addPositionalArgument(QStringLiteral("xml"),
                                 QStringLiteral("Pastas ou arquivos XML de CT-e. / CT-e XML folders or files."),
                                 QStringLiteral("PASTA_OU_ARQUIVOS..."));
    if (const std::optional<int> fim = leOpcoes(parser, arguments))
        return *fim;

    cadastros::ParametrosImportacaoCTe p;
    p.cfop = parser.value(cfop).trimmed();
    // Values are trimmed, so " 1 " counts as 1. The frete default of 1 means this value is never
    // empty.
    p.indFrt = parser.value(frete).trimmed();
    if (p.cfop.isEmpty() || parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("Informe o CFOP e os XML: orvel-fiscal-cli importar-cte --cfop 1353 "
                                  "PASTA_OU_ARQUIVOS..."));
        return kUsoInvalido;
    }
    // The pattern allows exactly one character, which must be 0, 1, 2 or 9. It is built once and
    // reused across calls.
    static const QRegularExpression fretes(QStringLiteral("^[0129]$"));
    if (!fretes.match(p.indFrt).hasMatch()) {
        printError(QStringLiteral("Tipo do frete inválido: use 0, 1, 2 ou 9."));
        return kUsoInvalido;
    }
    // The date is checked only when it is given, and an invalid one stops the command before the
    // XML list is built.
    if (parser.isSet(aquisicao)) {
        p.dataAquisicao = leData(parser.value(aquisicao));
        if (!p.dataAquisicao.isValid()) {
            printError(QStringLiteral("Data de aquisição inválida: use dd/mm/aaaa."));
            return kUsoInvalido;
        }
    }
    const QStringList arquivos = cadastros::arquivosXmlDe(parser.positionalArguments());
    if (arquivos.isEmpty()) {
        printError(QStringLiteral("Nenhum arquivo XML encontrado."));
        return kUsoInvalido;
    }

    std::unique_ptr<Database> db = openCommandDatabase(parser.value(comuns.database));
    const QString usuario = parser.value(comuns.usuario);
    // The user is checked before readPassword, so a missing --usuario fails without prompting for
    // a password.
    if (usuario.isEmpty())
        throw ErroMostrado(QStringLiteral("Informe o usuário com --usuario."));
    if (!tryLogin(*db, usuario, readPassword(QStringLiteral("Senha: "))))
        throw ErroMostrado(QStringLiteral("Acesso Negado!"));

    using R = cadastros::ResultadoImportacaoCTe;
    const cadastros::ResumoImportacaoCTe resumo = cadastros::importaCTes(*db, arquivos, p);
    // Rejections go to standard error one file at a time, with native path separators, before the
    // summary is printed on standard output.
    for (const R &r : resumo.arquivos)
        if (r.situacao == R::Recusado)
            printError(QStringLiteral("Recusado: %1: %2").arg(QDir::toNativeSeparators(r.arquivo), r.motivo));
    printLine(QStringLiteral("Importados: %1; já cadastrados: %2; recusados: %3.")
                  .arg(resumo.quantos(R::Importado))
                  .arg(resumo.quantos(R::JaCadastrado))
                  .arg(resumo.quantos(R::Recusado)));
    // The exit code is 1 when any file was rejected, even if others were imported. Files that were
    // already registered do not count as failures.
    return resumo.quantos(R::Recusado) > 0 ? 1 : 0;
}

} // namespace orvel::cli
