// Local configuration: the text cipher that protects the connection string,
// the "ConfSQL.ini" file that stores it, and the workstation's "Quenvar.ini".

#include "config/AppSettings.h"
#include "config/ConfSql.h"
#include "config/QuenvarIni.h"
#include "fields/CifraTexto.h"
#include "sped/common/SpedFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;

namespace {

// Sample connection string. confSqlIdaEVolta checks that none of its words appear in the saved
// file.
const QString kConexao = QStringLiteral(
    "Provider=SQLOLEDB.1;Password=Segredo#2024;Persist Security Info=True;User ID=fiscal;"
    "Initial Catalog=Varejo;Data Source=SERVIDOR\\SQLEXPRESS");

QString chavePadrao()
{
    return QString::fromLatin1(kChaveCifraPadrao);
}

bool hexMaiusculo(const QString &texto)
{
    // Matches only non-empty runs of digit pairs with capital A to F, so an odd length, a
    // lower-case digit or an empty string fails.
    static const QRegularExpression re(QStringLiteral("^(?:[0-9A-F]{2})+$"));
    return re.match(texto).hasMatch();
}

bool gravaArquivo(const QString &nome, const QByteArray &conteudo)
{
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Counts as success only if every byte was written.
    return f.write(conteudo) == conteudo.size();
}

QByteArray leArquivo(const QString &nome)
{
    QFile f(nome);
    // A missing or unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<bool> marcados(std::initializer_list<int> posicoes)
{
    // One entry per product type, all unticked, then the given positions ticked; positions must
    // lie below kTiposProduto.
    QList<bool> lista(QuenvarIni::kTiposProduto, false);
    for (const int p : posicoes)
        lista[p] = true;
    return lista;
}

} // namespace

class TstConfig : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // CifraTexto
    void chavePadraoTemAlfabetoFixo();
    void umCaractereDaQuatroDigitos();
    void tamanhoEHexadecimal_data();
    void tamanhoEHexadecimal();
    void casosCalculadosAMao_data();
    void casosCalculadosAMao();
    void chaveVoltaAoInicio();
    void idaEVoltaEmTodosOsPrimeirosBytes();
    void cifrasDiferentesDoMesmoTexto();
    void direcaoInvalidaOuTextoVazio_data();
    void direcaoInvalidaOuTextoVazio();
    void valorCorrompido_data();
    void valorCorrompido();
    void chaveConfigurada();

    // ConfSQL.ini
    void confSqlIdaEVolta();
    void confSqlArquivoFaltando();
    void confSqlPathCorrompido_data();
    void confSqlPathCorrompido();
    void confSqlGravacaoImpossivel();
    void linkNoNomeFinalESubstituido_data();
    void linkNoNomeFinalESubstituido();

    // Quenvar.ini
    void quenvarSemArquivo();
    void quenvarTiposProdutoLidos_data();
    void quenvarTiposProdutoLidos();
    void quenvarTiposProdutoIdaEVolta();
    void quenvarImpressoraFiscal_data();
    void quenvarImpressoraFiscal();

private:
    // Holds the settings file that ORVEL_SETTINGS names for the whole run; being a member, it
    // outlives every test.
    QTemporaryDir m_settingsDir;
};

void TstConfig::initTestCase()
{
    // Keep the user's own settings out of the way: no configured key, so the
    // built-in key text applies.
    QVERIFY(m_settingsDir.isValid());
    // Set once before any test runs, so every AppSettings and CifraTexto lookup reads this empty
    // file instead of the user's settings.
    qputenv("ORVEL_SETTINGS", m_settingsDir.filePath(QStringLiteral("OrvelFiscal.ini")).toLocal8Bit());
}

// ---------------------------------------------------------------------------
// CifraTexto

void TstConfig::chavePadraoTemAlfabetoFixo()
{
    // 94 characters: 67 capital letters, 26 digits and one blank.
    const QString k = chavePadrao();
    QCOMPARE(k.size(), 94);
    int maiusculas = 0, digitos = 0, brancos = 0;
    // Any other character would be counted nowhere, so counts that add up to the size show the key
    // holds only these three kinds.
    for (const QChar c : k) {
        if (c >= u'A' && c <= u'Z')
            ++maiusculas;
        else if (c >= u'0' && c <= u'9')
            ++digitos;
        else if (c == u' ')
            ++brancos;
    }
    QCOMPARE(maiusculas, 67);
    QCOMPARE(digitos, 26);
    QCOMPARE(brancos, 1);
}

