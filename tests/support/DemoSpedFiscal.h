#pragma once

#include "TestDb.h"

#include "sped/fiscal/Procedimento0200.h"
#include "db/demo/DemoDatabase.h"
#include "sped/fiscal/GeracaoSpedFiscal.h"
#include "sped/fiscal/Participantes1601.h"

// The demo month's SPED Fiscal file as the demo script makes it, from the
// demo database `banco` of that month: the inventory of the previous
// December, C140, and the card totals imported as the window does; saved in
// `pasta`.
inline orvel::sped::fiscal::ArquivoGerado geraArquivoDoBancoDemo(const QString &banco, const QString &pasta,
                                                                 const QDate &mes, bool apuracaoIcms = false)
{
    using namespace orvel;
    auto db = openTestDatabase(banco, false);
    auto procedures = Procedures::forDatabase(*db);
    sped::fiscal::SpedFiscalParams p;
    p.periodo = Period::month(mes.year(), mes.month());
    p.gerar_inventario = QStringLiteral("A");
    p.data_inventario = QDate(mes.year() - 1, 12, 31);
    p.tiposdeprodutoinventario = {QStringLiteral("00")};
    p.gerarRegC140 = true;
    p.gerarApuracaoIcms = apuracaoIcms;
    p.codigoReceitaIcms = QStringLiteral("046-2"); // São Paulo's own-ICMS revenue code
    p.registro1601 = sped::fiscal::linhasImportadas1601(*db, p.periodo);
    return sped::fiscal::gerarArquivoSpedFiscal(*db, *procedures, p, pasta);
}

// The same from a new demo database of that month in `pasta` + ".db".
inline orvel::sped::fiscal::ArquivoGerado geraArquivoDemo(const QString &pasta, const QDate &mes,
                                                          bool apuracaoIcms = false)
{
    const QString banco = pasta + QStringLiteral(".db");
    orvel::createDemoDatabase(banco, {mes, 1, 11});
    return geraArquivoDoBancoDemo(banco, pasta, mes, apuracaoIcms);
}
