#pragma once

#include "db/Database.h"

#include <QList>
#include <QString>

namespace orvel::cadastros {

// A row of the CFOP table as the lookup lists it.
struct LinhaCfop {
    QString cdCFOP, cdSubCFOP, dsCFOP, dsCFOP_Sai_na_Nota, dsStatus, geraDebitoCreditoIcms;
};

// What the search text is compared with.
enum class PesquisaCfop { Codigo, Natureza, Descricao };

// The kinds of lookup a caller opens (`vTipoForm`): the range of codes each
// one lists.
namespace tipoCfop {
constexpr int kSaidasNoEstado = 0;
constexpr int kSaidasParaOutrosEstados = 1;
// 2 to 7: entries, without the group headings x.00 and x.50.
constexpr int kContaDeConsumo = 5;
constexpr int kServicos = 20;
} // namespace tipoCfop

// The CFOPs of the kind whose code, nature printed on the note or
// description begins with the text (nature and description compared without
// regard to accents or case), with a printed nature, in the order of the
// searched column.
QList<LinhaCfop> listaCfop(Database &db, int vTipoForm, PesquisaCfop pesquisa, const QString &texto);

// Marks the service CFOPs (descriptions that speak of a "prestação" or a
// "serviço", with or without accents) once: only when no CFOP carries the
// mark yet. One transaction, written to the event log; gives how many were
// marked.
int marcaCfopsDeServico(Database &db, int cdUsuario);

// The text in capitals without the accents of Portuguese, as the search
// compares it.
QString maiusculasSemAcento(const QString &texto);

} // namespace orvel::cadastros
