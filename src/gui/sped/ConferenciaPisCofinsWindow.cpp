#include "ConferenciaPisCofinsWindow.h"

#include "GeracaoNaJanela.h"
#include "JanelaSped.h"
#include "erros/Erros.h"
#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "fields/KeyFilters.h"
#include "reports/ImpressaoListagens.h"
#include "reports/RelatorioConferenciaPisCofins.h"
#include "sped/common/GeracaoSped.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvel::gui {

namespace {

// Without the blocker, each new unchecked item would emit itemChanged, and each emission would run
// cfopMarcado and start a CST listing.
void preenche(QListWidget *lista, const QStringList &codigos)
{
    const QSignalBlocker bloqueio(lista);
    lista->clear();
    for (const QString &codigo : codigos) {
        auto *item = new QListWidgetItem(codigo, lista);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// The blocker suppresses itemChanged, so the caller must refresh afterwards; the CFOP handler
// calls cfopMarcado once after ticking.
void marcaTodos(QListWidget *lista, bool marcado)
{
    const QSignalBlocker bloqueio(lista);
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

// The "Marcar todos" box shows whether every code is ticked.
void mostraSeTodos(QCheckBox *todos, const QListWidget *lista)
{
    // An empty list counts as not all ticked, so the box is clear when nothing is listed.
    bool todosMarcados = lista->count() > 0;
    for (int i = 0; i < lista->count() && todosMarcados; ++i)
        todosMarcados = lista->item(i)->checkState() == Qt::Checked;
    const QSignalBlocker bloqueio(todos);
    todos->setChecked(todosMarcados);
}

} // namespace

TfrmConferenciaPisCofins::TfrmConferenciaPisCofins(FormPrincipal *owner, const QDate &hoje) : m_owner(owner)
{
    setObjectName(QStringLiteral("TfrmConferenciaPisCofins"));
    setWindowTitle(QStringLiteral("Relatório de Conferência de PIS/COFINS"));
    // The boxes are created with these object names only; the lines below find them again with
    // findChild, so the names must match.
    QWidget *lancamento = grupoDeCaixas(QStringLiteral("Tipo de lançamento"), "ckbEntrada", QStringLiteral("Entrada"),
                                        "ckbSaida", QStringLiteral("Saída"));
    QWidget *documento = grupoDeCaixas(QStringLiteral("Tipo de documento"), "ckbNota", QStringLiteral("Nota Fiscal"),
                                       "ckbCupom", QStringLiteral("Cupom Fiscal"));
    m_entrada = caixa(QStringLiteral("ckbEntrada"));
    m_saida = caixa(QStringLiteral("ckbSaida"));
    m_nota = caixa(QStringLiteral("ckbNota"));
    m_cupom = caixa(QStringLiteral("ckbCupom"));

    auto *periodo = new QGroupBox(QStringLiteral("Período"), this);
    m_inicio = campoData(periodo, "dtIni", QStringLiteral("dd/MM/yyyy"));
    m_fim = campoData(periodo, "dtFim", QStringLiteral("dd/MM/yyyy"));
    auto *datas = new QHBoxLayout(periodo);
    datas->addWidget(m_inicio);
    datas->addWidget(new QLabel(QStringLiteral("a"), periodo));
    datas->addWidget(m_fim);
    // Both dates come from the same sped::periodoPadrao of the given day.
    const Period anterior = sped::periodoPadrao(hoje);
    m_inicio->setDate(anterior.inicial);
    m_fim->setDate(anterior.final);

    m_lancamento = new QLineEdit(this);
    m_lancamento->setObjectName(QStringLiteral("edtLancamento"));
    FiltraTeclaInteiro(m_lancamento);

    QWidget *cfops = grupoDeLista(QStringLiteral("CFOP"), "lstCFOP", "ckbTodosCFOP", m_cfops, m_todosCfop);
    QWidget *csts = grupoDeLista(QStringLiteral("CST do Pis e Cofins"), "lstCST", "ckbTodosCST", m_csts, m_todosCst);
    connect(m_cfops, &QListWidget::itemChanged, this, &TfrmConferenciaPisCofins::cfopMarcado);
    // clicked fires only on user clicks, not on setChecked, so the programmatic changes in
    // listaCfops and mostraSeTodos do not tick the whole list.
    connect(m_todosCfop, &QCheckBox::clicked, this, [this](bool marcado) {
        marcaTodos(m_cfops, marcado);
        cfopMarcado();
    });
    connect(m_csts, &QListWidget::itemChanged, this, &TfrmConferenciaPisCofins::cstMarcado);
    // Ticking every CST only needs mostraSeTodos's state, and no listing follows.
    connect(m_todosCst, &QCheckBox::clicked, this, [this](bool marcado) { marcaTodos(m_csts, marcado); });

    QPushButton *listar = botao(this, QStringLiteral("&Listar CFOP"), "BitBtn2");
    m_imprimir = botao(this, QStringLiteral("&Imprimir"), "BitBtn1");
    QPushButton *cancelar = botao(this, QStringLiteral("&Cancelar"), "btnCancelar");
    QPushButton *sair = botaoSair(this, "btn2");
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("barraStatus"));
    m_barra->setRange(0, 100);
    m_barra->setValue(0);
    // The listings and the report share this generation part, with its gauge, the Imprimir button
    // and Cancelar.
    m_geracao = new GeracaoNaJanela(this, m_barra, m_imprimir, cancelar);
    connect(listar, &QPushButton::clicked, this, &TfrmConferenciaPisCofins::listaCfops);
    connect(m_imprimir, &QPushButton::clicked, this, &TfrmConferenciaPisCofins::imprime);
    connect(cancelar, &QPushButton::clicked, this, &TfrmConferenciaPisCofins::cancelar);
    // A failed or cancelled listing is told by the generation part; the
    // gauge comes back either way.
    connect(m_geracao, &GeracaoNaJanela::terminou, this, [this] {
        // Only a listing turned the gauge into a busy indicator, so only a listing's end gives
        // back the 0 to 100 range.
        if (m_listando)
            fimDaLista();
    });

    auto *layout = new QGridLayout(this);
    layout->addWidget(lancamento, 0, 0);
    layout->addWidget(documento, 0, 1);
    layout->addWidget(periodo, 1, 0);
    auto *numero = new QVBoxLayout;
    numero->addWidget(new QLabel(QStringLiteral("Número do lançamento"), this));
    numero->addWidget(m_lancamento);
    layout->addLayout(numero, 1, 1);
    layout->addWidget(cfops, 2, 0);
    layout->addWidget(csts, 2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(listar);
    botoes->addWidget(m_barra, 1);
    botoes->addWidget(m_imprimir);
    botoes->addWidget(cancelar);
    botoes->addWidget(sair);
    layout->addLayout(botoes, 3, 0, 1, 2);
    layout->setRowStretch(2, 1);
    resize(560, 520);
}

QWidget *TfrmConferenciaPisCofins::grupoDeCaixas(const QString &titulo, const char *nome1, const QString &texto1,
                                                 const char *nome2, const QString &texto2)
{
    auto *grupo = new QGroupBox(titulo, this);
    auto *layout = new QHBoxLayout(grupo);
    // Each pair is an object name and a label; the object names are what caixa looks up.
    for (const auto &[nome, texto] : {std::pair{nome1, texto1}, std::pair{nome2, texto2}}) {
        auto *c = new QCheckBox(texto, grupo);
        c->setObjectName(QLatin1String(nome));
        layout->addWidget(c);
    }
    return grupo;
}

QWidget *TfrmConferenciaPisCofins::grupoDeLista(const QString &titulo, const char *lista, const char *todos,
                                                QListWidget *&widget, QCheckBox *&marcaTodos)
{
    auto *grupo = new QGroupBox(titulo, this);
    widget = new QListWidget(grupo);
    widget->setObjectName(QLatin1String(lista));
    marcaTodos = new QCheckBox(QStringLiteral("Marcar todos"), grupo);
    marcaTodos->setObjectName(QLatin1String(todos));
    auto *layout = new QVBoxLayout(grupo);
    layout->addWidget(marcaTodos);
    layout->addWidget(widget);
    return grupo;
}

QCheckBox *TfrmConferenciaPisCofins::caixa(const QString &nome) const
{
    // findChild returns null when no child of this window has that name.
    return findChild<QCheckBox *>(nome);
}

sped::piscofins::FiltroConferencia TfrmConferenciaPisCofins::filtro() const
{
    sped::piscofins::FiltroConferencia f;
    f.entradas = m_entrada->isChecked();
    f.saidas = m_saida->isChecked();
    f.notas = m_nota->isChecked();
    f.cupons = m_cupom->isChecked();
    f.periodo = {m_inicio->date(), m_fim->date()};
    // Trimming keeps surrounding spaces out of the entry-number filter.
    f.lancamento = m_lancamento->text().trimmed();
    return f;
}

// The codes come back in list order, ticked items only.
QStringList TfrmConferenciaPisCofins::marcados(const QListWidget *lista) const
{
    QStringList codigos;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked)
            codigos << lista->item(i)->text();
    return codigos;
}

// While work runs, this returns without deferring, unlike listaCsts.
void TfrmConferenciaPisCofins::listaCfops()
{
    if (m_geracao->gerando())
        return;
    const sped::piscofins::FiltroConferencia f = filtro();
    lista([f](Database &db) { return sped::piscofins::cfopsDaConferencia(db, f); },
          [this](const QStringList &cfops) {
              preenche(m_cfops, cfops);
              // A new CFOP list invalidates the CSTs, so that list is emptied until CFOPs are
              // ticked again.
              preenche(m_csts, {});
              // setChecked does not emit clicked, so clearing these boxes does not untick
              // anything.
              m_todosCfop->setChecked(false);
              m_todosCst->setChecked(false);
          });
}

void TfrmConferenciaPisCofins::cfopMarcado()
{
    mostraSeTodos(m_todosCfop, m_cfops);
    listaCsts();
}

void TfrmConferenciaPisCofins::listaCsts()
{
    if (m_geracao->gerando()) {
        m_cstsPendentes = true; // listed again, with the CFOPs ticked by then, when the running work ends
        return;
    }
    // The filter and CFOPs are those on screen at this call; a deferred listing reads them again
    // when it runs.
    const sped::piscofins::FiltroConferencia f = filtro();
    const QStringList cfops = marcados(m_cfops);
    lista([f, cfops](Database &db) { return sped::piscofins::cstsDaConferencia(db, f, cfops); },
          [this](const QStringList &csts) {
              preenche(m_csts, csts);
              mostraSeTodos(m_todosCst, m_csts);
          });
}

// The CFOPs and CSTs of a large store's month take seconds to find: they are
// read on a connection of their own, as the report is, with the gauge busy.
void TfrmConferenciaPisCofins::lista(std::function<QStringList(Database &)> consulta,
                                     std::function<void(const QStringList &)> mostra)
{
    // m_listando is set before inicia so the terminou handler knows a listing ended; a range of 0
    // to 0 makes QProgressBar show a busy indicator.
    m_listando = true;
    m_barra->setRange(0, 0);
    // The worker writes into this shared list and the completion lambda reads it; both hold the
    // pointer.
    auto codigos = std::make_shared<QStringList>();
    m_geracao->inicia(
        m_owner->database(),
        [codigos, consulta](Database &db, sped::Interlocutor &, const sped::Progress &)
            -> std::optional<sped::ArquivoGerado> {
            *codigos = consulta(db);
            return sped::ArquivoGerado{};
        },
        [this, codigos, mostra](const sped::ArquivoGerado &) {
            // The deferred CST listing runs only after this result is shown, so it sees the CFOPs
            // shown by then.
            mostra(*codigos);
            if (m_cstsPendentes) {
                m_cstsPendentes = false;
                listaCsts();
            }
        });
}

// Restores the range the busy indicator replaced and empties the gauge.
void TfrmConferenciaPisCofins::fimDaLista()
{
    m_listando = false;
    m_barra->setRange(0, 100);
    m_barra->setValue(0);
}

void TfrmConferenciaPisCofins::cstMarcado()
{
    mostraSeTodos(m_todosCst, m_csts);
}

// The company's stored logo comes first; otherwise Logo_Cupom.JPG in the current directory is
// read, and an unreadable file gives empty bytes.
QByteArray TfrmConferenciaPisCofins::logotipo() const
{
    const QByteArray daEmpresa = m_owner->session().company.LogoMarca;
    if (!daEmpresa.isEmpty())
        return daEmpresa;
    QFile arquivo(QDir::current().filePath(QStringLiteral("Logo_Cupom.JPG")));
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

void TfrmConferenciaPisCofins::imprime()
{
    const auto informa = [this](const char *texto) {
        prompter().information(this, QStringLiteral("Informação"), QString::fromUtf8(texto));
    };
    const sped::piscofins::FiltroConferencia f = filtro();
    // Checks run in this order, and only the first failing one is reported.
    if (!f.temSentido())
        return informa("Você deve escolher o tipo de lançamento (Entrada ou Saída)");
    if (!f.temDocumento())
        return informa("Você deve escolher o tipo de documento (Nota Fiscal ou Cupom Fiscal)");
    const QStringList cfops = marcados(m_cfops), csts = marcados(m_csts);
    if (cfops.isEmpty())
        return informa("Você deve escolher pelo menos um CFOP");
    if (csts.isEmpty())
        return informa("Você deve escolher pelo menos um CST");
    // Validation runs first, so its messages appear even while other work is running.
    if (m_geracao->gerando())
        return;
    // Read and laid out on pages on a connection of its own; the preview
    // opens here and draws one page at a time.
    auto relatorio = std::make_shared<std::shared_ptr<reports::RelatorioPaginado>>();
    m_geracao->inicia(
        m_owner->database(),
        [relatorio, f, cfops, csts, logo = logotipo()](Database &db, sped::Interlocutor &,
                                                       const sped::Progress &progresso)
            -> std::optional<sped::ArquivoGerado> {
            *relatorio = reports::relatorioConferenciaPisCofins(db, f, cfops, csts, QDateTime::currentDateTime(),
                                                                 logo, progresso);
            return sped::ArquivoGerado{}; // the report is no file
        },
        [this, relatorio, informa](const sped::ArquivoGerado &) {
            if (!*relatorio)
                informa("Nenhum registro foi encontrado");
            else
                visualizadorDeImpressao().mostra(this, std::shared_ptr<const reports::RelatorioPaginado>(*relatorio));
        });
}

// Work that is not a listing is a printing, since both use the same generation part.
bool TfrmConferenciaPisCofins::imprimindo() const
{
    return m_geracao->gerando() && !m_listando;
}

bool TfrmConferenciaPisCofins::listando() const
{
    return m_geracao->gerando() && m_listando;
}

void TfrmConferenciaPisCofins::cancelar()
{
    m_geracao->cancela();
}

void TfrmConferenciaPisCofins::closeEvent(QCloseEvent *event)
{
    // The worker stops at its next check and cleans up after itself.
    if (!m_geracao->encerraAoFechar()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace orvel::gui
