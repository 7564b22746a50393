#pragma once

#include "fields/Valor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvel {

// A cell to write: text (kept as text, so codes keep their leading zeros)
// or a number, written whole and shown with `casas` decimals.
struct CelulaXlsx {
    QString texto;
    std::optional<Valor> numero;
    int casas = 2;

    static CelulaXlsx deTexto(const QString &t) { return {t, std::nullopt, 0}; }
    static CelulaXlsx deNumero(Valor v, int casas) { return {QString(), v, casas}; }
};

// A row of text cells.
QList<CelulaXlsx> celulasDeTexto(const QStringList &textos);

// Writes a workbook of one sheet: a bold header row, then the rows. Every
// text cell carries the text format ("@"), so the spreadsheet program keeps
// "0300100" as typed when the cell is edited. The workbook is written to a
// temporary file beside the target and takes its name only when complete;
// throws FileError otherwise (no file is left under the target's name).
void gravaPlanilhaXlsx(const QString &caminho, const QString &nomeDaAba, const QStringList &cabecalho,
                       const QList<QList<CelulaXlsx>> &linhas);

} // namespace orvel
