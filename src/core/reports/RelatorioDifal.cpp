/*
 * Collects the company's interstate NF-e that carry destination-state ICMS in a period and lays
 * them out as an HTML document. relatorioDifal runs one query ordered by state and number and
 * reads each row into a NotaDifal. It opens a new GrupoDifal whenever the state differs from the
 * last group's, and adds the note to that group's sums, the grand sums and the note count.
 * documentoRelatorioDifal turns this into an eight-column table: a title row per state, its notes
 * and a state total, then a final "Listados:" line. The table is wrapped with the company header
 * from cabecalhoComEmpresa.
 */
#include "RelatorioDifal.h"

#include "RelatorioConferenciaPisCofins.h"

namespace orvel::reports {

const char *const kTituloDifal = "Relatório do DIFAL e FCP";
const char *const kMsgDifalSemRegistros = "Nenhum registro foi encontrado";

namespace {

// The upper date is compared with <, so it is an exclusive bound. Ordering by dsUF is what lets
// the loop find groups by comparing each row only with the last group.
const char *const kSelecao =
    "select L.dsSerie, L.dsLancamento, L.dtEmissao, L.vlValor, L.vlAcrescimo, L.vlDesconto, L.dsUF, "
    "L.vl_FCP_UF_DEST, L.vl_ICMS_UF_REM, L.vl_ICMS_UF_DEST, E.dsUF as estado, E.dsInscriEstadContribSubstituto "
    "from Lancto L{nolock} join tplancto T{nolock} on T.cdTipo = L.cdTipo "
    "left join Estado E{nolock} on E.dsUF = L.dsUF "
    "where L.dsEmitente = 'P' and L.dsModelo = '55' and L.dsUF <> :uf and L.dtEmissao >= :dtInicial "
    "and L.dtEmissao < :dtFinalMaisUm and L.vl_ICMS_UF_DEST > 0 and T.dsStatus = 'C' "
    "and (L.dsCancelado is null or L.dsCancelado <> 'S') "
    "order by L.dsUF, L.dsLancamento";

// A numeric series is zero-padded to at least three digits, so "1" becomes "001" and "1234" stays
// "1234"; a series that does not parse as a number, such as "1A", is returned unchanged.
QString serie(const QString &s)
{
    bool numerica = false;
    const int n = s.toInt(&numerica);
    return numerica ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : s;
}

const char *const kColunas[] = {"Série", "Número", "Emissão", "Destino", "Valor", "Icms Origem", "FCP",
                                "Icms Destino"};

// Right-aligned cell with two decimals, used by note rows and sum rows alike.
QString valor(Valor v)
{
    return QStringLiteral("<td align=\"right\">%1</td>").arg(v.texto(2));
}

// The label spans the first four columns; the fifth cell falls under Valor and holds notas, which
// is the note count on the grand line and blank on a state's line.
QString linhaDeSomas(const QString &rotulo, const SomasDifal &s, const QString &notas = QString())
{
    // Under the columns of the amounts: origin ICMS, FCP, destination ICMS.
    return QStringLiteral("<tr><td colspan=\"4\"><b>%1</b></td><td align=\"right\"><b>%2</b></td>")
               .arg(rotulo.toHtmlEscaped(), notas.toHtmlEscaped())
        + valor(s.icmsOrigem) + valor(s.fcp) + valor(s.icmsDestino) + QStringLiteral("</tr>");
}

} // namespace

// Only the three tax amounts are summed; a note's valor is not, and the sum rows print no amount
// under Valor.
void SomasDifal::soma(const NotaDifal &n)
{
    fcp += n.fcp;
    icmsDestino += n.icmsDestino;
    icmsOrigem += n.icmsOrigem;
}

RelatorioDifal relatorioDifal(Database &db, const Period &periodo)
{
    // The company's own state is taken from the first configuracao row by cdConfiguracao, trimmed,
    // and passed as :uf to leave out notes to that state.
    const QString uf =
        db.scalar(QStringLiteral("select {top(1)}dsUF from configuracao{nolock} order by cdConfiguracao{limit(1)}"))
            .toString()
            .trimmed();
    // periodo.params() supplies the query's date parameters, and uf is added to the same set.
    SqlParams params = periodo.params();
    params.insert(QStringLiteral("uf"), uf);
    Cursor c = db.cursor(QString::fromLatin1(kSelecao), params);
    // Column positions are looked up once by name so that the loop reads by index.
    const int cSerie = c.coluna(QStringLiteral("dsSerie")), cNumero = c.coluna(QStringLiteral("dsLancamento")),
              cEmissao = c.coluna(QStringLiteral("dtEmissao")), cValor = c.coluna(QStringLiteral("vlValor")),
              cAcrescimo = c.coluna(QStringLiteral("vlAcrescimo")), cDesconto = c.coluna(QStringLiteral("vlDesconto")),
              cUf = c.coluna(QStringLiteral("dsUF")), cFcp = c.coluna(QStringLiteral("vl_FCP_UF_DEST")),
              cOrigem = c.coluna(QStringLiteral("vl_ICMS_UF_REM")), cDestino = c.coluna(QStringLiteral("vl_ICMS_UF_DEST")),
              cIe = c.coluna(QStringLiteral("dsInscriEstadContribSubstituto"));
    RelatorioDifal r;
    while (c.next()) {
        NotaDifal n;
        n.serie = serie(c.texto(cSerie));
        n.numero = c.texto(cNumero);
        n.emissao = c.data(cEmissao);
        // For example, vlValor 100.00, vlAcrescimo 5.00 and vlDesconto 10.00 give 95.00.
        n.valor = c.valor(cValor) + c.valor(cAcrescimo) - c.valor(cDesconto);
        n.destino = c.texto(cUf);
        n.fcp = c.valor(cFcp);
        n.icmsOrigem = c.valor(cOrigem);
        n.icmsDestino = c.valor(cDestino);
        // SQL Server compares the state without case or trailing blanks.
        if (r.grupos.isEmpty() || r.grupos.last().uf.compare(n.destino, Qt::CaseInsensitive) != 0)
            r.grupos.append({n.destino, c.texto(cIe), {}, {}});
        // The note goes to the last group, which the test above has just opened or matched; that
        // group's I.E. came only from the row that opened it.
        r.grupos.last().notas << n;
        r.grupos.last().somas.soma(n);
        r.total.soma(n);
        // r.notas drives vazio(), so a period with no matching row gives an empty report.
        ++r.notas;
    }
    return r;
}

std::optional<DocumentoImpresso> documentoRelatorioDifal(Database &db, const Period &periodo,
                                                         const QDateTime &impressao, const QByteArray &logo)
{
    const RelatorioDifal r = relatorioDifal(db, periodo);
    // With no note there is no document, and empresaDoRelatorio is never queried.
    if (r.vazio())
        return std::nullopt;
    QString corpo = QStringLiteral("<html><head>") + estiloDosRelatorios() + QStringLiteral("</head><body>");
    corpo += QStringLiteral("<p>Período: %1 a %2</p>")
                 .arg(periodo.inicial.toString(QStringLiteral("dd/MM/yyyy")),
                      periodo.final.toString(QStringLiteral("dd/MM/yyyy")));
    corpo += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"1\"><thead><tr>");
    for (const char *c : kColunas)
        corpo += htmlCelula("th", QString::fromUtf8(c));
    corpo += QStringLiteral("</tr></thead>");
    for (const GrupoDifal &g : r.grupos) {
        // The state title row spans all eight columns of kColunas.
        corpo += QStringLiteral("<tr><td colspan=\"8\"><b>UF: %1 &nbsp; I.E. de Contribuinte Substituto: %2</b></td>"
                                "</tr>")
                     .arg(g.uf.toHtmlEscaped(), g.ieSubstituto.toHtmlEscaped());
        for (const NotaDifal &n : g.notas)
            corpo += QStringLiteral("<tr>") + htmlCelula("td", n.serie) + htmlCelula("td", n.numero)
                + htmlCelula("td", n.emissao.toString(QStringLiteral("dd/MM/yyyy"))) + htmlCelula("td", n.destino)
                + valor(n.valor) + valor(n.icmsOrigem) + valor(n.fcp) + valor(n.icmsDestino) + QStringLiteral("</tr>");
        corpo += linhaDeSomas(QStringLiteral("Total da UF:"), g.somas);
    }
    // The grand line puts the note count under Valor.
    corpo += linhaDeSomas(QStringLiteral("Listados:"), r.total, QString::number(r.notas));
    corpo += QStringLiteral("</table></body></html>");

    DocumentoImpresso documento;
    documento.titulo = QString::fromUtf8(kTituloDifal);
    documento.imagem = logo;
    // No footer is printed; the page number and printing time sit in the header's right cell.
    documento.rodapeDePagina.clear();
    // comLogo follows whether logo bytes were given, so the header names "imagem:logo" only when
    // documento.imagem holds a picture.
    documento.cabecalhoDePagina = cabecalhoComEmpresa(sped::piscofins::empresaDoRelatorio(db), impressao,
                                                      !logo.isEmpty(), QString::fromUtf8(kTituloDifal));
    documento.corpo = corpo;
    return documento;
}

} // namespace orvel::reports
