/*
 * Tests the main window FormPrincipal as a shell: the menu built from the menu table, the caption
 * and status panels, start-up and switch-user logins with their attempt count, rights, the rules
 * for opening windows, MDI arrangements, the exit question and the message boxes. Each test gets a
 * fresh shell.db filled by fillShellFixture, a RecordingPrompter and a shown main window. Many
 * tests register a plain widget for a command through registerWindow, so that only the shell's
 * handling of the command is checked. Closed login windows are deleted later, so tests flush
 * DeferredDelete events before looking for the next login with findChild.
 */
#include "RecordingPrompter.h"
#include "ShellFixture.h"

#include "app/Application.h"
#include "app/FormPrincipal.h"
#include "sped/SpedFiscalWindow.h"
#include "config/AppSettings.h"
#include "app/AboutWindow.h"
#include "app/ChangePasswordWindow.h"
#include "app/LoginWindow.h"
#include "app/MenuTable.h"
#include "app/PastaDoArquivo.h"
#include "app/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QCloseEvent>
#include <QAbstractButton>
#include <QMessageBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QMenu>
#include <QTest>

using namespace orvel;
using namespace orvel::gui;

class TestShell : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuFollowsTheTable();
    void qtTextsInPortuguese();
    void captionAndAboutAgree();
    void twoWrongPasswordsThenTheRightOneLogsIn();
    void thirdWrongPasswordEndsTheProgram();
    void closingTheDeniedMessageDoesNotResetTheCount();
    void closingTheStartUpLoginCancels();
    void closingTheSwitchUserLoginKeepsTheSession_data();
    void closingTheSwitchUserLoginKeepsTheSession();
    void userWithoutRightsCannotLogIn();
    void emptyFieldsAreAskedFor_data();
    void emptyFieldsAreAskedFor();
    void passwordChangeKeepsTheRights();
    void switchingUserReplacesEveryRight();
    void guardedEntryWithoutTheRightOpensNothing();
    void oneCopyEntryCannotOpenTwice();
    void everyMenuEntryOpensItsWindow();
    void serviceCodeGuardsTheNumberingCheck();
    void remoteAccessRunsNothingUnconfigured();
    void arrangementEntriesAreExclusive();
    void arrangementsTileAndCascade();
    void childWindowsStayInsideTheArea();
    void exitAsksForConfirmation();
    void menuHintsKeepTheFourPanels();
    void savedFileQuestionNamesTheFolder();
    void messageBoxesShowTheirWholeTitle_data();
    void messageBoxesShowTheirWholeTitle();
    void screenshotOfTheLoggedInWindow();

private:
    // Fills in and confirms the login returned by showLogin(true) without checking the outcome;
    // callers read the prompter or the session.
    void logIn(const QString &user, const QString &password);

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FormPrincipal> m_window;
    std::unique_ptr<RecordingPrompter> m_prompter;
};

void TestShell::initTestCase()
{
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    QCoreApplication::setApplicationVersion(QStringLiteral("2.9.1"));
}

void TestShell::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("shell.db")));
    fillShellFixture(*m_db);
    m_prompter = std::make_unique<RecordingPrompter>();
    m_window = std::make_unique<FormPrincipal>(*m_db);
    m_window->show();
}

void TestShell::cleanup()
{
    // Queues a yes before the window is destroyed, so an exit question asked on the way out is
    // answered.
    m_prompter->answers = {true};
    m_window.reset();
    m_prompter.reset();
    m_db.reset();
    // The file is removed so the next init starts from a new database.
    QFile::remove(m_dir.filePath(QStringLiteral("shell.db")));
}

void TestShell::logIn(const QString &user, const QString &password)
{
    LoginWindow *login = m_window->showLogin(true);
    login->userBox()->setCurrentText(user);
    login->passwordEdit()->setText(password);
    login->confirm();
}

