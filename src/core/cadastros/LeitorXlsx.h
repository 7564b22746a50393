#pragma once

#include "erros/Erros.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvel {

// A spreadsheet the user brought in that cannot be read: not an .xlsx
// package, an old .xls, a part too large once uncompressed, or XML that is
// not what the package's parts must hold. The message names the reason.
class PlanilhaInvalida : public ErroMostrado {
public:
    using ErroMostrado::ErroMostrado;
};

// One cell's value as the sheet keeps it: the text of a string cell, or the
// number as written in the XML ("1.65", "22011000", "1E-3") for a number.
struct CelulaLida {
    QString texto;
    bool numero = false;
};

// One row of the sheet: its number (1 for the first) and its cells by
// column (0 for column A); cells the sheet does not hold are empty.
struct LinhaLida {
    int numero = 0;
    QList<CelulaLida> celulas;

    QString texto(int coluna) const { return coluna < celulas.size() ? celulas[coluna].texto : QString(); }
    bool vazia() const;
};

// Reads the first worksheet of an .xlsx workbook (Office Open XML): the
// workbook's relations lead to the sheet and its shared strings; cells are
// placed by their reference, so sparse rows keep their columns.
//
// The package is never trusted: each part is read through a cap on its
// uncompressed size (a few kilobytes of deflated zeros can claim gigabytes),
// checked on the size the archive declares and again on the bytes actually
// inflated; DOCTYPE declarations are refused; only the first `colunas`
// columns are kept.
class LeitorXlsx {
public:
    static constexpr qint64 kParteMaxima = 256LL * 1024 * 1024;
    static constexpr qint64 kArquivoMaximo = 64LL * 1024 * 1024;

    // Throws PlanilhaInvalida (an .xls file gets a message asking to save
    // it as .xlsx).
    static QList<LinhaLida> primeiraPlanilha(const QString &caminho, int colunas);
};

} // namespace orvel
