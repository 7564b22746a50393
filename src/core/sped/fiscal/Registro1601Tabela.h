#pragma once

#include "SpedFiscalParams.h"

namespace orvel::sped::fiscal {

// The card and payment-intermediary totals of register 1601, kept in a
// temporary table private to the generating connection (#registro1601 on
// SQL Server, temp.registro1601 on SQLite), where block 0 and block 1 read
// them. Recreated empty on each call; rows are inserted, in one
// transaction, only when at least one of them has a non-zero total.
// Throws Registro1601Error (rolled back) when the table cannot be prepared.
void preparaRegistro1601(Database &CONEXAO, const QList<Linha1601> &linhas);

class Registro1601Error : public ErroMostrado {
public:
    explicit Registro1601Error(const QString &detail)
        : ErroMostrado(QStringLiteral("Não foi possível salvar esta registro 1601.\r") + detail), m_detail(detail)
    {
    }
    QString detail() const { return m_detail; }

private:
    QString m_detail;
};

} // namespace orvel::sped::fiscal
