#pragma once

#include "reports/Listagem.h"
#include "reports/RelatorioPaginado.h"

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QWidget;

namespace orvel::gui {

// Lays a document out on pages (A4 portrait on a PDF) with QTextDocument
// and paints it with QPainter on a printer or PDF writer: its header at the
// top of each page, its body in between, its foot line ("Página n de m" for
// the lists) at the bottom.
void imprimeDocumento(const reports::DocumentoImpresso &documento, QPagedPaintDevice &destino);
void imprimeListagens(const reports::DocumentoListagens &documento, QPagedPaintDevice &destino);

// Writes the document as a PDF file; the file appears only when complete.
// Throws FileError when it cannot be written.
void gravaEmPdf(const reports::DocumentoImpresso &documento, const QString &arquivo);
void gravaListagensEmPdf(const reports::DocumentoListagens &documento, const QString &arquivo);

// "Exportar PDF...": asks where (a name without ".pdf" gets it), writes
// the PDF and says where it went.
QString comExtensaoPdf(const QString &arquivo);
void exportaDocumentoEmPdf(QWidget *parent, const reports::DocumentoImpresso &documento);
// The same for any writer: `grava` writes the file chosen and returns
// false when the clerk stopped it (nothing is said then).
void exportaEmPdf(QWidget *parent, const QString &titulo, const std::function<bool(const QString &)> &grava);

// Where printed documents go: the print preview (with "Exportar PDF..."),
// or whatever a test installs instead.
class VisualizadorDeImpressao {
public:
    virtual ~VisualizadorDeImpressao() = default;
    virtual void mostra(QWidget *parent, const reports::DocumentoImpresso &documento) = 0;
    virtual void mostra(QWidget *parent, std::shared_ptr<const reports::RelatorioPaginado> relatorio) = 0;
};

VisualizadorDeImpressao &visualizadorDeImpressao();
void setVisualizadorDeImpressao(VisualizadorDeImpressao *substituto); // null restores the preview

} // namespace orvel::gui
