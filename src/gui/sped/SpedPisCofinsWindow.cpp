/*
 * Builds the SPED Contribuições window with three tabs: the generation page, the CFOP list
 * parameters page and the generated file page held in m_resultado. gerar() validates the inputs,
 * gathers them with parametros() into SpedPisCofinsParams and hands a job to the generation panel.
 * The two CFOP lists are loaded from the database by carregaListas() and edited only in the
 * window. An enabled m_salvarPar marks edits not yet saved. salvaParametros() writes both lists,
 * and leaving the parameters tab or closing the window asks about unsaved edits.
 */
#include "SpedPisCofinsWindow.h"

#include "app/MolduraDeRolagem.h"
#include "JanelaSped.h"
#include "PaginaDoArquivo.h"
#include "PainelDeGeracao.h"
#include "erros/Erros.h"
#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "fields/KeyFilters.h"
#include "sped/piscofins/GeracaoSpedPisCofins.h"
#include "sped/piscofins/ListasCfop.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvel::gui {

namespace {

// The chosen index becomes tipo_escrituracao, and index 1 means a rectifying file.
const QStringList kTipos = {QStringLiteral("0 - Original;"), QStringLiteral("1 - Retificadora.")};
// The index is stored as indicador_situacao_especial; the window starts on the last item, index 5.
const QStringList kSituacoes = {QStringLiteral("0 - Abertura"),      QStringLiteral("1 - Cisão"),
                                QStringLiteral("2 - Fusão"),         QStringLiteral("3 - Incorporação"),
                                QStringLiteral("4 - Encerramento"), QStringLiteral("Não")};
const QStringList kApropriacoes = {QStringLiteral("1 - Método de Apropriação Direta;"),
                                   QStringLiteral("2 - Método de Rateio Proporcional (Receita Bruta).")};
// parametros() reads the first character of the text as the code, so these items give 1, 2 and 9.
const QStringList kCriterios = {
    QStringLiteral("1 - Regime de Caixa - Escrituração consolidada (Registro F500);"),
    QStringLiteral("2 - Regime de Competência - Escrituração consolidada (Registro F550);"),
    QStringLiteral("9 - Regime de Competência - Escrituração detalhada, com base nos registros dos Blocos “A”, "
                   "“C”, “D” e “F”.")};

// Returns the item texts in list order.
QStringList itens(const QListWidget *lista)
{
    QStringList codigos;
    for (int i = 0; i < lista->count(); ++i)
        codigos << lista->item(i)->text();
    return codigos;
}

// Deletes every item whose text matches exactly; deleting a QListWidgetItem takes it out of its
// list, and nothing happens when no item matches.
void remove(QListWidget *lista, const QString &codigo)
{
    for (QListWidgetItem *item : lista->findItems(codigo, Qt::MatchExactly))
        delete item;
}

// Delete on a CFOP list removes the chosen code, as a double click does.
class ExcluiComDelete : public QObject {
public:
    // The filter is parented to the list, so it is destroyed together with the list.
    ExcluiComDelete(QListWidget *lista, std::function<void()> exclui) : QObject(lista), m_exclui(std::move(exclui))
    {
        lista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Every event except a Delete key press passes on unchanged.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Delete)
            return false;
        m_exclui();
        // Consuming the key keeps the list from handling it as well.
        return true;
    }

private:
    std::function<void()> m_exclui;
};

} // namespace

