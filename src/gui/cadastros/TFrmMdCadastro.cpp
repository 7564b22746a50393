/*
 * Base dialog for the master-detail registration windows. It has a list tab with a filter combo, a
 * filter edit and a read-only grid, a data tab that the subclass fills, a hidden print tab and a
 * shared button bar. The subclass supplies rows, cells and record handling through virtual hooks.
 * It must call monta, then build its data tab, then call inicia; before inicia, atualizaLista does
 * nothing. m_status (Navegando, Incluindo or Alterando) decides which buttons are enabled and
 * whether the list tab can be reached. The grid's current row is the record that every button
 * works on.
 */
#include "TFrmMdCadastro.h"

#include "ModeloDeGrade.h"

#include "app/EventLog.h"
#include "app/FormPrincipal.h"
#include "app/MolduraDeRolagem.h"
#include "app/Prompter.h"
#include "erros/Erros.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orvel::gui {

namespace {

// An action of nullptr marks the button that closes the window.
struct DefinicaoBotao {
    const char *nome;
    const char *texto;
    void (TFrmMdCadastro::*acao)();
};

// The bar shows the buttons in this order. atualizaBotoes looks them up by these names, so any
// rename has to be made in both places.
const DefinicaoBotao kBotoes[] = {
    {"BtnMdNovo", "&Novo", &TFrmMdCadastro::BtnMdNovoClick},
    {"BtnMdSalvar", "&Salvar", &TFrmMdCadastro::BtnMdSalvarClick},
    {"BtnMdAlterar", "&Alterar", &TFrmMdCadastro::BtnMdAlterarClick},
    {"BtnMdExcluir", "&Excluir", &TFrmMdCadastro::BtnMdExcluirClick},
    {"BtnMdPrimeiro", "&Primeiro", &TFrmMdCadastro::BtnMdPrimeiroClick},
    {"BtnMdProximo", "Pró&ximo", &TFrmMdCadastro::BtnMdProximoClick},
    {"BtnMdAnterior", "An&terior", &TFrmMdCadastro::BtnMdAnteriorClick},
    {"BtnMdUltimo", "Últi&mo", &TFrmMdCadastro::BtnMdUltimoClick},
    {"BtnMdImprimir", "&Imprimir", &TFrmMdCadastro::BtnMdImprimirClick},
    {"BtnMdSair", "Sai&r", nullptr},
    {"BtnMdCancelar", "&Cancelar", &TFrmMdCadastro::BtnMdCancelarClick},
};

} // namespace

// The dialog is parented to owner when no parent is given. The layout is left to monta, because it
// calls virtuals such as tiposDeFiltro, which would not reach the subclass from inside this
// constructor.
TFrmMdCadastro::TFrmMdCadastro(FormPrincipal *owner, int opcao, QWidget *parent)
    : QDialog(parent ? parent : static_cast<QWidget *>(owner)), m_owner(owner), m_opcao(opcao)
{
}

