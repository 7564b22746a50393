#include "app/AboutWindow.h"
#include "app/Application.h"
#include "app/FormPrincipal.h"
#include "app/Startup.h"

#include <QApplication>
#include <csignal>
#include <QTimer>

int main(int argc, char *argv[])
{
    // A file-size limit makes writes fail (and be reported) instead of
    // killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    orvel::gui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvel Fiscal"));
    QApplication::setApplicationVersion(QStringLiteral(ORVEL_VERSION));
    orvel::gui::instalaTraducaoDoQt(app);

    // The splash stays for two seconds while the program starts.
    auto *splash = new orvel::gui::AboutWindow;
    splash->setWindowFlags(Qt::SplashScreen);
    splash->show();
    QCoreApplication::processEvents();
    QEventLoop wait;
    QTimer::singleShot(qEnvironmentVariableIsSet("ORVEL_NO_SPLASH") ? 0 : 2000, &wait, &QEventLoop::quit);
    wait.exec();

    std::unique_ptr<orvel::Database> db = orvel::gui::connectAtStart(nullptr);
    delete splash;
    if (!db)
        return 1;

    orvel::gui::FormPrincipal window(*db);
    window.show();
    window.showLogin(true);
    return QApplication::exec();
}
