/*
 * Declares the PIS/COFINS generation window: a JanelaDeGeracao with the tab pages named by Pagina,
 * the period and regime fields, and two CFOP lists, each filled from its own line edit. The public
 * accessors hand out the widgets the window builds, and parametros() gathers their values into one
 * SpedPisCofinsParams. The slots generate, add to or remove from either list, save the parameters
 * and correct the Z reductions. The private page builders and index handlers set up and follow the
 * type combo and the tabs.
 */
#pragma once

#include "JanelaDeGeracao.h"
#include "sped/piscofins/SpedPisCofinsParams.h"

#include <QDate>
#include <QList>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;

namespace orvel::gui {

class FormPrincipal;

// "SPED Contribuições": the parameters of the PIS/COFINS file, its
// generation, the generated file with its check, and the two CFOP lists
// that steer it.
class TfrmSpedPisCofins_ : public JanelaDeGeracao {
    Q_OBJECT
public:
    // `hoje` is a default argument, so QDate::currentDate() is evaluated at each call that leaves
    // it out.
    TfrmSpedPisCofins_(FormPrincipal *owner, const QDate &hoje = QDate::currentDate());

    enum Pagina { GerarEfd, Parametros, ArquivoGerado };

    QTabWidget *paginas() const { return m_pages; }
    QComboBox *combo(const QString &name) const;
    // The accessor names differ from the fields: dtmes is the period's start (m_inicio) and dtFIM
    // its end (m_fim).
    QDateEdit *dtmes() const { return m_inicio; }
    QDateEdit *dtFIM() const { return m_fim; }
    QLineEdit *edtEscrituracaoAnterior() const { return m_recibo; }
    // edtCfopPar feeds lstCfopPar (the m_geradores list), and edtCfopPar2 feeds lstCfopPar2 (the
    // m_zeradores list), matching the adiciona/remove slot pairs.
    QLineEdit *edtCfopPar() const { return m_edtGeradores; }
    QLineEdit *edtCfopPar2() const { return m_edtZeradores; }
    QListWidget *lstCfopPar() const { return m_geradores; }
    QListWidget *lstCfopPar2() const { return m_zeradores; }
    QPushButton *btnSalvarPar() const { return m_salvarPar; }

    // The parameters as the window holds them (the regime's values read
    // from the company).
    sped::piscofins::SpedPisCofinsParams parametros() const;

public slots:
    void gerar();
    void adicionaGerador();
    void adicionaZerador();
    void removeGerador();
    void removeZerador();
    void salvaParametros();
    void corrigeReducoesZ();

protected:
    QString entradaNaoSalva() const override;

private:
    QWidget *paginaGerar();
    QWidget *paginaParametros();
    void tipoAlterado(int index);
    void paginaAlterada(int index);
    void carregaListas();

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
    QLineEdit *m_edtGeradores = nullptr;
    QLineEdit *m_edtZeradores = nullptr;
    QListWidget *m_geradores = nullptr;
    QListWidget *m_zeradores = nullptr;
    QPushButton *m_salvarPar = nullptr;
    // Starts on GerarEfd, like the first Pagina value, and holds an index that paginaAlterada
    // receives.
    int m_paginaAtual = GerarEfd;
};

} // namespace orvel::gui
