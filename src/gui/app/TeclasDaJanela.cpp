/*
 * Sets up the keyboard conventions of child windows. aplicaTeclasDaJanela runs once per form: it
 * keeps "Sair" buttons out of the focus, sets up date fields, moves the focus on page changes and
 * adds the Esc and page shortcuts to the frame. letraDaJanela, an event-filter hook, finds the
 * Alt+letter target in the focus widget's window: buttons first, then pages, then label buddies.
 * primeiroCampo walks the focus chain to find the field a newly shown page should focus.
 */
#include "TeclasDaJanela.h"

#include "MolduraDeRolagem.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTimer>
#include <functional>
#include <QPointer>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>

namespace orvel::gui {

namespace {

bool ehSair(const QAbstractButton *b)
{
    QString texto = b->text();
    // Ampersands are dropped, so "&Sair" and "Sai&r" both match.
    texto.remove(u'&');
    return texto == u"Sair";
}

// The page set that holds the focus (the innermost), else the form's first.
QTabWidget *paginasEmFoco(QWidget *form)
{
    // The walk climbs from the focus only while inside the form's parent; a focus outside the
    // window falls back to the form's first page set.
    for (QWidget *w = QApplication::focusWidget(); w && w != form->parentWidget(); w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            return tabs;
    return form->findChild<QTabWidget *>();
}

void vaiParaPagina(QWidget *form, int passo)
{
    QTabWidget *tabs = paginasEmFoco(form);
    // One page leaves nothing to switch to.
    if (!tabs || tabs->count() < 2)
        return;
    int i = tabs->currentIndex();
    for (int n = 0; n < tabs->count(); ++n) {
        // Adding the count before the modulo keeps a -1 step non-negative: with 4 pages at index 0
        // it gives 3. Disabled or hidden pages are stepped over; if all others are, count steps
        // bring it back to the current page.
        i = (i + passo + tabs->count()) % tabs->count();
        if (tabs->isTabEnabled(i) && tabs->isTabVisible(i))
            break;
    }
    tabs->setCurrentIndex(i);
    focaPrimeiroCampo(tabs);
}

// The editor of a grid cell being typed in, with its grid.
QAbstractItemView *gradeEditando(QWidget *foco)
{
    if (!foco || !foco->parentWidget())
        return nullptr;
    // An open cell editor's parent is the view's viewport, whose parent is the view.
    auto *grade = qobject_cast<QAbstractItemView *>(foco->parentWidget()->parentWidget());
    if (!grade || foco->parentWidget() != grade->viewport())
        return nullptr;
    // A widget set in a cell (a delete button) is no editor.
    const QModelIndex celula = grade->indexAt(foco->geometry().center());
    return celula.isValid() && grade->indexWidget(celula) != foco ? grade : nullptr;
}

class DataDoInicio : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The static cast holds because campoDeData installs this filter only on date fields.
        auto *data = static_cast<QDateTimeEdit *>(watched);
        if (event->type() == QEvent::FocusIn) {
            // After the focus change is done: a click places the cursor
            // after this event.
            QPointer<QDateTimeEdit> campo(data);
            QTimer::singleShot(0, data, [campo] {
                if (campo && campo->hasFocus())
                    campo->setSelectedSection(campo->sectionAt(0));
            });
        } else if (event->type() == QEvent::Wheel && !data->hasFocus()) {
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

QChar letraDoTexto(const QString &texto)
{
    // Stopping at size - 1 means a trailing "&" marks nothing; "&&" skips both characters, so
    // "A&&B &Salvar" gives 'S'.
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto[i] != u'&')
            continue;
        if (texto[i + 1] == u'&') {
            ++i;
            continue;
        }
        return texto[i + 1].toUpper();
    }
    return {};
}

namespace {

// The child window (sub-window or window of its own) the widget is in.
QWidget *janelaDe(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        // A sub-window ends the walk before the isWindow test.
        if (qobject_cast<QMdiSubWindow *>(w))
            return w;
        if (w->isWindow())
            return w->parentWidget() ? w : nullptr; // the main window has no parent
    }
    return nullptr;
}

// What Alt + letter presses in the window: a button, or a page of a page set.
std::function<void()> acaoDaLetra(QWidget *janela, QChar letra)
{
    // The first match wins, in findChildren order; hidden or disabled buttons are skipped.
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->isEnabled() && letraDoTexto(b->text()) == letra)
            return [b] { b->animateClick(); };
    for (QTabWidget *tabs : janela->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabEnabled(i) && tabs->isTabVisible(i) && letraDoTexto(tabs->tabText(i)) == letra)
                return [tabs, i] {
                    tabs->setCurrentIndex(i);
                    focaPrimeiroCampo(tabs);
                };
    }
    for (QLabel *rotulo : janela->findChildren<QLabel *>()) {
        QWidget *campo = rotulo->buddy();
        if (campo && rotulo->isVisible() && campo->isEnabled() && letraDoTexto(rotulo->text()) == letra)
            return [campo = QPointer<QWidget>(campo)] {
                if (campo)
                    campo->setFocus(Qt::ShortcutFocusReason);
            };
    }
    return {};
}

} // namespace

