/*
 * Writes block 0 of the fiscal file: the header, company data, accountant, participants, units,
 * items, CIAP assets and the code tables. TBloco0::Gerar sets the order. The units and items are
 * loaded into one shared UnidadesDeclaradas before any line is written, and the header stores the
 * company's state and the layout version in the context. Each register reads its own rows and
 * writes them through linha() and escreve().
 */
#include "Bloco0.h"

#include "fields/Texto.h"
#include "sped/common/Contabilista.h"

namespace orvel::sped::fiscal {

// For example, a period starting in March 2020 gives 2020 - 2006 = 14, padded to "014", and one
// starting on 1 July 2012 gives "006".
QString codVer(const QDate &inicio)
{
    if (inicio <= QDate(2012, 6, 30))
        return QStringLiteral("005");
    if (inicio <= QDate(2012, 12, 31))
        return QStringLiteral("006");
    if (inicio.year() >= 2026)
        return QStringLiteral("020");
    // One version per calendar year from 2013 ("007") to 2025 ("019").
    return QStringLiteral("%1").arg(inicio.year() - 2006, 3, 10, QLatin1Char('0'));
}

void TRegistro0000::Gerar(ContextoFiscal &ctx, EscritorSped &escritor)
{
    // The company is the configuration row with the lowest cdConfiguracao, and an empty table
    // stops the generation before the header is written.
    Cursor c = ctx.CONEXAO.cursor(QStringLiteral("select {top(1)}dsRazaoSocial, dsCGC, dsUF, dsInscricao, "
                                                 "codigo_municipio from configuracao{nolock} order by cdConfiguracao"
                                                 "{limit(1)}"));
    if (!c.next())
        throw DatabaseError(QStringLiteral("A tabela de configuração da empresa está vazia."));
    // Punctuation is stripped first. Then 14 characters fill the CNPJ field and 11 fill the CPF
    // field, and the other of the two stays empty.
    const QString documento = SomenteLetrasNumeros(c.textoBruto(c.coluna("dsCGC")));
    // The file is the company's by its CNPJ (or a rural producer's CPF): a
    // file of nobody is refused, its name included.
    if (documento.size() != 14 && documento.size() != 11)
        throw ErroMostrado(QStringLiteral("A empresa está sem CNPJ ou CPF válido na configuração (dsCGC): informe-o "
                                          "antes de gerar o arquivo."));
    const SpedFiscalParams &p = ctx.p;
    // ctx.UF and ctx.COD_VER are set from this row and from the period start before the line is
    // built, and the line writes both.
    ctx.UF = c.texto(c.coluna("dsUF"));
    ctx.COD_VER = codVer(p.periodo.inicial);
    escreve(escritor, linha()
                          .add(ctx.COD_VER)
                          .add(p.COD_FIN)
                          .addData(p.periodo.inicial)
                          .addData(p.periodo.final)
                          .add(c.texto(c.coluna("dsRazaoSocial")))
                          .add(documento.size() == 14 ? documento : QString())
                          .add(documento.size() == 11 ? documento : QString())
                          .add(ctx.UF)
                          .addDigits(c.textoBruto(c.coluna("dsInscricao")))
                          .add(c.texto(c.coluna("codigo_municipio")))
                          .add(QString())
                          .add(QString())
                          .add(p.IND_PERFIL)
                          .add(p.IND_ATIV));
}

void TRegistro0005::Gerar(Database &CONEXAO, EscritorSped &escritor)
{
    Cursor c = CONEXAO.cursor(QStringLiteral(
        "select {top(1)}nmEmpresa, dsCep, dsEndereco, dsNumero, dsComplemto, dsBairro, dsTelefone, dsFax, dsEmail "
        "from configuracao{nolock} order by cdConfiguracao{limit(1)}"));
    // No 0005 is written without a configuration row. Under TBloco0 that case has already stopped
    // the generation in the header.
    if (!c.next())
        return;
    const auto campo = [&c](const char *nome) { return c.texto(c.coluna(QLatin1String(nome))); };
    // The street address is cut to 60 characters, and the CEP, phone and fax keep only their
    // letters and digits.
    escreve(escritor, linha()
                          .add(campo("nmEmpresa"))
                          .addDigits(campo("dsCep"))
                          .add(campo("dsEndereco").left(60))
                          .add(campo("dsNumero"))
                          .add(campo("dsComplemto"))
                          .add(campo("dsBairro"))
                          .addDigits(campo("dsTelefone"))
                          .addDigits(campo("dsFax"))
                          .add(campo("dsEmail")));
}

void TRegistro0100::Gerar(Database &CONEXAO, EscritorSped &escritor)
{
    // The accountant's prebuilt line is written only when one is found and it has a name.
    const std::optional<Contabilista> contabilista = leContabilista(CONEXAO);
    if (contabilista && !contabilista->nome.isEmpty())
        escreve(escritor, contabilista->linha);
}

// This covers the period's documents that have a CFOP, are not in situations 2 to 5 and are not
// models S or 65. A model 55 document with emitter 'P' counts only in situation 8. notaNoPeriodo
// picks the date test from saidasPorEmissao.
void TRegistro0450::Gerar(Database &CONEXAO, const SpedFiscalParams &p, EscritorSped &escritor)
{
    // Every profile's C110 points to these codes.
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select distinct T.COD_INF, T.TXT_COMPL from TB_DADOS_COMP_SPED T{nolock} "
                       "inner join Lancto L{nolock} on L.dsLancamento = T.dsLancamento and L.dsStatus = T.dsStatus "
                       "and L.cdPessoa = T.cdPessoa "
                       "where coalesce(L.dsCFOP, '') <> '' and %1 and coalesce(L.nrCod_Sit, 0) not in (2, 3, 4, 5) "
                       "and not (coalesce(L.dsModelo, '') = '55' and coalesce(L.dsEmitente, '') = 'P' and "
                       "coalesce(L.nrCod_Sit, 0) <> 8) and coalesce(L.dsModelo, '') not in ('S', '65') "
                       "order by T.COD_INF, T.TXT_COMPL")
            .arg(notaNoPeriodo(p.saidasPorEmissao)),
        p.periodo.params());
    // The rows arrive distinct and ordered by code and then by text.
    escreveUmPorCodigo(c, escritor);
}

