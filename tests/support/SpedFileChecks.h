#pragma once

#include <QFile>
#include <QHash>
#include <QMap>
#include <QStringDecoder>
#include <QStringList>
#include <QTest>

// Structure checks of a whole SPED file, the same for both files.
namespace spedchecks {

// The file's lines (Windows-1252, every line ended by CR LF), without
// their ends.
inline void leArquivo(const QString &caminho, QStringList &linhas)
{
    QFile file(caminho);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    QVERIFY(!bytes.contains("\n\n"));
    const QString text = QStringDecoder("windows-1252").decode(bytes);
    linhas = text.split(QStringLiteral("\r\n"));
    linhas.removeLast();
}

inline QString registro(const QString &linha)
{
    return linha.section(u'|', 1, 1);
}

// Every line has its register's number of fields (REG included); openings
// and closings of blocks have two.
inline void confereCampos(const QStringList &linhas, const QHash<QString, int> &campos)
{
    for (const QString &line : linhas) {
        QVERIFY2(line.startsWith(u'|') && line.endsWith(u'|'), qPrintable(line));
        const QString reg = registro(line);
        const int count = int(line.count(u'|')) - 1;
        const bool abreOuFecha = reg.endsWith(QStringLiteral("001")) || reg.endsWith(QStringLiteral("990"));
        const int expected = campos.value(reg, abreOuFecha ? 2 : -1);
        QVERIFY2(count == expected, qPrintable(QStringLiteral("%1: %2 campos").arg(line).arg(count)));
    }
}

inline QHash<QChar, int> linhasPorBloco(const QStringList &linhas)
{
    QHash<QChar, int> porBloco;
    for (const QString &line : linhas)
        ++porBloco[line.at(1)];
    return porBloco;
}

// Each x990 counts its block's lines, 9990 block 9's, 9999 the file's.
inline void confereFechamentos(const QStringList &linhas)
{
    const QHash<QChar, int> porBloco = linhasPorBloco(linhas);
    for (const QString &line : linhas) {
        const QString reg = registro(line);
        if (reg.endsWith(QStringLiteral("990")) && reg != u"9990")
            QCOMPARE(line.section(u'|', 2, 2).toInt(), porBloco.value(reg.at(0)));
    }
    QCOMPARE(linhas.last(), QStringLiteral("|9999|%1|").arg(linhas.size()));
    QVERIFY(linhas.contains(QStringLiteral("|9990|%1|").arg(porBloco.value(u'9'))));
}

// The lines of each register, and what the 9900 lines say of them.
inline QMap<QString, int> porRegistro(const QStringList &linhas)
{
    QMap<QString, int> count;
    for (const QString &line : linhas)
        ++count[registro(line)];
    return count;
}

inline QMap<QString, int> listadosNo9900(const QStringList &linhas)
{
    QMap<QString, int> listed;
    for (const QString &line : linhas)
        if (line.startsWith(QStringLiteral("|9900|")))
            listed.insert(line.section(u'|', 2, 2), line.section(u'|', 3, 3).toInt());
    return listed;
}

} // namespace spedchecks
