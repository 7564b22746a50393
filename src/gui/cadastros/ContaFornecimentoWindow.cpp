/*
 * Lists the energy, water and gas bills of a period and opens a dialog to create or edit one. The
 * list reads the rows in `carrega` and hands back a closure that fills `m_linhas`. `celula` and
 * `filtro` then read from `m_linhas`. `novo` and `edita` open `TFormDadosTbFornecimento` through
 * `abreDados`, which keeps it in `m_dados`. The dialog builds its fields with `GradeDeCampos`.
 * `conta()` reads the widgets into a `ContaFornecimento` and `preenche` writes one back; both walk
 * `kValores` for the amounts. `salvar` hands the bill and the `campoDe` field-to-widget mapping to
 * `salvaPor`.
 */
#include "ContaFornecimentoWindow.h"

#include "fields/ValorDigitado.h"
#include "CfopWindow.h"
#include "GradeDeCampos.h"
#include "app/EventLog.h"
#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "erros/Erros.h"
#include "fields/Formats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel::gui {

using cadastros::CadastroContaFornecimento;
using cadastros::CampoFornecimento;
using cadastros::ContaFornecimento;

namespace {

// Each entry pairs a widget name and label with the `ContaFornecimento` member it holds. `monta`
// creates one amount field per entry in this order, `conta()` reads each back into its member, and
// `preenche` writes each with two decimals. So one row here adds an amount field in all three
// places.
const CampoDeValor<ContaFornecimento> kValores[] = {
    {"edtTotalDocumento", "Valor total do documento", &ContaFornecimento::vlTotalDocumento},
    {"edtTotalFornecido", "Valor total fornecido/consumido", &ContaFornecimento::vlTotalFornecido},
    {"edtDesconto", "Valor do desconto", &ContaFornecimento::vlTotalDesconto},
    {"edtDespesas", "Despesas acessórias", &ContaFornecimento::vlDespesasAcess},
    {"edtServNaoTributado", "Serviços não tributados pelo ICMS", &ContaFornecimento::vlServNTribIcms},
    {"edtTerceiros", "Valores cobrados em nome de terceiros", &ContaFornecimento::vlTerceiros},
    {"edtBaseIcms", "Base de cálculo do ICMS", &ContaFornecimento::vlBcIcms},
    {"edtAliquota", "Alíquota do ICMS", &ContaFornecimento::aliqIcms},
    {"edtIcms", "Valor do ICMS", &ContaFornecimento::vlIcms},
    {"edtBaseIcmsSt", "Base de cálculo do ICMS ST", &ContaFornecimento::vlBcIcmsSt},
    {"edtIcmsSt", "Valor do ICMS ST", &ContaFornecimento::vlIcmsSt},
    {"edtPis", "Valor do PIS", &ContaFornecimento::vlPis},
    {"edtCofins", "Valor da COFINS", &ContaFornecimento::vlCofins},
};

// These are the widget names handed to `ligaObrigatorios`. The two `edtTotal…` names also match
// the prefix test in `vazio`, which treats a zero amount as missing.
const char *const kObrigatorios[] = {"CbxParticipante", "edtLancamento", "edtTotalDocumento", "edtTotalFornecido",
                                     "edtCfop", "CbxST"};

// The lists whose choice the Delete key clears.
const char *const kListasOpcionais[] = {"CbxClasseConsumo", "CbxTipoLigacao", "CbxGrupoTensao"};

} // namespace

TFrmRegistroConta::TFrmRegistroConta(FormPrincipal *owner) : JanelaDeLista(owner, 0)
{
    setObjectName(QStringLiteral("FrmRegistroConta"));
    setWindowTitle(QStringLiteral("Registro de Conta de Energia, Gás e Água"));
    resize(760, 560);
    monta();
}

TFrmRegistroConta::~TFrmRegistroConta()
{
    // The closures returned by `carrega` capture `this`. So this call comes first in the
    // destructor, before `m_linhas` and `m_dados` are destroyed.
    terminaLeituras();
}