void TestShell::menuFollowsTheTable()
{
    QStringList menus;
    for (QAction *a : m_window->menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, QStringList({"&Cadastros", "&Movimentação", "Con&sultas", "Relatórios", "&Utilitários",
                                 "&Janela", "&Ajuda"}));
    QAction *sped = m_window->action(QStringLiteral("spedFiscal"));
    QCOMPARE(sped->text(), QStringLiteral("Gerar arquivo SPED &FISCAL..."));
    QCOMPARE(sped->statusTip(), QStringLiteral("Gera o arquivo das movimentações em um período no ley out  do SPED Fiscal"));
    QVERIFY(m_window->windowTitle().endsWith(QStringLiteral("  Compilação: 2.9.1.0")));
    QCOMPARE(m_window->statusPanel(0)->text(), QStringLiteral("Orvel"));
    // Panel 2 has a fixed width of 400 pixels; menuHintsKeepTheFourPanels checks that hints fit
    // inside it.
    QCOMPARE(m_window->statusPanel(2)->width(), 400);
}

void TestShell::twoWrongPasswordsThenTheRightOneLogsIn()
{
    QSignalSpy finished(m_window.get(), &FormPrincipal::loginFinished);
    LoginWindow *login = m_window->showLogin(true);
    // While a login is open the work area is disabled, but the login's own fields stay enabled.
    QVERIFY(!m_window->workEnabled());
    QVERIFY(login->passwordEdit()->isEnabled()); // the login itself stays usable
    login->userBox()->setCurrentText(QStringLiteral("ANA"));
    for (const char *wrong : {"errada", "outra1"}) {
        login->passwordEdit()->setText(QString::fromLatin1(wrong));
        login->confirm();
        QCOMPARE(m_prompter->last(), QStringLiteral("Acesso Negado!"));
        QVERIFY(login->isVisible());
    }
    // The last try as a user types it: the password, then Enter in its field.
    login->passwordEdit()->clear();
    // Typed and confirmed with Return in the password field, which must log in just as confirm()
    // does.
    QTest::keyClicks(login->passwordEdit(), QStringLiteral("segredo1"));
    QTest::keyClick(login->passwordEdit(), Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QVERIFY(m_window->workEnabled());
    QCOMPARE(m_window->session().userName, QStringLiteral("ANA"));
    QCOMPARE(m_window->session().cdPessoa, 123456);
    QCOMPARE(m_window->statusPanel(0)->text(), QStringLiteral("ANA"));
    QCOMPARE(m_window->statusPanel(1)->text(),
             QStringLiteral("Referência ==> ") + QDate::currentDate().toString(QStringLiteral("MM/yyyy")));
    QCOMPARE(m_window->statusPanel(3)->text().size(), 40);
}

void TestShell::thirdWrongPasswordEndsTheProgram()
{
    LoginWindow *login = m_window->showLogin(true);
    // QPointer becomes null if the login is deleted, so the checks below hold either way.
    const QPointer<LoginWindow> guard(login);
    QSignalSpy exit(login, &LoginWindow::exitRequested);
    login->userBox()->setCurrentText(QStringLiteral("ANA"));
    // Three failures in a row end the program: exitRequested is emitted once and the main window
    // hides without asking to exit.
    for (int i = 0; i < 3; ++i) {
        login->passwordEdit()->setText(QStringLiteral("errada"));
        login->confirm();
    }
    QCOMPARE(exit.count(), 1);
    QCOMPARE(m_prompter->last(), QStringLiteral("Você expirou a quantidade de tentativas!"));
    QVERIFY(!m_window->isVisible()); // the main window closed without asking
    QVERIFY(!guard || !guard->isVisible()); // and no window is left to keep the program running
    QVERIFY(!m_prompter->texts().contains(QStringLiteral("Tem certeza que deseja sair do sistema?")));
}

void TestShell::closingTheDeniedMessageDoesNotResetTheCount()
{
    LoginWindow *login = m_window->showLogin(true);
    login->userBox()->setCurrentText(QStringLiteral("ANA"));
    login->passwordEdit()->setText(QStringLiteral("errada"));
    login->confirm();
    // The message box closing gives the window back its activation.
    QApplication::setActiveWindow(m_window.get());
    QApplication::setActiveWindow(login);
    QCOMPARE(login->failedAttempts(), 1);
}

void TestShell::closingTheStartUpLoginCancels()
{
    LoginWindow *login = m_window->showLogin(true);
    const QPointer<LoginWindow> guard(login);
    QSignalSpy exit(login, &LoginWindow::exitRequested);
    // Sent directly, as the title bar's close button would send it; the event is accepted and exit
    // is requested once.
    QCloseEvent close; // what the title bar's close button sends
    QApplication::sendEvent(login, &close);
    QVERIFY(close.isAccepted());
    QCOMPARE(exit.count(), 1);
    QVERIFY(!m_window->isVisible()); // the program ends, without asking
    QVERIFY(!m_prompter->texts().contains(QStringLiteral("Tem certeza que deseja sair do sistema?")));
    QVERIFY(!guard || !guard->isVisible());
    QVERIFY(!m_window->session().loggedIn());
}

void TestShell::closingTheSwitchUserLoginKeepsTheSession_data()
{
    QTest::addColumn<bool>("byEsc"); // else the title bar's close button
    QTest::addColumn<bool>("wrongPasswordFirst");
    QTest::newRow("Esc") << true << false;
    QTest::newRow("close button") << false << false;
    QTest::newRow("Esc after a wrong password") << true << true;
}

// "Pressione ESC para Sair.": leaving the switch-user login keeps the user
// who was working, with every right he had.
void TestShell::closingTheSwitchUserLoginKeepsTheSession()
{
    QFETCH(bool, byEsc);
    QFETCH(bool, wrongPasswordFirst);
    logIn(QStringLiteral("ANA"), QStringLiteral("segredo1"));
    // Deletes the start-up login that the successful login closed, so findChild below can only
    // find the new switch-user login.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the start-up login is gone
    QVERIFY(!m_window->findChild<LoginWindow *>());
    m_window->runCommand(QStringLiteral("mudarUsuario"));
    // A QPointer, since Esc or close may delete the login before the checks.
    QPointer<LoginWindow> login(m_window->findChild<LoginWindow *>());
    QVERIFY(login);
    QVERIFY(login->isVisible());
    QSignalSpy exit(login.data(), &LoginWindow::exitRequested);
    QVERIFY(!m_window->workEnabled());
    if (wrongPasswordFirst) {
        login->userBox()->setCurrentText(QStringLiteral("CARLA"));
        login->passwordEdit()->setText(QStringLiteral("errada"));
        login->confirm();
        QCOMPARE(m_prompter->last(), QStringLiteral("Acesso Negado!"));
    }
    if (byEsc) {
        QTest::keyClick(login->passwordEdit(), Qt::Key_Escape);
    } else {
        QCloseEvent close;
        QApplication::sendEvent(login, &close);
        QVERIFY(close.isAccepted());
    }
    QVERIFY(!login || !login->isVisible());
    // Unlike the start-up login, leaving a switch-user login does not request exit.
    QCOMPARE(exit.count(), 0);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->workEnabled());
    QCOMPARE(m_window->session().userName, QStringLiteral("ANA"));
    // The first user's right checked here is still granted after the switch is abandoned.
    QVERIFY(m_window->session().rights.allows(722, QStringLiteral("V")));

    // Switching again still works.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window->runCommand(QStringLiteral("mudarUsuario"));
    login = m_window->findChild<LoginWindow *>();
    QVERIFY(login && login->isVisible());
    login->userBox()->setCurrentText(QStringLiteral("CARLA"));
    login->passwordEdit()->setText(QStringLiteral("carla"));
    login->confirm();
    QVERIFY(m_window->workEnabled());
    QCOMPARE(m_window->session().userName, QStringLiteral("CARLA"));

    // Closing the main window with a switch-user login open closes both.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window->runCommand(QStringLiteral("mudarUsuario"));
    const QPointer<LoginWindow> again(m_window->findChild<LoginWindow *>());
    QVERIFY(again && again->isVisible());
    // Answers yes to the exit question; the still-open login must close with the main window.
    m_prompter->answers = {true};
    QVERIFY(m_window->close());
    QVERIFY(!again || !again->isVisible());
}