void TstConfig::umCaractereDaQuatroDigitos()
{
    // One character enciphers to four hex digits: two for the first byte and two for the
    // character.
    const QString cifrado = CifraTexto(QStringLiteral("C"), QStringLiteral("A"));
    QCOMPARE(cifrado.size(), 4);
    QVERIFY2(hexMaiusculo(cifrado), qPrintable(cifrado));
    // The D direction deciphers with the same key C used, taken from the settings or the built-in
    // text.
    QCOMPARE(CifraTexto(QStringLiteral("D"), cifrado), QStringLiteral("A"));
}

void TstConfig::tamanhoEHexadecimal_data()
{
    QTest::addColumn<QString>("texto");

    QTest::newRow("one character") << QStringLiteral("x");
    QTest::newRow("connection string") << kConexao;
    QTest::newRow("accented text") << QStringLiteral("Conexão São Cristóvão");
    QTest::newRow("longer than the key") << QString(200, u'Q');
}

void TstConfig::tamanhoEHexadecimal()
{
    QFETCH(QString, texto);

    const QString cifrado = CifraTexto(QStringLiteral("C"), texto);
    // The length is 2 + 2n even for accented text and text longer than the key, so each character
    // yields one byte. For example, the 21 characters of the accented row give 44 digits.
    QCOMPARE(cifrado.size(), 2 + 2 * texto.size());
    QVERIFY2(hexMaiusculo(cifrado), qPrintable(cifrado));
    QCOMPARE(CifraTexto(QStringLiteral("D"), cifrado), texto);
}

void TstConfig::casosCalculadosAMao_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("chave");
    // primeiro is the first byte that CifraTexto otherwise draws at random. It is written as the
    // leading two digits and starts the chain.
    QTest::addColumn<int>("primeiro");
    QTest::addColumn<QString>("cifrado");

    // Key "Z9": Z = 90, 9 = 57.
    // a = 200; 'A' (65): (200 + 65) mod 255 = 10, 10 xor 90 = 80 = 0x50;
    //          'B' (66): (80 + 66) mod 255 = 146, 146 xor 57 = 171 = 0xAB.
    QTest::newRow("sum passes 255") << QStringLiteral("AB") << QStringLiteral("Z9") << 200
                                    << QStringLiteral("C850AB");
    // a = 255: (255 + 65) mod 255 = 65 (not 64 as modulo 256 would give),
    // 65 xor 90 = 27 = 0x1B.
    QTest::newRow("modulus is 255") << QStringLiteral("A") << QStringLiteral("Z9") << 255
                                    << QStringLiteral("FF1B");
    // a = 0; 'A': 65 xor 90 = 27 = 0x1B; 'A': 92 xor 57 = 101 = 0x65;
    // third 'A' goes back to the first key character: 166 xor 90 = 252 = 0xFC.
    QTest::newRow("key wraps to its first character") << QStringLiteral("AAA") << QStringLiteral("Z9") << 0
                                                      << QStringLiteral("001B65FC");
    // Built-in key starts with W (87), X (88).
    // a = 16; 'A': 81 xor 87 = 6; 'B': 72 xor 88 = 16.
    QTest::newRow("built-in key") << QStringLiteral("AB") << chavePadrao() << 0x10 << QStringLiteral("100610");
}

void TstConfig::casosCalculadosAMao()
{
    QFETCH(QString, texto);
    QFETCH(QString, chave);
    QFETCH(int, primeiro);
    QFETCH(QString, cifrado);

    // cifraTexto takes the first byte explicitly so its output is fixed. decifraTexto returns an
    // optional, and CifraTexto with D and an explicit key must give the same text back.
    QCOMPARE(cifraTexto(texto, chave, primeiro), cifrado);
    QCOMPARE(decifraTexto(cifrado, chave), std::optional<QString>(texto));
    QCOMPARE(CifraTexto(QStringLiteral("D"), cifrado, chave), texto);
}

