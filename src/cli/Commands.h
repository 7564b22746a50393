#pragma once

#include <QStringList>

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

// Writes a message to standard error / standard output, in UTF-8.
void printError(const QString &message);
void printLine(const QString &message);

} // namespace orvel::cli
