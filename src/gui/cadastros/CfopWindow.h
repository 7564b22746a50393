#pragma once

#include "cadastros/ConsultaCfop.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace orvel::gui {

class FormPrincipal;

// "Consulta de CFOP": lists the CFOPs that suit the calling field (by the
// kind `vTipoForm`), searches them as the user types and hands the chosen
// code to the field. The caller's window, minimised while the lookup is
// open, is restored when it closes.
class TFrmCFOP : public QDialog {
    Q_OBJECT
public:
    TFrmCFOP(FormPrincipal *owner, int vTipoForm, QLineEdit *campoCfop, QWidget *chamador);

    QLineEdit *pesquisa() const { return m_pesquisa; }
    QComboBox *pesquisarPor() const { return m_pesquisarPor; }
    QTableWidget *grade() const { return m_grade; }
    QLabel *contador() const { return m_contador; }
    int vTipoForm() const { return m_tipo; }

    // Opens the lookup for a caller's CFOP field: the caller is minimised.
    static TFrmCFOP *abre(FormPrincipal *owner, int vTipoForm, QLineEdit *campoCfop, QWidget *chamador);

public slots:
    void atualiza();
    // Enter: the current row's code goes to the caller's field.
    void escolhe();
    // Escape: the caller's field is emptied.
    void desiste();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void trocaPesquisa(int indice);
    void moveLinha(int linha);
    bool devolveAoCampo() const;

    FormPrincipal *m_owner;
    int m_tipo;
    QPointer<QLineEdit> m_campo;
    QPointer<QWidget> m_chamador;
    QLineEdit *m_pesquisa = nullptr;
    QComboBox *m_pesquisarPor = nullptr;
    QTableWidget *m_grade = nullptr;
    QLabel *m_contador = nullptr;
    bool m_marcou = false;
};

} // namespace orvel::gui