void TstConfig::chaveVoltaAoInicio()
{
    // After position 94 the key starts over at position 1, so the built-in
    // key written twice in a row enciphers exactly like the key itself.
    const QString k = chavePadrao();
    const QString texto = kConexao + kConexao; // well past 94 characters
    QVERIFY(texto.size() > 94);
    QCOMPARE(cifraTexto(texto, k, 0x5A), cifraTexto(texto, k + k, 0x5A));

    // The default-key round trip also has to hold for text longer than the key.
    const QString cifrado = CifraTexto(QStringLiteral("C"), texto);
    QCOMPARE(CifraTexto(QStringLiteral("D"), cifrado), texto);
}

void TstConfig::idaEVoltaEmTodosOsPrimeirosBytes()
{
    // Every character code from 32 to 254 survives the round trip, whatever
    // the first byte drawn.
    QString todos;
    // Codes 32 to 254, 223 characters in all, each tried with all 256 first bytes.
    for (char16_t c = 32; c <= 254; ++c)
        todos += QChar(c);
    const QString k = chavePadrao();
    for (int primeiro = 0; primeiro <= 255; ++primeiro) {
        const QString cifrado = cifraTexto(todos, k, primeiro);
        // The leading two digits are the first byte in upper-case hex, zero-padded: 10 gives 0A.
        QCOMPARE(cifrado.left(2), QString::number(primeiro, 16).toUpper().rightJustified(2, u'0'));
        QCOMPARE(decifraTexto(cifrado, k), std::optional<QString>(todos));
    }
}

void TstConfig::cifrasDiferentesDoMesmoTexto()
{
    // The first byte is drawn at random: twenty runs all alike would mean it
    // is not (chance 256^-19 otherwise).
    QSet<QString> vistos;
    for (int i = 0; i < 20; ++i) {
        const QString cifrado = CifraTexto(QStringLiteral("C"), kConexao);
        QCOMPARE(CifraTexto(QStringLiteral("D"), cifrado), kConexao);
        vistos.insert(cifrado);
    }
    QVERIFY(vistos.size() > 1);
}

void TstConfig::direcaoInvalidaOuTextoVazio_data()
{
    QTest::addColumn<QString>("direcao");
    QTest::addColumn<QString>("texto");

    // A valid enciphered value, so the D rows fail only because of the direction.
    const QString cifrado = QStringLiteral("C850AB");
    // Only exactly C or D is accepted, in capitals and without blanks; empty text gives empty
    // output in either direction.
    QTest::newRow("lower-case c") << QStringLiteral("c") << QStringLiteral("AB");
    QTest::newRow("lower-case d") << QStringLiteral("d") << cifrado;
    QTest::newRow("other letter") << QStringLiteral("X") << QStringLiteral("AB");
    QTest::newRow("empty direction") << QString() << cifrado;
    QTest::newRow("two letters") << QStringLiteral("CD") << QStringLiteral("AB");
    QTest::newRow("direction with blank") << QStringLiteral("C ") << QStringLiteral("AB");
    QTest::newRow("enciphering nothing") << QStringLiteral("C") << QString();
    QTest::newRow("deciphering nothing") << QStringLiteral("D") << QString();
}

void TstConfig::direcaoInvalidaOuTextoVazio()
{
    QFETCH(QString, direcao);
    QFETCH(QString, texto);

    // Both overloads, with an explicit key and with the configured one, return an empty string for
    // all these inputs.
    QCOMPARE(CifraTexto(direcao, texto, QStringLiteral("Z9")), QString());
    QCOMPARE(CifraTexto(direcao, texto), QString());
}

void TstConfig::valorCorrompido_data()
{
    QTest::addColumn<QString>("valor");

    // Each row breaks the hex form in one way: odd length, non-hex digit, blank, prefix or
    // non-ASCII character.
    QTest::newRow("odd length") << QStringLiteral("C850A");
    QTest::newRow("single digit") << QStringLiteral("C");
    QTest::newRow("letter beyond F") << QStringLiteral("C850AG");
    QTest::newRow("plain text") << QStringLiteral("Provider");
    QTest::newRow("blank inside") << QStringLiteral("C8 0AB");
    QTest::newRow("hex prefix") << QStringLiteral("0xC850");
    QTest::newRow("accented letter") << QStringLiteral("C85é");
}

void TstConfig::valorCorrompido()
{
    QFETCH(QString, valor);

    // Malformed input yields nullopt rather than deciphered garbage.
    QCOMPARE(decifraTexto(valor, chavePadrao()), std::nullopt);
}

