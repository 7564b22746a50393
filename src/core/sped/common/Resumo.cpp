#include "Resumo.h"

#include "fields/Texto.h"

namespace orvel::sped {

Resumo montaResumo(const QStringList &ordem, const ContagemRegistros &contagem)
{
    Resumo table;
    table.reserve(ordem.size() + 1);
    for (const QString &codigo : ordem)
        table.append({u'|' + codigo, QStringLiteral("|%1|").arg(contagem.value(codigo, 0))});
    table.append({QStringLiteral("0"), QStringLiteral("0")});
    return table;
}

QString registroDe(const TResumo &row)
{
    return SomenteLetrasNumeros(row.Registro);
}

int quantidadeDe(const TResumo &row)
{
    return SomenteLetrasNumeros(row.Qtd_linhas).toInt();
}

} // namespace orvel::sped
