#pragma once

#include "TFrmMdCadastro.h"
#include "cadastros/CadastroPlanoContas.h"

class QDateEdit;
class QTableWidget;

namespace orvel::gui {

// "Registro 0500 Plano de Contas Contábeis": the chart of accounts of the
// PIS/COFINS file and the CFOPs booked to each account.
class TfrmRegistro0500 : public TFrmMdCadastro {
    Q_OBJECT
public:
    explicit TfrmRegistro0500(FormPrincipal *owner, QWidget *parent = nullptr);

    const QList<cadastros::ContaContabil> &contas() const { return m_contas; }
    QLineEdit *campo(const char *nome) const;
    QComboBox *lista(const char *nome) const;
    QTableWidget *gradeCfop() const { return m_gradeCfop; }
    // The account as the fields hold it.
    cadastros::ContaContabil contaDigitada() const;

public slots:
    // Looks the CFOP's description up ("Descrição do CFOP").
    void edtCfopExit();
    void btnAddClick();
    void gradeCfopDuploClique(int linha);

protected:
    void showEvent(QShowEvent *event) override;

    QStringList tiposDeFiltro() const override;
    QStringList colunas() const override;
    void carregaLista() override;
    int quantasLinhas() const override { return int(m_contas.size()); }
    QString celula(int linha, int coluna) const override;
    bool colunaOculta(int coluna) const override { return coluna == 0; }
    int linhaAposRecarregar(int anterior) override;
    void mostraRegistro(int linha) override;
    void limpaRegistro() override;
    Resultado salvaRegistro(bool novo) override;
    Resultado excluiRegistro(int linha) override;
    void imprime() override;

private:
    void montaDados();
    void poeCfops(const QList<cadastros::CfopDaConta> &cfops);
    cadastros::CadastroPlanoContas cadastro() const;

    QList<cadastros::ContaContabil> m_contas;
    QDateEdit *m_dtInclusao = nullptr;
    QTableWidget *m_gradeCfop = nullptr;
    bool m_abriu = false;
    qint64 m_idMostrar = 0;
};

} // namespace orvel::gui
