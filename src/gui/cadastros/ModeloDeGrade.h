#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

namespace orvel::gui {

// A read-only grid model over rows that a window owns: the window answers
// for the number of rows, the column titles and each cell's text.
class ModeloDeGrade : public QAbstractTableModel {
public:
    struct Fonte {
        std::function<int()> linhas;
        std::function<QStringList()> colunas;
        std::function<QString(int linha, int coluna)> celula;
        std::function<bool(int coluna)> alinhaDireita;
    };

    ModeloDeGrade(Fonte fonte, QObject *pai) : QAbstractTableModel(pai), m_fonte(std::move(fonte)) {}

    int rowCount(const QModelIndex &pai) const override;
    int columnCount(const QModelIndex &pai) const override;
    QVariant data(const QModelIndex &i, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;

    // Runs `troca` (which replaces the window's rows) as a reset of the
    // model, also when it throws.
    void troca(const std::function<void()> &troca);

private:
    Fonte m_fonte;
};

} // namespace orvel::gui
