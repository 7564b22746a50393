#pragma once

#include "app/Session.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvel {
class Database;
struct Session;
} // namespace orvel

namespace orvel::gui {

// The login window: the user, the password and Enter. Three wrong passwords
// in a row end the program; a login replaces the session whole.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(Database &db, Session &session, bool canCancel, QWidget *mainWindow);

    QComboBox *userBox() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }
    int failedAttempts() const { return m_attempts; }

    // What pressing Enter in the password field does.
    void confirm();
    void openPasswordChange();
    // Closes the window whatever it was asked for (the main window closing).
    void closeForGood();

signals:
    // The main window's work stays locked from shown() until loggedIn().
    void shown();
    void loggedIn();
    void exitRequested();
    // Switching user given up (Esc, the close button): the session that was
    // there before stays, whole.
    void switchCancelled();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The title bar's close button and Esc: "Cancelar" at start-up (the
    // program ends); when switching user, the window closes and the current
    // session goes on, as the window's "Pressione ESC para Sair." promises.
    void closeEvent(QCloseEvent *event) override;

private:
    void logIn();
    void requestExit();
    void keepPreviousSession();

    Database &m_db;
    Session &m_session;
    bool m_canCancel;
    // When switching user: the session to keep if the switch is given up (a
    // wrong password empties the rights as it is tried).
    std::optional<Session> m_previous;
    int m_attempts = 0;
    bool m_finished = false; // logged in, or the program is ending
    QComboBox *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace orvel::gui
