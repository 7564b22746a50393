#pragma once

#include "declaracoes/RegistroFixo.h"

namespace orvel::sintegra::leiaute {

// The Sintegra records as the layout of Convênio ICMS 57/95 declares them,
// field by field (126 characters each). Names and documents are free text
// whose first characters the layout keeps; codes, numbers and amounts that
// do not fit stop the generation, except document numbers, which keep their
// last digits as the layout says for NF-e numbers above 999999.
extern const declaracoes::RegistroFixo k10;
extern const declaracoes::RegistroFixo k11;
extern const declaracoes::RegistroFixo k50;
extern const declaracoes::RegistroFixo k51;
extern const declaracoes::RegistroFixo k54;
// Fiscal printers: a Z reduction (60M), its totalizers (60A), the month's
// items (60R).
extern const declaracoes::RegistroFixo k60M;
extern const declaracoes::RegistroFixo k60A;
extern const declaracoes::RegistroFixo k60R;
// Consumer sales notes: the documents (61) and the month's items (61R).
extern const declaracoes::RegistroFixo k61;
extern const declaracoes::RegistroFixo k61R;
extern const declaracoes::RegistroFixo k70;
// Inventory.
extern const declaracoes::RegistroFixo k74;
extern const declaracoes::RegistroFixo k75;
// Record 90: the count pairs and their filling travel as one 95-character
// field (the 99 pair included), built by the generator.
extern const declaracoes::RegistroFixo k90;
// One pair of record 90.
extern const declaracoes::CampoFixo kTipoTot;
extern const declaracoes::CampoFixo kTotReg;

// Every record declared here, for checks of the whole layout.
QList<const declaracoes::RegistroFixo *> todos();

} // namespace orvel::sintegra::leiaute
