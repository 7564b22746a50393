#pragma once

#include "sped/fiscal/SpedFiscalParams.h"
#include "sped/common/GeracaoSped.h"

#include <QDate>
#include <QList>
#include <atomic>
#include <memory>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace orvel::gui {

class FormPrincipal;
class AchadosModel;
class GeracaoNaJanela;
class LinhasDoArquivo;

// "SPED Fiscal": the block 1 questionnaire, the file's parameters, the
// register 1601 totals, the generation and the generated file.
class TfrmSpedFiscal : public QWidget {
    Q_OBJECT
public:
    TfrmSpedFiscal(FormPrincipal *owner, const QDate &hoje = QDate::currentDate());
    ~TfrmSpedFiscal() override;

    enum Pagina { ConfiguracaoInicial, GerarEfd, Registro1601, ArquivoGerado };

    QTabWidget *paginas() const { return m_pages; }
    QComboBox *combo(const QString &name) const;
    QDateEdit *dtInicial() const { return m_inicio; }
    QDateEdit *dtFinal() const { return m_fim; }
    QDateEdit *dtMesReferencia() const { return m_mesReferencia; }
    QButtonGroup *rgInventario() const { return m_inventario; }
    QGroupBox *grupoInventario() const { return m_grupoInventario; }
    QListWidget *clbTipoProduto() const { return m_tipos; }
    QTableWidget *sgParticipantes() const { return m_grade; }
    QLineEdit *edtVenda() const { return m_venda; }
    QLineEdit *edtServico() const { return m_servico; }
    QLineEdit *edtBaixas() const { return m_baixas; }
    QListView *memo() const { return m_memo; }
    LinhasDoArquivo *linhasDoArquivo() const { return m_linhas; }
    QProgressBar *barraStatus() const { return m_barra; }
    QString arquivoGerado() const { return m_arquivo; }
    QTableView *gradeVerificacao() const { return m_gradeVerificacao; }
    AchadosModel *achados() const { return m_achados; }
    QLabel *resumoVerificacao() const { return m_resumoVerificacao; }
    bool verificando() const { return m_verificando; }
    bool gerando() const;

    // The parameters as the window holds them.
    sped::fiscal::SpedFiscalParams parametros() const;

public slots:
    void salvaQuestionario();
    void adicionaParticipante();
    void importa1601();
    void gerarArquivo();
    void cancelar();
    void salvar();
    // Pop-up "Corrige R3, R4, R5": the printers' day data of the period.
    void corrigeReducoesZ();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *paginaConfiguracao();
    QWidget *paginaGerar();
    QWidget *pagina1601();
    QWidget *paginaArquivo();
    void carregaQuestionario();
    void dataAlterada();
    void inventarioAlterado();
    void paginaAlterada(int index);
    void preencheLinha(int row, const QString &codigo, const QString &nome, const QString &vendas,
                       const QString &servicos, const QString &outros);
    int primeiraLinhaLivre();
    // The row imported before for this participant, else the first free one.
    int linhaImportadaOuLivre(const QString &codigo);
    void excluiLinha(int row);
    QList<sped::fiscal::Linha1601> linhas1601() const;
    void gerado(const sped::ArquivoGerado &arquivo);
    // "Verificar arquivo": the structure check of the generated file, off the
    // user-interface thread; the findings fill the grid.
    void verificarArquivo();
    QWidget *paginaVerificacao();
    void mostraVerificacao(const sped::ResultadoVerificacao &verificacao);
    void vaiParaLinha(const QModelIndex &achado);

    FormPrincipal *m_owner;
    QTabWidget *m_pages = nullptr;
    QList<QComboBox *> m_questionario;
    QComboBox *m_cbx1600 = nullptr;
    QComboBox *m_finalidade = nullptr;
    QDateEdit *m_inicio = nullptr;
    QDateEdit *m_fim = nullptr;
    QComboBox *m_perfil = nullptr;
    QComboBox *m_atividade = nullptr;
    QComboBox *m_dataNfce = nullptr;
    QComboBox *m_saidasPor = nullptr;
    QCheckBox *m_enfoque = nullptr;
    QCheckBox *m_c140 = nullptr;
    QCheckBox *m_apuracaoIcms = nullptr;
    QButtonGroup *m_inventario = nullptr;
    QGroupBox *m_grupoInventario = nullptr;
    QComboBox *m_motivo = nullptr;
    QDateEdit *m_mesReferencia = nullptr;
    QListWidget *m_tipos = nullptr;
    QLineEdit *m_conta = nullptr;
    QComboBox *m_participante = nullptr;
    QComboBox *m_intermediador = nullptr;
    QLineEdit *m_venda = nullptr;
    QLineEdit *m_servico = nullptr;
    QLineEdit *m_baixas = nullptr;
    QTableWidget *m_grade = nullptr;
    QProgressBar *m_barra = nullptr;
    QPushButton *m_gerar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QListView *m_memo = nullptr;
    LinhasDoArquivo *m_linhas = nullptr;
    QString m_arquivo;
    bool m_maximizouAoGerar = false;
    GeracaoNaJanela *m_geracao = nullptr;
    QPushButton *m_verificar = nullptr;
    QTableView *m_gradeVerificacao = nullptr;
    AchadosModel *m_achados = nullptr;
    QLabel *m_resumoVerificacao = nullptr;
    bool m_verificando = false;
    QString m_ultimaVerificacao; // the summary of the last check, for the saved-file message
};

} // namespace orvel::gui
