/*
 * Reads and writes string settings in one INI file through a QSettings owned by the object. The
 * file comes from ORVEL_SETTINGS or the user's configuration folder, and the object also supplies
 * the key the two-argument CifraTexto uses.
 */
#include "AppSettings.h"

#include "fields/CifraTexto.h"

#include <QStandardPaths>

namespace orvel {

AppSettings::AppSettings() : AppSettings(defaultFile()) {}

AppSettings::AppSettings(const QString &file)
    : m_settings(std::make_unique<QSettings>(file, QSettings::IniFormat))
{
}

QString AppSettings::defaultFile()
{
    // An ORVEL_SETTINGS that is set but empty counts as unset, and the configuration folder is
    // used.
    const QString fromEnv = qEnvironmentVariable("ORVEL_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/OrvelFiscal/OrvelFiscal.ini");
}

QString AppSettings::chaveCifra() const
{
    const QString key = value(QStringLiteral("Seguranca/ChaveCifra"));
    return key.isEmpty() ? QString::fromLatin1(kChaveCifraPadrao) : key;
}

void AppSettings::setChaveCifra(const QString &key)
{
    setValue(QStringLiteral("Seguranca/ChaveCifra"), key);
}

QString AppSettings::conexaoWeb() const
{
    return value(QStringLiteral("Conexao/ConexaoWEB"));
}

QString AppSettings::value(const QString &key, const QString &defaultValue) const
{
    return m_settings->value(key, defaultValue).toString();
}

void AppSettings::setValue(const QString &key, const QString &value)
{
    m_settings->setValue(key, value);
    // Each change is flushed at once, so an AppSettings opened later on the same file sees it.
    m_settings->sync();
}

QString CifraTexto(const QString &direction, const QString &text)
{
    // A fresh AppSettings on the default file is built on every call, so the key is read anew each
    // time.
    return CifraTexto(direction, text, AppSettings().chaveCifra());
}

} // namespace orvel
