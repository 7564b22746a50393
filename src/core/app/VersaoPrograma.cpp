/*
 * Compares this program's version with the one stored for it in ProgramasQuenvar, and looks for a
 * newer copy of the program file in the folder configuracao.endServer names; both only read, and
 * the message builders report what they find.
 */
#include "VersaoPrograma.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace orvel {

int comparaVersoes(const QString &a, const QString &b)
{
    const QStringList pa = a.trimmed().split(u'.'), pb = b.trimmed().split(u'.');
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const qint64 x = pa.value(i).trimmed().toLongLong(), y = pb.value(i).trimmed().toLongLong();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

SituacaoVersao verificaVersao(Database &db, const QString &propria, int cdSistema)
{
    SituacaoVersao s;
    Cursor c = db.cursor(QStringLiteral("select nrVersao, Flag from ProgramasQuenvar{nolock} where cdSistema = "
                                        ":cdSistema"),
                         {{"cdSistema", cdSistema}});
    if (!c.next())
        return s;
    // A null stored version reads as "0", so it compares like 0.0.0.0.
    s.versaoGravada = c.nulo(0) ? QStringLiteral("0") : c.texto(0);
    // A null flag or a flag of 0 or less blocks, and Bloqueada returns before any comparison.
    const bool permitida = !c.nulo(1) && c.inteiro(1) > 0;
    c.fecha();
    if (!permitida) {
        s.tipo = SituacaoVersao::Bloqueada;
        return s;
    }
    const int comparacao = comparaVersoes(s.versaoGravada, propria);
    // The stored version is passed first, so a positive result means it is newer: stored "2.1"
    // against running "2.0" gives MaisNova.
    s.tipo = comparacao > 0 ? SituacaoVersao::MaisNova
                            : (comparacao == 0 ? SituacaoVersao::Igual : SituacaoVersao::MaisAntiga);
    return s;
}

QString programaMaisNovoNoServidor(Database &db, const QString &programa)
{
    const QString pasta = db.scalar(QStringLiteral("select {top(1)}endServer from configuracao{nolock} order by "
                                                   "cdConfiguracao{limit(1)}"))
                              .toString()
                              .trimmed();
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        return {};
    const QFileInfo proprio(programa);
    const QFileInfo noServidor(QDir(pasta).filePath(proprio.fileName()));
    // The server copy counts as newer only by modification time; an equal time returns empty, as
    // does a missing running file.
    if (!noServidor.isFile() || !proprio.exists() || noServidor.lastModified() <= proprio.lastModified())
        return {};
    return noServidor.absoluteFilePath();
}

namespace {

const char *const kInstalacaoPeloSuporte = "A instalação é feita pelo suporte, com o pacote do sistema.";

} // namespace

QString mensagemVersaoMaisNova(const QString &encontrada, const QString &propria)
{
    return QStringLiteral("Há uma %1: %2 (este computador usa a %3).\r%4")
        .arg(QString::fromUtf8(kVersaoMaisNova), encontrada, propria, QString::fromUtf8(kInstalacaoPeloSuporte));
}

QString mensagemVersaoNoServidor(const QString &arquivo)
{
    return QStringLiteral("Há uma %1 no servidor: %2.\r%3")
        .arg(QString::fromUtf8(kVersaoMaisNova), QDir::toNativeSeparators(arquivo),
             QString::fromUtf8(kInstalacaoPeloSuporte));
}

} // namespace orvel
