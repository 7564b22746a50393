/*
 * Base of the SPED windows, forwarding its accessors to the result page and the generation panel.
 * Subclasses build them through criaPaginaDoArquivo, then criaPainel, which hands the panel
 * m_resultado, so the page must exist first or the panel gets null. The accessors dereference both
 * members without checks, so they may be called only after both are built.
 */
#include "JanelaDeGeracao.h"

#include "PaginaDoArquivo.h"
#include "PainelDeGeracao.h"
#include "app/Prompter.h"

#include <QCloseEvent>

namespace orvel::gui {

QProgressBar *JanelaDeGeracao::barraStatus() const
{
    return m_painel->barraStatus();
}

bool JanelaDeGeracao::gerando() const
{
    return m_painel->gerando();
}

QString JanelaDeGeracao::arquivoGerado() const
{
    return m_resultado->arquivo();
}

QListView *JanelaDeGeracao::memo() const
{
    return m_resultado->memo();
}

LinhasDoArquivo *JanelaDeGeracao::linhasDoArquivo() const
{
    return m_resultado->linhas();
}

QPushButton *JanelaDeGeracao::btnSalvarArquivo() const
{
    return m_resultado->btnSalvar();
}

QTableView *JanelaDeGeracao::gradeVerificacao() const
{
    return m_resultado->gradeVerificacao();
}

AchadosModel *JanelaDeGeracao::achados() const
{
    return m_resultado->achados();
}

QLabel *JanelaDeGeracao::resumoVerificacao() const
{
    return m_resultado->resumoVerificacao();
}

bool JanelaDeGeracao::verificando() const
{
    return m_resultado->verificando();
}

void JanelaDeGeracao::cancelar()
{
    m_painel->cancela();
}

void JanelaDeGeracao::salvar()
{
    m_resultado->salva();
}

PaginaDoArquivo *JanelaDeGeracao::criaPaginaDoArquivo(const char *nomeSalvar)
{
    m_resultado = new PaginaDoArquivo(this, nomeSalvar);
    return m_resultado;
}

PainelDeGeracao *JanelaDeGeracao::criaPainel(QTabWidget *paginas, const QString &textoGerar, const char *nomeGerar,
                                             const char *nomeSair)
{
    // Takes m_resultado as it is now; called before criaPaginaDoArquivo, the panel would get null.
    m_painel = new PainelDeGeracao(this, paginas, m_resultado, textoGerar, nomeGerar, nomeSair);
    return m_painel;
}

// Unsaved input is asked about first, then a running generation; either refusal keeps the window
// open, and only if both pass does it close.
void JanelaDeGeracao::closeEvent(QCloseEvent *event)
{
    if (const QString pergunta = entradaNaoSalva();
        !pergunta.isEmpty() && !prompter().questionDefaultNo(this, QStringLiteral("Confirmação"), pergunta)) {
        event->ignore();
        return;
    }
    // A "no" here leaves the answer already given on unsaved input without effect; the window
    // simply stays.
    if (!m_painel->encerraAoFechar()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace orvel::gui
