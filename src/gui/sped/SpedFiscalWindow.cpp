/*
 * Builds the SPED Fiscal window with four tabs: the 1010 questionnaire, the generation and
 * inventory options, the register 1601 grid, and the shared generated-file page. Defaults come
 * from the period and the company. gerarArquivo reads every widget through parametros and asks for
 * confirmation when the 1600 answer and the 1601 rows disagree. It then validates and hands a
 * trabalhoSped to PainelDeGeracao, which runs it off the window's thread. The 1601 grid is filled
 * by adicionaParticipante or by importa1601. Its rows keep participant and intermediary text in
 * item data, which linhas1601 reads back. Event filters and the delegate route Tab and Enter in
 * the grid.
 */
#include "SpedFiscalWindow.h"
#include "app/MolduraDeRolagem.h"

#include "JanelaSped.h"
#include "PaginaDoArquivo.h"
#include "PainelDeGeracao.h"
#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "config/QuenvarIni.h"
#include "fields/FormHelpers.h"
#include "fields/CampoValor.h"
#include "fields/KeyFilters.h"
#include "fields/Texto.h"
#include "fields/ValorDigitado.h"
#include "erros/Erros.h"
#include "sped/fiscal/GeracaoSpedFiscal.h"
#include "sped/fiscal/ParametrosPadrao.h"
#include "sped/fiscal/Participantes1601.h"
#include "sped/fiscal/Questionario1010.h"
#include "sped/fiscal/VerificacoesSpedFiscal.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <functional>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvel::gui {

namespace {

// Column order of the 1601 grid. preencheLinha indexes its list of texts with
// ColCodigo..ColOutros, so those must stay 0 to 4. ColExcluir holds the delete button widget, not
// an item.
enum Coluna { ColCodigo, ColNome, ColVendas, ColServicos, ColOutros, ColExcluir };

// Object names of the questionnaire combos, in the same order as registros in paginaConfiguracao.
// Index 6 is the 1600 combo, which becomes m_cbx1600.
const char *const kComboQuestionario[] = {"cbx1100", "cbx1200", "cbx1300", "cbx1390", "cbx1400",
                                          "cbx1500", "cbx1600", "cbx1700", "cbx1800"};

// The radio ids follow this order and index kLetrasInventario. Id 0 ("N", no inventory) is the
// only choice that leaves the inventory data group disabled.
const QStringList kModosInventario = {
    QStringLiteral("Não gerar inventário"), QStringLiteral("Inventário pelo preço da última compra"),
    QStringLiteral("Última compra mais IPI, Frete e ICMS Substituto"),
    QStringLiteral("Inventário pelo custo médio do produto")};
// Maps a button id to its letter in parametros. The constructor uses indexOf to go from a default
// letter back to a button.
const QString kLetrasInventario = QStringLiteral("NCAM");

// parametros keeps only the code before the dash of the chosen text.
const QStringList kMotivosInventario = {
    QStringLiteral("01 - No final no período;"),
    QStringLiteral("02 - Na mudança de forma de tributação da mercadoria (ICMS);"),
    QStringLiteral("03 - Na solicitação da baixa cadastral, paralisação temporária e outras situações;"),
    QStringLiteral("04 - Na alteração de regime de pagamento – condição do contribuinte;"),
    QStringLiteral("05 - Por determinação dos fiscos;"),
    QStringLiteral("06 - Para controle das mercadorias sujeitas ao regime de substituição tributária – "
                   "restituição/ ressarcimento/ complementação.")};

// The combo starts with no choice, so an unanswered question shows blank until carregaQuestionario
// sets it.
QComboBox *simNao(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    combo->setCurrentIndex(-1);
    return combo;
}

// An amount the window wrote itself (a grid cell, a field already read); 0
// when empty.
Valor valorEscrito(const QString &texto)
{
    // Text that LeValorDigitado cannot read also falls back to Valor().
    return LeValorDigitado(texto).value_or(Valor());
}

// Register 1601's amounts: never negative, never empty.
const RegraDoValor kRegra1601{2, true, false};

// Clicking into an amount field selects its text, so that typing replaces
// "0,00" instead of adding to it.
class SelecionaAoClicar : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter always returns false, so the focus event still reaches the line edit.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn
            && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
            // The press that gave the focus places the cursor after this
            // event; the selection comes once it is done.
            auto *edit = static_cast<QLineEdit *>(watched);
            // Deferred with a zero timer so selectAll runs after the mouse press has placed the
            // cursor. Selecting at once would be undone by that press.
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        }
        return false;
    }
};

