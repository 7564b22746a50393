#pragma once

#include "Achado.h"

#include <QList>
#include <QString>

class QIODevice;

namespace orvel::sped {

// The structure check of a SPED file (EFD ICMS/IPI; any file type with its
// layout tables): reads the file once, line by line, in constant memory
// (only the codes declared in block 0 and the per-register counts are kept),
// and reports every problem found with its line number. The layout comes from
// the file's own header (0000: field count gives the file type, COD_VER the
// version).
class VerificadorSped {
public:
    explicit VerificadorSped(ReceptorDeAchados receptor);

    // Reads `origem` to its end; returns the number of lines read.
    qint64 verifica(QIODevice &origem);

private:
    ReceptorDeAchados m_receptor;
};

struct ResultadoVerificacao {
    qint64 linhas = 0;
    qint64 totalDeAchados = 0;
    QList<Achado> achados; // in line order; at most the limit asked for

    bool semProblemas() const { return totalDeAchados == 0; }
    // "Nenhum problema encontrado." or "N problemas encontrados."
    QString resumo() const;
};

// Checks the file at `caminho`. Keeps the first `limite` findings (counting
// all). Throws ErroMostrado with one Portuguese message when the file cannot
// be read.
ResultadoVerificacao verificaArquivoSped(const QString &caminho, int limite = 10000);

} // namespace orvel::sped
