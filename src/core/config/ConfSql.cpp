/*
 * Keeps the database connection string in an INI file as enciphered text. read tells apart a
 * missing file, an unreadable one and a value that does not decipher to a non-empty string. write
 * refuses text outside printable ASCII and replaces the file through a temporary with owner-only
 * permissions.
 */
#include "ConfSql.h"

#include "GravacaoSegura.h"
#include "LocalFiles.h"
#include "erros/Erros.h"
#include "fields/CifraTexto.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace orvel {

const char *const kMsgConfigureConexao = "Configure a Conexão com o Banco SQL Server";
const char *const kMsgErroArquivoInicializacao =
    "Erro ao carregar o arquivo de Inicialização. \rEntre em contato com o Suporte do Sistema!";
const char *const kMsgNaoConectou =
    "Não foi possível conectar com o banco de dados.\rEntre em contato com o suporte do sistema";
const char *const kMsgConexaoNaoCifravel =
    "O texto de conexão tem caracteres que não podem ser gravados no ConfSQL.ini (acentos ou símbolos fora do "
    "ASCII). Use somente letras sem acento, números e símbolos comuns.";

ConfSql::ConfSql(QString fileName) : m_fileName(std::move(fileName)) {}

QString ConfSql::defaultFile()
{
    return localConfigFile(QStringLiteral("ConfSQL.ini"));
}

bool ConfSql::exists() const
{
    return QFileInfo::exists(m_fileName);
}

ConfSql::Result ConfSql::read(const QString &key) const
{
    if (!exists())
        return {Status::Missing, {}};
    QSettings ini(m_fileName, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return {Status::Unreadable, {}};
    const QString stored = ini.value(QStringLiteral("BD/Path")).toString().trimmed();
    // A value that fails to decipher and one that deciphers to an empty string are both reported
    // as Corrupt.
    const std::optional<QString> plain = decifraTexto(stored, key);
    if (!plain || plain->isEmpty())
        return {Status::Corrupt, {}};
    return {Status::Ok, *plain};
}

bool ConfSql::cifravel(const QString &connectionString)
{
    // Only codes 32 to 126 pass: "Senha=ç" fails on the ç (231), and a tab (9) fails too, while an
    // empty string passes.
    return std::all_of(connectionString.cbegin(), connectionString.cend(),
                       [](QChar c) { return c.unicode() >= 32 && c.unicode() < 127; });
}

bool ConfSql::write(const QString &connectionString, const QString &key) const
{
    if (!cifravel(connectionString))
        return false;
    const QString enciphered = CifraTexto(QStringLiteral("C"), connectionString, key);
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    // Owner-only: the value deciphers to a password.
    try {
        // The file is written as raw text with CRLF line ends rather than through QSettings, into
        // the parent folder created just above.
        gravaArquivo(m_fileName, "[BD]\r\nPath=" + enciphered.toLatin1() + "\r\n",
                     QString::fromUtf8(kMsgErroArquivoInicializacao), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (const FileError &) {
        return false;
    }
    return true;
}

} // namespace orvel
