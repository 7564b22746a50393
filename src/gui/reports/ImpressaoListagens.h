#pragma once

#include "reports/Listagem.h"

class QPagedPaintDevice;
class QWidget;

namespace orvel::gui {

// Lays the lists out on pages (A4 portrait on a PDF) with QTextDocument and
// paints them with QPainter on a printer or PDF writer, "Página n de m" at
// the foot of each page.
void imprimeListagens(const reports::DocumentoListagens &documento, QPagedPaintDevice &destino);

// Writes the lists as a PDF file; the file appears only when complete.
// Throws FileError when it cannot be written.
void gravaListagensEmPdf(const reports::DocumentoListagens &documento, const QString &arquivo);

// Where printed lists go: the print preview (with "Exportar PDF..."), or
// whatever a test installs instead.
class VisualizadorDeImpressao {
public:
    virtual ~VisualizadorDeImpressao() = default;
    virtual void mostra(QWidget *parent, const reports::DocumentoListagens &documento) = 0;
};

VisualizadorDeImpressao &visualizadorDeImpressao();
void setVisualizadorDeImpressao(VisualizadorDeImpressao *substituto); // null restores the preview

} // namespace orvel::gui