void TFrmMdCadastro::monta(const QString &tituloDados)
{
    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("PgCadastro"));

    m_paginaLista = new QWidget(m_paginas);
    m_paginaLista->setObjectName(QStringLiteral("TsLista"));
    m_cmbConsulta = new QComboBox(m_paginaLista);
    m_cmbConsulta->setObjectName(QStringLiteral("CmbConsulta"));
    m_cmbConsulta->setToolTip(QStringLiteral("Gostaria de filtrar por"));
    m_cmbConsulta->addItems(tiposDeFiltro());
    m_edtConsulta = new QLineEdit(m_paginaLista);
    m_edtConsulta->setObjectName(QStringLiteral("EdtConsulta"));
    m_edtConsulta->setToolTip(QStringLiteral("Digite aqui o texto para filtro"));
    m_edtConsulta->setMaxLength(40);
    // The model holds no data: it calls the subclass's hooks through these lambdas each time it
    // needs a count, a header or a cell.
    m_modelo = new ModeloDeGrade({[this] { return quantasLinhas(); }, [this] { return colunas(); },
                                  [this](int l, int c) { return celula(l, c); },
                                  [this](int c) { return alinhaDireita(c); }},
                                 this);
    m_grade = new QTableView(m_paginaLista);
    m_grade->setObjectName(QStringLiteral("GrdConsulta"));
    m_grade->setModel(m_modelo);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each row is the font height plus 6 pixels.
    m_grade->verticalHeader()->setDefaultSectionSize(m_grade->fontMetrics().height() + 6);
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_barraDoFiltro = new QHBoxLayout;
    m_barraDoFiltro->addWidget(m_cmbConsulta);
    m_barraDoFiltro->addWidget(m_edtConsulta, 1);
    auto *lista = new QVBoxLayout(m_paginaLista);
    lista->addLayout(m_barraDoFiltro);
    lista->addWidget(m_grade, 1);

    m_paginaDados = new QWidget(m_paginas);
    m_paginaDados->setObjectName(QStringLiteral("TsDados"));
    auto *impressao = new QWidget(m_paginas);
    impressao->setObjectName(QStringLiteral("TsImprime"));
    m_paginas->addTab(m_paginaLista, QStringLiteral("Consulta em &Lista"));
    m_paginas->addTab(m_paginaDados, tituloDados);
    m_paginas->addTab(impressao, QStringLiteral("Imprime Dad&os"));
    // The print tab (index 2) is created but kept hidden.
    m_paginas->setTabVisible(2, false);

    auto *barra = new QHBoxLayout;
    for (const DefinicaoBotao &b : kBotoes) {
        auto *botao = new QPushButton(QString::fromUtf8(b.texto), this);
        botao->setObjectName(QLatin1String(b.nome));
        // In a QDialog, buttons are auto-default, and Enter in a field would click one. Turning
        // that off keeps Enter from firing "Novo" or another button.
        botao->setAutoDefault(false);
        if (b.acao)
            connect(botao, &QPushButton::clicked, this, b.acao);
        else
            connect(botao, &QPushButton::clicked, this, [this] { fechaJanela(this); });
        barra->addWidget(botao);
    }
    barra->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_paginas, 1);
    layout->addLayout(barra);

    connect(m_edtConsulta, &QLineEdit::textChanged, this, &TFrmMdCadastro::atualizaLista);
    connect(m_cmbConsulta, &QComboBox::currentIndexChanged, this, &TFrmMdCadastro::atualizaLista);
    // Double-clicking a row opens the data tab, and trocouPagina then shows that record.
    connect(m_grade, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            mostraDados();
    });
    connect(m_paginas, &QTabWidget::currentChanged, this, &TFrmMdCadastro::trocouPagina);
}

void TFrmMdCadastro::inicia()
{
    // Set first, because atualizaLista returns at once while it is false.
    m_iniciada = true;
    m_paginas->setCurrentWidget(m_paginaLista);
    atualizaLista();
    habilitaCampos(false);
    mudaEstado(Navegando);
    m_edtConsulta->setFocus();
}

QPushButton *TFrmMdCadastro::botao(const char *nome) const
{
    return findChild<QPushButton *>(QLatin1String(nome));
}

int TFrmMdCadastro::linhaAtual() const
{
    const QModelIndex i = m_grade->currentIndex();
    // -1 when the grid has no current row, for example when the list is empty.
    return i.isValid() ? i.row() : -1;
}

void TFrmMdCadastro::setLinhaAtual(int linha)
{
    // Any row out of range clears the current index, so linhaAtual becomes -1 and the buttons that
    // need a record are disabled.
    if (linha < 0 || linha >= quantasLinhas()) {
        m_grade->setCurrentIndex({});
        return;
    }
    m_grade->setCurrentIndex(m_modelo->index(linha, 0));
    m_grade->scrollTo(m_grade->currentIndex());
}

