#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace orvel {

// Application settings that are not per-workstation INI keys of the retail
// installation: values that used to be built into the program (cipher key,
// service access code, central product database) and local choices (output
// folders). Kept in an INI file in the user's configuration folder; the
// environment variable ORVEL_SETTINGS names another file (tests, scripts).
class AppSettings {
public:
    AppSettings();
    explicit AppSettings(const QString &file);

    static QString defaultFile();

    QString chaveCifra() const;
    void setChaveCifra(const QString &key);

    // Connection string of the maker's central product database; empty means
    // central lookups are unavailable.
    QString conexaoWeb() const;

    QString value(const QString &key, const QString &defaultValue = {}) const;
    void setValue(const QString &key, const QString &value);

private:
    std::unique_ptr<QSettings> m_settings;
};

// The text cipher of the local configuration file with the configured key
// text (see CifraTexto in fields).
QString CifraTexto(const QString &direction, const QString &text);

} // namespace orvel
