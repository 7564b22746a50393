#pragma once

#include "declaracoes/NotaDaGente.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace orvel::gui {

class FormPrincipal;
class GeracaoNaJanela;
class LinhasDoArquivo;

// "Nota Fiscal Cidadã --- Geração do Arquivo para envio": the issued notes
// of a period ("Consulta das Notas Fiscais") with the data of the selected
// one below, "Gerar Arquivo" for the Modelo 1/1A file of the listed notes
// (written off the user-interface thread on a connection of its own, then
// shown in "Visualizar Arquivo"), and "Enviar" to send the saved file to the
// state's service, showing its answer.
class TFormNotaCidada : public QWidget {
    Q_OBJECT
public:
    explicit TFormNotaCidada(FormPrincipal *owner, const QDate &hoje = QDate::currentDate());

    QComboBox *CBXFiltro() const { return m_filtro; }
    QLineEdit *EdtConsulta() const { return m_consulta; }
    QDateEdit *DTInicial() const { return m_dtInicial; }
    QDateEdit *DTFinal() const { return m_dtFinal; }
    QLabel *lblListados() const { return m_listados; }
    QTableWidget *grade() const { return m_grade; }
    QTableWidget *gradeProdutos() const { return m_produtos; }
    QTabWidget *paginas() const { return m_paginas; }
    QTabWidget *paginasDaNota() const { return m_paginasDaNota; }
    QButtonGroup *finalidade() const { return m_finalidade; }
    QPushButton *btnGerar() const { return m_gerar; }
    QPushButton *btnEnviar() const { return m_enviar; }
    LinhasDoArquivo *linhas() const { return m_linhas; }
    QString arquivoSalvo() const { return m_caminho; }
    // The text of a field of the lower pages, by its object name.
    QString campo(const char *nome) const;
    bool ocupada() const;

public slots:
    void carregaLista();
    void filtraLista();
    void mostraNota();
    void gerarArquivo();
    void enviarArquivo();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *paginaConsulta();
    QWidget *paginaArquivo();
    QWidget *paginasDaNotaSelecionada();
    // "Arquivo salvo na pasta: " and the file, then whether to open its folder.
    void perguntaAbrirPastaDaNota();

    FormPrincipal *m_owner;
    QList<declaracoes::NotaListada> m_doPeriodo; // as read
    QList<declaracoes::NotaListada> m_notas;     // as listed
    QComboBox *m_filtro = nullptr;
    QLineEdit *m_consulta = nullptr;
    QDateEdit *m_dtInicial = nullptr;
    QDateEdit *m_dtFinal = nullptr;
    QLabel *m_listados = nullptr;
    QTableWidget *m_grade = nullptr;
    QTableWidget *m_produtos = nullptr;
    QTabWidget *m_paginas = nullptr;
    QTabWidget *m_paginasDaNota = nullptr;
    QButtonGroup *m_finalidade = nullptr;
    QLineEdit *m_cnpj = nullptr;
    QPushButton *m_gerar = nullptr;
    QPushButton *m_enviar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QProgressBar *m_barra = nullptr;
    GeracaoNaJanela *m_geracao = nullptr;
    LinhasDoArquivo *m_linhas = nullptr;
    QListView *m_memo = nullptr;
    QString m_caminho;
};

} // namespace orvel::gui