Period TFrmRegistroConta::periodoInicial() const
{
    const QDate hoje = dataDoServidor(owner());
    // The default period runs from thirty days before the server's date up to that date.
    return {hoje.addDays(-30), hoje};
}

JanelaDeLista::Entrega TFrmRegistroConta::carrega(Database &db, const Period &periodo)
{
    // The rows are read now into shared storage. `m_linhas` changes only when the returned closure
    // runs, and it moves the list out, so running it twice would leave `m_linhas` empty.
    auto linhas = std::make_shared<QList<ContaFornecimento>>(CadastroContaFornecimento(db).lista(periodo));
    return [this, linhas] { m_linhas = std::move(*linhas); };
}

QStringList TFrmRegistroConta::colunas() const
{
    return {QStringLiteral("Lançamento"), QStringLiteral("Tipo da Conta"), QStringLiteral("Data de Entrada / Saída"),
            QStringLiteral("Valor (R$)")};
}

QString TFrmRegistroConta::celula(int linha, int coluna) const
{
    const ContaFornecimento &f = m_linhas.at(linha);
    switch (coluna) {
    case 0: return f.dsNumDoc;
    case 1: return cadastros::nomeDoTipoDeConta(f.dsModelo);
    // This column shows the document total, the one column that `alinhaDireita` right-aligns.
    case 2: return formatDataTela(f.dtEntradaSaida);
    case 3: return textoDeTela(f.vlTotalDocumento);
    default: return {};
    }
}

QStringList TFrmRegistroConta::tiposDeBusca() const
{
    return {QStringLiteral("Todas Contas"), QStringLiteral("Conta de Energia"), QStringLiteral("Conta de Água"),
            QStringLiteral("Conta de Gás")};
}

// The typed value is ignored, since `buscaComValor` is false. Search type 0, "Todas Contas", and
// any type outside the range give an empty function, meaning no filter. Type n keeps the rows
// whose `dsModelo` equals the code of entry n-1 of `tiposDeContaDeFornecimento()`: type 1 matches
// the first entry's code. So the labels in `tiposDeBusca` must follow that list's order.
std::function<bool(int)> TFrmRegistroConta::filtro(int tipo, const QString &) const
{
    if (tipo < 1 || tipo > cadastros::tiposDeContaDeFornecimento().size())
        return {};
    const QString modelo = cadastros::tiposDeContaDeFornecimento().at(tipo - 1).codigo;
    return [this, modelo](int linha) { return m_linhas.at(linha).dsModelo == modelo; };
}

void TFrmRegistroConta::abreDados(const std::optional<ContaFornecimento> &conta)
{
    mostraDados<TFormDadosTbFornecimento>(m_dados, [&] { return new TFormDadosTbFornecimento(owner(), conta, this); });
}

void TFrmRegistroConta::novo()
{
    abreDados(std::nullopt);
}

void TFrmRegistroConta::edita(int linha)
{
    // The row is passed by value, so the dialog opens in edit mode on its own copy.
    abreDados(m_linhas.at(linha));
}

void TFrmRegistroConta::exclui(int linha)
{
    // The id is taken before the question is asked.
    const qint64 id = m_linhas.at(linha).id;
    if (!prompter().question(this, QStringLiteral("COnfirmação"), QStringLiteral("Confirma a exclusão deste registro?")))
        return;
    // Any exception from the delete shows one generic error and returns before `recarrega`, so the
    // list keeps showing the row.
    try {
        CadastroContaFornecimento(owner()->database(), owner()->session().cdPessoa).exclui(id);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), QStringLiteral("Erro ao excluir registro!"));
        return;
    }
    prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Registro excluido!"));
    recarrega();
}

TFormDadosTbFornecimento::TFormDadosTbFornecimento(FormPrincipal *owner, const std::optional<ContaFornecimento> &conta,
                                                   QWidget *parent)
    : JanelaDeDados(owner, !conta, parent)
{
    setObjectName(QStringLiteral("FormDadosTbFornecimento"));
    setWindowTitle(QStringLiteral("Dados da Conta de Energia, Água, Gás"));
    // `monta` must come first so the widgets exist. `preenche` then overwrites defaults such as
    // today's date.
    monta();
    if (conta)
        preenche(*conta);
}

