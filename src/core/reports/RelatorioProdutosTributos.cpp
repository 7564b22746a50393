/*
 * Turns product and NCM tax data from cadastros into Listagem tables for printing and for .xlsx
 * export. Each listing gets a title, its column headings and one row of strings per record.
 * documentoProdutosTributos wraps a single listing with the company name and a row count.
 * gravaListagemXlsx writes the same headings and rows as text cells.
 */
#include "RelatorioProdutosTributos.h"

#include "cadastros/EscritorXlsx.h"
#include "cadastros/ProdutosTributos.h"

#include <algorithm>

namespace orvel::reports {

Listagem listagemProdutosComTributos(Database &db)
{
    Listagem l;
    l.titulo = QStringLiteral("Produtos com tributação");
    // The fifteen headings match, in order, the fifteen cells built for each product below.
    l.colunas = {QStringLiteral("Código"),   QStringLiteral("Descrição"), QStringLiteral("Grupo"),
                 QStringLiteral("NCM"),      QStringLiteral("CEST"),      QStringLiteral("CST"),
                 QStringLiteral("Trib."),    QStringLiteral("ICMS"),      QStringLiteral("CFOP Venda UF"),
                 QStringLiteral("CFOP Venda Fora"), QStringLiteral("CFOP Compra UF"), QStringLiteral("CFOP Compra Fora"),
                 QStringLiteral("CST PIS/COFINS"), QStringLiteral("PIS"), QStringLiteral("COFINS")};
    // Rows keep the order in which produtosComTributos returns them; rates are printed with two
    // decimals.
    for (const cadastros::ProdutoComTributos &p : cadastros::produtosComTributos(db))
        l.linhas << QStringList{QString::number(p.codigo), p.descricao, p.grupo, p.ncm, p.cest, p.cstCsosn,
                                p.codTributacao, p.aliqIcms.texto(2), p.cfopVendaDentro, p.cfopVendaFora,
                                p.cfopCompraDentro, p.cfopCompraFora, p.cstPisCofins, p.aliqPis.texto(2),
                                p.aliqCofins.texto(2)};
    return l;
}

Listagem listagemAgrupadaPorNcm(Database &db)
{
    QList<cadastros::NcmComTributos> ncms = cadastros::ncmsComTributos(db);
    // stable_sort keeps ties in the order ncmsComTributos gave, so counts 3, 5, 3 become 5, then
    // the first 3, then the second 3.
    std::stable_sort(ncms.begin(), ncms.end(), [](const cadastros::NcmComTributos &a,
                                                  const cadastros::NcmComTributos &b) {
        return a.qtdProdutos > b.qtdProdutos;
    });
    Listagem l;
    l.titulo = QStringLiteral("Produtos agrupados por NCM");
    l.colunas = {QStringLiteral("ID"),  QStringLiteral("NCM"),    QStringLiteral("CEST"),
                 QStringLiteral("CST PIS/COFINS"), QStringLiteral("PIS"), QStringLiteral("COFINS"),
                 QStringLiteral("Qtd. de produtos")};
    for (const cadastros::NcmComTributos &n : std::as_const(ncms))
        l.linhas << QStringList{QString::number(n.cdCodigo), n.ncm, n.cest, n.cstPisCofins, n.aliqPis.texto(2),
                                n.aliqCofins.texto(2), QString::number(n.qtdProdutos)};
    return l;
}

DocumentoListagens documentoProdutosTributos(const Listagem &listagem, const QString &empresa)
{
    DocumentoListagens d;
    d.cabecalho = empresa;
    d.subtitulo = listagem.titulo;
    // The footer counts the listing's rows, so 120 rows print "120 registros".
    d.rodape = QStringLiteral("%1 registros").arg(listagem.linhas.size());
    d.listagens = {listagem};
    return d;
}

void gravaListagemXlsx(const Listagem &listagem, const QString &arquivo)
{
    QList<QList<CelulaXlsx>> linhas;
    for (const QStringList &l : listagem.linhas)
        linhas << celulasDeTexto(l);
    // The sheet name is cut to 31 characters, the length Excel allows for a worksheet name; the
    // header row comes from colunas.
    gravaPlanilhaXlsx(arquivo, listagem.titulo.left(31), listagem.colunas, linhas);
}

} // namespace orvel::reports
