#include "declaracoes/ServicoNotaDaGente.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSslConfiguration>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace orvel;
using namespace orvel::declaracoes;

namespace {

// A local HTTPS server with a certificate made for this run by its own
// authority: it answers each POST as told and keeps what it was sent.
class ServidorSoap : public QObject {
public:
    // Responde answers with a SOAP result. Falha answers with a SOAP 1.2 Fault under HTTP 500.
    // Mudo reads the request and never answers, so only the client's time limit ends the call.
    enum class Modo { Responde, Falha, Mudo };

    bool inicia(const QSslConfiguration &tls)
    {
        m_servidor.setSslConfiguration(tls);
        // QSslServer offers a connection only after its handshake completes. A client that refuses
        // the certificate therefore never reaches le, and pedidos stays 0.
        QObject::connect(&m_servidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
                // Parenting each socket to the server object deletes it together with the server.
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { le(s); });
            }
        });
        // Listens on a port the system picks; endereco reads it back with serverPort.
        return m_servidor.listen(QHostAddress::LocalHost);
    }
    // The scheme is a parameter so a test can build an http address to the same TLS port.
    QString endereco(const char *esquema = "https") const
    {
        return QStringLiteral("%1://127.0.0.1:%2/ArquivoCF.asmx").arg(QLatin1String(esquema)).arg(m_servidor.serverPort());
    }

    Modo modo = Modo::Responde;
    QByteArray resultado = "Protocolo 2026000123";
    QByteArray cabecalhos; // of the last request
    QByteArray corpo;      // of the last request
    // Counts complete requests read, including those left unanswered in Mudo.
    int pedidos = 0;

private:
    void le(QTcpSocket *s)
    {
        // Bytes build up per socket because a request may arrive across several readyRead signals.
        QByteArray &dados = m_recebido[s];
        dados += s->readAll();
        // Waits until the blank line that ends the headers has arrived.
        const qsizetype fim = dados.indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        qsizetype tamanho = 0;
        // The header name is matched case-insensitively. mid(15) skips the 15 characters of
        // "content-length:"; without that header the body size stays 0.
        for (const QByteArray &linha : dados.left(fim).split('\n'))
            if (linha.toLower().startsWith("content-length:"))
                tamanho = linha.mid(15).trimmed().toLongLong();
        // Waits for the whole body: with the headers ending at 100 and a length of 300, it needs
        // 100 + 4 + 300 = 404 bytes.
        if (dados.size() < fim + 4 + tamanho)
            return;
        cabecalhos = dados.left(fim);
        corpo = dados.mid(fim + 4, tamanho);
        // Counted before the Mudo check, so a server that stays silent still records the request.
        ++pedidos;
        if (modo == Modo::Mudo)
            return;
        // The reply element names come from the request. A body containing "<Consultar" gets
        // ConsultarResponse/ConsultarResult, and any other body gets the Enviar names.
        const QByteArray operacao = corpo.contains("<Consultar") ? "Consultar" : "Enviar";
        const QByteArray resposta =
            modo == Modo::Falha
                ? QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                             "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault>"
                             "<soap:Code><soap:Value>soap:Sender</soap:Value></soap:Code><soap:Reason>"
                             "<soap:Text xml:lang=\"pt-BR\">Arquivo fora do leiaute: registro 20 sem CFOP"
                             "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>")
                : "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                  "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><"
                    + operacao + "Response xmlns=\"http://tempuri.org/\"><" + operacao + "Result>" + resultado
                    + "</" + operacao + "Result></" + operacao + "Response></soap:Body></soap:Envelope>";
        s->write(QByteArray(modo == Modo::Falha ? "HTTP/1.1 500 Internal Server Error" : "HTTP/1.1 200 OK")
                 + "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: "
                 + QByteArray::number(resposta.size()) + "\r\nConnection: close\r\n\r\n" + resposta);
        // Each answer closes the connection, so every call from the client opens a new one.
        s->disconnectFromHost();
    }

    QSslServer m_servidor;
    QHash<QTcpSocket *, QByteArray> m_recebido;
};

// The client of the tests: the production client with the test's authority
// added to its own trust, for this instance alone.
class ClienteDoTeste : public ClienteNotaCidada {
public:
    // Each instance keeps its own copy of the authority, so only this client trusts the test
    // server.
    ClienteDoTeste(EnderecoServicoNotaCidada servico, QList<QSslCertificate> autoridade)
        : ClienteNotaCidada(std::move(servico)), m_autoridade(std::move(autoridade))
    {
    }

protected:
    // Adds the test authority to whatever the production client already trusts, leaving the rest
    // of its TLS setup as is.
    void ajustaTls(QSslConfiguration &tls) const override { tls.addCaCertificates(m_autoridade); }

private:
    QList<QSslCertificate> m_autoridade;
};

