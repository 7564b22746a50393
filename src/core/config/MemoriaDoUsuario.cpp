#include "MemoriaDoUsuario.h"

#include "AppSettings.h"

namespace orvel {

namespace {

QString g_usuario;

QString chaveDoUsuario(const QString &chave)
{
    // A user name is free text: only letters and digits go into the key.
    QString nome;
    for (QChar c : g_usuario.trimmed())
        nome += c.isLetterOrNumber() ? c : QChar(u'_');
    return QStringLiteral("Usuarios/%1/%2").arg(nome, chave);
}

// Lists are kept as one text, items separated by a character no path or
// choice holds.
constexpr QChar kSeparador = u'\x1f';

} // namespace

void MemoriaDoUsuario::setUsuario(const QString &nome)
{
    g_usuario = nome;
}

QString MemoriaDoUsuario::usuario()
{
    return g_usuario;
}

QString MemoriaDoUsuario::valor(const QString &chave, const QString &padrao)
{
    if (g_usuario.trimmed().isEmpty())
        return padrao;
    return AppSettings().value(chaveDoUsuario(chave), padrao);
}

void MemoriaDoUsuario::grava(const QString &chave, const QString &valor)
{
    if (g_usuario.trimmed().isEmpty())
        return;
    AppSettings().setValue(chaveDoUsuario(chave), valor);
}

QStringList MemoriaDoUsuario::lista(const QString &chave)
{
    const QString texto = valor(chave);
    return texto.isEmpty() ? QStringList() : texto.split(kSeparador);
}

void MemoriaDoUsuario::gravaLista(const QString &chave, const QStringList &valores)
{
    grava(chave, valores.join(kSeparador));
}

} // namespace orvel
