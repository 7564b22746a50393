#pragma once

#include <QFile>
#include <algorithm>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QtEndian>

// The text of a PDF written by Qt's PDF engine (QPdfWriter, QPrinter to
// PDF), read back without a PDF library: the streams are inflated, each
// font's ToUnicode map is read, and the glyphs the pages show (hex strings
// before Tj or inside TJ arrays, in the font set by Tf) are turned back into
// characters. Enough to check what a printed list holds; not a general reader.
namespace pdftexto {

inline QByteArray inflate(const QByteArray &deflated)
{
    // qUncompress wants the expected size first; it grows the buffer if short.
    QByteArray comTamanho(4, '\0');
    qToBigEndian<quint32>(quint32(deflated.size() * 8 + 1024), comTamanho.data());
    return qUncompress(comTamanho + deflated);
}

// Object number -> its dictionary text and its (inflated) stream.
struct Objeto {
    QByteArray dicionario;
    QByteArray fluxo;
};

inline QHash<int, Objeto> objetos(const QByteArray &pdf)
{
    QHash<int, Objeto> out;
    static const QRegularExpression inicio(QStringLiteral("(\\d+) 0 obj"));
    const QString texto = QString::fromLatin1(pdf);
    auto it = inicio.globalMatch(texto);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype comeco = m.capturedEnd();
        const qsizetype fim = pdf.indexOf("endobj", comeco);
        if (fim < 0)
            break;
        const QByteArray corpo = pdf.mid(comeco, fim - comeco);
        Objeto o;
        const qsizetype fluxo = corpo.indexOf("stream");
        if (fluxo < 0) {
            o.dicionario = corpo;
        } else {
            o.dicionario = corpo.left(fluxo);
            qsizetype dados = fluxo + 6;
            if (corpo.mid(dados, 2) == "\r\n")
                dados += 2;
            else if (corpo.at(dados) == '\n')
                ++dados;
            const QByteArray bruto = corpo.mid(dados, corpo.lastIndexOf("endstream") - dados);
            o.fluxo = o.dicionario.contains("/FlateDecode") ? inflate(bruto) : bruto;
        }
        out.insert(m.captured(1).toInt(), o);
    }
    return out;
}

inline QString hexParaTexto(const QString &hex)
{
    QString out;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        out += QChar(char16_t(hex.mid(i, 4).toUShort(nullptr, 16)));
    return out;
}

// Glyph code -> characters, from a ToUnicode CMap (bfchar and bfrange).
inline QHash<uint, QString> mapaUnicode(const QByteArray &cmap)
{
    QHash<uint, QString> mapa;
    const QString texto = QString::fromLatin1(cmap);
    static const QRegularExpression secao(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression par(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression faixa(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(?:<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
    static const QRegularExpression item(QStringLiteral("<([0-9A-Fa-f]+)>"));
    auto secoes = secao.globalMatch(texto);
    while (secoes.hasNext()) {
        const QRegularExpressionMatch s = secoes.next();
        if (s.captured(1) == u"bfchar") {
            auto pares = par.globalMatch(s.captured(2));
            while (pares.hasNext()) {
                const QRegularExpressionMatch p = pares.next();
                mapa.insert(p.captured(1).toUInt(nullptr, 16), hexParaTexto(p.captured(2)));
            }
            continue;
        }
        auto faixas = faixa.globalMatch(s.captured(2));
        while (faixas.hasNext()) {
            const QRegularExpressionMatch f = faixas.next();
            const uint de = f.captured(1).toUInt(nullptr, 16), ate = f.captured(2).toUInt(nullptr, 16);
            if (!f.captured(3).isEmpty()) {
                const uint base = f.captured(3).toUInt(nullptr, 16);
                for (uint g = de; g <= ate; ++g)
                    mapa.insert(g, QString(QChar(char16_t(base + (g - de)))));
            } else {
                auto itens = item.globalMatch(f.captured(4));
                for (uint g = de; g <= ate && itens.hasNext(); ++g)
                    mapa.insert(g, hexParaTexto(itens.next().captured(1)));
            }
        }
    }
    return mapa;
}

} // namespace pdftexto

// Every character the pages of the PDF show, in drawing order.
inline QString textoDoPdf(const QString &arquivo)
{
    using namespace pdftexto;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QHash<int, Objeto> objs = objetos(f.readAll());
    // Font object -> its ToUnicode map; the pages name a font "/F" + its object number.
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode\\s+(\\d+) 0 R"));
    QHash<int, QHash<uint, QString>> fontes;
    for (auto it = objs.cbegin(); it != objs.cend(); ++it) {
        const QRegularExpressionMatch m = toUnicode.match(QString::fromLatin1(it->dicionario));
        if (m.hasMatch())
            fontes.insert(it.key(), mapaUnicode(objs.value(m.captured(1).toInt()).fluxo));
    }
    static const QRegularExpression operacao(
        QStringLiteral("/F(\\d+)\\s+[-\\d.]+\\s+Tf|<([0-9A-Fa-f]*)>\\s*Tj|\\[([^\\]]*)\\]\\s*TJ"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]*)>"));
    QString texto;
    QList<int> ordem = objs.keys();
    std::sort(ordem.begin(), ordem.end());
    for (int numero : ordem) {
        const QByteArray &conteudo = objs.value(numero).fluxo;
        if (!conteudo.contains(" Tf"))
            continue;
        QHash<uint, QString> fonte;
        auto decodifica = [&](const QString &h) {
            for (qsizetype i = 0; i + 4 <= h.size(); i += 4)
                texto += fonte.value(h.mid(i, 4).toUInt(nullptr, 16));
        };
        auto ops = operacao.globalMatch(QString::fromLatin1(conteudo));
        while (ops.hasNext()) {
            const QRegularExpressionMatch op = ops.next();
            if (!op.captured(1).isEmpty()) {
                fonte = fontes.value(op.captured(1).toInt());
            } else if (op.capturedStart(2) >= 0) {
                decodifica(op.captured(2));
            } else {
                auto partes = hex.globalMatch(op.captured(3));
                while (partes.hasNext())
                    decodifica(partes.next().captured(1));
            }
        }
        texto += u'\n';
    }
    return texto;
}

inline QString semEspacos(QString texto)
{
    texto.remove(QRegularExpression(QStringLiteral("\\s")));
    return texto;
}