// The text of the first element of that local name in an XML text.
QString textoDe(const QByteArray &xml, const QString &nome)
{
    // readElementText returns the text with its entities undone, so it can be compared with the
    // original content.
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == nome)
            return r.readElementText();
    }
    // A missing element gives a visible marker, so a failed comparison shows it.
    return QStringLiteral("(ausente)");
}

} // namespace

// The state service's client against a real local TLS server: the envelope
// sent, the results read, and every failure (a certificate the system does
// not trust, an http address, a SOAP Fault, a server that never answers)
// ending in one Portuguese message; the command line exits non-zero on them.
class TestServicoNotaDaGente : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void enviarEConsultar();
    void falhas_data();
    void falhas();
    void linhaDeComando_data();
    void linhaDeComando();

private:
    // The default limit is 20 seconds; falhas passes 2000 ms so that the silent-server case ends
    // within the expected message's 2 seconds.
    EnderecoServicoNotaCidada servico(const QString &endereco, int tempoLimiteMs = 20000) const;
    // Returns the exit code, or -1 when the process crashed or is still running after 60 seconds.
    int executaCli(const QStringList &argumentos, const QString &endereco, QString *saida);

    // Holds the key and certificate files, the settings file and the CLI's input file.
    QTemporaryDir m_dir;
    QList<QSslCertificate> m_autoridade;
    QSslConfiguration m_tlsDoServidor;
    std::unique_ptr<ServidorSoap> m_servidor;
};

void TestServicoNotaDaGente::initTestCase()
{
    // Without a TLS backend every test would fail later with less clear errors, so the case stops
    // here with the backend and library named.
    if (!QSslSocket::supportsSsl())
        QFAIL(qPrintable(QStringLiteral("Sem suporte a TLS no Qt (backend %1, biblioteca %2): instale o OpenSSL.")
                             .arg(QSslSocket::activeBackend(), QSslSocket::sslLibraryVersionString())));
    QVERIFY(m_dir.isValid());
    QFile extensoes(m_dir.filePath(QStringLiteral("ext.cnf")));
    QVERIFY(extensoes.open(QIODevice::WriteOnly));
    extensoes.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                    "extendedKeyUsage=serverAuth\n");
    extensoes.close();
    // P-256 EC keys without a passphrase (-nodes), so QSslKey below reads the key unencrypted.
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // Three steps: a self-signed authority valid for 2 days, a server key with its signing
    // request, then the request signed by the authority with the extension file.
    const QList<QStringList> comandos{
        QStringList{"req", "-x509"} + ec + QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj",
                                                      "/CN=Autoridade de teste Orvel"},
        QStringList{"req"} + ec + QStringList{"-keyout", "srv.key", "-out", "srv.csr", "-subj", "/CN=127.0.0.1"},
        {"x509", "-req", "-in", "srv.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial", "-out", "srv.crt",
         "-days", "2", "-extfile", "ext.cnf"},
    };
    for (const QStringList &argumentos : comandos) {
        QProcess openssl;
        // The file names in the commands are relative, so openssl runs inside the temporary
        // directory.
        openssl.setWorkingDirectory(m_dir.path());
        openssl.start(QStringLiteral("openssl"), argumentos);
        QVERIFY2(openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit
                     && openssl.exitCode() == 0,
                 qPrintable(QStringLiteral("openssl %1: %2 %3")
                                .arg(argumentos.join(u' '), openssl.errorString(),
                                     QString::fromLocal8Bit(openssl.readAllStandardError()))));
    }
    m_autoridade = QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("ca.crt")));
    QCOMPARE(m_autoridade.size(), 1);
    const QList<QSslCertificate> certificado = QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("srv.crt")));
    QCOMPARE(certificado.size(), 1);
    QFile chave(m_dir.filePath(QStringLiteral("srv.key")));
    QVERIFY(chave.open(QIODevice::ReadOnly));
    // The key is read as EC, matching the -newkey ec above.
    const QSslKey privada(&chave, QSsl::Ec);
    QVERIFY(!privada.isNull());
    // Starts from the default configuration and adds only the server's certificate and key.
    m_tlsDoServidor = QSslConfiguration::defaultConfiguration();
    m_tlsDoServidor.setLocalCertificate(certificado.first());
    m_tlsDoServidor.setPrivateKey(privada);
    m_tlsDoServidor.setPeerVerifyMode(QSslSocket::VerifyNone); // the client shows no certificate
}

