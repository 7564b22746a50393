#pragma once

#include "Rights.h"

#include <QByteArray>
#include <QString>

namespace orvel {

// Company settings read at login from `configuracao`.
struct CompanySettings {
    int dsDiasAtrazo = 0;
    double dsPorcDesconto = 0;
    double nrJurosDia = 0;
    QString dsBloqEstqNegativo, dsBloqAtrazo, dsBloqLimite, dsChequeDev, dsImprimePedido;
    QString dsInscricao, dsCGC, dsRazaoSocial, nmEmpresa, dsUF, endServer;
    QString PROXY, USUARIOPROXY;
    bool hasProxyPassword = false; // the proxy password itself is never kept in memory here
    QByteArray LogoMarca;
};

// What a successful login establishes for the run; the next login replaces it whole.
struct Session {
    QString userName;  // at most 15 characters
    int cdPessoa = 0;  // the user's person code, passed to the event log
    Rights rights;
    CompanySettings company;

    bool loggedIn() const { return !userName.isEmpty(); }
};

} // namespace orvel
