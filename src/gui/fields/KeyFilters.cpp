#include "KeyFilters.h"

#include "fields/Texto.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWheelEvent>

namespace orvel::gui {

namespace {

QPointer<EnterAsTabFilter> g_enterAsTab;

bool keepsItsEnter(QObject *watched)
{
    for (QObject *o = watched; o; o = o->parent()) {
        if (o->property("enterIsAction").toBool())
            return true;
        if (qobject_cast<QPlainTextEdit *>(o) || qobject_cast<QTextEdit *>(o))
            return true;
        if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            break;
    }
    return false;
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

// What a numeric field does with one typed character.
enum class Verdict { Pass, Drop, ReplaceWithComma };

Verdict decimalVerdict(QChar c, const QString &current)
{
    const bool separator = c == u',' || c == u'.';
    if (!(c.isDigit() || c == u'\b' || c == u'-' || separator))
        return Verdict::Drop;
    if (c == u'-' && !current.isEmpty())
        return Verdict::Drop;
    if (separator && current.contains(u','))
        return Verdict::Drop;
    return c == u'.' ? Verdict::ReplaceWithComma : Verdict::Pass;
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
        switch (decimalVerdict(c, edit->text())) {
        case Verdict::Pass:
            return false;
        case Verdict::ReplaceWithComma:
            edit->insert(QStringLiteral(","));
            return true;
        case Verdict::Drop:
            QApplication::beep();
            return true;
        }
        return false;
    }

private:
    void reduceClipboard() const
    {
        QClipboard *clipboard = QApplication::clipboard();
        const QString text = clipboard->text();
        if (text.isEmpty())
            return;
        clipboard->setText(m_decimal ? ReduzTextoNumerico(text) : SomenteNumeros(text));
    }

    bool m_decimal;
};

} // namespace

bool EnterAsTabFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_suspended)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || key->modifiers() & ~Qt::KeypadModifier || keepsItsEnter(watched))
            return false;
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
