/*
 * Normalizes document keys so grouping in memory matches the server's comparison: trailing spaces
 * are cut and letters raised, and the three key columns are read from a cursor by positions
 * resolved once per statement.
 */
#include "ChaveDocumento.h"

namespace orvel::sped {

QString comoNoServidor(const QString &texto)
{
    qsizetype fim = texto.size();
    // Only spaces at the end are cut; leading blanks stay, so " nf10  " becomes " NF10".
    while (fim > 0 && texto.at(fim - 1) == u' ')
        --fim;
    return texto.left(fim).toUpper();
}

ChaveDocumento::ChaveDocumento(const QString &dsLancamento, const QString &dsStatus, qint64 cdPessoa)
    : m_lancamento(comoNoServidor(dsLancamento)), m_status(comoNoServidor(dsStatus)), m_pessoa(cdPessoa)
{
}

ChaveDocumento ChaveDocumento::da(const Cursor &c, const ColunasChave &colunas)
{
    return {c.textoBruto(colunas.dsLancamento), c.textoBruto(colunas.dsStatus), c.inteiro(colunas.cdPessoa)};
}

ColunasChave ColunasChave::de(const Cursor &c)
{
    return {c.coluna(QStringLiteral("dsLancamento")), c.coluna(QStringLiteral("dsStatus")),
            c.coluna(QStringLiteral("cdPessoa"))};
}

} // namespace orvel::sped
