/*
 * Lists CFOP codes for a lookup and marks the service codes. The caller's kind becomes a fixed
 * condition on the code range or status, and the search adds a prefix match and an order, with the
 * text bound as a parameter. The marking check and update share one transaction.
 */
#include "ConsultaCfop.h"

#include "app/EventLog.h"

namespace orvel::cadastros {

namespace {

// Codes are compared as text, which works for four-digit codes. Kind 0 keeps '5000' to '5999' and
// kind 1 keeps '6000' to '6999'. Kinds 2 to 7 take codes below '3000' except those ending in 00 or
// 50, so '1102' is listed and '1100' is not.
QString condicaoDoTipo(int tipo)
{
    if (tipo == tipoCfop::kSaidasNoEstado)
        return QStringLiteral("cdCFOP > '4999' and cdCFOP < '6000'");
    if (tipo == tipoCfop::kSaidasParaOutrosEstados)
        return QStringLiteral("cdCFOP > '5999' and cdCFOP < '7000'");
    if (tipo >= 2 && tipo <= 7)
        return QStringLiteral("cdCFOP > '0' and cdCFOP < '3000' and {right(cdCFOP, 2)} <> '00' and "
                              "{right(cdCFOP, 2)} <> '50'");
    if (tipo == tipoCfop::kServicos)
        return QStringLiteral("dsStatus = 'S'");
    // A kind no caller opens lists nothing rather than every code.
    return QStringLiteral("1 = 0");
}

} // namespace

// NFD splits an accented letter into its base letter and a combining mark, and dropping the
// non-spacing marks keeps the base: "Serviço" becomes "SERVICO".
QString maiusculasSemAcento(const QString &texto)
{
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposto.size());
    for (const QChar ch : decomposto)
        if (ch.category() != QChar::Mark_NonSpacing)
            out += ch;
    return out.toUpper();
}

QList<LinhaCfop> listaCfop(Database &db, int vTipoForm, PesquisaCfop pesquisa, const QString &texto)
{
    QString busca;
    switch (pesquisa) {
    case PesquisaCfop::Codigo:
        busca = QStringLiteral("cdCFOP like :CONSULTA order by cdCFOP");
        break;
    case PesquisaCfop::Natureza:
        busca = QStringLiteral("{semAcento(dsCFOP_Sai_na_Nota)} like :CONSULTA order by dsCFOP_Sai_na_Nota");
        break;
    case PesquisaCfop::Descricao:
        busca = QStringLiteral("{semAcento(dsCFOP)} like :CONSULTA order by dsCFOP");
        break;
    }
    // A code is matched as typed, while nature and description are matched in capitals without
    // accents. The trailing % makes this a prefix match, so an empty text lists the whole kind.
    const QString consulta =
        (pesquisa == PesquisaCfop::Codigo ? texto.trimmed() : maiusculasSemAcento(texto.trimmed())) + u'%';
    QList<LinhaCfop> linhas;
    // The search clause carries the order by, so it must be the last condition.
    Cursor c = db.cursor(QStringLiteral("select cdCFOP, cdSubCFOP, dsCFOP, dsCFOP_Sai_na_Nota, dsStatus, "
                                        "CFP_flGeraDebitoCredito_ICMS from CFOP{nolock} where %1 and "
                                        "dsCFOP_Sai_na_Nota is not null and %2")
                             .arg(condicaoDoTipo(vTipoForm), busca),
                         {{QStringLiteral("CONSULTA"), consulta}});
    while (c.next())
        linhas.append({c.texto(0), c.texto(1), c.texto(2), c.texto(3), c.texto(4), c.texto(5)});
    return linhas;
}

int marcaCfopsDeServico(Database &db, int cdUsuario)
{
    int marcados = 0;
    // The check for an existing mark runs inside the transaction. If any row already has 'S', the
    // lambda returns and the count stays 0, with no log row.
    db.transaction([&] {
        if (db.scalar(QStringLiteral("select count(*) from CFOP where dsStatus = 'S'")).toInt() > 0)
            return;
        // Compared in capitals without accents: "PRESTAÇÃO", "Serviço" and
        // "SERVICO" are all services.
        marcados = db.exec(QStringLiteral("update CFOP set dsStatus = 'S' where {semAcento(dsCFOP)} like "
                                          "'%PRESTACAO%' or {semAcento(dsCFOP)} like '%SERVICO%'"));
        if (marcados > 0)
            SalvaLogEventos(db, QStringLiteral("Marcação dos CFOPs de serviço"), pegaDataBanco(db),
                            pegaHoraBanco(db), QStringLiteral("CFOP"), QString::number(marcados), 0, cdUsuario,
                            QStringLiteral("0"));
    });
    return marcados;
}

} // namespace orvel::cadastros
