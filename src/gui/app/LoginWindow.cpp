/*
 * Runs the login dialog: it checks the typed user and password with tryLogin and, on success,
 * moves the new Session into the caller's session reference, emits loggedIn and closes. Failed
 * tries are counted from the last show, and the third failure emits exitRequested. m_canCancel
 * picks the mode: true means the program ends when the window is dismissed, false means a user
 * switch in which a copy of the old session is kept in m_previous. m_finished lets closeEvent tell
 * a close that ends the work from one the user asks for, and signals are the only way the owner
 * learns the outcome.
 */
#include "LoginWindow.h"

#include "ChangePasswordWindow.h"
#include "Prompter.h"
#include "app/Login.h"
#include "app/Session.h"
#include "db/DatabaseError.h"
#include "fields/KeyFilters.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel::gui {

namespace {

// Shows a message with every key press swallowed, so that a key held down
// cannot dismiss it unread.
void withKeysSwallowed(const std::function<void()> &show)
{
    // The filter lives on the stack, so it must be removed before this function returns; it is
    // installed on the whole application, so keys sent to the message box are caught as well.
    SwallowKeysFilter swallow;
    qApp->installEventFilter(&swallow);
    show();
    qApp->removeEventFilter(&swallow);
}

} // namespace

LoginWindow::LoginWindow(Database &db, Session &session, bool canCancel, QWidget *mainWindow)
    : QDialog(mainWindow), m_db(db), m_session(session), m_canCancel(canCancel)
{
    setObjectName(QStringLiteral("FrmPedeSenha"));
    setWindowTitle(QStringLiteral("Orvel Fiscal"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // Only a user switch keeps a copy, because only then is there a session worth restoring after
    // a failed try has emptied its rights.
    if (!canCancel)
        m_previous = session;

    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("cbxUsuario"));
    m_user->setEditable(true);
    m_user->addItems(userNames(db));
    // The box starts with nothing chosen, so confirm's empty-user check fires until a name is
    // picked or typed.
    m_user->setCurrentIndex(-1);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edtSenha"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setToolTip(QStringLiteral("Digite a senha de acesso e tecle Enter"));
    m_password->setProperty("enterIsAction", true);
    connect(m_password, &QLineEdit::returnPressed, this, &LoginWindow::confirm);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMensagem"));

    auto *company = new QLabel(companyTradeName(m_db), this);
    company->setObjectName(QStringLiteral("lblEmpresa"));
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // Shows the executable's last-modified time, for example 05/03/2024 14:07:09.
    auto *built = new QLabel(program.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), this);
    auto *change = new QLabel(QStringLiteral("<a href=\"alterar\">Alterar Senha</a>"), this);
    change->setObjectName(QStringLiteral("lblAlterarSenha"));
    connect(change, &QLabel::linkActivated, this, &LoginWindow::openPasswordChange);
    auto *escHint = new QLabel(QStringLiteral("Pressione ESC para Sair."), this);

    // The buttons exist but stay hidden: Enter in the password field logs in.
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setVisible(false);
    m_cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancel->setVisible(false);
    // In switch mode the cancel paths are disabled, so leaving goes through close and restores the
    // previous session.
    m_cancel->setEnabled(canCancel);

    auto *cancelAction = new QAction(QStringLiteral("Cancelar"), this);
    cancelAction->setEnabled(canCancel);
    connect(cancelAction, &QAction::triggered, this, &LoginWindow::requestExit);
    // Right-clicking the window lists the Cancelar action.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(cancelAction);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Usuário:"), m_user);
    form->addRow(QStringLiteral("Senha:"), m_password);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(company);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(change);
    layout->addWidget(escHint);
    layout->addWidget(built);
}

void LoginWindow::showEvent(QShowEvent *event)
{
    // The attempt counter starts again each time the window is shown (not on
    // every activation, so that closing a message box does not reset it).
    m_attempts = 0;
    emit shown();
    m_user->setFocus();
    m_user->lineEdit()->selectAll();
    QDialog::showEvent(event);
}

void LoginWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc is handled here and never passed to QDialog, whose default would reject the dialog
    // without going through requestExit or keepPreviousSession.
    if (event->key() == Qt::Key_Escape) {
        if (m_canCancel)
            requestExit();
        else if (m_previous)
            close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LoginWindow::requestExit()
{
    // In switch mode, ending the program is never requested from here.
    if (!m_canCancel)
        return;
    m_finished = true;
    emit exitRequested();
}

void LoginWindow::closeEvent(QCloseEvent *event)
{
    // Checked first, so a close that follows a login or an exit request goes through without
    // emitting a second signal.
    if (m_finished) {
        QDialog::closeEvent(event);
        return;
    }
    if (m_canCancel) {
        requestExit();
        QDialog::closeEvent(event);
        return;
    }
    if (m_previous) {
        keepPreviousSession();
        QDialog::closeEvent(event);
        return;
    }
    // With no way to cancel and no session to restore, the close is refused and the window comes
    // back to the front.
    event->ignore();
    raise();
    activateWindow();
}

void LoginWindow::keepPreviousSession()
{
    // Moving the copy back undoes the rights cleared by any failed try in the meantime.
    m_session = std::move(*m_previous);
    m_previous.reset();
    m_finished = true;
    emit switchCancelled();
}

void LoginWindow::closeForGood()
{
    // Setting m_finished first makes closeEvent skip exitRequested and switchCancelled.
    m_finished = true;
    close();
}

void LoginWindow::confirm()
{
    // Trimmed, so a name of only spaces counts as empty; the password is not trimmed.
    if (m_user->currentText().trimmed().isEmpty()) {
        withKeysSwallowed([this] {
            prompter().warning(this, QStringLiteral("Atenção"), QStringLiteral("Selecione o usuário!"));
        });
        return;
    }
    if (m_password->text().isEmpty()) {
        withKeysSwallowed([this] { prompter().warning(this, QStringLiteral("Atenção"), QStringLiteral("Digite a senha!")); });
        return;
    }
    logIn();
}

void LoginWindow::logIn()
{
    m_message->setText(QStringLiteral("Aguarde... Verificando o acesso do usuário"));
    // Rights are dropped before the check, so the live session holds none while a wrong password
    // is being tried.
    m_session.rights.clear();
    ++m_attempts;
    std::optional<Session> session;
    int withoutNcm = 0;
    try {
        // The count of products without NCM is read only after a successful login, and inside the
        // try so its DatabaseError is caught too.
        session = tryLogin(m_db, m_user->currentText().trimmed(), m_password->text());
        if (session)
            withoutNcm = productsWithoutNcm(m_db);
    } catch (const DatabaseError &e) {
        // A database error leaves the window open, but the attempt has already been counted.
        m_message->clear();
        prompter().error(this, QStringLiteral("Erro"), e.message());
        return;
    }
    if (!session) {
        m_message->clear();
        // Attempts 1 and 2 show "Acesso Negado!"; on attempt 3, m_attempts is 3 > 2 and the
        // program is asked to end.
        if (m_attempts > 2) {
            withKeysSwallowed([this] {
                prompter().error(this, QStringLiteral("Atenção"),
                                 QStringLiteral("Você expirou a quantidade de tentativas!"));
            });
            m_finished = true;
            emit exitRequested();
            return;
        }
        prompter().error(this, QStringLiteral("Atenção"), QStringLiteral("Acesso Negado!"));
        m_password->selectAll();
        m_password->setFocus();
        return;
    }
    m_session = std::move(*session);
    if (withoutNcm > 0)
        prompter().warning(this, QStringLiteral("Atenção"), productsWithoutNcmWarning(withoutNcm));
    // Marked finished before close so closeEvent lets the close through; loggedIn is emitted while
    // the window is still open.
    m_finished = true;
    emit loggedIn();
    close();
}

void LoginWindow::openPasswordChange()
{
    // The change window is a child that frees itself on close; open() does not block, and a
    // successful change puts that user in the box with an empty password for a fresh login.
    auto *change = new ChangePasswordWindow(m_db, this);
    connect(change, &ChangePasswordWindow::changed, this, [this](const QString &user) {
        m_user->setCurrentText(user);
        m_password->clear();
        m_password->setFocus();
    });
    change->setAttribute(Qt::WA_DeleteOnClose);
    change->open();
}

} // namespace orvel::gui
