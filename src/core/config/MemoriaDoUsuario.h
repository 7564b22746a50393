#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

// What a clerk sets again every month (the NFC-e date option, the last
// folders, each window's size and place, the last merge inputs), kept per
// user of the retail system in the application settings, under
// "Usuarios/<user>/<key>". Nothing is kept before a login.
class MemoriaDoUsuario {
public:
    // The user whose memory is used from now on (set at each login).
    static void setUsuario(const QString &nome);
    static QString usuario();

    static QString valor(const QString &chave, const QString &padrao = {});
    static void grava(const QString &chave, const QString &valor);
    static QStringList lista(const QString &chave);
    static void gravaLista(const QString &chave, const QStringList &valores);
};

} // namespace orvel
