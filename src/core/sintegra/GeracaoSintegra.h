#pragma once

#include "TSintegra.h"
#include "sped/common/GeracaoSped.h"

namespace orvel::sintegra {

// One Sintegra generation, the same for the window and the command line.

// The folder Sintegra files are saved in: the setting "Saida/PastaSintegra",
// else "../Fiscal/SINTEGRA" beside the program when it can be created there,
// else the same under the user's documents. Resolving it may create it.
QString pastaSintegra();
// How that default is described (for --help), without creating anything.
QString descricaoPastaSintegra();

// "SINTEGRA_" + mmyyyy + ".txt".
QString nomeArquivoSintegra(const Period &periodo);

extern const char *const kMsgErroSalvarSintegra;

// Validates the parameters, generates the file and saves it in `pasta`
// under its fixed name, through a temporary file that takes the name only
// when every line was written and synced. Any failure throws
// (ParametroInvalido, database, RegistroInvalido, FileError); an earlier
// file under that name is then left as it was.
sped::ArquivoGerado gerarArquivoSintegra(Database &db, const ParametrosSintegra &p, const QString &pasta);

} // namespace orvel::sintegra
