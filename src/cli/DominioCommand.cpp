/*
 * Exports the payments made on entry documents to a file for the Domínio accounting software. The
 * command runs through the shared SPED helper with the options that Options::all lists. gera opens
 * the database, logs in, reads the period, loads the Domínio accounts, and writes the file to the
 * chosen or default folder.
 */
#include "Commands.h"
#include "SpedCommandSupport.h"
#include "Terminal.h"

#include "declaracoes/ExportacaoDominio.h"

#include <QCommandLineParser>

namespace orvel::cli {

namespace {

struct Options {
    OpcoesSped comuns{declaracoes::descricaoPastaDominio()};
    QCommandLineOption empresa{QStringLiteral("empresa"),
                               QStringLiteral("Código da empresa na Domínio, só dígitos, até 7 (padrão: o cadastrado). "
                                              "/ Company code in Domínio (default: the saved one)."),
                               QStringLiteral("código")};

    QList<QCommandLineOption> all() const
    {
        return {comuns.database, comuns.usuario, comuns.inicio, comuns.fim, empresa, comuns.pasta};
    }
};

int gera(const QCommandLineParser &parser, const Options &o)
{
    std::unique_ptr<Database> db = openCommandDatabase(parser.value(o.comuns.database));
    // The menu entry asks no right: any user who logs in may export.
    logInSped(*db, parser.value(o.comuns.usuario), kSemOpcao);
    declaracoes::ParametrosDominio p;
    // lePeriodo fills the period and returns an empty text when the period is valid; otherwise it
    // returns the problem to show.
    if (const QString problema = o.comuns.lePeriodo(parser, p.periodo); !problema.isEmpty()) {
        printError(problema);
        return kUsoInvalido;
    }
    p.usaContas(declaracoes::ContasDominio::carrega(*db));
    // An --empresa value overrides whatever company code p already holds, for this file only.
    if (parser.isSet(o.empresa))
        p.codigoEmpresa = parser.value(o.empresa);
    const QString pasta =
        parser.isSet(o.comuns.pasta) ? parser.value(o.comuns.pasta) : declaracoes::pastaDominio();
    const declaracoes::ArquivoDominio arquivo = declaracoes::gerarArquivoDominio(*db, p, pasta);
    // A period with no payments only gets a warning: the file path is still printed and the exit
    // code stays 0.
    if (arquivo.exportacao.pagamentos == 0)
        printError(QString::fromUtf8(declaracoes::kMsgSemDadosDominio));
    printLine(QStringLiteral("Arquivo salvo com sucesso: %1 (%2 pagamentos)")
                  .arg(arquivo.caminho)
                  .arg(arquivo.exportacao.pagamentos));
    return 0;
}

} // namespace

int runDominio(const QStringList &arguments)
{
    return executaComandoSped<Options>(
        arguments,
        QStringLiteral("Gera o arquivo de pagamentos de entradas para o software da Domínio.\n"
                       "Generates the file of payments on entry documents for the Domínio accounting software."),
        gera);
}

} // namespace orvel::cli
