/*
 * Builds the read-only "Log de Entrada" window on top of TFrmMdCadastro, which drives it through
 * the overrides below. The constructor lays out the data page, and carregaLista fills m_logs from
 * the chosen filter and the typed text. celula then feeds the list grid from m_logs, and
 * mostraRegistro copies one entry into the fields and the log memo. The editing hooks do nothing:
 * fields are kept disabled, and save and delete return Recusado.
 */
#include "LogEntradaWindow.h"

#include "app/FormPrincipal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace orvel::gui {

using cadastros::FiltroLogEntrada;
using cadastros::LogEntrada;

TFrmLogEntrada::TFrmLogEntrada(FormPrincipal *owner, QWidget *parent) : TFrmMdCadastro(owner, 0, parent)
{
    setObjectName(QStringLiteral("TFrmLogEntrada"));
    setWindowTitle(QStringLiteral("Log de Entrada"));
    resize(900, 560);
    // The base class builds the common pages with this title for the data tab; tab 0 is then
    // retitled "&Consulta".
    monta(QStringLiteral("&Dados"));
    paginas()->setTabText(0, QStringLiteral("&Consulta"));
    // Nothing here writes: only the moves and "Sai&r" are offered.
    for (const char *nome : {"BtnMdNovo", "BtnMdSalvar", "BtnMdAlterar", "BtnMdExcluir", "BtnMdImprimir",
                             "BtnMdCancelar"})
        botao(nome)->hide();

    QWidget *pagina = paginaDados();
    // Each field gets an object name so that campo() can find it later through findChild; every
    // one is read-only.
    const auto campoTexto = [pagina](const char *nome) {
        auto *e = new QLineEdit(pagina);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        return e;
    };
    // Labels sit on even rows with their fields below; the recipient's name spans two columns and
    // its code takes the third.
    auto *campos = new QGridLayout(pagina);
    campos->addWidget(new QLabel(QStringLiteral("Lançamento"), pagina), 0, 0);
    campos->addWidget(campoTexto("edtLancamento"), 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Natureza de Operação"), pagina), 0, 1, 1, 2);
    campos->addWidget(campoTexto("edtNatOp"), 1, 1, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("Destinatário"), pagina), 2, 0, 1, 3);
    campos->addWidget(campoTexto("edtDestinatario"), 3, 0, 1, 2);
    campos->addWidget(campoTexto("edtCdPessoa"), 3, 2);
    campos->addWidget(new QLabel(QStringLiteral("Log"), pagina), 4, 0);
    m_log = new QPlainTextEdit(pagina);
    m_log->setObjectName(QStringLiteral("mmoLog"));
    m_log->setReadOnly(true);
    campos->addWidget(m_log, 5, 0, 1, 3);
    // Row 5 (the log memo) and column 1 take the spare space, so the memo grows with the window.
    campos->setRowStretch(5, 1);
    campos->setColumnStretch(1, 1);
    inicia();
}

// Searches all descendants by object name and returns null for a name not set in the constructor.
QLineEdit *TFrmLogEntrada::campo(const char *nome) const
{
    return findChild<QLineEdit *>(QLatin1String(nome));
}

QStringList TFrmLogEntrada::tiposDeFiltro() const
{
    return cadastros::tiposDeFiltroLogEntrada();
}

QStringList TFrmLogEntrada::colunas() const
{
    return {QStringLiteral("Lançamento"), QStringLiteral("Pessoa"), QStringLiteral("Natureza de Operação")};
}

void TFrmLogEntrada::carregaLista()
{
    // Clearing first means that if the query throws, the list is left empty rather than showing
    // the previous search.
    m_logs.clear();
    // Index 1 searches by nature of operation; any other index, including -1 for no selection,
    // searches by entry.
    const auto filtro = CmbConsulta()->currentIndex() == 1 ? FiltroLogEntrada::NaturezaOperacao
                                                           : FiltroLogEntrada::Lancamento;
    m_logs = cadastros::consultaLogEntrada(owner()->database(), filtro, EdtConsulta()->text());
}

QString TFrmLogEntrada::celula(int linha, int coluna) const
{
    // linha must index m_logs; columns past 1 all show the nature of operation.
    const LogEntrada &l = m_logs.at(linha);
    switch (coluna) {
    case 0:
        return l.dsLancamento;
    case 1:
        return l.nmPessoa;
    default:
        return l.natOp;
    }
}

void TFrmLogEntrada::mostraRegistro(int linha)
{
    // A row outside m_logs, e.g. -1 on an empty list, clears the page instead of reading past the
    // list.
    if (linha < 0 || linha >= m_logs.size()) {
        limpaRegistro();
        return;
    }
    const LogEntrada &l = m_logs.at(linha);
    campo("edtLancamento")->setText(l.dsLancamento);
    campo("edtNatOp")->setText(l.natOp);
    campo("edtDestinatario")->setText(l.nmPessoa);
    campo("edtCdPessoa")->setText(QString::number(l.cdPessoa));
    m_log->setPlainText(l.dsTexto);
}

void TFrmLogEntrada::limpaRegistro()
{
    for (const char *nome : {"edtLancamento", "edtNatOp", "edtDestinatario", "edtCdPessoa"})
        campo(nome)->clear();
    m_log->clear();
}

// Ignores the request and always disables, so the data page stays read-only in every state of the
// base window.
void TFrmLogEntrada::habilitaCampos(bool)
{
    TFrmMdCadastro::habilitaCampos(false);
}

// Always refuses, so nothing is ever written from this window.
TFrmMdCadastro::Resultado TFrmLogEntrada::salvaRegistro(bool)
{
    return Resultado::Recusado;
}

TFrmMdCadastro::Resultado TFrmLogEntrada::excluiRegistro(int)
{
    return Resultado::Recusado;
}

} // namespace orvel::gui