void TstConfig::chaveConfigurada()
{
    // Without a configured key the built-in one applies...
    QCOMPARE(CifraTexto(QStringLiteral("D"), QStringLiteral("100610")), QStringLiteral("AB"));

    // ...and a key set in the settings replaces it.
    AppSettings(qEnvironmentVariable("ORVEL_SETTINGS")).setChaveCifra(QStringLiteral("Z9"));
    // C850AB is the value computed by hand for AB under Z9 in casosCalculadosAMao.
    const QString comChave = CifraTexto(QStringLiteral("D"), QStringLiteral("C850AB"));
    // The key is cleared before anything is compared, so a failing check cannot leave it
    // configured for later tests.
    AppSettings(qEnvironmentVariable("ORVEL_SETTINGS")).setChaveCifra(QString());
    QCOMPARE(comChave, QStringLiteral("AB"));
    // Once cleared, the built-in key applies again.
    QCOMPARE(CifraTexto(QStringLiteral("D"), QStringLiteral("100610")), QStringLiteral("AB"));
}

// ---------------------------------------------------------------------------
// ConfSQL.ini

void TstConfig::confSqlIdaEVolta()
{
    // Each ConfSQL test works in its own temporary folder, removed when the test returns.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString nome = dir.filePath(QStringLiteral("ConfSQL.ini"));
    const QString k = chavePadrao();

    ConfSql conf(nome);
    // exists reports false before the first write and true after it.
    QVERIFY(!conf.exists());
    QVERIFY(conf.write(kConexao, k));
    QVERIFY(conf.exists());

    // Another reader of the same file gets the connection string back.
    const ConfSql::Result lido = ConfSql(nome).read(k);
    QCOMPARE(lido.status, ConfSql::Status::Ok);
    QCOMPARE(lido.connectionString, kConexao);

    // The value deciphers to a password: only the owner may read the file.
    const QFileDevice::Permissions p = QFileInfo(nome).permissions();
    QVERIFY(p.testFlag(QFileDevice::ReadOwner));
    QVERIFY(p.testFlag(QFileDevice::WriteOwner));
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masking with every group and other bit must give 0, so only owner permissions are set.
    QCOMPARE(int(p & outros), 0);

    // Nothing of the plain string is in the file.
    const QByteArray bruto = leArquivo(nome);
    QVERIFY(!bruto.contains("Segredo"));
    QVERIFY(!bruto.contains("Provider"));
    QVERIFY(!bruto.contains("SERVIDOR"));

    // [BD] Path holds the enciphered text: upper-case hex, 2 + 2n digits.
    const QString path = QSettings(nome, QSettings::IniFormat).value(QStringLiteral("BD/Path")).toString();
    QCOMPARE(path.size(), 2 + 2 * kConexao.size());
    QVERIFY(hexMaiusculo(path));
    // The stored value deciphers with the same key back to the connection string.
    QCOMPARE(decifraTexto(path, k), std::optional<QString>(kConexao));
}

void TstConfig::confSqlArquivoFaltando()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ConfSql conf(dir.filePath(QStringLiteral("ConfSQL.ini")));

    QVERIFY(!conf.exists());
    const ConfSql::Result lido = conf.read(chavePadrao());
    // A missing file is reported as Missing, with an empty connection string.
    QCOMPARE(lido.status, ConfSql::Status::Missing);
    QVERIFY(lido.connectionString.isEmpty());
}

void TstConfig::confSqlPathCorrompido_data()
{
    QTest::addColumn<QByteArray>("conteudo");

    // CRLF line endings, as in a file written on the workstation. Text that is not valid hex,
    // including a plain connection string, is Corrupt rather than taken as it is.
    QTest::newRow("odd length") << QByteArray("[BD]\r\nPath=C850A\r\n");
    QTest::newRow("not hexadecimal") << QByteArray("[BD]\r\nPath=C8ZZAB\r\n");
    QTest::newRow("plain connection string")
        << QByteArray("[BD]\r\nPath=Provider=SQLOLEDB.1;Data Source=X\r\n");
}

