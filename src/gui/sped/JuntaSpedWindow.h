#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orvel::gui {

// "Juntar Arquivos da EFD PIS/COFINS": the head office's file and the
// branches' files, merged into the company's one file.
class TfrmJuntaSped : public QWidget {
    Q_OBJECT
public:
    explicit TfrmJuntaSped(QWidget *parent = nullptr);

    QLineEdit *edtMatriz() const { return m_matriz; }
    QTableWidget *StringGrid1() const { return m_filiais; }
    QStringList filiais() const;

public slots:
    void escolheMatriz();
    void adicionaFiliais();
    void limpa();
    void junta();
    // Asks, then removes the branch file of the row.
    void excluiFilial(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_matriz = nullptr;
    QTableWidget *m_filiais = nullptr;
    QPushButton *m_btnMatriz = nullptr;
    QPushButton *m_btnAdicionar = nullptr;
};

} // namespace orvel::gui