// Tab (Enter) on the grid's last amount column, outside an editor.
class TabNaUltimaColuna : public QObject {
public:
    // Parented to the grid, the filter is deleted with it. m_depois receives the current row.
    TabNaUltimaColuna(QTableWidget *grade, std::function<void(int)> depois)
        : QObject(grade), m_grade(grade), m_depois(std::move(depois))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Only a plain Tab while the current column is ColOutros is taken. Shift+Tab and every
        // other key pass through.
        if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::NoModifier || m_grade->currentColumn() != ColOutros)
            return false;
        m_depois(m_grade->currentRow());
        // Eating the Tab keeps Qt from moving focus to the row's delete button.
        return true;
    }

private:
    QTableWidget *m_grade;
    std::function<void(int)> m_depois;
};

QLineEdit *valor(QWidget *parent, const char *name)
{
    // Starts at "0,00", which entradaNaoSalva and adicionaParticipante treat as nothing typed.
    auto *edit = new QLineEdit(QStringLiteral("0,00"), parent);
    edit->setObjectName(QLatin1String(name));
    campoValor(edit, kRegra1601);
    // Parented to the edit, so the filter lives exactly as long as the field.
    edit->installEventFilter(new SelecionaAoClicar(edit));
    return edit;
}

} // namespace

TfrmSpedFiscal::TfrmSpedFiscal(FormPrincipal *owner, const QDate &hoje) : m_owner(owner)
{
    setObjectName(QStringLiteral("TfrmSpedFiscal"));
    setWindowTitle(QStringLiteral("SPED Fiscal"));
    m_pages = new QTabWidget(this);
    // Runs first so that m_resultado exists when it is added as the fourth tab.
    criaPaginaDoArquivo("btnSalvarArquivo");
    // setCurrentIndex is called with ConfiguracaoInicial, GerarEfd, Registro1601 and ArquivoGerado
    // as tab indices, so this order of addTab must match them.
    m_pages->addTab(paginaConfiguracao(), QStringLiteral("Configuração &Inicial"));
    m_pages->addTab(paginaGerar(), QStringLiteral("Gerar &EFD"));
    m_pages->addTab(pagina1601(), QStringLiteral("Registro &1601"));
    m_pages->addTab(m_resultado, QStringLiteral("Arquivo Gera&do"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    const Period periodo = sped::fiscal::periodoPadrao(hoje);
    // The blockers keep dataAlterada from running while the dates are set. It would recompute the
    // reference month from the end date and reset the inventory choice.
    const QSignalBlocker b1(m_inicio), b2(m_fim);
    m_inicio->setDate(periodo.inicial);
    m_fim->setDate(periodo.final);
    m_mesReferencia->setDate(periodo.inicial.addMonths(-2));
    // Default letter to button id through "NCAM". For example, "C" gives id 1.
    m_inventario->button(int(kLetrasInventario.indexOf(sped::fiscal::inventarioPadrao(periodo))))->setChecked(true);
    inventarioAlterado();
    // Profile letter A, B or C becomes combo index 0, 1 or 2, from the company's state and the
    // period's end.
    m_perfil->setCurrentIndex(int(QStringLiteral("ABC").indexOf(
        sped::fiscal::perfilPadrao(sped::fiscal::ufEmpresa(owner->database()), periodo.final))));
    carregaQuestionario();
    // Saved checks are applied by position. value(i) gives false past the end of the saved list,
    // so product types beyond it start unchecked.
    const QList<bool> marcados = QuenvarIni().tiposProduto();
    for (int i = 0; i < m_tipos->count(); ++i)
        m_tipos->item(i)->setCheckState(marcados.value(i) ? Qt::Checked : Qt::Unchecked);
    m_participante->addItems(sped::fiscal::participantes1601(owner->database()));
    m_participante->setCurrentIndex(-1);
    // Connected before the next line, so opening on "Gerar EFD" already runs paginaAlterada's
    // questionnaire check.
    connect(m_pages, &QTabWidget::currentChanged, this, &TfrmSpedFiscal::paginaAlterada);
    m_pages->setCurrentIndex(GerarEfd);
    resize(820, 560);

    auto *corrige = new QAction(QStringLiteral("Corrige R3, R4, R5"), this);
    corrige->setObjectName(QStringLiteral("CorrigeR3R4R5"));
    connect(corrige, &QAction::triggered, this, &TfrmSpedFiscal::corrigeReducoesZ);
    addAction(corrige);
    // A right-click on the window offers the actions added to it, here "Corrige R3, R4, R5".
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// The destructor stores the product-type checks by position. If storing fails, a warning with no
// parent window is shown.
TfrmSpedFiscal::~TfrmSpedFiscal()
{
    QList<bool> marcados;
    for (int i = 0; i < m_tipos->count(); ++i)
        marcados << (m_tipos->item(i)->checkState() == Qt::Checked);
    if (!QuenvarIni().setTiposProduto(marcados))
        prompter().warning(nullptr, QStringLiteral("Atenção"),
                           QStringLiteral("Não foi possível gravar os tipos de produto marcados no Quenvar.ini."));
}

// Looks a combo up by object name, such as "cbx1250". It gives null when no child has that name.
QComboBox *TfrmSpedFiscal::combo(const QString &name) const
{
    return findChild<QComboBox *>(name);
}

QWidget *TfrmSpedFiscal::paginaConfiguracao()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // The loop index addresses both this list and kComboQuestionario, so the two must keep the
    // same length and order.
    const QStringList registros = {"1100", "1200", "1300", "1390", "1400", "1500", "1600", "1700", "1800"};
    for (int i = 0; i < registros.size(); ++i) {
        QComboBox *c = simNao(page, kComboQuestionario[i]);
        form->addRow(QStringLiteral("Registro %1:").arg(registros[i]), c);
        m_questionario << c;
    }
    m_cbx1600 = m_questionario[6];
    m_cbx1600->setCurrentIndex(0); // register 1601 is generated unless the user says otherwise
    // The 1250 combo is not in m_questionario, so carregaQuestionario and salvaQuestionario leave
    // it out.
    form->addRow(QStringLiteral("Registro 1250:"), simNao(page, "cbx1250"));
    QPushButton *salvar = botao(page, QStringLiteral("&Salvar"), "btnSalvar");
    connect(salvar, &QPushButton::clicked, this, &TfrmSpedFiscal::salvaQuestionario);
    // At its own width: a button as wide as the form is cut off when the
    // window is narrow (windows side by side).
    auto *linha = new QHBoxLayout;
    linha->addWidget(salvar);
    linha->addStretch();
    form->addRow(linha);
    return page;
}

QWidget *TfrmSpedFiscal::paginaGerar()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout;
    m_finalidade = lista(page, "cbxFinalidade",
                         {QStringLiteral("0 - Remessa do arquivo original;"),
                          QStringLiteral("1 - Remessa do arquivo substituto.")},
                         0);
    m_inicio = campoData(page, "dtInicial", QStringLiteral("dd/MM/yyyy"));
    m_fim = campoData(page, "dtFinal", QStringLiteral("dd/MM/yyyy"));
    connect(m_inicio, &QDateEdit::dateChanged, this, &TfrmSpedFiscal::dataAlterada);
    connect(m_fim, &QDateEdit::dateChanged, this, &TfrmSpedFiscal::dataAlterada);
    m_perfil = lista(page, "cbxPerfil",
                     {QStringLiteral("A - Perfil A;"), QStringLiteral("B - Perfil B;"), QStringLiteral("C - Perfil C.")},
                     1);
    // The profile is not chosen here. The constructor and dataAlterada set it from the company's
    // state and the period's end.
    m_perfil->setEnabled(false);
    m_atividade = lista(page, "cbxAtividade",
                        {QStringLiteral("0 - Industrial ou equiparado a industrial;"), QStringLiteral("1 - Outros.")},
                        1);
    // Starts with no choice. gerarArquivo refuses to generate until one is made.
    m_dataNfce = lista(page, "cbxDtEnvioNFCe", {QStringLiteral("Emissão"), QStringLiteral("Envio para a SEFAZ")}, -1);
    lembraEscolha(m_dataNfce, QStringLiteral("SpedFiscal/DataNfce"));
    // The default comes from the stored company choice, and gerarArquivo writes it back when the
    // clerk changes it.
    m_saidasPor = lista(page, "cbxSaidasPor",
                        {QStringLiteral("Data de saída"), QStringLiteral("Data de emissão")},
                        sped::fiscal::saidasPorEmissaoPadrao() ? 1 : 0);
    m_saidasPor->setToolTip(QStringLiteral("Como a legislação do estado situa as saídas próprias no período. Pela "
                                           "emissão, a nota cuja mercadoria sai depois do período fica sem data de "
                                           "saída."));
    m_enfoque = new QCheckBox(QStringLiteral("Usar enfoque do declarante nos documentos de entrada"), page);
    m_enfoque->setChecked(true);
    m_c140 = new QCheckBox(QStringLiteral("Gerar Registro C140 das notas de entrada"), page);
    m_c140->setToolTip(QStringLiteral("Este registro foi excluído do lay out, quando selecinado dará erro de estrutura "
                                      "ao importar no PVA."));
    form->addRow(QStringLiteral("Finalidade:"), m_finalidade);
    form->addRow(QStringLiteral("Data inicial:"), m_inicio);
    form->addRow(QStringLiteral("Data final:"), m_fim);
    form->addRow(QStringLiteral("Perfil:"), m_perfil);
    form->addRow(QStringLiteral("Atividade:"), m_atividade);
    form->addRow(QStringLiteral("Data das NFC-e em contingência:"), m_dataNfce);
    form->addRow(QStringLiteral("Saídas no período pela:"), m_saidasPor);
    form->addRow(m_enfoque);
    form->addRow(m_c140);
    m_apuracaoIcms = new QCheckBox(QStringLiteral("Gerar apuração do ICMS (E100 a E116)"), page);
    m_apuracaoIcms->setObjectName(QStringLiteral("chkApuracaoIcms"));
    m_apuracaoIcms->setToolTip(QStringLiteral("Soma o ICMS dos registros analíticos do próprio arquivo (C190, C590, "
                                              "D190, D590...): débitos das saídas, créditos das entradas."));
    form->addRow(m_apuracaoIcms);

    auto *modos = new QGroupBox(QStringLiteral("Inventário"), page);
    auto *modosLayout = new QVBoxLayout(modos);
    m_inventario = new QButtonGroup(this);
    for (int i = 0; i < kModosInventario.size(); ++i) {
        auto *radio = new QRadioButton(kModosInventario[i], modos);
        m_inventario->addButton(radio, i);
        modosLayout->addWidget(radio);
    }
    // idToggled fires both for the button turning off and for the one turning on. Only the call
    // with on set updates the group.
    connect(m_inventario, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            inventarioAlterado();
    });

    m_grupoInventario = new QGroupBox(QStringLiteral("Dados do inventário"), page);
    auto *inv = new QFormLayout(m_grupoInventario);
    m_motivo = lista(m_grupoInventario, "cbxMotivoInv", kMotivosInventario, 0);
    // Only month and year are shown. parametros turns the date into the last day of that month.
    m_mesReferencia = campoData(m_grupoInventario, "dtMesReferencia", QStringLiteral("MM/yyyy"));
    m_tipos = new QListWidget(m_grupoInventario);
    m_tipos->setObjectName(QStringLiteral("clbTipoProduto"));
    for (const QString &tipo : sped::fiscal::tiposProdutoInventario()) {
        auto *entry = new QListWidgetItem(tipo, m_tipos);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
    m_conta = new QLineEdit(m_grupoInventario);
    m_conta->setObjectName(QStringLiteral("edtContaAnalitica"));
    inv->addRow(QStringLiteral("Motivo:"), m_motivo);
    inv->addRow(QStringLiteral("Mês de referência:"), m_mesReferencia);
    inv->addRow(QStringLiteral("Tipos de produto:"), m_tipos);
    inv->addRow(QStringLiteral("Conta analítica:"), m_conta);

    auto *buttons = new QHBoxLayout;
    QPushButton *validar = botaoValidarCadastros(page, m_owner);
    QPushButton *continuar = botao(page, QStringLiteral("&Continuar"), "btnContinuar");
    QPushButton *sair = botao(page, QStringLiteral("Sai&r"), "btnSair");
    // "Continuar" leads on to the register 1601 tab.
    connect(continuar, &QPushButton::clicked, this, [this] { m_pages->setCurrentIndex(Registro1601); });
    connect(sair, &QPushButton::clicked, this, [this] { fechaJanela(this); });
    buttons->addWidget(validar);
    buttons->addStretch();
    buttons->addWidget(continuar);
    buttons->addWidget(sair);

    auto *grid = new QGridLayout(page);
    grid->addLayout(form, 0, 0);
    grid->addWidget(modos, 1, 0);
    // The inventory data group spans both rows on the right of the form and the inventory modes.
    grid->addWidget(m_grupoInventario, 0, 1, 2, 1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    return page;
}

QWidget *TfrmSpedFiscal::pagina1601()
{
    auto *page = new QWidget;
    m_participante = new QComboBox(page);
    m_participante->setObjectName(QStringLiteral("cbxParticipante"));
    m_participante->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_participante->setMinimumContentsLength(24);
    m_intermediador = new QComboBox(page);
    m_intermediador->setObjectName(QStringLiteral("cbxIntermediador"));
    m_venda = valor(page, "edtVenda");
    m_servico = valor(page, "edtServico");
    m_baixas = valor(page, "edtBaixas");
    QPushButton *adicionar = botao(page, QStringLiteral("&Adicionar"), "btnAdicionar");
    connect(adicionar, &QPushButton::clicked, this, &TfrmSpedFiscal::adicionaParticipante);

    m_grade = new QTableWidget(0, 6, page);
    m_grade->setObjectName(QStringLiteral("sgParticipantes"));
    m_grade->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Vendas"),
                                        QStringLiteral("Serviços"), QStringLiteral("Outros"), QString()});
    m_grade->horizontalHeader()->setSectionResizeMode(ColNome, QHeaderView::Stretch);
    // One delegate serves all three amount columns, with the same rule as the fields above the
    // grid.
    auto *valores = new DelegadoDeValor(m_grade, kRegra1601);
    for (int col : {ColVendas, ColServicos, ColOutros})
        m_grade->setItemDelegateForColumn(col, valores);
    // Enter after a row's last amount goes to the next row's first amount,
    // or, after the last row, to "Gerar Arquivo"; never to the delete button.
    connect(valores, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
                // closeEditor gives only the editor widget, so its cell is found from where the
                // editor sits.
                const QModelIndex editado = m_grade->indexAt(editor->geometry().center());
                // EditNextItem is the commit by Enter or Tab. The zero timer runs after the view
                // has made its own move, so the focus set by depoisDaUltimaColuna is the one that
                // stays.
                if (hint == QAbstractItemDelegate::EditNextItem && editado.column() == ColOutros)
                    QTimer::singleShot(0, this, [this, row = editado.row()] { depoisDaUltimaColuna(row); });
            });
    // Covers Tab pressed on the last amount column when no editor is open.
    m_grade->installEventFilter(new TabNaUltimaColuna(m_grade, [this](int row) { depoisDaUltimaColuna(row); }));
    // Rewrites a typed amount with two decimals. The comparison skips setText when the text is
    // already formatted, which would fire itemChanged again.
    connect(m_grade, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Code, name and delete columns are skipped, and so are empty cells.
        if (item->column() < ColVendas || item->column() > ColOutros || item->text().isEmpty())
            return;
        const QString formatted = valorEscrito(item->text()).texto(2);
        if (formatted != item->text())
            item->setText(formatted);
    });

    auto *importar = new QLabel(QStringLiteral("<a href=\"importar\">Clique aqui para importar dados do registro "
                                               "1601</a>"),
                                page);
    // The link target is not read: any activation of the link imports.
    connect(importar, &QLabel::linkActivated, this, &TfrmSpedFiscal::importa1601);
    m_painel = criaPainel(m_pages, QStringLiteral("&Gerar Arquivo"), "btnGerar",
                                   "btnSair1601");
    connect(m_painel->btnGerar(), &QPushButton::clicked, this, &TfrmSpedFiscal::gerarArquivo);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Participante:"), m_participante);
    form->addRow(QStringLiteral("Intermediador:"), m_intermediador);
    auto *amounts = new QHBoxLayout;
    // Each label is paired with its edit. fromUtf8 is needed because "Serviços" is not ASCII.
    for (auto [label, edit] : {std::pair{"Vendas:", m_venda}, {"Serviços:", m_servico}, {"Outros:", m_baixas}}) {
        amounts->addWidget(new QLabel(QString::fromUtf8(label), page));
        amounts->addWidget(edit);
    }
    amounts->addWidget(adicionar);
    form->addRow(amounts);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_grade);
    layout->addWidget(importar);
    layout->addWidget(m_painel);
    return page;
}

