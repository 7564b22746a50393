#pragma once

#include "fields/Valor.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace orvel::gui {

class FormPrincipal;

// The server's date (the workstation's when the server does not answer).
QDate dataDoServidor(FormPrincipal *owner);

// What stops a save: the check's message, and where it sends the focus.
struct Recusa {
    QString mensagem;
    std::function<void()> foca;
};

// The one way a registration window saves: a check's message (title
// "Atenção") and the focus on its field; or the save, whose refusal or failure
// is told ("Erro ao salvar!" with the reason), and "Salvo com sucesso!".
// True when saved.
bool salvaRegistro(QWidget *janela, const std::function<std::optional<Recusa>()> &verifica,
                   const std::function<void()> &grava);

// The data window of a registration, new or edited: fields found by name,
// and the one way a record is saved (its check's message and the field to
// go to, or the save, "Salvo com sucesso!" and `salvo`, then it closes).
class JanelaDeDados : public QDialog {
    Q_OBJECT
public:
    JanelaDeDados(FormPrincipal *owner, bool novo, QWidget *parent);

    QLineEdit *campo(const char *nome) const;
    QComboBox *lista(const char *nome) const;

signals:
    void salvo();

protected:
    // Checks and saves a record through its registration class; `campoDe`
    // gives the field a check's message is about.
    template <typename Cadastro, typename Registro, typename CampoDe>
    void salvaPor(Cadastro &cadastro, const Registro &registro, CampoDe campoDe)
    {
        const bool salvou = salvaRegistro(
            this,
            [&]() -> std::optional<Recusa> {
                if (const auto p = cadastro.verifica(registro, m_novo))
                    return Recusa{p->mensagem, [w = campoDe(p->campo)] {
                                      if (w)
                                          w->setFocus();
                                  }};
                return std::nullopt;
            },
            [&] { cadastro.salva(registro, m_novo); });
        if (salvou) {
            emit salvo();
            accept();
        }
    }

    // Shows each field's marker when it is left empty.
    void ligaObrigatorios(const QList<const char *> &nomes);
    // Whether a required field counts as empty: no text, no item chosen.
    virtual bool vazio(const QWidget *campo) const;

    FormPrincipal *m_owner;
    bool m_novo;
};

// An amount field of a data window and the member of the record it fills.
template <typename Registro>
struct CampoDeValor {
    const char *nome;
    const char *rotulo;
    Valor Registro::*membro;
};

} // namespace orvel::gui
