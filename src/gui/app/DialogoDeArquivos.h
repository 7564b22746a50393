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
    // The same, starting in `pasta`.
    virtual QString abreEm(QWidget *parent, const QString &titulo, const QString &filtro, const QString &pasta)
    {
        Q_UNUSED(pasta);
        return abre(parent, titulo, filtro);
    }
    virtual QStringList abreVariosEm(QWidget *parent, const QString &titulo, const QString &filtro,
                                     const QString &pasta)
    {
        Q_UNUSED(pasta);
        return abreVarios(parent, titulo, filtro);
    }
    // A folder, starting in `pasta`.
    virtual QString pastaEm(QWidget *parent, const QString &titulo, const QString &pasta);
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

// The folder a dialog used last, remembered per user under `chave`; when
// this user never used one, `padrao`: the output folder of that kind of file
// (or its nearest existing parent). And the remembering of the folder of
// `arquivo`.
QString ultimaPasta(const QString &chave, const QString &padrao);
void lembraPasta(const QString &chave, const QString &arquivo);

// Input and output files chosen in the folder last used for the same dialog
// (`chave`), else in `padrao`; the folder of what is chosen is remembered for
// the next time. `nome` is the file name proposed for saving.
QString abreNaUltimaPasta(QWidget *parent, const QString &chave, const QString &padrao, const QString &titulo,
                          const QString &filtro);
QStringList abreVariosNaUltimaPasta(QWidget *parent, const QString &chave, const QString &padrao,
                                    const QString &titulo, const QString &filtro);
QString salvaNaUltimaPasta(QWidget *parent, const QString &chave, const QString &padrao, const QString &titulo,
                           const QString &filtro, const QString &nome = {});

} // namespace orvel::gui