void TstConfig::confSqlPathCorrompido()
{
    QFETCH(QByteArray, conteudo);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString nome = dir.filePath(QStringLiteral("ConfSQL.ini"));
    QVERIFY(gravaArquivo(nome, conteudo));

    const ConfSql::Result lido = ConfSql(nome).read(chavePadrao());
    QCOMPARE(lido.status, ConfSql::Status::Corrupt);
    QVERIFY(lido.connectionString.isEmpty());
}

void TstConfig::confSqlGravacaoImpossivel()
{
    // The folder cannot be created: a plain file already has its name.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString arquivoComum = dir.filePath(QStringLiteral("pasta"));
    QVERIFY(gravaArquivo(arquivoComum, "x"));

    const ConfSql conf(arquivoComum + QStringLiteral("/ConfSQL.ini"));
    // write reports false and leaves no file behind.
    QVERIFY(!conf.write(kConexao, chavePadrao()));
    QVERIFY(!conf.exists());
}

void TstConfig::linkNoNomeFinalESubstituido_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<bool>("alvoExiste");
    // The ConfSQL.ini writer and the SPED file writer are each tried with a link to an existing
    // file and with a link to a missing one.
    QTest::newRow("ConfSQL.ini, link to another file") << "ConfSQL.ini" << true;
    QTest::newRow("ConfSQL.ini, dangling link") << "ConfSQL.ini" << false;
    QTest::newRow("SPED file, link to another file") << "EFDICMSIPI_112026_1.txt" << true;
    QTest::newRow("SPED file, dangling link") << "EFDICMSIPI_112026_1.txt" << false;
}

// A symbolic link planted under the final name is replaced by the new file,
// never followed to overwrite (or create) a file elsewhere.
void TstConfig::linkNoNomeFinalESubstituido()
{
    QFETCH(QString, arquivo);
    QFETCH(bool, alvoExiste);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir().mkpath(dir.filePath(QStringLiteral("outra")));
    const QString alvo = dir.filePath(QStringLiteral("outra/importante.txt"));
    if (alvoExiste)
        QVERIFY(gravaArquivo(alvo, "original"));
    const QString final = dir.filePath(arquivo);
    // Plants a symbolic link under the final name, pointing into the other folder.
    QVERIFY(QFile::link(alvo, final));
    if (arquivo == u"ConfSQL.ini") {
        QVERIFY(ConfSql(final).write(kConexao, chavePadrao()));
    } else {
        // open, line and commit run in that order, each result checked.
        sped::SpedFileWriter writer(final, QStringLiteral("Erro ao salvar"));
        QVERIFY(writer.open());
        writer.line(QStringLiteral("|0000|"));
        QVERIFY(writer.commit());
    }
    // The final name now holds a regular file with the new content.
    QVERIFY(!QFileInfo(final).isSymLink());
    QVERIFY(leArquivo(final).startsWith(arquivo == u"ConfSQL.ini" ? "[BD]" : "|0000|"));
    // The link target is untouched: still original if it existed, still absent if it did not.
    QCOMPARE(QFileInfo::exists(alvo), alvoExiste);
    if (alvoExiste)
        QCOMPARE(leArquivo(alvo), QByteArray("original"));
}

// ---------------------------------------------------------------------------
// Quenvar.ini

void TstConfig::quenvarSemArquivo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A file that does not exist reads as defaults.
    const QuenvarIni ini(dir.filePath(QStringLiteral("Quenvar.ini")));

    // Nothing ticked by default, so the first item type is.
    QCOMPARE(ini.tiposProduto(), marcados({0}));
    // Both flags read empty, and the fiscal printer test is false.
    QCOMPARE(ini.etiquetaFlag(), QString());
    QCOMPARE(ini.impFiscalFlag(), QString());
    QVERIFY(!ini.ecfBematech());
}

