/*
 * Fills what the Sintegra export reads besides the SPED data: configuration contact fields, an IPI
 * rate table, IPI codes on products and one renumbered entry NF-e bearing IPI. insertSintegra sets
 * every product's IPI code to '00' before insertEntradaComIpi raises the chosen note's products to
 * '10', so that order decides which codes remain.
 */
#include "DemoSintegra.h"

#include "fields/ChaveAcesso.h"

namespace orvel::demo {

namespace {

// The tables that hold rows of a document under its key.
const char *const kTabelasDoDocumento[] = {"Lancto",     "itelcto",           "xml_emitidos",
                                           "iteDevolucao", "TB_DADOS_COMP_SPED", "TB_DADOS_OBS_SPED",
                                           "ITETRANSPORTADORA", "parcela",       "caixa"};

// A third party's NF-e received in the month, in force, takes the number
// 1234567 (whose last six digits no demo note has) and bears IPI at 10% of
// each item, added to its total. Its goods and stock stay as they were.
void insertEntradaComIpi(Database &db)
{
    // Picks the earliest, by effective date and then number, third-party model 55 NF-e in force.
    // It must have a 44-character key, an issuer in P_Juridica, a tplancto type with dsStatus 'D'
    // and no controleCiap row.
    Cursor c = db.cursor(QStringLiteral(
        "select {top(1)}L.dsLancamento, L.dsStatus, L.cdPessoa, L.nrChvAcesso from Lancto L "
        "join tplancto T on T.cdTipo = L.cdTipo join P_Juridica J on J.cdPessoa = L.cdPessoa "
        "where T.dsStatus = 'D' and L.dsModelo = '55' and L.dsEmitente = 'T' and L.nrCod_Sit = 0 "
        "and coalesce(L.dsCancelado, '') <> 'S' and len(L.nrChvAcesso) = 44 "
        "and not exists (select 1 from controleCiap C where C.dsLancamento = L.dsLancamento) "
        "order by L.Dt_Efefiva_E_S, L.dsLancamento{limit(1)}"));
    // When no note qualifies, the database is left unchanged.
    if (!c.next())
        return;
    const QString numero = c.texto(0), status = c.texto(1), chaveOrigem = c.texto(3);
    const qint64 pessoa = c.inteiro(2);
    c.fecha();
    const QString novo = QStringLiteral("1234567");
    // Keeps the key's first 25 characters and puts 001234567 in the nine-digit number field. It
    // keeps the next nine characters and drops the old check digit, which is then recomputed: 25 +
    // 9 + 9 + 1 = 44.
    QString chave = chaveOrigem.left(25) + novo.rightJustified(9, u'0') + chaveOrigem.mid(34, 9);
    chave += QString::number(digitoChaveAcesso(chave));
    const SqlParams documento{{"n", numero}, {"s", status}, {"p", pessoa}, {"novo", novo}};
    // Each listed table is renumbered by number, status and person, so the note's rows keep
    // pointing at one another.
    for (const char *tabela : kTabelasDoDocumento)
        db.exec(QStringLiteral("update %1 set dsLancamento = :novo where dsLancamento = :n and dsStatus = :s "
                               "and cdPessoa = :p")
                    .arg(QString::fromLatin1(tabela)),
                documento);
    const SqlParams renumerado{{"n", novo}, {"s", status}, {"p", pessoa}};
    // An item of 2 × 7.30 gets an IPI base of 14.60 and an IPI of 1.46.
    db.exec(QStringLiteral("update itelcto set nrAliquotaIPI = 10, NRBASE_IPI = round(nrQtd * vlUnitario, 2), "
                           "nrValorIPI = round(round(nrQtd * vlUnitario, 2) * 10 / 100.0, 2) "
                           "where dsLancamento = :n and dsStatus = :s and cdPessoa = :p"),
            renumerado);
    db.exec(QStringLiteral("update Lancto set nrChvAcesso = :k, vlIPI_Nota = (select sum(I.nrValorIPI) from itelcto I "
                           "where I.dsLancamento = Lancto.dsLancamento and I.dsStatus = Lancto.dsStatus and "
                           "I.cdPessoa = Lancto.cdPessoa) where dsLancamento = :n and dsStatus = :s and cdPessoa = :p"),
            {{"n", novo}, {"s", status}, {"p", pessoa}, {"k", chave}});
    // This must run after vlIPI_Nota is stored, since the total adds it.
    db.exec(QStringLiteral("update Lancto set vlValor = round(vlValor + vlIPI_Nota, 2) where dsLancamento = :n and "
                           "dsStatus = :s and cdPessoa = :p"),
            renumerado);
    db.exec(QStringLiteral("update produto set cdIPI = '10' where cdProduto in (select cdProduto from itelcto "
                           "where dsLancamento = :n and dsStatus = :s and cdPessoa = :p)"),
            renumerado);
}

} // namespace

void insertSintegra(Database &db)
{
    db.transaction([&] {
        db.exec(QStringLiteral("update configuracao set dsMunicipio = 'SAO PAULO', "
                               "dsNomeContato = 'ANA PAULA FERREIRA'"));
        db.exec(QStringLiteral("insert into ALIQUOTASIPI (dsCodtributacao, vlValor) values ('00', 0), "
                               "('05', 5), ('10', 10)"));
        db.exec(QStringLiteral("update produto set cdIPI = '00'"));
        insertEntradaComIpi(db);
    });
}

} // namespace orvel::demo