TfrmSpedPisCofins_::TfrmSpedPisCofins_(FormPrincipal *owner, const QDate &hoje) : m_owner(owner)
{
    setObjectName(QStringLiteral("TfrmSpedPisCofins_"));
    setWindowTitle(QStringLiteral("SPED Contribuições"));
    m_pages = new QTabWidget(this);
    // Runs before m_resultado is added as the third tab.
    criaPaginaDoArquivo("BitBtn1");
    m_pages->addTab(paginaGerar(), QStringLiteral("Gerar &EFD"));
    m_pages->addTab(paginaParametros(), QStringLiteral("&Parâmetros"));
    m_pages->addTab(m_resultado, QStringLiteral("Arquivo Gera&do"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    const Period periodo = sped::periodoPadrao(hoje);
    m_inicio->setDate(periodo.inicial);
    m_fim->setDate(periodo.final);
    // A combo that starts on index 0 emits no change, so the Original state of the receipt field
    // is applied here by hand.
    tipoAlterado(0);
    carregaListas();
    // Connected before the tab is set, so paginaAlterada records the starting page.
    connect(m_pages, &QTabWidget::currentChanged, this, &TfrmSpedPisCofins_::paginaAlterada);
    m_pages->setCurrentIndex(GerarEfd);
    resize(760, 480);

    // The action appears in the window's right-click menu.
    auto *corrige = new QAction(QStringLiteral("Corrige R3, R4, R5"), this);
    corrige->setObjectName(QStringLiteral("CorrigeR3R4R5"));
    connect(corrige, &QAction::triggered, this, &TfrmSpedPisCofins_::corrigeReducoesZ);
    addAction(corrige);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

QComboBox *TfrmSpedPisCofins_::combo(const QString &name) const
{
    return findChild<QComboBox *>(name);
}

QWidget *TfrmSpedPisCofins_::paginaGerar()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbParametros"));
    m_tipo = lista(page, "cbxTipo", kTipos, 0);
    connect(m_tipo, &QComboBox::currentIndexChanged, this, &TfrmSpedPisCofins_::tipoAlterado);
    m_inicio = campoData(page, "dtmes", QStringLiteral("dd/MM/yyyy"));
    m_fim = campoData(page, "dtFIM", QStringLiteral("dd/MM/yyyy"));
    // Starts on the last item, "Não".
    m_situacao = lista(page, "cbxSituacaoEspecial", kSituacoes, int(kSituacoes.size()) - 1);
    m_atividade = lista(page, "cbxAtividade", sped::piscofins::atividadesPreponderantes(), 2);
    m_recibo = new QLineEdit(page);
    m_recibo->setObjectName(QStringLiteral("edtEscrituracaoAnterior"));
    // Limits the receipt to the length of sped::piscofins::kTamanhoRecibo.
    m_recibo->setMaxLength(sped::piscofins::kTamanhoRecibo);
    m_apropriacao = lista(page, "cbxApropriacao", kApropriacoes, 0);
    // The criterion of the cumulative regime is fixed on detailed
    // bookkeeping: the box exists but is neither shown nor enabled.
    m_criterio = lista(page, "cbxCriterio", kCriterios, 2);
    for (int i = 0; i < kCriterios.size(); ++i)
        m_criterio->setItemData(i, kCriterios[i], Qt::ToolTipRole);
    m_criterio->setEnabled(false);
    m_criterio->setVisible(false);
    // Index -1 leaves nothing chosen, and gerar() refuses to run until the clerk picks an option.
    m_dataNfce = lista(page, "cbxDtEnvioNFCe", {QStringLiteral("Emissão"), QStringLiteral("Envio para a SEFAZ")}, -1);
    lembraEscolha(m_dataNfce, QStringLiteral("SpedPisCofins/DataNfce"));

    auto *periodo = new QHBoxLayout;
    periodo->addWidget(m_inicio);
    periodo->addWidget(new QLabel(QStringLiteral("a"), page));
    periodo->addWidget(m_fim);
    periodo->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tipo de escrituração"), m_tipo);
    form->addRow(QStringLiteral("Período"), periodo);
    form->addRow(QStringLiteral("Situação especial"), m_situacao);
    form->addRow(QStringLiteral("Tipo de Atividade Preponderante"), m_atividade);
    form->addRow(QStringLiteral("Número do recibo da escrituração anterior a ser retificada"), m_recibo);
    form->addRow(QStringLiteral("Método de Apropriação de Créditos Comuns"), m_apropriacao);
    form->addRow(QStringLiteral("Inserir as NFCe em contingência pela data de"), m_dataNfce);

    m_painel = criaPainel(m_pages, QStringLiteral("&Gerar"), "btn1", "btnSair");
    connect(m_painel->btnGerar(), &QPushButton::clicked, this, &TfrmSpedPisCofins_::gerar);
    // Index 0 puts the register validation button first in the panel's row.
    m_painel->linha()->insertWidget(0, botaoValidarCadastros(page, m_owner));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_criterio);
    layout->addStretch();
    layout->addWidget(m_painel);
    return page;
}

QWidget *TfrmSpedPisCofins_::paginaParametros()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbParamentrosCFOP"));
    // Builds one CFOP group and assigns its edit and list to the members passed by reference.
    // Enter and the add button both run inclui, while a double click and Delete both run exclui.
    const auto grupo = [&](const QString &titulo, const QString &textoAdicionar, const char *edit, const char *list,
                           const char *add,
                           QLineEdit *&edtOut, QListWidget *&lstOut, void (TfrmSpedPisCofins_::*inclui)(),
                           void (TfrmSpedPisCofins_::*exclui)()) {
        auto *box = new QGroupBox(titulo, page);
        edtOut = new QLineEdit(box);
        edtOut->setObjectName(QLatin1String(edit));
        // A CFOP has four digits, and FiltraTeclaInteiro applies the integer key filter to the
        // edit.
        edtOut->setMaxLength(4);
        edtOut->setProperty("enterIsAction", true);
        FiltraTeclaInteiro(edtOut);
        lstOut = new QListWidget(box);
        lstOut->setObjectName(QLatin1String(list));
        QPushButton *adicionar = botao(box, textoAdicionar, add);
        connect(adicionar, &QPushButton::clicked, this, inclui);
        connect(edtOut, &QLineEdit::returnPressed, this, [this, inclui, box] {
            (this->*inclui)();
            // After an Enter, focus moves from the edit to the group box.
            box->setFocus();
        });
        connect(lstOut, &QListWidget::itemDoubleClicked, this, exclui);
        new ExcluiComDelete(lstOut, [this, exclui] { (this->*exclui)(); });
        auto *linha = new QHBoxLayout;
        linha->addWidget(edtOut);
        linha->addWidget(adicionar);
        auto *layout = new QVBoxLayout(box);
        layout->addLayout(linha);
        layout->addWidget(lstOut);
        return box;
    };
    QGroupBox *geradores =
        grupo(QStringLiteral("Documentos Fiscais que geram receitas (débitos) de PIS/COFINS"),
              QStringLiteral("&Adicionar"), "edtCfopPar",
              "lstCfopPar", "btnAdicionaCfopPar", m_edtGeradores, m_geradores, &TfrmSpedPisCofins_::adicionaGerador,
              &TfrmSpedPisCofins_::removeGerador);
    QGroupBox *zeradores = grupo(QStringLiteral("Zerar PIS/COFINS dos Documentos Fiscais"),
                                 QStringLiteral("Adi&cionar"), "edtCfopPar2",
                                 "lstCfopPar2", "btnAdicionaCfopPar2", m_edtZeradores, m_zeradores,
                                 &TfrmSpedPisCofins_::adicionaZerador, &TfrmSpedPisCofins_::removeZerador);
    m_salvarPar = botao(page, QStringLiteral("&Salvar"), "btnSalvarPar");
    // Stays disabled until a list is edited; carregaListas() disables it again.
    m_salvarPar->setEnabled(false);
    connect(m_salvarPar, &QPushButton::clicked, this, &TfrmSpedPisCofins_::salvaParametros);
    QPushButton *sair = botao(page, QStringLiteral("Sai&r"), "btnSairPar");
    connect(sair, &QPushButton::clicked, this, [this] { fechaJanela(this); });
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(geradores);
    grupos->addWidget(zeradores);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_salvarPar);
    buttons->addWidget(sair);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grupos);
    layout->addLayout(buttons);
    return page;
}

