#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orvel::reports {

// A printed list: a title, the column headings and the rows as text, ready
// for any renderer (print preview, PDF).
struct Listagem {
    QString titulo;
    QStringList colunas;
    QList<QStringList> linhas;
};

// Several lists printed as one document: a header on the first page, each
// list from a new page, a footer on the last.
struct DocumentoListagens {
    QString cabecalho;      // e.g. the program and the company
    QString subtitulo;
    QString rodape;
    QList<Listagem> listagens;
};

// The document as HTML for QTextDocument (text only, no widget needed).
QString htmlDasListagens(const DocumentoListagens &documento);

// What the renderer prints: HTML that flows over the pages, a header
// repeated at the top of each page and a line at its foot. In both,
// "{pagina}" and "{paginas}" become the page's number and the page count.
struct DocumentoImpresso {
    QString titulo;            // the document's name (preview caption, PDF title)
    QString corpo;             // HTML
    QString cabecalhoDePagina; // HTML; empty: none
    QString rodapeDePagina = QStringLiteral("Página {pagina} de {paginas}"); // plain text; empty: none
    QByteArray imagem;         // a picture (JPEG or bitmap) the HTML shows as <img src="imagem:logo">
};

DocumentoImpresso documentoDasListagens(const DocumentoListagens &documento);

// "<tag>text</tag>" with the text escaped.
QString htmlCelula(const char *tag, const QString &texto);
// The style every printed document shares.
QString estiloDosRelatorios();

} // namespace orvel::reports
