/*
 * Builds the register 0500 chart-of-accounts window on TFrmMdCadastro: the list shows accounts
 * read through CadastroPlanoContas, and the data page edits one account plus a grid of its CFOPs.
 * CFOPs reach the grid through edtCfopExit, which looks up the description, and btnAddClick, which
 * checks length, ownership by another account and duplicates. A double click removes a CFOP while
 * editing. salvaRegistro gathers the page through contaDigitada and stores m_idMostrar, so
 * linhaAposRecarregar selects the saved account again once the list is reloaded.
 */
#include "PlanoContasWindow.h"

#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "erros/Erros.h"
#include "fields/FormHelpers.h"
#include "fields/KeyFilters.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvel::gui {

using cadastros::CadastroPlanoContas;
using cadastros::CfopDaConta;
using cadastros::ContaContabil;
using cadastros::FiltroConta;

namespace {

// Position in this list is used as the cbxNatureza index both ways (mostraRegistro and
// contaDigitada), so its order must match the items the combo is filled with.
const QStringList kNaturezas = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("09")};

} // namespace

TfrmRegistro0500::TfrmRegistro0500(FormPrincipal *owner, QWidget *parent) : TFrmMdCadastro(owner, 0, parent)
{
    setObjectName(QStringLiteral("frmRegistro0500"));
    setWindowTitle(QStringLiteral("Registro 0500 Plano de Contas Contábeis"));
    resize(960, 600);
    monta(QStringLiteral("&Dados"));
    montaDados();
    inicia();
}

// Built anew on each call from the owner's database and the logged person's code; nothing is kept
// between calls.
CadastroPlanoContas TfrmRegistro0500::cadastro() const
{
    return CadastroPlanoContas(owner()->database(), owner()->session().cdPessoa);
}

// Lookup by object name among all descendants; null if no child has that name.
QLineEdit *TfrmRegistro0500::campo(const char *nome) const
{
    return findChild<QLineEdit *>(QLatin1String(nome));
}

QComboBox *TfrmRegistro0500::lista(const char *nome) const
{
    return findChild<QComboBox *>(QLatin1String(nome));
}