// Only index 1 (rectifying) enables the receipt. Any other index clears it, makes it read-only and
// paints its background in the tooltip colour.
void TfrmSpedPisCofins_::tipoAlterado(int index)
{
    // The receipt is asked only of a rectifying file.
    const bool retificadora = index == 1;
    if (!retificadora)
        m_recibo->clear();
    m_recibo->setReadOnly(!retificadora);
    QPalette paleta = m_recibo->palette();
    paleta.setColor(QPalette::Base, retificadora ? QColor(Qt::white) : palette().color(QPalette::ToolTipBase));
    m_recibo->setPalette(paleta);
}

void TfrmSpedPisCofins_::paginaAlterada(int index)
{
    // Records the new page and keeps the page being left.
    const int anterior = std::exchange(m_paginaAtual, index);
    if (anterior == ArquivoGerado)
        m_painel->restauraTamanho();
    // Asks only when leaving the parameters tab with unsaved edits. Yes saves, and no reloads the
    // lists, which discards the edits.
    if (anterior != Parametros || !m_salvarPar->isEnabled())
        return;
    if (prompter().question(this, QStringLiteral("Confirmação"), QStringLiteral("Deseja salvar as alterações?")))
        salvaParametros();
    else
        carregaListas();
}

// Replaces both lists with the stored CFOPs. If loading fails, the error is shown and the lists
// may stay empty or half filled. Either way the edits are cleared and saving is disabled.
void TfrmSpedPisCofins_::carregaListas()
{
    try {
        m_geradores->clear();
        m_zeradores->clear();
        m_geradores->addItems(sped::piscofins::cfopsGeradores(m_owner->database()));
        m_zeradores->addItems(sped::piscofins::cfopsZeradores(m_owner->database()));
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
    m_edtGeradores->clear();
    m_edtZeradores->clear();
    m_salvarPar->setEnabled(false);
}

namespace {

// Adds the edit's code to the list unless the check says why not.
template <typename Verifica>
void adiciona(QWidget *janela, Database &db, QLineEdit *edit, QListWidget *lista, Verifica verifica)
{
    const QString codigo = edit->text().trimmed();
    if (codigo.isEmpty())
        return;
    try {
        if (const std::optional<sped::piscofins::AvisoCfop> aviso = verifica(db, codigo, itens(lista))) {
            if (aviso->informacao)
                prompter().information(janela, aviso->titulo, aviso->texto);
            else
                prompter().warning(janela, aviso->titulo, aviso->texto);
            edit->selectAll();
            return;
        }
    } catch (...) {
        prompter().error(janela, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    lista->addItem(codigo);
    edit->clear();
}

} // namespace

void TfrmSpedPisCofins_::adicionaGerador()
{
    adiciona(this, m_owner->database(), m_edtGeradores, m_geradores, sped::piscofins::verificaInclusaoGerador);
    m_salvarPar->setEnabled(true);
}

void TfrmSpedPisCofins_::adicionaZerador()
{
    adiciona(this, m_owner->database(), m_edtZeradores, m_zeradores, sped::piscofins::verificaInclusaoZerador);
    m_salvarPar->setEnabled(true);
}

void TfrmSpedPisCofins_::removeGerador()
{
    const QListWidgetItem *item = m_geradores->currentItem();
    // Nothing is removed when no item is current.
    if (!item)
        return;
    const QString codigo = item->text();
    if (!prompter().question(this, QStringLiteral("Confirmação"),
                             QStringLiteral("Deseja excluir o CFOP %1 da lista?").arg(codigo)))
        return;
    // Removes every copy of the code, not only the selected item.
    remove(m_geradores, codigo);
    m_salvarPar->setEnabled(true);
    m_geradores->setFocus();
}

void TfrmSpedPisCofins_::removeZerador()
{
    const QListWidgetItem *item = m_zeradores->currentItem();
    if (!item)
        return;
    const QString codigo = item->text();
    if (!prompter().question(this, QStringLiteral("Confirmação"),
                             QStringLiteral("Excluir o CFOP %1 da lista?").arg(codigo)))
        return;
    // Answering no also removes the code from the generators list; in every case it leaves the
    // zeroing list.
    if (!prompter().question(
            this, QStringLiteral("Confirmação"),
            QStringLiteral("Manter o CFOP %1 na lista de geradores de receitas (débitos) de PIS/COFINS?").arg(codigo)))
        remove(m_geradores, codigo);
    remove(m_zeradores, codigo);
    m_salvarPar->setEnabled(true);
    m_zeradores->setFocus();
}

void TfrmSpedPisCofins_::salvaParametros()
{
    // On failure the edits stay in the lists and saving stays enabled. On success the reload
    // disables saving again.
    try {
        sped::piscofins::salvaListasCfop(m_owner->database(), itens(m_geradores), itens(m_zeradores));
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    carregaListas();
    prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Parâmetros salvos com sucesso!"));
}

sped::piscofins::SpedPisCofinsParams TfrmSpedPisCofins_::parametros() const
{
    sped::piscofins::SpedPisCofinsParams p;
    p.periodo = {m_inicio->date(), m_fim->date()};
    p.tipo_escrituracao = m_tipo->currentIndex();
    p.indicador_situacao_especial = m_situacao->currentIndex();
    // A receipt is sent only for a rectifying file, so an old text in the field is ignored
    // otherwise.
    p.numero_recibo_anterior = p.tipo_escrituracao == 1 ? m_recibo->text() : QString();
    // Takes the leading digit of the item text. A non-digit first character gives 0.
    p.indicador_atividade = m_atividade->currentText().left(1).toInt();
    // The criterion box is fixed on index 2, so the code passed here is 9.
    const sped::piscofins::ValoresDoRegime regime = sped::piscofins::valoresDoRegime(
        sped::piscofins::tpEmpresa(m_owner->database()), m_apropriacao->currentIndex(),
        m_criterio->currentText().left(1).toInt());
    p.metodo_apropriacao = regime.metodo_apropriacao;
    p.INDICADOR_CRITERIO_APURACAO = regime.INDICADOR_CRITERIO_APURACAO;
    // 0 is Emissão and 1 is Envio para a SEFAZ.
    p.dtEmissaoNFCe = m_dataNfce->currentIndex();
    return p;
}

void TfrmSpedPisCofins_::gerar()
{
    // A second click while a generation is running does nothing.
    if (gerando())
        return;
    if (m_dataNfce->currentIndex() < 0) {
        prompter().warning(this, QStringLiteral("Atenção"),
                           QStringLiteral("Selecione a opção referente a emissão das NFCe em contingência."));
        m_dataNfce->setFocus();
        return;
    }
    QPushButton *gerar = m_painel->btnGerar();
    // Disabled while the inputs are gathered; each early return enables it again.
    gerar->setEnabled(false);
    sped::piscofins::SpedPisCofinsParams p;
    QString pasta;
    try {
        p = parametros();
        if (!p.reciboValido()) {
            prompter().warning(this, QStringLiteral("Atenção"), QString::fromUtf8(sped::piscofins::kMsgReciboInvalido));
            m_recibo->setFocus();
            gerar->setEnabled(true);
            return;
        }
        pasta = sped::piscofins::pastaSpedPisCofins();
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        gerar->setEnabled(true);
        return;
    }
    // The job carries the check and the generation functions, and the panel runs both with these
    // parameters and folder.
    m_painel->gera(m_owner->database(), trabalhoSped(p, pasta, m_owner->session().userName, &sped::piscofins::verificaSpedPisCofins,
                                                     &sped::piscofins::gerarArquivoSpedPisCofins));
}

void TfrmSpedPisCofins_::corrigeReducoesZ()
{
    // Uses the period currently typed in the date fields.
    gui::corrigeReducoesZ(this, m_owner->database(), {m_inicio->date(), m_fim->date()});
}

QString TfrmSpedPisCofins_::entradaNaoSalva() const
{
    // An empty string means nothing to lose. Any other text is the question to put to the clerk.
    if (!m_salvarPar->isEnabled())
        return {};
    return QStringLiteral("As alterações das listas de CFOP não foram salvas e serão perdidas. Deseja sair mesmo "
                          "assim?");
}

} // namespace orvel::gui