void TestShell::userWithoutRightsCannotLogIn()
{
    // The fixture user has a password but no rights, so login is denied and no session starts.
    logIn(QStringLiteral("BRUNO"), QStringLiteral("bruno"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Acesso Negado!"));
    QVERIFY(!m_window->session().loggedIn());
    QVERIFY(!m_window->workEnabled());
}

void TestShell::emptyFieldsAreAskedFor_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("no user") << "" << "segredo1" << "Selecione o usuário!";
    QTest::newRow("no password") << "ANA" << "" << "Digite a senha!";
}

void TestShell::emptyFieldsAreAskedFor()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    logIn(user, password);
    QCOMPARE(m_prompter->last(), message);
    // Missing-field messages do not count as failed attempts.
    QCOMPARE(m_window->showLogin(true)->failedAttempts(), 0);
}

void TestShell::passwordChangeKeepsTheRights()
{
    LoginWindow *login = m_window->showLogin(true);
    login->openPasswordChange();
    // openPasswordChange creates the ChangePasswordWindow as a child of the login.
    auto *change = login->findChild<ChangePasswordWindow *>();
    QVERIFY(change);
    change->userBox()->setCurrentText(QStringLiteral("ANA"));
    change->currentEdit()->setText(QStringLiteral("segredo1"));
    change->newEdit()->setText(QStringLiteral("nova12"));
    QCOMPARE(change->strengthLabel()->text(), QStringLiteral("Forte"));
    // A confirmation that differs from the new password is refused with the message below.
    change->confirmationEdit()->setText(QStringLiteral("nova99"));
    change->save();
    QCOMPARE(m_prompter->last(),
             QStringLiteral("A nova senha difere da confirmação da senha ou não é uma senha válida!"));
    change->confirmationEdit()->setText(QStringLiteral("nova12"));
    change->save();
    // After a save the login's user box keeps the user whose password changed.
    QCOMPARE(login->userBox()->currentText(), QStringLiteral("ANA"));

    login->passwordEdit()->setText(QStringLiteral("nova12"));
    login->confirm();
    QVERIFY(m_window->session().loggedIn());
    QVERIFY(m_window->session().rights.allows(722, QStringLiteral("V")));
}

