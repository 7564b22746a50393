#pragma once

#include "JanelaDeLista.h"
#include "cadastros/CadastroCTe.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace orvel::gui {

// "Conhecimento de Transporte": the freight documents taken in a period.
class TfrmCTe : public JanelaDeLista {
    Q_OBJECT
public:
    explicit TfrmCTe(FormPrincipal *owner);
    ~TfrmCTe() override;

    const QList<cadastros::LinhaCTe> &linhas() const { return m_linhas; }

protected:
    Entrega carrega(Database &db, const Period &periodo) override;
    QStringList colunas() const override;
    int quantasLinhas() const override { return int(m_linhas.size()); }
    QString celula(int linha, int coluna) const override;
    bool alinhaDireita(int coluna) const override;
    QStringList tiposDeBusca() const override;
    QStringList valoresDeBusca(int tipo) const override;
    QString textoInicial(int tipo) const override;
    std::function<bool(int)> filtro(int tipo, const QString &valor) const override;
    void novo() override;
    void edita(int linha) override;
    void exclui(int linha) override;

private:
    QList<cadastros::LinhaCTe> m_linhas;
};

// "Dados do Conhecimento de Transporte": one document, new or edited.
class TfrmDadosCTe : public QDialog {
    Q_OBJECT
public:
    // Edit mode when `cte` is given.
    TfrmDadosCTe(FormPrincipal *owner, const std::optional<cadastros::CTe> &cte, QWidget *parent = nullptr);

    QComboBox *participante() const { return m_participante; }
    QLineEdit *campo(const char *nome) const;
    QComboBox *lista(const char *nome) const;

    // The document as typed.
    cadastros::CTe documento() const;

public slots:
    void salvar();
    void importarXml();
    // Fills the form from one CT-e XML file.
    void importaArquivo(const QString &caminho);

private:
    void monta();
    void preenche(const cadastros::CTe &cte);
    void trocaModelo();
    void atualizaMarcador(QWidget *campo);
    void focaCampo(cadastros::CampoCTe campo);

    FormPrincipal *m_owner;
    bool m_novo;
    QComboBox *m_participante = nullptr;
    QComboBox *m_origem = nullptr;
    QDateEdit *m_emissao = nullptr;
    QDateEdit *m_aquisicao = nullptr;
    QPushButton *m_importar = nullptr;
};

} // namespace orvel::gui
