/*
 * Writes block M's revenue lines from the revenues gathered while block C was generated. Each
 * total by account and situation writes one line, then its breakdown by nature, and any findings
 * are collected along the way.
 */
#include "BlocoM.h"

namespace orvel::sped::piscofins {

void TRegistroReceitaSemContribuicao::Gerar(const ReceitasDeclaradas &receitas, EscritorSped &escritor,
                                            QList<Achado> &achados) const
{
    const auto &totais = receitas.totais(m_pis);
    for (auto t = totais.cbegin(); t != totais.cend(); ++t) {
        const QString &conta = t.key().first, &cst = t.key().second;
        escreve(escritor, linha().add(cst).addValor(t->valor).add(conta).add(QString()));
        // Findings are checked against the writer's running total.
        achados += receitas.achadosSemNatureza(codigo(), escritor.total(), cst, *t);
        for (auto n = t->porNatureza.cbegin(); n != t->porNatureza.cend(); ++n)
            escreve(escritor, SpedLine(m_codigoDetalhe).add(n.key()).addValor(n.value()).add(conta).add(QString()));
    }
}

void TBlocoM::Gerar(ContextoPisCofins &ctx, EscritorSped &escritor)
{
    // Clearing first means findings from an earlier generation do not carry over.
    m_achados.clear();
    escritor.abreQuandoHouverLinhas(letra());
    // PIS lines (M400) are written before COFINS lines (M800).
    FRegistroM400.Gerar(*ctx.receitas, escritor, m_achados);
    FRegistroM800.Gerar(*ctx.receitas, escritor, m_achados);
    fecha(escritor);
}

} // namespace orvel::sped::piscofins
