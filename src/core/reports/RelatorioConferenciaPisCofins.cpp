#include "RelatorioConferenciaPisCofins.h"

namespace orvel::reports {

using sped::piscofins::FiltroConferencia;
using sped::piscofins::GruposDaConferencia;
using sped::piscofins::LinhaConferencia;
using sped::piscofins::SomasConferencia;

namespace {

const char *const kTitulo = "RELATÓRIO DE CONFERÊNCIA DE PIS/COFINS";
const int kColunas = 8;

// A filter's label, greyed when the filter is off.
QString rotulo(const QString &texto, bool ativo)
{
    return ativo ? QStringLiteral("<b>%1</b>").arg(texto.toHtmlEscaped())
                 : QStringLiteral("<span style=\"color: #a0a0a0\">%1</span>").arg(texto.toHtmlEscaped());
}

// Every table of the report has the same columns, so the figures of the
// groups and of the grand total stand one under the other.
const int kLarguraDoNumero = 12; // %
const int kLarguraDoNome = 22;   // %
const int kLarguraDoValor = 11;  // %

QString valor(Valor v)
{
    return QStringLiteral("<td align=\"right\" width=\"%1%\">%2</td>").arg(kLarguraDoValor).arg(v.texto(2));
}

QString filtros(const FiltroConferencia &f)
{
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
    html += QStringLiteral("<tr><td>PERÍODO:</td><td>Data inicial: %1</td><td>Data final: %2</td></tr>")
                .arg(f.periodo.inicial.toString(QStringLiteral("dd/MM/yyyy")),
                     f.periodo.final.toString(QStringLiteral("dd/MM/yyyy")));
    html += QStringLiteral("<tr><td>TIPO DE LANÇAMENTO:</td><td>%1</td><td>%2</td></tr>")
                .arg(rotulo(QStringLiteral("Entradas"), f.entradas), rotulo(QStringLiteral("Saídas"), f.saidas));
    html += QStringLiteral("<tr><td>TIPO DE DOCUMENTO:</td><td>%1</td><td>%2</td></tr>")
                .arg(rotulo(QStringLiteral("Notas fiscais"), f.notas),
                     rotulo(QStringLiteral("Cupons fiscais"), f.cupons));
    html += QStringLiteral("<tr><td colspan=\"3\">%1</td></tr></table>")
                .arg(rotulo(QStringLiteral("NÚMERO DO LANÇAMENTO: ") + f.lancamento, !f.lancamento.isEmpty()));
    return html;
}

QString linhaDeSomas(const QString &texto, const SomasConferencia &s)
{
    const QString taxa = QStringLiteral("<td width=\"%1%\"></td>").arg(kLarguraDoValor);
    return QStringLiteral("<tr class=\"soma\"><td colspan=\"2\" width=\"%1%\"><b>%2</b></td>")
               .arg(kLarguraDoNumero + kLarguraDoNome)
               .arg(texto.toHtmlEscaped())
        + valor(s.bcPis) + taxa + valor(s.vlPis) + valor(s.bcCofins) + taxa + valor(s.vlCofins) + QStringLiteral("</tr>");
}

QString detalhe(const LinhaConferencia &l)
{
    return QStringLiteral("<tr>") + htmlCelula("td", l.lancamento) + htmlCelula("td", l.nmPessoa) + valor(l.bcPis)
        + valor(l.aliqPis) + valor(l.vlPis) + valor(l.bcCofins) + valor(l.aliqCofins) + valor(l.vlCofins)
        + QStringLiteral("</tr>");
}

// The groups' tables written as the rows pass.
class CorpoDoRelatorio : public GruposDaConferencia::Receptor {
public:
    explicit CorpoDoRelatorio(QString &html) : m_html(html) {}

