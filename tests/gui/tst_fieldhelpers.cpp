/*
 * Tests for the shared field helpers, with Enter-as-Tab installed once for the whole application
 * in initTestCase. page puts the fields into a new shown, active container that each test holds in
 * a unique_ptr, so its children go with it. The tests cover Enter moving on, staying in memos,
 * answering dialogs and pressing buttons; the decimal and integer key filters and pasting; the
 * amount field that reads Portuguese numbers on leaving; required-field checks; clearing controls;
 * filling and searching combo boxes; and grid helpers.
 */
#include "RecordingPrompter.h"
#include "TestDb.h"

#include "fields/CampoValor.h"
#include "fields/FormHelpers.h"
#include "fields/KeyFilters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace orvel;
using namespace orvel::gui;

class TestFieldHelpers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void enterMovesToTheNextField();
    void enterStaysInMultiLineText();
    void enterAnswersDialogs_data();
    void enterAnswersDialogs();
    void enterPressesFocusedButton();
    void decimalKeys_data();
    void decimalKeys();
    void amountFieldReadsWhatTheClerkTyped_data();
    void amountFieldReadsWhatTheClerkTyped();
    void integerKeys_data();
    void integerKeys();
    void pasteIsReduced();
    void requiredFields();
    void clearControls();
    void lists();
    void gridHelpers();

private:
    QWidget *page(QList<QWidget *> fields);
};

void TestFieldHelpers::initTestCase()
{
    // Installed for the whole application, so every test below sees Enter handled by it.
    installEnterAsTab();
}

// The container must be shown and active for QTest key clicks to reach the focused field.
QWidget *TestFieldHelpers::page(QList<QWidget *> fields)
{
    auto *w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(w);
    for (QWidget *f : fields)
        layout->addWidget(f);
    w->show();
    QApplication::setActiveWindow(w);
    return w;
}

void TestFieldHelpers::enterMovesToTheNextField()
{
    auto *first = new QLineEdit;
    auto *second = new QLineEdit;
    auto *third = new QComboBox;
    third->setEditable(true);
    std::unique_ptr<QWidget> w(page({first, second, third}));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), second);
    // Keypad Enter moves the focus just like Return.
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    // An editable combo box may pass its focus to its inner line edit, so either one counts.
    QVERIFY(QApplication::focusWidget() == third || third->isAncestorOf(QApplication::focusWidget()));
}

void TestFieldHelpers::enterStaysInMultiLineText()
{
    auto *memo = new QPlainTextEdit;
    auto *after = new QLineEdit;
    std::unique_ptr<QWidget> w(page({memo, after}));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("a"));
    // In a multi-line text Return still inserts a line break instead of moving on.
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("a\n"));
}

// Which dialog enterAnswersDialogs builds for a data row.
enum class DialogKind { Information, QuestionYes, QuestionNo, Password, FormWithButtons };

// Each row gives the dialog kind, the text typed first, the expected dialog result and the
// expected text.
void TestFieldHelpers::enterAnswersDialogs_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("information box: Ok") << int(DialogKind::Information) << QString() << int(QMessageBox::Ok)
                                         << QString();
    QTest::newRow("question answered Yes") << int(DialogKind::QuestionYes) << QString() << int(QMessageBox::Yes)
                                           << QString();
    QTest::newRow("question answered No") << int(DialogKind::QuestionNo) << QString() << int(QMessageBox::No)
                                          << QString();
    QTest::newRow("password input accepted") << int(DialogKind::Password) << QStringLiteral("s3nh@")
                                             << int(QDialog::Accepted) << QStringLiteral("s3nh@");
    QTest::newRow("dialog with Ok/Cancel accepted from a field")
        << int(DialogKind::FormWithButtons) << QStringLiteral("abc") << int(QDialog::Accepted) << QStringLiteral("abc");
}

