/*
 * A bare main window titled with the application's version and sized 1024 by 700.
 */
#include "MainWindowPlaceholder.h"

#include <QCoreApplication>

namespace orvel::gui {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvel Fiscal  Compilação: %1").arg(QCoreApplication::applicationVersion()));
    resize(1024, 700);
}

} // namespace orvel::gui
