#pragma once

#include "cadastros/ContasDeServicos.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace orvel::gui {

// Lays out the fields of a registration window in a grid of columns: each
// field under its label, and beside the label the marker "Campo Obrigatório"
// of a required field left empty (a click on it takes the focus to the
// field). Markers are named "mrc" + the field's object name.
class GradeDeCampos {
public:
    GradeDeCampos(QWidget *dono, int colunas = 4);

    QGridLayout *layout() const { return m_grade; }

    void poe(const QString &rotulo, QWidget *campo, int largura = 1);
    // Free text, or digits only.
    QLineEdit *texto(const char *nome, const QString &rotulo, bool digitos, int maximo = 0, int largura = 1);
    // An amount: digits and one comma, rewritten with two decimals when left.
    QLineEdit *valor(const char *nome, const QString &rotulo);
    // A list of texts; each item shows its whole text as its hint.
    QComboBox *lista(const char *nome, const QString &rotulo, const QStringList &itens, int padrao,
                     int largura = 1);
    // A list of codes: the item's data is its code.
    QComboBox *listaDeCodigos(const char *nome, const QString &rotulo, const QList<cadastros::ItemDeCodigo> &itens,
                              int padrao, int largura = 1);
    QDateEdit *data(const char *nome, const QString &rotulo, const QDate &dia);

private:
    QWidget *m_dono;
    QGridLayout *m_grade;
    int m_colunas;
    int m_linha = 0;
    int m_coluna = 0;
};

// Fills a list with coded items (the code as each item's data).
void preencheCodigos(QComboBox *lista, const QList<cadastros::ItemDeCodigo> &itens);
// The code of the chosen item ("" when none), and the choice of the item of a
// code (none when no item has it).
QString codigoEscolhido(const QComboBox *lista);
void escolheCodigo(QComboBox *lista, const QString &codigo);

// The amount typed in an amount field ("1.234,56" is 1234,56); zero when
// blank (or refused: saves check the fields first).
Valor valorDoCampo(const QLineEdit *campo);

// Shows or hides the marker of a required field.
void marcaVazio(QWidget *campo, bool vazio);

} // namespace orvel::gui
