/*
 * Renders a RelatorioPaginado page by page onto images, printers and PDF files, and gives it its
 * own preview dialog. PintorDoRelatorio holds the report and a dpi-derived scale and draws one
 * page: the header block, then each printed line stacked downward by its type's height.
 * imagemDaPagina paints one page into an A4 image for the preview. imprimeRelatorio paints every
 * page on a device and asks a callback after each one whether to go on, and gravaRelatorioEmPdf
 * wraps that in a file write that a cancel discards.
 */
#include "ImpressaoPaginada.h"

#include "ImpressaoListagens.h"
#include "config/GravacaoSegura.h"
#include "erros/Erros.h"
#include "app/Prompter.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QShortcut>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvel::gui {

using reports::LinhaImpressa;
using reports::MedidasDaPagina;
using reports::TipoDeLinha;

namespace {

// About 42.52 pt, the same 15 mm that preparaA4 sets as margins; imagemDaPagina applies it by
// hand.
constexpr qreal kMargem = 15.0 / 25.4 * 72; // 15 mm in points
// Padding in points left and right of a cell's text.
constexpr qreal kFolgaDaCelula = 2.5;
const QColor kCinzaDoTitulo(0xd9, 0xd9, 0xd9);
const QColor kApagado(0xa0, 0xa0, 0xa0);

QFont fonte(qreal pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

void preparaA4(QPagedPaintDevice &destino)
{
    destino.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
}

// Text cut with "…" to what its cell holds: a line never grows taller.
void escreve(QPainter &painter, const QRectF &celula, int alinhamento, const QString &texto)
{
    // Metrics come from the painter's device, so the elision width matches what is drawn at that
    // resolution.
    const QFontMetricsF medida(painter.font(), painter.device());
    painter.drawText(celula, alinhamento | Qt::AlignVCenter,
                     medida.elidedText(texto, Qt::ElideRight, celula.width()));
}

} // namespace

// m_escala is dpi/72, the device units per point: 300 dpi gives about 4.17. The logo bytes are
// decoded once here, and a null image means no logo.
PintorDoRelatorio::PintorDoRelatorio(const reports::RelatorioPaginado &relatorio, qreal dpi)
    : m_relatorio(relatorio), m_escala(dpi / 72.0), m_logo(QImage::fromData(relatorio.cabecalho().logo))
{
}

void PintorDoRelatorio::desenha(QPainter &painter, int indice) const
{
    // save and restore return the caller's pen and font once the page is drawn.
    painter.save();
    painter.setPen(Qt::black);
    desenhaCabecalho(painter, indice);
    // Lines start below the header band, and y grows by MedidasDaPagina::alturaDe of each line's
    // type, so a page's layout depends only on the sequence of line types.
    qreal y = m_relatorio.medidas().cabecalho;
    for (const LinhaImpressa &linha : m_relatorio.pagina(indice)) {
        desenhaLinha(painter, linha, y);
        y += MedidasDaPagina::alturaDe(linha.tipo);
    }
    painter.restore();
}

void PintorDoRelatorio::desenhaCabecalho(QPainter &painter, int indice) const
{
    const reports::CabecalhoDoRelatorio &c = m_relatorio.cabecalho();
    const qreal largura = m_relatorio.medidas().largura;
    qreal x = 0;
    // With a logo, the text starts at 68 instead of 0, and the logo is fitted with its aspect kept
    // into pt(60) by pt(48): a 200 by 100 image takes the full width and half the height.
    if (!m_logo.isNull()) {
        const QSizeF tamanho = QSizeF(m_logo.size()).scaled(QSizeF(pt(60), pt(48)), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, 0), tamanho), m_logo);
        x = 68;
    }
    painter.setFont(fonte(9, true));
    // The left 70% of the width holds the company name and data lines; the right 30% holds the
    // page number and the print time.
    escreve(painter, QRectF(pt(x), 0, pt(largura * 0.7 - x), pt(11)), Qt::AlignLeft, c.empresa);
    painter.setFont(fonte(7.5));
    // Data lines are 10 apart and start at 11, under the company name.
    for (int i = 0; i < c.dados.size(); ++i)
        escreve(painter, QRectF(pt(x), pt(11 + 10 * i), pt(largura * 0.7 - x), pt(10)), Qt::AlignLeft, c.dados[i]);
    const QStringList direita = {QStringLiteral("Página %1 de %2").arg(indice + 1).arg(m_relatorio.paginas()),
                                 QStringLiteral("Data da impressão"),
                                 c.impressao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))};
    for (int i = 0; i < direita.size(); ++i)
        escreve(painter, QRectF(pt(largura * 0.7), pt(10 * i), pt(largura * 0.3), pt(10)), Qt::AlignRight,
                direita[i]);
    painter.setFont(fonte(12, true));
    // The title is centered across the full width, with a rule drawn under it at 88.
    escreve(painter, QRectF(0, pt(62), pt(largura), pt(20)), Qt::AlignHCenter, c.titulo);
    painter.drawLine(QPointF(0, pt(88)), QPointF(pt(largura), pt(88)));
}

