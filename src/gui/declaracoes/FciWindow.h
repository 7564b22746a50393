#pragma once

#include "declaracoes/Fci.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace orvel::gui {

class FormPrincipal;
class GeracaoNaJanela;

// "Ficha de Conteúdo de Importação": the manufactured products with their
// components ("Consulta  "), "Calcular" for the averages and the import
// content of the picked date, "Gerar" for the month's file ("Arquivo
// gerado") and "Salvar" to write it in the FCI folder. The values and the
// file are worked out off the user-interface thread on a connection of its
// own.
class TFrmFCI : public QWidget {
    Q_OBJECT
public:
    explicit TFrmFCI(FormPrincipal *owner, const QDate &hoje = QDate::currentDate());

    QDateEdit *dtIni() const { return m_dtIni; }
    QTabWidget *paginas() const { return m_paginas; }
    QTableWidget *gradeProdutos() const { return m_produtos; }
    QTableWidget *gradeComponentes() const { return m_componentes; }
    QComboBox *tipoBuscaProduto() const { return m_tipoProduto; }
    QLineEdit *valorBuscaProduto() const { return m_valorProduto; }
    QComboBox *tipoBuscaComponente() const { return m_tipoComponente; }
    QLineEdit *valorBuscaComponente() const { return m_valorComponente; }
    QPlainTextEdit *texto() const { return m_texto; }
    QPushButton *btnGerar() const { return m_gerar; }
    QPushButton *btnSalvar() const { return m_salvar; }
    bool gerando() const;

public slots:
    void calcular();
    void gerar();
    void salvar();
    void buscarProduto();
    void voltarProduto();
    void buscarComponente();
    void voltarComponente();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void carrega();
    void mostraProdutos();
    void mostraComponentes();
    void paginaMudou(int pagina);

    FormPrincipal *m_owner;
    QList<declaracoes::ProdutoFci> m_lista;
    QDateEdit *m_dtIni = nullptr;
    QTabWidget *m_paginas = nullptr;
    QTableWidget *m_produtos = nullptr;
    QTableWidget *m_componentes = nullptr;
    QComboBox *m_tipoProduto = nullptr;
    QLineEdit *m_valorProduto = nullptr;
    QComboBox *m_tipoComponente = nullptr;
    QLineEdit *m_valorComponente = nullptr;
    QPlainTextEdit *m_texto = nullptr;
    QPushButton *m_gerar = nullptr;
    QPushButton *m_salvar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QProgressBar *m_barra = nullptr;
    GeracaoNaJanela *m_geracao = nullptr;
    bool m_calculado = false;
};

} // namespace orvel::gui
