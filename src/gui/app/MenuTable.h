#pragma once

#include <QList>
#include <QString>

namespace orvel::gui {

// How a command's window opens.
enum class OpenMode {
    OneCopy,        // non-modal; the entry stays disabled while the window is open
    NonModal,       // non-modal, any number of copies
    Modal,          // modal
    ModalDisabled,  // modal; the entry is disabled while it is open
    Action,         // no window: the command acts at once
};

struct MenuEntry {
    QString menu;     // top-level menu caption
    QString submenu;  // caption of a submenu, or empty
    QString caption;  // "-" for a separator
    QString hint;
    QString command;  // command identifier
    int option = 0;   // option code checked by VerificaAcesso; 0 means no check
    QString right;
    OpenMode mode = OpenMode::OneCopy;
};

// The main menu, in order.
const QList<MenuEntry> &menuTable();

} // namespace orvel::gui
