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
    return QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath());
}

} // namespace

QString mensagemArquivoSalvo(const QString &arquivo)
{
    return QStringLiteral("Arquivo salvo com sucesso!\r\nPasta: ") + pastaDe(arquivo)
           + QStringLiteral("\r\nDeseja abrir a pasta recipiente ?");
}

void perguntaAbrirPasta(QWidget *parent, const QString &arquivo)
{
    if (!prompter().question(parent, QStringLiteral("Confirmação"), mensagemArquivoSalvo(arquivo)))
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absolutePath())))
        prompter().warning(parent, QStringLiteral("Atenção"),
                           QStringLiteral("Não há um gerenciador de arquivos disponível para abrir a pasta ")
                               + pastaDe(arquivo) + u'.');
}

} // namespace orvel::gui
