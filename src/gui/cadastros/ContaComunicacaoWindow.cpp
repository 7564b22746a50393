/*
 * Implements the list window for communication and telecom bills and the dialog that edits one
 * bill. TfrmContaComunicacao reads every bill in carrega, then shows each row through
 * colunas/celula and filters through the cadastros search helpers. New and edit both go through
 * abreDados into m_dados; delete asks for confirmation, deletes by number and supplier, then
 * reloads. The dialog builds its fields in monta, fills them from a stored bill in preenche, keeps
 * emission no later than entry, and rebuilds a ContaComunicacao in conta for salvar.
 */
#include "ContaComunicacaoWindow.h"

#include "fields/ValorDigitado.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel::gui {

using cadastros::CadastroContaComunicacao;
using cadastros::CampoComunicacao;
using cadastros::ContaComunicacao;
using cadastros::LinhaContaComunicacao;

namespace {

// Money fields as (object name, label, ContaComunicacao member). monta creates the inputs in this
// order, conta reads them back and preenche writes them, so a new value field needs only a row
// here.
const CampoDeValor<ContaComunicacao> kValores[] = {
    {"edtTotal", "Valor total do Documento Fiscal", &ContaComunicacao::vlDoc},
    {"edtDesconto", "Valor Total dos Descontos", &ContaComunicacao::vlDesc},
    {"edtServico", "Valor da Prestação de Serviço", &ContaComunicacao::vlServ},
    {"edtNaoTributado", "Valor não-tributado pelo ICMS", &ContaComunicacao::vlServNt},
    {"edtTerceiros", "Valor Cobrado para Tercieros", &ContaComunicacao::vlTerc},
    {"edtOutrasDespesas", "Valor de Outras Despesas", &ContaComunicacao::vlDa},
    {"edtBaseIcms", "Base de cálculo do ICMS", &ContaComunicacao::vlBcIcms},
    {"edtIcms", "Valor do ICMS", &ContaComunicacao::vlIcms},
    {"edtBaseIcmsUf", "Base de cálculo do ICMS de Outras UF", &ContaComunicacao::vlBcIcmsUf},
    {"edtIcmsUf", "Valor do ICMS de Outras UF", &ContaComunicacao::vlIcmsUf},
    {"edtAliquota", "Alíquota do ICMS (%)", &ContaComunicacao::aliqIcms},
    {"edtPis", "Valor do PIS", &ContaComunicacao::vlPis},
    {"edtCofins", "Valor da COFINS", &ContaComunicacao::vlCofins},
};

// Object names handed to ligaObrigatorios; edtTotal's emptiness is decided by vazio below, where
// zero counts as missing.
const char *const kObrigatorios[] = {"CbxParticipante", "edtNumero", "edtTotal", "CbxCST", "cbxCFOP"};

} // namespace

TfrmContaComunicacao::TfrmContaComunicacao(FormPrincipal *owner) : JanelaDeLista(owner, 0)
{
    setObjectName(QStringLiteral("frmContaComunicacao"));
    setWindowTitle(QStringLiteral("Nota fiscal de serviço de comunicação ou telecomunicação"));
    resize(1200, 620);
    monta();
}

TfrmContaComunicacao::~TfrmContaComunicacao()
{
    // Runs while m_linhas still exists, since the closure returned by carrega captures this and
    // assigns m_linhas.
    terminaLeituras();
}

JanelaDeLista::Entrega TfrmContaComunicacao::carrega(Database &db, const Period &)
{
    // The period is ignored, so every bill is listed. The list sits behind a shared_ptr so the
    // const closure can move it out instead of copying it.
    auto linhas = std::make_shared<QList<LinhaContaComunicacao>>(CadastroContaComunicacao(db).lista());
    // m_linhas is replaced only when this closure runs; until then the old rows stay in place.
    return [this, linhas] { m_linhas = std::move(*linhas); };
}

QStringList TfrmContaComunicacao::colunas() const
{
    return {QStringLiteral("Número do documento"),
            QStringLiteral("Fornecedor"),
            QStringLiteral("Valor do documento"),
            QStringLiteral("Modelo"),
            QStringLiteral("Código da situação do documento"),
            QStringLiteral("Série"),
            QStringLiteral("Subsérie"),
            QStringLiteral("Valor total do desconto"),
            QStringLiteral("Valor da prestação de serviços"),
            QStringLiteral("Valor não-tributado pelo ICMS"),
            QStringLiteral("Valores cobrados para terceiros"),
            QStringLiteral("Valor de outras despesas"),
            QStringLiteral("Base de cálculo do ICMS"),
            QStringLiteral("Valor do ICMS"),
            QStringLiteral("Código inf complementar (doc fiscal)"),
            QStringLiteral("Valor do PIS"),
            QStringLiteral("Valor da COFINS"),
            QStringLiteral("Código da conta analítica"),
            QStringLiteral("Tipo de assinante")};
}

