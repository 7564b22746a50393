/*
 * Helpers shared by the forms: required-field marks and their check, clearing a page's controls or
 * a grid, and filling or searching combo and list boxes. A required field is a widget with the
 * "obrigatorio" dynamic property; VerificaObrigatorios walks the page in focus-chain order and
 * stops at the first empty one. The list fillers read an executed Cursor to its end, turning each
 * row into one item.
 */
#include "FormHelpers.h"

#include "KeyFilters.h"
#include "app/Prompter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include "db/Database.h"
#include <QSqlRecord>
#include <QTableWidget>
#include <QTextEdit>

namespace orvel::gui {

namespace {

const char *const kRequired = "obrigatorio";

// Widget types not listed here are never empty, so a required check box or radio button never
// fails the check.
bool isEmptyField(const QWidget *w)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text().trimmed().isEmpty();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(w))
        return memo->toPlainText().trimmed().isEmpty();
    if (auto *rich = qobject_cast<const QTextEdit *>(w))
        return rich->toPlainText().trimmed().isEmpty();
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText().trimmed().isEmpty();
    if (auto *list = qobject_cast<const QListWidget *>(w))
        return list->selectedItems().isEmpty();
    return false;
}

// Lists fields in the order the user meets them (the focus chain).
QList<QWidget *> fieldsInOrder(QWidget *page)
{
    // The walk follows the focus chain from the page until it comes back to the page or runs out;
    // it keeps only the page's descendants, once each.
    QList<QWidget *> fields;
    QWidget *w = page;
    do {
        w = w->nextInFocusChain();
        if (page->isAncestorOf(w) && !fields.contains(w))
            fields << w;
    } while (w && w != page);
    // Children outside the focus chain, such as widgets that take no focus, come last, in
    // findChildren order.
    for (QWidget *child : page->findChildren<QWidget *>())
        if (!fields.contains(child))
            fields << child;
    return fields;
}

QStringList rowTexts(Cursor &query, int columns)
{
    QStringList rows;
    // n is the smaller of columns and query.colunas(); for example, with columns 3 and a
    // two-column query, each row becomes "A | B".
    const int n = std::min(columns, query.colunas());
    while (query.next()) {
        QStringList parts;
        for (int i = 0; i < n; ++i)
            parts << query.textoBruto(i);
        rows << parts.join(QStringLiteral(" | "));
    }
    return rows;
}

void addItems(QWidget *box, const QStringList &items)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        combo->addItems(items);
    else if (auto *list = qobject_cast<QListWidget *>(box))
        list->addItems(items);
}

} // namespace

void marcaObrigatorio(QWidget *field, bool required)
{
    field->setProperty(kRequired, required);
}

bool obrigatorio(const QWidget *field)
{
    return field->property(kRequired).toBool();
}

bool VerificaObrigatorios(QWidget *page)
{
    EnterAsTabFilter *filter = enterAsTab();
    // The earlier suspended state is put back afterwards, so a caller that had already suspended
    // the filter keeps it suspended.
    const bool wasSuspended = filter && filter->suspended();
    if (filter)
        filter->setSuspended(true);
    bool ok = true;
    for (QWidget *w : fieldsInOrder(page)) {
        // Disabled fields are skipped; only the first empty required field gets the warning and
        // the focus.
        if (obrigatorio(w) && w->isEnabled() && isEmptyField(w)) {
            prompter().warning(page, QStringLiteral("Atenção"),
                               QStringLiteral("Você não preencheu os campos obrigatórios!"));
            w->setFocus();
            ok = false;
            break;
        }
    }
    if (filter)
        filter->setSuspended(wasSuspended);
    return ok;
}

void LimpaControles(QWidget *page)
{
    for (auto *edit : page->findChildren<QLineEdit *>()) {
        // The line edit inside an editable combo is cleared with its combo.
        if (!qobject_cast<QComboBox *>(edit->parentWidget()))
            edit->clear();
    }
    for (auto *memo : page->findChildren<QPlainTextEdit *>())
        memo->clear();
    for (auto *rich : page->findChildren<QTextEdit *>())
        rich->clear();
    for (auto *combo : page->findChildren<QComboBox *>()) {
        // Index -1 leaves no item selected; an editable combo also has its typed text cleared.
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->clearEditText();
    }
    for (auto *list : page->findChildren<QListWidget *>())
        list->clearSelection();
    // Only labels that show a pixmap are cleared; text labels keep their text.
    for (auto *image : page->findChildren<QLabel *>())
        if (!image->pixmap().isNull())
            image->setPixmap(QPixmap());
    for (auto *button : page->findChildren<QAbstractButton *>()) {
        // Plain push and tool buttons are left alone.
        if (!qobject_cast<QRadioButton *>(button) && !qobject_cast<QCheckBox *>(button))
            continue;
        // Exclusive groups refuse to untick their last button.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(exclusive);
    }
}

void LimpaGrade(QTableWidget *grid)
{
    // clearContents keeps the headers; the grid then has exactly one empty row, whatever its count
    // was.
    grid->clearContents();
    grid->setRowCount(1);
}

bool PreencheLista(Cursor &query, QWidget *box)
{
    // Unlike PreencheListaColunas, the box is not cleared first, so repeated calls append; the
    // query is read to its end.
    const QStringList items = rowTexts(query, 1);
    addItems(box, items);
    return !items.isEmpty();
}

bool PreencheListaColunas(Cursor &query, QWidget *box, int columns)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        combo->clear();
    else if (auto *list = qobject_cast<QListWidget *>(box))
        list->clear();
    const QStringList items = rowTexts(query, columns);
    addItems(box, items);
    return !items.isEmpty();
}

int ProcuraItemLista(const QString &text, const QWidget *box)
{
    // For a box that is neither a combo nor a list, there are no items and the result is -1. For
    // example, "ma" against "Jose", "Maria", "Marta" gives 1, the first match.
    if (text.isEmpty())
        return -1;
    QStringList items;
    if (auto *combo = qobject_cast<const QComboBox *>(box)) {
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    } else if (auto *list = qobject_cast<const QListWidget *>(box)) {
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
    }
    for (int i = 0; i < items.size(); ++i)
        if (items[i].startsWith(text, Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace orvel::gui
