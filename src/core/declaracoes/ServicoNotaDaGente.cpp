/*
 * Sends files to a SOAP 1.2 web service over https and reads back the service's answers, blocking
 * until each call ends. `Enviar` and `Consultar` pass named text fields to `chama`. `chama` checks
 * the address, builds the request with `envelope`, posts it and waits in a local event loop. It
 * then turns TLS errors, time-outs, oversized replies and HTTP failures into
 * ErroServicoNotaCidada, and passes any other body to `resultadoSoap`. `dasConfiguracoes` and the
 * constructor supply the address, namespace and time-out, and `conteudoDoArquivoNotaCidada` reads
 * the file whose text `Enviar` carries.
 */
#include "ServicoNotaDaGente.h"

#include "cadastros/LeitorXml.h"
#include "config/AppSettings.h"
#include "sped/common/SpedFileWriter.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QXmlStreamWriter>

namespace orvel::declaracoes {

namespace {

// Namespace of the envelope the client writes, and the namespace the reader is given when parsing
// a reply.
const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
// Also read: a server answering a fault in the SOAP 1.1 form.
const QString kSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
// Used when the settings, or a hand-built address, give no namespace.
const QString kNamespacePadrao = QStringLiteral("http://tempuri.org/");
// In seconds; callers multiply by 1000 before storing it in `tempoLimiteMs`.
constexpr int kTempoLimitePadrao = 60;
// The service answers a protocol or a short text; a reply beyond this is
// not one of its answers.
constexpr qint64 kRespostaMaxima = 1024 * 1024;

// Inserted into every error message of this file.
const QString kServico = QStringLiteral("serviço Nota da Gente");

// Matches on the local name alone, whatever the namespace. Null in gives null out, so lookups can
// be chained, as in `resultadoSoap`.
const ElementoXml *filhoPorNome(const ElementoXml *e, const QString &nome)
{
    if (!e)
        return nullptr;
    for (const ElementoXml &f : e->filhos)
        if (f.nome == nome)
            return &f;
    return nullptr;
}

// The text of a SOAP 1.2 fault (Reason/Text), or of a SOAP 1.1 one
// (faultstring).
QString textoDaFalha(const ElementoXml &falha)
{
    // Every `Text` child of Reason is kept and joined with a blank: texts "a" and "b" give "a b".
    // A Reason with no Text falls through to faultstring.
    if (const ElementoXml *razao = falha.filho(QStringLiteral("Reason"), kSoap12)) {
        QStringList textos;
        for (const ElementoXml &t : razao->filhos)
            if (t.nome == u"Text")
                textos << t.texto.trimmed();
        if (!textos.isEmpty())
            return textos.join(QStringLiteral(" "));
    }
    // Found by name alone, so an unqualified SOAP 1.1 faultstring is still matched.
    if (const ElementoXml *s = filhoPorNome(&falha, QStringLiteral("faultstring")))
        return s->texto.trimmed();
    return QStringLiteral("(sem descrição)");
}

// Each TLS error's text, joined with "; ", for a single message.
QString descricaoDoErroTls(const QList<QSslError> &erros)
{
    QStringList textos;
    for (const QSslError &e : erros)
        textos << e.errorString();
    return textos.join(QStringLiteral("; "));
}

} // namespace

// The address gets no default, so an empty setting leaves an empty URL, which `chama` refuses. A
// time-out of "30" gives 30000 ms; "abc", "0" or "-5" give 60000 ms.
EnderecoServicoNotaCidada EnderecoServicoNotaCidada::dasConfiguracoes()
{
    AppSettings s;
    EnderecoServicoNotaCidada e;
    e.endereco = QUrl(s.value(QStringLiteral("NotaDaGente/Endereco")).trimmed());
    e.ns = s.value(QStringLiteral("NotaDaGente/Namespace"), kNamespacePadrao).trimmed();
    bool ok = false;
    const int segundos = s.value(QStringLiteral("NotaDaGente/TempoLimite")).toInt(&ok);
    e.tempoLimiteMs = (ok && segundos > 0 ? segundos : kTempoLimitePadrao) * 1000;
    return e;
}

// Fills the same defaults as `dasConfiguracoes` for an address built by hand. An empty `endereco`
// is kept, and `chama` rejects it.
ClienteNotaCidada::ClienteNotaCidada(EnderecoServicoNotaCidada servico) : m_servico(std::move(servico))
{
    if (m_servico.ns.isEmpty())
        m_servico.ns = kNamespacePadrao;
    if (m_servico.tempoLimiteMs <= 0)
        m_servico.tempoLimiteMs = kTempoLimitePadrao * 1000;
}

// The fields are written in this order. EnvioNormal becomes the XML boolean text "true" or
// "false".
QString ClienteNotaCidada::Enviar(const QString &NomeArquivo, const QString &ConteudoArquivo, bool EnvioNormal,
                                  const QString &Observacoes)
{
    return chama(QStringLiteral("Enviar"), {{QStringLiteral("NomeArquivo"), NomeArquivo},
                                            {QStringLiteral("ConteudoArquivo"), ConteudoArquivo},
                                            {QStringLiteral("EnvioNormal"),
                                             EnvioNormal ? QStringLiteral("true") : QStringLiteral("false")},
                                            {QStringLiteral("Observacoes"), Observacoes}});
}

QString ClienteNotaCidada::Consultar(const QString &Protocolo)
{
    return chama(QStringLiteral("Consultar"), {{QStringLiteral("Protocolo"), Protocolo}});
}

// Writes Envelope/Body (prefix soap12) and then the operation element, with one child per field,
// in the default namespace `ns`. For example `Consultar` gives Envelope/Body/Consultar/Protocolo.
QByteArray ClienteNotaCidada::envelope(const QString &operacao, const QList<QPair<QString, QString>> &campos) const
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeNamespace(kSoap12, QStringLiteral("soap12"));
    w.writeStartElement(kSoap12, QStringLiteral("Envelope"));
    w.writeStartElement(kSoap12, QStringLiteral("Body"));
    w.writeDefaultNamespace(m_servico.ns);
    w.writeStartElement(m_servico.ns, operacao);
    for (const auto &[nome, valor] : campos) {
        // A parser turns the CR of a line end into nothing: the file's CR LF
        // reach the service only as character references.
        w.writeStartElement(m_servico.ns, nome);
        // "a\r\nb" splits into "a" and "\nb", and these are written with &#13; between them, so
        // the CR survives parsing at the server. Text without CR is a single part with no
        // reference.
        const QStringList partes = valor.split(u'\r');
        for (qsizetype i = 0; i < partes.size(); ++i) {
            if (i > 0)
                w.writeEntityReference(QStringLiteral("#13"));
            w.writeCharacters(partes[i]);
        }
        w.writeEndElement();
    }
    // These three close, in turn, the operation, Body and Envelope.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// Empty in this class: the system's default TLS configuration is used as it stands.
void ClienteNotaCidada::ajustaTls(QSslConfiguration &) const
{
}

QString ClienteNotaCidada::chama(const QString &operacao, const QList<QPair<QString, QString>> &campos)
{
    const QUrl &url = m_servico.endereco;
    if (url.isEmpty())
        throw ErroServicoNotaCidada(QStringLiteral("O endereço do %1 não está configurado (NotaDaGente/Endereco); "
                                                   "nada foi enviado.")
                                        .arg(kServico));
    if (!url.isValid() || url.scheme().compare(u"https", Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        throw ErroServicoNotaCidada(QStringLiteral("O endereço do %1 deve ser https (\"%2\"); nada foi enviado.")
                                        .arg(kServico, url.toDisplayString(QUrl::RemoveUserInfo)));
    if (!QSslSocket::supportsSsl())
        throw ErroServicoNotaCidada(QStringLiteral("Este computador não tem suporte a TLS (https); nada foi enviado."));

    QNetworkRequest pedido(url);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/soap+xml; charset=utf-8"));
    pedido.setTransferTimeout(m_servico.tempoLimiteMs);
    // `ajustaTls` runs first, and then the verify mode is set to VerifyPeer, so an override can
    // add authorities but cannot turn peer verification off.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    ajustaTls(tls);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    pedido.setSslConfiguration(tls);
    // A redirect could lead away from https or from the configured server.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkAccessManager rede;
    QNetworkReply *resposta = rede.post(pedido, envelope(operacao, campos));
    QList<QSslError> errosTls;
    // Nothing calls ignoreSslErrors, so Qt ends the connection. The recorded list supplies the
    // text of the error thrown below.
    QObject::connect(resposta, &QNetworkReply::sslErrors, resposta,
                     [&errosTls](const QList<QSslError> &erros) { errosTls = erros; });
    QEventLoop espera;
    QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // A reply already finished would not emit `finished` again, and exec would then never return.
    if (!resposta->isFinished())
        espera.exec();
    // Reads at most one byte past the limit, so a 1 MB + 1 byte reply shows as too large without
    // reading the rest. A closed reply gives an empty body.
    const QByteArray corpo = resposta->isOpen() ? resposta->read(kRespostaMaxima + 1) : QByteArray();
    // The error, its text and the status are copied before deleteLater, because the reply must not
    // be used after it.
    const QNetworkReply::NetworkError erro = resposta->error();
    const QString textoErro = resposta->errorString();
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    resposta->deleteLater();

    // TLS errors are reported first, before the network error they cause is examined.
    if (!errosTls.isEmpty())
        throw ErroServicoNotaCidada(QStringLiteral("O certificado do servidor do %1 não foi aceito: %2. Nada foi "
                                                   "enviado.")
                                        .arg(kServico, descricaoDoErroTls(errosTls)));
    // The transfer time-out aborts the call; nothing else does.
    if (erro == QNetworkReply::OperationCanceledError)
        throw ErroServicoNotaCidada(QStringLiteral("O %1 não respondeu em %2 segundos.")
                                        .arg(kServico)
                                        .arg(m_servico.tempoLimiteMs / 1000));
    // Checked before parsing, so no oversized reply reaches the XML reader.
    if (corpo.size() > kRespostaMaxima)
        throw ErroServicoNotaCidada(QStringLiteral("A resposta do %1 passa de 1 MB: não é uma resposta de %2.")
                                        .arg(kServico, operacao));
    // SOAP 1.2 answers its faults with an HTTP error status: the fault's text
    // tells more than the status.
    if (corpo.contains("Fault") || erro == QNetworkReply::NoError)
        return resultadoSoap(corpo, operacao);
    // Status 0 means no HTTP response arrived at all, for example a refused connection or an
    // unknown host.
    if (status != 0)
        throw ErroServicoNotaCidada(
            QStringLiteral("O %1 respondeu com o erro HTTP %2: %3").arg(kServico).arg(status).arg(textoErro));
    throw ErroServicoNotaCidada(QStringLiteral("Não foi possível falar com o %1: %2").arg(kServico, textoErro));
}

// Parses the reply, requires a SOAP 1.2 or 1.1 Envelope, throws on a Fault, and returns the text
// of Body/{op}Response/{op}Result. For "Enviar" that is EnviarResponse/EnviarResult, matched by
// name alone. The text is returned untrimmed.
QString resultadoSoap(const QByteArray &resposta, const QString &operacao)
{
    std::optional<LeitorXml> leitor;
    try {
        leitor = LeitorXml::doConteudo(resposta, kSoap12);
    } catch (const XmlInvalido &e) {
        throw ErroServicoNotaCidada(
            QStringLiteral("A resposta do %1 não é um XML válido: %2").arg(kServico, e.message()));
    }
    const ElementoXml &raiz = leitor->raiz();
    // Body and Fault are then looked up in the root's own namespace, so a 1.1 envelope is read
    // with its 1.1 children.
    const bool soap11 = raiz.ns == kSoap11;
    if (raiz.nome != u"Envelope" || (raiz.ns != kSoap12 && !soap11))
        throw ErroServicoNotaCidada(QStringLiteral("A resposta do %1 não é um envelope SOAP.").arg(kServico));
    const ElementoXml *corpo = raiz.filho(QStringLiteral("Body"), raiz.ns);
    if (const ElementoXml *falha = corpo ? corpo->filho(QStringLiteral("Fault"), raiz.ns) : nullptr)
        throw ErroServicoNotaCidada(QStringLiteral("O %1 recusou o pedido: %2").arg(kServico, textoDaFalha(*falha)));
    const ElementoXml *resultado =
        filhoPorNome(filhoPorNome(corpo, operacao + QStringLiteral("Response")), operacao + QStringLiteral("Result"));
    if (!resultado)
        throw ErroServicoNotaCidada(
            QStringLiteral("A resposta do %1 não traz %2Result.").arg(kServico, operacao));
    return resultado->texto;
}

// Fails if the file cannot be opened or read, or holds only whitespace; otherwise it decodes the
// bytes as Windows-1252.
QString conteudoDoArquivoNotaCidada(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroServicoNotaCidada(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2.").arg(caminho, arquivo.errorString()));
    const QByteArray bytes = arquivo.readAll();
    if (arquivo.error() != QFileDevice::NoError)
        throw ErroServicoNotaCidada(
            QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(caminho, arquivo.errorString()));
    // Trimming the bytes makes a file of blanks and line ends count as empty.
    if (bytes.trimmed().isEmpty())
        throw ErroServicoNotaCidada(QStringLiteral("O arquivo %1 está vazio; nada foi enviado.").arg(caminho));
    return sped::fromWindows1252(bytes);
}

} // namespace orvel::declaracoes
