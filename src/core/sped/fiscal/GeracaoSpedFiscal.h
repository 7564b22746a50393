#pragma once

#include "SpedFiscalParams.h"
#include "VerificacoesSpedFiscal.h"
#include "sped/common/Progress.h"
#include "sped/verificacao/VerificadorSped.h"

namespace orvel {
class Procedures;
}

namespace orvel::sped::fiscal {

// One SPED Fiscal generation, the same for the window and the command line:
// the checks before generating on the caller's connection, then the
// generation on the connection that writes (the window's worker opens one of
// its own), and any failure turned into one message by mensagemDeErro.

// The folder SPED Fiscal files are saved in: the setting
// "Saida/PastaEfdIcmsIpi", else "../Fiscal/EFD ICMS-IPI" beside the program
// when it can be created there, else the same under the user's documents.
// Resolving it may create the folder.
QString pastaSpedFiscal();
// How that default is described (for --help), without creating anything.
QString descricaoPastaSpedFiscal();

// Validates the parameters, then runs the checks before generating; false
// when one of them stops the generation (its message already given). The
// list of notes without items is written into `pasta`.
bool verificaSpedFiscal(Database &db, const SpedFiscalParams &p, const QString &usuario, const QString &pasta,
                        Interlocutor &interlocutor);

using sped::ArquivoGerado;

// A saved SPED Fiscal file with what the generation itself found in the data
// (also among the check's findings, where the window lists them).
struct ArquivoSpedFiscal : ArquivoGerado {
    QList<Achado> achadosDaGeracao;
};

// Validates the parameters, cleans the period's items, generates the file,
// saves it in `pasta` under its fixed name and checks the saved file. Any failure throws (database,
// FileError, ParametroInvalido, GenerationCancelled); nothing is then left
// under the file's name.
ArquivoSpedFiscal gerarArquivoSpedFiscal(Database &db, const SpedFiscalParams &p, const QString &pasta,
                                         const Progress &progresso = {});
// The same with the retail procedures given (tests stand in for them).
ArquivoSpedFiscal gerarArquivoSpedFiscal(Database &db, Procedures &procedimentos, const SpedFiscalParams &p,
                                         const QString &pasta, const Progress &progresso = {});

using sped::kMsgErroSalvarSped;

} // namespace orvel::sped::fiscal
