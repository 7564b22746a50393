#pragma once

#include "SpedFiscalParams.h"
#include "sped/common/Progress.h"

namespace orvel {
class Procedures;
}

namespace orvel::sped {

// The folder SPED Fiscal files are saved in: the setting
// "Saida/PastaEfdIcmsIpi", else "../Fiscal/EFD ICMS-IPI" beside the program
// when it can be created there, else the same under the user's documents.
QString pastaSpedFiscal();

struct ArquivoGerado {
    QString caminho;
    int linhas = 0;
};

// Cleans the period's items, generates the file and saves it in `pasta`
// under its fixed name. Database errors propagate; a file that cannot be
// written raises FileError. Nothing is left under the name on failure.
ArquivoGerado gerarArquivoSpedFiscal(Database &db, Procedures &procedimentos, const SpedFiscalParams &p,
                                     const QString &pasta, const Progress &progresso = {});

class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

extern const char *const kMsgErroSalvarSped;

} // namespace orvel::sped