void TestShell::switchingUserReplacesEveryRight()
{
    logIn(QStringLiteral("ANA"), QStringLiteral("segredo1"));
    QVERIFY(m_window->session().rights.allows(722, QStringLiteral("V")));
    m_window->runCommand(QStringLiteral("mudarUsuario"));
    LoginWindow *login = m_window->findChild<LoginWindow *>();
    QVERIFY(login);
    login->userBox()->setCurrentText(QStringLiteral("CARLA"));
    login->passwordEdit()->setText(QStringLiteral("carla"));
    login->confirm();
    QCOMPARE(m_window->session().userName, QStringLiteral("CARLA"));
    // The second user's session holds 600 rows of rights; the first user's right 722 is gone and
    // 600 is allowed.
    QCOMPARE(m_window->session().rights.rows().size(), 600);
    QVERIFY(!m_window->session().rights.allows(722, QStringLiteral("V")));
    QVERIFY(m_window->session().rights.allows(600, QStringLiteral("V")));
}

void TestShell::guardedEntryWithoutTheRightOpensNothing()
{
    logIn(QStringLiteral("ANA"), QStringLiteral("segredo1"));
    // The command is guarded by a right the first user lacks, so the factory is never used and no
    // subwindow opens.
    m_window->registerWindow(QStringLiteral("logEntradas"), [](FormPrincipal *) { return new QWidget; });
    m_window->runCommand(QStringLiteral("logEntradas"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Acesso Negado!"));
    QVERIFY(m_window->mdiArea()->subWindowList().isEmpty());
}

void TestShell::oneCopyEntryCannotOpenTwice()
{
    logIn(QStringLiteral("ANA"), QStringLiteral("segredo1"));
    m_window->registerWindow(QStringLiteral("spedFiscal"), [](FormPrincipal *) { return new QWidget; });
    QAction *action = m_window->action(QStringLiteral("spedFiscal"));
    action->trigger();
    QCOMPARE(m_window->mdiArea()->subWindowList().size(), 1);
    // While its one copy is open the action is disabled, so a second trigger opens nothing.
    QVERIFY(!action->isEnabled());
    action->trigger(); // a disabled action does nothing
    QCOMPARE(m_window->mdiArea()->subWindowList().size(), 1);
    m_window->mdiArea()->subWindowList().first()->close();
    // QTRY_VERIFY keeps checking until the action is enabled again after the subwindow closes.
    QTRY_VERIFY(action->isEnabled());
}

void TestShell::everyMenuEntryOpensItsWindow()
{
    // The entries that act by themselves (the numbering check behind its
    // service code, the user switch) open no registered window.
    const QStringList porSiMesmas = {QStringLiteral("conferenciaQuenvar"), QStringLiteral("mudarUsuario")};
    // Every entry that has a command and does not run as an Action must have a registered window,
    // except the two listed above.
    for (const MenuEntry &entry : menuTable()) {
        if (entry.command.isEmpty() || entry.mode == OpenMode::Action || porSiMesmas.contains(entry.command))
            continue;
        QVERIFY2(m_window->hasWindow(entry.command), qPrintable(entry.command));
    }
}

void TestShell::serviceCodeGuardsTheNumberingCheck()
{
    logIn(QStringLiteral("ANA"), QStringLiteral("segredo1"));
    // The passwords queue answers the shell's text prompt; a wrong code is denied.
    m_prompter->passwords = {QStringLiteral("errado")};
    m_window->runCommand(QStringLiteral("conferenciaQuenvar"));
    // The prompt is the message before last, and the denial, written with a lower-case "n", is the
    // last one.
    QCOMPARE(m_prompter->messages.at(m_prompter->messages.size() - 2).title, QStringLiteral("Autenticação"));
    QCOMPARE(m_prompter->last(), QStringLiteral("Acesso negado!"));
    m_window->registerWindow(QStringLiteral("conferenciaQuenvar"), [](FormPrincipal *) { return new QWidget; });
    // With the accepted code the registered window opens as one subwindow.
    m_prompter->passwords = {QStringLiteral("KLOMBAX7")};
    m_window->runCommand(QStringLiteral("conferenciaQuenvar"));
    QCOMPARE(m_window->mdiArea()->subWindowList().size(), 1);
}

void TestShell::remoteAccessRunsNothingUnconfigured()
{
    logIn(QStringLiteral("ANA"), QStringLiteral("segredo1"));
    m_window->runCommand(QStringLiteral("acessoRemoto"));
    QVERIFY(m_prompter->last().startsWith(QStringLiteral("Nenhum programa de acesso remoto")));
}

void TestShell::arrangementEntriesAreExclusive()
{
    QAction *cascade = m_window->action(QStringLiteral("cascata"));
    QAction *horizontal = m_window->action(QStringLiteral("ladoHorizontal"));
    // Cascade starts checked; checking another arrangement unchecks it.
    QVERIFY(cascade->isChecked());
    horizontal->trigger();
    QVERIFY(horizontal->isChecked());
    QVERIFY(!cascade->isChecked());
}

void TestShell::arrangementsTileAndCascade()
{
    logIn(QStringLiteral("ANA"), QStringLiteral("segredo1"));
    m_window->registerWindow(QStringLiteral("planoContas"), [](FormPrincipal *) { return new QWidget; });
    m_window->registerWindow(QStringLiteral("sintegra"), [](FormPrincipal *) { return new QWidget; });
    m_window->runCommand(QStringLiteral("planoContas"));
    m_window->runCommand(QStringLiteral("sintegra"));
    const QList<QMdiSubWindow *> subs = m_window->mdiArea()->subWindowList();
    QCOMPARE(subs.size(), 2);
    // Arrangements are measured against the viewport rectangle of the MDI area.
    const QRect area = m_window->mdiArea()->viewport()->rect();

    m_window->runCommand(QStringLiteral("ladoHorizontal")); // strips one above the other
    // Horizontal tiling gives full-width strips at different heights; vertical tiling gives
    // full-height columns at different x positions.
    QCOMPARE(subs[0]->geometry().width(), area.width());
    QCOMPARE(subs[1]->geometry().width(), area.width());
    QVERIFY(subs[0]->geometry().top() != subs[1]->geometry().top());

    m_window->runCommand(QStringLiteral("ladoVertical")); // columns side by side
    QCOMPARE(subs[0]->geometry().height(), area.height());
    QVERIFY(subs[0]->geometry().left() != subs[1]->geometry().left());
}

// On a laptop's 1366 x 768 screen no arrangement leaves a window reaching
// past the area that holds it, and the SPED Fiscal window fits that width.
void TestShell::childWindowsStayInsideTheArea()
{
    m_window->resize(1366, 768);
    logIn(QStringLiteral("ANA"), QStringLiteral("segredo1"));
    for (const char *command : {"planoContas", "sintegra"})
        m_window->registerWindow(QString::fromLatin1(command), [](FormPrincipal *) {
            auto *grande = new QWidget;
            grande->resize(1500, 900);
            return grande;
        });
    m_window->runCommand(QStringLiteral("planoContas"));
    m_window->runCommand(QStringLiteral("sintegra"));
    const QList<QMdiSubWindow *> subs = m_window->mdiArea()->subWindowList();
    QCOMPARE(subs.size(), 2);
    // Re-reads the viewport each time and checks that every subwindow lies inside it; the step
    // name goes into the failure text.
    const auto dentro = [&](const char *depois) {
        const QRect area = m_window->mdiArea()->viewport()->rect();
        for (QMdiSubWindow *sub : subs)
            QVERIFY2(area.contains(sub->geometry()),
                     qPrintable(QStringLiteral("%1: %2,%3 %4x%5 fora de %6x%7")
                                    .arg(QLatin1String(depois))
                                    .arg(sub->x())
                                    .arg(sub->y())
                                    .arg(sub->width())
                                    .arg(sub->height())
                                    .arg(area.width())
                                    .arg(area.height())));
    };
    dentro("abrir");
    m_window->runCommand(QStringLiteral("cascata"));
    dentro("cascata");
    subs[1]->showMaximized();
    subs[1]->showNormal();
    dentro("maximizar e restaurar");
    m_window->runCommand(QStringLiteral("ladoHorizontal"));
    dentro("lado a lado horizontal");
    m_window->runCommand(QStringLiteral("ladoVertical"));
    dentro("lado a lado vertical");
    // Growing a subwindow far past the area must still leave it inside.
    subs[0]->resize(3000, 2000);
    dentro("crescer");

    TfrmSpedFiscal sped(m_window.get());
    // The SPED Fiscal window's minimum width must stay under 1300 pixels.
    QVERIFY2(sped.minimumSizeHint().width() < 1300, qPrintable(QString::number(sped.minimumSizeHint().width())));
}

void TestShell::exitAsksForConfirmation()
{
    // "No" keeps the window open; "Yes" lets the second close hide it.
    m_prompter->answers = {false};
    m_window->close();
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_prompter->last(), QStringLiteral("Tem certeza que deseja sair do sistema?"));
    QCOMPARE(m_prompter->messages.last().title, QStringLiteral("Confirmação"));
    m_prompter->answers = {true};
    m_window->close();
    QVERIFY(!m_window->isVisible());
}

void TestShell::menuHintsKeepTheFourPanels()
{
    logIn(QStringLiteral("ANA"), QStringLiteral("segredo1"));
    const QStringList antes = {m_window->statusPanel(0)->text(), m_window->statusPanel(1)->text(),
                               m_window->statusPanel(3)->text()};
    QAction *sped = m_window->findChild<QAction *>(QStringLiteral("spedFiscal"));
    QVERIFY(sped);
    // Hovering the action puts its hint into panel 2.
    sped->hover();
    // Qt would show the status tip over the panels; here every panel stays.
    QStatusTipEvent dica(QStringLiteral("texto temporário"));
    QCoreApplication::sendEvent(m_window.get(), &dica);
    QVERIFY(m_window->statusBar()->currentMessage().isEmpty());
    QCOMPARE(QStringList({m_window->statusPanel(0)->text(), m_window->statusPanel(1)->text(),
                          m_window->statusPanel(3)->text()}),
             antes);
    for (int i = 0; i < 4; ++i)
        QVERIFY(m_window->statusPanel(i)->isVisible());
    QLabel *painel = m_window->statusPanel(2);
    QVERIFY(!painel->text().isEmpty());
    QVERIFY(painel->fontMetrics().horizontalAdvance(painel->text()) <= painel->width());
    // The tooltip begins with the panel text less its last character, which holds whether or not
    // the text was shortened to fit.
    QVERIFY(painel->toolTip().startsWith(painel->text().chopped(1)));
    // Closing the menu clears the hint.
    auto *menu = qobject_cast<QMenu *>(sped->parent());
    while (menu && qobject_cast<QMenu *>(menu->parent()))
        menu = qobject_cast<QMenu *>(menu->parent());
    QVERIFY(menu);
    QMetaObject::invokeMethod(menu, "aboutToHide");
    QVERIFY(painel->text().isEmpty());
}

void TestShell::savedFileQuestionNamesTheFolder()
{
    // Runs only on the offscreen platform, where no file manager can open the folder.
    if (QGuiApplication::platformName() != u"offscreen")
        QSKIP("needs a desktop without a file browser (offscreen)");
    const QString arquivo = m_dir.filePath(QStringLiteral("saida/EFD.txt"));
    const QString pasta = QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("saida")));
    m_prompter->answers = {false};
    perguntaAbrirPasta(m_window.get(), arquivo);
    QCOMPARE(m_prompter->messages.size(), 1);
    // The question uses "\r\n" line breaks and the folder in native separators.
    QCOMPARE(m_prompter->last(), QStringLiteral("Arquivo salvo com sucesso!\r\nPasta: %1\r\nDeseja abrir a pasta "
                                                "recipiente ?").arg(pasta));
    // "Sim" on a desktop that cannot open folders says so.
    m_prompter->answers = {true};
    perguntaAbrirPasta(m_window.get(), arquivo);
    // Three messages: the first question, the second question and a warning that no file manager
    // can open the folder.
    QCOMPARE(m_prompter->messages.size(), 3);
    QCOMPARE(m_prompter->messages.last().kind, QStringLiteral("warning"));
    QCOMPARE(m_prompter->last(),
             QStringLiteral("Não há um gerenciador de arquivos disponível para abrir a pasta %1.").arg(pasta));
}

void TestShell::messageBoxesShowTheirWholeTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    QTest::newRow("short title, long text") << "Erro" << QString(300, u'x') << int(QMessageBox::Ok);
    QTest::newRow("long title, short text")
        << "Relatório de Conferência de PIS/COFINS - Sincronizar dados com os ECF" << "Ok." << int(QMessageBox::Ok);
    QTest::newRow("question") << "Deseja substituir o arquivo de saída que já existe na pasta?" << "Sim?"
                              << int(QMessageBox::Yes | QMessageBox::No);
}

// The title bar shows the whole title (its icon and buttons besides), and
// the answers are in Portuguese with their own Alt letters.
void TestShell::messageBoxesShowTheirWholeTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, buttons);
    const std::unique_ptr<QMessageBox> box = caixaDeMensagem(QMessageBox::Information, m_window.get(), title, text,
                                                              QMessageBox::StandardButtons(buttons));
    box->show();
    // The box must be at least 120 pixels wider than its title's text.
    QVERIFY(box->width() >= box->fontMetrics().horizontalAdvance(title) + 120);
    // Only the question row has Yes and No buttons; their captions carry their own Alt letters.
    if (QAbstractButton *sim = box->button(QMessageBox::Yes)) {
        QCOMPARE(sim->text(), QStringLiteral("&Sim"));
        QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("&Não"));
    }
}

