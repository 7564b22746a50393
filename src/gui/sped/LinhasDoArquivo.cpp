/*
 * Builds the line-offset index that the model serves its rows from. abre scans the file in 1 MiB
 * blocks for line feeds and records where each line starts; limpa drops the index; linha seeks and
 * reads one line when data asks for it. Both abre and limpa reset the model around the change, so
 * a view never sees a half-built index.
 */
#include "LinhasDoArquivo.h"

#include "sped/common/SpedFileWriter.h"

#include <cstring>

namespace orvel::gui {

LinhasDoArquivo::LinhasDoArquivo(QObject *parent) : QAbstractListModel(parent) {}

bool LinhasDoArquivo::abre(const QString &caminho)
{
    beginResetModel();
    m_file.close();
    m_inicios.clear();
    m_file.setFileName(caminho);
    const bool ok = m_file.open(QIODevice::ReadOnly);
    if (ok) {
        constexpr qint64 kBloco = 1 << 20;
        QByteArray bloco(kBloco, Qt::Uninitialized);
        qint64 posicao = 0;
        m_inicios << 0;
        // A line starts one byte after each line feed, counted from the file's start. For example,
        // a 5-byte file "AB\r\nC" has its line feed at byte 3, which gives offsets 0 and 4. After
        // the loop posicao is 5, so 5 is appended, which makes two rows.
        for (qint64 lidos = 0; (lidos = m_file.read(bloco.data(), kBloco)) > 0; posicao += lidos) {
            const char *inicio = bloco.constData();
            for (const char *p = inicio; (p = static_cast<const char *>(std::memchr(p, '\n', inicio + lidos - p)));)
                m_inicios << posicao + (++p - inicio);
        }
        if (m_inicios.last() != posicao)
            m_inicios << posicao; // a last line without its line end
    }
    endResetModel();
    return ok;
}

void LinhasDoArquivo::limpa()
{
    beginResetModel();
    m_file.close();
    m_inicios.clear();
    endResetModel();
}

int LinhasDoArquivo::rowCount(const QModelIndex &parent) const
{
    // The index holds one more entry than there are lines, because the last entry is the end of
    // the file.
    return parent.isValid() || m_inicios.isEmpty() ? 0 : int(m_inicios.size() - 1);
}

QString LinhasDoArquivo::linha(int row) const
{
    // A row out of range, or a seek that fails, gives an empty string instead of reading at a
    // wrong offset.
    if (row < 0 || row >= rowCount() || !m_file.seek(m_inicios[row]))
        return {};
    QByteArray bytes = m_file.read(m_inicios[row + 1] - m_inicios[row]);
    // Drops the LF and the CR of a CR LF ending. Only trailing bytes are removed.
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    return sped::fromWindows1252(bytes);
}

QVariant LinhasDoArquivo::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return linha(index.row());
}

} // namespace orvel::gui
