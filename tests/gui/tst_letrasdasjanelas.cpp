#include "SpedWindowTest.h"

#include "app/MenuTable.h"
#include "app/MolduraDeRolagem.h"
#include "app/TeclasDaJanela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

using namespace orvel::gui;

namespace {

// What carries an Alt letter in a window as it is shown now: its buttons and
// pages always; its check boxes, option buttons and labelled fields when
// they have one (a page of twenty labelled answers has more fields than
// letters, so these are reached by Tab and need none).
struct Letreiro {
    QString texto;
    QChar letra;
    bool obrigatoria = true;
    QWidget *campo = nullptr; // the field a label leads to
};

bool temPalavra(const QString &texto)
{
    for (QChar c : texto)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

QList<Letreiro> letreirosVisiveis(QWidget *form)
{
    QList<Letreiro> out;
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>()) {
        const bool opcao = qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b);
        if (b->isVisible() && temPalavra(b->text()))
            out.append({QStringLiteral("botão \"%1\"").arg(b->text()), letraDoTexto(b->text()), !opcao});
    }
    for (QTabWidget *tabs : form->findChildren<QTabWidget *>())
        if (tabs->isVisible())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    out.append({QStringLiteral("página \"%1\"").arg(tabs->tabText(i)), letraDoTexto(tabs->tabText(i))});
    for (QLabel *rotulo : form->findChildren<QLabel *>())
        if (rotulo->isVisible() && rotulo->buddy() && rotulo->buddy()->isVisible())
            out.append({QStringLiteral("campo \"%1\"").arg(rotulo->text()), letraDoTexto(rotulo->text()), false,
                        rotulo->buddy()});
    return out;
}

// The faults of one view of the window: a caption without its letter, two
// captions with the same one.
QStringList faltas(const QList<Letreiro> &letreiros, const QStringList &semLetra)
{
    QStringList out;
    QHash<QChar, QString> dono;
    for (const Letreiro &l : letreiros) {
        if (l.letra.isNull()) {
            if (l.obrigatoria && !semLetra.contains(l.texto))
                out << QStringLiteral("%1 sem letra").arg(l.texto);
            continue;
        }
        if (dono.contains(l.letra))
            out << QStringLiteral("%1 e %2 com a mesma letra %3").arg(dono.value(l.letra), l.texto, l.letra);
        else
            dono.insert(l.letra, l.texto);
    }
    return out;
}

} // namespace

class TestLetrasDasJanelas : public SpedWindowTest {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyWindowHasItsOwnAltLetters_data();
    void everyWindowHasItsOwnAltLetters();
    void screenshotsOnALaptop();

private:
    // The window the menu command opened (in the work area or on its own).
    QWidget *abre(const QString &comando);
};

void TestLetrasDasJanelas::initTestCase()
{
    preparaDemo("PastaEfdIcmsIpi");
}

void TestLetrasDasJanelas::init()
{
    abreDemo();
    m_main->resize(1366, 768);
    m_main->show();
}

void TestLetrasDasJanelas::cleanup()
{
    m_prompter->answers = {true, true, true};
    fechaDemo();
}

QWidget *TestLetrasDasJanelas::abre(const QString &comando)
{
    const QList<QWidget *> antes = QApplication::topLevelWidgets();
    const QList<QMdiSubWindow *> subAntes = m_main->mdiArea()->subWindowList();
    m_prompter->passwords = {QStringLiteral("KLOMBAX7")}; // the numbering check's service code
    m_main->runCommand(comando);
    QCoreApplication::processEvents();
    for (QMdiSubWindow *sub : m_main->mdiArea()->subWindowList())
        if (!subAntes.contains(sub))
            return formDe(sub);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!antes.contains(w) && w->isVisible() && w->parentWidget() == m_main.get())
            return w;
    return nullptr;
}

