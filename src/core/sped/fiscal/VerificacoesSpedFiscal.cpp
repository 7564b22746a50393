/*
 * Runs the checks that may stop a SPED Fiscal generation, and the item clean-up done before it.
 * Each check returns true when it stops the run, after giving its own message.
 * verificaAntesDeGerar chains the checks with ||, so the first stopping check ends the chain and
 * the later ones, queries included, are not run. limpaItensDoPeriodo zeroes ICMS fields of the
 * period's model 55 items in one transaction.
 */
#include "VerificacoesSpedFiscal.h"

#include "AjustaCstIcmsSped.h"
#include "sped/common/GeracaoSped.h"
#include "sped/common/ReducoesZ.h"

namespace orvel::sped::fiscal {

namespace {

bool periodoInvertido(const SpedFiscalParams &p, Interlocutor &i)
{
    // Equal dates pass, so a one-day period is accepted.
    if (p.periodo.inicial <= p.periodo.final)
        return false;
    i.atencao(QStringLiteral("A data inicial está maior que a data final."));
    return true;
}

bool documentosSemCfop(Database &db, const SpedFiscalParams &p, Interlocutor &i)
{
    // Third parties' documents by the day they were taken in, the company's
    // own by their issue.
    const SqlParams params = p.periodo.params();
    // Only documents with an access key are checked; the company's own documents also accept model
    // 65, third parties' documents do not.
    Cursor q = db.cursor(
        QStringLiteral("select L.dsLancamento, L.dsStatus, L.cdPessoa, case when L.dsEmitente = 'T' then "
                       "L.Dt_Efefiva_E_S else L.dtEmissao end from Lancto L{nolock} where coalesce(L.nrChvAcesso, '') "
                       "<> '' and ((L.dsEmitente = 'T' and L.Dt_Efefiva_E_S >= :dtInicial and L.Dt_Efefiva_E_S < "
                       ":dtFinalMaisUm and (coalesce(L.dsCFOP, '') = '' or coalesce(L.dsModelo, '') not in ('55', "
                       "'S'))) or (L.dsEmitente = 'P' and L.dtEmissao >= :dtInicial and L.dtEmissao < "
                       ":dtFinalMaisUm and (coalesce(L.dsCFOP, '') = '' or coalesce(L.dsModelo, '') not in ('55', "
                       "'S', '65')))) order by L.dsLancamento"),
        params);
    const QList<DocumentoAchado> documentos = documentosAchados(q);
    if (documentos.isEmpty())
        return false;
    QStringList numeros;
    for (const DocumentoAchado &d : documentos)
        numeros << d.numero;
    // All the numbers go into one message, joined by commas without spaces.
    i.atencao(QStringLiteral("O documento de número: ") + numeros.join(u',')
              + QStringLiteral(" está com campo CFOP vazio ou com modelo diferente de 55 ou S ")
              + listaDosDocumentos(documentos, QStringLiteral("Documento"), QStringLiteral("de")));
    return true;
}

bool reducoesSemTotais(Database &db, const SpedFiscalParams &p, Interlocutor &i)
{
    const std::optional<DiaSemTotais> dia = diaSemTotaisParciais(db, p.periodo);
    if (!dia)
        return false;
    // Unlike the CFOP check, this one reports through erro rather than atencao.
    i.erro(mensagemDiaSemTotais(*dia));
    return true;
}

bool inventarioSemTipos(const SpedFiscalParams &p, Interlocutor &i)
{
    // It stops only when an inventory is asked for and no item type is marked.
    if (!p.geraInventario() || !p.tiposdeprodutoinventario.isEmpty())
        return false;
    i.erro(QStringLiteral("Marque o tipo de produto a ser listado no inventário!"));
    return true;
}

} // namespace

bool verificaAntesDeGerar(Database &db, const SpedFiscalParams &p, const QString &usuario,
                          const QString &arquivoLog, Interlocutor &i)
{
    // The order decides which single message the user sees when several problems exist at once.
    return !(paraSemDataNfce(p.dtEmissaoNFCe, i) || periodoInvertido(p, i) || documentosSemCfop(db, p, i)
             || reducoesSemTotais(db, p, i) || paraPorNfceSemAutorizacao(db, p.periodo, usuario, i)
             || paraPorNotasSemItens(db, p.periodo, usuario, arquivoLog, i) || inventarioSemTipos(p, i));
}

void limpaItensDoPeriodo(Database &db, const Period &periodo)
{
    const SqlParams params = periodo.params();
    const auto doPeriodo = [](const char *condicao) {
        return itensDosDocumentosDoPeriodo(QStringLiteral("L.dsModelo = '55' and ") + QString::fromLatin1(condicao));
    };
    // The TempoLimite object is created before the transaction and outlives it, so it covers both
    // updates.
    const TempoLimite tempo(db, 1800);
    db.transaction([&] {
        // Items of status 'O' whose CST has "60" in characters two and three, such as "060" or
        // "160", lose their own ICMS base and rate. The sum test leaves items already at zero
        // untouched.
        db.exec(QStringLiteral("update itelcto set nrBaseCalculoICMS = 0, nrAliquotaICMS = 0 where %1 and "
                               "substring(itelcto.dsCST, 2, 2) = '60' and coalesce(nrBaseCalculoICMS, 0) + "
                               "coalesce(nrAliquotaICMS, 0) > 0")
                    .arg(doPeriodo("L.dsStatus = 'O'")),
                params);
        // On third parties' items, the listed CSTs lose MVA, ST base and ST rate, again only where
        // one of them is non-zero.
        db.exec(QStringLiteral("update itelcto set MvaSt = 0, nrBaseIcmsSub = 0, nrAliquota_ICMS_SUB = 0 where %1 "
                               "and itelcto.dsCST in ('000', '100', '200', '300', '040', '060', '160', '260', '360', "
                               "'560') and coalesce(MvaSt, 0) + coalesce(nrBaseIcmsSub, 0) + "
                               "coalesce(nrAliquota_ICMS_SUB, 0) > 0")
                    .arg(doPeriodo("L.dsEmitente = 'T'")),
                params);
    });
}

} // namespace orvel::sped::fiscal
