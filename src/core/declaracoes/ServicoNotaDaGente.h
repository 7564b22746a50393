#pragma once

#include "erros/Erros.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

class QSslConfiguration;

namespace orvel::declaracoes {

// Built as the library orvel_servicos, beside orvel_core: only what talks
// to the network links Qt Network.
//
// The state's web service of the Nota da Gente files (interface
// ArquivoCFSoap12): SOAP 1.2 in UTF-8, document style with wrapped
// parameters. `Enviar` sends a file and returns the service's text (its
// protocol or its refusal); `Consultar` returns the state of a protocol.
//
// Only https: the server's certificate is verified against the system's
// trust store, and nothing is sent to an address that is not https or to a
// server that does not prove it is that address.

// What went wrong talking to the service (no answer, a refused certificate,
// a SOAP Fault, a reply that is not the operation's): the message says it.
class ErroServicoNotaCidada : public ErroMostrado {
public:
    using ErroMostrado::ErroMostrado;
};

struct EnderecoServicoNotaCidada {
    QUrl endereco;
    QString ns;            // the service's XML namespace
    int tempoLimiteMs = 0; // no byte for this long ends the call

    // The settings "NotaDaGente/Endereco" (no default: the installation
    // configures it), "NotaDaGente/Namespace" (default "http://tempuri.org/")
    // and "NotaDaGente/TempoLimite" in seconds (default 60).
    static EnderecoServicoNotaCidada dasConfiguracoes();
};

class ClienteNotaCidada {
public:
    explicit ClienteNotaCidada(EnderecoServicoNotaCidada servico);
    virtual ~ClienteNotaCidada() = default;

    // Each call waits for the answer (it runs its own event loop: call it off
    // the user-interface thread) and throws ErroServicoNotaCidada on any
    // failure; the address is checked before anything is sent.
    QString Enviar(const QString &NomeArquivo, const QString &ConteudoArquivo, bool EnvioNormal,
                   const QString &Observacoes);
    QString Consultar(const QString &Protocolo);

    // The request's envelope (the file's text is escaped by the writer).
    QByteArray envelope(const QString &operacao, const QList<QPair<QString, QString>> &campos) const;

protected:
    // The calls verify the server against the system's trust store. Tests
    // that run a server of their own add their authority to these settings,
    // for their client alone; nothing else changes them.
    virtual void ajustaTls(QSslConfiguration &tls) const;

private:
    QString chama(const QString &operacao, const QList<QPair<QString, QString>> &campos);

    EnderecoServicoNotaCidada m_servico;
};

// The text of the operation's result in a SOAP reply; a Fault becomes
// ErroServicoNotaCidada with the fault's text.
QString resultadoSoap(const QByteArray &resposta, const QString &operacao);

// The file's content for `Enviar`: the saved file read back (Windows-1252).
QString conteudoDoArquivoNotaCidada(const QString &caminho);

} // namespace orvel::declaracoes
