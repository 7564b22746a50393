#pragma once

#include <QAbstractListModel>
#include <QFile>
#include <QList>

namespace orvel::gui {

// A generated file seen line by line without being loaded: the model keeps
// the offset of each line and reads a line from the file only when a view
// shows it, so a file of a million lines costs a few megabytes of offsets.
class LinhasDoArquivo : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LinhasDoArquivo(QObject *parent = nullptr);

    // Shows `caminho` (Windows-1252, CR LF); false when it cannot be read.
    bool abre(const QString &caminho);
    void limpa();
    QString caminho() const { return m_file.fileName(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The text of one line, without its line end.
    QString linha(int row) const;

private:
    mutable QFile m_file;
    QList<qint64> m_inicios; // where each line starts, plus the end of the file
};

} // namespace orvel::gui
