/*
 * Supplies the file dialogs through DialogoDeArquivos: either the real ones built on QFileDialog,
 * or a substitute set with setDialogoDeArquivos. The ...NaUltimaPasta helpers open the dialog in
 * the folder ultimaPasta gives. After a choice they store that file's folder with lembraPasta
 * under the same key, so the next call with that key starts there.
 */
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
        // An empty start folder lets QFileDialog choose where to open.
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

// When this is set, dialogoDeArquivos returns it instead of the real dialogs.
DialogoDeArquivos *g_substituto = nullptr;

} // namespace

// This is always the real folder dialog, unless a substitute overrides it.
QString DialogoDeArquivos::pastaEm(QWidget *parent, const QString &titulo, const QString &pasta)
{
    return QFileDialog::getExistingDirectory(parent, titulo, pasta);
}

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
    // A remembered folder is returned as stored, without checking that it still exists.
    const QString lembrada = MemoriaDoUsuario::valor(chave);
    if (!lembrada.isEmpty())
        return lembrada;
    // An output folder not created yet: the dialog opens where it will be.
    QString pasta = padrao.isEmpty() ? QDir::homePath() : QDir::cleanPath(QDir(padrao).absolutePath());
    // Walks up to the nearest existing parent. With "/home/u/saida/sped" and "/home/u/saida" both
    // missing, the result is "/home/u". If even the root does not exist, the home folder is used.
    while (!QDir(pasta).exists() && !QDir(pasta).isRoot())
        pasta = QFileInfo(pasta).absolutePath();
    return QDir(pasta).exists() ? pasta : QDir::homePath();
}

void lembraPasta(const QString &chave, const QString &arquivo)
{
    MemoriaDoUsuario::grava(chave, QFileInfo(arquivo).absolutePath());
}

QString abreNaUltimaPasta(QWidget *parent, const QString &chave, const QString &padrao, const QString &titulo,
                          const QString &filtro)
{
    const QString arquivo = dialogoDeArquivos().abreEm(parent, titulo, filtro, ultimaPasta(chave, padrao));
    if (!arquivo.isEmpty())
        lembraPasta(chave, arquivo);
    return arquivo;
}

QStringList abreVariosNaUltimaPasta(QWidget *parent, const QString &chave, const QString &padrao,
                                    const QString &titulo, const QString &filtro)
{
    const QStringList arquivos =
        dialogoDeArquivos().abreVariosEm(parent, titulo, filtro, ultimaPasta(chave, padrao));
    // When several files are chosen, the first one's folder is remembered.
    if (!arquivos.isEmpty())
        lembraPasta(chave, arquivos.first());
    return arquivos;
}

QString salvaNaUltimaPasta(QWidget *parent, const QString &chave, const QString &padrao, const QString &titulo,
                           const QString &filtro, const QString &nome)
{
    const QString pasta = ultimaPasta(chave, padrao);
    // The suggestion is the folder alone, or the folder joined with `nome`.
    const QString arquivo =
        dialogoDeArquivos().salvaComo(parent, titulo, filtro, nome.isEmpty() ? pasta : QDir(pasta).filePath(nome));
    if (!arquivo.isEmpty())
        lembraPasta(chave, arquivo);
    return arquivo;
}

} // namespace orvel::gui