void TfrmSpedFiscal::carregaQuestionario()
{
    // Answers come back by position. "S" selects "Sim" (index 0), "N" selects "Não" (index 1), and
    // anything else falls to semResposta.
    const QStringList respostas = sped::fiscal::Questionario1010::carrega(m_owner->database());
    for (int i = 0; i < m_questionario.size(); ++i) {
        const QString r = respostas.value(i);
        // The 1600 answer also decides whether register 1601 is generated:
        // with nothing stored it stays "Sim".
        const int semResposta = m_questionario[i] == m_cbx1600 ? 0 : -1;
        m_questionario[i]->setCurrentIndex(r == u"S" ? 0 : r == u"N" ? 1 : semResposta);
    }
}

void TfrmSpedFiscal::salvaQuestionario()
{
    QStringList respostas;
    // The combo text is saved as shown, which is empty for an unanswered question.
    for (QComboBox *c : std::as_const(m_questionario))
        respostas << c->currentText();
    try {
        sped::fiscal::Questionario1010::salva(m_owner->database(), respostas);
    } catch (const DatabaseError &) {
        prompter().error(this, QStringLiteral("Erro"), QStringLiteral("Não foi possivel fazer a alteração!"));
        return;
    }
    prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Alteração Ok!"));
    // Moving back to "Gerar EFD" runs paginaAlterada, which checks the questionnaire again.
    m_pages->setCurrentIndex(GerarEfd);
}

