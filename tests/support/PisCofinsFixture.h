#pragma once

#include "SpedFixture.h"
#include "sped/piscofins/Bloco0.h"
#include "sped/piscofins/ListasCfop.h"
#include "sped/piscofins/SpedPisCofins.h"

// Small hand-written retail data for PIS/COFINS tests, on top of the SPED
// fixture's company, people, products and documents.
namespace piscofinsfixture {

// The fixture company under a tax regime, with its accountant.
inline void company(orvel::Database &db, const QString &regime)
{
    spedfixture::company(db);
    db.exec(QStringLiteral("update configuracao set tpEmpresa = :r"), {{"r", regime}});
    db.exec(QStringLiteral("insert into contabilista (nmPessoa, dsCpf, dsCrc, dsCnpj, dsCep, dsEndereco, nrNumero, "
                           "dsComplemento, dsBairro, dsFone, dsFax, dsEmail, COD_MUN) values ('CONTADOR TESTE', "
                           "'123.456.789-09', '1SP000001', '', '01310-100', 'RUA B', '5', '', 'CENTRO', "
                           "'(11) 1234-5678', '', 'c@d.com', '3550308')"));
}

// A document item with its amounts and PIS/COFINS situations.
inline void item(orvel::Database &db, const QString &number, const char *status, int person, int seq, int product,
                 const char *cfop, double quantity, double price, const char *pisCst, const char *cofinsCst)
{
    db.exec(QStringLiteral("insert into itelcto (dsLancamento, dsStatus, cdPessoa, cdIteLcto, cdProduto, nrQtd, "
                           "vlUnitario, dsCFOP, dsPIS_CST, dsCofins_CST) values (:n, :s, :p, :q, :pr, :qt, :vu, :cfop, "
                           ":pis, :cofins)"),
            {{"n", number}, {"s", status}, {"p", person}, {"q", seq}, {"pr", product}, {"qt", quantity},
             {"vu", price}, {"cfop", cfop}, {"pis", pisCst}, {"cofins", cofinsCst}});
}

inline void cfop(orvel::Database &db, const char *code, int generates, int zeroes = 0)
{
    db.exec(QStringLiteral("insert into cfop (cdCfop, gerar_piscofins, zerar_piscofins) values (:c, :g, :z)"),
            {{"c", code}, {"g", generates}, {"z", zeroes}});
}

inline orvel::sped::piscofins::SpedPisCofinsParams march2024()
{
    orvel::sped::piscofins::SpedPisCofinsParams p;
    p.periodo = orvel::Period::month(2024, 3);
    p.metodo_apropriacao = QStringLiteral("1");
    p.dtEmissaoNFCe = 0;
    return p;
}

inline orvel::sped::piscofins::ContextoPisCofins contexto(orvel::Database &db,
                                                         const orvel::sped::piscofins::SpedPisCofinsParams &p)
{
    using namespace orvel::sped::piscofins;
    return {db, p, cfopsGeradores(db), cfopsZeradores(db), tpEmpresa(db), {}};
}

// One block alone, written to memory through its own counting writer.
template <typename Bloco>
orvel::sped::MemoryLineSink geraBloco(orvel::Database &db, const orvel::sped::piscofins::SpedPisCofinsParams &p)
{
    orvel::sped::MemoryLineSink sink;
    orvel::sped::EscritorSped escritor(sink);
    orvel::sped::piscofins::ContextoPisCofins ctx = contexto(db, p);
    Bloco bloco;
    bloco.Gerar(ctx, escritor);
    return sink;
}

inline orvel::sped::MemoryLineSink block0(orvel::Database &db, const orvel::sped::piscofins::SpedPisCofinsParams &p)
{
    return geraBloco<orvel::sped::piscofins::TBloco0>(db, p);
}

// The whole file, in memory.
inline orvel::sped::MemoryLineSink file(orvel::Database &db, const orvel::sped::piscofins::SpedPisCofinsParams &p)
{
    orvel::sped::MemoryLineSink sink;
    orvel::sped::piscofins::TSpedPisCofins arquivo;
    arquivo.Gerar(db, p, sink);
    return sink;
}

// The field of every line of a register (1 is the first after REG).
inline QStringList fieldOf(const orvel::sped::MemoryLineSink &sink, const QString &reg, int field)
{
    QStringList out;
    for (const QString &l : spedfixture::linesOf(sink, reg))
        out << l.section(u'|', field + 1, field + 1);
    return out;
}

} // namespace piscofinsfixture
