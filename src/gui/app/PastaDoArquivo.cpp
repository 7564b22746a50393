/*
 * Builds the saved-file message, with the file's folder and an optional detail line. It asks
 * through the prompter whether to open that folder, then opens it with the desktop's handler and
 * warns when that fails.
 */
#include "PastaDoArquivo.h"

#include "Prompter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace orvel::gui {

namespace {

QString pastaDe(const QString &arquivo)
{
    // The absolute folder with native separators; on Linux "/tmp/a.csv" gives "/tmp".
    return QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath());
}

QString mensagemArquivoSalvo(const QString &arquivo, const QString &detalhe)
{
    QString texto = QStringLiteral("Arquivo salvo com sucesso!\r\nPasta: ") + pastaDe(arquivo) + QStringLiteral("\r\n");
    // An empty detail adds no blank line.
    if (!detalhe.isEmpty())
        texto += detalhe + QStringLiteral("\r\n");
    return texto + QStringLiteral("Deseja abrir a pasta recipiente ?");
}

} // namespace

void perguntaAbrirPasta(QWidget *parent, const QString &arquivo, const QString &detalhe)
{
    // "Não" ends here and nothing is opened.
    if (!prompter().question(parent, QStringLiteral("Confirmação"), mensagemArquivoSalvo(arquivo, detalhe)))
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absolutePath())))
        prompter().warning(parent, QStringLiteral("Atenção"),
                           QStringLiteral("Não há um gerenciador de arquivos disponível para abrir a pasta ")
                               + pastaDe(arquivo) + u'.');
}

} // namespace orvel::gui
