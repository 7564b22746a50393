#pragma once

#include "JanelaDeLista.h"
#include "cadastros/CorrecaoNotas.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace orvel::gui {

class ModeloDeItens;

// "Consulta de notas": the period's notes above, the selected note's items
// below; a double click opens the note's or the item's dialog.
class TfrmConsultaNotas : public JanelaDeLista {
    Q_OBJECT
public:
    explicit TfrmConsultaNotas(FormPrincipal *owner);
    ~TfrmConsultaNotas() override;

    const QList<cadastros::NotaConsultada> &notas() const { return m_notas; }
    const QList<cadastros::ItemConsultado> &itens() const { return m_itens; }
    QTableView *gradeItens() const { return m_gradeItens; }
    QComboBox *tipoDeBuscaItem() const { return m_tipoItem; }
    QComboBox *valorDeBuscaItem() const { return m_valorItem; }
    int itensVisiveis() const;
    // Selects the note of that grid row (after the filter) and shows its items.
    void selecionaNota(int linhaVisivel);
    // The dialogs a double click opens, as a test drives them.
    void abreNota(int linha);
    void abreItem(int linhaDoItem);

signals:
    // A dialog was opened (the test drives it before it runs).
    void dialogoAberto(QDialog *dialogo);

public slots:
    void aplicaBuscaItem();
    void removeBuscaItem();

protected:
    Entrega carrega(Database &db, const Period &periodo) override;
    QStringList colunas() const override;
    int quantasLinhas() const override { return int(m_notas.size()); }
    QString celula(int linha, int coluna) const override;
    bool alinhaDireita(int coluna) const override;
    QStringList tiposDeBusca() const override;
    QStringList valoresDeBusca(int tipo) const override;
    std::function<bool(int)> filtro(int tipo, const QString &valor) const override;
    void novo() override {}
    void edita(int linha) override { abreNota(linha); }
    void exclui(int linha) override { Q_UNUSED(linha) }
    const char *direitoDeAbrir() const override { return "V"; }

private:
    void mostraItens();
    void montaItens();
    void reseleciona();

    QList<cadastros::NotaConsultada> m_notas;
    QList<cadastros::ItemConsultado> m_itens;
    int m_notaAtual = -1;
    std::optional<cadastros::ChaveDocumento> m_chaveAtual;
    QTableView *m_gradeItens = nullptr;
    ModeloDeItens *m_modeloItens = nullptr;
    QComboBox *m_tipoItem = nullptr;
    QComboBox *m_valorItem = nullptr;
};

// "Alteração de Devedor / Credor": another participant for a note.
class TfrmAlteraParticipante : public QDialog {
    Q_OBJECT
public:
    TfrmAlteraParticipante(FormPrincipal *owner, const cadastros::NotaConsultada &nota, QWidget *parent);

    QListWidget *lista() const { return m_lista; }
    // The participant confirmed (a code other than the note's), if any.
    std::optional<QPair<qint64, QString>> escolhido() const { return m_escolhido; }

public slots:
    void confirmar();

private:
    qint64 m_atual;
    QListWidget *m_lista = nullptr;
    QLabel *m_codigo = nullptr;
    std::optional<QPair<qint64, QString>> m_escolhido;
};

// "Dados do documento": the header of a note and what may be corrected.
class TfrmDadosNota : public QDialog {
    Q_OBJECT
public:
    TfrmDadosNota(FormPrincipal *owner, const cadastros::NotaConsultada &nota, QWidget *parent);

    QLineEdit *campo(const char *nome) const;
    QComboBox *modelo() const { return m_modelo; }
    QDateEdit *efetiva() const { return m_efetiva; }
    QPushButton *botaoSalvar() const { return m_salvar; }
    // Puts another participant in the note (as the "..." dialog does).
    void trocaParticipante(qint64 codigo, const QString &nome);
    cadastros::AlteracaoNota alteracao() const;

signals:
    void participanteAberto(TfrmAlteraParticipante *dialogo);

public slots:
    void salvar();
    void escolheParticipante();

private:
    void trocaModelo();

    FormPrincipal *m_owner;
    cadastros::NotaConsultada m_nota;
    qint64 m_cdPessoa;
    QComboBox *m_modelo = nullptr;
    QDateEdit *m_efetiva = nullptr;
    QPushButton *m_salvar = nullptr;
};

// "Dados do item": an item's fiscal data, the previous and next items of
// its note, and the declarant's view of it.
class TfrmDadosItem : public QDialog {
    Q_OBJECT
public:
    TfrmDadosItem(FormPrincipal *owner, const cadastros::NotaConsultada &nota,
                  const QList<cadastros::ItemConsultado> &itens, int atual, QWidget *parent);

    QLineEdit *campo(const char *nome) const;
    QGroupBox *painelDeclarante() const { return m_painel; }
    QPushButton *botaoSalvar() const { return m_salvar; }
    QPushButton *botaoProximo() const { return m_proximo; }
    int atual() const { return m_atual; }
    bool salvou() const { return m_salvou; }
    cadastros::AlteracaoItem alteracao() const;

public slots:
    // True when saved.
    bool salvar();
    void fechar();
    void proximo();
    void anterior();

private:
    void mostra(int indice);
    // Checks the fields and moves to another item (asking to save a change).
    void vaiPara(int indice);
    void verificaAoSair(QLineEdit *campo,
                        const std::function<std::optional<cadastros::ProblemaNota>(cadastros::CorrecaoNotas &)> &verifica);
    void atualizaPainel();
    void recalculaIcms();
    bool podeSair();
    void focaCampo(cadastros::CampoNota campo);
    void reject() override;

    FormPrincipal *m_owner;
    cadastros::NotaConsultada m_nota;
    QList<cadastros::ItemConsultado> m_itens;
    cadastros::ContextoItem m_contexto;
    int m_atual = 0;
    bool m_alterado = false;
    bool m_carregando = false;
    bool m_salvou = false;
    QGroupBox *m_painel = nullptr;
    QPushButton *m_salvar = nullptr;
    QPushButton *m_proximo = nullptr;
    QPushButton *m_anterior = nullptr;
};

} // namespace orvel::gui
