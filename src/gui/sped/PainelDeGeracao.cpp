/*
 * Builds the generation row and routes each generation through GeracaoNaJanela. gera empties the
 * result page and passes the job to inicia, with a callback. When the file comes back, gerado
 * shows it on the result page, brings that tab forward, maximises the window and asks about
 * opening the folder. gerando, cancela, encerra and encerraAoFechar simply delegate to
 * GeracaoNaJanela.
 */
#include "PainelDeGeracao.h"

#include "GeracaoNaJanela.h"
#include "JanelaSped.h"
#include "PaginaDoArquivo.h"
#include "app/PastaDoArquivo.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

namespace orvel::gui {

PainelDeGeracao::PainelDeGeracao(QWidget *janela, QTabWidget *paginas, PaginaDoArquivo *resultado,
                                 const QString &textoGerar, const char *nomeGerar, const char *nomeSair)
    : m_janela(janela), m_paginas(paginas), m_resultado(resultado)
{
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("barraStatus"));
    m_barra->setRange(0, 100);
    m_barra->setValue(0);
    m_gerar = botao(this, textoGerar, nomeGerar);
    QPushButton *cancelar = botao(this, QStringLiteral("Ca&ncelar"), "btnCancelar");
    QPushButton *sair = botaoSair(janela, nomeSair);
    // botaoSair builds the button for the window. Reparenting puts it in this row, next to the
    // gauge.
    sair->setParent(this);
    m_geracao = new GeracaoNaJanela(janela, m_barra, m_gerar, cancelar);
    connect(cancelar, &QPushButton::clicked, this, &PainelDeGeracao::cancela);
    m_linha = new QHBoxLayout(this);
    m_linha->setContentsMargins(0, 0, 0, 0);
    m_linha->addWidget(m_barra, 1);
    m_linha->addWidget(m_gerar);
    m_linha->addWidget(cancelar);
    m_linha->addWidget(sair);
}

bool PainelDeGeracao::gerando() const
{
    return m_geracao->gerando();
}

void PainelDeGeracao::gera(const Database &main, TrabalhoSped trabalho)
{
    m_resultado->limpa();
    // The callback captures this. gerado runs only when the job returns a file.
    m_geracao->inicia(main, std::move(trabalho), [this](const sped::ArquivoGerado &arquivo) { gerado(arquivo); });
}

void PainelDeGeracao::gerado(const sped::ArquivoGerado &arquivo)
{
    m_resultado->mostra(arquivo);
    m_paginas->setCurrentWidget(m_resultado);
    // The flag is kept so that restauraTamanho can pass it to gui::restauraTamanho when the clerk
    // leaves the page.
    m_maximizou = maximizaParaOArquivo(m_janela);
    // resumo is read after mostra, so the message carries this file's summary.
    perguntaAbrirPasta(m_janela, arquivo.caminho, m_resultado->resumo());
}

void PainelDeGeracao::cancela()
{
    m_geracao->cancela();
}

void PainelDeGeracao::encerra()
{
    m_geracao->encerra();
}

bool PainelDeGeracao::encerraAoFechar()
{
    return m_geracao->encerraAoFechar();
}

void PainelDeGeracao::restauraTamanho()
{
    gui::restauraTamanho(m_janela, m_maximizou);
}

} // namespace orvel::gui