void TestServicoNotaDaGente::init()
{
    // A new server per test, so modo, resultado and pedidos start from their initial values.
    m_servidor = std::make_unique<ServidorSoap>();
    QVERIFY(m_servidor->inicia(m_tlsDoServidor));
}

EnderecoServicoNotaCidada TestServicoNotaDaGente::servico(const QString &endereco, int tempoLimiteMs) const
{
    // The second value is the same namespace text the fake server puts on its response elements.
    return {QUrl(endereco), QStringLiteral("http://tempuri.org/"), tempoLimiteMs};
}

void TestServicoNotaDaGente::enviarEConsultar()
{
    ClienteDoTeste cliente(servico(m_servidor->endereco()), m_autoridade);
    // The content mixes <, >, &, quotes, accented letters and CRLF line ends, so any escaping loss
    // shows in the comparison below.
    const QString conteudo = QStringLiteral("10|1,00|12345678000195|01/11/2026|30/11/2026\r\n"
                                            "20|I||VENDA <A> & CIA \"SÃO JOSÉ\"|0|5122|...|\r\n");
    // Enviar returns the Result element's text, here the server's default resultado.
    QCOMPARE(cliente.Enviar(QStringLiteral("01-11-2026  - 30-11-2026 .txt"), conteudo, true, QString()),
             QStringLiteral("Protocolo 2026000123"));
    QVERIFY2(m_servidor->cabecalhos.contains("\r\nContent-Type: application/soap+xml; charset=utf-8"),
             m_servidor->cabecalhos.constData());
    // The request path comes from the address built by endereco.
    QVERIFY(m_servidor->cabecalhos.startsWith("POST /ArquivoCF.asmx HTTP/1.1"));
    const QByteArray &envelope = m_servidor->corpo;
    QVERIFY(envelope.contains("http://www.w3.org/2003/05/soap-envelope"));
    // The file's text reaches the service whole, escaped by the writer.
    QVERIFY(envelope.contains("&lt;A&gt; &amp; CIA"));
    // Line ends included: the writer escapes the CR that a parser would drop.
    QCOMPARE(textoDe(envelope, QStringLiteral("ConteudoArquivo")), conteudo);
    QCOMPARE(textoDe(envelope, QStringLiteral("NomeArquivo")), QStringLiteral("01-11-2026  - 30-11-2026 .txt"));
    // The boolean argument travels as the text "true".
    QCOMPARE(textoDe(envelope, QStringLiteral("EnvioNormal")), QStringLiteral("true"));

    m_servidor->resultado = "Arquivo processado: 3 notas";
    QCOMPARE(cliente.Consultar(QStringLiteral("2026000123")), QStringLiteral("Arquivo processado: 3 notas"));
    QCOMPARE(textoDe(m_servidor->corpo, QStringLiteral("Protocolo")), QStringLiteral("2026000123"));
    // Two calls made two requests, each on its own connection.
    QCOMPARE(m_servidor->pedidos, 2);
}

void TestServicoNotaDaGente::falhas_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("esquema");
    QTest::addColumn<bool>("confiaNoTeste");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("pedidos"); // requests the server read
    // The Fault's reason text follows the client's prefix, so falhas checks with startsWith.
    QTest::newRow("SOAP Fault") << int(ServidorSoap::Modo::Falha) << "https" << true
                                << "O serviço Nota da Gente recusou o pedido: Arquivo fora do leiaute: registro 20 "
                                   "sem CFOP"
                                << 1;
    // The production client does not trust the test authority. The handshake fails and the server
    // reads no request.
    QTest::newRow("certificado sem confiança do sistema")
        << int(ServidorSoap::Modo::Responde) << "https" << false
        << "O certificado do servidor do serviço Nota da Gente não foi aceito" << 0;
    // The http address is refused without any request reaching the server.
    QTest::newRow("endereço http") << int(ServidorSoap::Modo::Responde) << "http" << true
                                   << "O endereço do serviço Nota da Gente deve ser https" << 0;
    // The request is read (1) but never answered, so the 2000 ms limit gives the message naming 2
    // seconds.
    QTest::newRow("servidor que não responde") << int(ServidorSoap::Modo::Mudo) << "https" << true
                                               << "O serviço Nota da Gente não respondeu em 2 segundos" << 1;
}

