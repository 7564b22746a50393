/*
 * Writes files through QSaveFile, so the content goes to a temporary and replaces the target only
 * on commit. abreParaGravar opens it, concluiGravacao flushes, syncs and commits, and
 * descricaoFalha turns a device error into a message for the clerk. gravaArquivo chains the three
 * and throws FileError, and SalvaTextoUTF8 wraps it for text lines.
 */
#include "GravacaoSegura.h"

#include "erros/Erros.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace orvel {

bool abreParaGravar(QSaveFile &file)
{
    const QFileInfo destino(file.fileName());
    // A symbolic link at the target name is deleted first; a link that cannot be removed makes
    // this return false without opening.
    if (destino.isSymLink() && !QFile::remove(destino.filePath()))
        return false;
    return file.open(QIODevice::WriteOnly);
}

bool concluiGravacao(QSaveFile &file)
{
    // QSaveFile keeps what was written in its own buffer; a full disk shows
    // only when that buffer reaches the file.
    if (file.error() != QFileDevice::NoError || !file.flush() || ::fsync(file.handle()) != 0) {
        // Calling commit after cancelWriting discards the temporary and leaves any earlier file at
        // the target untouched.
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

QString descricaoFalha(const QFileDevice &file)
{
    switch (file.error()) {
    case QFileDevice::OpenError:
        return QStringLiteral("Não foi possível criar o arquivo %1.").arg(file.fileName());
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError: {
        // The system's reason comes in English: the usual ones are said here.
        const QString motivo = file.errorString();
        QString causa = QStringLiteral("disco cheio ou sem permissão");
        // The first matching phrase wins; an unrecognised reason keeps the broader "disco cheio ou
        // sem permissão".
        if (motivo.contains(QStringLiteral("No space left"), Qt::CaseInsensitive))
            causa = QStringLiteral("disco cheio");
        else if (motivo.contains(QStringLiteral("File too large"), Qt::CaseInsensitive))
            causa = QStringLiteral("o arquivo passou do tamanho máximo permitido");
        else if (motivo.contains(QStringLiteral("Input/output error"), Qt::CaseInsensitive))
            causa = QStringLiteral("erro de leitura ou gravação no disco");
        else if (motivo.contains(QStringLiteral("Permission denied"), Qt::CaseInsensitive))
            causa = QStringLiteral("sem permissão");
        return QStringLiteral("Falha ao gravar o arquivo %1 (%2).").arg(file.fileName(), causa);
    }
    case QFileDevice::RenameError:
    case QFileDevice::CopyError:
        return QStringLiteral("Não foi possível substituir o arquivo %1.").arg(file.fileName());
    case QFileDevice::PermissionsError:
        return QStringLiteral("Sem permissão para gravar o arquivo %1.").arg(file.fileName());
    default:
        return QStringLiteral("Falha ao gravar o arquivo %1.").arg(file.fileName());
    }
}

void gravaArquivo(const QString &caminho, const QByteArray &conteudo, const QString &mensagem,
                  std::optional<QFileDevice::Permissions> permissoes)
{
    QSaveFile file(caminho);
    if (!abreParaGravar(file))
        throw FileError(mensagem + u'\r' + descricaoFalha(file));
    // Restrict before anything is written: the content may be a secret.
    if (permissoes)
        file.setPermissions(*permissoes);
    const bool escrito = file.write(conteudo) == conteudo.size();
    if (!escrito || !concluiGravacao(file)) {
        const QString detalhe = descricaoFalha(file);
        throw FileError(mensagem + u'\r' + detalhe);
    }
    // Permissions are applied again on the final name once the temporary has replaced it.
    if (permissoes)
        QFile::setPermissions(caminho, *permissoes);
}

bool SalvaTextoUTF8(const QString &fileName, const QStringList &lines)
{
    const QString text = lines.join(QStringLiteral("\r\n"));
    // Text that is blank after trimming writes no file and still reports success.
    if (text.trimmed().isEmpty())
        return true;
    try {
        // Lines are joined with CRLF, one more CRLF ends the last, and three fixed bytes lead the
        // file. The message is empty because only the returned flag reaches the caller.
        gravaArquivo(fileName, "\xEF\xBB\xBF" + text.toUtf8() + "\r\n", QString());
    } catch (const FileError &) {
        return false;
    }
    return true;
}

} // namespace orvel