void TfrmSpedFiscal::paginaAlterada(int index)
{
    // Any tab other than the generated file gives back the window's size, when the generation
    // maximised it.
    if (index != ArquivoGerado)
        m_painel->restauraTamanho();
    try {
        // The questionnaire is checked every time "Gerar EFD" is shown, and only a message is
        // given.
        if (index == GerarEfd && !sped::fiscal::Questionario1010::completo(m_owner->database()))
            prompter().information(this, QStringLiteral("Informação"),
                                   QString::fromUtf8(sped::fiscal::kMsgQuestionarioIncompleto));
    } catch (const DatabaseError &e) {
        prompter().error(this, QStringLiteral("Erro"), e.message());
    }
}

void TfrmSpedFiscal::dataAlterada()
{
    const Period periodo{m_inicio->date(), m_fim->date()};
    // Two months before the period's end. For example, a period ending in March gives January.
    m_mesReferencia->setDate(periodo.final.addMonths(-2));
    // When neither date falls in February, the inventory is reset to "Não gerar". A February
    // period keeps whatever is chosen.
    if (periodo.inicial.month() != 2 && periodo.final.month() != 2)
        m_inventario->button(0)->setChecked(true);
    // The profile follows either date.
    try {
        m_perfil->setCurrentIndex(int(QStringLiteral("ABC").indexOf(
            sped::fiscal::perfilPadrao(sped::fiscal::ufEmpresa(m_owner->database()), periodo.final))));
    } catch (const DatabaseError &e) {
        prompter().error(this, QStringLiteral("Erro"), e.message());
    }
}

