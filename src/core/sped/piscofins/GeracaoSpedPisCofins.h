#pragma once

#include "SpedPisCofinsParams.h"
#include "sped/common/GeracaoSped.h"
#include "sped/common/Progress.h"

namespace orvel::sped::piscofins {

// One SPED PIS/COFINS generation, the same for the window and the command
// line: the checks before generating on the caller's connection, then the
// generation on the connection that writes (the window's worker opens one of
// its own); any failure is turned into one message by mensagemDeErro.

// The folder the files are saved in: the setting "Saida/PastaEfdPisCofins",
// else "../Fiscal/EFD PIS-COFINS" beside the program when it can be created
// there, else the same under the user's documents.
QString pastaSpedPisCofins();
QString descricaoPastaSpedPisCofins();

// The checks before generating, in order: the NFC-e date option, the
// receipt of a rectifying file, NFC-e without authorisation and notes saved
// without items (only "ADM" may go on past these two, when he confirms).
// False when one of them stops the generation (its message already given).
bool verificaSpedPisCofins(Database &db, const SpedPisCofinsParams &p, const QString &usuario, const QString &pasta,
                           Interlocutor &interlocutor);

// Generates the file, saves it in `pasta` under its fixed name and checks
// the saved file. Any failure throws (database, FileError,
// ParametroInvalido, GenerationCancelled); nothing is then left under the
// file's name.
ArquivoGerado gerarArquivoSpedPisCofins(Database &db, const SpedPisCofinsParams &p, const QString &pasta,
                                        const Progress &progresso = {});

} // namespace orvel::sped::piscofins
