#include "Application.h"

#include "Prompter.h"
#include "db/DatabaseError.h"

namespace orvel::gui {

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DatabaseError &e) {
        prompter().error(activeWindow(), QStringLiteral("Erro"), e.message());
    } catch (const std::exception &e) {
        prompter().error(activeWindow(), QStringLiteral("Erro"), QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace orvel::gui