    void abreCfop(const QString &cfop) override
    {
        m_html += QStringLiteral("<h2>CFOP: %1</h2><table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" "
                                 "border=\"1\">")
                      .arg(cfop.toHtmlEscaped());
    }
    void abreCst(const QString &cst) override
    {
        m_html += QStringLiteral("<tr><td colspan=\"%1\"><b>CST: %2</b></td></tr><tr>")
                      .arg(kColunas)
                      .arg(cst.toHtmlEscaped());
        m_html += QStringLiteral("<th width=\"%1%\">LANÇAM.</th><th width=\"%2%\">CLIENTE</th>")
                      .arg(kLarguraDoNumero)
                      .arg(kLarguraDoNome);
        for (const char *titulo : {"BC_PIS", "ALIQ_PIS", "VL_PIS", "BC_COFINS", "ALIQ_COFINS", "VL_COFINS"})
            m_html += QStringLiteral("<th width=\"%1%\">%2</th>").arg(kLarguraDoValor).arg(QLatin1String(titulo));
        m_html += QStringLiteral("</tr>");
    }
    void linha(const LinhaConferencia &l) override { m_html += detalhe(l); }
    void fechaCst(const QString &cst, const SomasConferencia &somas) override
    {
        m_html += linhaDeSomas(QStringLiteral("Total do CST ") + cst, somas);
    }
    void fechaCfop(const QString &cfop, const SomasConferencia &somas) override
    {
        m_html += linhaDeSomas(QStringLiteral("Total do CFOP ") + cfop, somas) + QStringLiteral("</table>");
    }

private:
    QString &m_html;
};

} // namespace

QString cabecalhoComEmpresa(const sped::piscofins::EmpresaDoRelatorio &empresa, const QDateTime &impressao,
                            bool comLogo, const QString &titulo)
{
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    if (comLogo)
        html += QStringLiteral("<td width=\"90\"><img src=\"imagem:logo\" height=\"56\"></td>");
    html += QStringLiteral("<td><b>%1</b><br>%2<br>CNPJ: %3<br>Fone: %4<br>E-mail: %5</td>")
                .arg(empresa.nome.toHtmlEscaped(), empresa.endereco.toHtmlEscaped(), empresa.cnpj.toHtmlEscaped(),
                     empresa.telefone.toHtmlEscaped(), empresa.email.toHtmlEscaped());
    html += QStringLiteral("<td align=\"right\">Página {pagina}<br>Data da impressão<br>%1</td></tr></table>")
                .arg(impressao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    return html + QStringLiteral("<h1 align=\"center\">%1</h1><hr>").arg(titulo.toHtmlEscaped());
}

std::optional<DocumentoImpresso> documentoConferenciaPisCofins(Database &db, const FiltroConferencia &filtro,
                                                               const QStringList &cfops, const QStringList &csts,
                                                               const QDateTime &impressao, const QByteArray &logo,
                                                               const sped::Progress &progresso)
{
    progresso.at(5);
    QString corpo = QStringLiteral("<html><head>") + estiloDosRelatorios()
        + QStringLiteral("<style>th { font-size: 7pt; }</style></head><body>") + filtros(filtro);
    CorpoDoRelatorio tabelas(corpo);
    GruposDaConferencia grupos(tabelas);
    sped::piscofins::percorreConferencia(
        db, filtro, cfops, csts, [&](const LinhaConferencia &linha) { grupos.linha(linha); }, progresso);
    if (grupos.vazio())
        return std::nullopt;
    grupos.termina();
    progresso.at(90);
    corpo += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"1\">")
        + linhaDeSomas(QStringLiteral("TOTAL GERAL:"), grupos.total()) + QStringLiteral("</table>");
    DocumentoImpresso documento;
    documento.titulo = QString::fromUtf8(kTitulo);
    documento.imagem = logo;
    documento.rodapeDePagina.clear();
    documento.cabecalhoDePagina =
        cabecalhoComEmpresa(sped::piscofins::empresaDoRelatorio(db), impressao, !logo.isEmpty(),
                            QString::fromUtf8(kTitulo));
    documento.corpo = corpo + QStringLiteral("</body></html>");
    progresso.at(100);
    return documento;
}

} // namespace orvel::reports
