#pragma once

#include "sped/verificacao/Achado.h"

#include <QAbstractTableModel>
#include <QList>

namespace orvel::gui {

// The findings of a SPED file check as a grid: severity (error or warning),
// line, register, field and what is wrong.
class AchadosModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { Gravidade, Linha, Registro, Campo, Problema, Colunas };

    using QAbstractTableModel::QAbstractTableModel;

    void mostra(QList<sped::Achado> achados);
    const sped::Achado &achado(int row) const { return m_achados.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<sped::Achado> m_achados;
};

} // namespace orvel::gui