QDate TFrmMdCadastro::hojeNoServidor() const
{
    try {
        return pegaDataBanco(m_owner->database());
    } catch (...) {
        // If the server date cannot be read, the local machine's date is used instead.
        return QDate::currentDate();
    }
}

bool TFrmMdCadastro::permite(const char *direito)
{
    // With opcao 0 every right is granted without asking the owner. The buttons ask for "N", "A"
    // and "E".
    return m_opcao == 0 || m_owner->VerificaAcesso(m_opcao, QString::fromLatin1(direito));
}

void TFrmMdCadastro::atualizaLista()
{
    if (!m_iniciada)
        return;
    const int anterior = linhaAtual();
    try {
        // A failing load is reported, but the columns and the row are still set for whatever the
        // model now holds.
        m_modelo->troca([this] { carregaLista(); });
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
    for (int c = 0; c < int(colunas().size()); ++c)
        m_grade->setColumnHidden(c, colunaOculta(c));
    // The subclass's choice is clamped into range: anterior 5 with 3 rows left gives row 2. An
    // empty list gives min(0, -1) = -1, which clears the selection.
    setLinhaAtual(std::min(std::max(linhaAposRecarregar(anterior), 0), quantasLinhas() - 1));
    atualizaBotoes();
}

void TFrmMdCadastro::mostraLista()
{
    m_paginas->setCurrentWidget(m_paginaLista);
}

void TFrmMdCadastro::mostraDados()
{
    // When the data tab is already showing, no currentChanged signal fires, so the record is
    // loaded here. Otherwise trocouPagina loads it after the switch.
    if (m_paginas->currentWidget() == m_paginaDados) {
        mostraRegistro(linhaAtual());
        atualizaBotoes();
    } else {
        m_paginas->setCurrentWidget(m_paginaDados);
    }
}

void TFrmMdCadastro::trocouPagina(int)
{
    if (m_paginas->currentWidget() == m_paginaLista) {
        atualizaLista();
        m_edtConsulta->selectAll();
        m_edtConsulta->setFocus();
    } else if (m_paginas->currentWidget() == m_paginaDados && m_status == Navegando) {
        mostraRegistro(linhaAtual());
    }
    atualizaBotoes();
}

void TFrmMdCadastro::mudaEstado(int status)
{
    m_status = status;
    // A record being typed is not left for the list: its text would be lost.
    m_paginas->setTabEnabled(0, status == Navegando);
    atualizaBotoes();
}

void TFrmMdCadastro::atualizaBotoes()
{
    const bool naLista = m_paginas->currentWidget() == m_paginaLista;
    const bool editando = m_status != Navegando;
    const bool temRegistro = linhaAtual() >= 0;
    // On the list tab only Imprimir and the move buttons work. During an edit only Salvar and
    // Cancelar work.
    botao("BtnMdNovo")->setEnabled(!naLista && !editando);
    botao("BtnMdAlterar")->setEnabled(!naLista && !editando && temRegistro);
    botao("BtnMdExcluir")->setEnabled(!naLista && !editando && temRegistro);
    botao("BtnMdImprimir")->setEnabled(naLista);
    botao("BtnMdSalvar")->setEnabled(!naLista && editando);
    botao("BtnMdCancelar")->setEnabled(!naLista && editando);
    for (const char *mover : {"BtnMdPrimeiro", "BtnMdProximo", "BtnMdAnterior", "BtnMdUltimo"})
        botao(mover)->setEnabled(!editando);
}

void TFrmMdCadastro::habilitaCampos(bool habilita)
{
    // Every descendant of the data tab is visited. A widget with the property
    // "sempreSomenteLeitura" is left as it is.
    for (QWidget *w : m_paginaDados->findChildren<QWidget *>()) {
        if (w->property("sempreSomenteLeitura").toBool())
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // The edit inside a combo or a date follows its owner.
            if (!qobject_cast<QComboBox *>(edit->parentWidget())
                && !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
                edit->setReadOnly(!habilita);
        } else if (auto *grade = qobject_cast<QAbstractItemView *>(w)) {
            if (!qobject_cast<QComboBox *>(grade->parentWidget()))
                grade->setEditTriggers(habilita ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                      | QAbstractItemView::AnyKeyPressed
                                                : QAbstractItemView::NoEditTriggers);
        } else if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
                   || qobject_cast<QPushButton *>(w)) {
            // Combos, spin boxes (date edits among them) and buttons are disabled rather than made
            // read-only.
            w->setEnabled(habilita);
        }
    }
}

