#include "Application.h"

#include "Prompter.h"
#include "erros/Erros.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orvel::gui {

bool instalaTraducaoDoQt(QCoreApplication &app)
{
    auto *traducao = new QTranslator(&app);
    if (!traducao->load(QLocale(QStringLiteral("pt_BR")), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    return QCoreApplication::installTranslator(traducao);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        prompter().error(activeWindow(), QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
    return false;
}

} // namespace orvel::gui
