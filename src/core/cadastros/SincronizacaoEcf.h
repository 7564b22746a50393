#pragma once

#include "db/Database.h"
#include "sped/common/Progress.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace orvel::cadastros {

class ProcedimentosEcf;

// The options of the synchronisation ("Importar / Sincronizar"); the number
// is what the coupon item procedure receives as `tipo`.
QStringList opcoesSincronizacaoEcf();
constexpr int kOpcaoSoReducaoZ = 0;
constexpr int kOpcaoInserirSpedNaoSalvas = 5;

struct ParametrosSincronizacaoEcf {
    QStringList arquivos;        // memory files, read in this order
    int opcao = kOpcaoInserirSpedNaoSalvas;
    bool apagaAntigos = false;   // option 5: drop the days' items before reading them again
    int cdUsuario = 0;           // for the event log
};

// A line that could not be stored, and why.
struct LinhaRecusada {
    QString arquivo;
    int linha = 0; // 1-based; 0 for the file as a whole
    QString motivo;
};

// What a run did. Lines refused do not stop it; `avisos` tells what was
// stored with a decision the file left open (a coupon with a zero subtotal,
// a means of payment outside the table).
struct ResumoSincronizacaoEcf {
    int arquivos = 0, linhas = 0, reducoes = 0, totalizadores = 0, cupons = 0, itens = 0, pagamentos = 0;
    int itensSemCupom = 0;
    QList<LinhaRecusada> recusadas;
    QStringList avisos;
    bool ok() const { return recusadas.isEmpty(); }
    // The summary as the window and the command line show it.
    QStringList texto() const;
};

// The files of a synchronisation: each path that is a file, and the files
// (not the sub-folders) of each path that is a folder, in name order.
QStringList arquivosDaMemoriaEcf(const QStringList &caminhos);

// Messages of the run.
extern const char *const kMsgSelecioneArquivo;
extern const char *const kMsgArquivoInvalido;
extern const char *const kMsgFinalDoProcesso;

// Reads the printers' memory files and hands their Z-reductions (E12, with
// the grand total of the E11 before them), partial totals (E13) and coupon
// items (E15, with their coupon E14 and payments E21) to the reduction
// procedures, as the window's option asks. Each line is its own unit of
// work (a refused line rolls back alone and is listed); coupons are found
// by printer serial and COO, so two printers sharing a COO never mix.
// `mensagem` receives the status lines as the run goes; progress goes from
// 0 to 100 exactly; a cancel throws from between two lines. Throws
// ErroMostrado when no file was given or one cannot be read.
ResumoSincronizacaoEcf sincronizaEcf(Database &db, ProcedimentosEcf &procedimentos,
                                     const ParametrosSincronizacaoEcf &parametros, const sped::Progress &progresso,
                                     const std::function<void(const QString &)> &mensagem = {});

} // namespace orvel::cadastros
