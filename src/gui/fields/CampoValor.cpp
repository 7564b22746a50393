/*
 * Gives a QLineEdit or a grid cell the reading and rewriting of typed amounts. campoValor stores
 * the field's RegraDoValor as dynamic properties on the edit; regraDe reads them back wherever the
 * rule is needed (on leaving the field, in valorDoCampoDeValor and in confereValores). A text that
 * reads as an amount is rewritten through escrito. A refused text gets its warning a turn of the
 * event loop later, through recusaDepois, with the focus sent back to the field or cell.
 */
#include "CampoValor.h"

#include "KeyFilters.h"
#include "app/Prompter.h"
#include "fields/ValorDigitado.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace orvel::gui {

namespace {

const char *const kCasas = "campoValorCasas";
const char *const kNegativoZera = "campoValorNegativoZera";
const char *const kVazioFicaVazio = "campoValorVazioFicaVazio";

// A property that was never set reads as 0 or false here, so an edit never passed to campoValor
// gets casas 0 and vazioFicaVazio false.
RegraDoValor regraDe(const QLineEdit *edit)
{
    RegraDoValor r;
    r.casas = edit->property(kCasas).toInt();
    r.negativoZera = edit->property(kNegativoZera).toBool();
    r.vazioFicaVazio = edit->property(kVazioFicaVazio).toBool();
    return r;
}

std::optional<Valor> le(const QString &texto, const RegraDoValor &regra)
{
    std::optional<Valor> v = LeValorDigitado(texto, regra.casas);
    // A negative amount under negativoZera is accepted and replaced by a default Valor rather than
    // refused.
    if (v && regra.negativoZera && v->negativo())
        v = Valor();
    return v;
}

QString escrito(const QString &texto, const Valor &v, const RegraDoValor &regra)
{
    // Blank or spaces-only text under vazioFicaVazio stays empty instead of being written as a
    // zero amount.
    if (regra.vazioFicaVazio && texto.trimmed().isEmpty())
        return QString();
    return v.texto(regra.casas);
}

// The message waits for the focus change to end: a dialog in the middle of
// one leaves the focus nowhere.
void recusaDepois(QWidget *onde, const QString &texto, int casas, const std::function<void()> &depois)
{
    QPointer<QWidget> alvo(onde);
    // The edit is the timer's context, so the call is dropped if it is destroyed first; the
    // QPointer also covers deletion.
    QTimer::singleShot(0, onde, [alvo, texto, casas, depois] {
        // A field hidden by then, as when its window closed, gets no message and no refocus.
        if (!alvo || !alvo->isVisible())
            return;
        prompter().warning(alvo->window(), QStringLiteral("Atenção"), mensagemValorRecusado(texto, casas));
        if (depois)
            depois();
    });
}

void confereAoSair(QLineEdit *edit)
{
    if (edit->isReadOnly())
        return;
    const RegraDoValor regra = regraDe(edit);
    const QString texto = edit->text();
    if (const std::optional<Valor> v = le(texto, regra)) {
        const QString novo = escrito(texto, *v, regra);
        // The text is only rewritten when the normalized form differs from what was typed.
        if (novo != texto)
            edit->setText(novo);
        return;
    }
    // The refocus runs after the deferred message, when the edit may already be gone.
    QPointer<QLineEdit> campo(edit);
    recusaDepois(edit, texto, regra.casas, [campo] {
        if (!campo)
            return;
        campo->setFocus(Qt::OtherFocusReason);
        campo->selectAll();
    });
}

} // namespace

void campoValor(QLineEdit *edit, RegraDoValor regra)
{
    edit->setProperty(kCasas, regra.casas);
    edit->setProperty(kNegativoZera, regra.negativoZera);
    edit->setProperty(kVazioFicaVazio, regra.vazioFicaVazio);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FiltraTeclaDecimal(edit);
    // editingFinished comes on Return or on losing focus; with the edit as context, the connection
    // ends when the edit is destroyed.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] { confereAoSair(edit); });
}

std::optional<Valor> valorDoCampoDeValor(const QLineEdit *edit)
{
    RegraDoValor regra = regraDe(edit);
    // Without the casas property, the default rule applies (2 decimals, negatives kept, empty
    // stays empty) instead of the casas 0 that regraDe would give.
    if (!edit->property(kCasas).isValid())
        regra = RegraDoValor{};
    return le(edit->text(), regra);
}

QString mensagemValorRecusado(const QString &texto, int casas)
{
    // The \r breaks the message into two lines; the typed text is shown trimmed.
    return QStringLiteral("\"%1\" não é um valor.\rDigite o valor como 1.500,50 ou 1500,50, com até %2 casas "
                          "decimais.")
        .arg(texto.trimmed())
        .arg(casas);
}

bool confereValores(QWidget *raiz)
{
    const QList<QLineEdit *> campos = raiz->findChildren<QLineEdit *>();
    for (QLineEdit *campo : campos) {
        // Only fields made by campoValor (they have the casas property) that can be edited are
        // checked; the loop stops at the first refused one.
        if (!campo->property(kCasas).isValid() || campo->isReadOnly() || !campo->isEnabled())
            continue;
        if (valorDoCampoDeValor(campo))
            continue;
        prompter().warning(raiz->window(), QStringLiteral("Atenção"),
                           mensagemValorRecusado(campo->text(), regraDe(campo).casas));
        campo->setFocus(Qt::OtherFocusReason);
        campo->selectAll();
        return false;
    }
    return true;
}

DelegadoDeValor::DelegadoDeValor(QObject *parent, RegraDoValor regra) : QStyledItemDelegate(parent), m_regra(regra)
{
}

QWidget *DelegadoDeValor::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edtValorGrade"));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FiltraTeclaDecimal(edit);
    return edit;
}

void DelegadoDeValor::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    edit->setText(index.data(Qt::EditRole).toString());
    edit->selectAll();
}

void DelegadoDeValor::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString texto = static_cast<QLineEdit *>(editor)->text();
    const std::optional<Valor> v = le(texto, m_regra);
    if (!v) {
        // The cell keeps its amount; the view gets the focus back on it.
        auto *view = qobject_cast<QAbstractItemView *>(editor->parentWidget() ? editor->parentWidget()->parentWidget()
                                                                               : nullptr);
        QWidget *onde = view ? static_cast<QWidget *>(view) : editor->window();
        QPointer<QAbstractItemView> grade(view);
        // A persistent index still points at the same cell if rows change before the deferred
        // callback runs.
        const QPersistentModelIndex celula(index);
        recusaDepois(onde, texto, m_regra.casas, [grade, celula] {
            if (grade && celula.isValid()) {
                grade->setFocus(Qt::OtherFocusReason);
                grade->setCurrentIndex(celula);
            }
        });
        return;
    }
    // The cell stores the normalized text, which is empty for a blank entry under vazioFicaVazio.
    model->setData(index, escrito(texto, *v, m_regra), Qt::EditRole);
}

} // namespace orvel::gui
