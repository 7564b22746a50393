#pragma once

#include "fields/Valor.h"

#include <QStyledItemDelegate>
#include <optional>

class QLineEdit;

namespace orvel::gui {

// How an amount field reads what is typed in it.
struct RegraDoValor {
    int casas = 2;            // decimals kept; more typed are refused
    bool negativoZera = false; // a negative amount becomes 0 (register 1601, PIS/COFINS)
    bool vazioFicaVazio = true; // an empty field stays empty instead of "0,00"
};

// Makes `edit` an amount field: the decimal key filter, and on leaving the
// clerk's reading of the text (LeValorDigitado): "1.500,50" and "1500.5"
// are rewritten "1500,50"; text that is not an amount is refused with a
// message and the focus goes back to the field, text selected, so that
// nothing typed is silently read as another amount.
void campoValor(QLineEdit *edit, RegraDoValor regra = {});

// The amount in an amount field (empty is zero); nothing when the text is
// not an amount under the field's rule.
std::optional<Valor> valorDoCampoDeValor(const QLineEdit *edit);

// The message of a refused amount.
QString mensagemValorRecusado(const QString &texto, int casas);

// Before saving or generating: the first amount field under `raiz` whose text
// is refused gets its message and the focus; false then.
bool confereValores(QWidget *raiz);

// The amount cells of a grid, edited like the amount fields: a refused text
// leaves the cell as it was and says why.
class DelegadoDeValor : public QStyledItemDelegate {
public:
    explicit DelegadoDeValor(QObject *parent, RegraDoValor regra = {});

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    RegraDoValor m_regra;
};

} // namespace orvel::gui
