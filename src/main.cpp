#include "MainWindowPlaceholder.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel Fiscal"));
    QApplication::setApplicationVersion(QStringLiteral(ORVEL_VERSION));
    orvel::gui::MainWindow window;
    window.show();
    return QApplication::exec();
}