void TestFieldHelpers::enterAnswersDialogs()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(QString, text);

    std::unique_ptr<QDialog> dialog;
    QMessageBox *box = nullptr;
    QInputDialog *input = nullptr;
    QLineEdit *field = nullptr;
    switch (DialogKind(kind)) {
    case DialogKind::Information:
        box = new QMessageBox(QMessageBox::Information, QStringLiteral("Informação"), QStringLiteral("Feito."));
        break;
    case DialogKind::QuestionYes:
    case DialogKind::QuestionNo:
        box = new QMessageBox(QMessageBox::Question, QStringLiteral("Confirmação"), QStringLiteral("Continuar?"),
                              QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(DialogKind(kind) == DialogKind::QuestionYes ? QMessageBox::Yes : QMessageBox::No);
        break;
    case DialogKind::Password:
        input = new QInputDialog;
        input->setLabelText(QStringLiteral("Informe sua senha:"));
        input->setTextEchoMode(QLineEdit::Password);
        break;
    // A plain dialog with two fields and Ok/Cancel; the focus is put on the first field, so Enter
    // there must accept the dialog.
    case DialogKind::FormWithButtons: {
        auto *form = new QDialog;
        field = new QLineEdit(form);
        auto *other = new QLineEdit(form);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, form);
        connect(buttons, &QDialogButtonBox::accepted, form, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, form, &QDialog::reject);
        auto *layout = new QVBoxLayout(form);
        layout->addWidget(field);
        layout->addWidget(other);
        layout->addWidget(buttons);
        dialog.reset(form);
        break;
    }
    }
    // The message box or input dialog is handed to dialog, which owns whichever was built.
    if (box)
        dialog.reset(box);
    if (input)
        dialog.reset(input);

    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    // Focus only exists once the dialog is really active, and it is read right after this.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    if (field)
        field->setFocus();
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QVERIFY(dialog->isAncestorOf(focused));
    if (!typed.isEmpty())
        QTest::keyClicks(focused, typed);
    QTest::keyClick(focused, Qt::Key_Return);

    // The single Return closed the dialog in every case.
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), result);
    // The button the box records as clicked is the one that gave the result, the default button
    // for each question.
    if (box)
        QCOMPARE(box->clickedButton(), box->button(QMessageBox::StandardButton(result)));
    if (input)
        QCOMPARE(input->textValue(), text);
    if (field)
        QCOMPARE(field->text(), text);
}

void TestFieldHelpers::enterPressesFocusedButton()
{
    auto *before = new QLineEdit;
    auto *button = new QPushButton(QStringLiteral("Gerar"));
    auto *check = new QCheckBox(QStringLiteral("Inventário"));
    auto *after = new QLineEdit;
    int clicks = 0;
    connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    std::unique_ptr<QWidget> w(page({before, button, check, after}));
    // Enter on a focused button clicks it once and leaves the focus there.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(clicks, 1);
    QCOMPARE(QApplication::focusWidget(), button);
    // A plain field and a check box still move on.
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Return);
    // Enter in a plain field moves the focus to the button without clicking it.
    QCOMPARE(QApplication::focusWidget(), button);
    QCOMPARE(clicks, 1);
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), after);
    // Enter on a check box moves on without toggling it.
    QVERIFY(!check->isChecked());
}

void TestFieldHelpers::decimalKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    // A point stays a point: whether it groups thousands or separates the
    // decimals is read when the field is left.
    QTest::newRow("point kept") << "12.5" << "12.5";
    QTest::newRow("thousands point and comma") << "1.500,50" << "1.500,50";
    // After the comma only digits get through: "1,2.3,4" loses the point and the second comma and
    // becomes "1,234".
    QTest::newRow("nothing but digits after the comma") << "1,2.3,4" << "1,234";
    // A minus is only taken as the first character.
    QTest::newRow("minus only first") << "-12-3" << "-123";
    QTest::newRow("letters dropped") << "1a2b" << "12";
}

void TestFieldHelpers::decimalKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    auto *edit = new QLineEdit;
    FiltraTeclaDecimal(edit);
    std::unique_ptr<QWidget> w(page({edit}));
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), result);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Backspace removes the last character, whatever the filter let through.
    QCOMPARE(edit->text(), result.left(result.size() - 1));
}

void TestFieldHelpers::amountFieldReadsWhatTheClerkTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byKeys"); // else pasted whole, as text
    // A null value marks a refused input; the empty string in "empty stays empty" is an accepted,
    // empty field.
    QTest::addColumn<QString>("shown"); // after leaving; empty when refused
    QTest::newRow("thousands and comma") << "1.500,50" << true << "1500,50";
    QTest::newRow("point as decimal") << "1500.5" << true << "1500,50";
    QTest::newRow("small point as decimal") << "1.5" << true << "1,50";
    QTest::newRow("small comma as decimal") << "1,5" << true << "1,50";
    // A point followed by exactly three digits groups thousands, so "1.500" is 1500,00, while
    // "1.5" is 1,50.
    QTest::newRow("point before three digits") << "1.500" << true << "1500,00";
    QTest::newRow("negative") << "-2,5" << true << "-2,50";
    QTest::newRow("empty stays empty") << "" << true << "";
    // Three decimals cannot fit the field's two places, so the input is refused, not rounded.
    QTest::newRow("three decimals refused") << "1,555" << true << QString();
    QTest::newRow("badly placed points refused") << "1.50.5" << true << QString();
    QTest::newRow("letters refused") << "abc" << false << QString();
}