// Sums the percentages in larguras: columns before primeira give the left offset and
// primeira..ultima give the width, both as shares of faixa. With larguras {20, 30, 50}, coluna(1,
// 2) starts 20% in and spans 80%.
QRectF PintorDoRelatorio::coluna(int primeira, int ultima, const QRectF &faixa) const
{
    const QList<int> &larguras = m_relatorio.larguras();
    int antes = 0, dentro = 0;
    for (int i = 0; i < larguras.size() && i <= ultima; ++i)
        (i < primeira ? antes : dentro) += larguras[i];
    return QRectF(faixa.left() + faixa.width() * antes / 100.0, faixa.top(), faixa.width() * dentro / 100.0,
                  faixa.height());
}

void PintorDoRelatorio::desenhaLinha(QPainter &painter, const LinhaImpressa &linha, qreal y) const
{
    const qreal altura = MedidasDaPagina::alturaDe(linha.tipo);
    const QRectF faixa(0, pt(y), pt(m_relatorio.medidas().largura), pt(altura));
    // value(0) gives an empty string when the line has no cells.
    const QString primeira = linha.celulas.value(0);
    switch (linha.tipo) {
    case TipoDeLinha::Filtro:
        desenhaFiltro(painter, linha, faixa);
        break;
    case TipoDeLinha::Grupo:
        painter.setFont(fonte(10, true));
        // A group heading leaves a gap of 6 above its text within its band.
        escreve(painter, faixa.adjusted(0, pt(6), 0, 0), Qt::AlignLeft, primeira);
        break;
    case TipoDeLinha::Subgrupo:
        painter.setFont(fonte(8, true));
        painter.drawRect(faixa);
        escreve(painter, faixa.adjusted(pt(kFolgaDaCelula), 0, 0, 0), Qt::AlignLeft, primeira);
        break;
    case TipoDeLinha::TotalGeral:
        // A grand total is drawn as a table row only in the bottom 14 of its band, leaving a gap
        // above it.
        desenhaTabela(painter, linha, faixa.adjusted(0, pt(altura - 14), 0, 0));
        break;
    // All other types, Colunas and Soma among them, are drawn as table rows.
    default:
        desenhaTabela(painter, linha, faixa);
    }
}

void PintorDoRelatorio::desenhaFiltro(QPainter &painter, const LinhaImpressa &linha, const QRectF &faixa) const
{
    // At most three cells are drawn, starting at 0, 30% and 65% of the width, and a single cell
    // spans the whole band; cells past the third are not drawn.
    static const qreal kInicios[] = {0, 0.3, 0.65, 1};
    const int n = int(linha.celulas.size());
    for (int i = 0; i < n && i < 3; ++i) {
        const qreal fim = n == 1 ? 1 : kInicios[i + 1];
        const QRectF celula(faixa.left() + faixa.width() * kInicios[i], faixa.top(),
                            faixa.width() * (fim - kInicios[i]), faixa.height());
        // A greyed cell gets grey, non-bold text; the other cells after the first are bold.
        painter.setPen(linha.apagada(i) ? kApagado : QColor(Qt::black));
        painter.setFont(fonte(8, i > 0 && !linha.apagada(i)));
        escreve(painter, celula, Qt::AlignLeft, linha.celulas[i]);
    }
    painter.setPen(Qt::black);
}

