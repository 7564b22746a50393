#pragma once

#include "reports/RelatorioPaginado.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class QLabel;
class QPagedPaintDevice;
class QPainter;
class QScrollArea;
class QSpinBox;

namespace orvel::gui {

// Paints the pages of a paged report: its header on every page, then the
// page's lines, each kind at its fixed height, with the same sizes in
// points on any device, so the screen, the printer and the PDF show the
// same pages.
class PintorDoRelatorio {
public:
    PintorDoRelatorio(const reports::RelatorioPaginado &relatorio, qreal dpi);

    // Page `indice` with the painter's origin at the printable area's corner.
    void desenha(QPainter &painter, int indice) const;

private:
    qreal pt(qreal pontos) const { return pontos * m_escala; }
    void desenhaCabecalho(QPainter &painter, int indice) const;
    void desenhaLinha(QPainter &painter, const reports::LinhaImpressa &linha, qreal y) const;
    void desenhaTabela(QPainter &painter, const reports::LinhaImpressa &linha, const QRectF &faixa) const;
    void desenhaFiltro(QPainter &painter, const reports::LinhaImpressa &linha, const QRectF &faixa) const;
    QRectF coluna(int primeira, int ultima, const QRectF &faixa) const;

    const reports::RelatorioPaginado &m_relatorio;
    qreal m_escala;
    QImage m_logo;
};

// A page as a picture of the whole sheet, at `dpi` dots per inch.
QImage imagemDaPagina(const reports::RelatorioPaginado &relatorio, int indice, qreal dpi);

// Every page on a printer or PDF writer (A4 portrait, 15 mm margins).
// `continua` is told each page printed and may stop the printing by
// returning false; returns whether every page was printed.
bool imprimeRelatorio(const reports::RelatorioPaginado &relatorio, QPagedPaintDevice &destino,
                      const std::function<bool(int)> &continua = {});

// The report as a PDF file, which appears only when complete. Throws
// FileError when it cannot be written; returns false, writing nothing, when
// `continua` stops it.
bool gravaRelatorioEmPdf(const reports::RelatorioPaginado &relatorio, const QString &arquivo,
                         const std::function<bool(int)> &continua = {});

// The print preview of a paged report: one page drawn at a time, whatever
// the report's size, with the page buttons, zoom, printing and the PDF
// export (both with their progress and "Cancelar").
class PreviewDoRelatorio : public QDialog {
    Q_OBJECT
public:
    PreviewDoRelatorio(std::shared_ptr<const reports::RelatorioPaginado> relatorio, QWidget *parent = nullptr);

    int paginaAtual() const { return m_atual; }
    int paginas() const { return m_relatorio->paginas(); }
    const QImage &imagemMostrada() const { return m_imagem; }

public slots:
    void mostraPagina(int indice);
    void imprime();
    void exportaPdf();

private:
    void zoom(qreal fator);
    bool comProgresso(const QString &texto, const std::function<bool(const std::function<bool(int)> &)> &trabalho);

    std::shared_ptr<const reports::RelatorioPaginado> m_relatorio;
    QScrollArea *m_rolagem = nullptr;
    QLabel *m_folha = nullptr;
    QSpinBox *m_numero = nullptr;
    QImage m_imagem;
    int m_atual = -1;
    qreal m_dpi = 96;
};

} // namespace orvel::gui
