/*
 * Writes block 0 of the PIS/COFINS file. TBloco0::Gerar writes 0000, opens the block, then writes
 * 0100 and 0110, with 0111 only under proportional apportionment. Next comes 0140, with 0150,
 * 0190, 0200 and 0450 written under it, then 0500, and the block is closed. 0000 and 0140 read the
 * company through leEmpresa. 0111 and 0450 select invoices through documentosC100, as block C
 * does, so their figures follow block C's documents. Progress is reported at 10, 40 and 80.
 */
#include "Bloco0.h"

#include "BlocoC.h"
#include "DocumentosDoPeriodo.h"
#include "ListasCfop.h"
#include "fields/Texto.h"
#include "sped/common/Contabilista.h"
#include "sped/common/DocumentosDoDia.h"

namespace orvel::sped::piscofins {

namespace {

// The company's row of `configuracao`, which 0000 and 0140 both read.
struct Empresa {
    QString nome, cnpj, uf, ie, municipio;
};

Empresa leEmpresa(Database &db)
{
    // Only the first row by cdConfiguracao is used; CNPJ and state registration are read raw and
    // reduced to letters and digits.
    Cursor c = db.cursor(QStringLiteral("select {top(1)}dsRazaoSocial, dsCGC, dsUF, dsInscricao, codigo_municipio "
                                        "from configuracao{nolock} order by cdConfiguracao{limit(1)}"));
    if (!c.next())
        throw DatabaseError(QStringLiteral("A tabela de configuração da empresa está vazia."));
    return {c.texto(c.coluna("dsRazaoSocial")), SomenteLetrasNumeros(c.textoBruto(c.coluna("dsCGC"))),
            c.texto(c.coluna("dsUF")), SomenteLetrasNumeros(c.textoBruto(c.coluna("dsInscricao"))),
            c.texto(c.coluna("codigo_municipio"))};
}

QDate ultimoDiaDoMes(const QDate &dia)
{
    // A day in February of a leap year gives the 29th.
    return QDate(dia.year(), dia.month(), dia.daysInMonth());
}

// PIS and COFINS outside the non-cumulative incidence (zero rate,
// suspension, exemption ...): CSTs 04 to 09.
const QStringList kCstsNaoTributados = {"04", "05", "06", "07", "08", "09"};

} // namespace

QString codVer(const QDate &inicio)
{
    // The version follows the period start: a start on the first threshold's last day still gives
    // "004", and the next day gives "005".
    if (inicio <= QDate(2018, 12, 31))
        return QStringLiteral("004");
    if (inicio <= QDate(2019, 12, 31))
        return QStringLiteral("005");
    return QStringLiteral("006");
}

void TRegistro0000::Gerar(ContextoPisCofins &ctx, EscritorSped &escritor)
{
    const SpedPisCofinsParams &p = ctx.p;
    const Empresa empresa = leEmpresa(ctx.CONEXAO);
    // Codes outside 0 to 4, such as -1, leave the special-situation field empty.
    const int situacao = p.indicador_situacao_especial;
    // The end date is widened to the month's last day, so a period ending mid-month still declares
    // the whole month.
    escreve(escritor, linha()
                          .add(codVer(p.periodo.inicial))
                          .add(p.tipo_escrituracao)
                          .add(situacao >= 0 && situacao <= 4 ? QString::number(situacao) : QString())
                          .add(reciboDoArquivo(p))
                          .addData(p.periodo.inicial)
                          .addData(ultimoDiaDoMes(p.periodo.final))
                          .add(empresa.nome)
                          .add(empresa.cnpj)
                          .add(empresa.uf)
                          .add(empresa.municipio)
                          .add(QString())
                          .add("00")
                          .add(p.indicador_atividade));
}

void TRegistro0100::Gerar(Database &CONEXAO, EscritorSped &escritor)
{
    const std::optional<Contabilista> contabilista = leContabilista(CONEXAO);
    // Without an accountant row the generation stops here with a DatabaseError.
    if (!contabilista)
        throw DatabaseError(QStringLiteral("A tabela do contabilista (contabilista) está vazia."));
    escreve(escritor, contabilista->linha);
}

void TRegistro0110::Gerar(const ContextoPisCofins &ctx, EscritorSped &escritor)
{
    // Type "R" gives incidence 1, types accepted by restritoAosGeradores give 2, and any other
    // type leaves the field empty.
    const QString incidencia = ctx.tpempresa == u"R"   ? QStringLiteral("1")
        : restritoAosGeradores(ctx.tpempresa)           ? QStringLiteral("2")
                                                        : QString();
    // Criteria other than 1, 2 and 9 are written as an empty field.
    const int criterio = ctx.p.INDICADOR_CRITERIO_APURACAO;
    escreve(escritor, linha()
                          .add(incidencia)
                          .add(ctx.p.metodo_apropriacao)
                          .add(1)
                          .add(criterio == 1 || criterio == 2 || criterio == 9 ? QString::number(criterio)
                                                                                : QString()));
    // Proportional apportionment needs the split of the gross revenue.
    if (ctx.p.metodo_apropriacao == u"2")
        FRegistro0111.Gerar(ctx, escritor);
}

void TRegistro0111::Gerar(const ContextoPisCofins &ctx, EscritorSped &escritor)
{
    // The gross revenue is the period's sales as block C declares them: the
    // exit lines of the invoices and NFC-e it writes (not void nor
    // cancelled) with a generating CFOP that does not zero PIS/COFINS, and
    // the fiscal printers' sales; never purchases. Its untaxed part is what
    // those lines declare without incidence for both taxes.
    Valor total, naoTributada;
    // Each row adds its value (column 2) to the total, and to the untaxed part only when both its
    // PIS and its COFINS CST are in kCstsNaoTributados. Rows (01, 01, 100) and (06, 06, 40) give a
    // total of 140 with 40 untaxed, so 100 is declared taxed.
    const auto soma = [&](Cursor &c) {
        while (c.next()) {
            const Valor valor = c.valor(2);
            total += valor;
            if (kCstsNaoTributados.contains(c.texto(0)) && kCstsNaoTributados.contains(c.texto(1)))
                naoTributada += valor;
        }
    };
    SqlParams params = ctx.p.periodo.params();
    const OpcoesBlocoC o = OpcoesBlocoC::de(ctx);
    const QString documentos = documentosC100(o, params);
    // With no invoices selected, only the fiscal printers' sales make up the revenue.
    if (!documentos.isEmpty()) {
        // Both CFOP conditions are built on the same params as the document selection, so the
        // cursor below binds everything at once.
        const QString geradores = condicaoEmLista(QStringLiteral("F.dsCFOP"), o.CFOPGeradores,
                                               QStringLiteral("cfopGerador"), params);
        const QString zeradores = condicaoEmLista(QStringLiteral("F.dsCFOP"), o.CFOPZeramPisCofins,
                                               QStringLiteral("cfopZerador"), params);
        Cursor c = ctx.CONEXAO.cursor(
            QStringLiteral("select F.dsPis_CST, F.dsCofins_CST, sum(F.nrQtd * F.vlUnitario) ")
                + dosDocumentos(QStringLiteral("itelcto"), documentos)
                + QStringLiteral(" and T.dsStatus = 'C' and coalesce(L.nrCod_Sit, 0) not in (2, 3, 4, 5) and "
                                 "(L.dsCancelado is null or L.dsCancelado <> 'S') and %1 and not (%2) "
                                 "group by F.dsPis_CST, F.dsCofins_CST")
                      .arg(geradores, zeradores),
            params);
        soma(c);
    }
    // Reductions whose indicator is not 'N' are left out; this cursor takes its own period
    // parameters.
    Cursor ecf = ctx.CONEXAO.cursor(
        QStringLiteral("select R.CST_PIS, R.CST_COFINS, sum(R.vlValorTotalLiquido) from ReducaoZ_R5 R{nolock} "
                       "where R.dsIndicadorCancelamento = 'N' and R.dtMovimento >= :dtInicial and R.dtMovimento < "
                       ":dtFinalMaisUm group by R.CST_PIS, R.CST_COFINS"),
        ctx.p.periodo.params());
    soma(ecf);
    // Rounding happens once, after both sources are summed, and the taxed part is the rounded
    // total minus the rounded untaxed part, so the three values agree.
    total = total.arredonda(2);
    naoTributada = naoTributada.arredonda(2);
    // The third and fourth fields are always zero.
    escreve(escritor, linha()
                          .addValor(total - naoTributada)
                          .addValor(naoTributada)
                          .addValor(Valor())
                          .addValor(Valor())
                          .addValor(total));
}

void TRegistro0140::Gerar(ContextoPisCofins &ctx, EscritorSped &escritor)
{
    // 0190 must name every unit 0200 writes, so the items are read first.
    UnidadesDeclaradas unidades;
    // FRegistro0200.Gerar below takes only the writer, so it relies on what carrega loads here.
    FRegistro0200.carrega(ctx, unidades);

    const Empresa empresa = leEmpresa(ctx.CONEXAO);
    escreve(escritor, linha()
                          .add(QString())
                          .add(empresa.nome)
                          .add(empresa.cnpj)
                          .add(empresa.uf)
                          .add(empresa.ie)
                          .add(empresa.municipio)
                          .add(QString())
                          .add(QString()));
    FRegistro0150.Gerar(ctx, escritor);
    ctx.progresso.at(40);
    FRegistro0190.Gerar(unidades, escritor);
    FRegistro0200.Gerar(escritor);
    ctx.progresso.at(80);
    FRegistro0450.Gerar(ctx, escritor);
}

void TRegistro0450::Gerar(const ContextoPisCofins &ctx, EscritorSped &escritor)
{
    // The texts C110 names: those of the invoices block C writes, taken by the
    // same date as their C100 (NFC-e and void documents have no C110).
    SqlParams params = ctx.p.periodo.params();
    const QString documentos = documentosC100(OpcoesBlocoC::de(ctx), params);
    if (documentos.isEmpty())
        return;
    // Codes and texts are trimmed before distinct, so copies differing only in surrounding spaces
    // become one row, ordered by code and then by text.
    Cursor c = ctx.CONEXAO.cursor(
        QStringLiteral("select distinct rtrim(ltrim(F.COD_INF)) as COD_INF, rtrim(ltrim(F.TXT_COMPL)) as TXT ")
            + dosDocumentos(QStringLiteral("TB_DADOS_COMP_SPED"), documentos)
            + QStringLiteral(" and L.dsModelo <> '65' and coalesce(L.nrCod_Sit, 0) not in (2, 3, 4, 5) order by 1, 2"),
        params);
    escreveUmPorCodigo(c, escritor);
}

void TRegistro0500::Gerar(Database &CONEXAO, EscritorSped &escritor)
{
    Cursor c = CONEXAO.cursor(QStringLiteral("select id, dtInclusao, Codigo, dsNome, dsTipo, dsNatureza, Nivel, "
                                             "dsContaRelacionada, CnpjEstabelecimento from tb_Registro0500SPED{nolock} "
                                             "order by id"));
    // Column indexes are looked up once, before the loop; the line's field order differs from the
    // select's and starts with the date, then nature and type.
    const int data = c.coluna("dtInclusao"), codigo = c.coluna("Codigo"), nome = c.coluna("dsNome"),
              tipo = c.coluna("dsTipo"), natureza = c.coluna("dsNatureza"), nivel = c.coluna("Nivel"),
              relacionada = c.coluna("dsContaRelacionada"), cnpj = c.coluna("CnpjEstabelecimento");
    while (c.next())
        escreve(escritor, linha()
                              .addData(c.data(data))
                              .add(c.texto(natureza))
                              .add(c.texto(tipo))
                              .add(c.texto(nivel))
                              .add(c.texto(codigo))
                              .add(c.texto(nome))
                              .add(c.texto(relacionada))
                              .add(c.texto(cnpj)));
}

void TBloco0::Gerar(ContextoPisCofins &ctx, EscritorSped &escritor)
{
    FRegistro0000.Gerar(ctx, escritor);
    abre(escritor, true);
    FRegistro0100.Gerar(ctx.CONEXAO, escritor);
    FRegistro0110.Gerar(ctx, escritor);
    ctx.progresso.at(10);
    FRegistro0140.Gerar(ctx, escritor);
    FRegistro0500.Gerar(ctx.CONEXAO, escritor);
    fecha(escritor);
}

} // namespace orvel::sped::piscofins