// Headings, details and sums: one bordered cell per column; a sum's label
// spans the text columns and its amounts stand under the table's.
void PintorDoRelatorio::desenhaTabela(QPainter &painter, const LinhaImpressa &linha, const QRectF &faixa) const
{
    const bool titulos = linha.tipo == TipoDeLinha::Colunas;
    const bool soma = linha.tipo == TipoDeLinha::Soma || linha.tipo == TipoDeLinha::TotalGeral;
    const int texto = m_relatorio.colunasDeTexto();
    painter.setFont(fonte(titulos ? 6.5 : 7, titulos || soma));
    if (titulos)
        painter.fillRect(faixa, kCinzaDoTitulo);
    const qreal folga = pt(kFolgaDaCelula);
    int coluna = 0;
    // Stops at the shorter of cells and columns, so surplus cells are not drawn.
    for (int i = 0; i < linha.celulas.size() && coluna < m_relatorio.larguras().size(); ++i) {
        // In a sum row the first cell spans every text column: with 3 text columns it covers
        // columns 0 to 2 and the next cell starts at column 3. Every other cell takes one column.
        const int ultima = soma && i == 0 ? texto - 1 : coluna;
        const QRectF celula = this->coluna(coluna, ultima, faixa);
        painter.drawRect(celula);
        // Text columns align left; the others are centered in headings and right-aligned in data.
        const int alinhamento = coluna < texto ? Qt::AlignLeft : (titulos ? Qt::AlignHCenter : Qt::AlignRight);
        escreve(painter, celula.adjusted(folga, 0, -folga, 0), alinhamento, linha.celulas[i]);
        coluna = ultima + 1;
    }
}

QImage imagemDaPagina(const reports::RelatorioPaginado &relatorio, int indice, qreal dpi)
{
    const qreal escala = dpi / 72.0;
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    // A4 at the given dpi: at 96 dpi the image comes to roughly 794 by 1123 pixels.
    QImage imagem((a4 * escala).toSize(), QImage::Format_RGB32);
    // Dots per meter give the image its dpi, so point-sized fonts scale with the drawing: 96 dpi
    // gives 3780.
    const int pontosPorMetro = qRound(dpi / 0.0254);
    imagem.setDotsPerMeterX(pontosPorMetro);
    imagem.setDotsPerMeterY(pontosPorMetro);
    imagem.fill(Qt::white);
    QPainter painter(&imagem);
    painter.setRenderHint(QPainter::Antialiasing);
    // The image is the whole sheet, so the margin is added here; printers and PDF writers get it
    // from preparaA4's layout instead.
    painter.translate(kMargem * escala, kMargem * escala);
    PintorDoRelatorio(relatorio, dpi).desenha(painter, indice);
    return imagem;
}

bool imprimeRelatorio(const reports::RelatorioPaginado &relatorio, QPagedPaintDevice &destino,
                      const std::function<bool(int)> &continua)
{
    // The layout is set before the painter is created, so the first page already has it.
    preparaA4(destino);
    QPainter painter(&destino);
    // The painter reads the device's logical dpi, so one layout serves a 300 dpi PDF and any
    // printer resolution.
    const PintorDoRelatorio pintor(relatorio, destino.logicalDpiY());
    for (int i = 0; i < relatorio.paginas(); ++i) {
        if (i > 0)
            destino.newPage();
        pintor.desenha(painter, i);
        // The callback gets the number of pages done; a false stops at once and makes the result
        // false, and an empty callback never stops.
        if (continua && !continua(i + 1))
            return false;
    }
    return true;
}

