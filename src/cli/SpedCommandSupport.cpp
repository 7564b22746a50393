/*
 * Provides the helpers shared by the SPED-style commands. TerminalInterlocutor routes every
 * message and question from the checks to stderr and answers each question with the fixed --sim
 * choice. OpcoesSped builds the common options and turns --inicio and --fim into a period. leData
 * and leMes read dates with a year limit. logInSped logs the user in and checks a menu right, and
 * the remaining helpers format the check line and provide the progress callback.
 */
#include "SpedCommandSupport.h"

#include "Commands.h"
#include "Terminal.h"

#include "erros/Erros.h"
#include "app/Login.h"
#include "sped/common/Progress.h"

namespace orvel::cli {

namespace {

QString clean(QString text)
{
    // CRLF is replaced first, and only then lone CR, so that "a\r\nb\rc" becomes "a\nb\nc". In the
    // other order each CRLF would turn into two line breaks.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

} // namespace

void TerminalInterlocutor::atencao(const QString &texto)
{
    // Warnings go to stderr like errors, so stdout carries only the command's results.
    printError(clean(texto));
}

void TerminalInterlocutor::erro(const QString &texto)
{
    printError(clean(texto));
}

bool TerminalInterlocutor::confirma(const QString &texto)
{
    // After a list of documents the answer stands on a line of its own.
    const QString limpo = clean(texto);
    // A one-line question gets the answer after a space. A multi-line question, for example one
    // that lists documents, gets it on a new line. The return value is always m_sim, without
    // reading any input.
    printError(limpo + (limpo.contains(u'\n') ? QStringLiteral("\n") : QStringLiteral(" "))
               + (m_sim ? QStringLiteral("Sim (--sim).") : QStringLiteral("Não (use --sim).")));
    return m_sim;
}

void TerminalInterlocutor::abreArquivo(const QString &caminho)
{
    // No file is opened. The path is only reported on stderr.
    printError(QStringLiteral("Lista das notas gravada em %1").arg(caminho));
}

// descricaoPasta only fills the default shown in --pasta's help. Each command passes its own
// description, or an empty one when --pasta is not used.
OpcoesSped::OpcoesSped(const QString &descricaoPasta)
    : database(QStringLiteral("database"),
               QStringLiteral("Banco SQLite (padrão: ConfSQL.ini). / SQLite database (default: ConfSQL.ini)."),
               QStringLiteral("arquivo")),
      usuario(QStringLiteral("usuario"),
              QStringLiteral("Usuário do sistema (senha em ORVEL_SENHA ou digitada). / User (password from "
                             "ORVEL_SENHA or typed)."),
              QStringLiteral("nome")),
      inicio(QStringLiteral("inicio"),
             QStringLiteral("Primeiro dia, dd/mm/aaaa (padrão: mês anterior; sem --fim, até o fim do mês). / First "
                            "day."),
             QStringLiteral("data")),
      fim(QStringLiteral("fim"),
          QStringLiteral("Último dia, dd/mm/aaaa, do mesmo mês (sem --inicio, desde o dia 1). / Last day, same month."),
          QStringLiteral("data")),
      dataNfce(QStringLiteral("data-nfce"),
               QStringLiteral("Data das NFC-e em contingência: emissao ou envio (obrigatório). / Contingency NFC-e "
                              "date: emissao or envio."),
               QStringLiteral("opção")),
      sim(QStringLiteral("sim"),
          QStringLiteral("Responde sim às confirmações (usuário ADM). / Answer yes to confirmations.")),
      pasta(QStringLiteral("pasta"),
            QStringLiteral("Pasta do arquivo (padrão: %1). / Output folder.").arg(descricaoPasta),
            QStringLiteral("pasta"))
{
}

QDate leData(const QString &texto)
{
    // Qt reads "-2026" and "0026" as years; no tax file is of such a year.
    const QDate data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    const int ano = data.year();
    // The upper bound moves with the clock. In a given year Y, any date up to 31/12 of Y+1 passes,
    // while 31/12/1999 and 01/01 of Y+2 come back null.
    return data.isValid() && ano >= 2000 && ano <= QDate::currentDate().year() + 1 ? data : QDate();
}

QDate leMes(const QCommandLineParser &parser, const QCommandLineOption &mes)
{
    // Without --mes the result is today's full date, not the first of the month, so callers must
    // use only its year and month.
    if (!parser.isSet(mes))
        return QDate::currentDate();
    // "01/" is prepended, so "13/2025" or "2/25" produce an invalid date and this message.
    const QDate dia = leData(QStringLiteral("01/") + parser.value(mes));
    if (!dia.isValid())
        printError(QStringLiteral("Mês inválido: use mm/aaaa."));
    return dia;
}

QString OpcoesSped::lePeriodo(const QCommandLineParser &parser, Period &periodo) const
{
    const auto data = [](const QString &texto) { return leData(texto); };
    // The default period is filled first and then overridden by whichever dates were given. With
    // both dates given, the two are taken as they are, and no order is checked here.
    periodo = sped::periodoPadrao(QDate::currentDate());
    if (parser.isSet(inicio))
        periodo.inicial = data(parser.value(inicio));
    if (parser.isSet(fim))
        periodo.final = data(parser.value(fim));
    if (!periodo.inicial.isValid() || !periodo.final.isValid())
        return QStringLiteral("Datas inválidas: use dd/mm/aaaa, com uma data que exista, do ano 2000 até o próximo ano.");
    // One date given: the rest of its month, never the default month's.
    if (parser.isSet(inicio) && !parser.isSet(fim))
        periodo.final = periodo.inicial.addDays(periodo.inicial.daysInMonth() - periodo.inicial.day());
    if (parser.isSet(fim) && !parser.isSet(inicio))
        periodo.inicial = QDate(periodo.final.year(), periodo.final.month(), 1);
    return {};
}

int OpcoesSped::leDataNfce(const QCommandLineParser &parser) const
{
    const QString opcao = parser.value(dataNfce);
    // The match is exact and case-sensitive, so "Envio" or a missing option gives -1.
    return opcao == u"emissao" ? 0 : opcao == u"envio" ? 1 : -1;
}

QString logInSped(Database &db, const QString &usuario, int opcao)
{
    if (usuario.isEmpty())
        throw ErroMostrado(QStringLiteral("Informe o usuário com --usuario."));
    const std::optional<Session> session = tryLogin(db, usuario, readPassword(QStringLiteral("Senha: ")));
    // The same right as the menu entry: view on its option.
    if (!session || (opcao != kSemOpcao && !session->rights.allows(opcao, QStringLiteral("V"))))
        throw ErroMostrado(QStringLiteral("Acesso Negado!"));
    return session->userName;
}

QString linhaDaVerificacao(const sped::ArquivoGerado &arquivo)
{
    const QString resumo = sped::resumoDaVerificacao(arquivo.verificacao);
    if (arquivo.verificacao.semProblemas())
        return resumo;
    // The path is quoted so that a path with spaces can be pasted into the verificar command as a
    // single argument.
    return resumo + QStringLiteral(" Veja: orvel-fiscal-cli verificar \"%1\"").arg(arquivo.caminho);
}

sped::Progress progressoNoTerminal()
{
    sped::Progress progresso;
    // Only the report callback is set. Any other member of sped::Progress keeps its default value.
    progresso.report = showProgress;
    return progresso;
}

} // namespace orvel::cli
