#pragma once

#include <QList>
#include <QString>

namespace orvel {

// "Quenvar.ini", the per-workstation settings of the retail installation.
// Every key is optional; a missing key takes its default.
class QuenvarIni {
public:
    static constexpr int kTiposProduto = 12;

    explicit QuenvarIni(QString fileName = defaultFile());
    static QString defaultFile();

    QString etiquetaFlag() const;   // [ETIQUETA] Flag, label printer model
    QString impFiscalFlag() const;  // [IMP_FISCAL] Flag, fiscal printer model
    // "BEMATECH" or "ECFBEMATECH" enable the fiscal printer synchronisation.
    bool ecfBematech() const;

    // [frmSpedFiscal] TipoProduto.0 .. TipoProduto.11: which item types of the
    // inventory list are ticked. When none is ticked the first one is.
    QList<bool> tiposProduto() const;
    bool setTiposProduto(const QList<bool> &ticked) const; // false when it could not be saved

private:
    QString m_fileName;
};

} // namespace orvel