void TfrmRegistro0500::montaDados()
{
    QWidget *pagina = paginaDados();
    auto *titulo = new QLabel(QStringLiteral("REGISTRO - 0500"), pagina);
    QFont grande = titulo->font();
    grande.setBold(true);
    // The title is drawn bold and 30% larger than the label's default font.
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    titulo->setFont(grande);
    auto *subtitulo = new QLabel(QStringLiteral("0500 - Plano de Contas Contábeis"), pagina);

    // Created without a parent; it is owned by the page once added to the page layout further
    // down.
    auto *campos = new QGridLayout;
    int linha = 0;
    // Each call puts the label on grid row linha*2 and the widget right below it; e.g. linha 1
    // uses grid rows 2 and 3. largura is the column span.
    const auto poe = [&](const QString &rotulo, QWidget *w, int coluna, int largura = 1) {
        campos->addWidget(new QLabel(rotulo, pagina), linha * 2, coluna, 1, largura);
        campos->addWidget(w, linha * 2 + 1, coluna, 1, largura);
    };
    // maximo 0 leaves Qt's default length limit; digitos installs FiltraTeclaInteiro on the field.
    const auto texto = [&](const char *nome, int maximo, bool digitos) {
        auto *e = new QLineEdit(pagina);
        e->setObjectName(QLatin1String(nome));
        if (maximo > 0)
            e->setMaxLength(maximo);
        if (digitos)
            FiltraTeclaInteiro(e);
        return e;
    };

    m_dtInclusao = new QDateEdit(pagina);
    m_dtInclusao->setObjectName(QStringLiteral("dtInclusao"));
    m_dtInclusao->setCalendarPopup(true);
    m_dtInclusao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto *codigo = texto("edtCodigo", 60, true);
    marcaObrigatorio(codigo);
    auto *tipo = new QComboBox(pagina);
    tipo->setObjectName(QStringLiteral("cbxTipo"));
    tipo->addItems(cadastros::tiposDeConta());
    auto *natureza = new QComboBox(pagina);
    natureza->setObjectName(QStringLiteral("cbxNatureza"));
    natureza->addItems(cadastros::naturezasDeConta());
    auto *nivel = texto("edtNivel", 5, true);
    marcaObrigatorio(nivel);
    auto *cnpj = texto("edtCnpj", 18, true);
    auto *relacionada = texto("edtContaRelacionada", 60, false);
    auto *nome = texto("edtNome", 60, false);
    marcaObrigatorio(nome);
    // Upper-cases the name while it is typed and restores the cursor, which setText would move to
    // the end; textEdited fires only on user edits, so this setText does not trigger it again.
    connect(nome, &QLineEdit::textEdited, nome, [nome](const QString &t) {
        const int cursor = nome->cursorPosition();
        nome->setText(t.toUpper());
        nome->setCursorPosition(cursor);
    });

    poe(QStringLiteral("Data da inclusão ou alteração"), m_dtInclusao, 0);
    poe(QStringLiteral("Código"), codigo, 1);
    poe(QStringLiteral("Tipo"), tipo, 2);
    poe(QStringLiteral("Natureza"), natureza, 3);
    ++linha;
    poe(QStringLiteral("Nível"), nivel, 0);
    poe(QStringLiteral("CNPJ do Estabelecimento"), cnpj, 1);
    poe(QStringLiteral("Conta relacionada"), relacionada, 2, 2);
    ++linha;
    poe(QStringLiteral("Nome"), nome, 0, 4);
    // The four columns share the width equally.
    for (int c = 0; c < 4; ++c)
        campos->setColumnStretch(c, 1);

    auto *grupo = new QGroupBox(QStringLiteral("CFOP"), pagina);
    auto *cfop = texto("edtCfop", 5, true);
    cfop->setToolTip(QStringLiteral("Digite um CFOP válido e pressone a tecla Enter"));
    // No length limit, and read-only: its text is set only by edtCfopExit.
    auto *descricao = texto("edtDescricaoCfop", 0, false);
    descricao->setReadOnly(true);
    descricao->setProperty("sempreSomenteLeitura", true);
    auto *add = new QPushButton(QStringLiteral("ADD"), grupo);
    add->setObjectName(QStringLiteral("btnAdd"));
    add->setToolTip(QStringLiteral("Adiciona o CFOP na grade abaixo."));
    // Kept from becoming an auto default button, so Enter in the CFOP field does not press ADD.
    add->setAutoDefault(false);
    m_gradeCfop = new QTableWidget(0, 2, grupo);
    m_gradeCfop->setObjectName(QStringLiteral("grdCfop"));
    m_gradeCfop->setHorizontalHeaderLabels({QStringLiteral("CFOP"), QStringLiteral("Descrição do CFOP")});
    m_gradeCfop->setToolTip(QStringLiteral("Relação de CFOP dessa conta contábil. Duplo click para excluir."));
    // Rows cannot be edited in place; they change only through ADD and the double click.
    m_gradeCfop->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gradeCfop->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gradeCfop->setProperty("sempreSomenteLeitura", true);
    m_gradeCfop->verticalHeader()->hide();
    m_gradeCfop->horizontalHeader()->setStretchLastSection(true);
    m_gradeCfop->setColumnWidth(0, 90);
    auto *linhaCfop = new QHBoxLayout;
    linhaCfop->addWidget(new QLabel(QStringLiteral("CFOP"), grupo));
    linhaCfop->addWidget(cfop);
    linhaCfop->addWidget(new QLabel(QStringLiteral("Descrição do CFOP"), grupo));
    linhaCfop->addWidget(descricao, 1);
    linhaCfop->addWidget(add);
    auto *layoutCfop = new QVBoxLayout(grupo);
    layoutCfop->addLayout(linhaCfop);
    layoutCfop->addWidget(m_gradeCfop, 1);

    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(titulo);
    layout->addWidget(subtitulo);
    layout->addLayout(campos);
    layout->addWidget(grupo, 1);

    // editingFinished fires on Enter or when focus leaves the field, so leaving it looks the code
    // up.
    connect(cfop, &QLineEdit::editingFinished, this, &TfrmRegistro0500::edtCfopExit);
    connect(add, &QPushButton::clicked, this, &TfrmRegistro0500::btnAddClick);
    connect(m_gradeCfop, &QTableWidget::cellDoubleClicked, this,
            [this](int linhaGrade, int) { gradeCfopDuploClique(linhaGrade); });
}

