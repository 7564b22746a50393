#pragma once

#include <QStringList>
#include <optional>

class QCommandLineParser;

namespace orvel::cli {

// Each subcommand takes its own arguments (program name first, as
// QCommandLineParser expects) and returns the process exit code.
int runConfig(const QStringList &arguments);
int runDemoDb(const QStringList &arguments);
int runSpedFiscal(const QStringList &arguments);
int runSpedPisCofins(const QStringList &arguments);
int runBenchScan(const QStringList &arguments);
int runVerificar(const QStringList &arguments);
int runJuntarPisCofins(const QStringList &arguments);
int runSintegra(const QStringList &arguments);
int runDominio(const QStringList &arguments);
int runImportarCte(const QStringList &arguments);
int runFci(const QStringList &arguments);
int runNumeracao(const QStringList &arguments);
int runProdutosTributos(const QStringList &arguments);
int runNotaDaGente(const QStringList &arguments);
int runSincronizarEcf(const QStringList &arguments);

// The exit code of a command used wrongly (unknown option, missing value,
// invalid date...).
constexpr int kUsoInvalido = 2;

// Parses a command's arguments. --help prints the options and ends the
// program; an unknown option, a missing or unexpected value is told in
// Portuguese and gives kUsoInvalido. Empty when the command may run.
std::optional<int> leOpcoes(QCommandLineParser &parser, const QStringList &arguments);

// Writes a message to standard error / standard output, in UTF-8.
void printError(const QString &message);
void printLine(const QString &message);

} // namespace orvel::cli