void TestServicoNotaDaGente::falhas()
{
    QFETCH(int, modo);
    QFETCH(QString, esquema);
    QFETCH(bool, confiaNoTeste);
    QFETCH(QString, mensagem);
    QFETCH(int, pedidos);
    m_servidor->modo = ServidorSoap::Modo(modo);
    const EnderecoServicoNotaCidada s = servico(m_servidor->endereco(qPrintable(esquema)), 2000);
    ClienteNotaCidada producao(s);
    ClienteDoTeste doTeste(s, m_autoridade);
    // The same call runs through either client, chosen by the row.
    ClienteNotaCidada &cliente = confiaNoTeste ? doTeste : producao;
    try {
        cliente.Enviar(QStringLiteral("a.txt"), QStringLiteral("10|1,00"), true, QString());
        QFAIL("o envio não falhou");
    } catch (const ErroServicoNotaCidada &e) {
        QVERIFY2(e.message().startsWith(mensagem), qPrintable(e.message()));
    }
    QCOMPARE(m_servidor->pedidos, pedidos);
}

int TestServicoNotaDaGente::executaCli(const QStringList &argumentos, const QString &endereco, QString *saida)
{
    // The temporary QSettings is destroyed at the end of this statement and writes the address to
    // disk before the CLI starts. The "sem endereço" row writes an empty address.
    QSettings(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("NotaDaGente/Endereco"), endereco);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVEL_CONFIG_DIR"), m_dir.path());
    env.insert(QStringLiteral("ORVEL_SETTINGS"), m_dir.filePath(QStringLiteral("settings.ini")));
    QProcess p;
    p.setProcessEnvironment(env);
    // The CLI binary is expected in the same directory as the test executable.
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"),
            QStringList{"nota-da-gente"} + argumentos);
    // The server answers on this thread: wait without blocking it.
    const QDeadlineTimer prazo(60000);
    // A blocking waitForFinished would stop the event loop that lets the server in this process
    // answer the CLI, so events are processed in 50 ms slices until it exits or 60 seconds pass.
    while (p.state() != QProcess::NotRunning && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (p.state() != QProcess::NotRunning)
        return -1;
    *saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TestServicoNotaDaGente::linhaDeComando_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("esquema");
    QTest::addColumn<int>("saida");
    QTest::addColumn<QString>("mensagem");
    // The CLI uses production trust, so it refuses the test certificate and exits with 1.
    QTest::newRow("certificado sem confiança do sistema")
        << QStringList{"enviar", "ARQUIVO"} << "https" << 1
        << "O certificado do servidor do serviço Nota da Gente não foi aceito";
    QTest::newRow("endereço http") << QStringList{"consultar", "2026000123"} << "http" << 1
                                   << "O endereço do serviço Nota da Gente deve ser https";
    QTest::newRow("sem endereço") << QStringList{"consultar", "2026000123"} << "" << 1
                                  << "O endereço do serviço Nota da Gente não está configurado";
    QTest::newRow("arquivo que não existe") << QStringList{"enviar", "nao-existe.txt"} << "https" << 1
                                            << "Não foi possível abrir o arquivo";
    // A missing argument exits with 2, apart from the code 1 used for service and file failures.
    QTest::newRow("sem protocolo") << QStringList{"consultar"} << "https" << 2 << "Informe o protocolo";
}

void TestServicoNotaDaGente::linhaDeComando()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, esquema);
    QFETCH(int, saida);
    QFETCH(QString, mensagem);
    // The same name with double spaces used in enviarEConsultar.
    const QString arquivo = m_dir.filePath(QStringLiteral("01-11-2026  - 30-11-2026 .txt"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("10|1,00|12345678000195|01/11/2026|30/11/2026\r\n90|00000|00000|00000|00000|00000\r\n");
    f.close();
    // The placeholders in the row become full paths inside the temporary directory.
    argumentos.replaceInStrings(QStringLiteral("ARQUIVO"), arquivo);
    argumentos.replaceInStrings(QStringLiteral("nao-existe.txt"), m_dir.filePath(QStringLiteral("nao-existe.txt")));
    QString texto;
    QCOMPARE(executaCli(argumentos, esquema.isEmpty() ? QString() : m_servidor->endereco(qPrintable(esquema)), &texto),
             saida);
    QVERIFY2(texto.contains(mensagem), qPrintable(texto));
    // No row reaches the server: in the certificate row the handshake is refused before any
    // request is read.
    QCOMPARE(m_servidor->pedidos, 0);
}

QTEST_GUILESS_MAIN(TestServicoNotaDaGente)
#include "tst_servico_notadagente.moc"
