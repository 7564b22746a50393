#include "Prompter.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace orvel::gui {

namespace {

class DialogPrompter : public Prompter {
public:
    void information(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::information(parent, title, displayText(text));
    }
    void warning(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::warning(parent, title, displayText(text));
    }
    void error(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::critical(parent, title, displayText(text));
    }
    bool question(QWidget *parent, const QString &title, const QString &text) override
    {
        return QMessageBox::question(parent, title, displayText(text), QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    }
    bool questionDefaultNo(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox box(QMessageBox::Question, title, displayText(text), QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
        return box.exec() == QMessageBox::Yes;
    }
    std::optional<QString> password(QWidget *parent, const QString &title, const QString &prompt) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Password, QString(), &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    }
};

Prompter *g_replacement = nullptr;

} // namespace

Prompter &prompter()
{
    static DialogPrompter dialogs;
    return g_replacement ? *g_replacement : dialogs;
}

void setPrompter(Prompter *replacement)
{
    g_replacement = replacement;
}

QString displayText(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

bool confirmaSairDoTrabalho(QWidget *janela)
{
    return prompter().questionDefaultNo(
        janela, QStringLiteral("Confirmação"),
        QStringLiteral("O trabalho desta janela ainda está em andamento. Deseja cancelá-lo e sair?"));
}

} // namespace orvel::gui
