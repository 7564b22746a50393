#pragma once

#include "cadastros/ValidacaoCadastros.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace orvel::gui {

class FormPrincipal;

// A correction panel over a page: the code of the clicked row, the new text,
// "OK" and "X".
class PainelCorrecao : public QFrame {
    Q_OBJECT
public:
    PainelCorrecao(const QString &rotulo, int maximo, const QString &nome, QWidget *parent);
    QLineEdit *codigo() const { return m_codigo; }
    QLineEdit *texto() const { return m_texto; }
    QPushButton *ok() const { return m_ok; }
    void abre(const QString &codigo, int y);
    void fecha(); // hides and empties both fields

signals:
    void confirmado(const QString &codigo, const QString &texto);

private:
    QLineEdit *m_codigo;
    QLineEdit *m_texto;
    QPushButton *m_ok;
};

// "Programa Validador ORVEL": the faults in the master data, one page per
// list, with the municipality fill, three corrections in place and the
// printed lists.
class TfrmValidacaoCadastros : public QWidget {
    Q_OBJECT
public:
    TfrmValidacaoCadastros(FormPrincipal *owner, const QDate &hoje = QDate::currentDate());

    QTabWidget *paginas() const { return m_paginas; }
    QTableWidget *grade(cadastros::Lista lista) const { return m_grades.at(int(lista)); }
    PainelCorrecao *painel(cadastros::Lista lista) const;
    QGroupBox *grupoSituacao() const { return m_grupoSituacao; }
    QGroupBox *grupoEscopo() const { return m_grupoEscopo; }
    cadastros::Situacao situacao() const;
    bool imprimeTodas() const;

public slots:
    void gerar();
    void imprimir();
    // A double-click on a data row of a page with a correction panel.
    void abreCorrecao(int row, int column);
    void abreCorrecaoEm(QTableWidget *grid, int row, int column);

private:
    QWidget *botoes();
    QGroupBox *grupoDeOpcoes(const char *nome, const QStringList &opcoes, const QString &dica, QButtonGroup *&grupo);
    QWidget *pagina(cadastros::Lista lista);
    void preenche(cadastros::Lista lista, const cadastros::Linhas &linhas);
    void atualizaTitulo(cadastros::Lista lista, int quantidade);
    void corrige(cadastros::Lista lista, const QString &codigo, const QString &texto);
    void fechaPaineis();
    void mostraErro();

    FormPrincipal *m_owner;
    QDate m_hoje;
    QTabWidget *m_paginas = nullptr;
    QList<QTableWidget *> m_grades;
    QList<PainelCorrecao *> m_paineis; // by list; null where the page has none
    QGroupBox *m_grupoSituacao = nullptr;
    QGroupBox *m_grupoEscopo = nullptr;
    QButtonGroup *m_situacao = nullptr;
    QButtonGroup *m_escopo = nullptr;
};

} // namespace orvel::gui
