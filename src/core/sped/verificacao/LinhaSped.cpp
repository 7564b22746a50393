#include "LinhaSped.h"

#include "sped/common/SpedFileWriter.h"

namespace orvel::sped {

QString Achado::texto() const
{
    QString onde = QStringLiteral("Linha %1").arg(linha);
    if (!registro.isEmpty())
        onde += QStringLiteral(", registro %1").arg(registro);
    if (campo > 0)
        onde += nomeCampo.isEmpty() ? QStringLiteral(", campo %1").arg(campo)
                                    : QStringLiteral(", campo %1 (%2)").arg(campo).arg(nomeCampo);
    return onde + QStringLiteral(": ") + descricao;
}

void Relator::relata(qint64 linha, QByteArrayView registro, const QString &descricao) const
{
    m_receptor({linha, textoDoArquivo(registro), 0, {}, descricao});
}

void Relator::relata(const LinhaLida &linha, int campo, const QString &descricao) const
{
    if (linha.registro)
        relata(linha.numero, *linha.registro, campo, descricao);
    else
        m_receptor({linha.numero, textoDoArquivo(linha.reg()), campo, {}, descricao});
}

void Relator::relata(qint64 linha, const RegistroLeiaute &registro, int campo, const QString &descricao) const
{
    const QString nome = campo >= 1 && campo <= registro.campos.size() ? registro.campos[campo - 1].nome : QString();
    m_receptor({linha, QString::fromLatin1(registro.codigo), campo, nome, descricao});
}

QString textoDoArquivo(QByteArrayView bytes)
{
    return fromWindows1252(bytes.toByteArray());
}

} // namespace orvel::sped
