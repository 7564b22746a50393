#pragma once

#include <QDateTime>
#include <QString>

namespace orvel {

// What a generated file was when its generation ended, to tell later that
// the file under that name is still the one generated.
struct MarcaDoArquivo {
    QString caminho;
    qint64 tamanho = -1;
    QDateTime modificado;

    bool vazia() const { return caminho.isEmpty(); }
};

MarcaDoArquivo marcaDoArquivo(const QString &caminho);

// Saves a copy of a generated file under `destino` (through a temporary
// beside it, so a failed copy leaves nothing there). Throws FileError, in
// the clerk's words, when the generated file vanished or changed since its
// generation, or when the copy cannot be written. A `destino` that is the
// generated file itself writes nothing.
void copiaArquivoGerado(const MarcaDoArquivo &gerado, const QString &destino);

// The checks alone: throws as above when the file is not the one generated.
void confereArquivoGerado(const MarcaDoArquivo &gerado);

} // namespace orvel
