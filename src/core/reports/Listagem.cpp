/*
 * Builds one HTML string for QTextDocument from a DocumentoListagens. The string holds the shared
 * style, the escaped header and optional subtitle, each list as a bordered table followed by its
 * row count, and the optional footer. documentoDasListagens wraps that HTML, using the header as
 * the title and leaving the page header and footer at their defaults.
 */
#include "Listagem.h"

namespace orvel::reports {

QString htmlCelula(const char *tag, const QString &texto)
{
    // Only the text is escaped; the tag goes in as given.
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), texto.toHtmlEscaped());
}

QString estiloDosRelatorios()
{
    return QStringLiteral(
        "<style>"
        "body { font-family: sans-serif; font-size: 9pt; }"
        "h1 { font-size: 14pt; margin-bottom: 0; } h2 { font-size: 11pt; margin-top: 12px; }"
        "th { background-color: #d9d9d9; text-align: left; } td, th { border-color: #808080; }"
        "p.total { font-size: 8pt; } p.rodape { font-size: 8pt; color: #404040; }"
        "</style>");
}

namespace {

QString tabela(const Listagem &l, bool novaPagina)
{
    QString html = QStringLiteral("<h2%1>%2</h2>")
                       .arg(novaPagina ? QStringLiteral(" style=\"page-break-before: always\"") : QString(),
                            l.titulo.toHtmlEscaped());
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\"><thead><tr>");
    for (const QString &c : l.colunas)
        html += htmlCelula("th", c);
    html += QStringLiteral("</tr></thead>");
    for (const QStringList &linha : l.linhas) {
        html += QStringLiteral("<tr>");
        for (const QString &c : linha)
            html += htmlCelula("td", c);
        html += QStringLiteral("</tr>");
    }
    // The count covers data rows only; the heading row is not included.
    html += QStringLiteral("</table><p class=\"total\">Total de registros: %1</p>").arg(l.linhas.size());
    return html;
}

} // namespace

QString htmlDasListagens(const DocumentoListagens &d)
{
    QString html = QStringLiteral("<html><head>") + estiloDosRelatorios() + QStringLiteral("</head><body>");
    html += QStringLiteral("<h1>%1</h1>").arg(d.cabecalho.toHtmlEscaped());
    if (!d.subtitulo.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(d.subtitulo.toHtmlEscaped());
    // Only the lists after the first start a new page, so the first list shares its page with the
    // header.
    for (int i = 0; i < d.listagens.size(); ++i)
        html += tabela(d.listagens[i], i > 0);
    if (!d.rodape.isEmpty())
        html += QStringLiteral("<hr/><p class=\"rodape\">%1</p>").arg(d.rodape.toHtmlEscaped());
    return html + QStringLiteral("</body></html>");
}

DocumentoImpresso documentoDasListagens(const DocumentoListagens &documento)
{
    DocumentoImpresso impresso;
    impresso.titulo = documento.cabecalho;
    impresso.corpo = htmlDasListagens(documento);
    return impresso;
}

} // namespace orvel::reports
