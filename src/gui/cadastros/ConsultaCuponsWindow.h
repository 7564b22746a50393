#pragma once

#include "cadastros/ConsultaCupons.h"

#include <QGroupBox>
#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orvel::gui {

class FormPrincipal;

// One level of the coupon query: its filter kind and text, "Buscar" and
// "Voltar", and its grid. Filters act on the rows already read.
class NivelDeCupons : public QGroupBox {
    Q_OBJECT
public:
    // `buscar` and `voltar`: the captions of the level's two buttons, each
    // with its own Alt letter.
    NivelDeCupons(const QString &titulo, const QStringList &tipos, const QStringList &colunas,
                  const QString &buscar, const QString &voltar);

    QComboBox *tipo() const { return m_tipo; }
    QLineEdit *texto() const { return m_texto; }
    QPushButton *buscar() const { return m_buscar; }
    QPushButton *voltar() const { return m_voltar; }
    QTableWidget *grade() const { return m_grade; }

    // Shows the rows (one list of cell texts each, a row's place in the grid
    // being its place in the list it came from), the filtered ones hidden.
    void mostra(const QList<QStringList> &linhas);
    // The place of the current row in that list, -1 when none shows.
    int linhaAtual() const;
    // The filter of a kind and text: nothing when the text does not convert,
    // so that the level keeps the filter it had.
    std::function<std::optional<std::function<bool(int)>>(int tipo, const QString &texto)> criaFiltro;

signals:
    void linhaMudou();

private:
    void aplicaFiltro();
    void removeFiltro();

    QComboBox *m_tipo = nullptr;
    QLineEdit *m_texto = nullptr;
    QPushButton *m_buscar = nullptr;
    QPushButton *m_voltar = nullptr;
    QTableWidget *m_grade = nullptr;
    std::function<bool(int)> m_filtro;
};

// "Consulta de cupons fiscais": the period's printers, their Z-reductions,
// the partial totals of the chosen reduction and the items sold under the
// chosen total. Read only.
class TfrmConsultaCupons : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConsultaCupons(FormPrincipal *owner, const QDate &hoje = QDate::currentDate());

    QDateEdit *dtIni() const { return m_dtIni; }
    QDateEdit *dtFim() const { return m_dtFim; }
    NivelDeCupons *ecfs() const { return m_nivelEcfs; }
    NivelDeCupons *reducoes() const { return m_nivelReducoes; }
    NivelDeCupons *totalizadores() const { return m_nivelTotais; }
    NivelDeCupons *itens() const { return m_nivelItens; }

public slots:
    void buscar();

private:
    void carregaReducoes();
    void carregaTotalizadores();
    void carregaItens();
    Period periodo() const;
    template <typename F>
    void tenta(F &&f);

    FormPrincipal *m_owner;
    QDateEdit *m_dtIni = nullptr;
    QDateEdit *m_dtFim = nullptr;
    NivelDeCupons *m_nivelEcfs = nullptr;
    NivelDeCupons *m_nivelReducoes = nullptr;
    NivelDeCupons *m_nivelTotais = nullptr;
    NivelDeCupons *m_nivelItens = nullptr;
    QList<cadastros::EcfDaConsulta> m_ecfs;
    QList<cadastros::ReducaoDaConsulta> m_reducoes;
    QList<cadastros::TotalizadorDaConsulta> m_totais;
    QList<cadastros::ItemDeCupom> m_itens;
};

} // namespace orvel::gui