// Codes are trimmed on both sides of the match, so padded codes still pair. Bills dated in the
// half-open period range that are in situation 2 or 3 are left out.
void TRegistro0460::Gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor)
{
    // A code is declared only when a line of the file points to it; of the
    // registers written, only the telecom bills' D590 carries one.
    Cursor c = CONEXAO.cursor(
        QStringLiteral("select distinct rtrim(ltrim(O.COD_OBS)), O.TXT from TB_OBSCOMP_SPED O{nolock} "
                       "where rtrim(ltrim(O.COD_OBS)) in (select rtrim(ltrim(K.COD_OBS)) from "
                       "contaComunicacao K{nolock} where K.DT_A_P >= :dtInicial and K.DT_A_P < :dtFinalMaisUm "
                       "and coalesce(K.COD_SIT, 0) not in (2, 3)) order by 1, 2"),
        periodo.params());
    escreveUmPorCodigo(c, escritor);
}

void TBloco0::Gerar(ContextoFiscal &ctx, EscritorSped &escritor)
{
    Database &db = ctx.CONEXAO;
    // 0190 must name every unit 0200 and 0220 write, so the items are read
    // before the units are written.
    UnidadesDeclaradas unidades;
    // Both item loads run first because 0200 adds the item units, the units recorded by the
    // printers and the conversion units to the shared set. 0190 then writes the complete set.
    FRegistro0190.carrega(db, ctx.p, unidades);
    FRegistro0200.carrega(ctx, unidades);

    // The header runs before abre(), so its checks on the configuration stop the generation before
    // the block is opened.
    FRegistro0000.Gerar(ctx, escritor);
    abre(escritor, true);
    FRegistro0005.Gerar(db, escritor);
    FRegistro0100.Gerar(db, escritor);
    FRegistro0150.Gerar(db, ctx.p, escritor);
    // Progress reaches 30 before the units and items are written and 80 after them.
    ctx.progresso.at(30);
    FRegistro0190.Gerar(unidades, escritor);
    FRegistro0200.Gerar(ctx, escritor);
    ctx.progresso.at(80);
    FRegistro0300.Gerar(db, escritor);
    FRegistro0450.Gerar(db, ctx.p, escritor);
    FRegistro0460.Gerar(db, ctx.p.periodo, escritor);
    // haBens counts the 0300 lines already written, so 0300 must come before 0500 and 0600.
    // Without CIAP assets those two write no fixed lines.
    const bool haBens = escritor.linhasDoRegistro(FRegistro0300.codigo()) > 0;
    FRegistro0500.Gerar(haBens, escritor);
    // The inventory account follows the fixed 0500 line, so it can skip an account "1" that the
    // fixed line already declared.
    FRegistro0500.GerarContaDoInventario(ctx.p, haBens, escritor);
    FRegistro0600.Gerar(haBens, escritor);
    fecha(escritor);
}

} // namespace orvel::sped::fiscal
