#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace orvel::reports {

// A line of a report printed as tables: each kind has a fixed height, so
// the pages are decided once, as the lines are written, the same for the
// screen, the printer and the PDF.
enum class TipoDeLinha : quint8 {
    Filtro,    // the first page's filter lines
    Grupo,     // a group's title ("CFOP: 5102")
    Subgrupo,  // a group inside it ("CST: 01")
    Colunas,   // the column headings of the table that follows
    Detalhe,   // one row of the table
    Soma,      // a group's sums
    TotalGeral // the report's grand total
};

struct LinhaImpressa {
    TipoDeLinha tipo = TipoDeLinha::Detalhe;
    QStringList celulas;
    quint32 apagadas = 0; // bit i: cell i printed in grey (a filter not in use)

    bool apagada(int celula) const { return apagadas & (1u << celula); }
};

// Sizes in points (1/72 inch): the printable area (A4 portrait less 15 mm
// margins), the header at the top of each page and the body under it.
struct MedidasDaPagina {
    qreal largura = 510.24;
    qreal altura = 756.85;
    qreal cabecalho = 96;

    qreal corpo() const { return altura - cabecalho; }
    static qreal alturaDe(TipoDeLinha tipo);
};

// What every page's header shows.
struct CabecalhoDoRelatorio {
    QString titulo;
    QString empresa;   // trade name, in bold
    QStringList dados; // address, CNPJ, telephone, e-mail
    QDateTime impressao;
    QByteArray logo;   // a picture (JPEG or bitmap); empty: none
};

// A report laid out on pages while its lines are written, without holding
// them: each finished page goes to a temporary file, so memory stays the
// same for a store's month of any size, and a page is read back when it is
// shown or printed. A line never splits across pages; titles and column
// headings stay with the line after them, and a table that goes on to a
// new page repeats its column headings there.
class RelatorioPaginado {
public:
    // Widths of the table's columns, in hundredths of the page's width; the
    // first `colunasDeTexto` hold text (the others amounts, to the right),
    // and a sum's label spans them.
    RelatorioPaginado(CabecalhoDoRelatorio cabecalho, QList<int> larguras, int colunasDeTexto,
                      const MedidasDaPagina &medidas = {});
    ~RelatorioPaginado();
    RelatorioPaginado(const RelatorioPaginado &) = delete;
    RelatorioPaginado &operator=(const RelatorioPaginado &) = delete;

    // Both throw FileError when the temporary file cannot be written;
    // `termina` closes the last page.
    void acrescenta(const LinhaImpressa &linha);
    void termina();

    int paginas() const { return int(m_paginas.size()); }
    // Throws FileError when the page cannot be read back: a page is never
    // shown or printed empty in its place.
    QList<LinhaImpressa> pagina(int indice) const;
    const CabecalhoDoRelatorio &cabecalho() const { return m_cabecalho; }
    const QList<int> &larguras() const { return m_larguras; }
    int colunasDeTexto() const { return m_colunasDeTexto; }
    const MedidasDaPagina &medidas() const { return m_medidas; }

private:
    static bool mantemComASeguinte(TipoDeLinha tipo);
    qreal altura(const QList<LinhaImpressa> &linhas) const;
    void poe(const QList<LinhaImpressa> &linhas);
    void fechaPagina();

    struct Trecho {
        qint64 inicio;
        qint64 tamanho;
    };

    CabecalhoDoRelatorio m_cabecalho;
    QList<int> m_larguras;
    int m_colunasDeTexto;
    MedidasDaPagina m_medidas;
    QList<LinhaImpressa> m_aberta;    // the page being filled
    qreal m_ocupado = 0;
    QList<LinhaImpressa> m_esperando; // titles waiting for the line they head
    LinhaImpressa m_colunas;          // the open table's headings
    bool m_temColunas = false;
    std::FILE *m_arquivo = nullptr;
    QList<Trecho> m_paginas;
    mutable QMutex m_leitura;
};

} // namespace orvel::reports
