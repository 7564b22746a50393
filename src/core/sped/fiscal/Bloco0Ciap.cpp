#include "Bloco0.h"

namespace orvel::sped {

void TRegistro0305::Gerar(const QString &FUNC, const QVariant &VIDA_UTIL, LineSink &sink)
{
    escreve(sink, linha().add("1").add(FUNC.trimmed()).add(VIDA_UTIL.toInt() > 0 ? VIDA_UTIL.toString() : QString()));
}

void TRegistro0300::Gerar(Database &CONEXAO, LineSink &sink)
{
    zera();
    FRegistro0305.zera();
    QSqlQuery q = CONEXAO.query(QStringLiteral("select COD_IND_BEM, IDENT_MERC, DESCR_ITEM, COD_PRNC, NR_PARC, FUNC, "
                                               "VIDA_UTIL from controleCiap{nolock} order by COD_IND_BEM"));
    while (q.next()) {
        const QVariant principal = q.value(3);
        escreve(sink, linha()
                          .add(q.value(0).toString())
                          .add(q.value(1).toString())
                          .add(q.value(2).toString().trimmed())
                          .add(principal.toLongLong() > 0 ? principal.toString().trimmed() : QString())
                          .add("1")
                          .add(q.value(4).toString()));
        FRegistro0305.Gerar(q.value(5).toString(), q.value(6), sink);
    }
}

void TRegistro0500::Gerar(bool haBens, LineSink &sink)
{
    zera();
    if (haBens)
        escreve(sink, linha().add("01072013").add("01").add("A").add("100").add("1").add("maquinas"));
}

void TRegistro0600::Gerar(bool haBens, LineSink &sink)
{
    zera();
    if (haBens)
        escreve(sink, linha().add("01072013").add("1").add("imobilizados"));
}

} // namespace orvel::sped