// The field reads Portuguese input on leaving: never a silent 1,50 for
// "1.500,50"; what it cannot read is refused with a message and the focus
// comes back to it.
void TestFieldHelpers::amountFieldReadsWhatTheClerkTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, byKeys);
    QFETCH(QString, shown);
    // Only the null value counts as refused, which keeps the empty row apart.
    const bool refused = shown.isNull();
    RecordingPrompter prompter;
    auto *amount = new QLineEdit;
    auto *next = new QLineEdit;
    campoValor(amount);
    std::unique_ptr<QWidget> w(page({amount, next}));
    amount->setFocus();
    if (byKeys)
        QTest::keyClicks(amount, typed);
    else
        amount->setText(typed);
    QTest::keyClick(amount, Qt::Key_Return);
    if (!refused) {
        QCOMPARE(amount->text(), shown);
        QCOMPARE(QApplication::focusWidget(), next);
        // Lets any message the leave may have queued appear before checking that none did.
        QCoreApplication::processEvents();
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(confereValores(w.get()));
        // The stored value prints with two decimals; an empty field reads as 0,00.
        QCOMPARE(valorDoCampoDeValor(amount)->texto(2), shown.isEmpty() ? QStringLiteral("0,00") : shown);
        return;
    }
    // The refusal message may come after the key event, so this polls until it shows.
    QTRY_COMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages.first().title, QStringLiteral("Atenção"));
    QCOMPARE(prompter.last(), mensagemValorRecusado(typed, 2));
    QCOMPARE(amount->text(), typed); // nothing typed is lost or changed
    QCOMPARE(QApplication::focusWidget(), amount);
    // The whole text is selected so the clerk can type over it.
    QCOMPARE(amount->selectedText(), typed);
    QVERIFY(!valorDoCampoDeValor(amount));
    // A save checks the fields first.
    next->setFocus();
    QCoreApplication::processEvents();
    prompter.messages.clear();
    // The check fails, shows one message and puts the focus back on the amount.
    QVERIFY(!confereValores(w.get()));
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(QApplication::focusWidget(), amount);
}

void TestFieldHelpers::integerKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("digits") << "0123" << "0123";
    // Signs, separators and letters are all dropped.
    QTest::newRow("no signs or separators") << "-1,2.3a" << "123";
}

void TestFieldHelpers::integerKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    auto *edit = new QLineEdit;
    FiltraTeclaInteiro(edit);
    std::unique_ptr<QWidget> w(page({edit}));
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), result);
}

void TestFieldHelpers::pasteIsReduced()
{
    auto *money = new QLineEdit;
    auto *count = new QLineEdit;
    FiltraTeclaDecimal(money);
    FiltraTeclaInteiro(count);
    std::unique_ptr<QWidget> w(page({money, count}));
    money->setFocus();
    // Pasting "-R$ 1.234,56 ,7" keeps the leading minus, drops the currency sign, spaces and
    // thousands point, and drops the second comma, giving "-1234,567".
    QApplication::clipboard()->setText(QStringLiteral("-R$ 1.234,56 ,7"));
    QTest::keySequence(money, QKeySequence::Paste);
    QCOMPARE(money->text(), QStringLiteral("-1234,567"));
    // An amount written with a point as the decimal separator keeps its value.
    money->clear();
    // A lone point before fewer than three digits is the decimal separator, so "1500.5" becomes
    // "1500,5".
    QApplication::clipboard()->setText(QStringLiteral("1500.5"));
    QTest::keySequence(money, QKeySequence::Paste);
    QCOMPARE(money->text(), QStringLiteral("1500,5"));
    money->clear();
    QApplication::clipboard()->setText(QStringLiteral("1.500,50"));
    QTest::keySequence(money, QKeySequence::Paste);
    // The trailing zero of "1.500,50" is dropped on paste.
    QCOMPARE(money->text(), QStringLiteral("1500,5"));
    count->setFocus();
    // The integer field keeps only the digits of a pasted text.
    QApplication::clipboard()->setText(QStringLiteral("12.345-6"));
    QTest::keySequence(count, QKeySequence::Paste);
    QCOMPARE(count->text(), QStringLiteral("123456"));
}

