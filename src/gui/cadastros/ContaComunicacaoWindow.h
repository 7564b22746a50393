#pragma once

#include "JanelaDeDados.h"
#include "JanelaDeLista.h"
#include "cadastros/CadastroContaComunicacao.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace orvel::gui {

class TfrmDadosContaComunicacao;

// "Nota fiscal de serviço de comunicação ou telecomunicação": every
// communication bill received.
class TfrmContaComunicacao : public JanelaDeLista {
    Q_OBJECT
public:
    explicit TfrmContaComunicacao(FormPrincipal *owner);
    ~TfrmContaComunicacao() override;

    const QList<cadastros::LinhaContaComunicacao> &linhas() const { return m_linhas; }
    // The data window open from this list, if any.
    TfrmDadosContaComunicacao *dados() const { return m_dados; }

protected:
    Entrega carrega(Database &db, const Period &periodo) override;
    QStringList colunas() const override;
    int quantasLinhas() const override { return int(m_linhas.size()); }
    QString celula(int linha, int coluna) const override;
    bool alinhaDireita(int coluna) const override;
    bool porPeriodo() const override { return false; }
    QStringList tiposDeBusca() const override;
    QStringList valoresDeBusca(int tipo) const override;
    QString textoInicial(int tipo) const override;
    std::function<bool(int)> filtro(int tipo, const QString &valor) const override;
    void novo() override;
    void edita(int linha) override;
    void exclui(int linha) override;

private:
    void abreDados(const std::optional<cadastros::ContaComunicacao> &conta);

    QList<cadastros::LinhaContaComunicacao> m_linhas;
    QPointer<TfrmDadosContaComunicacao> m_dados;
};

// "Dados da nota fiscal de serviço de comunicação ou telecomunicação": one
// bill, new or edited. Emits `salvo` after a save, then closes.
class TfrmDadosContaComunicacao : public JanelaDeDados {
    Q_OBJECT
public:
    // Edit mode when `conta` is given.
    TfrmDadosContaComunicacao(FormPrincipal *owner, const std::optional<cadastros::ContaComunicacao> &conta,
                              QWidget *parent = nullptr);
    QDateEdit *emissao() const { return m_emissao; }
    QDateEdit *entrada() const { return m_entrada; }

    // The bill as typed.
    cadastros::ContaComunicacao conta() const;

public slots:
    void salvar();

private:
    void monta();
    void preenche(const cadastros::ContaComunicacao &conta);
    bool vazio(const QWidget *campo) const override;
    QWidget *campoDe(cadastros::CampoComunicacao campo) const;
    void emissaoAlterada();
    void entradaAlterada();

    // What an edit keeps of the row that the window does not show.
    cadastros::ContaComunicacao m_original;
    QDateEdit *m_emissao = nullptr;
    QDateEdit *m_entrada = nullptr;
    bool m_ajustandoDatas = false;
};

} // namespace orvel::gui
