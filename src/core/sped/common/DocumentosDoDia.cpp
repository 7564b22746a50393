/*
 * Maps a note's raw fields to the codes of a C100, builds the from clause that joins a child table
 * to its documents and their types, and resolves the note header columns by name once per
 * statement.
 */
#include "DocumentosDoDia.h"

#include "fields/Texto.h"

namespace orvel::sped {

QString indicadorDeOperacao(const QString &tipo)
{
    // Any type other than "D" after trimming, case aside, including an empty one, gives "1".
    return tipo.trimmed().compare(u"D", Qt::CaseInsensitive) == 0 ? QStringLiteral("0") : QStringLiteral("1");
}

QString indicadorDeEmitente(const QString &emitente)
{
    // Likewise any issuer other than "P", empty included, gives "1".
    return emitente.trimmed().compare(u"P", Qt::CaseInsensitive) == 0 ? QStringLiteral("0") : QStringLiteral("1");
}

QString situacaoDoDocumento(const QString &situacao)
{
    // Reduced to letters and digits, then padded with zeros on the left to two characters, so "1"
    // gives "01".
    return CompletaZerosEsquerda(SomenteLetrasNumeros(situacao), 2);
}

QString dosDocumentos(const QString &tabela, const QString &documentos, const QString &juncoes)
{
    // All three key columns must match; `juncoes` sits between the type join and the where, so its
    // joins can refer to F, L and T.
    return QStringLiteral("from %1 F{nolock} inner join Lancto L{nolock} on L.dsLancamento = F.dsLancamento and "
                          "L.dsStatus = F.dsStatus and L.cdPessoa = F.cdPessoa inner join tplancto T{nolock} on "
                          "T.cdTipo = L.cdTipo %2 where %3")
        .arg(tabela, juncoes, documentos);
}

ColunasNota::ColunasNota(const Cursor &c) : chave(ColunasChave::de(c))
{
    const auto col = [&c](const char *nome) { return c.coluna(QLatin1String(nome)); };
    tipo = col("tipo"), emitente = col("dsEmitente"), modelo = col("dsModelo"), situacao = col("nrCod_Sit");
    serie = col("dsSerie"), chaveNota = col("nrChvAcesso"), chaveXml = col("chaveXml");
    emissao = col("dtEmissao"), efetiva = col("Dt_Efefiva_E_S"), valor = col("vlValor");
    desconto = col("vlDesconto"), pagamento = col("IND_PGTO"), produtos = col("vlValorProd");
    frete = col("nrFrete"), vlFrete = col("vlFrete"), seguro = col("vlSeguro"), despesas = col("vlDespAcessorias");
    base = col("nrBaseCalculoICMS"), icms = col("nrValorICMS"), baseSt = col("nrBaseICMSSub");
    st = col("nrICMSSub"), ipi = col("vlIPI_Nota"), pis = col("vlPIS"), cofins = col("vlCOFINS");
}

} // namespace orvel::sped
