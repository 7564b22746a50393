/*
 * Generates the FCI file of one month, reporting progress on the terminal and then the number of
 * products written. The user must log in first, but no particular right is checked.
 */
#include "Commands.h"
#include "SpedCommandSupport.h"
#include "Terminal.h"

#include "declaracoes/Fci.h"

#include <QCommandLineParser>

namespace orvel::cli {

namespace {

struct Options {
    OpcoesSped comuns{declaracoes::descricaoPastaFci()};
    QCommandLineOption mes{QStringLiteral("mes"),
                           QStringLiteral("Mês do arquivo, mm/aaaa (padrão: o mês corrente). "
                                          "/ Month (default: this month)."),
                           QStringLiteral("mês")};

    QList<QCommandLineOption> all() const { return {comuns.database, comuns.usuario, mes, comuns.pasta}; }
};

int gera(const QCommandLineParser &parser, const Options &o)
{
    std::unique_ptr<Database> db = openCommandDatabase(parser.value(o.comuns.database));
    // The menu entry asks no right: any user who logs in may generate it.
    logInSped(*db, parser.value(o.comuns.usuario), kSemOpcao);
    // The month is read only after logInSped has run, so a bad --mes is caught once the login step
    // is done.
    const QDate mes = leMes(parser, o.mes);
    // An invalid month ends as a usage error, and gera itself prints no message for it.
    if (!mes.isValid())
        return kUsoInvalido;
    const QString pasta = parser.isSet(o.comuns.pasta) ? parser.value(o.comuns.pasta) : declaracoes::pastaFci();
    const declaracoes::ArquivoFci arquivo = declaracoes::gerarArquivoFci(*db, mes, pasta, progressoNoTerminal());
    printLine(QStringLiteral("Arquivo salvo com sucesso: %1 (%2 produtos)")
                  .arg(arquivo.caminho)
                  .arg(arquivo.arquivo.produtos));
    return 0;
}

} // namespace

int runFci(const QStringList &arguments)
{
    return executaComandoSped<Options>(
        arguments,
        QStringLiteral("Gera o arquivo da FCI (Ficha de Conteúdo de Importação) de um mês.\n"
                       "Generates the FCI file (import content of manufactured goods) of a month."),
        gera);
}

} // namespace orvel::cli