void TestFieldHelpers::requiredFields()
{
    RecordingPrompter prompter;
    auto *optional = new QLineEdit;
    auto *name = new QLineEdit;
    auto *kind = new QComboBox;
    marcaObrigatorio(name);
    marcaObrigatorio(kind);
    std::unique_ptr<QWidget> w(page({optional, name, kind}));
    optional->setFocus();

    // The check stops at the first empty required field in layout order, shows the message and
    // focuses that field.
    QVERIFY(!VerificaObrigatorios(w.get()));
    QCOMPARE(prompter.last(), QStringLiteral("Você não preencheu os campos obrigatórios!"));
    QCOMPARE(QApplication::focusWidget(), name);
    // The message box must not leave Enter-as-Tab suspended.
    QVERIFY(!enterAsTab()->suspended());

    name->setText(QStringLiteral("X"));
    // With the name filled, a combo box with no current item still counts as empty.
    QVERIFY(!VerificaObrigatorios(w.get()));
    QCOMPARE(QApplication::focusWidget(), kind);

    kind->addItem(QStringLiteral("01 - Sim"));
    kind->setCurrentIndex(0);
    QVERIFY(VerificaObrigatorios(w.get()));
    // The passing check adds no message to the two earlier ones.
    QCOMPARE(prompter.messages.size(), 2);
}

void TestFieldHelpers::clearControls()
{
    auto *edit = new QLineEdit(QStringLiteral("texto"));
    auto *memo = new QPlainTextEdit(QStringLiteral("memo"));
    auto *combo = new QComboBox;
    combo->addItems({"a", "b"});
    combo->setCurrentIndex(1);
    auto *check = new QCheckBox;
    check->setChecked(true);
    auto *radio = new QRadioButton;
    radio->setChecked(true);
    std::unique_ptr<QWidget> w(page({edit, memo, combo, check, radio}));
    LimpaControles(w.get());
    QVERIFY(edit->text().isEmpty());
    QVERIFY(memo->toPlainText().isEmpty());
    // Combo boxes are cleared to no selection, not emptied of items.
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(!check->isChecked());
    QVERIFY(!radio->isChecked());
}

void TestFieldHelpers::lists()
{
    QTemporaryDir dir;
    auto db = openTestDatabase(dir.filePath(QStringLiteral("l.db")));
    db->exec(QStringLiteral("insert into unidade (dsUnidade, dsDescricaoUnidade, numero) values "
                            "('CX', 'CAIXA', 1), ('KG', 'QUILOGRAMA', 2)"));
    QComboBox combo;
    combo.addItem(QStringLiteral("antigo"));
    orvel::Cursor one = db->cursor(QStringLiteral("select dsUnidade, dsDescricaoUnidade from unidade order by 1"));
    // Fills from the first column and keeps items already there: 1 + 2 = 3 items, "KG" last.
    QVERIFY(PreencheLista(one, &combo));
    QCOMPARE(combo.count(), 3); // adds to what was there
    QCOMPARE(combo.itemText(2), QStringLiteral("KG"));

    orvel::Cursor cols = db->cursor(QStringLiteral("select dsUnidade, dsDescricaoUnidade from unidade order by 1"));
    // Replaces the items and joins the columns with " | "; asking for 5 columns of a 2-column
    // cursor uses both.
    QVERIFY(PreencheListaColunas(cols, &combo, 5)); // fewer columns than asked: all of them
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(0), QStringLiteral("CX | CAIXA"));

    orvel::Cursor none = db->cursor(QStringLiteral("select dsUnidade from unidade where 1 = 0"));
    // An empty cursor returns false and leaves the two items, which the searches below still find.
    QVERIFY(!PreencheLista(none, &combo));

    // "kg" finds "KG | QUILOGRAMA" at index 1 whatever the case, but "CAIXA", which comes after
    // the bar, is not found.
    QCOMPARE(ProcuraItemLista(QStringLiteral("kg"), &combo), 1);
    QCOMPARE(ProcuraItemLista(QStringLiteral("CAIXA"), &combo), -1);
    QCOMPARE(ProcuraItemLista(QString(), &combo), -1);
}

void TestFieldHelpers::gridHelpers()
{
    QTableWidget grid(5, 2);
    grid.setItem(3, 1, new QTableWidgetItem(QStringLiteral("x")));
    // The grid is left with one empty row.
    LimpaGrade(&grid);
    QCOMPARE(grid.rowCount(), 1);
    QVERIFY(!grid.item(0, 1));

    // The mouse wheel over a grid moves its current row.
    QStandardItemModel model(10, 1);
    auto *view = new QTableView;
    view->setModel(&model);
    std::unique_ptr<QWidget> w(page({view}));
    view->setCurrentIndex(model.index(2, 0));
    // An angle delta of -120 is one wheel notch down, moving the current row from 2 to 3.
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &down);
    QCOMPARE(view->currentIndex().row(), 3);
}

QTEST_MAIN(TestFieldHelpers)
#include "tst_fieldhelpers.moc"
