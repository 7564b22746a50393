#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace orvel::gui {

class FormPrincipal;
class ModeloDeGrade;

// The common record window: a page "Consulta em &Lista" (filter kind, filter
// text, grid of the records found), a data page with the fields of the
// current record, and the button bar "&Novo", "&Salvar", "&Alterar",
// "&Excluir", the four moves, "&Imprimir", "Sai&r" and "&Cancelar".
//
// The window is in one of three states: browsing (fields read-only), a new
// record or a change (only "&Salvar" and "&Cancelar" act, and the list page
// cannot be entered). New, change and delete ask the rights "N", "A" and "E"
// of the window's option (none asked when the option is 0).
//
// Each record window supplies its rows, the grid's cells, the filling and
// emptying of its fields, and its save and delete; the filter is bound by
// the registration underneath, never placed into SQL here.
class TFrmMdCadastro : public QDialog {
    Q_OBJECT
public:
    enum Estado { Navegando = 1, Incluindo = 2, Alterando = 4 };

    TFrmMdCadastro(FormPrincipal *owner, int opcao, QWidget *parent = nullptr);

    int Status() const { return m_status; }
    QTabWidget *paginas() const { return m_paginas; }
    QWidget *paginaLista() const { return m_paginaLista; }
    QWidget *paginaDados() const { return m_paginaDados; }
    QComboBox *CmbConsulta() const { return m_cmbConsulta; }
    QLineEdit *EdtConsulta() const { return m_edtConsulta; }
    QTableView *grade() const { return m_grade; }
    // The button of that object name ("BtnMdNovo", "BtnMdSalvar", ...).
    QPushButton *botao(const char *nome) const;
    // The record of the grid's current line; -1 when none.
    int linhaAtual() const;
    void setLinhaAtual(int linha);

public slots:
    void BtnMdNovoClick();
    void BtnMdSalvarClick();
    void BtnMdAlterarClick();
    void BtnMdExcluirClick();
    void BtnMdPrimeiroClick();
    void BtnMdProximoClick();
    void BtnMdAnteriorClick();
    void BtnMdUltimoClick();
    void BtnMdImprimirClick();
    void BtnMdCancelarClick();
    // Reads the records again with the filter, keeping the current line.
    void atualizaLista();
    void mostraLista();
    void mostraDados();

protected:
    // What a save or a delete came to.
    enum class Resultado {
        Feito,    // saved or deleted: back to browsing
        Recusado, // a check refused it: the fields stay as typed
        Falhou,   // the database failed: the change is cancelled
    };

    // Builds the pages and the buttons; the subclass calls it first in its
    // constructor, then fills `paginaDados()` and `barraDoFiltro()`, then
    // calls `inicia()`.
    void monta(const QString &tituloDados);
    // Runs the first list, read-only fields, browsing.
    void inicia();
    // The row above the grid with the filter; a window may add its own.
    QHBoxLayout *barraDoFiltro() const { return m_barraDoFiltro; }
    FormPrincipal *owner() const { return m_owner; }
    // The server's date (the workstation's when the server cannot answer).
    QDate hojeNoServidor() const;
    void cancelaEdicao();

    virtual QStringList tiposDeFiltro() const = 0;
    virtual QStringList colunas() const = 0;
    // Reads the records of the filter (throws on a database error).
    virtual void carregaLista() = 0;
    virtual int quantasLinhas() const = 0;
    virtual QString celula(int linha, int coluna) const = 0;
    virtual bool alinhaDireita(int coluna) const { Q_UNUSED(coluna) return false; }
    virtual bool colunaOculta(int coluna) const { Q_UNUSED(coluna) return false; }
    // The line to show after the list was read again: by default the one
    // that was current (a window returns to the record it just saved).
    virtual int linhaAposRecarregar(int anterior) { return anterior; }
    // Fills the fields from a record (-1: none to show).
    virtual void mostraRegistro(int linha) = 0;
    // Empties the fields for a new record.
    virtual void limpaRegistro() = 0;
    // Read-only outside a new record or a change. By default every edit of
    // the data page (except those with the property "sempreSomenteLeitura")
    // turns read-only and every list, date, button and grid is disabled.
    virtual void habilitaCampos(bool habilita);
    // After "&Alterar" entered the changing state.
    virtual void aoAlterar() {}
    virtual Resultado salvaRegistro(bool novo) = 0;
    virtual Resultado excluiRegistro(int linha) = 0;
    virtual void imprime() {}

private:
    bool permite(const char *direito);
    void mudaEstado(int status);
    void atualizaBotoes();
    void vaiPara(int linha);
    void trocouPagina(int pagina);

    FormPrincipal *m_owner;
    int m_opcao;
    int m_status = Navegando;
    QTabWidget *m_paginas = nullptr;
    QWidget *m_paginaLista = nullptr;
    QWidget *m_paginaDados = nullptr;
    QComboBox *m_cmbConsulta = nullptr;
    QLineEdit *m_edtConsulta = nullptr;
    QTableView *m_grade = nullptr;
    QHBoxLayout *m_barraDoFiltro = nullptr;
    ModeloDeGrade *m_modelo = nullptr;
    bool m_iniciada = false;

    friend class ModeloDeGrade;
};

} // namespace orvel::gui
