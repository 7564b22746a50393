/*
 * Declares the SPED Fiscal generation window, a JanelaDeGeracao with four pages named by Pagina.
 * Its block 1 questionnaire, file parameters, inventory choices and register 1601 grid are inputs
 * held as members, and the public getters hand them out by pointer. parametros() gathers those
 * inputs into one SpedFiscalParams. The slots save the questionnaire, add and import participant
 * rows, generate the file and open the reductions correction.
 */
#pragma once

#include "JanelaDeGeracao.h"
#include "sped/fiscal/SpedFiscalParams.h"

#include <QDate>
#include <QList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace orvel::gui {

class FormPrincipal;

// "SPED Fiscal": the block 1 questionnaire, the file's parameters, the
// register 1601 totals, the generation and the generated file.
class TfrmSpedFiscal : public JanelaDeGeracao {
    Q_OBJECT
public:
    // hoje defaults to the current date and is given separately, so the starting date can be set
    // by the caller.
    TfrmSpedFiscal(FormPrincipal *owner, const QDate &hoje = QDate::currentDate());
    ~TfrmSpedFiscal() override;

    // The enumerators take the values 0 to 3 in declaration order.
    enum Pagina { ConfiguracaoInicial, GerarEfd, Registro1601, ArquivoGerado };

    QTabWidget *paginas() const { return m_pages; }
    // Finds a child combo box by its object name, giving null when no child has that name.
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

    // The parameters as the window holds them.
    sped::fiscal::SpedFiscalParams parametros() const;

public slots:
    void salvaQuestionario();
    void adicionaParticipante();
    void importa1601();
    void gerarArquivo();
    // Pop-up "Corrige R3, R4, R5": the printers' day data of the period.
    void corrigeReducoesZ();

protected:
    // Overrides the base class hook that reports input not yet saved.
    QString entradaNaoSalva() const override;

private:
    QWidget *paginaConfiguracao();
    QWidget *paginaGerar();
    QWidget *pagina1601();
    void carregaQuestionario();
    void dataAlterada();
    void inventarioAlterado();
    void paginaAlterada(int index);
    // Fills one participant row of the grid with a code, a name and the three values.
    void preencheLinha(int row, const QString &codigo, const QString &nome, const QString &vendas,
                       const QString &servicos, const QString &outros);
    int primeiraLinhaLivre();
    // The row imported before for this participant, else the first free one.
    int linhaImportadaOuLivre(const QString &codigo);
    void excluiLinha(int row);
    void depoisDaUltimaColuna(int row);
    QList<sped::fiscal::Linha1601> linhas1601() const;
    // The 1600 answer against the 1601 rows; false when the clerk stops.
    bool confirmaRegistro1601(const sped::fiscal::SpedFiscalParams &p);

    // The main form passed to the constructor.
    FormPrincipal *m_owner;
    // The page widgets stay null until the constructor builds the pages.
    QTabWidget *m_pages = nullptr;
    // Holds the combo boxes of the block 1 questionnaire.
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
    // The register 1601 participant grid, which sgParticipantes() returns.
    QTableWidget *m_grade = nullptr;
};

} // namespace orvel::gui
