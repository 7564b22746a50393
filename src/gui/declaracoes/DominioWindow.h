#pragma once

#include "declaracoes/ExportacaoDominio.h"

#include <QWidget>
#include <array>

class QDateEdit;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace orvel::gui {

class FormPrincipal;
class GeracaoNaJanela;
class LinhasDoArquivo;

// "Gera arquivos para o software da Domínio": the period and the company
// code ("Gerar arquivo"), the file as saved ("Arquivo Gerado") and the
// company code with its default accounts ("Cadastro de Contas"). The file
// is generated off the user-interface thread on a connection of its own.
class TFormDominio : public QWidget {
    Q_OBJECT
public:
    explicit TFormDominio(FormPrincipal *owner);

    QTabWidget *paginas() const { return m_paginas; }
    QDateEdit *dtInicial() const { return m_dtInicial; }
    QDateEdit *dtFinal() const { return m_dtFinal; }
    QLineEdit *edtCodigoEmpresa() const { return m_codigoEmpresa; }
    QLineEdit *edtEmpresa() const { return m_empresa; }
    QLineEdit *edtConta(declaracoes::ContasDominio::Tipo tipo) const { return m_contas[tipo - 1]; }
    QPushButton *btnGerar() const { return m_gerar; }
    QListView *memo() const { return m_memo; }
    LinhasDoArquivo *linhas() const { return m_linhas; }
    bool gerando() const;

public slots:
    void gerarArquivo();
    void salvarArquivo();
    void salvarContas();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *paginaGerar();
    QWidget *paginaArquivo();
    QWidget *paginaContas();
    void carregaContas();
    void gerado(const QString &caminho);

    FormPrincipal *m_owner;
    QTabWidget *m_paginas = nullptr;
    QDateEdit *m_dtInicial = nullptr;
    QDateEdit *m_dtFinal = nullptr;
    QLineEdit *m_codigoEmpresa = nullptr;
    QPushButton *m_gerar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QProgressBar *m_barra = nullptr;
    GeracaoNaJanela *m_geracao = nullptr;
    LinhasDoArquivo *m_linhas = nullptr;
    QListView *m_memo = nullptr;
    QLineEdit *m_empresa = nullptr;
    std::array<QLineEdit *, 5> m_contas{};
    QString m_texto; // the file as generated, for "Salvar"
    QString m_caminho;
    bool m_maximizado = false;
};

} // namespace orvel::gui
