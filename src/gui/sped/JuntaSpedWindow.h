#pragma once

#include <QWidget>
#include <memory>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace orvel::sped {
struct ArquivoGerado;
namespace piscofins {
class TClassCompiladorSpedPisCofins;
}
} // namespace orvel::sped

namespace orvel::gui {

class GeracaoNaJanela;

// "Juntar Arquivos da EFD PIS/COFINS": the head office's file and the
// branches' files, merged into the company's one file. The inputs are
// checked, and the merge written and checked, off the user-interface thread
// with the gauge and "Cancelar".
class TfrmJuntaSped : public QWidget {
    Q_OBJECT
public:
    explicit TfrmJuntaSped(QWidget *parent = nullptr);

    QLineEdit *edtMatriz() const { return m_matriz; }
    QTableWidget *StringGrid1() const { return m_filiais; }
    QStringList filiais() const;
    QProgressBar *barraStatus() const { return m_barra; }
    bool juntando() const;

public slots:
    void escolheMatriz();
    void adicionaFiliais();
    void limpa();
    void junta();
    void cancelar();
    // Asks, then removes the branch file of the row.
    void excluiFilial(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    using Compilador = sped::piscofins::TClassCompiladorSpedPisCofins;
    // Once every input passed its check: where to save, then the merge.
    void examinados(const std::shared_ptr<Compilador> &compilador);
    void juntado(const sped::ArquivoGerado &arquivo);

    QLineEdit *m_matriz = nullptr;
    QTableWidget *m_filiais = nullptr;
    QPushButton *m_btnMatriz = nullptr;
    QPushButton *m_btnAdicionar = nullptr;
    QProgressBar *m_barra = nullptr;
    GeracaoNaJanela *m_geracao = nullptr;
};

} // namespace orvel::gui
