/*
 * Reads and writes keys of the workstation INI file, opening a fresh QSettings on the stored file
 * name in each call, so the object holds no state besides that name.
 */
#include "QuenvarIni.h"

#include "LocalFiles.h"

#include <QSettings>

namespace orvel {

QuenvarIni::QuenvarIni(QString fileName) : m_fileName(std::move(fileName)) {}

QString QuenvarIni::defaultFile()
{
    return localConfigFile(QStringLiteral("Quenvar.ini"));
}

QString QuenvarIni::etiquetaFlag() const
{
    return QSettings(m_fileName, QSettings::IniFormat).value(QStringLiteral("ETIQUETA/Flag")).toString();
}

QString QuenvarIni::impFiscalFlag() const
{
    return QSettings(m_fileName, QSettings::IniFormat).value(QStringLiteral("IMP_FISCAL/Flag")).toString();
}

bool QuenvarIni::ecfBematech() const
{
    // Trimmed and upper-cased first, so " Bematech " also matches.
    const QString flag = impFiscalFlag().trimmed().toUpper();
    return flag == u"BEMATECH" || flag == u"ECFBEMATECH";
}

QList<bool> QuenvarIni::tiposProduto() const
{
    QSettings ini(m_fileName, QSettings::IniFormat);
    QList<bool> ticked;
    for (int i = 0; i < kTiposProduto; ++i) {
        // Written as "-1" (ticked) or "0"; a missing key reads as "False".
        const QString v = ini.value(QStringLiteral("frmSpedFiscal/TipoProduto.%1").arg(i), QStringLiteral("False"))
                              .toString()
                              .trimmed();
        // Besides "-1", "True" in any case and "1" count as ticked; "0", "False" and any other
        // text do not.
        ticked << (v == u"-1" || v.compare(u"True", Qt::CaseInsensitive) == 0 || v == u"1");
    }
    // At least one type is always ticked: an all-false read becomes true, false, false and so on.
    if (!ticked.contains(true))
        ticked[0] = true;
    return ticked;
}

bool QuenvarIni::setTiposProduto(const QList<bool> &ticked) const
{
    QSettings ini(m_fileName, QSettings::IniFormat);
    // ticked.value(i) gives false past the list's end, so a shorter list unticks the remaining
    // types rather than failing.
    for (int i = 0; i < kTiposProduto; ++i)
        ini.setValue(QStringLiteral("frmSpedFiscal/TipoProduto.%1").arg(i),
                     ticked.value(i) ? QStringLiteral("-1") : QStringLiteral("0"));
    // QSettings writes through a temporary file: a failed write keeps the
    // earlier file and shows only in the status.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace orvel
