#include "AjustaCstIcmsSped.h"

#include <QStringList>

namespace orvel::sped::fiscal {

namespace {

const char *const kDocumentoDeEntrada = "L.dsStatus in ('C', 'G', 'P', 'O', '1', '2', 'M', 'Q')";

// Origin digit of the item's CST as SPED wants it (1 and 6 are the imported
// goods of the old table); any other first character gives null.
const char *const kOrigem =
    "(case {left(itelcto.dsCST, 1)} when '0' then '0' when '1' then '2' when '2' then '2' when '3' then '3' "
    "when '4' then '4' when '5' then '5' when '6' then '7' when '7' then '7' when '8' then '8' end)";

const char *const kProdutoExiste = "exists (select 1 from produto P where P.cdProduto = itelcto.cdProduto)";
const char *const kCstTributado = "{right(rtrim(itelcto.dsCST), 2)} in ('00', '10', '20', '30', '70')";
const char *const kSituacaoProdutoIsenta =
    "exists (select 1 from produto P where P.cdProduto = itelcto.cdProduto and "
    "{right(rtrim(P.dsSituacaoTributaria), 2)} in ('40', '41', '50', '51', '60', '90'))";
const char *const kCfopAtivoConsumo = "itelcto.dsCFOP in ('1551', '2551', '1411', '2411', '1556', '2556')";
const char *const kCsosnSt = "{right(rtrim(itelcto.dsCST), 3)} in ('500', '201', '202', '203', '900')";

QString origemMais(const char *suffix)
{
    return QStringLiteral("{concat(%1, %2)}").arg(QString::fromLatin1(kOrigem), QString::fromLatin1(suffix));
}

struct Passo {
    QString valor;
    QString condicao;
};

QString todas(const QStringList &condicoes)
{
    return condicoes.join(QStringLiteral(" and "));
}

QString nao(const char *condicao)
{
    return QStringLiteral("not (%1)").arg(QString::fromLatin1(condicao));
}

QList<Passo> passos()
{
    const QString produto = QString::fromLatin1(kProdutoExiste);
    const QString tributado = QString::fromLatin1(kCstTributado);
    const QString isenta = QString::fromLatin1(kSituacaoProdutoIsenta);
    const QString quatro = QStringLiteral("len(itelcto.dsCST) = 4");
    const QString ativoConsumo = QString::fromLatin1(kCfopAtivoConsumo);
    const QString csosnSt = QString::fromLatin1(kCsosnSt);
    const QString valemonte = QStringLiteral(
        "(itelcto.dsCFOP in ('1910', '2910') and exists (select 1 from configuracao C where "
        "rtrim(ltrim(C.campo_19)) = 'VALEMONTE') and exists (select 1 from produto P where P.cdProduto = "
        "itelcto.cdProduto and P.dsTipo_Item <> '00'))");
    return {
        {origemMais("(select {right(rtrim(P.dsSituacaoTributaria), 2)} from produto P where P.cdProduto = "
                    "itelcto.cdProduto)"),
         todas({produto, tributado, isenta})},
        {origemMais("{right(rtrim(itelcto.dsCST), 2)}"), todas({produto, tributado, nao(kSituacaoProdutoIsenta)})},
        {origemMais("{right(rtrim(itelcto.dsCST), 2)}"), todas({produto, nao(kCstTributado)})},
        {QStringLiteral("{right(rtrim(itelcto.dsCST), 3)}"), quatro},
        {origemMais("'90'"), todas({produto, QStringLiteral("(%1 or %2)").arg(ativoConsumo, valemonte)})},
        {origemMais("'90'"), QStringLiteral("itelcto.dsCFOP in ('5929', '6929')")},
        {origemMais("'60'"), QStringLiteral("itelcto.dsCFOP in ('1407', '2407', '1401', '2401', '1403', '2403')")},
        {QStringLiteral("{concat({left(itelcto.dsCST, 1)}, '90')}"),
         todas({produto, quatro, nao(kCfopAtivoConsumo), nao(kCsosnSt)})},
        {QStringLiteral("{concat({left(itelcto.dsCST, 1)}, '60')}"), todas({produto, quatro, csosnSt})},
    };
}

} // namespace

QString itensDosDocumentosDoPeriodo(const QString &condicaoDoDocumento)
{
    // The first test follows from the second; it lets the engine start from
    // the period's documents, through the index of their date, instead of
    // testing every item row of the table against its document.
    const QString doPeriodo = QStringLiteral("L.Dt_Efefiva_E_S >= :dtInicial and L.Dt_Efefiva_E_S < :dtFinalMaisUm")
        + (condicaoDoDocumento.isEmpty() ? QString() : QStringLiteral(" and ") + condicaoDoDocumento);
    return QStringLiteral("itelcto.dsLancamento in (select L.dsLancamento from Lancto L where %1) and "
                          "exists (select 1 from Lancto L where L.dsLancamento = itelcto.dsLancamento and "
                          "L.dsStatus = itelcto.dsStatus and L.cdPessoa = itelcto.cdPessoa and %1)")
        .arg(doPeriodo);
}

void AjustaCstIcmsSped(Database &CONEXAO, const Period &periodo)
{
    const SqlParams params = periodo.params();
    const QString itens = itensDosDocumentosDoPeriodo(QString::fromLatin1(kDocumentoDeEntrada));
    // The steps apply in order, a later one overriding an earlier, so one
    // statement with the last matching step first in the "case" gives the
    // same rows in one walk of the period's items.
    QStringList casos, condicoes;
    const QList<Passo> lista = passos();
    for (auto passo = lista.crbegin(); passo != lista.crend(); ++passo) {
        casos << QStringLiteral("when %1 then %2").arg(passo->condicao, passo->valor);
        condicoes.prepend(u'(' + passo->condicao + u')');
    }
    CONEXAO.exec(QStringLiteral("update itelcto set cst_icms_sped = case %1 end where %2 and (%3)")
                     .arg(casos.join(u' '), itens, condicoes.join(QStringLiteral(" or "))),
                 params);
}

} // namespace orvel::sped::fiscal
