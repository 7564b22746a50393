/*
 * Builds the paged PIS/COFINS check report from rows read out of the database one at a time.
 * relatorioConferenciaPisCofins creates a RelatorioPaginado with the company header and writes the
 * filter lines. It then passes each row to GruposDaConferencia, which calls back into
 * CorpoDoRelatorio to open and close CFOP and CST groups, and each callback appends lines to the
 * pages at once. After the rows, the grouper is finished, the grand total is added and the report
 * is closed so that its last page reaches the temporary file. cabecalhoComEmpresa builds the
 * matching HTML page header, which other reports use.
 */
#include "RelatorioConferenciaPisCofins.h"

namespace orvel::reports {

using sped::piscofins::FiltroConferencia;
using sped::piscofins::GruposDaConferencia;
using sped::piscofins::LinhaConferencia;
using sped::piscofins::SomasConferencia;

namespace {

const char *const kTitulo = "RELATÓRIO DE CONFERÊNCIA DE PIS/COFINS";

// Lançamento and Cliente, then the six amounts, every table alike so the
// figures of the groups and of the grand total stand one under the other.
const QList<int> kLarguras = {12, 22, 11, 11, 11, 11, 11, 11};
// The widths add up to 100 hundredths of the page width (12 + 22 + 6 × 11), and the first two
// columns are the text ones where a sum's label goes.
const int kColunasDeTexto = 2;

LinhaImpressa impressa(TipoDeLinha tipo, QStringList celulas, quint32 apagadas = 0)
{
    return {tipo, std::move(celulas), apagadas};
}

void filtros(RelatorioPaginado &r, const FiltroConferencia &f)
{
    r.acrescenta(impressa(TipoDeLinha::Filtro,
                       {QStringLiteral("PERÍODO:"),
                        QStringLiteral("Data inicial: ") + f.periodo.inicial.toString(QStringLiteral("dd/MM/yyyy")),
                        QStringLiteral("Data final: ") + f.periodo.final.toString(QStringLiteral("dd/MM/yyyy"))}));
    // A filter not in use is printed in grey.
    const auto apagadas = [](bool primeira, bool segunda) { return (primeira ? 0u : 2u) | (segunda ? 0u : 4u); };
    // apagadas sets bit 1 when the first option is off and bit 2 when the second is off, because
    // cell 0 is the label; with entradas on and saidas off it gives 4, so only "Saídas" is greyed.
    r.acrescenta(impressa(TipoDeLinha::Filtro, {QStringLiteral("TIPO DE LANÇAMENTO:"), QStringLiteral("Entradas"),
                                             QStringLiteral("Saídas")},
                       apagadas(f.entradas, f.saidas)));
    r.acrescenta(impressa(TipoDeLinha::Filtro, {QStringLiteral("TIPO DE DOCUMENTO:"), QStringLiteral("Notas fiscais"),
                                             QStringLiteral("Cupons fiscais")},
                       apagadas(f.notas, f.cupons)));
    // An empty entry number sets bit 0, which greys the line's single cell, label and all.
    r.acrescenta(impressa(TipoDeLinha::Filtro, {QStringLiteral("NÚMERO DO LANÇAMENTO: ") + f.lancamento},
                       f.lancamento.isEmpty() ? 1u : 0u));
}

// Seven cells for eight columns: the label takes the place of the two text columns, and blank
// strings stand under ALIQ_PIS and ALIQ_COFINS, where no sum is printed.
QStringList somas(const QString &texto, const SomasConferencia &s)
{
    return {texto,
            s.bcPis.textoComMilhar(2),
            QString(),
            s.vlPis.textoComMilhar(2),
            s.bcCofins.textoComMilhar(2),
            QString(),
            s.vlCofins.textoComMilhar(2)};
}

// The groups' tables written to the pages as the rows pass.
class CorpoDoRelatorio : public GruposDaConferencia::Receptor {
public:
    // Keeps a reference only, so the RelatorioPaginado must outlive this receptor, as it does in
    // relatorioConferenciaPisCofins.
    explicit CorpoDoRelatorio(RelatorioPaginado &relatorio) : m_relatorio(relatorio) {}

