#pragma once

#include "erros/Erros.h"
#include "fields/Valor.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace orvel {

// A document the user brought in (a CT-e, an NF-e) that cannot be read: too
// large, not well formed, with a DOCTYPE, or a field that is not what its
// layout says. The message names the reason.
class XmlInvalido : public ErroMostrado {
public:
    using ErroMostrado::ErroMostrado;
};

// One element of a document read by LeitorXml: its namespace, local name,
// the text directly inside it, its attributes by local name and its children.
struct ElementoXml {
    QString ns;
    QString nome;
    QString texto;
    QList<QPair<QString, QString>> atributos;
    QList<ElementoXml> filhos;

    // The first child of that local name in namespace `ns`, or null.
    const ElementoXml *filho(const QString &nome, const QString &ns) const;
    QString atributo(const QString &nome) const;
};

// Reads documents the user brings from outside. They are never trusted: a
// file over kTamanhoMaximo bytes and any DOCTYPE (internal entities can
// multiply a few bytes into gigabytes) are refused before an element is read;
// nothing outside the file is ever fetched.
//
// Paths are local names separated by '/', matched in the document's
// namespace (given once), starting below the root element.
class LeitorXml {
public:
    static constexpr qint64 kTamanhoMaximo = 4 * 1024 * 1024;

    // Throws XmlInvalido.
    static LeitorXml doArquivo(const QString &caminho, const QString &ns);
    static LeitorXml doConteudo(const QByteArray &conteudo, const QString &ns);

    const ElementoXml &raiz() const { return m_raiz; }
    QString ns() const { return m_ns; }

    // The element at `caminho` below `base` (the root when null), or null.
    const ElementoXml *elemento(const QString &caminho, const ElementoXml *base = nullptr) const;
    // Its text, trimmed; empty when absent.
    QString texto(const QString &caminho, const ElementoXml *base = nullptr) const;
    // An amount written with a point as the decimal separator (the XML
    // schema's decimal type, whatever the machine's locale). Absent gives
    // nothing; present but not such a number throws XmlInvalido naming it.
    std::optional<Valor> valorOpcional(const QString &caminho, const ElementoXml *base = nullptr) const;
    // The same, but absence is also an error.
    Valor valor(const QString &caminho, const ElementoXml *base = nullptr) const;

private:
    LeitorXml(ElementoXml raiz, QString ns) : m_raiz(std::move(raiz)), m_ns(std::move(ns)) {}

    ElementoXml m_raiz;
    QString m_ns;
};

// A decimal of an XML document ("1234.56", "-0.5"): no comma, no exponent,
// no thousands separator. Empty when it is not one.
std::optional<Valor> valorDoXml(const QString &texto);

} // namespace orvel