void TstConfig::quenvarTiposProdutoLidos_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QList<bool>>("esperado");

    // Ticked is -1; 0 and False are unticked, and missing keys count as unticked.
    QTest::newRow("one ticked, not the first")
        << QByteArray("[frmSpedFiscal]\r\nTipoProduto.0=0\r\nTipoProduto.3=-1\r\nTipoProduto.5=0\r\n")
        << marcados({3});
    QTest::newRow("first and last ticked")
        << QByteArray("[frmSpedFiscal]\r\nTipoProduto.0=-1\r\nTipoProduto.11=-1\r\n") << marcados({0, 11});
    QTest::newRow("all unticked: the first is ticked")
        << QByteArray("[frmSpedFiscal]\r\nTipoProduto.0=0\r\nTipoProduto.1=0\r\nTipoProduto.2=0\r\n"
                      "TipoProduto.3=0\r\nTipoProduto.4=0\r\nTipoProduto.5=0\r\nTipoProduto.6=0\r\n"
                      "TipoProduto.7=0\r\nTipoProduto.8=0\r\nTipoProduto.9=0\r\nTipoProduto.10=0\r\n"
                      "TipoProduto.11=0\r\n")
        << marcados({0});
    QTest::newRow("False is not ticked")
        << QByteArray("[frmSpedFiscal]\r\nTipoProduto.2=False\r\nTipoProduto.7=-1\r\n") << marcados({7});
    // Only [frmSpedFiscal] holds the product types, so a file with another section alone reads
    // like no file.
    QTest::newRow("other section only") << QByteArray("[ETIQUETA]\r\nFlag=ARGOX\r\n") << marcados({0});
}

void TstConfig::quenvarTiposProdutoLidos()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QList<bool>, esperado);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString nome = dir.filePath(QStringLiteral("Quenvar.ini"));
    QVERIFY(gravaArquivo(nome, conteudo));

    QCOMPARE(QuenvarIni(nome).tiposProduto(), esperado);
}

void TstConfig::quenvarTiposProdutoIdaEVolta()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString nome = dir.filePath(QStringLiteral("Quenvar.ini"));
    // Settings of the installation that the window must not lose.
    QVERIFY(gravaArquivo(nome, "[IMP_FISCAL]\r\nFlag=BEMATECH\r\n"));

    const QList<bool> escolha = marcados({1, 4, 11});
    // setTiposProduto writes every position, not only the ticked ones, as the 0 entries show.
    QuenvarIni(nome).setTiposProduto(escolha);

    // Ticked is written "-1", unticked "0".
    const QByteArray bruto = leArquivo(nome);
    QVERIFY(bruto.contains("[frmSpedFiscal]"));
    QVERIFY(bruto.contains("TipoProduto.0=0"));
    QVERIFY(bruto.contains("TipoProduto.1=-1"));
    QVERIFY(bruto.contains("TipoProduto.4=-1"));
    QVERIFY(bruto.contains("TipoProduto.10=0"));
    QVERIFY(bruto.contains("TipoProduto.11=-1"));

    const QuenvarIni lido(nome);
    QCOMPARE(lido.tiposProduto(), escolha);
    // The [IMP_FISCAL] section written beforehand survives the update.
    QCOMPARE(lido.impFiscalFlag(), QStringLiteral("BEMATECH"));

    // Saving nothing ticked reads back with the first ticked.
    QuenvarIni(nome).setTiposProduto(marcados({}));
    QVERIFY(leArquivo(nome).contains("TipoProduto.1=0"));
    QCOMPARE(QuenvarIni(nome).tiposProduto(), marcados({0}));
}

void TstConfig::quenvarImpressoraFiscal_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("bematech");

    // Only the two names in the first rows count, compared whole; a prefix or another name is
    // false.
    QTest::newRow("BEMATECH") << QStringLiteral("BEMATECH") << true;
    QTest::newRow("ECFBEMATECH") << QStringLiteral("ECFBEMATECH") << true;
    QTest::newRow("other maker") << QStringLiteral("EPSON") << false;
    QTest::newRow("prefix only") << QStringLiteral("BEMA") << false;
    QTest::newRow("empty") << QString() << false;
}

void TstConfig::quenvarImpressoraFiscal()
{
    QFETCH(QString, flag);
    QFETCH(bool, bematech);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString nome = dir.filePath(QStringLiteral("Quenvar.ini"));
    // [ETIQUETA] has its own Flag key, so each flag must be read from its own section.
    QVERIFY(gravaArquivo(nome, "[ETIQUETA]\r\nFlag=ARGOX\r\n[IMP_FISCAL]\r\nFlag=" + flag.toLatin1() + "\r\n"));

    const QuenvarIni ini(nome);
    QCOMPARE(ini.impFiscalFlag(), flag);
    QCOMPARE(ini.ecfBematech(), bematech);
    QCOMPARE(ini.etiquetaFlag(), QStringLiteral("ARGOX"));
}

QTEST_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
