#pragma once

#include <QFileDevice>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvel {

// Files are saved through a temporary file beside the target: every write,
// the final flush and the sync to disk are checked before the temporary
// takes the target's name. On any failure the target is left as it was (an
// earlier file byte for byte, or no file at all).

// Opens a QSaveFile for writing. QSaveFile would write through a symbolic
// link found under the final name to the link's target; such a link is
// removed first, so the new file replaces the link and nothing elsewhere is
// overwritten.
bool abreParaGravar(QSaveFile &file);

// Flushes, syncs and renames a QSaveFile into place; false on any failure
// (the temporary is then discarded).
bool concluiGravacao(QSaveFile &file);

// Writes `conteudo` as the whole file; throws FileError with `mensagem`
// followed by what went wrong.
void gravaArquivo(const QString &caminho, const QByteArray &conteudo, const QString &mensagem,
                  std::optional<QFileDevice::Permissions> permissoes = std::nullopt);

// What went wrong with a file, in Portuguese.
QString descricaoFalha(const QFileDevice &file);

// Writes the lines as UTF-8 with a byte-order mark; nothing is written when
// the text is blank. Returns false when the file could not be written.
bool SalvaTextoUTF8(const QString &fileName, const QStringList &lines);

} // namespace orvel
