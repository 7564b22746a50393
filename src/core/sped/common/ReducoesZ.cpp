#include "ReducoesZ.h"

#include "fields/Texto.h"

namespace orvel::sped {

SpedLine ReducaoZ::linhaC405() const
{
    return SpedLine(QStringLiteral("C405")).addData(dia).add(CRO).add(CRZ).add(COO).addValor(GT_FIN).addValor(VL_BRT);
}

QList<ReducaoZ> reducoesDaImpressora(Database &db, const Period &periodo, const QString &nrFabricacao)
{
    SqlParams params = periodo.params();
    params.insert(QStringLiteral("nrFabricacao"), nrFabricacao);
    Cursor c = db.cursor(QStringLiteral("select distinct dtMovimento, dsCRO, dsCrz, dsCoo, vlTotalizadorGeral, "
                                        "vlVendaBrutaDiaria from ReducaoZ_R2{nolock} where nrFabricacao = "
                                        ":nrFabricacao and dtMovimento >= :dtInicial and dtMovimento < "
                                        ":dtFinalMaisUm order by 1"),
                         params);
    QList<ReducaoZ> reducoes;
    while (c.next())
        reducoes.append({c.data(0), c.texto(1), SomenteNumeros(c.textoBruto(2)), SomenteNumeros(c.textoBruto(3)),
                         c.valor(4), c.valor(5)});
    return reducoes;
}

} // namespace orvel::sped
