#pragma once

#include "Commands.h"
#include "sped/common/GeracaoSped.h"
#include "sped/common/Progress.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QString>

namespace orvel {
class Database;
}

namespace orvel::cli {

// What the SPED generation commands share.

// The checks' messages and questions on the terminal. Questions are answered
// by --sim (yes) or refused.
class TerminalInterlocutor : public sped::Interlocutor {
public:
    explicit TerminalInterlocutor(bool sim) : m_sim(sim) {}
    void atencao(const QString &texto) override;
    void erro(const QString &texto) override;
    bool confirma(const QString &texto) override;
    void abreArquivo(const QString &caminho) override;

private:
    bool m_sim;
};

// The options every SPED command has, in Portuguese and English.
struct OpcoesSped {
    explicit OpcoesSped(const QString &descricaoPasta);

    QCommandLineOption database, usuario, inicio, fim, dataNfce, sim, pasta;

    QList<QCommandLineOption> todas() const { return {database, usuario, inicio, fim, dataNfce, sim, pasta}; }
    // The period of --inicio and --fim, by default the previous month; the
    // message when a date is not dd/mm/yyyy, else empty.
    QString lePeriodo(const QCommandLineParser &parser, Period &periodo) const;
    // --data-nfce: 0 issue date (emissao), 1 date sent (envio), -1 none.
    int leDataNfce(const QCommandLineParser &parser) const;
};

// A date typed as dd/mm/yyyy: invalid (null) when it does not exist or its
// year is not one a tax file can be of (from 2000 to next year).
QDate leData(const QString &texto);
// The month of a --mes option (mm/aaaa), this month when it is not given.
// Invalid (null), with the message told, when it is not a month.
QDate leMes(const QCommandLineParser &parser, const QCommandLineOption &mes);

// Logs the user in with the password from ORVEL_SENHA or typed, and checks
// the right of the menu entry (view on option 722 for the SPED files, 720
// for Sintegra; kSemOpcao for an entry open to every user). Returns the
// user's name; throws ErroMostrado when access is denied.
constexpr int kSemOpcao = 0;
QString logInSped(Database &db, const QString &usuario, int opcao = 722);

// The line after "Arquivo salvo com sucesso": the check of the saved file,
// and where to see its findings.
QString linhaDaVerificacao(const sped::ArquivoGerado &arquivo);

// The progress callback for a terminal.
sped::Progress progressoNoTerminal();

// Parses the arguments of a SPED command with its options (`Opcoes::all`)
// and runs it: gera(parser, opcoes) returns the exit code.
template <typename Opcoes, typename Gera>
int executaComandoSped(const QStringList &arguments, const QString &descricao, Gera gera)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(descricao);
    parser.addHelpOption();
    const Opcoes o;
    parser.addOptions(o.all());
    if (const std::optional<int> fim = leOpcoes(parser, arguments))
        return *fim;
    return gera(parser, o);
}

} // namespace orvel::cli
