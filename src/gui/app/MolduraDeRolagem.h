#pragma once

#include <QScrollArea>

class QMdiSubWindow;

namespace orvel::gui {

// Holds a child window's form inside its sub-window. The form keeps its own
// size while the work area allows; when the area is smaller (a laptop
// screen, windows tiled side by side), the form scrolls instead of being cut
// off with its buttons out of reach. Closing goes to the form, which may
// refuse it.
class MolduraDeRolagem : public QScrollArea {
    Q_OBJECT
public:
    explicit MolduraDeRolagem(QWidget *form);

    QWidget *form() const { return widget(); }
    // The form's own size: a plain scroll area would cap it at a few dozen
    // text lines and show scroll bars on a window that fits.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The sub-window that holds `form`, or nothing outside the work area.
QMdiSubWindow *subJanelaDe(const QWidget *form);
// The form a sub-window holds.
QWidget *formDe(const QMdiSubWindow *sub);
// "Sair": closes the form's sub-window (or the form itself outside the work area).
void fechaJanela(QWidget *form);

} // namespace orvel::gui
