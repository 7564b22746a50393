#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QWidget;

namespace orvel::gui {

// The file dialogs of the windows, behind one door so that tests choose the
// files without a real dialog. Each returns nothing (empty) when cancelled.
class DialogoDeArquivos {
public:
    virtual ~DialogoDeArquivos() = default;
    virtual QString abre(QWidget *parent, const QString &titulo, const QString &filtro) = 0;
    virtual QStringList abreVarios(QWidget *parent, const QString &titulo, const QString &filtro) = 0;
    // Asks before overwriting an existing file.
    virtual QString salva(QWidget *parent, const QString &titulo, const QString &filtro) = 0;
    // The same, opening in the folder of `sugestao` with its name proposed.
    virtual QString salvaComo(QWidget *parent, const QString &titulo, const QString &filtro, const QString &sugestao)
    {
        Q_UNUSED(sugestao);
        return salva(parent, titulo, filtro);
    }
};

DialogoDeArquivos &dialogoDeArquivos();
void setDialogoDeArquivos(DialogoDeArquivos *substituto); // null restores the real dialogs

} // namespace orvel::gui
