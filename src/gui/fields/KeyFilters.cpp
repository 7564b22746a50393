#include "KeyFilters.h"

#include "app/TeclasDaJanela.h"
#include "fields/Texto.h"
#include "fields/ValorDigitado.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWheelEvent>

namespace orvel::gui {

namespace {

QPointer<EnterAsTabFilter> g_enterAsTab;

// A dialog answers Enter with its default button (the one QDialog itself
// would click): a visible push button marked default.
bool hasDefaultButton(const QDialog *dialog)
{
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    for (const QPushButton *button : buttons)
        if (button->isDefault() && button->isVisible())
            return true;
    return false;
}

bool keepsItsEnter(QObject *watched)
{
    for (QObject *o = watched; o; o = o->parent()) {
        if (o->property("enterIsAction").toBool())
            return true;
        if (qobject_cast<QPlainTextEdit *>(o) || qobject_cast<QTextEdit *>(o))
            return true;
        if (qobject_cast<QMessageBox *>(o) || qobject_cast<QInputDialog *>(o) || qobject_cast<QDialogButtonBox *>(o))
            return true;
        if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow()) {
            if (auto *dialog = qobject_cast<QDialog *>(o); dialog && hasDefaultButton(dialog))
                return true;
            break;
        }
    }
    return false;
}

// A focused push or tool button is pressed by Enter. A push button that a
// dialog presses on Enter itself (auto-default) is left to the dialog; check
// boxes and radio buttons are fields, and Enter moves on from them.
enum class ButtonEnter { NotAButton, LeaveToQt, Click };

ButtonEnter buttonEnter(QObject *watched)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return ButtonEnter::NotAButton;
    if (auto *push = qobject_cast<QPushButton *>(button); push && (push->autoDefault() || push->isDefault()))
        return ButtonEnter::LeaveToQt;
    return ButtonEnter::Click;
}

QAbstractItemView *gridOf(QObject *watched)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return nullptr;
    if (auto *view = qobject_cast<QAbstractItemView *>(widget))
        return view;
    return qobject_cast<QAbstractItemView *>(widget->parentWidget());
}

// What a numeric field does with one typed character. A point stays a
// point: before the comma it groups thousands ("1.500,50"), alone it may be
// the decimal separator ("1500.5"); the field's reading on leaving decides
// (LeValorDigitado). Turning it into a comma as it is typed made "1.500,50"
// the silent amount 1,50.
bool decimalAccepts(QChar c, const QString &current)
{
    const bool separator = c == u',' || c == u'.';
    if (!(c.isDigit() || c == u'\b' || c == u'-' || separator))
        return false;
    if (c == u'-' && !current.isEmpty())
        return false;
    if (separator && current.contains(u','))
        return false;
    return true;
}

class NumericKeyFilter : public QObject {
public:
    NumericKeyFilter(QLineEdit *edit, bool decimal) : QObject(edit), m_decimal(decimal) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *edit = static_cast<QLineEdit *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            reduceClipboard();
            return false;
        }
        if (key->matches(QKeySequence::Copy))
            return false;
        const QString text = key->text();
        // Keys that type nothing (arrows, Delete, Tab, Enter) are not the filter's business.
        if (text.isEmpty() || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape)
            return false;
        if (key->key() == Qt::Key_Backspace)
            return false;
        const QChar c = text.at(0);
        if (!m_decimal) {
            if (c.isDigit())
                return false;
            QApplication::beep();
            return true;
        }
        // Typing over a selection replaces it.
        QString current = edit->text();
        if (edit->hasSelectedText())
            current.remove(edit->selectionStart(), edit->selectedText().size());
        if (decimalAccepts(c, current))
            return false;
        QApplication::beep();
        return true;
    }

private:
    void reduceClipboard() const
    {
        QClipboard *clipboard = QApplication::clipboard();
        const QString text = clipboard->text();
        if (text.isEmpty())
            return;
        clipboard->setText(m_decimal ? reduzValor(text) : SomenteNumeros(text));
    }

    // An amount pasted as a clerk writes it ("1.500,50", "1500.5") keeps its
    // value; anything else is reduced to its digits, minus and first comma.
    static QString reduzValor(const QString &text)
    {
        const std::optional<Valor> lido = LeValorDigitado(text);
        if (!lido)
            return ReduzTextoNumerico(text);
        QString out = lido->texto(Valor::kCasas);
        while (out.endsWith(u'0'))
            out.chop(1);
        if (out.endsWith(u','))
            out.chop(1);
        return out;
    }

    bool m_decimal;
};

} // namespace

bool EnterAsTabFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_suspended)
        return false;
    if (letraDaJanela(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || key->modifiers() & ~Qt::KeypadModifier || keepsItsEnter(watched))
            return false;
        switch (buttonEnter(watched)) {
        case ButtonEnter::NotAButton:
            break;
        case ButtonEnter::LeaveToQt:
            return false;
        case ButtonEnter::Click: {
            auto *button = static_cast<QAbstractButton *>(watched);
            if (button->isEnabled())
                button->click();
            return true;
        }
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWidgetType() || widget->isWindow())
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(widget, &tab);
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        QAbstractItemView *grid = gridOf(watched);
        if (!grid)
            return false;
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta == 0)
            return false;
        QKeyEvent arrow(QEvent::KeyPress, delta < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(grid, &arrow);
        return true;
    }
    return false;
}

EnterAsTabFilter *installEnterAsTab()
{
    if (!g_enterAsTab) {
        g_enterAsTab = new EnterAsTabFilter(qApp);
        qApp->installEventFilter(g_enterAsTab);
    }
    return g_enterAsTab;
}

EnterAsTabFilter *enterAsTab()
{
    return g_enterAsTab;
}

bool SwallowKeysFilter::eventFilter(QObject *, QEvent *event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

void FiltraTeclaDecimal(QLineEdit *edit)
{
    edit->installEventFilter(new NumericKeyFilter(edit, true));
}

void FiltraTeclaInteiro(QLineEdit *edit)
{
    edit->installEventFilter(new NumericKeyFilter(edit, false));
}

} // namespace orvel::gui
