/*
 * Shared helpers for registration data windows: the server date, falling back to the workstation's
 * clock; lookup of fields by object name; required-field markers refreshed as fields change; and
 * the one save sequence. That sequence runs the amount check, then the record's check, then the
 * write, and reports each outcome in a message box.
 */
#include "JanelaDeDados.h"

#include "app/EventLog.h"
#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "GradeDeCampos.h"
#include "erros/Erros.h"
#include "fields/CampoValor.h"

#include <QComboBox>
#include <QLineEdit>

namespace orvel::gui {

QDate dataDoServidor(FormPrincipal *owner)
{
    // Any exception from the database read, of any type, falls back to the local clock, so a
    // caller always gets a date.
    try {
        return pegaDataBanco(owner->database());
    } catch (...) {
        return QDate::currentDate();
    }
}

// With a null parent, the owner becomes the dialog's parent.
JanelaDeDados::JanelaDeDados(FormPrincipal *owner, bool novo, QWidget *parent)
    : QDialog(parent ? parent : static_cast<QWidget *>(owner)), m_owner(owner), m_novo(novo)
{
}

QLineEdit *JanelaDeDados::campo(const char *nome) const
{
    return findChild<QLineEdit *>(QLatin1String(nome));
}

QComboBox *JanelaDeDados::lista(const char *nome) const
{
    return findChild<QComboBox *>(QLatin1String(nome));
}

void JanelaDeDados::ligaObrigatorios(const QList<const char *> &nomes)
{
    // A name is tried as a line edit first, then as a combo box; a name matching neither is
    // skipped with no message.
    for (const char *nome : nomes) {
        if (auto *e = campo(nome))
            connect(e, &QLineEdit::editingFinished, this, [this, e] { marcaVazio(e, vazio(e)); });
        else if (auto *c = lista(nome))
            connect(c, &QComboBox::currentIndexChanged, this, [this, c] { marcaVazio(c, vazio(c)); });
    }
}

// Virtual, so a subclass can count other widgets or values as empty; a widget of any other type is
// never empty here.
bool JanelaDeDados::vazio(const QWidget *w) const
{
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text().trimmed().isEmpty();
    if (const auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentIndex() < 0;
    return false;
}

bool salvaRegistro(QWidget *janela, const std::function<std::optional<Recusa>()> &verifica,
                   const std::function<void()> &grava)
{
    // When confereValores refuses, neither verifica nor grava runs.
    if (!confereValores(janela))
        return false;
    try {
        if (const std::optional<Recusa> r = verifica()) {
            prompter().warning(janela, QStringLiteral("Atenção"), r->mensagem);
            // A refusal may carry no focus function; only a set one is called.
            if (r->foca)
                r->foca();
            return false;
        }
        grava();
    } catch (const ErroMostrado &e) {
        prompter().warning(janela, QStringLiteral("Atenção"), e.message());
        return false;
    } catch (...) {
        prompter().error(janela, QStringLiteral("Erro"),
                         QStringLiteral("Erro ao salvar!\n") + mensagemDeErro(std::current_exception()));
        return false;
    }
    // Reached only when grava returned without throwing.
    prompter().information(janela, QStringLiteral("Informação"), QStringLiteral("Salvo com sucesso!"));
    return true;
}

} // namespace orvel::gui
