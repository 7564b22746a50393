/*
 * Parses an XML document into an ElementoXml tree and answers path queries on it. doArquivo reads
 * at most kTamanhoMaximo + 1 bytes and passes them to doConteudo, which turns on namespace
 * processing and builds the tree with leElementos. elemento walks '/'-separated local names in the
 * reader's single namespace. texto, valorOpcional and valor build on elemento, and the two amount
 * readers parse numbers with valorDoXml.
 */
#include "LeitorXml.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace orvel {

namespace {

// A CT-e or NF-e nests about a dozen levels and holds a few thousand
// elements; these bounds only stop a hostile file.
constexpr int kProfundidadeMaxima = 64;
constexpr int kElementosMaximos = 200000;

QString tamanhoEmMb()
{
    return QString::number(LeitorXml::kTamanhoMaximo / (1024 * 1024));
}

// pilha holds the open elements. Each end tag pops the top element and appends it to its parent,
// or makes it the root when the stack empties. Comments and processing instructions fall to the
// default case and are dropped.
ElementoXml leElementos(QXmlStreamReader &xml)
{
    QList<ElementoXml> pilha;
    std::optional<ElementoXml> raiz;
    int elementos = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            throw XmlInvalido(QStringLiteral("O arquivo XML traz uma declaração DOCTYPE, que não é aceita."));
        case QXmlStreamReader::EntityReference:
            throw XmlInvalido(QStringLiteral("O arquivo XML usa uma entidade não declarada."));
        case QXmlStreamReader::StartElement: {
            if (raiz)
                throw XmlInvalido(QStringLiteral("O arquivo XML tem mais de um elemento raiz."));
            // The depth limit counts open ancestors, so an element inside 64 open ones is refused.
            // The element count covers the whole document.
            if (pilha.size() >= kProfundidadeMaxima || ++elementos > kElementosMaximos)
                throw XmlInvalido(QStringLiteral("O arquivo XML tem elementos demais para um documento fiscal."));
            ElementoXml e;
            e.ns = xml.namespaceUri().toString();
            e.nome = xml.name().toString();
            for (const QXmlStreamAttribute &a : xml.attributes())
                e.atributos.append({a.name().toString(), a.value().toString()});
            pilha.append(std::move(e));
            break;
        }
        case QXmlStreamReader::Characters:
            // Text before and after child elements is joined into one string, whitespace included;
            // texto and the amount readers trim it later.
            if (!pilha.isEmpty())
                pilha.last().texto += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            // The stream reader reports mismatched tags as errors, so each EndElement token pops
            // an element pushed by its start tag.
            ElementoXml e = pilha.takeLast();
            if (pilha.isEmpty())
                raiz = std::move(e);
            else
                pilha.last().filhos.append(std::move(e));
            break;
        }
        default:
            break;
        }
    }
    // A truncated or malformed document shows up only here, after the loop ends.
    if (xml.hasError())
        throw XmlInvalido(QStringLiteral("O arquivo não é um XML bem formado (linha %1): %2.")
                              .arg(xml.lineNumber())
                              .arg(xml.errorString()));
    if (!raiz)
        throw XmlInvalido(QStringLiteral("O arquivo XML está vazio."));
    return std::move(*raiz);
}

} // namespace

const ElementoXml *ElementoXml::filho(const QString &procurado, const QString &espaco) const
{
    // A linear scan that returns the first match; later siblings with the same name are reached
    // only through filhos.
    for (const ElementoXml &f : filhos)
        if (f.nome == procurado && f.ns == espaco)
            return &f;
    return nullptr;
}

QString ElementoXml::atributo(const QString &procurado) const
{
    // Attributes match by local name only; their namespace is not stored.
    for (const auto &[n, v] : atributos)
        if (n == procurado)
            return v;
    return {};
}

LeitorXml LeitorXml::doArquivo(const QString &caminho, const QString &ns)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw XmlInvalido(QStringLiteral("Não foi possível abrir o arquivo %1: %2.").arg(caminho, arquivo.errorString()));
    // Read one byte past the limit instead of trusting the size the file
    // system reports (a pipe or a growing file has none).
    const QByteArray conteudo = arquivo.read(kTamanhoMaximo + 1);
    // Having one byte more than the limit is enough to prove the file is too large without reading
    // the rest.
    if (conteudo.size() > kTamanhoMaximo)
        throw XmlInvalido(QStringLiteral("O arquivo XML passa de %1 MB, o que nenhum documento fiscal ocupa.")
                              .arg(tamanhoEmMb()));
    if (arquivo.error() != QFileDevice::NoError)
        throw XmlInvalido(QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(caminho, arquivo.errorString()));
    return doConteudo(conteudo, ns);
}

LeitorXml LeitorXml::doConteudo(const QByteArray &conteudo, const QString &ns)
{
    // The check is repeated here for callers that pass bytes directly.
    if (conteudo.size() > kTamanhoMaximo)
        throw XmlInvalido(QStringLiteral("O arquivo XML passa de %1 MB, o que nenhum documento fiscal ocupa.")
                              .arg(tamanhoEmMb()));
    QXmlStreamReader xml(conteudo);
    xml.setNamespaceProcessing(true);
    return LeitorXml(leElementos(xml), ns);
}

const ElementoXml *LeitorXml::elemento(const QString &caminho, const ElementoXml *base) const
{
    const ElementoXml *atual = base ? base : &m_raiz;
    // Empty segments are skipped, so "a//b" and "/a/b" mean "a/b". An empty path returns the base
    // itself.
    for (const QString &parte : caminho.split(u'/', Qt::SkipEmptyParts)) {
        atual = atual->filho(parte, m_ns);
        if (!atual)
            return nullptr;
    }
    return atual;
}

QString LeitorXml::texto(const QString &caminho, const ElementoXml *base) const
{
    const ElementoXml *e = elemento(caminho, base);
    return e ? e->texto.trimmed() : QString();
}

std::optional<Valor> LeitorXml::valorOpcional(const QString &caminho, const ElementoXml *base) const
{
    const ElementoXml *e = elemento(caminho, base);
    if (!e)
        return std::nullopt;
    const std::optional<Valor> v = valorDoXml(e->texto.trimmed());
    // Present but unparsable is an error that names the path and the text; only absence returns
    // nullopt.
    if (!v)
        throw XmlInvalido(QStringLiteral("O valor de %1 no XML não é um número: \"%2\".").arg(caminho, e->texto.trimmed()));
    return v;
}

Valor LeitorXml::valor(const QString &caminho, const ElementoXml *base) const
{
    const std::optional<Valor> v = valorOpcional(caminho, base);
    if (!v)
        throw XmlInvalido(QStringLiteral("O XML não traz o valor de %1.").arg(caminho));
    return *v;
}

std::optional<Valor> valorDoXml(const QString &texto)
{
    // Accepts up to 15 integer digits and 1 to 10 decimals with a point. "1234.56" and "-0.5"
    // match, while "1,5", "1e3", "+1", ".5" and "1." do not.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,15}(\\.[0-9]{1,10})?$"));
    if (!decimal.match(texto).hasMatch())
        return std::nullopt;
    return Valor::doTexto(texto);
}

} // namespace orvel