void TfrmRegistro0500::showEvent(QShowEvent *event)
{
    TFrmMdCadastro::showEvent(event);
    // At opening: the list, every account, the filter text ready to type.
    // (Not at every activation: a message box closing would throw away what
    // is being typed on the data page.)
    if (m_abriu)
        return;
    m_abriu = true;
    mostraLista();
    // Selecting the text makes the first key typed replace it.
    EdtConsulta()->setText(QStringLiteral(" "));
    EdtConsulta()->selectAll();
    EdtConsulta()->setFocus();
}

QStringList TfrmRegistro0500::tiposDeFiltro() const
{
    return cadastros::tiposDeFiltroConta();
}

QStringList TfrmRegistro0500::colunas() const
{
    return {QStringLiteral("id"),
            QStringLiteral("Data"),
            QStringLiteral("Código"),
            QStringLiteral("Nome"),
            QStringLiteral("Tipo"),
            QStringLiteral("Natureza"),
            QStringLiteral("Nível"),
            QStringLiteral("Conta Relacionada"),
            QStringLiteral("CNPJ do Estabelecimento")};
}

void TfrmRegistro0500::carregaLista()
{
    m_contas.clear();
    // The combo index maps straight to FiltroConta, with no selection (-1) clamped to 0; the list
    // is cleared first so a failed query leaves it empty.
    m_contas = cadastro().lista(FiltroConta(std::max(0, CmbConsulta()->currentIndex())), EdtConsulta()->text());
}

QString TfrmRegistro0500::celula(int linha, int coluna) const
{
    // linha must index m_contas; columns follow the order of colunas(), and an unknown one gives
    // an empty cell.
    const ContaContabil &c = m_contas.at(linha);
    switch (coluna) {
    case 0: return QString::number(c.id);
    case 1: return c.dtInclusao.toString(QStringLiteral("dd/MM/yyyy"));
    case 2: return c.codigo;
    case 3: return c.nome;
    case 4: return c.tipo;
    case 5: return c.natureza;
    case 6: return c.nivel;
    case 7: return c.contaRelacionada;
    case 8: return c.cnpjEstabelecimento;
    default: return {};
    }
}

int TfrmRegistro0500::linhaAposRecarregar(int anterior)
{
    // 0 means no account was asked for; exchange resets it, so only the first reload after a save
    // moves the selection. E.g. saved id 42 found at index 7 returns 7; if the filter leaves it
    // out, the previous row stays.
    if (m_idMostrar == 0)
        return anterior;
    const qint64 id = std::exchange(m_idMostrar, 0);
    for (int i = 0; i < int(m_contas.size()); ++i)
        if (m_contas.at(i).id == id)
            return i;
    return anterior;
}

void TfrmRegistro0500::poeCfops(const QList<CfopDaConta> &cfops)
{
    // The grid is rebuilt from scratch, appending rows in the order given.
    m_gradeCfop->setRowCount(0);
    for (const CfopDaConta &c : cfops) {
        const int l = m_gradeCfop->rowCount();
        m_gradeCfop->insertRow(l);
        m_gradeCfop->setItem(l, 0, new QTableWidgetItem(c.cfop));
        m_gradeCfop->setItem(l, 1, new QTableWidgetItem(c.descricao));
    }
}

