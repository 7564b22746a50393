/*
 * Paints a DocumentoImpresso (HTML header, body and foot line) onto paged devices, writes it to
 * PDF files and shows it in a print preview that has an export action. imprimeDocumento lays the
 * body out with QTextDocument at the device's resolution, cuts it into page-sized slices and
 * paints the header, the slice and the foot line on each page. The preview, gravaEmPdf and the
 * listagens wrappers all go through it. exportaEmPdf is the shared save flow: it proposes a name
 * in the last folder used, runs the given writer and reports the outcome.
 */
#include "ImpressaoListagens.h"

#include "ImpressaoPaginada.h"

#include "config/GravacaoSegura.h"
#include "erros/Erros.h"
#include "app/DialogoDeArquivos.h"
#include "app/Prompter.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>

namespace orvel::gui {

namespace {

// Shared by the preview printer and by gravaEmPdf's QPdfWriter.
constexpr int kResolucao = 300;

// A4 portrait with 15 mm on every side, applied to both the preview printer and the PDF writer so
// they get the same printable area.
void preparaPagina(QPagedPaintDevice &destino)
{
    destino.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
}

class PreviewDeImpressao : public VisualizadorDeImpressao {
public:
    // The lambdas hold documento by reference; they run only while dialogo.exec() blocks inside
    // this call.
    void mostra(QWidget *parent, const reports::DocumentoImpresso &documento) override
    {
        QPrinter printer(QPrinter::HighResolution);
        // The resolution of the PDF export: the same layout, the same pages.
        printer.setResolution(kResolucao);
        preparaPagina(printer);
        printer.setDocName(documento.titulo);
        QPrintPreviewDialog dialogo(&printer, parent);
        dialogo.setWindowTitle(documento.titulo);
        // paintRequested is emitted whenever the preview regenerates its pages or prints, and each
        // time the whole document is painted again.
        QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                         [&documento](QPrinter *p) { imprimeDocumento(documento, *p); });
        // The action goes on the first QToolBar found in the dialog; without one, no export button
        // appears.
        if (auto *barra = dialogo.findChild<QToolBar *>()) {
            QAction *pdf = barra->addAction(QStringLiteral("Exportar PDF..."));
            pdf->setObjectName(QStringLiteral("actExportarPdf"));
            QObject::connect(pdf, &QAction::triggered, &dialogo, [&dialogo, &documento] { exportaPdf(&dialogo, documento); });
        }
        dialogo.exec();
    }

    void mostra(QWidget *parent, std::shared_ptr<const reports::RelatorioPaginado> relatorio) override
    {
        // Paginated reports use their own preview dialog rather than QPrintPreviewDialog.
        PreviewDoRelatorio(std::move(relatorio), parent).exec();
    }

private:
    static void exportaPdf(QWidget *parent, const reports::DocumentoImpresso &documento)
    {
        exportaDocumentoEmPdf(parent, documento);
    }
};

// Null unless a substitute is installed; while set, visualizadorDeImpressao returns it instead of
// the static preview.
VisualizadorDeImpressao *g_substituto = nullptr;
// Key under which ultimaPasta and lembraPasta keep the last PDF export folder.
const char *const kPastaDoPdf = "Pastas/Pdf";

// Replaces every placeholder: "Página {pagina} de {paginas}" with 2 and 5 gives "Página 2 de 5".
QString numerada(QString texto, int pagina, int paginas)
{
    return texto.replace(QStringLiteral("{pagina}"), QString::number(pagina))
        .replace(QStringLiteral("{paginas}"), QString::number(paginas));
}

// A piece of HTML laid out at the device's resolution (so point sizes print
// as points), `largura` wide, with the document's picture at hand.
void preparaTexto(QTextDocument &texto, const QString &html, const reports::DocumentoImpresso &documento,
                  QPagedPaintDevice &destino, qreal largura)
{
    // The paint device is set before the HTML so fonts and text width are measured in the device's
    // own units.
    texto.documentLayout()->setPaintDevice(&destino);
    // The picture is registered as imagem:logo for the HTML to reference; with no image bytes that
    // resource is simply absent.
    if (!documento.imagem.isEmpty())
        texto.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("imagem:logo")),
                          QImage::fromData(documento.imagem));
    texto.setHtml(html);
    texto.setTextWidth(largura);
}

} // namespace

