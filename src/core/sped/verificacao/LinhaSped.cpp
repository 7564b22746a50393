/*
 * Builds the text of findings and passes them to the receiver, tracks which establishment the
 * current lines belong to, and parses amount and date fields. Relator's three relata overloads
 * differ in what they are given: a bare register text, a line that has been read, or a layout
 * register. Only the last of these can add the field's name.
 */
#include "LinhaSped.h"

#include "sped/common/SpedFileWriter.h"

namespace orvel::sped {

QString Achado::texto() const
{
    QString onde = QStringLiteral("Linha %1").arg(linha);
    if (!registro.isEmpty())
        onde += QStringLiteral(", registro %1").arg(registro);
    // Field 0 means the finding concerns the whole line, so no field is named.
    if (campo > 0)
        onde += nomeCampo.isEmpty() ? QStringLiteral(", campo %1").arg(campo)
                                    : QStringLiteral(", campo %1 (%2)").arg(campo).arg(nomeCampo);
    return onde + QStringLiteral(": ") + descricao;
}

QString Achado::textoDaGravidade() const
{
    return gravidade == Gravidade::Aviso ? QStringLiteral("Aviso") : QStringLiteral("Erro");
}

void Relator::relata(qint64 linha, QByteArrayView registro, const QString &descricao, Gravidade gravidade) const
{
    m_receptor({linha, textoDoArquivo(registro), 0, {}, descricao, gravidade});
}

void Relator::relata(const LinhaLida &linha, int campo, const QString &descricao, Gravidade gravidade) const
{
    // A line found in the layout goes through the register overload to gain the field's name; an
    // unknown register is reported with its raw REG text.
    if (linha.registro)
        relata(linha.numero, *linha.registro, campo, descricao, gravidade);
    else
        m_receptor({linha.numero, textoDoArquivo(linha.reg()), campo, {}, descricao, gravidade});
}

void Relator::relata(qint64 linha, const RegistroLeiaute &registro, int campo, const QString &descricao,
                     Gravidade gravidade) const
{
    // A field number outside the register's fields, such as one past the last, gets no name
    // instead of an out-of-range access.
    const QString nome = campo >= 1 && campo <= registro.campos.size() ? registro.campos[campo - 1].nome : QString();
    m_receptor({linha, QString::fromLatin1(registro.codigo), campo, nome, descricao, gravidade});
}

QString textoDoArquivo(QByteArrayView bytes)
{
    return fromWindows1252(bytes.toByteArray());
}

void Estabelecimentos::linha(const LinhaLida &linha)
{
    const RegistroLeiaute &r = *linha.registro;
    // Entering a new block forgets the previous block's establishment, so emUso stays empty until
    // this block's x010 line.
    if (r.codigo.at(0) != m_bloco) {
        m_bloco = r.codigo.at(0);
        m_documentos.clear();
    }
    if (r.nivel != 2)
        return;
    if (r.codigo == "0140")
        m_bloco0 = linha.campo(r.campo(QStringLiteral("CNPJ"))).toByteArray();
    else if (r.codigo.endsWith("010") && m_bloco != '0')
        if (const int cnpj = r.campo(QStringLiteral("CNPJ")))
            m_documentos = linha.campo(cnpj).toByteArray();
}

// Amounts are plain ASCII: no code page conversion on this path.
std::optional<Valor> valorDoCampo(QByteArrayView v)
{
    return v.isEmpty() ? std::nullopt : Valor::doTexto(QString::fromLatin1(v));
}

QDate dataDoCampo(QByteArrayView v)
{
    if (v.size() != 8 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    // For example, 31122023 gives year 2023, month 12, day 31; digits that form no real date, such
    // as 31022023, give an invalid QDate.
    return QDate(v.sliced(4).toInt(), v.sliced(2, 2).toInt(), v.first(2).toInt());
}

} // namespace orvel::sped
