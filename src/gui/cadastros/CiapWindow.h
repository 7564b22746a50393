#pragma once

#include "cadastros/CadastroCiap.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;

namespace orvel::gui {

class FormPrincipal;
class ModeloCiap;
class FiltroCiapModelo;

// "Controle Ciap": the fixed assets whose ICMS is credited in monthly
// instalments, their data and their schedule. The window holds no SQL: the
// CIAP registration loads, checks and saves.
class TfrmControleCiap : public QDialog {
    Q_OBJECT
public:
    explicit TfrmControleCiap(FormPrincipal *owner);
    ~TfrmControleCiap() override;

    QTabWidget *abas() const { return m_abas; }
    QTableView *grade() const { return m_grade; }
    QTableWidget *parcelas() const { return m_parcelas; }
    QComboBox *lista(const char *nome) const;
    QLineEdit *campo(const char *nome) const;
    QPushButton *botao(const char *nome) const;
    bool editando() const { return m_editando; }
    // Rows of the list after the filter.
    int linhasVisiveis() const;
    // Selects the list's row of that asset code; false when it is not shown.
    bool selecionaBem(qint64 codigo);

    // The asset as the window holds it.
    cadastros::TControleCiap bem() const;

public slots:
    void btnNovoClick();
    void btnAlterarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnExcluirClick();
    void recarrega();
    // The filter, at once (the value box runs it half a second after the
    // last key).
    void aplicaFiltro();
    // What leaving these fields does.
    void edtNotaExit();
    void edtMesInicialExit();
    void edtCodigoChange();

private:
    void monta();
    QWidget *montaConsulta();
    QWidget *montaDados();
    QWidget *montaMovimentacao();
    void defineEdicao(bool editando, bool novo);
    void limpa();
    void preenche(const cadastros::TControleCiap &b);
    void mostraCronograma();
    void mostraItem();
    void atualizaCredito();
    void trocaAba(int aba);
    void trocaFiltro(int tipo);
    bool salva();
    std::optional<qint64> codigoSelecionado() const;
    void carregaSelecionado();
    void focaCampo(cadastros::CampoCiap campo);

    FormPrincipal *m_owner;
    QTabWidget *m_abas = nullptr;
    QTableView *m_grade = nullptr;
    ModeloCiap *m_modelo = nullptr;
    FiltroCiapModelo *m_filtrado = nullptr;
    QTableWidget *m_parcelas = nullptr;
    QPlainTextEdit *m_funcao = nullptr;
    QRadioButton *m_bem = nullptr;
    QRadioButton *m_componente = nullptr;
    QTimer *m_esperaFiltro = nullptr;
    QTimer *m_esperaCodigo = nullptr;
    QList<cadastros::ItemCiap> m_itens;
    QList<cadastros::ParcelaCiap> m_cronograma;
    // The movements as loaded, while the schedule is not spread again: they
    // are saved as they were (with the chosen type), so that a save without
    // changes keeps the operation's ICMS, freight and differential.
    std::optional<QList<cadastros::TMovimento>> m_movimentosCarregados;
    bool m_editando = false;
    bool m_novo = false;
    bool m_trocandoAba = false;
    int m_abaAnterior = 0;
};

} // namespace orvel::gui