void TestLetrasDasJanelas::everyWindowHasItsOwnAltLetters_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QStringList>("semLetra");
    // "ADD" (the chart of accounts' CFOP) has only letters the common record
    // window's "&Alterar" and "&Dados" already hold; Enter in the CFOP field
    // adds it.
    const QHash<QString, QStringList> semLetra = {
        {QStringLiteral("planoContas"), {QStringLiteral("botão \"ADD\"")}},
    };
    for (const MenuEntry &entry : menuTable())
        if (!entry.command.isEmpty() && entry.mode != OpenMode::Action && entry.command != u"mudarUsuario")
            QTest::newRow(qPrintable(entry.command)) << entry.command << semLetra.value(entry.command);
}

// Every button and page of a window carries its own Alt letter, and no
// other caption shares it. The buttons of different pages of one page set may share a letter
// (Alt presses only a button in sight); the pages themselves, the buttons
// outside the pages and the labelled fields are always in sight, so each
// view of the window is checked whole, page by page.
void TestLetrasDasJanelas::everyWindowHasItsOwnAltLetters()
{
    QFETCH(QString, comando);
    QFETCH(QStringList, semLetra);
    QPointer<QWidget> janela(abre(comando));
    QVERIFY2(janela, qPrintable(comando));
    QStringList todas = faltas(letreirosVisiveis(janela), semLetra);
    for (QTabWidget *tabs : janela->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count() && janela; ++i) {
            if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QString &f : faltas(letreirosVisiveis(janela), semLetra))
                if (!todas.contains(f))
                    todas << f;
        }
    }
    QVERIFY(janela);
    QVERIFY2(todas.isEmpty(), qPrintable(comando + QStringLiteral(": ") + todas.join(QStringLiteral("; "))));
    // "Sair" never takes the focus: Enter after a dialog cannot close the window.
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>())
        if (QString(b->text()).remove(u'&') == u"Sair")
            QVERIFY2(b->focusPolicy() == Qt::NoFocus, qPrintable(b->objectName()));
    // Alt + a page's letter shows that page, before the menu bar.
    for (QTabWidget *tabs : janela->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count() && janela; ++i) {
            const QChar letra = letraDoTexto(tabs->tabText(i));
            if (!tabs->isVisible() || !tabs->isTabEnabled(i) || !tabs->isTabVisible(i) || letra.isNull())
                continue;
            QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : janela.data();
            QTest::keyClick(foco, letra.toLatin1(), Qt::AltModifier);
            QVERIFY2(tabs->currentIndex() == i, qPrintable(tabs->tabText(i)));
            QVERIFY(!QApplication::activePopupWidget());
        }
    }
    QVERIFY(janela);
    // Alt + a labelled field's letter goes to that field, before the menu bar.
    for (const Letreiro &l : letreirosVisiveis(janela)) {
        if (!l.campo || !l.campo->isEnabled() || l.letra.isNull())
            continue;
        QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : janela.data();
        QTest::keyClick(foco, l.letra.toLatin1(), Qt::AltModifier);
        QVERIFY2(l.campo->hasFocus() || l.campo->isAncestorOf(QApplication::focusWidget()), qPrintable(l.texto));
        QVERIFY(!QApplication::activePopupWidget());
    }
}

// The windows checked last against the keyboard rules, as a clerk sees them
// on a 1366 x 768 laptop, written to the tests' screenshot folder.
void TestLetrasDasJanelas::screenshotsOnALaptop()
{
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    for (const char *comando : {"sincronizarEcf", "cuponsFiscais", "produtosTributos", "notaDaGente",
                                "conferenciaQuenvar", "logEntradas"}) {
        QPointer<QWidget> janela(abre(QLatin1String(comando)));
        QVERIFY2(janela, comando);
        QCoreApplication::processEvents();
        // A window of its own (the modal ones) is taken alone.
        QWidget *foto = janela->isWindow() ? janela.data() : m_main.get();
        if (janela->isWindow())
            janela->resize(1366, 768);
        QCoreApplication::processEvents();
        const QString arquivo = QStringLiteral(ORVEL_SCREENSHOT_DIR "/laptop-%1.png").arg(QLatin1String(comando));
        QVERIFY(foto->grab().save(arquivo));
        if (janela)
            janela->close();
        QCoreApplication::processEvents();
    }
}

QTEST_MAIN(TestLetrasDasJanelas)
#include "tst_letrasdasjanelas.moc"