void TfrmSpedFiscal::inventarioAlterado()
{
    // Id 0 (no inventory) and -1 (nothing checked) both disable the data group.
    m_grupoInventario->setEnabled(m_inventario->checkedId() > 0);
}

sped::fiscal::SpedFiscalParams TfrmSpedFiscal::parametros() const
{
    sped::fiscal::SpedFiscalParams p;
    p.periodo = {m_inicio->date(), m_fim->date()};
    p.COD_FIN = m_finalidade->currentIndex();
    p.IND_PERFIL = QString(QStringLiteral("ABC").at(std::max(0, m_perfil->currentIndex())));
    p.IND_ATIV = m_atividade->currentIndex();
    p.gerar_inventario = QString(kLetrasInventario.at(std::max(0, m_inventario->checkedId())));
    p.enfoque_declarante = m_enfoque->isChecked();
    p.motivo_inventario = AntesDoSeparador(m_motivo->currentText(), QStringLiteral("-"));
    const QDate referencia = m_mesReferencia->date();
    // The last day of the reference month. For example, February of a leap year gives day 29.
    p.data_inventario = QDate(referencia.year(), referencia.month(), referencia.daysInMonth());
    QList<bool> marcados;
    for (int i = 0; i < m_tipos->count(); ++i)
        marcados << (m_tipos->item(i)->checkState() == Qt::Checked);
    // The marked types are passed by position, in the list's order.
    p.tiposdeprodutoinventario = sped::fiscal::tiposMarcados(marcados);
    p.COD_CONTA = m_conta->text();
    p.gerarRegC140 = m_c140->isChecked();
    p.gerarApuracaoIcms = m_apuracaoIcms->isChecked();
    // An unanswered 1600 question has empty text, which counts as "Não".
    p.gerarBloco1600 = m_cbx1600->currentText() == u"Sim";
    p.dtEmissaoNFCe = m_dataNfce->currentIndex();
    p.saidasPorEmissao = m_saidasPor->currentIndex() == 1;
    // Every grid row goes in, including rows with no code. confirmaRegistro1601 and the generation
    // receive them all.
    p.registro1601 = linhas1601();
    return p;
}

