#pragma once

#include "sped/common/GeracaoSped.h"
#include "sped/common/LineSink.h"
#include "sped/common/Progress.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace orvel::sped::piscofins {

class ArquivoDeEntrada;

// Merges the PIS/COFINS files each establishment produced on its own
// database into the one file of the company, from the text of the files
// alone. The head office's file (the first) gives the header and every block
// after C in its own register order (A, D, F, I, M, P, 1 as it has them);
// every file gives its establishment group of block 0 (0140 to 0450) and its
// documents of block C (C010 to C609); the chart of accounts (0500) comes
// from the last file. Block M's non-taxed revenue (M400/M410 for PIS,
// M800/M810 for COFINS) is the company's: summed over every file by CST,
// account and nature of revenue. 0111, 0990, C001, C990, M001, M990 and the
// whole of block 9 are worked out again.
//
// The inputs are read line by line, never held in memory: a first reading
// checks each one and notes where each register starts; the merge then reads
// only the runs it takes. There is no limit on the number of files or of
// register codes.
class TClassCompiladorSpedPisCofins {
public:
    explicit TClassCompiladorSpedPisCofins(const QStringList &arquivos);
    ~TClassCompiladorSpedPisCofins();

    // Checks every input before anything is written: it must be readable
    // Windows-1252 text (no UTF-8, no NUL byte) and a whole EFD Contribuições
    // file (0000 first, 9999 last, its block 9 agreeing with its lines), of
    // the head office's period, company and 0110, holding no establishment
    // another input holds. Throws ErroMostrado naming the first file that is
    // not. Runs once; compilar calls it when it was not called.
    void examina(const Progress &progresso = {});

    // Refuses, naming both, an output that is one of the inputs: the same
    // path, a link to it or another hard link of the same file. Writing there
    // would replace an establishment's file with the merge.
    void recusaSaidaSobreEntrada(const QString &saida) const;

    // Writes the merged file's lines to `destino`; returns their number.
    int compilar(LineSink &destino, const Progress &progresso = {});

private:
    std::vector<std::unique_ptr<ArquivoDeEntrada>> m_arquivos;
    bool m_examinados = false;
};

// Writes the merge into `saida`, in Windows-1252 with CR LF, and runs the
// structure check on the file written. The file appears only when complete;
// a bad input, an output that is an input, a cancel or a failed write leaves
// no file (and the inputs untouched). Throws ErroMostrado, FileError or
// GenerationCancelled.
ArquivoGerado gravaJuncao(TClassCompiladorSpedPisCofins &compilador, const QString &saida,
                          const Progress &progresso = {});
// The same for `arquivos` (the head office's first).
ArquivoGerado juntaArquivosPisCofins(const QStringList &arquivos, const QString &saida,
                                     const Progress &progresso = {});

} // namespace orvel::sped::piscofins
