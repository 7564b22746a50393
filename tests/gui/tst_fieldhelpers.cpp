#include "RecordingPrompter.h"
#include "TestDb.h"

#include "fields/FormHelpers.h"
#include "fields/KeyFilters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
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
    void decimalKeys_data();
    void decimalKeys();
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
    installEnterAsTab();
}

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
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(QApplication::focusWidget() == third || third->isAncestorOf(QApplication::focusWidget()));
}

void TestFieldHelpers::enterStaysInMultiLineText()
{
    auto *memo = new QPlainTextEdit;
    auto *after = new QLineEdit;
    std::unique_ptr<QWidget> w(page({memo, after}));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("a\n"));
}

void TestFieldHelpers::decimalKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("point becomes comma") << "12.5" << "12,5";
    QTest::newRow("one separator only") << "1,2.3,4" << "1,234";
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
    QCOMPARE(edit->text(), result.left(result.size() - 1));
}

void TestFieldHelpers::integerKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("digits") << "0123" << "0123";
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
    QApplication::clipboard()->setText(QStringLiteral("-R$ 1.234,56 ,7"));
    QTest::keySequence(money, QKeySequence::Paste);
    QCOMPARE(money->text(), QStringLiteral("-1234,567"));
    count->setFocus();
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

    QVERIFY(!VerificaObrigatorios(w.get()));
    QCOMPARE(prompter.last(), QStringLiteral("Você não preencheu os campos obrigatórios!"));
    QCOMPARE(QApplication::focusWidget(), name);
    QVERIFY(!enterAsTab()->suspended());

    name->setText(QStringLiteral("X"));
    QVERIFY(!VerificaObrigatorios(w.get()));
    QCOMPARE(QApplication::focusWidget(), kind);

    kind->addItem(QStringLiteral("01 - Sim"));
    kind->setCurrentIndex(0);
    QVERIFY(VerificaObrigatorios(w.get()));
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
    QVERIFY(PreencheLista(one, &combo));
    QCOMPARE(combo.count(), 3); // adds to what was there
    QCOMPARE(combo.itemText(2), QStringLiteral("KG"));

    orvel::Cursor cols = db->cursor(QStringLiteral("select dsUnidade, dsDescricaoUnidade from unidade order by 1"));
    QVERIFY(PreencheListaColunas(cols, &combo, 5)); // fewer columns than asked: all of them
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(0), QStringLiteral("CX | CAIXA"));

    orvel::Cursor none = db->cursor(QStringLiteral("select dsUnidade from unidade where 1 = 0"));
    QVERIFY(!PreencheLista(none, &combo));

    QCOMPARE(ProcuraItemLista(QStringLiteral("kg"), &combo), 1);
    QCOMPARE(ProcuraItemLista(QStringLiteral("CAIXA"), &combo), -1);
    QCOMPARE(ProcuraItemLista(QString(), &combo), -1);
}

void TestFieldHelpers::gridHelpers()
{
    QTableWidget grid(5, 2);
    grid.setItem(3, 1, new QTableWidgetItem(QStringLiteral("x")));
    LimpaGrade(&grid);
    QCOMPARE(grid.rowCount(), 1);
    QVERIFY(!grid.item(0, 1));

    // The mouse wheel over a grid moves its current row.
    QStandardItemModel model(10, 1);
    auto *view = new QTableView;
    view->setModel(&model);
    std::unique_ptr<QWidget> w(page({view}));
    view->setCurrentIndex(model.index(2, 0));
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &down);
    QCOMPARE(view->currentIndex().row(), 3);
}

QTEST_MAIN(TestFieldHelpers)
#include "tst_fieldhelpers.moc"