    void abreCfop(const QString &cfop) override
    {
        m_relatorio.acrescenta(impressa(TipoDeLinha::Grupo, {QStringLiteral("CFOP: ") + cfop}));
    }
    void abreCst(const QString &cst) override
    {
        m_relatorio.acrescenta(impressa(TipoDeLinha::Subgrupo, {QStringLiteral("CST: ") + cst}));
        // The Subgrupo title and these headings are both kinds that RelatorioPaginado holds back,
        // so they reach a page only together with the first detail line and never end a page
        // alone.
        m_relatorio.acrescenta(impressa(TipoDeLinha::Colunas,
                                     {QStringLiteral("LANÇAM."), QStringLiteral("CLIENTE"), QStringLiteral("BC_PIS"),
                                      QStringLiteral("ALIQ_PIS"), QStringLiteral("VL_PIS"), QStringLiteral("BC_COFINS"),
                                      QStringLiteral("ALIQ_COFINS"), QStringLiteral("VL_COFINS")}));
    }
    // One Detalhe line with all eight cells; rates and amounts alike go through textoComMilhar(2).
    void linha(const LinhaConferencia &l) override
    {
        m_relatorio.acrescenta(impressa(
            TipoDeLinha::Detalhe,
            {l.lancamento, l.nmPessoa, l.bcPis.textoComMilhar(2), l.aliqPis.textoComMilhar(2),
             l.vlPis.textoComMilhar(2), l.bcCofins.textoComMilhar(2), l.aliqCofins.textoComMilhar(2),
             l.vlCofins.textoComMilhar(2)}));
    }
    // A Soma line that falls on a new page gets the open table's headings printed again above it,
    // like a detail line.
    void fechaCst(const QString &cst, const SomasConferencia &s) override
    {
        m_relatorio.acrescenta(impressa(TipoDeLinha::Soma, somas(QStringLiteral("Total do CST ") + cst, s)));
    }
    void fechaCfop(const QString &cfop, const SomasConferencia &s) override
    {
        m_relatorio.acrescenta(impressa(TipoDeLinha::Soma, somas(QStringLiteral("Total do CFOP ") + cfop, s)));
    }

private:
    RelatorioPaginado &m_relatorio;
};

// The title constant is UTF-8 text, hence fromUtf8; CNPJ, telephone and e-mail become labelled
// lines under the company name.
CabecalhoDoRelatorio cabecalho(const sped::piscofins::EmpresaDoRelatorio &empresa, const QDateTime &impressao,
                               const QByteArray &logo)
{
    return {QString::fromUtf8(kTitulo),
            empresa.nome,
            {empresa.endereco, QStringLiteral("CNPJ: ") + empresa.cnpj, QStringLiteral("Fone: ") + empresa.telefone,
             QStringLiteral("E-mail: ") + empresa.email},
            impressao,
            logo};
}

} // namespace

QString cabecalhoComEmpresa(const sped::piscofins::EmpresaDoRelatorio &empresa, const QDateTime &impressao,
                            bool comLogo, const QString &titulo)
{
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    // The logo cell names the picture as "imagem:logo" and does not embed its bytes.
    if (comLogo)
        html += QStringLiteral("<td width=\"90\"><img src=\"imagem:logo\" height=\"56\"></td>");
    // Every value is HTML-escaped so that an & or < in a name cannot break the markup. All five go
    // to one arg call, which fills %1 to %5 in a single pass, so a value that contains "%2" is not
    // substituted again.
    html += QStringLiteral("<td><b>%1</b><br>%2<br>CNPJ: %3<br>Fone: %4<br>E-mail: %5</td>")
                .arg(empresa.nome.toHtmlEscaped(), empresa.endereco.toHtmlEscaped(), empresa.cnpj.toHtmlEscaped(),
                     empresa.telefone.toHtmlEscaped(), empresa.email.toHtmlEscaped());
    // "{pagina}" is not an arg marker, so it stays in the text exactly as written.
    html += QStringLiteral("<td align=\"right\">Página {pagina}<br>Data da impressão<br>%1</td></tr></table>")
                .arg(impressao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    return html + QStringLiteral("<h1 align=\"center\">%1</h1><hr>").arg(titulo.toHtmlEscaped());
}

std::shared_ptr<RelatorioPaginado> relatorioConferenciaPisCofins(Database &db, const FiltroConferencia &filtro,
                                                                 const QStringList &cfops, const QStringList &csts,
                                                                 const QDateTime &impressao, const QByteArray &logo,
                                                                 const sped::Progress &progresso,
                                                                 const MedidasDaPagina &medidas)
{
    // Progress starts at 5 before any query; percorreConferencia reports on the same object, and
    // 90 and 100 mark the total and the closing.
    progresso.at(5);
    auto relatorio = std::make_shared<RelatorioPaginado>(
        cabecalho(sped::piscofins::empresaDoRelatorio(db), impressao, logo), kLarguras, kColunasDeTexto, medidas);
    filtros(*relatorio, filtro);
    CorpoDoRelatorio tabelas(*relatorio);
    GruposDaConferencia grupos(tabelas);
    // Rows go one at a time from the query to the grouper and on through tabelas to the pages, so
    // no list of rows is kept here.
    sped::piscofins::percorreConferencia(
        db, filtro, cfops, csts, [&](const LinhaConferencia &l) { grupos.linha(l); }, progresso);
    // With no row, null is returned; the report is released here along with its temporary file,
    // and neither grupos.termina nor relatorio->termina runs.
    if (grupos.vazio())
        return nullptr;
    // Called before the grand total, so whatever it sends to tabelas lands above the TOTAL GERAL
    // line.
    grupos.termina();
    progresso.at(90);
    // TotalGeral clears the saved headings in RelatorioPaginado, so a grand total pushed to a new
    // page gets no column titles above it.
    relatorio->acrescenta(impressa(TipoDeLinha::TotalGeral, somas(QStringLiteral("TOTAL GERAL:"), grupos.total())));
    // Places any held lines and writes the last open page; pagina() only reads pages that were
    // written this way.
    relatorio->termina();
    progresso.at(100);
    return relatorio;
}

} // namespace orvel::reports