// Column indexes follow the order of colunas; an index outside 0..18 yields an empty cell. Column
// 1 joins the participant code and the supplier name, e.g. "12 - Name".
QString TfrmContaComunicacao::celula(int linha, int coluna) const
{
    const LinhaContaComunicacao &l = m_linhas.at(linha);
    const ContaComunicacao &k = l.conta;
    switch (coluna) {
    case 0: return k.numDoc;
    case 1: return k.codPart + QStringLiteral(" - ") + l.nomeFornecedor;
    case 2: return textoDeTela(k.vlDoc);
    // Codes are shown through the same code lists the dialog offers, so list and dialog name them
    // alike.
    case 3: return cadastros::textoDoCodigo(cadastros::modelosComunicacao(), k.codMod);
    case 4: return cadastros::textoDoCodigo(cadastros::situacoesComunicacao(), k.codSit);
    case 5: return k.ser;
    case 6: return k.sub;
    case 7: return textoDeTela(k.vlDesc);
    case 8: return textoDeTela(k.vlServ);
    case 9: return textoDeTela(k.vlServNt);
    case 10: return textoDeTela(k.vlTerc);
    case 11: return textoDeTela(k.vlDa);
    case 12: return textoDeTela(k.vlBcIcms);
    case 13: return textoDeTela(k.vlIcms);
    case 14: return k.codInf;
    case 15: return textoDeTela(k.vlPis);
    case 16: return textoDeTela(k.vlCofins);
    case 17: return k.codCta;
    case 18: return cadastros::textoDoCodigo(cadastros::tiposDeAssinante(), k.tpAssinante);
    default: return {};
    }
}

bool TfrmContaComunicacao::alinhaDireita(int coluna) const
{
    // Only money columns are right-aligned: 2, 7 to 13, 15 and 16; column 14 (codInf) sits between
    // them but stays left-aligned as text.
    return coluna == 2 || (coluna >= 7 && coluna <= 13) || coluna == 15 || coluna == 16;
}

QStringList TfrmContaComunicacao::tiposDeBusca() const
{
    return cadastros::tiposDeBuscaComunicacao();
}

QStringList TfrmContaComunicacao::valoresDeBusca(int tipo) const
{
    return cadastros::valoresDeBuscaComunicacao(tipo);
}

QString TfrmContaComunicacao::textoInicial(int tipo) const
{
    // Date searches start with the server date in screen format; other search types start empty.
    return cadastros::buscaComunicacaoPorData(tipo) ? formatDataTela(dataDoServidor(owner())) : QString();
}

std::function<bool(int)> TfrmContaComunicacao::filtro(int tipo, const QString &valor) const
{
    cadastros::FiltroComunicacao f = cadastros::filtroComunicacao(tipo, valor);
    // An empty std::function is returned when filtroComunicacao gives no filter for that type and
    // value.
    if (!f)
        return {};
    // Captures this and looks rows up by index, so the filter always reads the current m_linhas.
    return [this, f](int linha) { return f(m_linhas.at(linha)); };
}

void TfrmContaComunicacao::abreDados(const std::optional<ContaComunicacao> &conta)
{
    // The factory captures conta by reference, so mostraDados must call it before abreDados
    // returns.
    mostraDados<TfrmDadosContaComunicacao>(m_dados, [&] { return new TfrmDadosContaComunicacao(owner(), conta, this); });
}

void TfrmContaComunicacao::novo()
{
    // nullopt makes the dialog a new bill: !conta is true and preenche is skipped, so the key
    // fields stay editable.
    abreDados(std::nullopt);
}

void TfrmContaComunicacao::edita(int linha)
{
    abreDados(m_linhas.at(linha).conta);
}

void TfrmContaComunicacao::exclui(int linha)
{
    const ContaComunicacao k = m_linhas.at(linha).conta;
    if (!prompter().question(this, QStringLiteral("Confirmação"),
                             QStringLiteral("Deseja realmente excluir a nota de número: ") + k.numDoc))
        return;
    try {
        // The bill is identified by number and participant code. Any exception shows a generic
        // message and returns without reloading.
        CadastroContaComunicacao(owner()->database(), owner()->session().cdPessoa).exclui(k.numDoc, k.codPart);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"),
                         QStringLiteral("Não foi possível excluir a nota, tente novamente ou entre em contato com o "
                                        "suporte ao sistema."));
        return;
    }
    // The list is reloaded only after a successful delete.
    recarrega();
}

