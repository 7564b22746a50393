#pragma once

#include "SpedLine.h"
#include "db/Database.h"

namespace orvel::sped {

// A participant's register 0150, the same in both SPED files, from a row
// with the columns COD_PART, NOME, CNPJ, CPF, IE, cdMunicipio,
// nmLogradouro, nrNumero, dsComplemento and dsBairro.
struct ColunasParticipante {
    int codigo, nome, cnpj, cpf, ie, municipio, logradouro, numero, complemento, bairro;
    static ColunasParticipante de(const Cursor &c);
};

// COD_PART, NOME, COD_PAIS (Brazil), CNPJ, CPF and IE in letters and
// digits, COD_MUN, SUFRAMA empty, the address trimmed.
SpedLine linhaDoParticipante(const Cursor &c, const ColunasParticipante &k);

} // namespace orvel::sped
