#include "DialogoDeArquivos.h"

#include "config/MemoriaDoUsuario.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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
    QString abreEm(QWidget *parent, const QString &titulo, const QString &filtro, const QString &pasta) override
    {
        return QFileDialog::getOpenFileName(parent, titulo, pasta, filtro);
    }
    QStringList abreVariosEm(QWidget *parent, const QString &titulo, const QString &filtro,
                             const QString &pasta) override
    {
        return QFileDialog::getOpenFileNames(parent, titulo, pasta, filtro);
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

QString ultimaPasta(const QString &chave, const QString &padrao)
{
    return MemoriaDoUsuario::valor(chave, padrao);
}

void lembraPasta(const QString &chave, const QString &arquivo)
{
    MemoriaDoUsuario::grava(chave, QFileInfo(arquivo).absolutePath());
}

QString abreNaUltimaPasta(QWidget *parent, const QString &chave, const QString &titulo, const QString &filtro)
{
    const QString arquivo = dialogoDeArquivos().abreEm(parent, titulo, filtro, ultimaPasta(chave, QDir::homePath()));
    if (!arquivo.isEmpty())
        lembraPasta(chave, arquivo);
    return arquivo;
}

QStringList abreVariosNaUltimaPasta(QWidget *parent, const QString &chave, const QString &titulo,
                                    const QString &filtro)
{
    const QStringList arquivos =
        dialogoDeArquivos().abreVariosEm(parent, titulo, filtro, ultimaPasta(chave, QDir::homePath()));
    if (!arquivos.isEmpty())
        lembraPasta(chave, arquivos.first());
    return arquivos;
}

} // namespace orvel::gui
