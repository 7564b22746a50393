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
    struct Recusa {
        QString mensagem;
        QWidget *campo;
    };
    void executaSalvar(const std::function<std::optional<Recusa>()> &verifica, const std::function<void()> &grava);

    // Checks and saves a record through its registration class; `campoDe`
    // gives the field a check's message is about.
    template <typename Cadastro, typename Registro, typename CampoDe>
    void salvaPor(Cadastro &cadastro, const Registro &registro, CampoDe campoDe)
    {
        executaSalvar(
            [&]() -> std::optional<Recusa> {
                if (const auto p = cadastro.verifica(registro, m_novo))
                    return Recusa{p->mensagem, campoDe(p->campo)};
                return std::nullopt;
            },
            [&] { cadastro.salva(registro, m_novo); });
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
