/*
 * Splits a code list into statements of at most 500 bound placeholders, and turns a coupon item's
 * text code into a product number.
 */
#include "CodigosEmLotes.h"

#include <QStringList>

namespace orvel::sped {

void porLotesDeCodigos(const QList<qint64> &codigos,
                       const std::function<void(const QString &lista, const SqlParams &params)> &consulta)
{
    constexpr qsizetype kPorInstrucao = 500;
    for (qsizetype inicio = 0; inicio < codigos.size(); inicio += kPorInstrucao) {
        SqlParams params;
        QStringList nomes;
        for (qsizetype i = inicio; i < std::min(codigos.size(), inicio + kPorInstrucao); ++i) {
            // Names restart at p0 in every batch, so codes 500 to 999 bind as :p0 to :p499 of the
            // second call.
            const QString nome = QStringLiteral("p%1").arg(i - inicio);
            params.insert(nome, codigos[i]);
            nomes << u':' + nome;
        }
        consulta(nomes.join(QStringLiteral(", ")), params);
    }
}

std::optional<qint64> produtoDoCupom(const QString &codigo)
{
    const QString texto = codigo.trimmed();
    // Only all-digit text counts, so "+12" or "" give nothing; toLongLong still fails on overflow,
    // which also gives nothing.
    bool numero = !texto.isEmpty() && std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isDigit(); });
    const qint64 produto = numero ? texto.toLongLong(&numero) : 0;
    return numero ? std::optional<qint64>(produto) : std::nullopt;
}

} // namespace orvel::sped
