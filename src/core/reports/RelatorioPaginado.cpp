/*
 * Lays out report lines on pages as they arrive and keeps finished pages in a temporary file.
 * acrescenta holds group titles, subgroup titles and column headings in m_esperando until the next
 * line, then places the whole block. When the block does not fit the body height, fechaPagina
 * writes the open page to the end of the file with QDataStream and records its offset and size in
 * m_paginas. The block then starts a new page, with the open table's headings before it when it
 * continues a table. termina places leftover lines and closes the last page. pagina reads one page
 * back under the same mutex that fechaPagina holds while writing.
 */
#include "RelatorioPaginado.h"

#include "erros/Erros.h"

#include <QDataStream>
#include <QIODevice>
#include <QMutexLocker>

#include <algorithm>

namespace orvel::reports {

namespace {

const char *const kFalhaTemporaria = "Não foi possível gravar o arquivo temporário do relatório.";
const char *const kFalhaDeLeitura = "Não foi possível ler o arquivo temporário do relatório.";

} // namespace

// Fixed heights in points; the final return covers any value outside the enum, such as a kind byte
// read back that names no kind.
qreal MedidasDaPagina::alturaDe(TipoDeLinha tipo)
{
    switch (tipo) {
    case TipoDeLinha::Filtro:
        return 13;
    case TipoDeLinha::Grupo:
        return 22;
    case TipoDeLinha::Subgrupo:
        return 15;
    case TipoDeLinha::Colunas:
        return 13;
    case TipoDeLinha::Detalhe:
        return 11.5;
    case TipoDeLinha::Soma:
        return 13;
    case TipoDeLinha::TotalGeral:
        return 24;
    }
    return 13;
}

RelatorioPaginado::RelatorioPaginado(CabecalhoDoRelatorio cabecalho, QList<int> larguras, int colunasDeTexto,
                                     const MedidasDaPagina &medidas)
    : m_cabecalho(std::move(cabecalho)), m_larguras(std::move(larguras)), m_colunasDeTexto(colunasDeTexto),
      m_medidas(medidas), m_arquivo(std::tmpfile())
{
    // tmpfile() returns null on failure; throwing here means an object that was built always has
    // an open file.
    if (!m_arquivo)
        throw FileError(QString::fromUtf8(kFalhaTemporaria));
}

RelatorioPaginado::~RelatorioPaginado()
{
    std::fclose(m_arquivo); // a file of tmpfile() is gone when closed
}

bool RelatorioPaginado::mantemComASeguinte(TipoDeLinha tipo)
{
    return tipo == TipoDeLinha::Grupo || tipo == TipoDeLinha::Subgrupo || tipo == TipoDeLinha::Colunas;
}

qreal RelatorioPaginado::altura(const QList<LinhaImpressa> &linhas) const
{
    qreal total = 0;
    for (const LinhaImpressa &l : linhas)
        total += MedidasDaPagina::alturaDe(l.tipo);
    return total;
}

void RelatorioPaginado::acrescenta(const LinhaImpressa &linha)
{
    // A new group or the grand total ends the open table, so its headings are not repeated past
    // that point.
    if (linha.tipo == TipoDeLinha::Grupo || linha.tipo == TipoDeLinha::TotalGeral)
        m_temColunas = false;
    if (linha.tipo == TipoDeLinha::Colunas) {
        m_colunas = linha;
        m_temColunas = true;
    }
    if (mantemComASeguinte(linha.tipo)) {
        m_esperando.append(linha);
        return;
    }
    QList<LinhaImpressa> bloco = m_esperando;
    bloco.append(linha);
    m_esperando.clear();
    // The test needs a non-empty page, so a block taller than the body goes onto an empty page
    // without another break. Example: the body is 756.85 − 96 = 660.85; with 650 used, a 11.5
    // detail would make 661.5, so it starts a new page with the headings first (13 + 11.5 = 24.5).
    // A new CFOP block of 22 + 15 + 13 + 11.5 = 61.5 moves as a whole.
    if (!m_aberta.isEmpty() && m_ocupado + altura(bloco) > m_medidas.corpo()) {
        fechaPagina();
        const bool temTitulos = std::any_of(bloco.cbegin(), bloco.cend(), [](const LinhaImpressa &l) {
            return l.tipo == TipoDeLinha::Colunas;
        });
        // Only detail and sum lines continue a table, and a block that brings its own headings
        // does not get a second copy.
        const bool continuaTabela = m_temColunas && !temTitulos
            && (linha.tipo == TipoDeLinha::Detalhe || linha.tipo == TipoDeLinha::Soma);
        if (continuaTabela)
            bloco.prepend(m_colunas);
    }
    poe(bloco);
}

void RelatorioPaginado::poe(const QList<LinhaImpressa> &linhas)
{
    m_aberta.append(linhas);
    m_ocupado += altura(linhas);
}

void RelatorioPaginado::fechaPagina()
{
    QByteArray dados;
    {
        QDataStream saida(&dados, QIODevice::WriteOnly);
        // Page record: the line count, then for each line its kind as one byte, its cells and its
        // grey bits; pagina reads them back in this order.
        saida << quint32(m_aberta.size());
        for (const LinhaImpressa &l : m_aberta)
            saida << quint8(l.tipo) << l.celulas << l.apagadas;
    }
    // Both this method and pagina seek on the same FILE, so the lock keeps a seek and write from
    // interleaving with a seek and read.
    QMutexLocker trava(&m_leitura);
    // Seeks to the end because pagina may have left the position elsewhere.
    if (std::fseek(m_arquivo, 0, SEEK_END) != 0)
        throw FileError(QString::fromUtf8(kFalhaTemporaria));
    const long inicio = std::ftell(m_arquivo);
    if (inicio < 0 || std::fwrite(dados.constData(), 1, size_t(dados.size()), m_arquivo) != size_t(dados.size()))
        throw FileError(QString::fromUtf8(kFalhaTemporaria));
    m_paginas.append({inicio, dados.size()});
    // Cleared only after a successful write; when the write throws, the open page stays as it was.
    m_aberta.clear();
    m_ocupado = 0;
}

void RelatorioPaginado::termina()
{
    // Titles still waiting go straight onto the open page, with no height test.
    if (!m_esperando.isEmpty()) {
        poe(m_esperando);
        m_esperando.clear();
    }
    if (!m_aberta.isEmpty())
        fechaPagina();
    // fflush reports a failed buffered write here as a FileError.
    if (std::fflush(m_arquivo) != 0)
        throw FileError(QString::fromUtf8(kFalhaTemporaria));
}

QList<LinhaImpressa> RelatorioPaginado::pagina(int indice) const
{
    // An index out of range gives an empty list, not an exception.
    if (indice < 0 || indice >= m_paginas.size())
        return {};
    const Trecho trecho = m_paginas.at(indice);
    QByteArray dados(trecho.tamanho, Qt::Uninitialized);
    {
        // Only the file access is locked; decoding runs after the lock is released.
        QMutexLocker trava(&m_leitura);
        if (std::fseek(m_arquivo, long(trecho.inicio), SEEK_SET) != 0
            || std::fread(dados.data(), 1, size_t(dados.size()), m_arquivo) != size_t(dados.size()))
            throw FileError(QString::fromUtf8(kFalhaDeLeitura));
    }
    QDataStream entrada(dados);
    quint32 quantas = 0;
    entrada >> quantas;
    QList<LinhaImpressa> linhas;
    linhas.reserve(qsizetype(quantas));
    // The loop stops at the first stream error, and the status check after it throws, so a
    // truncated page is never returned in part.
    for (quint32 i = 0; i < quantas && entrada.status() == QDataStream::Ok; ++i) {
        quint8 tipo = 0;
        LinhaImpressa l;
        entrada >> tipo >> l.celulas >> l.apagadas;
        l.tipo = TipoDeLinha(tipo);
        linhas.append(l);
    }
    if (entrada.status() != QDataStream::Ok)
        throw FileError(QString::fromUtf8(kFalhaDeLeitura));
    return linhas;
}

} // namespace orvel::reports