// Marks a row that came from the import (and may be replaced by the next one).
constexpr int kImportada = Qt::UserRole + 2;

// Reuses the imported row that has the same code. Rows added by hand are never replaced, even when
// the code matches.
int TfrmSpedFiscal::linhaImportadaOuLivre(const QString &codigo)
{
    for (int row = 0; row < m_grade->rowCount(); ++row) {
        const QTableWidgetItem *item = m_grade->item(row, ColCodigo);
        if (item && item->text() == codigo && item->data(kImportada).toBool())
            return row;
    }
    return primeiraLinhaLivre();
}

// A free row has no code item or an empty code. When there is none, a row is appended.
int TfrmSpedFiscal::primeiraLinhaLivre()
{
    for (int row = 0; row < m_grade->rowCount(); ++row)
        if (!m_grade->item(row, ColCodigo) || m_grade->item(row, ColCodigo)->text().isEmpty())
            return row;
    m_grade->insertRow(m_grade->rowCount());
    return m_grade->rowCount() - 1;
}

void TfrmSpedFiscal::preencheLinha(int row, const QString &codigo, const QString &nome, const QString &vendas,
                                   const QString &servicos, const QString &outros)
{
    // Blocks itemChanged, so the reformatting handler does not run for each cell set here.
    const QSignalBlocker blocker(m_grade);
    const QStringList texts = {codigo, nome, vendas, servicos, outros};
    for (int col = ColCodigo; col <= ColOutros; ++col) {
        auto *item = new QTableWidgetItem(texts[col]);
        // Only the amounts of a named row may be typed in.
        if (col < ColVendas)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        else
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grade->setItem(row, col, item);
    }
    // A new button is made on each fill. setCellWidget deletes any widget the cell already held.
    auto *excluir = new QPushButton(QStringLiteral("X"), m_grade);
    excluir->setToolTip(QStringLiteral("Excluir esta linha"));
    // The row is looked up at click time, because removing rows above shifts this one. A captured
    // row number would go stale.
    connect(excluir, &QPushButton::clicked, this, [this, excluir] {
        for (int r = 0; r < m_grade->rowCount(); ++r)
            if (m_grade->cellWidget(r, ColExcluir) == excluir)
                excluiLinha(r);
    });
    m_grade->setCellWidget(row, ColExcluir, excluir);
}

