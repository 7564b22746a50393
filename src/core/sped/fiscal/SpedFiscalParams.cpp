/*
 * Validates the generation parameters and builds the SQL fragments the fiscal queries share: the
 * item-type list in quoted or bound form, the invoice period condition, the month-year number and
 * the exits setting's text. validaTipos is the one check every item-type path passes before its
 * codes reach SQL text or parameters.
 */
#include "SpedFiscalParams.h"

#include <QRegularExpression>

namespace orvel::sped::fiscal {

namespace {

void validaTipos(const QStringList &tipos)
{
    // The pattern is anchored at both ends, so "4", "004" and "0a" all fail; the message shows at
    // most ten characters of the bad value.
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{2}$"));
    for (const QString &tipo : tipos)
        if (!twoDigits.match(tipo).hasMatch())
            throw ParametroInvalido(QStringLiteral("Tipo de produto inválido: %1").arg(tipo.left(10)));
}

} // namespace

void SpedFiscalParams::valida() const
{
    // Item types are checked before the period, so a bad type is reported even when the dates are
    // also wrong.
    validaTipos(tiposdeprodutoinventario);
    if (!periodo.isValid())
        throw ParametroInvalido(QStringLiteral("A data inicial está maior que a data final."));
    if (!periodo.dentroDeUmMes())
        throw ParametroInvalido(QStringLiteral("O arquivo é mensal: as datas inicial e final devem ser do mesmo mês."));
    if (!QStringList({"A", "B", "C"}).contains(IND_PERFIL))
        throw ParametroInvalido(QStringLiteral("Perfil inválido: %1").arg(IND_PERFIL.left(5)));
    if (!QStringList({"N", "C", "A", "M"}).contains(gerar_inventario))
        throw ParametroInvalido(QStringLiteral("Modo de inventário inválido: %1").arg(gerar_inventario.left(5)));
    // H005's MOT_INV: 01 end of period to 06 other situations.
    if (geraInventario() && !QStringList({"01", "02", "03", "04", "05", "06"}).contains(motivo_inventario))
        throw ParametroInvalido(QStringLiteral("Motivo do inventário inválido: %1 (de 01 a 06).")
                                    .arg(motivo_inventario.left(5)));
}

QString listaTiposProduto(const QStringList &tipos)
{
    validaTipos(tipos);
    QStringList quoted;
    // For ["00", "04"] the result is '00','04'; an empty list gives an empty string.
    for (const QString &tipo : tipos)
        quoted << u'\'' + tipo + u'\'';
    return quoted.join(u',');
}

int mesAnoNumero(const QDate &date)
{
    // December 2024 gives 12 * 10000 + 2024 = 122024, so the month always sits above the
    // four-digit year.
    return date.month() * 10000 + date.year();
}

QString notaNoPeriodo(bool saidasPorEmissao)
{
    const QString efetiva = QStringLiteral("L.Dt_Efefiva_E_S >= :dtInicial and L.Dt_Efefiva_E_S < :dtFinalMaisUm");
    if (!saidasPorEmissao)
        return efetiva;
    const QString saidaPropria = QStringLiteral("coalesce(L.dsEmitente, '') = 'P' and exists (select 1 from tplancto "
                                                "S{nolock} where S.cdTipo = L.cdTipo and S.dsStatus = 'C')");
    // The own-exit test is inserted twice: documents that fail it keep the effective date, and
    // those that pass it are taken by issue date instead.
    return QStringLiteral("((%1 and not (%2)) or (L.dtEmissao >= :dtInicial and L.dtEmissao < :dtFinalMaisUm "
                          "and %2))")
        .arg(efetiva, saidaPropria);
}

QString textoSaidasPor(bool saidasPorEmissao)
{
    return saidasPorEmissao ? QStringLiteral("emissao") : QStringLiteral("saida");
}

std::optional<bool> leSaidasPor(const QString &texto)
{
    // Surrounding spaces and case are ignored, so " Emissao " gives true; any other text gives
    // nullopt.
    const QString t = texto.trimmed().toLower();
    if (t == u"saida")
        return false;
    if (t == u"emissao")
        return true;
    return std::nullopt;
}

QString bindTiposProduto(const QStringList &tipos, SqlParams &params)
{
    validaTipos(tipos);
    if (tipos.isEmpty())
        return QStringLiteral("('')");
    QStringList names;
    for (int i = 0; i < tipos.size(); ++i) {
        const QString name = QStringLiteral("tipo%1").arg(i);
        params.insert(name, tipos[i]);
        names << u':' + name;
    }
    return u'(' + names.join(QStringLiteral(", ")) + u')';
}

} // namespace orvel::sped::fiscal
