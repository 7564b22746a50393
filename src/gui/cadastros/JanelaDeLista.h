#pragma once

#include "JanelaDeDados.h"
#include "db/Database.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

namespace orvel::gui {

class FormPrincipal;
class ModeloDeGrade;
class FiltroDaLista;

// The list window every registration and query window shares: the period
// pickers and "Buscar", a search kind and value with "Buscar" and "Voltar",
// new and delete buttons, and the grid (double click edits).
//
// The period's rows are read on a thread of their own, on a connection of
// their own, and handed to the window when complete; the search is a C++
// predicate over the loaded rows, never text placed in SQL. New, edit and
// delete follow the rights of the menu option (none asked when it is 0).
//
// A subclass owns its rows: it reads them in `carrega` (off the window's
// thread: no widget, no member of the window there), takes them in
// `recebe`, and answers for the grid by row index.
class JanelaDeLista : public QDialog {
    Q_OBJECT
public:
    JanelaDeLista(FormPrincipal *owner, int opcao, QWidget *parent = nullptr);
    ~JanelaDeLista() override;

    QDateEdit *dtIni() const { return m_dtIni; }
    QDateEdit *dtFim() const { return m_dtFim; }
    QComboBox *tipoDeBusca() const { return m_tipo; }
    QComboBox *valorDeBusca() const { return m_valor; }
    QTableView *grade() const { return m_grade; }
    QPushButton *botaoNovo() const { return m_novo; }
    QPushButton *botaoExcluir() const { return m_excluir; }
    // Rows shown after the filter.
    int linhasVisiveis() const;
    // True while the period's rows are being read.
    bool carregando() const { return m_carregando; }

public slots:
    // Reloads the period, keeping the search.
    void recarrega();
    void aplicaBusca();
    void removeBusca();

protected:
    // Called once by the subclass's constructor after its own set-up.
    void monta();

    // What the rows of the period are, read on a worker thread from `db`;
    // the returned function runs on the window's thread and takes them.
    using Entrega = std::function<void()>;
    virtual Entrega carrega(Database &db, const Period &periodo) = 0;
    virtual QStringList colunas() const = 0;
    virtual int quantasLinhas() const = 0;
    virtual QString celula(int linha, int coluna) const = 0;
    virtual bool alinhaDireita(int coluna) const { Q_UNUSED(coluna) return false; }

    // Whether the rows are read by a period (the pickers and their "Buscar"
    // show), and the period shown at opening (the current month).
    virtual bool porPeriodo() const { return true; }
    virtual Period periodoInicial() const;
    // Whether a search takes a value; without one, choosing a kind applies
    // it at once.
    virtual bool buscaComValor() const { return true; }

    virtual QStringList tiposDeBusca() const = 0;
    // Values offered for a kind; empty for free text (then `textoInicial`).
    virtual QStringList valoresDeBusca(int tipo) const = 0;
    virtual QString textoInicial(int tipo) const { Q_UNUSED(tipo) return {}; }
    // The predicate of a search, or empty to show every row.
    virtual std::function<bool(int linha)> filtro(int tipo, const QString &valor) const = 0;

    virtual void novo() = 0;
    // A double click opens the row with this right of the option (a query
    // window opens it to view with "V", and its dialog asks "A" to save).
    virtual const char *direitoDeAbrir() const { return "A"; }
    virtual void edita(int linha) = 0;
    virtual void exclui(int linha) = 0;

    // Waits for a reading still running; the subclass's destructor calls it,
    // since the reading calls its `carrega`.
    void terminaLeituras();

    // Shows the list's data window: the one open already, or a new one made
    // by `cria`; its save reloads the list.
    template <typename Dados>
    void mostraDados(QPointer<Dados> &aberta, const std::function<Dados *()> &cria)
    {
        if (!aberta) {
            aberta = cria();
            aberta->setAttribute(Qt::WA_DeleteOnClose);
            connect(aberta, &JanelaDeDados::salvo, this, &JanelaDeLista::recarrega);
        }
        aberta->showNormal();
        aberta->raise();
        aberta->activateWindow();
    }

    FormPrincipal *owner() const { return m_owner; }
    bool permite(const char *direito) const;
    // The row of the grid's current line, -1 when none.
    int linhaAtual() const;
    void mostraErro(std::exception_ptr erro);

private:
    void refazBusca();
    void trocaTipo(int tipo);
    void mideColunas();

    FormPrincipal *m_owner;
    int m_opcao;
    QDateEdit *m_dtIni = nullptr;
    QDateEdit *m_dtFim = nullptr;
    QComboBox *m_tipo = nullptr;
    QComboBox *m_valor = nullptr;
    QPushButton *m_novo = nullptr;
    QPushButton *m_excluir = nullptr;
    QTableView *m_grade = nullptr;
    ModeloDeGrade *m_modelo = nullptr;
    FiltroDaLista *m_filtrado = nullptr;
    bool m_carregando = false;
    bool m_larguras = false;
    int m_geracao = 0;
    // The search in force: kind and value (-1 when none).
    int m_tipoAplicado = -1;
    QString m_valorAplicado;

    friend class ModeloDeGrade;
    friend class FiltroDaLista;
};

} // namespace orvel::gui
