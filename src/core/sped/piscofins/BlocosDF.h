#pragma once

#include "BlocoPisCofins.h"

namespace orvel::sped::piscofins {

// Block D (transport and communication services). In this file D100/D101/
// D105 and D500/D501/D505 declare services acquired with a right to a
// PIS/COFINS credit, each with its situation code, base of the credit and
// rate. The freight documents and telecom bills kept by the system carry
// only their ICMS data (a telecom bill only the PIS and COFINS charged on
// it), so no credit on them is taken through this file: they belong to the
// SPED Fiscal file's block D alone, and this block is always D001 with
// IND_MOV "1" and D990 with 2 lines, whatever the period holds.
class TBlocoD : public TBlocoSemMovimento {
public:
    TBlocoD() : TBlocoSemMovimento(u'D') {}
};

// Block F (other operations: other revenues and credits, depreciation and
// opening-stock credits, real estate, withholdings, deductions): the system
// keeps none of these, so the block is always F001 with IND_MOV "1" and
// F990 with 2 lines.
class TBlocoF : public TBlocoSemMovimento {
public:
    TBlocoF() : TBlocoSemMovimento(u'F') {}
};

// Block I (financial institutions, insurers and the like) and block P (the
// social security contribution on gross revenue): the retail company has no
// data for either, but the layout asks for block I's opening in every period
// since July 2013 and for block P's wherever a 0145 exists, and the
// authorities' validator accepts both without movement in every case, so
// both are always written as their opening with IND_MOV "1" and their
// closing with 2 lines.
class TBlocoI : public TBlocoSemMovimento {
public:
    TBlocoI() : TBlocoSemMovimento(u'I') {}
};

class TBlocoP : public TBlocoSemMovimento {
public:
    TBlocoP() : TBlocoSemMovimento(u'P') {}
};

} // namespace orvel::sped::piscofins
