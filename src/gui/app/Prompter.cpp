/*
 * Real dialogs behind the prompter: each message kind becomes a QMessageBox built by
 * caixaDeMensagem and run modally, and password input uses QInputDialog. prompter() returns the
 * replacement a test installed, else one static dialog prompter. caixaDeMensagem turns carriage
 * returns into line feeds, relabels Yes and No in Portuguese and widens the box for its title.
 */
#include "Prompter.h"

#include <QGridLayout>
#include <QInputDialog>
#include <QPushButton>

namespace orvel::gui {

namespace {

int exibe(QMessageBox::Icon icone, QWidget *parent, const QString &title, const QString &text,
          QMessageBox::StandardButtons botoes, QMessageBox::StandardButton padrao = QMessageBox::NoButton)
{
    // The unique_ptr deletes the box once exec returns.
    const std::unique_ptr<QMessageBox> box = caixaDeMensagem(icone, parent, title, text, botoes);
    // The same button as default and escape makes Enter and Esc both give that answer; with
    // NoButton, Qt's own choice stays.
    if (padrao != QMessageBox::NoButton) {
        box->setDefaultButton(padrao);
        box->setEscapeButton(padrao);
    }
    return box->exec();
}

class DialogPrompter : public Prompter {
public:
    void information(QWidget *parent, const QString &title, const QString &text) override
    {
        exibe(QMessageBox::Information, parent, title, text, QMessageBox::Ok);
    }
    void warning(QWidget *parent, const QString &title, const QString &text) override
    {
        exibe(QMessageBox::Warning, parent, title, text, QMessageBox::Ok);
    }
    void error(QWidget *parent, const QString &title, const QString &text) override
    {
        exibe(QMessageBox::Critical, parent, title, text, QMessageBox::Ok);
    }
    bool question(QWidget *parent, const QString &title, const QString &text) override
    {
        // Any answer but Yes, closing the box included, counts as false.
        return exibe(QMessageBox::Question, parent, title, text, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    }
    bool questionDefaultNo(QWidget *parent, const QString &title, const QString &text) override
    {
        return exibe(QMessageBox::Question, parent, title, text, QMessageBox::Yes | QMessageBox::No,
                     QMessageBox::No)
            == QMessageBox::Yes;
    }
    std::optional<QString> password(QWidget *parent, const QString &title, const QString &prompt) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Password, QString(), &ok);
        // Cancel gives nothing; an accepted empty text is still a value.
        return ok ? std::optional<QString>(text) : std::nullopt;
    }
};

// Never deleted here; whoever installs it keeps it alive until it is reset to null.
Prompter *g_replacement = nullptr;

} // namespace

Prompter &prompter()
{
    // Built on the first call, and only used while no replacement is set.
    static DialogPrompter dialogs;
    return g_replacement ? *g_replacement : dialogs;
}

void setPrompter(Prompter *replacement)
{
    g_replacement = replacement;
}

std::unique_ptr<QMessageBox> caixaDeMensagem(QMessageBox::Icon icone, QWidget *parent, const QString &title,
                                             const QString &text, QMessageBox::StandardButtons botoes)
{
    auto box = std::make_unique<QMessageBox>(icone, title, displayText(text), botoes, parent);
    if (QAbstractButton *sim = box->button(QMessageBox::Yes))
        sim->setText(QStringLiteral("&Sim"));
    if (QAbstractButton *nao = box->button(QMessageBox::No))
        nao->setText(QStringLiteral("&Não"));
    // A message box is as narrow as its text; a longer title would be cut in
    // the title bar, whose icon and buttons take room too.
    const int largura = box->fontMetrics().horizontalAdvance(title) + kFolgaDoTitulo;
    // The spacer goes in a new last row across all columns, so it only widens the box; a layout
    // that is not a grid is left as it is.
    if (auto *grade = qobject_cast<QGridLayout *>(box->layout()))
        grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grade->rowCount(), 0,
                       1, grade->columnCount());
    return box;
}

QString displayText(const QString &text)
{
    QString out = text;
    // "\r\n" goes first so it becomes one line feed rather than two; "a\r\nb\rc" gives "a\nb\nc".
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