void campoDeData(QDateTimeEdit *data)
{
    // The property marks a field already set up, so a second call installs no second filter.
    if (data->property("campoDeData").toBool())
        return;
    data->setProperty("campoDeData", true);
    data->setFocusPolicy(Qt::StrongFocus);
    // The filter is a child of the field and is deleted with it.
    data->installEventFilter(new DataDoInicio(data));
}

bool letraDaJanela(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Only Alt by itself; Alt+Shift or Ctrl+Alt pass on. Qt key codes from '0' to 'Z' follow
    // ASCII, so digits and upper-case letters fall in range.
    if (key->modifiers() != Qt::AltModifier || key->key() < Qt::Key_0 || key->key() > Qt::Key_Z)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    QWidget *janela = widget ? janelaDe(widget) : nullptr;
    if (!janela)
        return false;
    const std::function<void()> acao = acaoDaLetra(janela, QChar(key->key()).toUpper());
    if (!acao)
        return false;
    // Accepting the override makes Qt send the key press to the widget instead of firing the menu
    // shortcut; the action then runs once, on that KeyPress.
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken as a key press here, instead of the menu bar's shortcut.
        event->accept();
        return true;
    }
    acao();
    return true;
}

QWidget *primeiroCampo(QWidget *pagina)
{
    // The focus chain gives the clerk's order of the fields.
    QWidget *w = pagina;
    // The guard caps the walk at 2000 steps should the chain never come back to the page.
    for (int guarda = 0; guarda < 2000; ++guarda) {
        w = w->nextInFocusChain();
        if (!w || w == pagina)
            return nullptr;
        if (!pagina->isAncestorOf(w) || !w->isVisibleTo(pagina) || !w->isEnabled()
            || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        auto *botao = qobject_cast<QAbstractButton *>(w);
        // Other buttons are skipped; check boxes and radio buttons count as fields.
        if (botao && !qobject_cast<QCheckBox *>(botao) && !qobject_cast<QRadioButton *>(botao))
            continue;
        return w;
    }
    return nullptr;
}

void focaPrimeiroCampo(QTabWidget *paginas)
{
    QWidget *pagina = paginas->currentWidget();
    if (!pagina)
        return;
    QWidget *foco = QApplication::focusWidget();
    // A focus already on a visible widget of this page stays where it is.
    if (foco && pagina->isAncestorOf(foco) && foco->isVisible())
        return;
    if (QWidget *campo = primeiroCampo(pagina))
        campo->setFocus(Qt::TabFocusReason);
}

void aplicaTeclasDaJanela(QWidget *moldura, QWidget *form)
{
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (ehSair(b))
            b->setFocusPolicy(Qt::NoFocus);
    for (QDateTimeEdit *data : form->findChildren<QDateTimeEdit *>())
        campoDeData(data);
    for (QTabWidget *tabs : form->findChildren<QTabWidget *>()) {
        QPointer<QTabWidget> guarda(tabs);
        QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [guarda] {
            // Once the page change is done (a message it shows included).
            if (guarda && guarda->isVisible())
                focaPrimeiroCampo(guarda);
        });
    }
    const auto atalho = [moldura](const QKeySequence &teclas, auto acao) {
        auto *s = new QShortcut(teclas, moldura);
        // The shortcut fires only while the focus is in this frame or its children, so each child
        // window's keys act on that window alone.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(s, &QShortcut::activated, moldura, acao);
    };
    QPointer<QWidget> f(form);
    atalho(QKeySequence(Qt::Key_Escape), [f] {
        // Esc in a cell editor reverts the edit through the view's closeEditor slot and gives the
        // focus back to the grid instead of closing the window.
        if (QAbstractItemView *grade = gradeEditando(QApplication::focusWidget())) {
            QWidget *editor = QApplication::focusWidget();
            QMetaObject::invokeMethod(grade, "closeEditor", Q_ARG(QWidget *, editor),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
            grade->setFocus();
            return;
        }
        if (f)
            fechaJanela(f);
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_Tab), [f] { if (f) vaiParaPagina(f, 1); });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [f] { if (f) vaiParaPagina(f, 1); });
    atalho(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), [f] { if (f) vaiParaPagina(f, -1); });
    // Shift+Tab can reach Qt as Backtab, so both forms are bound.
    atalho(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [f] { if (f) vaiParaPagina(f, -1); });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [f] { if (f) vaiParaPagina(f, -1); });
}

} // namespace orvel::gui
