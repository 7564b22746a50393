#pragma once

#include "db/Database.h"

#include <QStringList>

namespace orvel::sped::fiscal {

// The payment intermediaries the register 1601 grid offers: bank accounts
// and card administrators, each as "Código | Participante | Conta | Tipo".
QStringList participantes1601(Database &db);

// One row of the import of register 1601 totals.
struct Total1601 {
    int codigo = 0;
    QString nome;
    Valor vendas;
    Valor servicos;
};

// The period's card sales per card administrator and electronic payments
// per participant, for goods (documents other than model "S") and for
// services (model "S").
QList<Total1601> importa1601(Database &db, const Period &periodo);

} // namespace orvel::sped::fiscal
