#pragma once

#include "SpedWorker.h"

#include <QWidget>

class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace orvel::gui {

// The job of a SPED window: the checks before generating (which may stop
// it after saying why), then the file, both on the worker's connection.
template <typename Parametros>
TrabalhoSped trabalhoSped(const Parametros &p, const QString &pasta, const QString &usuario,
                          bool (*verifica)(Database &, const Parametros &, const QString &, const QString &,
                                           sped::Interlocutor &),
                          sped::ArquivoGerado (*gera)(Database &, const Parametros &, const QString &,
                                                      const sped::Progress &))
{
    return [=](Database &db, sped::Interlocutor &interlocutor,
               const sped::Progress &progresso) -> std::optional<sped::ArquivoGerado> {
        if (!verifica(db, p, usuario, pasta, interlocutor))
            return std::nullopt;
        return gera(db, p, pasta, progresso);
    };
}

class GeracaoNaJanela;
class PaginaDoArquivo;

// The generation row both SPED windows share: the gauge, the button that
// generates, "Cancelar" and "Sair". A generation runs off the window's
// thread on a connection of its own; when it has written its file, the
// window's "Arquivo Gerado" page shows it and its check, the window is
// maximised for it and the clerk is told where it went.
class PainelDeGeracao : public QWidget {
    Q_OBJECT
public:
    PainelDeGeracao(QWidget *janela, QTabWidget *paginas, PaginaDoArquivo *resultado, const QString &textoGerar,
                    const char *nomeGerar, const char *nomeSair);

    QProgressBar *barraStatus() const { return m_barra; }
    QPushButton *btnGerar() const { return m_gerar; }
    // The row, for a window that puts a button of its own in it.
    QHBoxLayout *linha() const { return m_linha; }
    bool gerando() const;

    // Starts `trabalho` on the main connection's database; the page of the
    // last file is emptied first (that file is no longer the one shown).
    void gera(const Database &main, TrabalhoSped trabalho);
    void cancela();
    // The window is closing: the worker stops at its next check and cleans
    // up after itself; the window does not wait for it.
    void encerra();
    // Closing the window: asks first while a generation runs (GeracaoNaJanela).
    bool encerraAoFechar();
    // Leaving the "Arquivo Gerado" page gives back the window's size when
    // the generation maximised it.
    void restauraTamanho();

private:
    void gerado(const sped::ArquivoGerado &arquivo);

    QWidget *m_janela;
    QTabWidget *m_paginas;
    PaginaDoArquivo *m_resultado;
    QProgressBar *m_barra = nullptr;
    QPushButton *m_gerar = nullptr;
    QHBoxLayout *m_linha = nullptr;
    GeracaoNaJanela *m_geracao = nullptr;
    bool m_maximizou = false;
};

} // namespace orvel::gui
