#pragma once

#include <QApplication>
#include <QIcon>

namespace orvel::gui {

// The desktop program's application: an error that escapes a window's
// handler is shown once in an error box instead of ending the program.
// Loads Qt's own Brazilian Portuguese texts (standard buttons, system and
// edit menus); false when the translation is not installed.
bool instalaTraducaoDoQt(QCoreApplication &app);

// The program's own icon (a green page with the letters "OF"), drawn at
// the sizes the desktop asks for, instead of Qt's.
QIcon iconeDoPrograma();

class Application : public QApplication {
    Q_OBJECT
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace orvel::gui
