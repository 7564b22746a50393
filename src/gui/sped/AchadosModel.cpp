/*
 * Presents a list of SPED check findings as a flat five-column table. mostra replaces the whole
 * list with a model reset, and data formats each finding's fields for its column.
 */
#include "AchadosModel.h"

namespace orvel::gui {

void AchadosModel::mostra(QList<sped::Achado> achados)
{
    // The reset makes attached views drop every old row before the new list is read.
    beginResetModel();
    m_achados = std::move(achados);
    endResetModel();
}

int AchadosModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent index never has child rows.
    return parent.isValid() ? 0 : int(m_achados.size());
}

int AchadosModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Colunas;
}

QVariant AchadosModel::data(const QModelIndex &index, int role) const
{
    // The tooltip returns the same text as the cell, so a long description can be read on hover.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const sped::Achado &a = m_achados.at(index.row());
    switch (index.column()) {
    case Gravidade:
        return a.textoDaGravidade();
    case Linha:
        return a.linha;
    case Registro:
        return a.registro;
    case Campo:
        // Field 0 shows an empty cell. A field with a name shows as "7 - name"; a field without
        // one shows only "7".
        if (a.campo == 0)
            return QString();
        return a.nomeCampo.isEmpty() ? QString::number(a.campo)
                                     : QStringLiteral("%1 - %2").arg(a.campo).arg(a.nomeCampo);
    case Problema:
        return a.descricao;
    default:
        return {};
    }
}

QVariant AchadosModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const titulos[] = {"Gravidade", "Linha", "Registro", "Campo", "Problema"};
    // A section outside 0 to 4 gets an empty variant.
    return section >= 0 && section < Colunas ? QString::fromUtf8(titulos[section]) : QVariant();
}

} // namespace orvel::gui
