#pragma once

#include "Achado.h"

#include <QList>
#include <QString>

class QIODevice;

namespace orvel::sped {

// The check of a SPED file (EFD ICMS/IPI, EFD Contribuições; any file type
// with its layout tables): structure, fields, domains and the layout's
// arithmetic. Reads the file once, line by line, in bounded memory (only the
// codes declared in block 0, the per-register counts and the open document
// are kept), and reports every problem found with its line number and its
// severity. The layout comes from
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
    qint64 erros = 0; // the other findings are warnings
    QList<Achado> achados; // in line order; at most the limit asked for

    bool semProblemas() const { return totalDeAchados == 0; }
    // Only warnings, or nothing: the authorities' validator takes the file.
    bool semErros() const { return erros == 0; }
    // "Nenhum problema encontrado.", "1 erro encontrado.", "3 avisos
    // encontrados.", "2 erros e 1 aviso encontrados."
    QString resumo() const;
};

// Checks the file at `caminho`. Keeps the first `limite` findings (counting
// all). Throws ErroMostrado with one Portuguese message when the file cannot
// be read.
ResultadoVerificacao verificaArquivoSped(const QString &caminho, int limite = 10000);

} // namespace orvel::sped
