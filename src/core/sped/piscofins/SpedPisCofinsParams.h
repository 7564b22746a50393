#pragma once

#include "db/Database.h"

#include <QStringList>

namespace orvel::sped::piscofins {

// The length of a file's receipt number.
constexpr int kTamanhoRecibo = 41;

// Everything one SPED PIS/COFINS (EFD Contribuições) generation needs, as
// the window collects it.
struct SpedPisCofinsParams {
    Period periodo;
    int tipo_escrituracao = 0;            // 0 original file, 1 rectifying
    int indicador_situacao_especial = 5;  // 0 to 4 a special situation, 5 none
    QString numero_recibo_anterior;       // receipt of the file rectified (41 characters)
    int indicador_atividade = 2;          // 0, 1, 2, 3, 4 or 9
    QString metodo_apropriacao;           // "1", "2" or empty (by the regime)
    int INDICADOR_CRITERIO_APURACAO = 0;  // 1, 2, 9 or 0 (by the regime)
    int dtEmissaoNFCe = -1;               // 0 issue date, 1 date sent; no default

    // Throws ParametroInvalido for values no generation may start with,
    // before anything is written anywhere.
    void valida() const;
    // A rectifying file names the receipt of the file it replaces, whole.
    bool reciboValido() const { return tipo_escrituracao != 1 || numero_recibo_anterior.size() == kTamanhoRecibo; }
};

extern const char *const kMsgReciboInvalido;

// The activity codes the window offers ("0 - Industrial ou equiparada;" ...).
const QStringList &atividadesPreponderantes();
// The receipt is asked only of a rectifying file: a normal one has none.
QString reciboDoArquivo(const SpedPisCofinsParams &p);

// The company's tax regime (`configuracao.tpempresa`, one letter): R the
// non-cumulative, N the cumulative regime.
QString tpEmpresa(Database &db);
// The regime the file declares: R, or N for N and E (E is read as the
// cumulative regime). Any other letter throws ParametroInvalido naming the
// setting to fix, before anything is written: the file cannot declare its
// incidence (0110) without it.
QString regimeDaEmpresa(Database &db);
// Regimes whose block 0 declares only what the revenue documents (the
// generating CFOPs) bring: the cumulative one, and E taken like it.
bool restritoAosGeradores(const QString &tpempresa);

// The apportionment method of common credits and the cumulative-regime
// criterion, by the regime: R takes the method chosen (index 0 is "1") and
// no criterion; N (and E, read as N) no method and the criterion chosen; any
// other letter neither.
struct ValoresDoRegime {
    QString metodo_apropriacao;
    int INDICADOR_CRITERIO_APURACAO = 0;
};
ValoresDoRegime valoresDoRegime(const QString &tpempresa, int indiceApropriacao, int criterio);

} // namespace orvel::sped::piscofins
