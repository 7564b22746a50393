#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace orvel::gui {

// Every message box and question goes through here, so that tests can read
// the messages and answer the questions without a real dialog.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void error(QWidget *parent, const QString &title, const QString &text) = 0;
    // Yes/No; true for Yes.
    virtual bool question(QWidget *parent, const QString &title, const QString &text) = 0;
    // Yes/No with "Não" as the answer of Enter and Esc: for questions whose
    // "Sim" loses something (closing over unsaved input, deleting a row).
    virtual bool questionDefaultNo(QWidget *parent, const QString &title, const QString &text)
    {
        return question(parent, title, text);
    }
    // A masked text input; nothing when cancelled.
    virtual std::optional<QString> password(QWidget *parent, const QString &title, const QString &prompt) = 0;
};

// The prompter in use (real dialogs unless a test installed another).
Prompter &prompter();
void setPrompter(Prompter *replacement); // null restores the real dialogs

// The dialog every message and question is shown in: "&Sim" and "&Não" on
// its buttons, and wide enough for its whole title.
constexpr int kFolgaDoTitulo = 140; // the title bar's icon and buttons
std::unique_ptr<QMessageBox> caixaDeMensagem(QMessageBox::Icon icone, QWidget *parent, const QString &title,
                                             const QString &text, QMessageBox::StandardButtons botoes);

// Closing a window over work still running: asks first, "Não" the default;
// true when the clerk wants the work cancelled and the window closed.
bool confirmaSairDoTrabalho(QWidget *janela);

// Message texts keep the carriage returns they are written with; a dialog
// needs line feeds.
QString displayText(const QString &text);

} // namespace orvel::gui
