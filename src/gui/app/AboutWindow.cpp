/*
 * Builds the about window: four centred labels stacked vertically, giving the program name, its
 * version, the functions it covers and its maker.
 */
#include "AboutWindow.h"

#include "FormPrincipal.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace orvel::gui {

AboutWindow::AboutWindow(QWidget *parent) : QWidget(parent)
{
    // The main window remembers a child window's place under its object name, so this name is the
    // key for this window.
    setObjectName(QStringLiteral("TfrmSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    auto *layout = new QVBoxLayout(this);
    auto *name = new QLabel(QStringLiteral("<h2>Orvel Fiscal</h2>"), this);
    // The same version the main window's caption shows.
    auto *version = new QLabel(QStringLiteral("Versão 2.9  Compilação: %1").arg(FormPrincipal::compilacao()), this);
    auto *what = new QLabel(QStringLiteral("SPED Fiscal, SPED PIS/COFINS, Sintegra, FCI e exportação contábil"), this);
    auto *maker = new QLabel(QStringLiteral("Orvel Sistemas Fiscais"), this);
    for (QLabel *label : {name, version, what, maker}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    resize(420, 200);
}

} // namespace orvel::gui
