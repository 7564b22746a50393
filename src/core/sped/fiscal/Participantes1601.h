#pragma once

#include "db/Database.h"
#include "SpedFiscalParams.h"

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

// The same totals as register 1601 rows, as the window's grid holds them
// after an import: no intermediary, "Outros" zero.
QList<Linha1601> linhasImportadas1601(Database &db, const Period &periodo);

// Whether the company answers "S" in register 1010 for card and electronic
// payment sales (IND_CART), the answer that asks for register 1601.
bool declaraVendasComCartao(Database &db);

} // namespace orvel::sped::fiscal
