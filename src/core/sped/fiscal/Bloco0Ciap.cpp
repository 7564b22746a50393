#include "Bloco0.h"

namespace orvel::sped::fiscal {

void TRegistro0305::Gerar(const QString &FUNC, qint64 VIDA_UTIL, EscritorSped &escritor)
{
    escreve(escritor, linha().add("1").add(FUNC).add(VIDA_UTIL > 0 ? QString::number(VIDA_UTIL) : QString()));
}

void TRegistro0300::Gerar(Database &CONEXAO, EscritorSped &escritor)
{
    Cursor c = CONEXAO.cursor(QStringLiteral("select COD_IND_BEM, IDENT_MERC, DESCR_ITEM, COD_PRNC, NR_PARC, FUNC, "
                                             "VIDA_UTIL from controleCiap{nolock} order by COD_IND_BEM"));
    while (c.next()) {
        escreve(escritor, linha()
                              .add(c.textoBruto(0))
                              .add(c.textoBruto(1))
                              .add(c.texto(2))
                              .add(c.inteiro(3) > 0 ? c.texto(3) : QString())
                              .add("1")
                              .add(c.textoBruto(4)));
        FRegistro0305.Gerar(c.texto(5), c.inteiro(6), escritor);
    }
}

void TRegistro0500::Gerar(bool haBens, EscritorSped &escritor)
{
    if (haBens)
        escreve(escritor, linha().add("01072013").add("01").add("A").add("100").add("1").add("maquinas"));
}

void TRegistro0600::Gerar(bool haBens, EscritorSped &escritor)
{
    if (haBens)
        escreve(escritor, linha().add("01072013").add("1").add("imobilizados"));
}

} // namespace orvel::sped::fiscal
