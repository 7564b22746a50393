/*
 * Fills a test database with small retail rows for SPED tests and runs a single block to memory.
 * Each helper inserts rows through Database::exec with named parameters; document and item share
 * the number, status and person keys, which tie an item to its document's row. march2024 gives the
 * March 2024 parameters with block 1600 turned off, and geraBloco passes the database, procedures
 * and parameters to one block's Gerar, returning the lines it wrote. linesOf then picks one
 * register's lines, and FixedProcedures answers sp_registro0200 with set rows or a DatabaseError.
 */
#pragma once

#include "TestDb.h"
#include "sped/fiscal/Procedimento0200.h"
#include "sped/common/LineSink.h"
#include "sped/common/EscritorSped.h"
#include "sped/fiscal/Bloco0.h"
#include "sped/fiscal/SpedFiscalParams.h"

#include <QStringList>

// Small hand-written retail data for SPED tests.
namespace spedfixture {

// Inserts one row; `campos` override the defaults column by column.
inline void insere(orvel::Database &db, const QString &tabela, QVariantMap campos, const QVariantMap &padrao)
{
    // Defaults fill only the columns `campos` lacks, so a caller's value wins: campos {a:1} with
    // padrao {a:0, b:2} inserts {a:1, b:2}.
    for (auto it = padrao.cbegin(); it != padrao.cend(); ++it)
        if (!campos.contains(it.key()))
            campos.insert(it.key(), it.value());
    QStringList nomes;
    // Names and placeholders come from the same map in the same order, so each `:name` matches its
    // column and binds the value under that key.
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        nomes << it.key();
    // The template's leading ':' plus the ", :" join turns {a, b} into "insert into T (a, b)
    // values (:a, :b)".
    db.exec(QStringLiteral("insert into %1 (%2) values (:%3)")
                .arg(tabela, nomes.join(QStringLiteral(", ")), nomes.join(QStringLiteral(", :"))),
            campos);
}

inline void company(orvel::Database &db, const QString &cgc = QStringLiteral("12.345.678/0001-95"),
                    const QString &uf = QStringLiteral("SP"))
{
    // The company's razao social is stored with spaces around it, and its city code 3550308 is the
    // one person() gives each address.
    db.exec(QStringLiteral("insert into configuracao (cdConfiguracao, dsRazaoSocial, nmEmpresa, dsCGC, dsInscricao, "
                           "dsUF, codigo_municipio, dsCep, dsEndereco, dsNumero, dsComplemto, dsBairro, dsTelefone, "
                           "dsFax, dsEmail) values (1, ' LOJA TESTE LTDA ', 'LOJA TESTE', :cgc, '110.042.490.114', "
                           ":uf, '3550308', '01310-100', 'AV PAULISTA', '1000', '', 'BELA VISTA', '(11) 3285-0000', "
                           "'', 'a@b.com')"),
            {{"cgc", cgc}, {"uf", uf}});
    // Adds lancto types 1 ('D') and 2 ('C') and the units UN and CX that products and items can
    // name.
    db.exec(QStringLiteral("insert into tplancto (cdTipo, dsStatus) values (1, 'D'), (2, 'C')"));
    db.exec(QStringLiteral("insert into unidade (dsUnidade, dsDescricaoUnidade) values ('UN', 'UNIDADE'), "
                           "('CX', 'CAIXA')"));
}

inline void person(orvel::Database &db, int code, const char *kind, const char *name, const char *document,
                   const char *ser = "F")
{
    db.exec(QStringLiteral("insert into Pessoa (cdPessoa, nmPessoa, ser, existir) values (:c, :n, :s, :k)"),
            {{"c", code}, {"n", name}, {"s", ser}, {"k", kind}});
    // Kind "J" stores `document` as the CGC of a P_Juridica row; any other kind stores it as the
    // CPF of a P_Fisica row.
    if (QLatin1String(kind) == QLatin1String("J"))
        db.exec(QStringLiteral("insert into P_Juridica (cdPessoa, nmRazao, cgc, dsInscricaoEstadual) values (:c, :n, "
                               ":d, '110.042.490.114')"),
                {{"c", code}, {"n", name}, {"d", document}});
    else
        db.exec(QStringLiteral("insert into P_Fisica (cdPessoa, nmRazao, dsCpf) values (:c, :n, :d)"),
                {{"c", code}, {"n", name}, {"d", document}});
    // Each person gets exactly one address.
    db.exec(QStringLiteral("insert into Endereco (cdPessoa, nmLogradouro, nrNumero, dsComplemento, dsBairro, "
                           "cdMunicipio) values (:c, ' RUA A ', '10', '', 'CENTRO', '3550308')"),
            {{"c", code}});
}

inline void product(orvel::Database &db, int code, const char *unit = "UN", const char *situation = "000")
{
    // The product name comes from its code: code 5 gives "PRODUTO 5".
    db.exec(QStringLiteral("insert into produto (cdProduto, nmProduto, dsUnidade, dsTipo_Item, dsMercosul, "
                           "dsSituacaoTributaria) values (:c, :n, :u, '00', '22021000', :s)"),
            {{"c", code}, {"n", QStringLiteral("PRODUTO %1").arg(code)}, {"u", unit}, {"s", situation}});
}

// A document of the period; items are added with item().
inline void document(orvel::Database &db, const QString &number, const char *status, int person, int type,
                     const char *model, const char *issuer, const char *date, const char *cfop = "1102")
{
    // Issue date and entry/exit date are both bound to `date`, and nrCod_Sit is fixed at 0.
    db.exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, cdTipo, dsModelo, dsEmitente, "
                           "nrCod_Sit, dtEmissao, Dt_Efefiva_E_S, dsCFOP) values (:n, :s, :p, :t, :m, :e, 0, :d, :d, "
                           ":f)"),
            {{"n", number}, {"s", status}, {"p", person}, {"t", type}, {"m", model}, {"e", issuer}, {"d", date},
             {"f", cfop}});
}