void TestShell::screenshotOfTheLoggedInWindow()
{
    m_window->resize(1366, 768);
    logIn(QStringLiteral("ANA"), QStringLiteral("segredo1"));
    m_window->registerWindow(QStringLiteral("spedFiscal"), [](FormPrincipal *) {
        auto *w = new QLabel(QStringLiteral("Janela filha"));
        w->setWindowTitle(QStringLiteral("Gerar arquivo SPED Fiscal"));
        return w;
    });
    m_window->runCommand(QStringLiteral("spedFiscal"));
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    const QString file = QStringLiteral(ORVEL_SCREENSHOT_DIR "/main-window.png");
    QVERIFY(m_window->grab().save(file));
    // More than 1000 bytes shows that a real image was written.
    QVERIFY(QFileInfo(file).size() > 1000);
}

// Qt's own standard buttons read in Portuguese.
void TestShell::qtTextsInPortuguese()
{
    // The call must succeed before Qt's own standard buttons are read in Portuguese.
    QVERIFY(orvel::gui::instalaTraducaoDoQt(*QCoreApplication::instance()));
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmação"), QStringLiteral("Deseja continuar?"),
                      QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(caixa.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Sim"));
    QCOMPARE(caixa.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("Não"));
    caixa.show();
    QDir().mkpath(QStringLiteral(ORVEL_SCREENSHOT_DIR));
    QVERIFY(caixa.grab().save(QStringLiteral(ORVEL_SCREENSHOT_DIR "/pergunta-sim-nao.png")));
}

void TestShell::captionAndAboutAgree()
{
    // With a support phone set the caption includes it; with an empty value the "Fone" part is
    // left out.
    AppSettings().setValue(QStringLiteral("Suporte/Telefone"), QStringLiteral("(11) 4000-0000"));
    QCOMPARE(FormPrincipal::caption(),
             QStringLiteral("Orvel Fiscal versão 2.9 - Orvel Sistemas Fiscais - Fone: (11) 4000-0000  Compilação: ")
                 + FormPrincipal::compilacao());
    AppSettings().setValue(QStringLiteral("Suporte/Telefone"), QString());
    QVERIFY(!FormPrincipal::caption().contains(QStringLiteral("Fone")));
    AboutWindow sobre;
    bool mesmaVersao = false;
    // Some label in the About window must show the same version and compilation as the caption.
    for (const QLabel *label : sobre.findChildren<QLabel *>())
        mesmaVersao = mesmaVersao || label->text() == QStringLiteral("Versão 2.9  Compilação: ") + FormPrincipal::compilacao();
    QVERIFY(mesmaVersao);
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
