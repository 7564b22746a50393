/*
 * Reads a typed amount into a Valor by rebuilding it as plain text and handing it to
 * Valor::doTexto. The rebuilt text is an optional minus, the integer digits without grouping
 * points, and a point before the decimals. textoDeTela goes the other way, through
 * Valor::textoComMilhar.
 */
#include "ValorDigitado.h"

#include <QString>

namespace orvel {

namespace {

bool soDigitos(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "1.500.000" -> "1500000": the first group has one to three digits, every
// later group exactly three. Empty when the grouping is wrong.
std::optional<QString> semMilhares(QStringView inteiro)
{
    // With no point, the whole integer part is one group, and it only needs to be nonempty digits.
    const QList<QStringView> grupos = inteiro.split(u'.');
    if (grupos.size() == 1)
        return soDigitos(inteiro) && !inteiro.isEmpty() ? std::optional<QString>(inteiro.toString()) : std::nullopt;
    QString out;
    for (qsizetype i = 0; i < grupos.size(); ++i) {
        const QStringView g = grupos[i];
        const bool tamanhoCerto = i == 0 ? (g.size() >= 1 && g.size() <= 3) : g.size() == 3;
        if (!tamanhoCerto || !soDigitos(g))
            return std::nullopt;
        out += g;
    }
    return out;
}

} // namespace

std::optional<Valor> LeValorDigitado(QStringView texto, int casas)
{
    QStringView s = texto.trimmed();
    if (s.isEmpty())
        return Valor();
    QString sinal;
    if (s.startsWith(u'-')) {
        sinal = QStringLiteral("-");
        s = s.mid(1);
    }
    QStringView inteiro = s;
    QStringView decimais;
    bool temDecimais = false;
    // A comma always decides. Without one, "1.5" and "1.50" are decimals, while "1.500" and
    // "1.2.3" go to thousands parsing, where "1.2.3" fails on its short groups.
    if (const qsizetype virgula = s.indexOf(u','); virgula >= 0) {
        inteiro = s.left(virgula);
        decimais = s.mid(virgula + 1);
        temDecimais = true;
    } else if (const qsizetype ponto = s.lastIndexOf(u'.');
               ponto >= 0 && s.count(u'.') == 1 && s.size() - ponto - 1 >= 1 && s.size() - ponto - 1 <= 2) {
        inteiro = s.left(ponto);
        decimais = s.mid(ponto + 1);
        temDecimais = true;
    }
    if (temDecimais && (!soDigitos(decimais) || decimais.size() > casas))
        return std::nullopt;
    // A lone minus or a lone comma is refused; ",5" is accepted and reads as 0.5 through the "0"
    // put in below.
    if (inteiro.isEmpty() && (!temDecimais || decimais.isEmpty()))
        return std::nullopt;
    QString digitos;
    if (!inteiro.isEmpty()) {
        const std::optional<QString> semPontos = semMilhares(inteiro);
        if (!semPontos)
            return std::nullopt;
        digitos = *semPontos;
    } else {
        digitos = QStringLiteral("0");
    }
    if (temDecimais && !decimais.isEmpty())
        digitos += u'.' + decimais.toString();
    // doTexto returns empty for an amount too large to hold, and that passes through as a refusal.
    return Valor::doTexto(QString(sinal + digitos));
}

QString textoDeTela(const Valor &valor, int casas)
{
    return valor.textoComMilhar(casas);
}

} // namespace orvel
