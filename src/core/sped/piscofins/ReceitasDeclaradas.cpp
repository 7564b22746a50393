/*
 * Gathers the revenue without contribution as block C writes its lines, with PIS and COFINS kept
 * apart. Totals are per account and CST and are split by the nature-of-revenue code of each
 * product's fiscal class. carrega must run before soma, because classeDo looks products up in the
 * map that carrega fills. Block M then reads totais, and achadosSemNatureza turns the classes that
 * lack a code into findings.
 */
#include "ReceitasDeclaradas.h"

#include "sped/common/CodigosEmLotes.h"

namespace orvel::sped::piscofins {

void ReceitasDeclaradas::carrega(Database &CONEXAO)
{
    // The totals are cleared together with the classes, so each load starts a new gathering.
    m_classes.clear();
    m_pis.clear();
    m_cofins.clear();
    // The left join keeps products without a fiscal class. The three class columns fill codigo,
    // ncm and natureza in that order.
    Cursor c = CONEXAO.cursor(QStringLiteral("select P.cdProduto, CL.cdCodigo, CL.cdClassificacao, "
                                             "CL.dsCodigoNaturezaReceita from produto P{nolock} left join "
                                             "ClFiscal CL{nolock} on CL.cdCodigo = P.cdClassificacaoFiscal"));
    while (c.next())
        m_classes.insert(c.inteiro(0), {c.texto(1), c.texto(2), c.texto(3)});
}

ReceitasDeclaradas::Classe ReceitasDeclaradas::classeDo(const QString &cdProduto) const
{
    // A code that produtoDoCupom cannot turn into a number, or that names an unknown product, gets
    // an empty Classe.
    const std::optional<qint64> codigo = produtoDoCupom(cdProduto);
    return codigo ? m_classes.value(*codigo) : Classe{};
}

bool ReceitasDeclaradas::semContribuicao(const QString &cst)
{
    static const QStringList csts = {"04", "06", "07", "08", "09"};
    return csts.contains(cst);
}

void ReceitasDeclaradas::soma(bool pis, const QString &cst, const QString &conta,
                              const ValoresPorProduto &porProduto)
{
    if (!guarda(cst, conta))
        return;
    // The total for this account and CST is created on its first line.
    Total &total = (pis ? m_pis : m_cofins)[{conta, cst}];
    for (const auto &[produto, valor] : porProduto) {
        // Every product's value counts in valor, but only those with a nature code go to
        // porNatureza. With A = 100 (nature 101) and B = 50 (no class), valor is 150 and
        // porNatureza holds {101: 100}.
        total.valor += valor;
        const Classe classe = classeDo(produto);
        if (classe.natureza.isEmpty())
            total.classesSemNatureza.insert(classe.codigo.isEmpty() ? u'#' + produto : classe.codigo);
        else
            total.porNatureza[classe.natureza] += valor;
    }
}

QList<Achado> ReceitasDeclaradas::achadosSemNatureza(const QString &registro, qint64 linha, const QString &cst,
                                                     const Total &total) const
{
    QList<Achado> achados;
    QStringList classes = total.classesSemNatureza.values();
    // Sorting as text gives the findings a fixed order, whatever the set's internal order.
    classes.sort();
    for (const QString &classe : std::as_const(classes)) {
        Achado a;
        a.linha = linha;
        a.registro = registro;
        // The '#' mark is dropped with mid(1) so the message shows the product code alone.
        if (classe.startsWith(u'#'))
            a.descricao = QStringLiteral("O produto %1, vendido com o CST %2, não tem classe fiscal: sem o código "
                                         "de natureza da receita, sua receita fica fora do detalhamento (M410/M810).")
                              .arg(classe.mid(1), cst);
        else
            a.descricao = QStringLiteral("A classe fiscal %1 vende com o CST %2 sem código de natureza da receita: "
                                         "informe-o no cadastro da classe fiscal, senão sua receita fica fora do "
                                         "detalhamento (M410/M810).")
                              .arg(classe, cst);
        achados.append(a);
    }
    return achados;
}

} // namespace orvel::sped::piscofins
