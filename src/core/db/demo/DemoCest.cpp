/*
 * Inserts the CEST rows and points some fiscal classifications to them, all inside one
 * db.transaction call.
 */
#include "DemoCest.h"

namespace orvel::demo {

void insertCest(Database &db)
{
    db.transaction([&] {
        struct Cest {
            int id;
            const char *codigo;
            const char *descricao;
            int classificacao; // clfiscal.cdCodigo, 0 for none
        };
        // Row 1 has classification 0, so it is inserted without linking any clfiscal row.
        const Cest cests[] = {
            {1, "0300100", "Água mineral, gasosa ou não, em embalagem de vidro", 0},
            {2, "0104900", "Parafusos, porcas, arruelas e semelhantes, de ferro ou aço", 9004},
            {3, "1003200", "Vidros temperados", 9002},
            {4, "2003800", "Móveis de madeira", 9001},
        };
        for (const Cest &c : cests) {
            // The code is kept as text so its leading zero survives, and the description is read
            // as UTF-8 because of its accented characters.
            db.exec(QStringLiteral("insert into TB_CEST (idCEST, CEST, Descricao) values (:id, :cest, :descricao)"),
                    {{"id", c.id}, {"cest", QString::fromLatin1(c.codigo)}, {"descricao", QString::fromUtf8(c.descricao)}});
            // If no clfiscal row has this cdCodigo, the update changes nothing and raises no
            // error.
            if (c.classificacao != 0)
                db.exec(QStringLiteral("update clfiscal set idCest = :id where cdCodigo = :classificacao"),
                        {{"id", c.id}, {"classificacao", c.classificacao}});
        }
    });
}

} // namespace orvel::demo
