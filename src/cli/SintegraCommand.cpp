/*
 * Generates the Sintegra file for one month. The command logs in with right 720, reads the month
 * and four numeric choices into ParametrosSintegra, and writes the file into --pasta or the folder
 * returned by pastaSintegra. On success it prints the path and line count. Invalid parameters exit
 * with 2, and this check happens only after the password has been asked for.
 */
#include "Commands.h"
#include "SpedCommandSupport.h"
#include "Terminal.h"

#include "sintegra/GeracaoSintegra.h"

#include <QCommandLineParser>

namespace orvel::cli {

namespace {

// Sintegra's own options sit between the shared --database, --usuario and --pasta. The shared
// --inicio, --fim, --data-nfce and --sim are never registered.
struct Options {
    OpcoesSped comuns{sintegra::descricaoPastaSintegra()};
    QCommandLineOption mes{QStringLiteral("mes"), QStringLiteral("Mês do arquivo, mm/aaaa (padrão: mês anterior). / Month."), QStringLiteral("mês")};
    QCommandLineOption finalidade{QStringLiteral("finalidade"), QStringLiteral("1 normal, 2 retificação total, 3 retificação aditiva, 5 desfazimento (padrão 1). / Purpose."), QStringLiteral("n"), QStringLiteral("1")};
    QCommandLineOption convenio{QStringLiteral("convenio"), QStringLiteral("Estrutura: 1 conv. 31/99 e 30/02, 2 conv. 69/02 e 142/02, 3 conv. 76/03 (padrão 3). / Structure."), QStringLiteral("n"), QStringLiteral("3")};
    QCommandLineOption natureza{QStringLiteral("natureza"), QStringLiteral("1 interestaduais só com ST, 2 interestaduais, 3 totalidade das operações (padrão 3). / Nature."), QStringLiteral("n"), QStringLiteral("3")};
    QCommandLineOption atividade{QStringLiteral("atividade"), QStringLiteral("0 industrial ou equiparado (registros 51), 1 outros (padrão 1). / Activity."), QStringLiteral("n"), QStringLiteral("1")};
    QCommandLineOption inventario{QStringLiteral("inventario"), QStringLiteral("Gera o inventário do mês anterior (registros 74). / Writes the previous month's inventory.")};

    QList<QCommandLineOption> all() const
    {
        return {comuns.database, comuns.usuario, mes, finalidade, convenio, natureza, atividade, inventario, comuns.pasta};
    }
};

// Reads the options into parameters; an empty message means success.
QString readParams(const QCommandLineParser &parser, const Options &o, sintegra::ParametrosSintegra &p)
{
    // Without --mes the period is the one from sped::periodoPadrao for today, which the help text
    // describes as the previous month.
    p.periodo = sped::periodoPadrao(QDate::currentDate());
    if (parser.isSet(o.mes)) {
        // "01/" is prepended so that, for example, 03/2025 becomes 01/03/2025. leData is not used
        // here, so no year range is applied to this date, unlike leMes.
        const QDate primeiro =
            QDate::fromString(QStringLiteral("01/") + parser.value(o.mes), QStringLiteral("dd/MM/yyyy"));
        if (!primeiro.isValid())
            return QStringLiteral("Mês inválido: use mm/aaaa.");
        p.periodo = Period::month(primeiro.year(), primeiro.month());
    }
    // All four values are converted before any of them is checked, so a single message covers
    // whichever one is not a number. Only whether each value is an integer is tested here, not
    // whether it is one of the listed choices.
    bool ok[4] = {};
    p.finalidade = parser.value(o.finalidade).toInt(&ok[0]);
    p.convenio = parser.value(o.convenio).toInt(&ok[1]);
    p.natureza = parser.value(o.natureza).toInt(&ok[2]);
    p.atividade = parser.value(o.atividade).toInt(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3])
        return QStringLiteral("Finalidade, estrutura, natureza ou atividade inválidas (veja --help).");
    p.inventario = parser.isSet(o.inventario);
    return {};
}

int gera(const QCommandLineParser &parser, const Options &o)
{
    std::unique_ptr<Database> db = openCommandDatabase(parser.value(o.comuns.database));
    // Sintegra needs the view right on option 720 instead of logInSped's default 722.
    logInSped(*db, parser.value(o.comuns.usuario), 720);
    sintegra::ParametrosSintegra p;
    if (const QString problema = readParams(parser, o, p); !problema.isEmpty()) {
        printError(problema);
        return 2;
    }
    // An explicit --pasta takes precedence. pastaSintegra is called without the database.
    const QString pasta = parser.isSet(o.comuns.pasta) ? parser.value(o.comuns.pasta) : sintegra::pastaSintegra();
    const sped::ArquivoGerado arquivo = sintegra::gerarArquivoSintegra(*db, p, pasta, progressoNoTerminal());
    printLine(QStringLiteral("Arquivo salvo com sucesso: %1 (%2 linhas)").arg(arquivo.caminho).arg(arquivo.linhas));
    return 0;
}

} // namespace

int runSintegra(const QStringList &arguments)
{
    return executaComandoSped<Options>(
        arguments, QStringLiteral("Gera o arquivo Sintegra (Convênio ICMS 57/95) de um mês.\n"
                       "Generates the Sintegra file of a month."),
        gera);
}

} // namespace orvel::cli
