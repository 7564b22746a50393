#pragma once

#include <QChar>

class QDateTimeEdit;
class QEvent;
class QObject;
class QTabWidget;
class QWidget;

namespace orvel::gui {

// The keyboard conventions of every child window, set once on its frame:
// - Esc closes the window (through its own close, which may ask first); an
//   open grid cell editor is closed instead;
// - Ctrl+Tab and Ctrl+PgDn show the next page of the page set the focus is
//   in, Ctrl+Shift+Tab and Ctrl+PgUp the previous one;
// - a page shown takes the focus to its first field, so that the focus never
//   stays on a button of a page no longer seen;
// - "Sair" buttons never take the focus (mouse and Alt letter still press
//   them): after a dialog or a disabled button the focus cannot land on
//   them, so Enter cannot close a window by accident.
void aplicaTeclasDaJanela(QWidget *moldura, QWidget *form);

// A date field typed as "dd/mm/aaaa" from its first character: whichever
// way the focus comes in (Tab, a click, a message closed), the day is
// selected; the mouse wheel changes a date only in the field being typed in.
void campoDeData(QDateTimeEdit *data);

// Alt + a letter inside a child window presses that window's button, shows
// its page or goes to its labelled field with that letter, before the menu
// bar's entry of the same letter (Alt+S is "Salvar", not "Consultas", while
// a window is in use).
bool letraDaJanela(QObject *watched, QEvent *event);

// The letter a caption marks with "&" (upper case), none when it marks none
// ("&&" is a plain "&").
QChar letraDoTexto(const QString &texto);

// The first field of a page (not a button); null when it has none.
QWidget *primeiroCampo(QWidget *pagina);
// Shows the page and takes the focus to its first field.
void focaPrimeiroCampo(QTabWidget *paginas);

} // namespace orvel::gui