void TfrmRegistro0500::mostraRegistro(int linha)
{
    // The CFOP entry fields are not part of the account, so they are emptied on every move.
    campo("edtCfop")->clear();
    campo("edtDescricaoCfop")->clear();
    if (linha < 0 || linha >= int(m_contas.size())) {
        LimpaControles(paginaDados());
        m_gradeCfop->setRowCount(0);
        return;
    }
    const ContaContabil &c = m_contas.at(linha);
    m_dtInclusao->setDate(c.dtInclusao);
    campo("edtCodigo")->setText(c.codigo);
    campo("edtNome")->setText(c.nome);
    campo("edtNivel")->setText(c.nivel);
    campo("edtCnpj")->setText(c.cnpjEstabelecimento);
    campo("edtContaRelacionada")->setText(c.contaRelacionada);
    // "A" selects index 0; any other stored type selects index 1.
    lista("cbxTipo")->setCurrentIndex(c.tipo == u"A" ? 0 : 1);
    // The code is padded to two digits before the lookup, e.g. "1" becomes "01" and gives index 0;
    // a code not in kNaturezas gives -1 and leaves the combo blank.
    lista("cbxNatureza")->setCurrentIndex(int(kNaturezas.indexOf(c.natureza.rightJustified(2, u'0'))));
    // If the CFOP read fails, the grid is emptied and the error shown, while the account's other
    // fields stay on screen.
    try {
        poeCfops(cadastro().cfopsDaConta(c.id));
    } catch (...) {
        m_gradeCfop->setRowCount(0);
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
}

// Prepares a new account: empty page and grid, today's date from the server, focus on the code.
void TfrmRegistro0500::limpaRegistro()
{
    LimpaControles(paginaDados());
    m_gradeCfop->setRowCount(0);
    m_dtInclusao->setDate(hojeNoServidor());
    campo("edtCodigo")->setFocus();
}

ContaContabil TfrmRegistro0500::contaDigitada() const
{
    ContaContabil c;
    const int linha = linhaAtual();
    // The id is taken from the list only while altering with a row selected; otherwise it keeps
    // its default, as for a new account.
    if (Status() == Alterando && linha >= 0)
        c.id = m_contas.at(linha).id;
    c.dtInclusao = m_dtInclusao->date();
    c.codigo = campo("edtCodigo")->text().trimmed();
    // Upper-cased again here, whatever way the text got into the field.
    c.nome = campo("edtNome")->text().trimmed().toUpper();
    c.nivel = campo("edtNivel")->text().trimmed();
    c.cnpjEstabelecimento = campo("edtCnpj")->text();
    c.contaRelacionada = campo("edtContaRelacionada")->text().trimmed();
    const int tipo = lista("cbxTipo")->currentIndex();
    // With no selection (-1) the type is empty, which salvaRegistro refuses.
    c.tipo = tipo == 0 ? QStringLiteral("A") : tipo == 1 ? QStringLiteral("S") : QString();
    // value() returns an empty string for -1, which salvaRegistro also refuses.
    c.natureza = kNaturezas.value(lista("cbxNatureza")->currentIndex());
    for (int l = 0; l < m_gradeCfop->rowCount(); ++l) {
        const QTableWidgetItem *cfop = m_gradeCfop->item(l, 0);
        // Rows with a blank code are skipped; a missing description cell gives an empty
        // description.
        if (cfop && !cfop->text().trimmed().isEmpty())
            c.cfops.append({cfop->text().trimmed(), m_gradeCfop->item(l, 1) ? m_gradeCfop->item(l, 1)->text() : QString()});
    }
    return c;
}

void TfrmRegistro0500::edtCfopExit()
{
    QLineEdit *descricao = campo("edtDescricaoCfop");
    const QString cfop = campo("edtCfop")->text().trimmed();
    // An empty code just clears the description, with no message.
    if (cfop.isEmpty()) {
        descricao->clear();
        return;
    }
    try {
        const std::optional<QString> d = cadastro().descricaoCfop(cfop);
        // A code not found leaves the description empty and warns; btnAddClick reads that empty
        // description as a failed lookup.
        descricao->setText(d.value_or(QString()));
        if (!d)
            prompter().warning(this, QStringLiteral("Atenção"), QString::fromUtf8(cadastros::kMsgCfopNaoEncontrado));
    } catch (...) {
        descricao->clear();
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
}

void TfrmRegistro0500::btnAddClick()
{
    QLineEdit *edit = campo("edtCfop");
    const QString cfop = edit->text().trimmed();
    // Codes of three characters or fewer are refused, e.g. "510"; "5102" passes this check.
    if (cfop.size() <= 3) {
        prompter().information(this, QStringLiteral("Aviso"), QString::fromUtf8(cadastros::kMsgCfopInvalido));
        return;
    }
    // Runs the lookup again so the description matches the code even when the field was never
    // left; an empty result stops here, the message having been shown already.
    edtCfopExit();
    const QString descricao = campo("edtDescricaoCfop")->text();
    if (descricao.isEmpty())
        return;
    try {
        // A CFOP belongs to one account only, this one included: a CFOP taken
        // out of the grid returns only after the change is saved.
        if (const std::optional<QString> outra = cadastro().contaDoCfop(cfop)) {
            prompter().warning(this, QStringLiteral("Atenção"),
                               QStringLiteral("Esse CFOP já está acossiado a conta: ") + *outra);
            return;
        }
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    // A code already in the grid is ignored without a message.
    for (int l = 0; l < m_gradeCfop->rowCount(); ++l)
        if (m_gradeCfop->item(l, 0) && m_gradeCfop->item(l, 0)->text() == cfop)
            return;
    const int l = m_gradeCfop->rowCount();
    m_gradeCfop->insertRow(l);
    m_gradeCfop->setItem(l, 0, new QTableWidgetItem(cfop));
    m_gradeCfop->setItem(l, 1, new QTableWidgetItem(descricao));
    prompter().information(this, QStringLiteral("Aviso"), QStringLiteral("CFOP adicionado."));
    // The code is selected and focused, ready for the next one.
    edit->selectAll();
    edit->setFocus();
}

void TfrmRegistro0500::gradeCfopDuploClique(int linha)
{
    // Ignored while browsing; during a change only the grid row goes, and the account is stored
    // when it is saved.
    if (Status() == Navegando || linha < 0 || linha >= m_gradeCfop->rowCount())
        return;
    if (prompter().question(this, QStringLiteral("Confirmação"), QStringLiteral("Deseja excluir essa linha?")))
        m_gradeCfop->removeRow(linha);
    else
        campo("edtCodigo")->setFocus();
}

TFrmMdCadastro::Resultado TfrmRegistro0500::salvaRegistro(bool novo)
{
    // A change is checked as a new account is: a blank name or level would
    // otherwise reach register 0500.
    if (!VerificaObrigatorios(paginaDados()))
        return Resultado::Recusado;
    const ContaContabil conta = contaDigitada();
    // Type and nature are required, and a new account needs at least one CFOP; a change may leave
    // the CFOP list empty.
    if (conta.tipo.isEmpty() || conta.natureza.isEmpty() || (novo && conta.cfops.isEmpty())) {
        prompter().warning(this, QStringLiteral("Atenção"),
                           QString::fromUtf8(cadastros::kMsgContaCamposObrigatorios));
        return Resultado::Recusado;
    }
    try {
        if (novo) {
            // m_idMostrar takes the new id (or the changed one below) so that linhaAposRecarregar
            // selects this account after the reload.
            m_idMostrar = cadastro().inclui(conta);
            prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Inclusão Ok!"));
        } else {
            cadastro().altera(conta);
            m_idMostrar = conta.id;
            prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Alteração Ok!"));
        }
        return Resultado::Feito;
    } catch (const ErroMostrado &e) {
        prompter().warning(this, QStringLiteral("Atenção"), e.message());
        return Resultado::Recusado;
    } catch (...) {
        if (novo)
            prompter().warning(this, QStringLiteral("Atenção"), QStringLiteral("Inclusão Cancelada"));
        else
            prompter().error(this, QStringLiteral("Erro"), QStringLiteral("Não é possivel Alterar !"));
        return Resultado::Falhou;
    }
}

TFrmMdCadastro::Resultado TfrmRegistro0500::excluiRegistro(int linha)
{
    // Declining returns before the database is touched; linha must index m_contas.
    if (!prompter().question(this, QStringLiteral("Confirmação"), QStringLiteral("Confirma a exclusão dessa conta?")))
        return Resultado::Recusado;
    try {
        cadastro().exclui(m_contas.at(linha).id);
    } catch (const ErroMostrado &e) {
        prompter().warning(this, QStringLiteral("Atenção"), e.message());
        return Resultado::Recusado;
    } catch (...) {
        prompter().warning(this, QStringLiteral("Atenção"), QStringLiteral("Você não pode excluir essa conta!"));
        return Resultado::Falhou;
    }
    prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Conta excluída com sucesso!"));
    return Resultado::Feito;
}

void TfrmRegistro0500::imprime()
{
    // Printing only shows a notice; no report is produced.
    prompter().information(this, QStringLiteral("Aviso"), QStringLiteral("Relatório não disponível."));
}

} // namespace orvel::gui
