/*
 * Writes a one-sheet xlsx with libxlsxwriter: a bold header row, then one row per list of cells,
 * each cell a number or text. The workbook is written to a unique temporary file beside the
 * target. That file is flushed to disk and then renamed over the target. On any failure after the
 * temporary file exists, the file is removed and the FileError is rethrown.
 */
#include "EscritorXlsx.h"

#include "erros/Erros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <xlsxwriter.h>

#include <unistd.h>

namespace orvel {

namespace {

QString falha(const QString &caminho, const QString &detalhe)
{
    return QStringLiteral("Não foi possível gravar a planilha \"%1\": %2.")
        .arg(QDir::toNativeSeparators(caminho), detalhe);
}

// The temporary name beside the target, made unique by creating it; the
// library then writes the workbook over it.
QString nomeTemporario(const QString &caminho)
{
    // QTemporaryFile fills in the XXXXXX and creates the file. Turning off auto-removal keeps the
    // file after the object closes it, so the library can overwrite it by name.
    QTemporaryFile tmp(caminho + QStringLiteral(".XXXXXX.tmp"));
    tmp.setAutoRemove(false);
    if (!tmp.open())
        throw FileError(falha(caminho, tmp.errorString()));
    return tmp.fileName();
}

void sincroniza(const QString &arquivo, const QString &caminho)
{
    QFile f(arquivo);
    // fsync needs an open handle, so the finished file is reopened read-write. Its contents reach
    // the disk before the rename makes them the target.
    if (!f.open(QIODevice::ReadWrite) || ::fsync(f.handle()) != 0)
        throw FileError(falha(caminho, QStringLiteral("falha ao gravar no disco")));
}

} // namespace

// Each string becomes a text cell, in the same order.
QList<CelulaXlsx> celulasDeTexto(const QStringList &textos)
{
    QList<CelulaXlsx> c;
    c.reserve(textos.size());
    for (const QString &t : textos)
        c << CelulaXlsx::deTexto(t);
    return c;
}

void gravaPlanilhaXlsx(const QString &caminho, const QString &nomeDaAba, const QStringList &cabecalho,
                       const QList<QList<CelulaXlsx>> &linhas)
{
    const QString temporario = nomeTemporario(caminho);
    try {
        lxw_workbook *livro = workbook_new(QFile::encodeName(temporario).constData());
        if (!livro)
            throw FileError(falha(caminho, QStringLiteral("a planilha não pôde ser criada")));
        const QByteArray aba = nomeDaAba.toUtf8();
        lxw_worksheet *folha = workbook_add_worksheet(livro, aba.constData());
        lxw_format *titulo = workbook_add_format(livro);
        format_set_bold(titulo);
        format_set_num_format(titulo, "@");
        lxw_format *texto = workbook_add_format(livro);
        format_set_num_format(texto, "@");
        // One number format for each count of decimals, 0 to 6, created on first use and shared. A
        // count of 2 gives "0.00"; 9 is clamped to 6; -1 becomes 0, giving "0".
        lxw_format *numeros[7] = {};
        // A missing sheet starts as an error, so every write is skipped while the close below
        // still runs.
        lxw_error erro = folha ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
        for (int c = 0; c < cabecalho.size() && erro == LXW_NO_ERROR; ++c)
            erro = worksheet_write_string(folha, 0, lxw_col_t(c), cabecalho[c].toUtf8().constData(), titulo);
        for (int l = 0; l < linhas.size() && erro == LXW_NO_ERROR; ++l) {
            const QList<CelulaXlsx> &linha = linhas[l];
            for (int c = 0; c < linha.size() && erro == LXW_NO_ERROR; ++c) {
                const CelulaXlsx &celula = linha[c];
                // Data starts at sheet row 1 because row 0 holds the header.
                const lxw_row_t r = lxw_row_t(l + 1);
                if (celula.numero) {
                    const int casas = qBound(0, celula.casas, 6);
                    if (!numeros[casas]) {
                        numeros[casas] = workbook_add_format(livro);
                        const QByteArray formato =
                            casas == 0 ? QByteArray("0") : "0." + QByteArray(casas, '0');
                        format_set_num_format(numeros[casas], formato.constData());
                    }
                    erro = worksheet_write_number(folha, r, lxw_col_t(c),
                                                  celula.numero->toDouble(), numeros[casas]);
                } else if (celula.texto.isEmpty()) {
                    // Empty text is written as a blank cell that keeps the text format.
                    erro = worksheet_write_blank(folha, r, lxw_col_t(c), texto);
                } else {
                    erro = worksheet_write_string(folha, r, lxw_col_t(c), celula.texto.toUtf8().constData(), texto);
                }
            }
        }
        if (folha)
            worksheet_set_column(folha, 0, lxw_col_t(qMax(0, int(cabecalho.size()) - 1)), 16, nullptr);
        // The workbook is written (and freed) on close, whatever went before.
        const lxw_error fechamento = workbook_close(livro);
        // A write error takes precedence over the close's result.
        if (erro == LXW_NO_ERROR)
            erro = fechamento;
        if (erro != LXW_NO_ERROR)
            throw FileError(falha(caminho, QString::fromUtf8(lxw_strerror(erro))));
        sincroniza(temporario, caminho);
        std::error_code ec;
        // The error_code form turns a failed rename into a FileError; the handler then removes the
        // temporary file.
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporario).toStdString()),
                                std::filesystem::path(QFile::encodeName(caminho).toStdString()), ec);
        if (ec)
            throw FileError(falha(caminho, QString::fromLocal8Bit(ec.message().c_str())));
    } catch (...) {
        QFile::remove(temporario);
        throw;
    }
}

} // namespace orvel
