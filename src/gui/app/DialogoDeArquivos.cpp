#include "DialogoDeArquivos.h"

#include <QFileDialog>

namespace orvel::gui {

namespace {

class DialogosReais : public DialogoDeArquivos {
public:
    QString abre(QWidget *parent, const QString &titulo, const QString &filtro) override
    {
        return QFileDialog::getOpenFileName(parent, titulo, QString(), filtro);
    }
    QStringList abreVarios(QWidget *parent, const QString &titulo, const QString &filtro) override
    {
        return QFileDialog::getOpenFileNames(parent, titulo, QString(), filtro);
    }
    QString salva(QWidget *parent, const QString &titulo, const QString &filtro) override
    {
        return QFileDialog::getSaveFileName(parent, titulo, QString(), filtro);
    }
    QString salvaComo(QWidget *parent, const QString &titulo, const QString &filtro, const QString &sugestao) override
    {
        return QFileDialog::getSaveFileName(parent, titulo, sugestao, filtro);
    }
};

DialogoDeArquivos *g_substituto = nullptr;

} // namespace

DialogoDeArquivos &dialogoDeArquivos()
{
    static DialogosReais reais;
    return g_substituto ? *g_substituto : reais;
}

void setDialogoDeArquivos(DialogoDeArquivos *substituto)
{
    g_substituto = substituto;
}

} // namespace orvel::gui
