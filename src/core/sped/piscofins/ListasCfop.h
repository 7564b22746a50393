#pragma once

#include "db/Database.h"

#include <QStringList>
#include <optional>

namespace orvel::sped::piscofins {

// The two CFOP lists that steer the PIS/COFINS file, kept in the CFOP
// table: `gerar_piscofins` = 1 marks the CFOPs whose documents generate
// PIS/COFINS revenue, `zerar_piscofins` = 1 those whose PIS/COFINS is
// written as zero.
QStringList cfopsGeradores(Database &db);
QStringList cfopsZeradores(Database &db);

// Marks exactly the codes of the two lists, in one transaction: a failure
// leaves both lists as they were.
void salvaListasCfop(Database &db, const QStringList &geradores, const QStringList &zeradores);

// Why a code cannot join a list: the message and whether it is only
// information (the code is there already) or a warning.
struct AvisoCfop {
    QString titulo;
    QString texto;
    bool informacao = false;
};

// A generating CFOP must be an exit (four characters starting with 5 or
// 6) or one of the sales returns, not yet listed, and registered.
std::optional<AvisoCfop> verificaInclusaoGerador(Database &db, const QString &codigo, const QStringList &lista);
// A zeroing CFOP must not be listed yet and must be registered.
std::optional<AvisoCfop> verificaInclusaoZerador(Database &db, const QString &codigo, const QStringList &lista);

} // namespace orvel::sped::piscofins
