#pragma once

#include "JanelaDeDados.h"
#include "JanelaDeLista.h"
#include "cadastros/CadastroContaFornecimento.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace orvel::gui {

class TFormDadosTbFornecimento;

// "Registro de Conta de Energia, Gás e Água": the bills taken in a period.
class TFrmRegistroConta : public JanelaDeLista {
    Q_OBJECT
public:
    explicit TFrmRegistroConta(FormPrincipal *owner);
    ~TFrmRegistroConta() override;

    const QList<cadastros::ContaFornecimento> &linhas() const { return m_linhas; }
    TFormDadosTbFornecimento *dados() const { return m_dados; }

protected:
    Entrega carrega(Database &db, const Period &periodo) override;
    QStringList colunas() const override;
    int quantasLinhas() const override { return int(m_linhas.size()); }
    QString celula(int linha, int coluna) const override;
    bool alinhaDireita(int coluna) const override { return coluna == 3; }
    Period periodoInicial() const override;
    bool buscaComValor() const override { return false; }
    QStringList tiposDeBusca() const override;
    QStringList valoresDeBusca(int) const override { return {}; }
    std::function<bool(int)> filtro(int tipo, const QString &valor) const override;
    void novo() override;
    void edita(int linha) override;
    void exclui(int linha) override;

private:
    void abreDados(const std::optional<cadastros::ContaFornecimento> &conta);

    QList<cadastros::ContaFornecimento> m_linhas;
    QPointer<TFormDadosTbFornecimento> m_dados;
};

// "Dados da Conta de Energia, Água, Gás": one bill, new or edited. Typing
// "*" in the CFOP opens the CFOP lookup. Emits `salvo` after a save, then
// closes.
class TFormDadosTbFornecimento : public JanelaDeDados {
    Q_OBJECT
public:
    // Edit mode when `conta` is given.
    TFormDadosTbFornecimento(FormPrincipal *owner, const std::optional<cadastros::ContaFornecimento> &conta,
                             QWidget *parent = nullptr);
    QDateEdit *emissao() const { return m_emissao; }
    QDateEdit *entrada() const { return m_entrada; }

    // The bill as typed.
    cadastros::ContaFornecimento conta() const;

public slots:
    void salvar();
    // Opens the CFOP lookup for the CFOP field.
    void consultaCfop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void monta();
    void preenche(const cadastros::ContaFornecimento &conta);
    void trocaTipoDeConta();
    bool vazio(const QWidget *campo) const override;
    QWidget *campoDe(cadastros::CampoFornecimento campo) const;

    qint64 m_id = 0;
    QDateEdit *m_emissao = nullptr;
    QDateEdit *m_entrada = nullptr;
};

} // namespace orvel::gui
