#pragma once

#include <QString>

class QWidget;

namespace orvel::gui {

// The question every window asks once its file is saved, naming the folder
// the file went to; "Sim" opens that folder in the desktop's file browser,
// and a desktop without one is told to the clerk rather than ignored.
// `detalhe`, when given, is one more line about the file (its check).
void perguntaAbrirPasta(QWidget *parent, const QString &arquivo, const QString &detalhe = {});

} // namespace orvel::gui
