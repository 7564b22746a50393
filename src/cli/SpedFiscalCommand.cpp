/*
 * Builds the sped-fiscal command, which writes the SPED Fiscal file of a period.
 * executaComandoSped receives the Options type and gera, and gera then runs a fixed sequence. It
 * opens the database, logs the user in, and has readParams fill a SpedFiscalParams, using company
 * and period defaults for any options left out. Next it has importaRegistro1601 add register 1601
 * and runs the verification step. It then generates the file and prints its path, line count,
 * generation findings and verification line.
 */
#include "Commands.h"
#include "SpedCommandSupport.h"
#include "Terminal.h"

#include "config/QuenvarIni.h"
#include "erros/Erros.h"
#include "sped/fiscal/GeracaoSpedFiscal.h"
#include "sped/fiscal/ParametrosPadrao.h"
#include "sped/fiscal/Participantes1601.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace orvel::cli {

namespace {

// Options with a fourth constructor argument read that default when absent; options with no value
// name are flags, and readParams only asks isSet of them.
struct Options {
    OpcoesSped comuns{sped::fiscal::descricaoPastaSpedFiscal()};
    // The text is checked against "0" and "1" in readParams; any other value stops the run.
    QCommandLineOption finalidade{QStringLiteral("finalidade"), QStringLiteral("0 arquivo original, 1 substituto (padrão 0). / 0 original, 1 substitute."), QStringLiteral("n"), QStringLiteral("0")};
    // This option has no default: when it is absent, perfilPadrao picks the profile from the
    // company's state and the period's final date.
    QCommandLineOption perfil{QStringLiteral("perfil"), QStringLiteral("Perfil A, B ou C (padrão: pelo estado e período). / Profile."), QStringLiteral("letra")};
    QCommandLineOption atividade{QStringLiteral("atividade"), QStringLiteral("0 industrial, 1 outros (padrão 1). / Activity."), QStringLiteral("n"), QStringLiteral("1")};
    QCommandLineOption semEnfoque{QStringLiteral("sem-enfoque-declarante"), QStringLiteral("Não usar o enfoque do declarante nas entradas. / Do not use the declarant's approach.")};
    QCommandLineOption c140{QStringLiteral("c140"), QStringLiteral("Gerar o registro C140 das notas de entrada. / Write C140.")};
    QCommandLineOption apuracao{QStringLiteral("apuracao-icms"), QStringLiteral("Gerar a apuração do ICMS (E100 a E116) a partir dos registros analíticos do arquivo. / Write the own-state ICMS computation.")};
    QCommandLineOption inventario{QStringLiteral("inventario"), QStringLiteral("N não gerar, C última compra, A última compra + IPI, frete e ST, M custo médio (padrão: A em fevereiro, senão N). / Inventory mode."), QStringLiteral("letra")};
    QCommandLineOption motivo{QStringLiteral("motivo"), QStringLiteral("Motivo do inventário (padrão 01). / Inventory reason."), QStringLiteral("nn"), QStringLiteral("01")};
    QCommandLineOption mesReferencia{QStringLiteral("mes-referencia"), QStringLiteral("Mês do inventário, mm/aaaa (padrão: dois meses antes do fim). / Inventory month."), QStringLiteral("mês")};
    QCommandLineOption tipos{QStringLiteral("tipos"), QStringLiteral("Tipos de item do inventário, ex. 00,04 (padrão: os marcados na janela). / Item types."), QStringLiteral("lista")};
    QCommandLineOption conta{QStringLiteral("conta"), QStringLiteral("Conta contábil analítica do inventário. / Inventory account."), QStringLiteral("conta")};
    QCommandLineOption sem1601{QStringLiteral("sem-1601"), QStringLiteral("Não gerar o registro 1601 (sem ela, quando o registro 1010 responde \"S\" para vendas com cartão, os totais do período são importados como na janela). / Do not write register 1601.")};
    QCommandLineOption saidasPor{QStringLiteral("saidas-por"), QStringLiteral("Saídas próprias no período pela data de saida ou de emissao (padrão: a configuração da empresa, senão saida). / Own exits placed by exit or issue date."), QStringLiteral("data")};

