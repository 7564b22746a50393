#include "SpedFiscalParams.h"

#include <QRegularExpression>

namespace orvel::sped {

namespace {

void validaTipos(const QStringList &tipos)
{
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{2}$"));
    for (const QString &tipo : tipos)
        if (!twoDigits.match(tipo).hasMatch())
            throw DatabaseError(QStringLiteral("Tipo de produto inválido: %1").arg(tipo.left(10)));
}

} // namespace

QString listaTiposProduto(const QStringList &tipos)
{
    validaTipos(tipos);
    QStringList quoted;
    for (const QString &tipo : tipos)
        quoted << u'\'' + tipo + u'\'';
    return quoted.join(u',');
}

int mesAnoNumero(const QDate &date)
{
    return date.month() * 10000 + date.year();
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

} // namespace orvel::sped
