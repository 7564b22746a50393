/*
 * Runs the numbering check for one month of the company's issued notes of model nfe or nfce. After
 * logging in, it asks verificaNumeracao for the result and prints a header with the last note
 * before the month and the period's totals. It then prints one tab-separated row per line and a
 * closing message. The exit code is 0 when no row is divergent and 1 otherwise, so scripts can
 * detect gaps.
 */
#include "Commands.h"
#include "SpedCommandSupport.h"
#include "Terminal.h"

#include "cadastros/VerificacaoNumeracao.h"

#include <QCommandLineParser>

namespace orvel::cli {

namespace {

// The folder description is empty because this command writes no file and does not register
// --pasta.
struct Options {
    OpcoesSped comuns{QString()};
    QCommandLineOption mes{QStringLiteral("mes"),
                           QStringLiteral("Mês conferido, mm/aaaa (padrão: o mês corrente). / Month (default: this month)."),
                           QStringLiteral("mês")};
    QCommandLineOption modelo{QStringLiteral("modelo"),
                              QStringLiteral("nfe (modelo 55, padrão) ou nfce (modelo 65). / nfe (default) or nfce."),
                              QStringLiteral("modelo"), QStringLiteral("nfe")};
    QCommandLineOption todas{QStringLiteral("todas"),
                             QStringLiteral("Lista todas as notas, não só as divergentes. / Lists every note.")};

    // Only these five options are accepted. Period options such as --inicio are rejected as
    // unknown.
    QList<QCommandLineOption> all() const { return {comuns.database, comuns.usuario, mes, modelo, todas}; }
};

QString textoData(const QDate &dia)
{
    return dia.toString(QStringLiteral("dd/MM/yyyy"));
}

// A number with no note found yields just two columns, its order and the kVerifique marker. A
// found note fills all eight columns of the header printed in confere, with values to two decimals
// and "(sem itens)" when the note has no item total.
QString linhaDaGrade(const cadastros::LinhaNumeracao &l)
{
    if (!l.encontrada)
        return QStringLiteral("%1\t%2").arg(l.ordem).arg(QLatin1String(cadastros::kVerifique));
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8")
        .arg(l.ordem)
        .arg(l.numero, textoData(l.emissao), l.modelo)
        .arg(l.cdPessoa)
        .arg(l.destinatario, l.valorNota.texto(2),
             l.valorItens ? l.valorItens->texto(2) : QStringLiteral("(sem itens)"));
}

int confere(const QCommandLineParser &parser, const Options &o)
{
    // Login happens before the month and model are read, so a bad --mes or --modelo is reported
    // only after the password has been asked for.
    std::unique_ptr<Database> db = openCommandDatabase(parser.value(o.comuns.database));
    // The menu entry is behind the service access code, not a right.
    logInSped(*db, parser.value(o.comuns.usuario), kSemOpcao);
    // leMes already printed the message for an invalid month. Without --mes it returns today's
    // date, whose month is the one checked.
    const QDate mes = leMes(parser, o.mes);
    if (!mes.isValid())
        return kUsoInvalido;
    const QString qual = parser.value(o.modelo).toLower();
    if (qual != u"nfe" && qual != u"nfce") {
        printError(QStringLiteral("Modelo inválido: use nfe ou nfce."));
        return kUsoInvalido;
    }
    // The comparison ignores case, so NFCE selects the same model constant as nfce.
    const QString modelo = QLatin1String(qual == u"nfe" ? cadastros::kModeloNfe : cadastros::kModeloNfce);

    const cadastros::ResultadoNumeracao r = cadastros::verificaNumeracao(*db, mes, modelo, parser.isSet(o.todas));
    // A month without notes prints a single message and counts as success, without header or rows.
    if (r.semNotas) {
        printLine(QString::fromUtf8(cadastros::kMsgSemNotasNoMes));
        return 0;
    }
    printLine(QStringLiteral("Data Última NF: %1   Número da Última NF: %2")
                  .arg(textoData(r.diaAnterior))
                  .arg(r.ultimaAnterior));
    printLine(QStringLiteral("Período de análise: %1 a %2   Útima NF do período: %3   Quantidade Emitidas: %4")
                  .arg(textoData(r.periodo.inicial), textoData(r.periodo.final))
                  .arg(r.ultimaDoPeriodo)
                  .arg(r.quantidade()));
    printLine(QStringLiteral("ORDEM\tN° NF\tEMISSÃO\tMODELO\tCODIGO\tDESTINATARIO\tVALOR NF\tVALOR ITEM"));
    int divergentes = 0;
    for (const cadastros::LinhaNumeracao &l : r.linhas) {
        printLine(linhaDaGrade(l));
        // divergentes only decides the exit code. The rows are printed whether or not --todas
        // limited them to divergent ones.
        divergentes += l.divergente() ? 1 : 0;
    }
    printLine(QString::fromUtf8(cadastros::kMsgConsultaFinalizada));
    // Like `verificar`: 1 when a number is missing or a note has no items.
    return divergentes == 0 ? 0 : 1;
}

} // namespace

int runNumeracao(const QStringList &arguments)
{
    return executaComandoSped<Options>(
        arguments,
        QStringLiteral("Confere a numeração das notas emitidas pela empresa em um mês: números sem nota e notas sem itens.\n"
                       "Checks the numbering of the company's own notes in a month: missing numbers and notes without items."),
        confere);
}

} // namespace orvel::cli
