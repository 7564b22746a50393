#include "Bloco9.h"

#include <stdexcept>

namespace orvel::sped {

int TBloco9::Gerar(const Resumo &vetor, EscritorSped &escritor)
{
    QList<SpedLine> linhas9900;
    int linhasDoArquivo = 0;
    for (const TResumo &row : vetor) {
        if (row.Registro == u"0")
            break;
        const int quantidade = quantidadeDe(row);
        linhasDoArquivo += quantidade;
        if (quantidade > 0)
            linhas9900 << SpedLine(QStringLiteral("9900")).add(registroDe(row)).add(quantidade);
    }
    // The 9900 lines of block 9 itself; the one for 9900 counts the final
    // number of 9900 lines, itself and the two after it included.
    linhas9900 << SpedLine(QStringLiteral("9900")).add("9001").add(1);
    const int total9900 = int(linhas9900.size()) + 3;
    linhas9900 << SpedLine(QStringLiteral("9900")).add("9900").add(total9900);
    linhas9900 << SpedLine(QStringLiteral("9900")).add("9990").add(1);
    linhas9900 << SpedLine(QStringLiteral("9900")).add("9999").add(1);

    const int linhasDoBloco = 1 + int(linhas9900.size()) + 2;
    escritor.escreve(SpedLine(QStringLiteral("9001")).add(0));
    for (const SpedLine &l : std::as_const(linhas9900))
        escritor.escreve(l);
    escritor.escreve(SpedLine(QStringLiteral("9990")).add(linhasDoBloco));
    const int total = linhasDoBloco + linhasDoArquivo;
    escritor.escreve(SpedLine(QStringLiteral("9999")).add(total));
    return total;
}

int concluiArquivo(TBloco9 &bloco9, EscritorSped &escritor, const QStringList &ordem, const Progress &progresso,
                   int percentualDaTabela)
{
    const Resumo resumo = escritor.resumo(ordem);
    progresso.at(percentualDaTabela);
    // Block 9 counts from the table, the writer counted the lines: they can
    // only differ if a line went around the count.
    if (bloco9.Gerar(resumo, escritor) != escritor.total())
        throw std::logic_error("O total do registro 9999 difere das linhas escritas.");
    progresso.at(100);
    return escritor.total();
}

} // namespace orvel::sped
