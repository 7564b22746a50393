#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvel {

class AppSettings;

// The external program that brings the database's tables up to date, as
// the installation configures it: the command line of the setting
// `Atualizacao/Comando` (the program, then its arguments; double quotes
// group an argument with blanks), run without a shell, and the file where it
// writes its outcome (`Atualizacao/Log`, by default "LogRodascript.ini"
// beside the program).
struct ComandoAtualizador {
    QString programa;
    QStringList argumentos;
    QString arquivoLog;
};

// Nothing when no command is configured.
std::optional<ComandoAtualizador> comandoAtualizador(const AppSettings &settings);

// The outcome the runner wrote in section [LOG], key `erro`, of its file:
// nothing while there is no file written since `desde` (a file of an earlier
// run is not this run's outcome); an empty text when the update succeeded;
// otherwise the error.
std::optional<QString> resultadoAtualizador(const QString &arquivoLog, const QDateTime &desde);

} // namespace orvel
