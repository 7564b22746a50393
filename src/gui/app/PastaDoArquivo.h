#pragma once

#include <QString>

class QWidget;

namespace orvel::gui {

// The question every window asks once its file is saved, naming the folder
// the file went to; "Sim" opens that folder in the desktop's file browser,
// and a desktop without one is told to the clerk rather than ignored.
void perguntaAbrirPasta(QWidget *parent, const QString &arquivo);

// The same message as text, for the windows' tests and logs.
QString mensagemArquivoSalvo(const QString &arquivo);

} // namespace orvel::gui
