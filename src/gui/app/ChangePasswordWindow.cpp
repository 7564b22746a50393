/*
 * A dialog where a user picks his name, types the current password and the new one twice, and
 * saves through changePassword against the given database. The strength label follows the new
 * password as it is typed. save either accepts the dialog and emits changed, or warns and moves
 * focus to the field the result points at.
 */
#include "ChangePasswordWindow.h"

#include "Prompter.h"
#include "app/Login.h"
#include "db/DatabaseError.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvel::gui {

namespace {

QLineEdit *passwordField(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

ChangePasswordWindow::ChangePasswordWindow(Database &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("FormAlteraSenha"));
    setWindowTitle(QStringLiteral("Alteração de Senha"));
    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("cbxUsuario"));
    m_user->addItems(userNames(db));
    // No user is preselected, so one must be chosen.
    m_user->setCurrentIndex(-1);
    m_current = passwordField(this, "edtSenhaAtual");
    m_new = passwordField(this, "edtNovaSenha");
    m_confirmation = passwordField(this, "edtConfirmacao");
    m_strength = new QLabel(this);
    m_strength->setObjectName(QStringLiteral("lblForca"));
    connect(m_new, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_strength->setText(passwordStrength(text));
    });
    auto *save = new QPushButton(QStringLiteral("&Salvar"), this);
    // The button is not auto-default, so it never becomes the dialog's default button and Enter
    // alone does not save.
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &ChangePasswordWindow::save);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Usuário:"), m_user);
    form->addRow(QStringLiteral("Senha atual:"), m_current);
    form->addRow(QStringLiteral("Nova senha:"), m_new);
    form->addRow(QString(), m_strength);
    form->addRow(QStringLiteral("Confirme a nova senha:"), m_confirmation);
    form->addRow(save);
}

// A database error is shown and the dialog stays open with its fields unchanged. Any other refusal
// shows passwordChangeMessage and focuses the field at fault. Both current-password cases go to
// the current field. An empty new password or a mismatched confirmation goes to the new-password
// field.
void ChangePasswordWindow::save()
{
    PasswordChange result = PasswordChange::Changed;
    try {
        result = changePassword(m_db, m_user->currentText(), m_current->text(), m_new->text(), m_confirmation->text());
    } catch (const DatabaseError &e) {
        prompter().error(this, QStringLiteral("Erro"), e.message());
        return;
    }
    if (result == PasswordChange::Changed) {
        emit changed(m_user->currentText());
        accept();
        return;
    }
    prompter().warning(this, QStringLiteral("Atenção"), passwordChangeMessage(result));
    switch (result) {
    case PasswordChange::NoUser:
        m_user->setFocus();
        break;
    case PasswordChange::NoCurrent:
    case PasswordChange::CurrentWrong:
        m_current->setFocus();
        break;
    case PasswordChange::NoNew:
    case PasswordChange::ConfirmationDiffers:
        m_new->setFocus();
        break;
    case PasswordChange::NoConfirmation:
        m_confirmation->setFocus();
        break;
    case PasswordChange::Changed:
        break;
    }
}

} // namespace orvel::gui
