/*
 * Turns typed field values into fixed-width text and writes whole records. formataCampo formats
 * one field according to its kind and refuses any misfit through recusa, which throws
 * RegistroInvalido naming the record, the field and the document. EscritorFixo::escreve walks a
 * record's declared fields and feeds each field that takes a value the next value in order. It
 * then checks the line's total width, hands the line to the sink and counts it. The per-type
 * counts and the total accumulate across every call on one writer.
 */
#include "RegistroFixo.h"

#include "fields/Texto.h"

namespace orvel::declaracoes {

namespace {

// Builds "Registro R, campo F", adding the document only when one is given, and always throws, so
// callers in value-returning paths need no return after it.
[[noreturn]] void recusa(const QString &registro, const CampoFixo &campo, const QString &documento,
                         const QString &problema)
{
    QString onde = QStringLiteral("Registro %1, campo %2").arg(registro, QString::fromLatin1(campo.nome));
    if (!documento.isEmpty())
        onde += QStringLiteral(", ") + documento;
    throw RegistroInvalido(onde + QStringLiteral(": ") + problema);
}

// C0 controls plus DEL and the C1 range; text fields turn these into blanks before trimming, so a
// tab or line break inside a name cannot break the line.
bool controle(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// Anything but a QString gives empty text; formataCampo has already refused amounts and dates, so
// only the empty value reaches this.
QString textoDoValor(const ValorCampo &valor)
{
    if (const QString *t = std::get_if<QString>(&valor.valor()))
        return *t;
    return {};
}

// The digits of an N field before filling: the amount rounded half to even
// on its exact decimal value with the decimals implied, or the digits of a
// text without its leading zeros.
QString digitosDoValor(const QString &registro, const CampoFixo &campo, const ValorCampo &valor,
                       const QString &documento)
{
    return std::visit(
        [&](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, QString>) {
                // Only the digits are kept, and leading zeros are dropped so "000" counts as
                // empty; a non-empty text gets the field's decimals as zeros, so "12" in a field
                // with 2 decimals becomes "1200".
                QString digitos = SomenteNumeros(v);
                qsizetype zeros = 0;
                while (zeros < digitos.size() && digitos.at(zeros) == u'0')
                    ++zeros;
                digitos.remove(0, zeros);
                return digitos.isEmpty() ? digitos : digitos + QString(campo.decimais, u'0');
            } else if constexpr (std::is_same_v<T, Valor>) {
                if (v.negativo())
                    recusa(registro, campo, documento,
                           QStringLiteral("o valor %1 é negativo e o leiaute só aceita dígitos.")
                               .arg(v.texto(campo.decimais)));
                // 10^(kCasas − decimais): dividing the rounded millionths by it leaves the amount
                // in units of the field's last decimal. With 2 decimals, 12,345 rounds half to
                // even to 12,34 and gives "1234".
                const qint64 escala = [&] {
                    qint64 e = 1;
                    for (int k = campo.decimais; k < Valor::kCasas; ++k)
                        e *= 10;
                    return e;
                }();
                const qint64 unidades = v.arredondaPar(campo.decimais).milionesimos() / escala;
                // Zero gives empty, so the field is all zeros, as with a null value.
                return unidades == 0 ? QString() : QString::number(unidades);
            } else {
                // Only a QDate reaches this branch.
                recusa(registro, campo, documento, QStringLiteral("uma data não serve a um campo numérico."));
            }
        },
        valor.valor());
}

QDate dataDoValor(const QString &registro, const CampoFixo &campo, const ValorCampo &valor, const QString &documento)
{
    // A null value gives an invalid date, which the callers write as zeros.
    if (std::holds_alternative<std::monostate>(valor.valor()))
        return {};
    if (const QDate *d = std::get_if<QDate>(&valor.valor()))
        return *d;
    recusa(registro, campo, documento, QStringLiteral("o campo só aceita uma data."));
}

} // namespace

int RegistroFixo::largura() const
{
    int soma = 0;
    for (const CampoFixo &c : campos)
        soma += c.largura;
    return soma;
}

QString formataCampo(const QString &registro, const CampoFixo &campo, const ValorCampo &valor,
                     const QString &documento)
{
    const int largura = campo.largura;
    switch (campo.tipo) {
    case TipoCampo::X: {
        if (std::holds_alternative<Valor>(valor.valor()) || std::holds_alternative<QDate>(valor.valor()))
            recusa(registro, campo, documento, QStringLiteral("o campo só aceita texto."));
        QString texto = textoDoValor(valor);
        for (QChar &c : texto)
            if (controle(c))
                c = u' ';
        texto = texto.trimmed();
        // Text that is too long is refused unless the field is CortaFim; then only its first
        // `largura` characters are kept.
        if (texto.size() > largura) {
            if (campo.excesso != Excesso::CortaFim)
                recusa(registro, campo, documento,
                       QStringLiteral("\"%1\" tem %2 caracteres e o campo só %3.")
                           .arg(texto)
                           .arg(texto.size())
                           .arg(largura));
            texto.truncate(largura);
        }
        return texto.leftJustified(largura, u' ');
    }
    case TipoCampo::N: {
        QString digitos = digitosDoValor(registro, campo, valor, documento);
        // With UltimosDigitos the number 1234567 in a 6-digit field becomes "234567"; otherwise it
        // is refused.
        if (digitos.size() > largura) {
            if (campo.excesso != Excesso::UltimosDigitos)
                recusa(registro, campo, documento,
                       QStringLiteral("o número %1 não cabe em %2 dígitos.").arg(digitos).arg(largura));
            digitos = digitos.right(largura);
        }
        return digitos.rightJustified(largura, u'0');
    }
    case TipoCampo::Data: {
        const QDate d = dataDoValor(registro, campo, valor, documento);
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(largura, u'0');
    }
    case TipoCampo::Mes: {
        const QDate d = dataDoValor(registro, campo, valor, documento);
        return d.isValid() ? d.toString(QStringLiteral("MMyyyy")) : QString(largura, u'0');
    }
    case TipoCampo::Branco:
        return QString(largura, u' ');
    case TipoCampo::Constante:
        // The constant is padded with blanks or cut to the field's width.
        return QString::fromLatin1(campo.constante).leftJustified(largura, u' ', true);
    }
    return {};
}

void EscritorFixo::escreve(const RegistroFixo &registro, std::initializer_list<ValorCampo> valores,
                           const QString &documento)
{
    escreve(registro, QList<ValorCampo>(valores), documento);
}

void EscritorFixo::escreve(const RegistroFixo &registro, const QList<ValorCampo> &valores, const QString &documento)
{
    // The values come in the order of the fields that take one: blanks and
    // constants are written from the declaration alone.
    QString linha;
    linha.reserve(m_largura);
    // Index of the next value to use; blanks and constants do not advance it.
    qsizetype proximo = 0;
    for (const CampoFixo &campo : registro.campos) {
        if (campo.tipo == TipoCampo::Branco || campo.tipo == TipoCampo::Constante) {
            linha += formataCampo(registro.nome, campo, {}, documento);
            continue;
        }
        if (proximo == valores.size())
            throw std::logic_error("fixed-width record with fewer values than fields");
        linha += formataCampo(registro.nome, campo, valores.at(proximo++), documento);
    }
    if (proximo != valores.size())
        throw std::logic_error("fixed-width record with more values than fields");
    // A fixed-width writer checks every record against the file's width; a writer built with width
    // 0 checks each record against the sum of its own fields.
    const int largura = m_largura > 0 ? m_largura : registro.largura();
    if (linha.size() != largura)
        throw RegistroInvalido(QStringLiteral("Registro %1 com %2 caracteres em vez de %3.")
                                   .arg(registro.nome)
                                   .arg(linha.size())
                                   .arg(largura));
    m_destino.line(linha);
    // The count key is the line's first two characters, whatever the record's name.
    ++m_porTipo[linha.left(2)];
    ++m_total;
}

} // namespace orvel::declaracoes
