#pragma once

#include "db/Database.h"

#include <QHash>
#include <QString>

namespace orvel::sped {

// A text code held the way SQL Server compares it: without trailing blanks
// and without regard to case.
QString comoNoServidor(const QString &texto);

// The positions of the key's three columns in a statement.
struct ColunasChave {
    int dsLancamento = -1;
    int dsStatus = -1;
    int cdPessoa = -1;

    // Looked up by name (dsLancamento, dsStatus, cdPessoa); throws when one
    // is missing.
    static ColunasChave de(const Cursor &c);
};

// The key of a document (`dsLancamento`, `dsStatus`, `cdPessoa`), held the
// way SQL Server compares it: without trailing blanks and without regard to
// case. A document's items may store "nf10 " where the document stores
// "NF10"; the server joins them, and so must every grouping in memory.
class ChaveDocumento {
public:
    ChaveDocumento() = default;
    ChaveDocumento(const QString &dsLancamento, const QString &dsStatus, qint64 cdPessoa);

    // The key from the row of a cursor with the three columns by their names.
    static ChaveDocumento da(const Cursor &c, const ColunasChave &colunas);

    const QString &dsLancamento() const { return m_lancamento; }
    const QString &dsStatus() const { return m_status; }
    qint64 cdPessoa() const { return m_pessoa; }

    bool operator==(const ChaveDocumento &o) const = default;

private:
    QString m_lancamento;
    QString m_status;
    qint64 m_pessoa = 0;
};

inline size_t qHash(const ChaveDocumento &k, size_t seed = 0)
{
    return qHashMulti(seed, k.dsLancamento(), k.dsStatus(), k.cdPessoa());
}

} // namespace orvel::sped
