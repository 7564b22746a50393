/*
 * Every SPED line passes through one writer that sends it to the sink, shows it to the observer
 * and counts it per register and in total. A block's opening can wait until its first line settles
 * IND_MOV; resumo then turns the counts into the table block 9 reads.
 */
#include "EscritorSped.h"

#include <QSet>

namespace orvel::sped {

namespace {

constexpr int kLinhasEntreVerificacoes = 512;

} // namespace

EscritorSped::EscritorSped(LineSink &destino, Progress progresso)
    : m_destino(destino), m_progresso(std::move(progresso))
{
}

void EscritorSped::abreQuandoHouverLinhas(QChar letra, QList<SpedLine> cabecalho)
{
    // An opening still pending is closed first, as one without movement, so two blocks never share
    // the pending slot.
    concluiAbertura();
    m_aberturaPendente = letra;
    m_cabecalhoPendente = std::move(cabecalho);
}

void EscritorSped::concluiAbertura()
{
    if (m_aberturaPendente.isNull())
        return;
    const QChar letra = std::exchange(m_aberturaPendente, QChar());
    m_cabecalhoPendente.clear();
    escreveLinha(SpedLine(letra + QStringLiteral("001")).add(1));
}

void EscritorSped::escreve(const SpedLine &linha)
{
    if (!m_aberturaPendente.isNull()) {
        const QChar letra = std::exchange(m_aberturaPendente, QChar());
        escreveLinha(SpedLine(letra + QStringLiteral("001")).add(0));
        // The header is taken out and emptied, so it goes out once, right after the opening.
        for (const SpedLine &l : std::exchange(m_cabecalhoPendente, {}))
            escreveLinha(l);
    }
    escreveLinha(linha);
}

void EscritorSped::escreveLinha(const SpedLine &linha)
{
    // The check runs before the 1st, 513th, 1025th and so on line is written.
    if (m_total % kLinhasEntreVerificacoes == 0)
        m_progresso.verifica();
    m_destino.line(linha.text());
    if (m_observador)
        m_observador->linha(linha);
    // Keyed by the line's register; linhasDoBloco sums every key starting with the block letter.
    ++m_porRegistro[linha.registro()];
    ++m_total;
}

int EscritorSped::linhasDoBloco(QChar letra) const
{
    int soma = 0;
    for (auto it = m_porRegistro.cbegin(); it != m_porRegistro.cend(); ++it)
        if (it.key().startsWith(letra))
            soma += it.value();
    return soma;
}

Resumo EscritorSped::resumo(const QStringList &ordem) const
{
    const QSet<QString> naOrdem(ordem.cbegin(), ordem.cend());
    for (auto it = m_porRegistro.cbegin(); it != m_porRegistro.cend(); ++it)
        if (!it.key().startsWith(u'9') && !naOrdem.contains(it.key()))
            throw std::logic_error(QStringLiteral("O registro %1 foi escrito mas não está na tabela de contagem.")
                                       .arg(it.key())
                                       .toStdString());
    Resumo table;
    table.reserve(ordem.size() + 1);
    for (const QString &codigo : ordem)
        table.append({u'|' + codigo, QStringLiteral("|%1|").arg(linhasDoRegistro(codigo))});
    table.append({QStringLiteral("0"), QStringLiteral("0")});
    return table;
}

} // namespace orvel::sped
