/*
 * A LineSink that writes a SPED file in Windows-1252 through a write the file closes only when
 * complete. Lines are converted, ended with CR LF and buffered, then written once the buffer
 * reaches 1 MiB. A write failure is remembered: the next full buffer throws, and commit discards
 * the file. Destroying the writer while the file is open cancels the write.
 */
#include "SpedFileWriter.h"

#include "erros/Erros.h"
#include "config/GravacaoSegura.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <array>

namespace orvel::sped {

namespace {

// Unicode code unit -> Windows-1252 byte, built once from the codec's own
// table; 0 marks characters the code page does not have.
const std::array<unsigned char, 65536> &windows1252Table()
{
    // The table is built once on first use. Byte 0 is skipped so that 0 can mean "no mapping", and
    // bytes that decode to the replacement character are left out. Without the codec, bytes map as
    // Latin-1.
    static const std::array<unsigned char, 65536> table = [] {
        std::array<unsigned char, 65536> t{};
        QStringDecoder decoder("windows-1252");
        for (int b = 1; b < 256; ++b) {
            const char byte = char(b);
            const QString decoded = decoder.isValid() ? decoder.decode(QByteArrayView(&byte, 1))
                                                      : QString(QChar::fromLatin1(byte));
            if (decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter)
                t[decoded.at(0).unicode()] = static_cast<unsigned char>(b);
        }
        return t;
    }();
    return table;
}

constexpr qsizetype kBufferSize = 1 << 20;

} // namespace

QByteArray toWindows1252(const QString &text)
{
    const auto &table = windows1252Table();
    QByteArray out;
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char b = table[text.at(i).unicode()];
        out[i] = b ? char(b) : '?';
    }
    return out;
}

QString fromWindows1252(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

SpedFileWriter::SpedFileWriter(const QString &fileName, QString mensagemDeFalha)
    : m_file(fileName), m_mensagem(std::move(mensagemDeFalha))
{
}

SpedFileWriter::~SpedFileWriter()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool SpedFileWriter::open()
{
    // The mkpath result is not checked; abreParaGravar's result decides whether the file opens.
    QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath());
    return abreParaGravar(m_file);
}

void SpedFileWriter::flush()
{
    // A short write counts as a failure. After a failure, later buffers are cleared without being
    // written.
    if (!m_failed && !m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_buffer.clear();
}

void SpedFileWriter::line(const QString &text)
{
    m_buffer += toWindows1252(text);
    m_buffer += "\r\n";
    // The failure is only checked when the buffer fills, so a full disk is noticed at most one
    // buffer later; commit catches the rest.
    if (m_buffer.size() < kBufferSize)
        return;
    flush();
    // No point in building the rest of a file the disk refuses.
    if (m_failed)
        throw FileError(m_mensagem + u'\r' + errorString());
}

bool SpedFileWriter::commit()
{
    flush();
    if (m_failed) {
        // Cancelling and then committing discards the temporary file and closes it, so nothing
        // appears under the target name.
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    return concluiGravacao(m_file);
}

QString SpedFileWriter::errorString() const
{
    return descricaoFalha(m_file);
}

} // namespace orvel::sped
