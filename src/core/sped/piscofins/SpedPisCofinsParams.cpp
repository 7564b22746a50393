/*
 * Validates the generation parameters and resolves the company's tax regime. valida checks the
 * fields one by one and throws ParametroInvalido on the first failure, so only one problem is
 * reported per call. regimeDaEmpresa reads tpEmpresa and maps it to the letter the file declares.
 * The E letter is folded into N there and is treated like N by restritoAosGeradores and
 * valoresDoRegime.
 */
#include "SpedPisCofinsParams.h"

#include "erros/Erros.h"

namespace orvel::sped::piscofins {

const char *const kMsgReciboInvalido =
    "O Número do recibo da escrituração anterior a ser retificada deve ter 41 caracteres";

void SpedPisCofinsParams::valida() const
{
    // Checks run in this order, so an invalid period hides every later error.
    if (!periodo.isValid())
        throw ParametroInvalido(QStringLiteral("A data inicial está maior que a data final."));
    if (!periodo.dentroDeUmMes())
        throw ParametroInvalido(QStringLiteral("O arquivo é mensal: as datas inicial e final devem ser do mesmo mês."));
    // The field defaults to -1, so valida refuses to proceed until the window sets 0 or 1
    // explicitly.
    if (dtEmissaoNFCe != 0 && dtEmissaoNFCe != 1)
        throw ParametroInvalido(QStringLiteral("Selecione a opção referente a emissão das NFCe em contingência."));
    if (tipo_escrituracao != 0 && tipo_escrituracao != 1)
        throw ParametroInvalido(QStringLiteral("Tipo de escrituração inválido: %1").arg(tipo_escrituracao));
    // Only a rectifying file (tipo_escrituracao 1) needs a receipt, and it must be exactly
    // kTamanhoRecibo characters long. An original file passes whatever the receipt field holds.
    if (!reciboValido())
        throw ParametroInvalido(QString::fromUtf8(kMsgReciboInvalido));
    if (indicador_situacao_especial < 0 || indicador_situacao_especial > 5)
        throw ParametroInvalido(QStringLiteral("Situação especial inválida: %1").arg(indicador_situacao_especial));
    if (!QList<int>({0, 1, 2, 3, 4, 9}).contains(indicador_atividade))
        throw ParametroInvalido(QStringLiteral("Tipo de atividade inválido: %1").arg(indicador_atividade));
    // A null QString is in the allowed list, so an empty method passes. This fits the cumulative
    // regime, where valoresDoRegime yields no method.
    if (!QStringList({QString(), "1", "2"}).contains(metodo_apropriacao))
        throw ParametroInvalido(QStringLiteral("Método de apropriação inválido: %1").arg(metodo_apropriacao.left(5)));
    if (!QList<int>({0, 1, 2, 9}).contains(INDICADOR_CRITERIO_APURACAO))
        throw ParametroInvalido(QStringLiteral("Critério de apuração inválido: %1").arg(INDICADOR_CRITERIO_APURACAO));
}

const QStringList &atividadesPreponderantes()
{
    static const QStringList list = {
        QStringLiteral("0 - Industrial ou equiparada;"), QStringLiteral("1 - Prestador de serviços;"),
        QStringLiteral("2 - Atividade de comércio;"),    QStringLiteral("3 - Atividade financeira;"),
        QStringLiteral("4 - Atividade imobiliária;"),    QStringLiteral("9 - Outros."),
    };
    return list;
}

QString reciboDoArquivo(const SpedPisCofinsParams &p)
{
    // An original file returns an empty receipt even when numero_recibo_anterior was filled in.
    return p.tipo_escrituracao == 1 ? p.numero_recibo_anterior : QString();
}

QString tpEmpresa(Database &db)
{
    // Reads the first configuracao row ordered by cdConfiguracao, then trims and upper-cases it,
    // so " r" is read as "R". A null value becomes an empty string, which regimeDaEmpresa rejects.
    return db
        .scalar(QStringLiteral("select {top(1)}tpEmpresa from configuracao{nolock} order by cdConfiguracao{limit(1)}"))
        .toString()
        .trimmed()
        .toUpper();
}

QString regimeDaEmpresa(Database &db)
{
    const QString regime = tpEmpresa(db);
    if (regime == u"R" || regime == u"N")
        return regime;
    // E is declared as N. For example, tpEmpresa "e" becomes "E" in tpEmpresa and "N" here.
    if (regime == u"E")
        return QStringLiteral("N");
    // Any other value, including an empty one, stops the generation. Only the first five
    // characters are quoted.
    throw ParametroInvalido(
        QStringLiteral("O regime de tributação da empresa (campo tpEmpresa da configuração) está \"%1\": informe R "
                       "(não cumulativo) ou N (cumulativo) na configuração da empresa antes de gerar o SPED "
                       "PIS/COFINS.")
            .arg(regime.left(5)));
}

bool restritoAosGeradores(const QString &tpempresa)
{
    return tpempresa == u"N" || tpempresa == u"E";
}

ValoresDoRegime valoresDoRegime(const QString &tpempresa, int indiceApropriacao, int criterio)
{
    // The method code is one-based. For example, R with indiceApropriacao 1 gives method "2" and
    // criterion 0.
    if (tpempresa == u"R")
        return {QString::number(indiceApropriacao + 1), 0};
    if (tpempresa == u"N" || tpempresa == u"E")
        return {QString(), criterio};
    // An unknown letter yields an empty method and criterion 0.
    return {};
}

} // namespace orvel::sped::piscofins
