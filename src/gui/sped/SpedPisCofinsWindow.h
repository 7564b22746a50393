#pragma once

#include "sped/common/GeracaoSped.h"
#include "sped/piscofins/SpedPisCofinsParams.h"

#include <QDate>
#include <QList>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListView;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace orvel::gui {

class FormPrincipal;
class GeracaoNaJanela;
class LinhasDoArquivo;

// "SPED Contribuições": the parameters of the PIS/COFINS file, its
// generation, the generated file, and the two CFOP lists that steer it.
class TfrmSpedPisCofins_ : public QWidget {
    Q_OBJECT
public:
    TfrmSpedPisCofins_(FormPrincipal *owner, const QDate &hoje = QDate::currentDate());

    enum Pagina { GerarEfd, Parametros, ArquivoGerado };

    QTabWidget *paginas() const { return m_pages; }
    QComboBox *combo(const QString &name) const;
    QDateEdit *dtmes() const { return m_inicio; }
    QDateEdit *dtFIM() const { return m_fim; }
    QLineEdit *edtEscrituracaoAnterior() const { return m_recibo; }
    QLineEdit *edtCfopPar() const { return m_edtGeradores; }
    QLineEdit *edtCfopPar2() const { return m_edtZeradores; }
    QListWidget *lstCfopPar() const { return m_geradores; }
    QListWidget *lstCfopPar2() const { return m_zeradores; }
    QPushButton *btnSalvarPar() const { return m_salvarPar; }
    QPushButton *btnSalvarArquivo() const { return m_salvarArquivo; }
    QProgressBar *barraStatus() const { return m_barra; }
    LinhasDoArquivo *linhasDoArquivo() const { return m_linhas; }
    QString arquivoGerado() const { return m_arquivo; }
    bool gerando() const;

    // The parameters as the window holds them (the regime's values read
    // from the company).
    sped::piscofins::SpedPisCofinsParams parametros() const;

public slots:
    void gerar();
    void cancelar();
    void salvar();
    void adicionaGerador();
    void adicionaZerador();
    void removeGerador();
    void removeZerador();
    void salvaParametros();
    void corrigeReducoesZ();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *paginaGerar();
    QWidget *paginaParametros();
    QWidget *paginaArquivo();
    void tipoAlterado(int index);
    void paginaAlterada(int index);
    void carregaListas();
    void gerado(const sped::ArquivoGerado &arquivo);

    FormPrincipal *m_owner;
    QTabWidget *m_pages = nullptr;
    QComboBox *m_tipo = nullptr;
    QDateEdit *m_inicio = nullptr;
    QDateEdit *m_fim = nullptr;
    QComboBox *m_situacao = nullptr;
    QComboBox *m_atividade = nullptr;
    QLineEdit *m_recibo = nullptr;
    QComboBox *m_apropriacao = nullptr;
    QComboBox *m_criterio = nullptr;
    QComboBox *m_dataNfce = nullptr;
    QPushButton *m_gerar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QProgressBar *m_barra = nullptr;
    QLineEdit *m_edtGeradores = nullptr;
    QLineEdit *m_edtZeradores = nullptr;
    QListWidget *m_geradores = nullptr;
    QListWidget *m_zeradores = nullptr;
    QPushButton *m_salvarPar = nullptr;
    QPushButton *m_salvarArquivo = nullptr;
    QListView *m_memo = nullptr;
    LinhasDoArquivo *m_linhas = nullptr;
    QString m_arquivo;
    int m_paginaAtual = GerarEfd;
    bool m_maximizouAoGerar = false;
    GeracaoNaJanela *m_geracao = nullptr;
};

} // namespace orvel::gui