void TFormDadosTbFornecimento::monta()
{
    CadastroContaFornecimento cadastro(m_owner->database());
    GradeDeCampos grade(this);
    // An index of -1 leaves no type chosen. `CbxClasseConsumo` stays empty until
    // `trocaTipoDeConta` fills it.
    grade.listaDeCodigos("CbxTipoConta", QStringLiteral("Tipo da conta"), cadastros::tiposDeContaDeFornecimento(), -1);
    grade.listaDeCodigos("CbxCodSitDoc", QStringLiteral("Situação do documento"), cadastros::situacoesFornecimento(),
                         0, 2);
    // The issuer list starts on its second item and is disabled, so the user cannot change it.
    grade.listaDeCodigos("CbxEmitente", QStringLiteral("Emitente"), cadastros::emitentesFornecimento(), 1)
        ->setEnabled(false);
    // The supplier's name is shown; its code goes with the item, so that two
    // suppliers of one name are told apart.
    QComboBox *fornecedor = grade.lista("CbxParticipante", QStringLiteral("Participante"), {}, -1, 3);
    for (const cadastros::Fornecedor &f : cadastros::fornecedoresDeContas(m_owner->database())) {
        fornecedor->addItem(f.nome, QString::number(f.codigo));
        fornecedor->setItemData(fornecedor->count() - 1, f.nome, Qt::ToolTipRole);
    }
    // No supplier is chosen at first, so the required-field check flags it until one is picked.
    fornecedor->setCurrentIndex(-1);
    grade.texto("edtLancamento", QStringLiteral("Lançamento"), true, 8);
    grade.texto("edtSerie", QStringLiteral("Série"), false, 4);
    grade.texto("edtSubSerie", QStringLiteral("Subsérie"), true, 3);
    const QDate hoje = dataDoServidor(m_owner);
    // Both dates start on the server's date.
    m_emissao = grade.data("dtEmissao", QStringLiteral("Data de emissão"), hoje);
    m_entrada = grade.data("dtEntradaSaida", QStringLiteral("Data de entrada"), hoje);
    grade.lista("CbxClasseConsumo", QStringLiteral("Classe de consumo"), {}, -1, 2);
    grade.listaDeCodigos("CbxTipoLigacao", QStringLiteral("Tipo de ligação"), cadastros::tiposDeLigacao(), -1);
    grade.listaDeCodigos("CbxGrupoTensao", QStringLiteral("Grupo de tensão"), cadastros::gruposDeTensao(), -1);
    for (const CampoDeValor<ContaFornecimento> &v : kValores)
        grade.valor(v.nome, QString::fromUtf8(v.rotulo))->setText(QStringLiteral("0,00"));
    QLineEdit *cfop = grade.texto("edtCfop", QStringLiteral("CFOP"), true, 4);
    cfop->setToolTip(QStringLiteral("CFOP da Nota Fiscal (pressione * para obter a tabela de CFOP)"));
    // The filter catches the "*" key in this field; see `eventFilter`.
    cfop->installEventFilter(this);
    // The CST list holds plain texts with no codes. `conta()` saves the shown text and `preenche`
    // looks it up by text.
    grade.lista("CbxST", QStringLiteral("CST/ICMS"), cadastro.csts(), -1);
    grade.texto("edtChave", QStringLiteral("Chave do documento eletrônico"), true, 44, 2);
    grade.listaDeCodigos("cbxFinalidade", QStringLiteral("Finalidade da emissão"), cadastros::finalidadesDoce(), -1);
    grade.texto("edtChaveRef", QStringLiteral("Chave do documento referenciado"), true, 44, 2);
    grade.listaDeCodigos("cbxIndicadorDest", QStringLiteral("Indicador do destinatário"),
                         cadastros::indicadoresDeDestinatario(), -1, 2);
    grade.texto("edtConta", QStringLiteral("Conta analítica"), true, 10);

    auto *salvar = new QPushButton(QStringLiteral("&Salvar"), this);
    salvar->setObjectName(QStringLiteral("btnSalvar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(salvar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grade.layout());
    layout->addStretch(1);
    layout->addLayout(botoes);

    ligaObrigatorios({std::begin(kObrigatorios), std::end(kObrigatorios)});
    // The Delete key clears these three optional lists through `eventFilter`.
    for (const char *nome : kListasOpcionais)
        lista(nome)->installEventFilter(this);
    // This is connected after the type list starts at -1, so building the form does not trigger
    // `trocaTipoDeConta`.
    connect(lista("CbxTipoConta"), &QComboBox::currentIndexChanged, this,
            &TFormDadosTbFornecimento::trocaTipoDeConta);
    connect(salvar, &QPushButton::clicked, this, &TFormDadosTbFornecimento::salvar);
}

bool TFormDadosTbFornecimento::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed only on the CFOP field and the optional lists. The Delete branch
    // therefore reaches only those lists, because the CFOP field is not a combo box. Returning
    // true swallows the key, so "*" never lands in the CFOP text.
    if (event->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        if (watched == campo("edtCfop") && tecla->text() == u"*") {
            consultaCfop();
            return true;
        }
        if (tecla->key() == Qt::Key_Delete)
            if (auto *c = qobject_cast<QComboBox *>(watched)) {
                c->setCurrentIndex(-1);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDadosTbFornecimento::consultaCfop()
{
    TFrmCFOP::abre(m_owner, cadastros::tipoCfop::kContaDeConsumo, campo("edtCfop"), this);
}

void TFormDadosTbFornecimento::trocaTipoDeConta()
{
    // Each type change refills the consumption classes for the chosen model, and `preencheCodigos`
    // leaves the class list with no choice. In `preenche`, setting the type first fires this slot,
    // so the class list is filled before the saved class is chosen.
    const QString modelo = codigoEscolhido(lista("CbxTipoConta"));
    preencheCodigos(lista("CbxClasseConsumo"), cadastros::classesDeConsumo(modelo));
    // Water has no connection type or voltage group.
    const bool agua = modelo == u"29";
    // For model "29" both lists are cleared and disabled. Switching to another model enables them
    // again but does not restore the old choice.
    for (const char *nome : {"CbxTipoLigacao", "CbxGrupoTensao"}) {
        if (agua)
            lista(nome)->setCurrentIndex(-1);
        lista(nome)->setEnabled(!agua);
    }
}

bool TFormDadosTbFornecimento::vazio(const QWidget *w) const
{
    // The totals are missing while they read zero.
    if (w->objectName().startsWith(u"edtTotal"))
        return valorDoCampo(static_cast<const QLineEdit *>(w)).isZero();
    // All other fields use the base rule.
    return JanelaDeDados::vazio(w);
}

// A list with no choice gives an empty code. A new bill keeps `m_id` at 0, and an edit keeps the
// id that `preenche` stored.
ContaFornecimento TFormDadosTbFornecimento::conta() const
{
    ContaFornecimento f;
    f.id = m_id;
    f.dsModelo = codigoEscolhido(lista("CbxTipoConta"));
    f.cdSituacao = codigoEscolhido(lista("CbxCodSitDoc"));
    f.cdParticipante = codigoEscolhido(lista("CbxParticipante"));
    f.dsNumDoc = campo("edtLancamento")->text().trimmed();
    f.dsSerie = campo("edtSerie")->text().trimmed();
    f.nrSubSerie = campo("edtSubSerie")->text().trimmed();
    f.dtEmissao = m_emissao->date();
    f.dtEntradaSaida = m_entrada->date();
    f.dsClasseConsumo = codigoEscolhido(lista("CbxClasseConsumo"));
    for (const CampoDeValor<ContaFornecimento> &v : kValores)
        f.*v.membro = valorDoCampo(campo(v.nome));
    f.cdTipoLigacao = codigoEscolhido(lista("CbxTipoLigacao"));
    f.cdGrupoTensao = codigoEscolhido(lista("CbxGrupoTensao"));
    f.cfop = campo("edtCfop")->text().trimmed();
    const QComboBox *cst = lista("CbxST");
    // With no CST chosen the text is empty, not whatever text the combo box still shows.
    f.cst = cst->currentIndex() < 0 ? QString() : cst->currentText();
    f.dsChvDoce = campo("edtChave")->text().trimmed();
    f.cdFinDoce = codigoEscolhido(lista("cbxFinalidade"));
    f.dsChvDoceRef = campo("edtChaveRef")->text().trimmed();
    f.cdIndDest = codigoEscolhido(lista("cbxIndicadorDest"));
    f.dsCodCta = campo("edtConta")->text().trimmed();
    return f;
}

void TFormDadosTbFornecimento::preenche(const ContaFornecimento &f)
{
    m_id = f.id;
    escolheCodigo(lista("CbxTipoConta"), f.dsModelo);
    escolheCodigo(lista("CbxCodSitDoc"), f.cdSituacao);
    escolheCodigo(lista("CbxParticipante"), f.cdParticipante);
    campo("edtLancamento")->setText(f.dsNumDoc);
    campo("edtSerie")->setText(f.dsSerie);
    campo("edtSubSerie")->setText(f.nrSubSerie);
    // An invalid stored date leaves the field on the server's date.
    if (f.dtEmissao.isValid())
        m_emissao->setDate(f.dtEmissao);
    if (f.dtEntradaSaida.isValid())
        m_entrada->setDate(f.dtEntradaSaida);
    escolheCodigo(lista("CbxClasseConsumo"), f.dsClasseConsumo);
    escolheCodigo(lista("CbxTipoLigacao"), f.cdTipoLigacao);
    escolheCodigo(lista("CbxGrupoTensao"), f.cdGrupoTensao);
    for (const CampoDeValor<ContaFornecimento> &v : kValores)
        campo(v.nome)->setText((f.*v.membro).texto(2));
    campo("edtCfop")->setText(f.cfop);
    // A CST text not in the list gives -1, so no choice is shown.
    lista("CbxST")->setCurrentIndex(lista("CbxST")->findText(f.cst));
    campo("edtChave")->setText(f.dsChvDoce);
    escolheCodigo(lista("cbxFinalidade"), f.cdFinDoce);
    campo("edtChaveRef")->setText(f.dsChvDoceRef);
    escolheCodigo(lista("cbxIndicadorDest"), f.cdIndDest);
    campo("edtConta")->setText(f.dsCodCta);
    // The number and the supplier identify the bill.
    campo("edtLancamento")->setReadOnly(true);
    lista("CbxParticipante")->setEnabled(false);
}

// Maps the record's field enum to the widget that `salvaPor` uses for it. Any enum value not
// handled here gives nullptr.
QWidget *TFormDadosTbFornecimento::campoDe(CampoFornecimento c) const
{
    QWidget *w = nullptr;
    switch (c) {
    case CampoFornecimento::TipoConta: w = lista("CbxTipoConta"); break;
    case CampoFornecimento::Fornecedor: w = lista("CbxParticipante"); break;
    case CampoFornecimento::Numero: w = campo("edtLancamento"); break;
    case CampoFornecimento::Total: w = campo("edtTotalDocumento"); break;
    case CampoFornecimento::TotalFornecido: w = campo("edtTotalFornecido"); break;
    case CampoFornecimento::DataEmissao: w = m_emissao; break;
    case CampoFornecimento::Cfop: w = campo("edtCfop"); break;
    case CampoFornecimento::Cst: w = lista("CbxST"); break;
    }
    return w;
}

void TFormDadosTbFornecimento::salvar()
{
    // The cadastro is built with the session's person, as in `exclui`.
    CadastroContaFornecimento cadastro(m_owner->database(), m_owner->session().cdPessoa);
    salvaPor(cadastro, conta(), [this](auto c) { return campoDe(c); });
}

} // namespace orvel::gui
