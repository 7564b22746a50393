/*
 * Adapts a window's rows to Qt's table model: counts, headers and cell text are asked of the Fonte
 * callbacks on every call. The model keeps no copy of the rows, so any replacement of them must go
 * through troca for views to refresh.
 */
#include "ModeloDeGrade.h"

namespace orvel::gui {

int ModeloDeGrade::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : m_fonte.linhas();
}

int ModeloDeGrade::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(m_fonte.colunas().size());
}

QVariant ModeloDeGrade::data(const QModelIndex &i, int papel) const
{
    if (papel == Qt::DisplayRole)
        return m_fonte.celula(i.row(), i.column());
    // alinhaDireita may be left empty; then no alignment is returned and the view's default
    // applies.
    if (papel == Qt::TextAlignmentRole && m_fonte.alinhaDireita && m_fonte.alinhaDireita(i.column()))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ModeloDeGrade::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (o == Qt::Horizontal && papel == Qt::DisplayRole)
        return m_fonte.colunas().value(secao);
    return QAbstractTableModel::headerData(secao, o, papel);
}

void ModeloDeGrade::troca(const std::function<void()> &troca)
{
    beginResetModel();
    try {
        troca();
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

} // namespace orvel::gui