void TFrmMdCadastro::cancelaEdicao()
{
    mudaEstado(Navegando);
    habilitaCampos(false);
    // The typed values are thrown away by showing the current row again; after Novo, that is the
    // row that was selected before.
    mostraRegistro(linhaAtual());
}

void TFrmMdCadastro::BtnMdNovoClick()
{
    if (m_status != Navegando || !permite("N"))
        return;
    // The tab is switched while the state is still Navegando. trocouPagina shows the current
    // record, and limpaRegistro blanks it afterwards.
    m_paginas->setCurrentWidget(m_paginaDados);
    mudaEstado(Incluindo);
    limpaRegistro();
    habilitaCampos(true);
}

void TFrmMdCadastro::BtnMdAlterarClick()
{
    if (m_status != Navegando || linhaAtual() < 0 || !permite("A"))
        return;
    m_paginas->setCurrentWidget(m_paginaDados);
    mudaEstado(Alterando);
    habilitaCampos(true);
    // The subclass hook runs after the fields are enabled, so it can change their state.
    aoAlterar();
}

void TFrmMdCadastro::BtnMdCancelarClick()
{
    cancelaEdicao();
}

void TFrmMdCadastro::BtnMdSalvarClick()
{
    if (m_status == Navegando)
        return;
    // Recusado keeps the edit open so the user can correct it. Falhou drops the edit and shows the
    // stored record again.
    switch (salvaRegistro(m_status == Incluindo)) {
    case Resultado::Recusado:
        return;
    case Resultado::Falhou:
        cancelaEdicao();
        return;
    case Resultado::Feito:
        break;
    }
    mudaEstado(Navegando);
    // After a save, the subclass's linhaAposRecarregar chooses which row is shown.
    atualizaLista();
    habilitaCampos(false);
    mostraRegistro(linhaAtual());
}

void TFrmMdCadastro::BtnMdExcluirClick()
{
    const int linha = linhaAtual();
    if (m_status != Navegando || linha < 0 || !permite("E"))
        return;
    // The return value is not checked; the list is reloaded either way.
    excluiRegistro(linha);
    // The line that took the deleted one's place (the next record) is shown.
    atualizaLista();
    if (m_paginas->currentWidget() == m_paginaDados)
        mostraRegistro(linhaAtual());
}

void TFrmMdCadastro::vaiPara(int linha)
{
    if (m_status != Navegando || quantasLinhas() == 0)
        return;
    // Out-of-range requests are clamped: "Próximo" on the last of 10 rows asks for 10 and stays on
    // 9, and "Anterior" with no row asks for -2 and goes to 0.
    setLinhaAtual(std::clamp(linha, 0, quantasLinhas() - 1));
    if (m_paginas->currentWidget() == m_paginaDados)
        mostraRegistro(linhaAtual());
    atualizaBotoes();
}

void TFrmMdCadastro::BtnMdPrimeiroClick()
{
    vaiPara(0);
}

void TFrmMdCadastro::BtnMdProximoClick()
{
    vaiPara(linhaAtual() + 1);
}

void TFrmMdCadastro::BtnMdAnteriorClick()
{
    vaiPara(linhaAtual() - 1);
}

void TFrmMdCadastro::BtnMdUltimoClick()
{
    vaiPara(quantasLinhas() - 1);
}

void TFrmMdCadastro::BtnMdImprimirClick()
{
    // Reachable only from the list tab, because atualizaBotoes enables Imprimir only there.
    imprime();
}

} // namespace orvel::gui
