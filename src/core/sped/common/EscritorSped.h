#pragma once

#include "LineSink.h"
#include "Progress.h"
#include "Resumo.h"
#include "SpedLine.h"

#include <QHash>
#include <QList>

namespace orvel::sped {

// Something that reads every line as it is written (a computation drawn
// from the file's own lines).
class ObservadorDeLinhas {
public:
    virtual ~ObservadorDeLinhas() = default;
    virtual void linha(const SpedLine &linha) = 0;
};

// The one writer every line of a SPED file passes through. It counts the
// lines per register and per block, so the x990 lines, the count table and
// block 9 all come from what was really written, never from hand-kept
// counts. It also checks for a cancel every few hundred lines, so a long
// register stops promptly.
class EscritorSped {
public:
    explicit EscritorSped(LineSink &destino, Progress progresso = {});

    void escreve(const SpedLine &linha);

    // Opens a block whose movement indicator is known only by what it
    // writes: the opening line goes out with IND_MOV "0" right before the
    // block's first line, or with "1" when the block closes without any.
    // `cabecalho` goes out right after an opening with data (the lines a
    // block writes only when it has movement, such as C010).
    void abreQuandoHouverLinhas(QChar letra, QList<SpedLine> cabecalho = {});
    // Writes the pending opening ("1": nothing came) before the closing line.
    void concluiAbertura();

    int linhasDoRegistro(const QString &codigo) const { return m_porRegistro.value(codigo, 0); }
    int linhasDoBloco(QChar letra) const;
    int total() const { return m_total; }
    const Progress &progresso() const { return m_progresso; }
    void setObservador(ObservadorDeLinhas *observador) { m_observador = observador; }

    // The count table in the file's register order. Throws std::logic_error
    // when a register that wrote lines is missing from the order (its lines
    // would be left out of block 9). Block 9's own registers are not part of
    // the table.
    Resumo resumo(const QStringList &ordem) const;

private:
    void escreveLinha(const SpedLine &linha);

    LineSink &m_destino;
    Progress m_progresso;
    QChar m_aberturaPendente;
    QList<SpedLine> m_cabecalhoPendente;
    ObservadorDeLinhas *m_observador = nullptr;
    QHash<QString, int> m_porRegistro;
    int m_total = 0;
};

} // namespace orvel::sped
