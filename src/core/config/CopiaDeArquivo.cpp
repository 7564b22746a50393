/*
 * Records a generated file's absolute path, size and modification time, and later checks that mark
 * before copying the file elsewhere. A copy is thus only made of the file as it was generated. The
 * copy goes through QSaveFile, and every failure is raised as a FileError whose text names the
 * file involved.
 */
#include "CopiaDeArquivo.h"

#include "GravacaoSegura.h"
#include "erros/Erros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orvel {

MarcaDoArquivo marcaDoArquivo(const QString &caminho)
{
    const QFileInfo info(caminho);
    return {info.absoluteFilePath(), info.size(), info.lastModified()};
}

void confereArquivoGerado(const MarcaDoArquivo &gerado)
{
    const QFileInfo agora(gerado.caminho);
    const QString nome = QDir::toNativeSeparators(gerado.caminho);
    if (!agora.isFile())
        throw FileError(QStringLiteral("O arquivo gerado não existe mais: %1\rGere o arquivo novamente.").arg(nome));
    // A different size or a different modification time counts as a change; the contents
    // themselves are not compared.
    if (agora.size() != gerado.tamanho || agora.lastModified() != gerado.modificado)
        throw FileError(QStringLiteral("O arquivo gerado foi alterado depois da geração: %1\rGere o arquivo "
                                       "novamente antes de salvá-lo.")
                            .arg(nome));
}

void copiaArquivoGerado(const MarcaDoArquivo &gerado, const QString &destino)
{
    confereArquivoGerado(gerado);
    // A target with the same absolute path as the source needs no copy, but the check above has
    // still run first.
    if (QFileInfo(destino).absoluteFilePath() == QFileInfo(gerado.caminho).absoluteFilePath())
        return;
    const QString falha = QStringLiteral("Não foi possível salvar a cópia do arquivo em %1.")
                              .arg(QDir::toNativeSeparators(destino));
    QFile origem(gerado.caminho);
    if (!origem.open(QIODevice::ReadOnly))
        throw FileError(falha + u'\r' + descricaoFalha(origem));
    QSaveFile copia(destino);
    if (!abreParaGravar(copia))
        throw FileError(falha + u'\r' + descricaoFalha(copia));
    qint64 copiados = 0;
    while (!origem.atEnd()) {
        // Blocks of 1 << 20 = 1,048,576 bytes, so a 3,000,000-byte file goes in three reads.
        const QByteArray bloco = origem.read(1 << 20);
        if (bloco.isEmpty() && origem.error() != QFileDevice::NoError)
            throw FileError(falha + u'\r' + descricaoFalha(origem));
        if (copia.write(bloco) != bloco.size()) {
            // The reason is read before cancelWriting, so the message describes the failed write.
            const QString detalhe = descricaoFalha(copia);
            copia.cancelWriting();
            throw FileError(falha + u'\r' + detalhe);
        }
        copiados += bloco.size();
    }
    // Read to the end, the file must still be the generated one.
    if (copiados != gerado.tamanho) {
        // A file that grew or shrank while it was read gives another count, and the partial copy
        // is discarded. The check then runs again and throws its own message when size or time now
        // differ; otherwise the message below is thrown.
        copia.cancelWriting();
        confereArquivoGerado(gerado);
        throw FileError(QStringLiteral("O arquivo gerado foi alterado depois da geração: %1\rGere o arquivo "
                                       "novamente antes de salvá-lo.")
                            .arg(QDir::toNativeSeparators(gerado.caminho)));
    }
    if (!concluiGravacao(copia))
        throw FileError(falha + u'\r' + descricaoFalha(copia));
}

} // namespace orvel
