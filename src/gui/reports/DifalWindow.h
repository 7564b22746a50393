#pragma once

#include <QDate>
#include <QWidget>

class QDateEdit;
class QPushButton;

namespace orvel::gui {

class FormPrincipal;

// "Notas emitidas com DIFAL e FCP": the period ("de" ... "á"), "&Imprimir"
// and "Sair". Printing opens the report in the print preview (with its PDF
// export), or says that no note was found.
class TFormDIFAL : public QWidget {
    Q_OBJECT
public:
    explicit TFormDIFAL(FormPrincipal *owner, const QDate &hoje = QDate::currentDate());

    QDateEdit *dtpInicial() const { return m_inicial; }
    QDateEdit *dtpFinal() const { return m_final; }
    QPushButton *btnImprimir() const { return m_imprimir; }

public slots:
    void imprimir();

private:
    FormPrincipal *m_owner;
    QDateEdit *m_inicial = nullptr;
    QDateEdit *m_final = nullptr;
    QPushButton *m_imprimir = nullptr;
};

} // namespace orvel::gui
