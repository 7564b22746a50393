/*
 * Marks which CFOPs generate or zero PIS/COFINS and writes a small chart of accounts with the
 * CFOPs booked to each account. insertPisCofins first clears both flags on every cfop row, so only
 * the listed codes end up set. It then walks planoDeContas in order, giving each account the next
 * id and linking that account's CFOPs to the id.
 */
#include "DemoPisCofins.h"

#include "DocumentWriter.h"
#include "RowWriter.h"
#include "fields/Texto.h"

namespace orvel::demo {

namespace {

struct Conta {
    const char *codigo;
    const char *nome;
    const char *tipo;     // S synthetic, A analytic
    const char *natureza; // 01 assets, 02 liabilities, 03 equity, 04 results
    const char *nivel;
    const char *referencial;
    QStringList cfops;    // booked to the account
};

// Built once, on the first call. The synthetic accounts carry no referential code and no CFOPs.
const QList<Conta> &planoDeContas()
{
    static const QList<Conta> contas = {
        {"1", "ATIVO", "S", "01", "1", "", {}},
        {"1.1.3.01", "ESTOQUE DE MERCADORIAS PARA REVENDA", "A", "01", "4", "1.01.03.01.01",
         {"1102", "1403", "2102", "2403", "1202"}},
        {"1.2.3.01", "MAQUINAS E EQUIPAMENTOS", "A", "01", "4", "1.02.03.01.01", {"1551", "2551"}},
        {"3", "RESULTADO", "S", "04", "1", "", {}},
        {"3.1.1.01", "RECEITA DE VENDA DE MERCADORIAS", "A", "04", "4", "3.01.01.01.01.02",
         {"5102", "5405", "6102", "6108", "6404"}},
        {"3.2.1.01", "DESPESAS COM ENERGIA, AGUA E COMUNICACAO", "A", "04", "4", "3.01.01.07.01.08",
         {"1253", "1303", "1352", "2352", "1556", "2556"}},
    };
    return contas;
}

} // namespace

void insertPisCofins(Database &db, const QDate &month)
{
    // The CNPJ is taken from configuration row 1 and written on every account.
    const QString cnpj = SomenteLetrasNumeros(
        db.scalar(QStringLiteral("select dsCGC from configuracao where cdConfiguracao = 1")).toString());
    // Register 0500 rows are dated January 1 of the demo month's year.
    const QDate inclusao(month.year(), 1, 1);
    db.transaction([&] {
        // Sales and sales returns generate revenue; sales that the fiscal
        // printers already counted (5929) are written with PIS/COFINS zero.
        db.exec(QStringLiteral("update cfop set gerar_piscofins = 0, zerar_piscofins = 0"));
        db.exec(QStringLiteral("update cfop set gerar_piscofins = 1 where cdCfop in ('5102', '5405', '6102', "
                               "'6108', '6404', '1202')"));
        db.exec(QStringLiteral("update cfop set zerar_piscofins = 1 where cdCfop = '5929'"));
        RowWriter writer(db);
        // The ids run from 1 to 6 in plan order. The stock account gets id 2 and five
        // ContaContabilCFOP rows with id_ContaContabil 2.
        int id = 0;
        for (const Conta &c : planoDeContas()) {
            writer.insert(QStringLiteral("tb_Registro0500SPED"),
                          {{"id", ++id}, {"dtInclusao", textoData(inclusao)}, {"Codigo", c.codigo},
                           {"dsNome", c.nome}, {"dsTipo", c.tipo}, {"dsNatureza", c.natureza}, {"Nivel", c.nivel},
                           {"dsContaRelacionada", c.referencial}, {"CnpjEstabelecimento", cnpj}});
            for (const QString &cfop : c.cfops)
                writer.insert(QStringLiteral("ContaContabilCFOP"), {{"id_ContaContabil", id}, {"id_CFOP", cfop}});
        }
    });
}

} // namespace orvel::demo
