#pragma once

#include <QDialog>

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

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The title bar's close button: "Cancelar" at start-up; when switching
    // user the window stays open, since the main window is locked until a login.
    void closeEvent(QCloseEvent *event) override;

private:
    void logIn();
    void requestExit();

    Database &m_db;
    Session &m_session;
    bool m_canCancel;
    int m_attempts = 0;
    bool m_finished = false; // logged in, or the program is ending
    QComboBox *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace orvel::gui
