#pragma once

#include "db/Database.h"

#include <QStringList>

namespace orvel::sped::fiscal {

// The company's answers to the block 1 questionnaire (register 1010), one
// row of `registroSped1010`, each "S" or "N".
class Questionario1010 {
public:
    // The columns in the window's order (cbx1100 ... cbx1800).
    static const QStringList &colunas();

    // The stored answers, one per column; "" where there is no row.
    static QStringList carrega(Database &db);
    // Inserts the row when the table is empty, else updates it; one transaction.
    static void salva(Database &db, const QStringList &respostas);
    // True when every column holds "S" or "N" (an empty table is incomplete).
    static bool completo(Database &db);
};

extern const char *const kMsgQuestionarioIncompleto;

} // namespace orvel::sped::fiscal
