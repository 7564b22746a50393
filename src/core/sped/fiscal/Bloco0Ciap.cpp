/*
 * Writes the CIAP asset lines: one 0300 per row of controleCiap in COD_IND_BEM order, each
 * followed at once by its 0305. When assets exist, it also writes the fixed account (0500) and
 * cost centre (0600) lines that these point to. It writes the inventory account's 0500 line as
 * well.
 */
#include "Bloco0.h"

namespace orvel::sped::fiscal {

void TRegistro0305::Gerar(const QString &FUNC, qint64 VIDA_UTIL, EscritorSped &escritor)
{
    // A useful life of zero or less leaves the last field empty.
    escreve(escritor, linha().add("1").add(FUNC).add(VIDA_UTIL > 0 ? QString::number(VIDA_UTIL) : QString()));
}

void TRegistro0300::Gerar(Database &CONEXAO, EscritorSped &escritor)
{
    Cursor c = CONEXAO.cursor(QStringLiteral("select COD_IND_BEM, IDENT_MERC, DESCR_ITEM, COD_PRNC, NR_PARC, FUNC, "
                                             "VIDA_UTIL from controleCiap{nolock} order by COD_IND_BEM"));
    const int bem = c.coluna(QStringLiteral("COD_IND_BEM")), mercadoria = c.coluna(QStringLiteral("IDENT_MERC")),
              descricao = c.coluna(QStringLiteral("DESCR_ITEM")), principal = c.coluna(QStringLiteral("COD_PRNC")),
              parcelas = c.coluna(QStringLiteral("NR_PARC")), funcao = c.coluna(QStringLiteral("FUNC")),
              vidaUtil = c.coluna(QStringLiteral("VIDA_UTIL"));
    while (c.next()) {
        // COD_PRNC is written only when it reads as a positive number; otherwise that field is
        // empty.
        escreve(escritor, linha()
                              .add(c.textoBruto(bem))
                              .add(c.textoBruto(mercadoria))
                              .add(c.texto(descricao))
                              .add(c.inteiro(principal) > 0 ? c.texto(principal) : QString())
                              .add("1")
                              .add(c.textoBruto(parcelas)));
        FRegistro0305.Gerar(c.texto(funcao), c.inteiro(vidaUtil), escritor);
    }
}

void TRegistro0500::Gerar(bool haBens, EscritorSped &escritor)
{
    if (haBens)
        escreve(escritor, linha().add("01072013").add("01").add("A").add("100").add("1").add("maquinas"));
}

void TRegistro0500::GerarContaDoInventario(const SpedFiscalParams &p, bool haBens, EscritorSped &escritor)
{
    const QString conta = contaDoInventario(p);
    // No line is written when no inventory is generated. None is written either when assets exist
    // and the account is "1", because the fixed 0500 line has already declared "1".
    if (!p.geraInventario() || (haBens && conta == u"1"))
        return;
    escreve(escritor, linha().addData(p.periodo.inicial).add("01").add("A").add("1").add(conta).add("estoques"));
}

void TRegistro0600::Gerar(bool haBens, EscritorSped &escritor)
{
    if (haBens)
        escreve(escritor, linha().add("01072013").add("1").add("imobilizados"));
}

} // namespace orvel::sped::fiscal
