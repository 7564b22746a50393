/*
 * Builds the text lines of one establishment's EFD PIS/COFINS file from an Estabelecimento and
 * writes them to disk. linhasDe assembles block 0 and then blocks A, C, D, F, an optional I, M, an
 * optional P and 1, each through bloco. It then passes all the lines to comBloco9, which adds
 * block 9 with counts taken from the lines themselves. gravaArquivo writes the result as the
 * program does.
 */
#pragma once

#include "sped/common/SpedFileWriter.h"

#include <QFile>
#include <QHash>
#include <QStringList>

// Small hand-written EFD PIS/COFINS files of single establishments, as the
// generator writes them, for the merge of the establishments' files.
namespace arquivospiscofins {

// One establishment's own file, as the generator writes it: a single 0140
// and, with movement, a single C010 with one note.
struct Estabelecimento {
    // By default the establishment has movement, participant code P1 and no 0111 line.
    Estabelecimento(const QString &cnpj_, bool movimento_ = true, const QString &participante_ = QStringLiteral("P1"),
                    const QString &linha0111_ = {})
        : cnpj(cnpj_), movimento(movimento_), participante(participante_), linha0111(linha0111_)
    {
    }

    // Appears in 0000, 0140, 0200 and C010, and its last four digits become the note number in
    // C100.
    QString cnpj;
    bool movimento;
    QString participante;
    QString linha0111;             // empty: no 0111
    bool creditosNoBlocoM = false; // an M400 line
    QStringList linhasDoBlocoM;    // more lines between M001 and M990
    bool blocosIeP = false;        // I001/I990 and P001/P990 without movement
};

inline QStringList bloco(const QString &letra, const QStringList &linhas, bool comMovimento)
{
    // The opening line's indicator is 0 with movement and 1 without.
    QStringList out{u'|' + letra + QStringLiteral("001|") + (comMovimento ? u'0' : u'1') + u'|'};
    out += linhas;
    // The closing count includes the opening and closing lines: three content lines give 5.
    out << u'|' + letra + QStringLiteral("990|%1|").arg(linhas.size() + 2);
    return out;
}

// The input's own block 9, counted from its lines.
inline QStringList comBloco9(QStringList linhas)
{
    // 9001 is added before counting, so it gets its own 9900 line too.
    linhas << QStringLiteral("|9001|0|");
    // codigos keeps the record codes in the order they first appear, so the 9900 lines follow the
    // file's order.
    QStringList codigos;
    QHash<QString, int> quantidade;
    for (const QString &l : std::as_const(linhas)) {
        const QString codigo = l.section(u'|', 1, 1);
        if (!quantidade.contains(codigo))
            codigos << codigo;
        ++quantidade[codigo];
    }
    for (const QString &codigo : std::as_const(codigos))
        linhas << QStringLiteral("|9900|%1|%2|").arg(codigo).arg(quantidade[codigo]);
    // Worked example: with 20 codes, 9900 counts 20 + 3 = 23 (one per code plus 9900, 9990 and
    // 9999). 9990 counts 20 + 6 = 26 lines of block 9, from 9001 through 9999.
    linhas << QStringLiteral("|9900|9900|%1|").arg(codigos.size() + 3) << QStringLiteral("|9900|9990|1|")
           << QStringLiteral("|9900|9999|1|") << QStringLiteral("|9990|%1|").arg(codigos.size() + 6);
    // 9999 counts every line of the file, itself included.
    linhas << QStringLiteral("|9999|%1|").arg(linhas.size() + 1);
    return linhas;
}

inline QStringList linhasDe(const Estabelecimento &e)
{
    QStringList l = {
        QStringLiteral("|0000|006|0|||01032024|31032024|LOJA %1|%1|SP|3550308||00|2|").arg(e.cnpj),
        QStringLiteral("|0001|0|"),
        QStringLiteral("|0100|CONTADOR TESTE|12345678909|1SP000001||01310100|RUA B|5||CENTRO|||c@d.com|3550308|"),
        QStringLiteral("|0110|1|1||"),
    };
    if (!e.linha0111.isEmpty())
        l << e.linha0111;
    l << QStringLiteral("|0140||LOJA %1|%1|SP|110042490114|3550308|||").arg(e.cnpj)
      << QStringLiteral("|0150|%1|CLIENTE %1|01058||12345678909||3550308||RUA A|1||CENTRO|").arg(e.participante)
      << QStringLiteral("|0200|10|ARROZ %1|||UN|00|10063021||||0,00||").arg(e.cnpj)
      << QStringLiteral("|0500|01012024|01|S|1|1.1|CAIXA||");
    // The 0990 count includes the 0990 line itself.
    l << QStringLiteral("|0990|%1|").arg(l.size() + 1);
    l += bloco(QStringLiteral("A"), {}, false);
    const QStringList documentos = {QStringLiteral("|C010|%1|2|").arg(e.cnpj),
                                    QStringLiteral("|C100|1|0|P1|55|00|1|%1||01032024|01032024|100,00|").arg(e.cnpj.right(4)),
                                    QStringLiteral("|C170|1|10||1,00000|UN|100,00|")};
    // Without movement the C block has no C010, C100 or C170 lines and its indicator is 1.
    l += bloco(QStringLiteral("C"), e.movimento ? documentos : QStringList(), e.movimento);
    l += bloco(QStringLiteral("D"), {}, false);
    l += bloco(QStringLiteral("F"), {}, false);
    if (e.blocosIeP)
        l += bloco(QStringLiteral("I"), {}, false);
    QStringList blocoM = e.linhasDoBlocoM;
    // The M400 line goes before any extra lines of block M.
    if (e.creditosNoBlocoM)
        blocoM.prepend(QStringLiteral("|M400|07|100,00|||"));
    // Block M is marked as having movement only when it holds at least one line.
    l += bloco(QStringLiteral("M"), blocoM, !blocoM.isEmpty());
    if (e.blocosIeP)
        l += bloco(QStringLiteral("P"), {}, false);
    l += bloco(QStringLiteral("1"), {}, false);
    return comBloco9(l);
}

// Writes the lines as the program does: Windows-1252, CR LF.
inline bool gravaArquivo(const QString &caminho, const QStringList &linhas)
{
    QFile f(caminho);
    // Returns false when the file cannot be opened or nothing is written. The last line also ends
    // with CR LF.
    return f.open(QIODevice::WriteOnly)
        && f.write(orvel::sped::toWindows1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) > 0;
}

} // namespace arquivospiscofins
