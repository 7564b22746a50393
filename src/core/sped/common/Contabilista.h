#pragma once

#include "SpedLine.h"
#include "db/Database.h"

#include <optional>

namespace orvel::sped {

// The company's accountant, register 0100 of both SPED files: the same
// fields in the same order (NOME, CPF, CRC, CNPJ, CEP, END, NUM, COMPL,
// BAIRRO, FONE, FAX, EMAIL, COD_MUN); documents, postcode, telephones and
// municipality reduced to letters and digits, the other texts trimmed.
struct Contabilista {
    QString nome;
    SpedLine linha;
};

// The first row of `contabilista`; nothing when the table is empty.
std::optional<Contabilista> leContabilista(Database &db);

} // namespace orvel::sped
