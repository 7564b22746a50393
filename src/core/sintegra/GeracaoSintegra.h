#pragma once

#include "TSintegra.h"
#include "sped/common/GeracaoSped.h"
#include "sped/common/ReducoesZ.h"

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

// A printer's day of the month whose coupons were read but whose Z
// reduction brought no partial totalizer: its records 60A would be missing,
// so no file is generated until that reduction is keyed in.
class ReducaoZIncompleta : public ErroMostrado {
public:
    explicit ReducaoZIncompleta(const sped::DiaSemTotais &dia)
        : ErroMostrado(sped::mensagemDiaSemTotais(dia)), m_dia(dia)
    {
    }
    const sped::DiaSemTotais &dia() const { return m_dia; }

private:
    sped::DiaSemTotais m_dia;
};

// Throws ReducaoZIncompleta for the first such day of the period.
void verificaReducoesZ(Database &db, const Period &periodo);

// Validates the parameters, checks the month's Z reductions, generates the
// file and saves it in `pasta` under its fixed name, through a temporary
// file that takes the name only when every line was written and synced.
// Any failure throws (ParametroInvalido, ReducaoZIncompleta, database,
// RegistroInvalido, FileError, GenerationCancelled); an earlier file under
// that name is then left as it was.
sped::ArquivoGerado gerarArquivoSintegra(Database &db, const ParametrosSintegra &p, const QString &pasta,
                                         const sped::Progress &progresso = {});

// Saves a file generated elsewhere (`gerado`, the window's copy) in `pasta`
// under the name of `periodo`, byte for byte and through the same safe
// write; returns where. Throws FileError with the saving message.
QString salvaArquivoSintegra(const QString &gerado, const QString &pasta, const Period &periodo);

} // namespace orvel::sintegra
