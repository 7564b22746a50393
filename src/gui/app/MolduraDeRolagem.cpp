/*
 * Wraps a form in a frameless, resizable scroll area that copies the form's title and icon and
 * follows later title changes. It also gives helpers to go between a form and the sub-window that
 * holds it. The constructor installs the window's key conventions on the frame, and closing the
 * frame is passed on to the form.
 */
#include "MolduraDeRolagem.h"

#include "TeclasDaJanela.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace orvel::gui {

MolduraDeRolagem::MolduraDeRolagem(QWidget *form)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidget(form);
    setWindowTitle(form->windowTitle());
    setWindowIcon(form->windowIcon());
    connect(form, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    aplicaTeclasDaJanela(this, form);
}

QSize MolduraDeRolagem::sizeHint() const
{
    // Twice the frame width, one per side; with NoFrame this adds nothing.
    const int moldura = 2 * frameWidth();
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(moldura, moldura);
}

QSize MolduraDeRolagem::minimumSizeHint() const
{
    // Four scroll-bar widths each way, so the sub-window can shrink well below the form and scroll
    // it.
    const int barra = verticalScrollBar()->sizeHint().width();
    return {4 * barra, 4 * barra};
}

void MolduraDeRolagem::closeEvent(QCloseEvent *event)
{
    // With no form the close is accepted; otherwise the form's own close decides, so a form that
    // refuses keeps its sub-window open.
    event->setAccepted(!widget() || widget()->close());
}

QMdiSubWindow *subJanelaDe(const QWidget *form)
{
    // The walk starts at the parent, so the form itself is never returned; a null form gives null.
    for (QWidget *w = form ? form->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    return nullptr;
}

QWidget *formDe(const QMdiSubWindow *sub)
{
    auto *moldura = qobject_cast<MolduraDeRolagem *>(sub->widget());
    // A sub-window whose widget is not a frame gives that widget itself.
    return moldura ? moldura->form() : sub->widget();
}

void fechaJanela(QWidget *form)
{
    if (QMdiSubWindow *sub = subJanelaDe(form))
        sub->close();
    else
        form->close();
}

} // namespace orvel::gui
