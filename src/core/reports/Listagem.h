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

} // namespace orvel::reports
