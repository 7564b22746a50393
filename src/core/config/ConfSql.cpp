#include "ConfSql.h"

#include "LocalFiles.h"
#include "fields/CifraTexto.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace orvel {

const char *const kMsgConfigureConexao = "Configure a Conexão com o Banco SQL Server";
const char *const kMsgErroArquivoInicializacao =
    "Erro ao carregar o arquivo de Inicialização. \rEntre em contato com o Suporte do Sistema!";
const char *const kMsgNaoConectou =
    "Não foi possível conectar com o banco de dados.\rEntre em contato com o suporte do sistema";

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
    const std::optional<QString> plain = decifraTexto(stored, key);
    if (!plain || plain->isEmpty())
        return {Status::Corrupt, {}};
    return {Status::Ok, *plain};
}

bool ConfSql::write(const QString &connectionString, const QString &key) const
{
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner-only before anything is written: the value deciphers to a password.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString enciphered = CifraTexto(QStringLiteral("C"), connectionString, key);
    file.write("[BD]\r\nPath=" + enciphered.toLatin1() + "\r\n");
    if (!file.commit())
        return false;
    QFile::setPermissions(m_fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace orvel