bool TfrmSpedFiscal::confirmaRegistro1601(const sped::fiscal::SpedFiscalParams &p)
{
    // The 1010 answer for 1600 and the 1601 rows must agree, else the file
    // either declares card sales it does not carry or drops the totals typed.
    bool comValores = false;
    // A row counts only when its code reads as a non-zero number. An empty or unreadable code
    // reads as 0.
    for (const sped::fiscal::Linha1601 &l : p.registro1601)
        comValores = comValores || l.COD_PART != 0;
    QString pergunta;
    if (p.gerarBloco1600 && !comValores)
        pergunta = QStringLiteral("O registro 1600 está respondido \"Sim\" na configuração inicial, mas nenhum "
                                  "participante do registro 1601 foi informado.\rDeseja gerar o arquivo mesmo assim?");
    else if (!p.gerarBloco1600 && comValores)
        pergunta = QStringLiteral("Há valores do registro 1601 informados, mas o registro 1600 está respondido "
                                  "\"Não\" na configuração inicial: eles não irão para o arquivo.\rDeseja gerar o "
                                  "arquivo mesmo assim?");
    if (pergunta.isEmpty())
        return true;
    if (prompter().questionDefaultNo(this, QStringLiteral("Confirmação"), pergunta))
        return true;
    // On refusal, the clerk is taken to the tab that fixes the mismatch: the grid when 1600 is
    // "Sim", the configuration otherwise.
    m_pages->setCurrentIndex(p.gerarBloco1600 ? Registro1601 : ConfiguracaoInicial);
    return false;
}

QString TfrmSpedFiscal::entradaNaoSalva() const
{
    // The register 1601 totals live in the window only, until a generation.
    bool digitado = m_grade->rowCount() > 0;
    for (const QLineEdit *e : {m_venda, m_servico, m_baixas}) {
        const std::optional<Valor> v = LeValorDigitado(e->text());
        digitado = digitado || !v || !v->isZero();
    }
    if (!digitado)
        return {};
    return QStringLiteral("Os valores do registro 1601 digitados nesta janela serão perdidos. Deseja sair mesmo "
                          "assim?");
}

void TfrmSpedFiscal::depoisDaUltimaColuna(int row)
{
    // Past the last row, item gives null and focus goes to "Gerar Arquivo".
    const QTableWidgetItem *proximo = m_grade->item(row + 1, ColNome);
    if (proximo && !proximo->text().isEmpty()) {
        m_grade->setFocus(Qt::TabFocusReason);
        // Lands on the next row's first amount, passing over the read-only code and name.
        m_grade->setCurrentCell(row + 1, ColVendas);
        return;
    }
    m_painel->btnGerar()->setFocus(Qt::TabFocusReason);
}

void TfrmSpedFiscal::excluiLinha(int row)
{
    if (prompter().questionDefaultNo(this, QStringLiteral("Confirmação"), QStringLiteral("Deseja excluir esta linha?")))
        m_grade->removeRow(row);
}

void TfrmSpedFiscal::adicionaParticipante()
{
    // Stops when confereValores rejects the fields on this page.
    if (!confereValores(m_venda->parentWidget()))
        return;
    // At least one of the three amounts must be non-zero.
    if (valorEscrito(m_venda->text()).isZero() && valorEscrito(m_servico->text()).isZero()
        && valorEscrito(m_baixas->text()).isZero()) {
        prompter().warning(this, QStringLiteral("Atenção"),
                           QStringLiteral("Obrigatório preencher pelo menos um dos valores."));
        return;
    }
    const QString participante = m_participante->currentText();
    const int row = primeiraLinhaLivre();
    // The participant text is split at "|": part 1 becomes the code and part 2 the name. The
    // amounts are dereferenced without a check, after confereValores has passed.
    preencheLinha(row, PegaParte(participante, QStringLiteral("|"), 1), PegaParte(participante, QStringLiteral("|"), 2),
                  valorDoCampoDeValor(m_venda)->texto(2), valorDoCampoDeValor(m_servico)->texto(2),
                  valorDoCampoDeValor(m_baixas)->texto(2));
    // The full participant text is kept in UserRole. The intermediary text in UserRole + 1 is what
    // linhas1601 reads back.
    m_grade->item(row, ColCodigo)->setData(Qt::UserRole, participante);
    m_grade->item(row, ColCodigo)->setData(Qt::UserRole + 1, m_intermediador->currentText());
    // Clears the fields for the next participant.
    for (QLineEdit *edit : {m_venda, m_servico, m_baixas})
        edit->setText(QStringLiteral("0,00"));
    m_participante->setCurrentIndex(-1);
    m_intermediador->setCurrentIndex(-1);
}

