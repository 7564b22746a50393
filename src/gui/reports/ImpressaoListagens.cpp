#include "ImpressaoListagens.h"

#include "app/Erros.h"
#include "app/Prompter.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QToolBar>

namespace orvel::gui {

namespace {

void preparaPagina(QPagedPaintDevice &destino)
{
    destino.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
}

class PreviewDeImpressao : public VisualizadorDeImpressao {
public:
    void mostra(QWidget *parent, const reports::DocumentoListagens &documento) override
    {
        QPrinter printer(QPrinter::HighResolution);
        preparaPagina(printer);
        printer.setDocName(documento.cabecalho);
        QPrintPreviewDialog dialogo(&printer, parent);
        dialogo.setWindowTitle(documento.cabecalho);
        QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                         [&documento](QPrinter *p) { imprimeListagens(documento, *p); });
        if (auto *barra = dialogo.findChild<QToolBar *>()) {
            QAction *pdf = barra->addAction(QStringLiteral("Exportar PDF..."));
            pdf->setObjectName(QStringLiteral("actExportarPdf"));
            QObject::connect(pdf, &QAction::triggered, &dialogo, [&dialogo, &documento] { exportaPdf(&dialogo, documento); });
        }
        dialogo.exec();
    }

private:
    static void exportaPdf(QWidget *parent, const reports::DocumentoListagens &documento)
    {
        const QString arquivo = QFileDialog::getSaveFileName(parent, QStringLiteral("Exportar PDF"), QDir::homePath(),
                                                             QStringLiteral("Arquivos PDF (*.pdf)"));
        if (arquivo.isEmpty())
            return;
        try {
            gravaListagensEmPdf(documento, arquivo);
        } catch (...) {
            prompter().error(parent, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        }
    }
};

VisualizadorDeImpressao *g_substituto = nullptr;

} // namespace

void imprimeListagens(const reports::DocumentoListagens &documento, QPagedPaintDevice &destino)
{
    QTextDocument texto;
    // Laid out at the device's resolution, so point sizes print as points.
    texto.documentLayout()->setPaintDevice(&destino);
    texto.setHtml(reports::htmlDasListagens(documento));
    QPainter painter(&destino);
    const QRectF area = painter.viewport();
    const qreal rodape = QFontMetricsF(painter.font(), &destino).height() * 2;
    const QSizeF pagina(area.width(), area.height() - rodape);
    texto.setPageSize(pagina);
    const int paginas = texto.pageCount();
    for (int i = 0; i < paginas; ++i) {
        if (i > 0)
            destino.newPage();
        painter.save();
        painter.translate(0, -i * pagina.height());
        texto.drawContents(&painter, QRectF(QPointF(0, i * pagina.height()), pagina));
        painter.restore();
        painter.drawText(QRectF(0, pagina.height(), area.width(), rodape), Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas));
    }
}

void gravaListagensEmPdf(const reports::DocumentoListagens &documento, const QString &arquivo)
{
    QSaveFile saida(arquivo);
    const QString erro = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(arquivo));
    if (!saida.open(QIODevice::WriteOnly))
        throw FileError(erro + u'\r' + saida.errorString());
    {
        QPdfWriter pdf(&saida);
        pdf.setResolution(300);
        pdf.setTitle(documento.cabecalho);
        pdf.setCreator(QStringLiteral("Orvel Fiscal"));
        preparaPagina(pdf);
        imprimeListagens(documento, pdf);
    }
    if (!saida.commit())
        throw FileError(erro + u'\r' + saida.errorString());
}

VisualizadorDeImpressao &visualizadorDeImpressao()
{
    static PreviewDeImpressao preview;
    return g_substituto ? *g_substituto : preview;
}

void setVisualizadorDeImpressao(VisualizadorDeImpressao *substituto)
{
    g_substituto = substituto;
}

} // namespace orvel::gui
