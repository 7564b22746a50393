#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;

namespace orvel::gui {

class AchadosModel;
class LinhasDoArquivo;
class PaginaDoArquivo;
class PainelDeGeracao;

// What both SPED windows are beyond their parameters: the generation row
// (PainelDeGeracao) and the "Arquivo Gerado" page (PaginaDoArquivo), built
// once here. Closing the window lets go of a running generation.
class JanelaDeGeracao : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    QProgressBar *barraStatus() const;
    bool gerando() const;
    QString arquivoGerado() const;
    QListView *memo() const;
    LinhasDoArquivo *linhasDoArquivo() const;
    QPushButton *btnSalvarArquivo() const;
    QTableView *gradeVerificacao() const;
    AchadosModel *achados() const;
    QLabel *resumoVerificacao() const;
    bool verificando() const;

public slots:
    void cancelar();
    void salvar();

protected:
    // The result page, first (the generation row shows the file on it).
    PaginaDoArquivo *criaPaginaDoArquivo(const char *nomeSalvar);
    PainelDeGeracao *criaPainel(QTabWidget *paginas, const QString &textoGerar, const char *nomeGerar,
                                const char *nomeSair);
    // Closing over a running generation or over input not saved asks first
    // ("Não" is the default).
    void closeEvent(QCloseEvent *event) override;
    // What closing now would lose, as the question to ask; empty when nothing.
    virtual QString entradaNaoSalva() const { return {}; }

    PaginaDoArquivo *m_resultado = nullptr;
    PainelDeGeracao *m_painel = nullptr;
};

} // namespace orvel::gui