void TfrmSpedFiscal::importa1601()
{
    try {
        // Importing again replaces a participant's imported row instead of
        // adding a second one.
        for (const sped::fiscal::Total1601 &t : sped::fiscal::importa1601(m_owner->database(), {m_inicio->date(), m_fim->date()})) {
            // The code as text, so that it matches the grid's code cells.
            const QString codigo = QString::number(t.codigo);
            const int row = linhaImportadaOuLivre(codigo);
            // Imported rows get "Outros" as zero and no intermediary data, so their COD_PART_IT
            // stays null.
            preencheLinha(row, codigo, t.nome, t.vendas.texto(2), t.servicos.texto(2), QStringLiteral("0,00"));
            // Flags the row so the next import replaces it instead of adding another.
            m_grade->item(row, ColCodigo)->setData(kImportada, true);
        }
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
}

QList<sped::fiscal::Linha1601> TfrmSpedFiscal::linhas1601() const
{
    QList<sped::fiscal::Linha1601> linhas;
    for (int row = 0; row < m_grade->rowCount(); ++row) {
        const QTableWidgetItem *codigo = m_grade->item(row, ColCodigo);
        // A missing amount cell gives Valor().
        auto amount = [&](int col) { return m_grade->item(row, col) ? valorEscrito(m_grade->item(row, col)->text()) : Valor(); };
        sped::fiscal::Linha1601 l;
        l.COD_PART = codigo ? codigo->text().trimmed().toInt() : 0;
        const QString intermediador = codigo ? codigo->data(Qt::UserRole + 1).toString() : QString();
        // The intermediary code is the text before "|". When it is empty, COD_PART_IT is a null
        // QVariant.
        const QString it = AntesDoSeparador(intermediador, QStringLiteral("|"));
        l.COD_PART_IT = it.isEmpty() ? QVariant() : QVariant(it.toInt());
        l.TOT_VS = amount(ColVendas);
        l.TOT_ISS = amount(ColServicos);
        l.TOT_OUTROS = amount(ColOutros);
        linhas << l;
    }
    return linhas;
}

void TfrmSpedFiscal::gerarArquivo()
{
    // A click while a generation runs is ignored.
    if (gerando())
        return;
    QPushButton *gerar = m_painel->btnGerar();
    // Kept disabled during the checks below and re-enabled on every early return, so it cannot be
    // clicked again while a dialog is open.
    gerar->setEnabled(false);
    if (m_dataNfce->currentIndex() < 0) {
        prompter().warning(this, QStringLiteral("Atenção"),
                           QStringLiteral("Selecione a opção referente a emissão das NFCe em contingência."));
        m_pages->setCurrentIndex(GerarEfd);
        gerar->setEnabled(true);
        return;
    }
    const sped::fiscal::SpedFiscalParams p = parametros();
    if (!confirmaRegistro1601(p)) {
        gerar->setEnabled(true);
        return;
    }
    // The company's choice, for the next run here and on the command line.
    if (p.saidasPorEmissao != sped::fiscal::saidasPorEmissaoPadrao())
        sped::fiscal::gravaSaidasPor(p.saidasPorEmissao);
    QString pasta;
    try {
        // A validation error, or a failure to find the folder, is shown and stops the generation.
        p.valida();
        pasta = sped::fiscal::pastaSpedFiscal();
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        gerar->setEnabled(true);
        return;
    }
    // The generation's own findings are among the saved file's check findings.
    const auto gera = [](Database &db, const sped::fiscal::SpedFiscalParams &p, const QString &pasta,
                         const sped::Progress &progresso) -> sped::ArquivoGerado {
        return sped::fiscal::gerarArquivoSpedFiscal(db, p, pasta, progresso);
    };
    m_painel->gera(m_owner->database(),
                   trabalhoSped(p, pasta, m_owner->session().userName, &sped::fiscal::verificaSpedFiscal, +gera));
}

void TfrmSpedFiscal::corrigeReducoesZ()
{
    // Uses the period currently shown in the date fields.
    gui::corrigeReducoesZ(this, m_owner->database(), {m_inicio->date(), m_fim->date()});
}

} // namespace orvel::gui