void imprimeDocumento(const reports::DocumentoImpresso &documento, QPagedPaintDevice &destino)
{
    QPainter painter(&destino);
    const QRectF area = painter.viewport();
    QTextDocument cabecalho;
    // The header is first laid out with 9999 for both numbers, so its measured height covers the
    // widest page numbers; each page sets its real text again in the loop.
    preparaTexto(cabecalho, numerada(documento.cabecalhoDePagina, 9999, 9999), documento, destino, area.width());
    // An empty header or foot template reserves no height.
    const qreal alturaDoCabecalho = documento.cabecalhoDePagina.isEmpty() ? 0 : cabecalho.size().height();
    const qreal rodape = documento.rodapeDePagina.isEmpty() ? 0 : QFontMetricsF(painter.font(), &destino).height() * 2;
    QTextDocument corpo;
    preparaTexto(corpo, documento.corpo, documento, destino, area.width());
    // Each body slice is the viewport minus header and foot: a 3000-tall area with a 300 header
    // and a 100 foot gives 2600 per page.
    const QSizeF pagina(area.width(), area.height() - alturaDoCabecalho - rodape);
    corpo.setPageSize(pagina);
    // The page count comes from the body layout after setPageSize and decides how many pages are
    // painted.
    const int paginas = corpo.pageCount();
    for (int i = 0; i < paginas; ++i) {
        // newPage is called only between pages, so no blank sheet comes before the first.
        if (i > 0)
            destino.newPage();
        if (alturaDoCabecalho > 0) {
            preparaTexto(cabecalho, numerada(documento.cabecalhoDePagina, i + 1, paginas), documento, destino,
                         area.width());
            cabecalho.drawContents(&painter);
        }
        painter.save();
        // Shifts slice i to the top of the body area: for i=1 with a 2600 slice and a 300 header,
        // translate is -2300, so body content at y 2600 lands at y 300.
        painter.translate(0, alturaDoCabecalho - i * pagina.height());
        corpo.drawContents(&painter, QRectF(QPointF(0, i * pagina.height()), pagina));
        painter.restore();
        // The foot text is right-aligned at the bottom of the band below the slice.
        if (rodape > 0)
            painter.drawText(QRectF(0, alturaDoCabecalho + pagina.height(), area.width(), rodape),
                             Qt::AlignRight | Qt::AlignBottom, numerada(documento.rodapeDePagina, i + 1, paginas));
    }
}

void imprimeListagens(const reports::DocumentoListagens &documento, QPagedPaintDevice &destino)
{
    imprimeDocumento(reports::documentoDasListagens(documento), destino);
}

void gravaEmPdf(const reports::DocumentoImpresso &documento, const QString &arquivo)
{
    QSaveFile saida(arquivo);
    // One message serves both the open and the commit failure, followed by a carriage return and
    // the file's failure description.
    const QString erro = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(arquivo));
    if (!abreParaGravar(saida))
        throw FileError(erro + u'\r' + descricaoFalha(saida));
    {
        QPdfWriter pdf(&saida);
        pdf.setResolution(kResolucao);
        pdf.setTitle(documento.titulo);
        pdf.setCreator(QStringLiteral("Orvel Fiscal"));
        preparaPagina(pdf);
        imprimeDocumento(documento, pdf);
    }
    if (!concluiGravacao(saida))
        throw FileError(erro + u'\r' + descricaoFalha(saida));
}

void gravaListagensEmPdf(const reports::DocumentoListagens &documento, const QString &arquivo)
{
    gravaEmPdf(reports::documentoDasListagens(documento), arquivo);
}

QString comExtensaoPdf(const QString &arquivo)
{
    // An empty name, as from a cancelled dialog, stays empty; the test ignores case, so "x.PDF" is
    // kept and "x" becomes "x.pdf".
    if (arquivo.isEmpty() || arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return arquivo;
    return arquivo + QStringLiteral(".pdf");
}

void exportaDocumentoEmPdf(QWidget *parent, const reports::DocumentoImpresso &documento)
{
    // This writer never answers false: it either finishes or throws.
    exportaEmPdf(parent, documento.titulo, [&documento](const QString &arquivo) {
        gravaEmPdf(documento, arquivo);
        return true;
    });
}

void exportaEmPdf(QWidget *parent, const QString &titulo, const std::function<bool(const QString &)> &grava)
{
    const QString pasta = ultimaPasta(QLatin1String(kPastaDoPdf), QDir::homePath());
    // The title becomes the proposed name with runs of whitespace collapsed and slashes turned
    // into dashes ("A/B  lista" gives "A-B lista"); a blank title falls back to relatorio.pdf.
    QString nome = titulo.simplified();
    nome.replace(u'/', u'-');
    const QString arquivo = comExtensaoPdf(dialogoDeArquivos().salvaComo(
        parent, QStringLiteral("Exportar PDF"), QStringLiteral("Arquivos PDF (*.pdf)"),
        QDir(pasta).filePath(nome.isEmpty() ? QStringLiteral("relatorio.pdf") : nome + QStringLiteral(".pdf"))));
    // An empty path means the save dialog was cancelled.
    if (arquivo.isEmpty())
        return;
    try {
        // A false from the writer ends quietly: no folder is remembered and no message is shown.
        if (!grava(arquivo))
            return;
    } catch (...) {
        prompter().error(parent, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    // The folder is remembered only after a write that succeeded.
    lembraPasta(QLatin1String(kPastaDoPdf), arquivo);
    prompter().information(parent, QStringLiteral("Informação"),
                           QStringLiteral("PDF salvo em %1").arg(QDir::toNativeSeparators(arquivo)));
}

VisualizadorDeImpressao &visualizadorDeImpressao()
{
    // Built once, on first use.
    static PreviewDeImpressao preview;
    return g_substituto ? *g_substituto : preview;
}

void setVisualizadorDeImpressao(VisualizadorDeImpressao *substituto)
{
    g_substituto = substituto;
}

} // namespace orvel::gui