bool gravaRelatorioEmPdf(const reports::RelatorioPaginado &relatorio, const QString &arquivo,
                         const std::function<bool(int)> &continua)
{
    QSaveFile saida(arquivo);
    const QString erro = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(arquivo));
    if (!abreParaGravar(saida))
        throw FileError(erro + u'\r' + descricaoFalha(saida));
    // The scope ends the PDF writer before the file is cancelled or committed.
    bool completo = false;
    {
        QPdfWriter pdf(&saida);
        pdf.setResolution(300);
        pdf.setTitle(relatorio.cabecalho().titulo);
        pdf.setCreator(QStringLiteral("Orvel Fiscal"));
        completo = imprimeRelatorio(relatorio, pdf, continua);
    }
    // If the work is cancelled midway, cancelWriting discards the partial output and false is
    // returned with no exception.
    if (!completo) {
        saida.cancelWriting();
        return false;
    }
    if (!concluiGravacao(saida))
        throw FileError(erro + u'\r' + descricaoFalha(saida));
    return true;
}

PreviewDoRelatorio::PreviewDoRelatorio(std::shared_ptr<const reports::RelatorioPaginado> relatorio, QWidget *parent)
    : QDialog(parent), m_relatorio(std::move(relatorio))
{
    setObjectName(QStringLiteral("PreviewDoRelatorio"));
    setWindowTitle(m_relatorio->cabecalho().titulo);
    const auto botao = [this](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        // With autoDefault off, Enter does not press any of the dialog's buttons.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *primeira = botao(QStringLiteral("&Primeira"), "btnPrimeira");
    QPushButton *anterior = botao(QStringLiteral("&Anterior"), "btnAnterior");
    QPushButton *proxima = botao(QStringLiteral("Pró&xima"), "btnProxima");
    QPushButton *ultima = botao(QStringLiteral("Ú&ltima"), "btnUltima");
    QPushButton *maior = botao(QStringLiteral("&Zoom +"), "btnZoomMais");
    QPushButton *menor = botao(QStringLiteral("Zoom &−"), "btnZoomMenos");
    QPushButton *imprimir = botao(QStringLiteral("&Imprimir..."), "btnImprimir");
    QPushButton *pdf = botao(QStringLiteral("Exportar P&DF..."), "actExportarPdf");
    QPushButton *fechar = botao(QStringLiteral("&Fechar"), "btnFechar");
    m_numero = new QSpinBox(this);
    m_numero->setObjectName(QStringLiteral("spnPagina"));
    // The range is at least 1 even for a report with no pages.
    m_numero->setRange(1, qMax(1, paginas()));
    // Typing a number changes page only when editing ends, not at each digit.
    m_numero->setKeyboardTracking(false);
    auto *de = new QLabel(QStringLiteral("de %1").arg(paginas()), this);

    m_folha = new QLabel(this);
    m_folha->setAlignment(Qt::AlignCenter);
    m_rolagem = new QScrollArea(this);
    m_rolagem->setWidget(m_folha);
    m_rolagem->setWidgetResizable(true);
    m_rolagem->setBackgroundRole(QPalette::Dark);

    connect(primeira, &QPushButton::clicked, this, [this] { mostraPagina(0); });
    connect(anterior, &QPushButton::clicked, this, [this] { mostraPagina(m_atual - 1); });
    connect(proxima, &QPushButton::clicked, this, [this] { mostraPagina(m_atual + 1); });
    connect(ultima, &QPushButton::clicked, this, [this] { mostraPagina(paginas() - 1); });
    // The spin box shows 1-based page numbers, while mostraPagina takes a 0-based index.
    connect(m_numero, &QSpinBox::valueChanged, this, [this](int n) { mostraPagina(n - 1); });
    connect(maior, &QPushButton::clicked, this, [this] { zoom(1.25); });
    // 0.8 is the inverse of 1.25, so one step in and one out return to the same dpi while within
    // bounds.
    connect(menor, &QPushButton::clicked, this, [this] { zoom(0.8); });
    connect(imprimir, &QPushButton::clicked, this, &PreviewDoRelatorio::imprime);
    connect(pdf, &QPushButton::clicked, this, &PreviewDoRelatorio::exportaPdf);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    // Pages by keys as in the windows: Ctrl+PgDn / Ctrl+PgUp, Ctrl+End / Ctrl+Home.
    const auto atalho = [this](QKeyCombination teclas, auto acao) {
        connect(new QShortcut(QKeySequence(teclas), this), &QShortcut::activated, this, acao);
    };
    atalho(Qt::CTRL | Qt::Key_PageDown, [this] { mostraPagina(m_atual + 1); });
    atalho(Qt::CTRL | Qt::Key_PageUp, [this] { mostraPagina(m_atual - 1); });
    atalho(Qt::CTRL | Qt::Key_End, [this] { mostraPagina(paginas() - 1); });
    atalho(Qt::CTRL | Qt::Key_Home, [this] { mostraPagina(0); });

    auto *barra = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{primeira, anterior, m_numero, de, proxima, ultima, maior, menor})
        barra->addWidget(w);
    barra->addStretch(1);
    for (QWidget *w : {imprimir, pdf, fechar})
        barra->addWidget(w);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(m_rolagem, 1);
    resize(900, 700);
    // Renders the first page so the dialog opens showing it.
    mostraPagina(0);
}

