/*
 * Sets up three application-wide pieces: Qt's Brazilian Portuguese translation, a drawn program
 * icon, and an application whose event dispatch turns an escaping exception into an error box.
 */
#include "Application.h"

#include "Prompter.h"
#include "erros/Erros.h"

#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QLocale>
#include <QTranslator>

namespace orvel::gui {

bool instalaTraducaoDoQt(QCoreApplication &app)
{
    // Parented to the application, so it lives as long as the application does; it is deleted here
    // when loading fails.
    auto *traducao = new QTranslator(&app);
    if (!traducao->load(QLocale(QStringLiteral("pt_BR")), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    return QCoreApplication::installTranslator(traducao);
}

QIcon iconeDoPrograma()
{
    QIcon icone;
    for (int lado : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap figura(lado, lado);
        figura.fill(Qt::transparent);
        QPainter p(&figura);
        p.setRenderHint(QPainter::Antialiasing);
        // One unit is a sixteenth of the side. At 16 pixels the page is the rectangle (1, 0.5, 14,
        // 15) with 2-pixel corners.
        const qreal m = lado / 16.0;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1b, 0x6e, 0x3c));
        p.drawRoundedRect(QRectF(m, 0.5 * m, lado - 2 * m, lado - m), 2 * m, 2 * m);
        p.setPen(Qt::white);
        QFont fonte = p.font();
        fonte.setBold(true);
        // The letters are half the side high and never under 6 pixels.
        fonte.setPixelSize(std::max(6, int(lado * 0.5)));
        p.setFont(fonte);
        p.drawText(QRectF(0, 0, lado, lado), Qt::AlignCenter, QStringLiteral("OF"));
        p.end();
        icone.addPixmap(figura);
    }
    return icone;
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