inline void item(orvel::Database &db, const QString &number, const char *status, int person, int seq, int product,
                 const char *cst, const char *cfop, const char *convUnit = "", double perPackage = 0)
{
    // Quantity 1 and unit value 10 are fixed; with the defaults the item has no unit conversion
    // (empty unit, 0 per package).
    db.exec(QStringLiteral("insert into itelcto (dsLancamento, dsStatus, cdPessoa, cdIteLcto, cdProduto, nrQtd, "
                           "vlUnitario, dsCST, dsCFOP, conv_und, conv_cada_embalagem) values (:n, :s, :p, :q, :pr, 1, "
                           "10, :cst, :cfop, :cu, :pp)"),
            {{"n", number}, {"s", status}, {"p", person}, {"q", seq}, {"pr", product}, {"cst", cst}, {"cfop", cfop},
             {"cu", convUnit}, {"pp", perPackage}});
}

inline orvel::sped::fiscal::SpedFiscalParams march2024()
{
    orvel::sped::fiscal::SpedFiscalParams p;
    // Covers the whole month of March 2024.
    p.periodo = orvel::Period::month(2024, 3);
    p.gerarBloco1600 = false;
    return p;
}

// The lines of one register in generated text.
inline QStringList linesOf(const orvel::sped::MemoryLineSink &sink, const QString &reg)
{
    QStringList out;
    // Matching "|reg|" keeps "0200" from also picking up "|0205|" lines.
    for (const QString &l : sink.lines)
        if (l.startsWith(u'|' + reg + u'|'))
            out << l;
    return out;
}

// One block alone, written to memory through its own counting writer, with
// the company's state and the layout version (by default the period's).
template <typename Bloco>
orvel::sped::MemoryLineSink geraBloco(orvel::Database &db, orvel::Procedures &procs,
                                      const orvel::sped::fiscal::SpedFiscalParams &p,
                                      const QString &uf = QStringLiteral("SP"), const QString &versao = QString())
{
    orvel::sped::MemoryLineSink sink;
    // The writer keeps a reference to `sink`, which lives until this function returns it.
    orvel::sped::EscritorSped escritor(sink);
    orvel::sped::fiscal::ContextoFiscal ctx{
        db, procs, p, uf, versao.isEmpty() ? orvel::sped::fiscal::codVer(p.periodo.inicial) : versao, {}};
    Bloco bloco;
    bloco.Gerar(ctx, escritor);
    return sink;
}

// Block 0 alone, written to memory through its own counting writer.
inline orvel::sped::MemoryLineSink block0(orvel::Database &db, orvel::Procedures &procs,
                                          const orvel::sped::fiscal::SpedFiscalParams &p)
{
    return geraBloco<orvel::sped::fiscal::TBloco0>(db, procs, p);
}

// Procedures that answer with fixed rows (or fail), standing in for the
// retail database's own.
class FixedProcedures : public orvel::Procedures {
public:
    explicit FixedProcedures(orvel::Database &db) : Procedures(db) {}
    QList<orvel::Registro0200Row> sp_registro0200(const orvel::Registro0200Args &) override
    {
        // When `fail` is set, the call throws before returning any rows; the arguments are never
        // read.
        if (fail)
            throw orvel::DatabaseError(QStringLiteral("Could not find stored procedure 'sp_registro0200'."));
        return rows;
    }
    // Rows given back unchanged for every call.
    QList<orvel::Registro0200Row> rows;
    bool fail = false;
};

} // namespace spedfixture
