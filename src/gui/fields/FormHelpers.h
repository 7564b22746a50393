#pragma once

#include <QString>

class QComboBox;
namespace orvel {
class Cursor;
}
class QTableWidget;
class QWidget;

namespace orvel::gui {

// Marks a field as required (checked by VerificaObrigatorios).
void marcaObrigatorio(QWidget *field, bool required = true);
bool obrigatorio(const QWidget *field);

// True when every required field of the page is filled; otherwise warns
// "Você não preencheu os campos obrigatórios!", focuses the first empty one
// and returns false. Enter-to-Tab is suspended while the check runs.
bool VerificaObrigatorios(QWidget *page);

// Empties every edit, clears combo and list selections, unloads images and
// unticks radio buttons and check boxes of the page.
void LimpaControles(QWidget *page);

// Leaves one empty data row in the grid.
void LimpaGrade(QTableWidget *grid);

// Adds the first column (or the first n columns joined by " | ", after
// clearing) of every row of an executed query to a combo or list box; true
// when the query returned rows.
bool PreencheLista(Cursor &query, QWidget *box);
bool PreencheListaColunas(Cursor &query, QWidget *box, int columns);

// Index of the first item that begins with the text, ignoring case; -1 when
// none or the text is empty.
int ProcuraItemLista(const QString &text, const QWidget *box);

} // namespace orvel::gui