void PreviewDoRelatorio::mostraPagina(int indice)
{
    // Out-of-range requests are clamped, so Anterior on the first page or Próxima on the last
    // stays put and redraws nothing.
    indice = qBound(0, indice, paginas() - 1);
    // Asking again for the page already shown does nothing; zoom resets m_atual to force a redraw.
    if (indice == m_atual)
        return;
    try {
        // If rendering throws, m_atual and the shown image keep their old values.
        m_imagem = imagemDaPagina(*m_relatorio, indice, m_dpi);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    m_atual = indice;
    m_folha->setPixmap(QPixmap::fromImage(m_imagem));
    m_rolagem->verticalScrollBar()->setValue(0);
    // The blocker stops setValue from emitting valueChanged, which would call mostraPagina again.
    const QSignalBlocker bloqueio(m_numero);
    m_numero->setValue(m_atual + 1);
}

void PreviewDoRelatorio::zoom(qreal fator)
{
    // dpi stays within 48..240: from 96, Zoom + gives 120, 150, 187.5, 234.375, then 240 at the
    // upper bound.
    m_dpi = qBound(48.0, m_dpi * fator, 240.0);
    const int atual = m_atual;
    // With m_atual at -1, mostraPagina does not skip the current page and redraws it at the new
    // dpi.
    m_atual = -1;
    mostraPagina(atual);
}

// Long printing keeps the program alive: a gauge with "Cancelar", moved
// after each page.
bool PreviewDoRelatorio::comProgresso(const QString &texto,
                                      const std::function<bool(const std::function<bool(int)> &)> &trabalho)
{
    // The range 0..paginas matches the page counts the callback gets, so the bar is full after the
    // last page.
    QProgressDialog progresso(texto, QStringLiteral("Cancelar"), 0, paginas(), this);
    progresso.setWindowModality(Qt::WindowModal);
    // The dialog appears only when the work is expected to take longer than 300 ms.
    progresso.setMinimumDuration(300);
    return trabalho([&progresso](int pagina) {
        progresso.setValue(pagina);
        // setValue on a modal progress dialog processes events, which is how a click on Cancelar
        // is noticed between pages.
        return !progresso.wasCanceled();
    });
}

void PreviewDoRelatorio::imprime()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_relatorio->cabecalho().titulo);
    QPrintDialog dialogo(&printer, this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    try {
        const bool completo = comProgresso(QStringLiteral("Imprimindo..."),
                                           [&](const std::function<bool(int)> &continua) {
                                               return imprimeRelatorio(*m_relatorio, printer, continua);
                                           });
        // A cancelled run aborts the print job rather than finishing it.
        if (!completo)
            printer.abort();
    } catch (...) {
        printer.abort();
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
}

void PreviewDoRelatorio::exportaPdf()
{
    // comProgresso's result becomes the writer's result, so a cancelled export returns false and
    // exportaEmPdf shows nothing.
    exportaEmPdf(this, m_relatorio->cabecalho().titulo, [this](const QString &arquivo) {
        return comProgresso(QStringLiteral("Gravando o PDF..."), [&](const std::function<bool(int)> &continua) {
            return gravaRelatorioEmPdf(*m_relatorio, arquivo, continua);
        });
    });
}

} // namespace orvel::gui
