#pragma once

#include <QObject>

class QAbstractItemView;
class QLineEdit;
class QWidget;

namespace orvel::gui {

// Application-wide keyboard and mouse conventions: Enter moves to the next
// field (a widget with the property "enterIsAction" keeps its Enter,
// multi-line text keeps its line breaks, and message boxes, input dialogs,
// button boxes and dialogs with a default button answer Enter themselves,
// and a focused push button is pressed); over a data grid the mouse wheel moves the current row.
class EnterAsTabFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setSuspended(bool suspended) { m_suspended = suspended; }
    bool suspended() const { return m_suspended; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_suspended = false;
};

// The filter installed on the application (null before the first window).
EnterAsTabFilter *installEnterAsTab();
EnterAsTabFilter *enterAsTab();

// Swallows every key press while installed (while a final message is shown).
class SwallowKeysFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Key filters of money/quantity and integer fields. Digits, Backspace and
// the separators pass as each rule says; a paste is first reduced to what
// the field accepts; any other character is dropped with a beep.
void FiltraTeclaDecimal(QLineEdit *edit);
void FiltraTeclaInteiro(QLineEdit *edit);

} // namespace orvel::gui
