#include "Bloco9.h"

namespace orvel::sped {

void TBloco9::Gerar(const Resumo &vetor, LineSink &sink)
{
    QStringList linhas9900;
    int linhasDoArquivo = 0;
    for (const TResumo &row : vetor) {
        if (row.Registro == u"0")
            break;
        const int quantidade = quantidadeDe(row);
        linhasDoArquivo += quantidade;
        if (quantidade > 0)
            linhas9900 << SpedLine(QStringLiteral("9900")).add(registroDe(row)).add(quantidade).text();
    }
    // The 9900 lines of block 9 itself; the one for 9900 counts the final
    // number of 9900 lines, itself and the two after it included.
    linhas9900 << SpedLine(QStringLiteral("9900")).add("9001").add(1).text();
    const int total9900 = int(linhas9900.size()) + 3;
    linhas9900 << SpedLine(QStringLiteral("9900")).add("9900").add(total9900).text();
    linhas9900 << SpedLine(QStringLiteral("9900")).add("9990").add(1).text();
    linhas9900 << SpedLine(QStringLiteral("9900")).add("9999").add(1).text();

    m_cont_linhas = 1 + int(linhas9900.size()) + 2;
    sink.line(SpedLine(QStringLiteral("9001")).add(0).text());
    for (const QString &l : linhas9900)
        sink.line(l);
    sink.line(SpedLine(QStringLiteral("9990")).add(m_cont_linhas).text());
    sink.line(SpedLine(QStringLiteral("9999")).add(m_cont_linhas + linhasDoArquivo).text());
}

} // namespace orvel::sped