TfrmDadosContaComunicacao::TfrmDadosContaComunicacao(FormPrincipal *owner,
                                                     const std::optional<ContaComunicacao> &conta, QWidget *parent)
    : JanelaDeDados(owner, !conta, parent)
{
    setObjectName(QStringLiteral("frmDadosContaComunicacao"));
    setWindowTitle(QStringLiteral("Dados da nota fiscal de serviço de comunicação ou telecomunicação"));
    monta();
    // preenche looks widgets up by object name, so it must come after monta.
    if (conta)
        preenche(*conta);
}

void TfrmDadosContaComunicacao::monta()
{
    CadastroContaComunicacao cadastro(m_owner->database());
    GradeDeCampos grade(this);
    grade.listaDeCodigos("CbxEmitente", QStringLiteral("Emitente"), cadastros::emitentesComunicacao(), 1);
    grade.listaDeCodigos("cbxModelo", QStringLiteral("Modelo"), cadastros::modelosComunicacao(), 1, 3);
    QComboBox *fornecedor = grade.lista("CbxParticipante", QStringLiteral("Fornecedor"), {}, -1, 4);
    for (const cadastros::Fornecedor &f : cadastros::fornecedoresDeContas(m_owner->database())) {
        const QString texto = QString::number(f.codigo) + QStringLiteral(" - ") + f.nome;
        // Each entry shows "code - name" and keeps the code as text in its item data; the tooltip
        // repeats the full text.
        fornecedor->addItem(texto, QString::number(f.codigo));
        fornecedor->setItemData(fornecedor->count() - 1, texto, Qt::ToolTipRole);
    }
    // Starts with no supplier chosen rather than the first one in the list.
    fornecedor->setCurrentIndex(-1);
    grade.texto("edtNumero", QStringLiteral("Número do documento fiscal"), true, 9);
    grade.texto("edtSerie", QStringLiteral("Série"), false, 4);
    grade.texto("edtSubserie", QStringLiteral("Subsérie"), true, 3);
    grade.listaDeCodigos("cbxTipoAssinante", QStringLiteral("Tipo de assinante"), cadastros::tiposDeAssinante(), -1);
    grade.listaDeCodigos("CbxCodSitDoc", QStringLiteral("Código da situação do documento"),
                         cadastros::situacoesComunicacao(), 0, 4);
    // Both dates start at the server date, so emission <= entry holds from the start.
    const QDate hoje = dataDoServidor(m_owner);
    m_emissao = grade.data("dtEmissao", QStringLiteral("Data da emissão"), hoje);
    m_entrada = grade.data("dtEntrada", QStringLiteral("Data da entrada/saída"), hoje);
    for (const CampoDeValor<ContaComunicacao> &v : kValores)
        grade.valor(v.nome, QString::fromUtf8(v.rotulo))->setText(QStringLiteral("0,00"));
    grade.lista("CbxCST", QStringLiteral("CST/ICMS"), cadastro.csts(), -1);
    grade.lista("cbxCFOP", QStringLiteral("CFOP"), cadastro.cfopsDeEntrada(), -1);

    auto *salvar = new QPushButton(QStringLiteral("&Salvar"), this);
    salvar->setObjectName(QStringLiteral("btnSalvar"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(salvar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grade.layout());
    layout->addStretch(1);
    layout->addLayout(botoes);

    // Hooked only after every widget exists, since the names are looked up.
    ligaObrigatorios({std::begin(kObrigatorios), std::end(kObrigatorios)});
    connect(m_emissao, &QDateEdit::dateChanged, this, &TfrmDadosContaComunicacao::emissaoAlterada);
    connect(m_entrada, &QDateEdit::dateChanged, this, &TfrmDadosContaComunicacao::entradaAlterada);
    connect(salvar, &QPushButton::clicked, this, &TfrmDadosContaComunicacao::salvar);
}

bool TfrmDadosContaComunicacao::vazio(const QWidget *w) const
{
    // The total is missing while it reads zero.
    if (w->objectName() == u"edtTotal")
        return valorDoCampo(static_cast<const QLineEdit *>(w)).isZero();
    return JanelaDeDados::vazio(w);
}

void TfrmDadosContaComunicacao::emissaoAlterada()
{
    // Equal dates are accepted. Example: entry on the 10th and emission changed to the 12th gives
    // the error and sets emission back to the 10th. The setDate below fires dateChanged again, and
    // m_ajustandoDatas makes that call return at once.
    if (m_ajustandoDatas || m_emissao->date() <= m_entrada->date())
        return;
    prompter().error(this, QStringLiteral("Atenção"),
                     QStringLiteral("A data de emissão deve ser menor ou igual à data de aquisição/prestação do "
                                    "serviço."));
    m_ajustandoDatas = true;
    m_emissao->setDate(m_entrada->date());
    m_ajustandoDatas = false;
}

void TfrmDadosContaComunicacao::entradaAlterada()
{
    // Mirror of emissaoAlterada: an entry before the emission is pulled up to the emission date.
    if (m_ajustandoDatas || m_entrada->date() >= m_emissao->date())
        return;
    prompter().error(this, QStringLiteral("Atenção"),
                     QStringLiteral("A data de aquisição/prestação do serviço deve ser maior ou igual à data de "
                                    "emissão."));
    m_ajustandoDatas = true;
    m_entrada->setDate(m_emissao->date());
    m_ajustandoDatas = false;
}

ContaComunicacao TfrmDadosContaComunicacao::conta() const
{
    // Starts from m_original so members without a field on the form keep their stored values; for
    // a new bill it is the default-built value.
    ContaComunicacao k = m_original;
    k.indEmit = codigoEscolhido(lista("CbxEmitente"));
    k.codPart = codigoEscolhido(lista("CbxParticipante"));
    k.codMod = codigoEscolhido(lista("cbxModelo"));
    k.codSit = codigoEscolhido(lista("CbxCodSitDoc"));
    k.ser = campo("edtSerie")->text().trimmed();
    k.sub = campo("edtSubserie")->text().trimmed();
    k.numDoc = campo("edtNumero")->text().trimmed();
    k.dtDoc = m_emissao->date();
    k.dtAP = m_entrada->date();
    for (const CampoDeValor<ContaComunicacao> &v : kValores)
        k.*v.membro = valorDoCampo(campo(v.nome));
    const QComboBox *cst = lista("CbxCST");
    const QComboBox *cfop = lista("cbxCFOP");
    // With no CST or CFOP selected the member becomes an empty string, not the combo text.
    k.cstIcms = cst->currentIndex() < 0 ? QString() : cst->currentText();
    k.cfop = cfop->currentIndex() < 0 ? QString() : cfop->currentText();
    k.tpAssinante = codigoEscolhido(lista("cbxTipoAssinante"));
    return k;
}

void TfrmDadosContaComunicacao::preenche(const ContaComunicacao &k)
{
    // Kept so that conta can carry over the members this form does not edit.
    m_original = k;
    escolheCodigo(lista("CbxEmitente"), k.indEmit);
    escolheCodigo(lista("CbxParticipante"), k.codPart);
    escolheCodigo(lista("cbxModelo"), k.codMod);
    escolheCodigo(lista("CbxCodSitDoc"), k.codSit);
    escolheCodigo(lista("cbxTipoAssinante"), k.tpAssinante);
    campo("edtNumero")->setText(k.numDoc);
    campo("edtSerie")->setText(k.ser);
    campo("edtSubserie")->setText(k.sub);
    // The date check is suppressed while both stored dates are set, so neither order triggers a
    // prompt. An invalid stored date leaves the server date in place.
    m_ajustandoDatas = true;
    if (k.dtDoc.isValid())
        m_emissao->setDate(k.dtDoc);
    if (k.dtAP.isValid())
        m_entrada->setDate(k.dtAP);
    m_ajustandoDatas = false;
    for (const CampoDeValor<ContaComunicacao> &v : kValores)
        campo(v.nome)->setText((k.*v.membro).texto(2));
    lista("CbxCST")->setCurrentIndex(lista("CbxCST")->findText(k.cstIcms));
    lista("cbxCFOP")->setCurrentIndex(lista("cbxCFOP")->findText(k.cfop));
    // The number, the issuer and the supplier identify the bill.
    campo("edtNumero")->setReadOnly(true);
    lista("CbxEmitente")->setEnabled(false);
    lista("CbxParticipante")->setEnabled(false);
}

QWidget *TfrmDadosContaComunicacao::campoDe(CampoComunicacao c) const
{
    QWidget *w = nullptr;
    switch (c) {
    case CampoComunicacao::Fornecedor: w = lista("CbxParticipante"); break;
    case CampoComunicacao::Numero: w = campo("edtNumero"); break;
    case CampoComunicacao::Cst: w = lista("CbxCST"); break;
    case CampoComunicacao::Total: w = campo("edtTotal"); break;
    case CampoComunicacao::Servico: w = campo("edtServico"); break;
    case CampoComunicacao::Cfop: w = lista("cbxCFOP"); break;
    }
    return w;
}

void TfrmDadosContaComunicacao::salvar()
{
    CadastroContaComunicacao cadastro(m_owner->database(), m_owner->session().cdPessoa);
    // campoDe is passed so that salvaPor can turn a CampoComunicacao into the widget that holds
    // it.
    salvaPor(cadastro, conta(), [this](auto c) { return campoDe(c); });
}

} // namespace orvel::gui
