/*
 * Declares the password-change dialog. Its accessors hand out the widgets it owns, and save can be
 * called directly as well as from its button.
 */
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace orvel {
class Database;
}

namespace orvel::gui {

// "Alteração de Senha": the user changes his own password.
class ChangePasswordWindow : public QDialog {
    Q_OBJECT
public:
    ChangePasswordWindow(Database &db, QWidget *parent);

    QComboBox *userBox() const { return m_user; }
    QLineEdit *currentEdit() const { return m_current; }
    QLineEdit *newEdit() const { return m_new; }
    QLineEdit *confirmationEdit() const { return m_confirmation; }
    QLabel *strengthLabel() const { return m_strength; }

    void save();

signals:
    void changed(const QString &user);

private:
    // Held by reference, so the database must outlive the dialog.
    Database &m_db;
    QComboBox *m_user = nullptr;
    QLineEdit *m_current = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirmation = nullptr;
    QLabel *m_strength = nullptr;
};

} // namespace orvel::gui