    // The shared SPED options come first, then this command's own options, in one list.
    QList<QCommandLineOption> all() const
    {
        return comuns.todas()
            + QList<QCommandLineOption>{finalidade, perfil,  atividade,     semEnfoque, c140,    apuracao,
                                        inventario, motivo, mesReferencia, tipos,      conta,   sem1601,
                                        saidasPor};
    }
};

// Reads the options into parameters; an empty message means success.
QString readParams(const QCommandLineParser &parser, const Options &o, Database &db, sped::fiscal::SpedFiscalParams &p)
{
    // The period is read first because the profile, inventory mode and inventory date defaults are
    // all computed from p.periodo.
    if (const QString problema = o.comuns.lePeriodo(parser, p.periodo); !problema.isEmpty())
        return problema;
    // toInt turns bad text into 0, so COD_FIN may already hold 0 here; the check below tests the
    // raw text and still rejects it, e.g. "x".
    p.COD_FIN = parser.value(o.finalidade).toInt();
    p.IND_ATIV = parser.value(o.atividade).toInt();
    // A given profile is uppercased, so "b" is accepted as "B".
    p.IND_PERFIL = parser.isSet(o.perfil) ? parser.value(o.perfil).toUpper()
                                          : sped::fiscal::perfilPadrao(sped::fiscal::ufEmpresa(db), p.periodo.final);
    // The comparison uses the exact strings, so "01" or " 1" for finalidade or atividade fail even
    // though toInt would read them as 1.
    if (!QStringList({"A", "B", "C"}).contains(p.IND_PERFIL) || !QStringList({"0", "1"}).contains(parser.value(o.finalidade))
        || !QStringList({"0", "1"}).contains(parser.value(o.atividade)))
        return QStringLiteral("Perfil, finalidade ou atividade inválidos (veja --help).");
    // The NFC-e date comes from the shared options and is not validated here.
    p.dtEmissaoNFCe = o.comuns.leDataNfce(parser);
    p.enfoque_declarante = !parser.isSet(o.semEnfoque);
    p.gerarRegC140 = parser.isSet(o.c140);
    p.gerarApuracaoIcms = parser.isSet(o.apuracao);
    // This uses the same pattern as the profile: uppercase the given letter, else inventarioPadrao
    // takes the mode from the period.
    p.gerar_inventario = parser.isSet(o.inventario) ? parser.value(o.inventario).toUpper()
                                                    : sped::fiscal::inventarioPadrao(p.periodo);
    if (!QStringList({"N", "C", "A", "M"}).contains(p.gerar_inventario))
        return QStringLiteral("Modo de inventário inválido: N, C, A ou M.");
    // The motive is copied as typed; only its default "01" comes from the option itself.
    p.motivo_inventario = parser.value(o.motivo);
    // The default date is set first and is replaced only when --mes-referencia is given and valid.
    p.data_inventario = sped::fiscal::dataInventarioPadrao(p.periodo);
    if (parser.isSet(o.mesReferencia)) {
        // Prefixing "01/" turns the mm/aaaa text into the first day of that month, so leData can
        // parse it as a full date.
        const QDate mes = leData(QStringLiteral("01/") + parser.value(o.mesReferencia));
        if (!mes.isValid())
            return QStringLiteral("Mês de referência inválido: use mm/aaaa.");
        // The inventory date is the last day of the given month, taken from daysInMonth, so a
        // 30-day month gives day 30.
        p.data_inventario = QDate(mes.year(), mes.month(), mes.daysInMonth());
    }
    // Empty pieces are dropped by the split; the loop below trims blanks, so "00, 04," becomes
    // "00" and "04".
    p.tiposdeprodutoinventario = parser.isSet(o.tipos) ? parser.value(o.tipos).split(u',', Qt::SkipEmptyParts)
                                                       : sped::fiscal::tiposMarcados(QuenvarIni().tiposProduto());
    for (QString &t : p.tiposdeprodutoinventario)
        t = t.trimmed();
    p.COD_CONTA = parser.value(o.conta);
    // Register 1600/1601 is written by default; only --sem-1601 turns it off, and
    // importaRegistro1601 reads this flag.
    p.gerarBloco1600 = !parser.isSet(o.sem1601);
    if (parser.isSet(o.saidasPor)) {
        // leSaidasPor returns no value for text it does not know, which ends the run with a usage
        // message.
        const std::optional<bool> porEmissao = sped::fiscal::leSaidasPor(parser.value(o.saidasPor));
        if (!porEmissao)
            return QStringLiteral("Valor inválido para --saidas-por: use saida ou emissao.");
        p.saidasPorEmissao = *porEmissao;
    } else {
        p.saidasPorEmissao = sped::fiscal::saidasPorEmissaoPadrao();
    }
    // An empty QString is the success signal that gera tests.
    return {};
}

// Without a grid to fill, the command line takes register 1601 from the
// period's card and electronic payment totals, as the window's import does,
// whenever register 1010 answers "S" for them; a file with that answer and
// no 1601 line is rejected.
void importaRegistro1601(Database &db, sped::fiscal::SpedFiscalParams &p)
{
    // Nothing is imported when the block is turned off or the company does not declare card sales,
    // so registro1601 keeps whatever readParams left in it.
    if (!p.gerarBloco1600 || !sped::fiscal::declaraVendasComCartao(db))
        return;
    p.registro1601 = sped::fiscal::linhasImportadas1601(db, p.periodo);
    // An empty import only prints a warning; the run still goes on to verification and generation.
    if (p.registro1601.isEmpty())
        printError(QStringLiteral("Atenção: o registro 1010 responde \"S\" para vendas com cartão (registro 1601), "
                                  "mas o período não tem vendas em cartão nem pagamentos eletrônicos."));
    else
        printLine(QStringLiteral("Registro 1601: %1 participante(s) importado(s) das vendas em cartão e pagamentos "
                                 "eletrônicos do período.")
                      .arg(p.registro1601.size()));
}

// The steps run in order: database, login, parameters, folder, 1601 import, verification and
// generation. The exit code is 0 on success, 1 when verification refuses, and kUsoInvalido for bad
// options.
int gera(const QCommandLineParser &parser, const Options &o)
{
    // The database is opened before the options are read because readParams queries the company's
    // state for the default profile.
    std::unique_ptr<Database> db = openCommandDatabase(parser.value(o.comuns.database));
    const QString usuario = logInSped(*db, parser.value(o.comuns.usuario));
    sped::fiscal::SpedFiscalParams p;
    // Bad options end the run before the folder is chosen and before any 1601 import or
    // verification.
    if (const QString problem = readParams(parser, o, *db, p); !problem.isEmpty()) {
        printError(problem);
        return kUsoInvalido;
    }
    // The --pasta option overrides the folder configured for the SPED Fiscal file.
    const QString pasta = parser.isSet(o.comuns.pasta) ? parser.value(o.comuns.pasta) : sped::fiscal::pastaSpedFiscal();
    // This must follow readParams, which sets gerarBloco1600 and periodo, and must precede
    // verificaSpedFiscal so the check sees the imported lines.
    importaRegistro1601(*db, p);
    TerminalInterlocutor interlocutor(parser.isSet(o.comuns.sim));
    // A refused verification exits with 1 and writes no file.
    if (!sped::fiscal::verificaSpedFiscal(*db, p, usuario, pasta, interlocutor))
        return 1;
    const sped::fiscal::ArquivoSpedFiscal arquivo =
        sped::fiscal::gerarArquivoSpedFiscal(*db, p, pasta, progressoNoTerminal());
    printLine(QStringLiteral("Arquivo salvo com sucesso: %1 (%2 linhas)").arg(arquivo.caminho).arg(arquivo.linhas));
    // What the generation found in the data: the file check cannot see it
    // again later, so it is shown here.
    for (const sped::Achado &achado : arquivo.achadosDaGeracao)
        printLine(achado.texto());
    // The verification summary line is printed after the findings.
    printLine(linhaDaVerificacao(arquivo));
    // Every execution counted by the database layer, for the benchmark.
    if (qEnvironmentVariableIsSet("ORVEL_CONTA_INSTRUCOES"))
        printError(QStringLiteral("instruções executadas: %1").arg(db->instrucoesExecutadas()));
    return 0;
}

} // namespace

// main dispatches the "sped-fiscal" command here, and the description becomes the command's help
// text.
int runSpedFiscal(const QStringList &arguments)
{
    return executaComandoSped<Options>(
        arguments, QStringLiteral("Gera o arquivo do SPED Fiscal (EFD ICMS/IPI) de um período.\n"
                       "Generates the SPED Fiscal (EFD ICMS/IPI) file of a period."),
        gera);
}

} // namespace orvel::cli
