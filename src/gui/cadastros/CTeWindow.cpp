/*
 * Shows the freight documents of a period as a list and edits one document at a time in a modal
 * form. TfrmCTe is a JanelaDeLista: carrega reads the rows through CadastroCTe, and celula,
 * alinhaDireita and filtro answer from m_linhas by row index. New and edit open TfrmDadosCTe and
 * reload the list only when that dialog is accepted. The form finds its widgets again by object
 * name through campo and lista. documento reads the widgets into a CTe and preenche writes one
 * back. salvar checks and stores the document, and importaArquivo merges a CT-e XML into what was
 * already typed.
 */
#include "CTeWindow.h"

#include "fields/ValorDigitado.h"
#include "JanelaDeDados.h"

#include "app/DialogoDeArquivos.h"
#include "sped/fiscal/GeracaoSpedFiscal.h"
#include "app/EventLog.h"
#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "cadastros/LeitorXml.h"
#include "erros/Erros.h"
#include "fields/FormHelpers.h"
#include "fields/KeyFilters.h"
#include "fields/CampoValor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel::gui {

using cadastros::CadastroCTe;
using cadastros::CampoCTe;
using cadastros::CTe;
using cadastros::LinhaCTe;

namespace {

QString textoData(const QDate &d)
{
    // An invalid date shows as an empty cell instead of a malformed text.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The stored code is the text before " - ".
QString codigoDaLista(const QComboBox *box)
{
    // With no selection (index -1) the code is empty. Otherwise "57 - Conhecimento…" gives "57",
    // and "0 - CT-e Normal " gives "0" once trimmed.
    const QString texto = box->currentIndex() < 0 ? QString() : box->currentText();
    return texto.section(QStringLiteral(" - "), 0, 0).trimmed();
}

// The first item whose text begins with the code, without regard to case.
void posiciona(QComboBox *box, const QString &codigo)
{
    box->setCurrentIndex(ProcuraItemLista(codigo, box));
}

// The fields a document cannot be saved without (the key only for model 57).
const char *const kObrigatorios[] = {"cbxParticipante", "edtNumero", "edtSerie", "edtChave", "edtTotal",
                                     "edtServico", "edtCst", "edtCfop", "cbxTipoFrete"};

Valor valorDigitado(const QLineEdit *edit)
{
    // When valorDoCampoDeValor gives no value, the field counts as a default-constructed Valor
    // instead of failing the read.
    return valorDoCampoDeValor(edit).value_or(Valor());
}

} // namespace

TfrmCTe::TfrmCTe(FormPrincipal *owner) : JanelaDeLista(owner, 0)
{
    setObjectName(QStringLiteral("frmCTe"));
    setWindowTitle(QStringLiteral("Conhecimento de Transporte"));
    resize(1200, 620);
    monta();
}

TfrmCTe::~TfrmCTe()
{
    // The closure returned by carrega captures this and writes m_linhas, so terminaLeituras runs
    // here while that member still exists.
    terminaLeituras();
}

JanelaDeLista::Entrega TfrmCTe::carrega(Database &db, const Period &periodo)
{
    // The rows are fetched now, and the returned closure only moves them into m_linhas. The list
    // seen by celula and filtro therefore changes only when the Entrega is called. The shared_ptr
    // keeps the closure cheap to copy and lets it move the list instead of copying it.
    auto linhas = std::make_shared<QList<LinhaCTe>>(CadastroCTe(db).lista(periodo));
    return [this, linhas] { m_linhas = std::move(*linhas); };
}

QStringList TfrmCTe::colunas() const
{
    // The order of these headers is the column index used by celula and alinhaDireita. Adding or
    // moving one means changing both switches.
    return {QStringLiteral("Número do documento"),
            QStringLiteral("Código do participante"),
            QStringLiteral("Participante"),
            QStringLiteral("Tipo de operação"),
            QStringLiteral("Emissão"),
            QStringLiteral("Modelo do documento"),
            QStringLiteral("Código da situação"),
            QStringLiteral("Série"),
            QStringLiteral("Subsérie"),
            QStringLiteral("Chave do CT-e"),
            QStringLiteral("Data de emissão"),
            QStringLiteral("Data de aquisição/prestação do serviço"),
            QStringLiteral("Tipo de CT-e"),
            QStringLiteral("Chave do CT-e de referência"),
            QStringLiteral("Valor total do documento"),
            QStringLiteral("Valor total do desconto"),
            QStringLiteral("Tipo do frete"),
            QStringLiteral("Valor total da prestação de serviço"),
            QStringLiteral("Base de cálculo do ICMS"),
            QStringLiteral("Valor do ICMS"),
            QStringLiteral("Valor não-tributado"),
            QStringLiteral("Código da informação complementar"),
            QStringLiteral("Código da conta analítica contábil debitada/creditada")};
}

QString TfrmCTe::celula(int linha, int coluna) const
{
    // Precondition: linha is below quantasLinhas, because at() does not accept an index outside
    // the list.
    const LinhaCTe &l = m_linhas.at(linha);
    const CTe &t = l.cte;
    switch (coluna) {
    case 0: return t.numDoc;
    case 1: return t.codPart;
    case 2: return l.nomeParticipante;
    case 3: return cadastros::textoIndOper(t.indOper);
    case 4: return cadastros::textoIndEmit(t.indEmit);
    case 5: return t.codMod;
    case 6: return t.codSit;
    case 7: return t.ser;
    case 8: return t.sub;
    case 9: return t.chvCte;
    case 10: return textoData(t.dtDoc);
    case 11: return textoData(t.dtAP);
    case 12: return t.tpCte;
    case 13: return t.chvCteRef;
    case 14: return textoDeTela(t.vlDoc);
    case 15: return textoDeTela(t.vlDesc);
    case 16: return cadastros::textoIndFrt(t.indFrt);
    case 17: return textoDeTela(t.vlServ);
    case 18: return textoDeTela(t.vlBcIcms);
    case 19: return textoDeTela(t.vlIcms);
    case 20: return textoDeTela(t.vlNt);
    case 21: return QString(); // never filled
    case 22: return t.codCta;
    default: return {};
    }
}

bool TfrmCTe::alinhaDireita(int coluna) const
{
    // Only the money columns are right-aligned: 14 total, 15 discount, and 17 to 20 service, ICMS
    // base, ICMS and non-taxed. Column 16, the freight type, is text.
    return coluna == 14 || coluna == 15 || (coluna >= 17 && coluna <= 20);
}

QStringList TfrmCTe::tiposDeBusca() const
{
    return cadastros::tiposDeBuscaCTe();
}

QStringList TfrmCTe::valoresDeBusca(int tipo) const
{
    return cadastros::valoresDeBuscaCTe(tipo);
}

QString TfrmCTe::textoInicial(int tipo) const
{
    // Only search types 6 and 7 start with a date (today's date as the database gives it). Every
    // other type starts empty.
    if (tipo != 6 && tipo != 7)
        return {};
    try {
        return textoData(pegaDataBanco(owner()->database()));
    } catch (...) {
        // If reading the database date throws, the machine's date is used so the search box still
        // gets a value.
        return textoData(QDate::currentDate());
    }
}

std::function<bool(int)> TfrmCTe::filtro(int tipo, const QString &valor) const
{
    cadastros::FiltroCTe f = cadastros::filtroCTe(tipo, valor);
    // An empty FiltroCTe becomes an empty std::function, which means no filter.
    if (!f)
        return {};
    // The filter is copied into the closure and judges a row by its index in m_linhas, so it holds
    // only until the next load replaces the list.
    return [this, f](int linha) { return f(m_linhas.at(linha)); };
}

void TfrmCTe::novo()
{
    // std::nullopt puts the form in new-document mode (m_novo true), which enables importing and
    // leaves number and participant editable.
    TfrmDadosCTe dados(owner(), std::nullopt, this);
    // The dialog is accepted only after a successful save, so a cancelled form costs no reload.
    if (dados.exec() == QDialog::Accepted)
        recarrega();
}

void TfrmCTe::edita(int linha)
{
    TfrmDadosCTe dados(owner(), m_linhas.at(linha).cte, this);
    if (dados.exec() == QDialog::Accepted)
        recarrega();
}

void TfrmCTe::exclui(int linha)
{
    // The document number and the participant code together are what exclui uses to identify the
    // record.
    const CTe t = m_linhas.at(linha).cte;
    if (!prompter().question(this, QStringLiteral("Confirmação"),
                             QStringLiteral("Deseja realmente excluir o CT-e de número: ") + t.numDoc))
        return;
    try {
        // Any exception shows one general message and leaves the list as it was. The reload below
        // runs only after a successful delete.
        CadastroCTe(owner()->database()).exclui(t.numDoc, t.codPart);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"),
                         QStringLiteral("Não foi possível excluir o CT-e, tente novamente ou entre em contato com o "
                                        "suporte ao sistema."));
        return;
    }
    recarrega();
}

TfrmDadosCTe::TfrmDadosCTe(FormPrincipal *owner, const std::optional<CTe> &cte, QWidget *parent)
    : QDialog(parent ? parent : static_cast<QWidget *>(owner)), m_owner(owner), m_novo(!cte)
{
    setObjectName(QStringLiteral("frmDadosCTe"));
    setWindowTitle(QStringLiteral("Dados do Conhecimento de Transporte"));
    setModal(true);
    monta();
    // Only an existing document is filled in, and preenche also locks its number and participant.
    if (cte)
        preenche(*cte);
}

QLineEdit *TfrmDadosCTe::campo(const char *nome) const
{
    // findChild returns nullptr for an unknown name or the wrong widget type. documento and
    // preenche dereference the result directly, so the names they use must be the ones set in
    // monta.
    return findChild<QLineEdit *>(QLatin1String(nome));
}

QComboBox *TfrmDadosCTe::lista(const char *nome) const
{
    return findChild<QComboBox *>(QLatin1String(nome));
}

void TfrmDadosCTe::monta()
{
    // The form is a four-column grid in which each field takes two grid rows, its header above and
    // its widget below.
    CadastroCTe cadastro(m_owner->database());
    auto *grade = new QGridLayout;
    int linha = 0, coluna = 0;
    const auto poe = [&](const QString &rotulo, QWidget *w, int largura = 1) {
        // A field that would pass column 4 starts a new row. For example, at column 3 a field of
        // width 2 gives 5 > 4, so it goes to column 0 of the next row, in grid rows linha*2 and
        // linha*2+1.
        if (coluna + largura > 4) {
            ++linha;
            coluna = 0;
        }
        // The label, and beside it the marker of a required field left empty;
        // a click on the marker takes the focus to its field.
        auto *cabeca = new QWidget(this);
        auto *h = new QHBoxLayout(cabeca);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(rotulo, cabeca));
        auto *marca = new QLabel(QStringLiteral("<a href=\"campo\" style=\"color:#c00000\">Campo Obrigatório</a>"),
                                 cabeca);
        // The marker is named "mrc" plus the field's name so that atualizaMarcador can find it.
        // Each widget must therefore have its object name before poe is called, as texto, valor,
        // combo and the two date edits do.
        marca->setObjectName(QStringLiteral("mrc") + w->objectName());
        marca->hide();
        // The field is the connection's context, so the click stops acting once the field is gone.
        connect(marca, &QLabel::linkActivated, w, [w] { w->setFocus(); });
        h->addWidget(marca);
        h->addStretch(1);
        grade->addWidget(cabeca, linha * 2, coluna, 1, largura);
        grade->addWidget(w, linha * 2 + 1, coluna, 1, largura);
        coluna += largura;
    };
    const auto texto = [&](const char *nome, const QString &rotulo, bool digitos, int largura = 1) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        if (digitos)
            FiltraTeclaInteiro(e);
        poe(rotulo, e, largura);
        // The edit is returned so callers can set a maximum length on it.
        return e;
    };
    const auto valor = [&](const char *nome, const QString &rotulo) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        // Fields set up by campoValor are read back with valorDigitado and written with two
        // decimals in preenche.
        campoValor(e);
        poe(rotulo, e);
        return e;
    };
    const auto combo = [&](const char *nome, const QString &rotulo, const QStringList &itens, int padrao,
                           int largura = 1) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(nome));
        c->addItems(itens);
        // An index of -1 starts the list with no selection. codigoDaLista reads that as an empty
        // code, and atualizaMarcador treats it as an empty required field.
        c->setCurrentIndex(padrao);
        poe(rotulo, c, largura);
        return c;
    };

    QStringList transportadoras;
    // The carrier items are "code | name padded to 30 | document". documento and preenche take the
    // text before the first " | " as the participant code. The fixed lists use " - " instead,
    // which codigoDaLista reads.
    for (const cadastros::Transportadora &t : cadastro.transportadoras())
        transportadoras << t.codigo + QStringLiteral(" | ") + t.nome.leftJustified(30, u' ') + QStringLiteral(" | ")
                + t.documento;
    m_participante = combo("cbxParticipante", QStringLiteral("Participante"), transportadoras, -1, 3);
    texto("edtNumero", QStringLiteral("Número do documento"), true);
    combo("cbxSituacao", QStringLiteral("Situação"),
          {QStringLiteral("00 - Documento regular"),
           QStringLiteral("01 - Escrituração extemporânea de documento regular"),
           QStringLiteral("02 - Documento cancelado"),
           QStringLiteral("03 - Escrituração extemporânea de documento cancelado"),
           QStringLiteral("04 - NF-e ou CT-e - denegado"), QStringLiteral("05 - NF-e ou CT-e - Numeração inutilizada"),
           QStringLiteral("06 - Documento Fiscal Complementar"),
           QStringLiteral("07 - Escrituração extemporânea de documento complementar"),
           QStringLiteral("08 - Documento Fiscal emitido com base em Regime Especial ou Norma Específica")},
          0, 2);
    combo("cbxEmitente", QStringLiteral("Emitente"),
          {QStringLiteral("0 - Emissão própria"), QStringLiteral("1 - Terceiros")}, 1);
    // The model starts at index 1 ("57"). trocaModelo is not run at construction, so the key
    // fields start enabled, which matches model 57.
    auto *modelo = combo("cbxModelo", QStringLiteral("Modelo"),
                         {QStringLiteral("08 - Conhecimento de Transporte Rodoviário de Cargas"),
                          QStringLiteral("57 - Conhecimento de Transporte Eletrônico – CT-e")},
                         1, 2);
    texto("edtSerie", QStringLiteral("Série"), false);
    texto("edtSubserie", QStringLiteral("Subsérie"), true);
    texto("edtChave", QStringLiteral("Chave do CT-e"), true, 2);
    // The type of CT-e starts unselected. The trailing space in the first item disappears when
    // codigoDaLista trims it.
    combo("cbxTipoCTE", QStringLiteral("Tipo do CT-e"),
          {QStringLiteral("0 - CT-e Normal "), QStringLiteral("1 - CT-e de Complemento de Valores"),
           QStringLiteral("2 - CT-e Emitido em Hipótese de Anulação"),
           QStringLiteral("3 - CTE Substituto do CT-e Anulado")},
          -1, 2);
    texto("edtChaveRef", QStringLiteral("Chave do CT-e de referência"), true, 2);
    m_emissao = new QDateEdit(this);
    m_aquisicao = new QDateEdit(this);
    m_emissao->setObjectName(QStringLiteral("dtEmissao"));
    m_aquisicao->setObjectName(QStringLiteral("dtAquisicao"));
    QDate hoje = QDate::currentDate();
    try {
        // A failing database date read is ignored and leaves the machine's date.
        hoje = pegaDataBanco(m_owner->database());
    } catch (...) {
    }
    for (QDateEdit *d : {m_emissao, m_aquisicao}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // Both dates start at that day. preenche replaces them only with valid dates.
        d->setDate(hoje);
    }
    poe(QStringLiteral("Data de emissão"), m_emissao);
    poe(QStringLiteral("Data de aquisição/prestação"), m_aquisicao);
    valor("edtTotal", QStringLiteral("Valor total do documento"));
    valor("edtDesconto", QStringLiteral("Valor do desconto"));
    combo("cbxTipoFrete", QStringLiteral("Tipo do frete"),
          {QStringLiteral("0 - Por conta de terceiros"), QStringLiteral("1 - Por conta do emitente"),
           QStringLiteral("2 - Por conta do destinatário"), QStringLiteral("9 - Sem frete ")},
          -1, 2);
    valor("edtServico", QStringLiteral("Valor da prestação de serviço"));
    valor("edtNaoTributado", QStringLiteral("Valor não-tributado"));
    valor("edtBase", QStringLiteral("Base de cálculo do ICMS"));
    valor("edtAliquota", QStringLiteral("Alíquota do ICMS"));
    valor("edtIcms", QStringLiteral("Valor do ICMS"));
    texto("edtCst", QStringLiteral("CST/ICMS"), true)->setMaxLength(3);
    // With a maximum of 4 characters and the importer requiring at least 4, only a four-character
    // CFOP lets importing go on.
    texto("edtCfop", QStringLiteral("CFOP"), true)->setMaxLength(4);
    texto("edtConta", QStringLiteral("Conta analítica contábil"), false, 2);
    QStringList municipios;
    for (const cadastros::Municipio &m : cadastro.municipios())
        municipios << m.nome + QStringLiteral(" | ") + m.uf + QStringLiteral(" | ") + m.codigo;
    m_origem = combo("cbxOrigem", QStringLiteral("Município de origem"), municipios, -1, 2);
    QLineEdit *codOrigem = texto("edtCodOrigem", QStringLiteral("Código do município de origem"), true);
    QLineEdit *codDestino = texto("edtCodDestino", QStringLiteral("Código do município de destino"), true);
    if (m_novo)
        codDestino->setText(cadastro.municipioDaEmpresa());
    campo("edtChave")->setMaxLength(44);
    campo("edtChaveRef")->setMaxLength(44);

    m_importar = new QPushButton(QStringLiteral("&Importar CT-e"), this);
    m_importar->setObjectName(QStringLiteral("btnImportar"));
    // Importing is offered only for a new document.
    m_importar->setEnabled(m_novo);
    auto *salvar = new QPushButton(QStringLiteral("&Salvar"), this);
    salvar->setObjectName(QStringLiteral("btnSalvar"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_importar);
    botoes->addStretch(1);
    botoes->addWidget(salvar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grade);
    layout->addStretch(1);
    layout->addLayout(botoes);

    for (const char *nome : kObrigatorios) {
        // Text fields re-check their marker when editing ends, and lists re-check theirs when the
        // choice changes. A name matching neither widget type is skipped.
        if (auto *e = campo(nome))
            connect(e, &QLineEdit::editingFinished, this, [this, e] { atualizaMarcador(e); });
        else if (auto *c = lista(nome))
            connect(c, &QComboBox::currentIndexChanged, this, [this, c] { atualizaMarcador(c); });
    }
    // The CFOP and the CST say what is wrong with them as soon as they are
    // left with a text (an empty one is shown by its marker).
    for (const char *nome : {"edtCfop", "edtCst"}) {
        QLineEdit *e = campo(nome);
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            const QString texto = e->text().trimmed();
            // An empty CFOP or CST is left to its marker, and only a typed value is checked
            // against the database.
            if (texto.isEmpty())
                return;
            CadastroCTe cadastro(m_owner->database());
            try {
                const std::optional<cadastros::ProblemaCTe> p =
                    e->objectName() == u"edtCfop" ? cadastro.verificaCfop(texto) : cadastro.verificaCst(texto);
                if (p) {
                    prompter().warning(this, QStringLiteral("Atenção"), p->mensagem);
                    e->setFocus();
                }
            } catch (...) {
                // An exception from the check is shown as an error and does not close the form.
                prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
            }
        });
    }
    connect(modelo, &QComboBox::currentIndexChanged, this, &TfrmDadosCTe::trocaModelo);
    connect(m_origem, &QComboBox::currentIndexChanged, this, [this, codOrigem] {
        // Clearing the origin selection (index -1) leaves the typed origin code as it is. Any
        // choice copies its third section into edtCodOrigem.
        if (m_origem->currentIndex() >= 0)
            codOrigem->setText(m_origem->currentText().section(QStringLiteral(" | "), 2).trimmed());
    });
    connect(salvar, &QPushButton::clicked, this, &TfrmDadosCTe::salvar);
    connect(m_importar, &QPushButton::clicked, this, &TfrmDadosCTe::importarXml);
}

void TfrmDadosCTe::atualizaMarcador(QWidget *w)
{
    // Widgets that are neither line edits nor lists, such as the date edits, never count as empty.
    bool vazio = false;
    if (const auto *e = qobject_cast<QLineEdit *>(w))
        vazio = e->text().trimmed().isEmpty();
    else if (const auto *c = qobject_cast<QComboBox *>(w))
        vazio = c->currentIndex() < 0;
    // The key is required only for model 57, so with model 08 its marker is always hidden.
    if (w->objectName() == u"edtChave" && codigoDaLista(lista("cbxModelo")) != u"57")
        vazio = false;
    // Widgets without a marker, that is not in kObrigatorios, are ignored.
    if (auto *marca = findChild<QLabel *>(QStringLiteral("mrc") + w->objectName()))
        marca->setVisible(vazio);
}

void TfrmDadosCTe::trocaModelo()
{
    const bool eletronico = codigoDaLista(lista("cbxModelo")) == u"57";
    // For model 08, the key marker is hidden first and the key fields are then cleared.
    atualizaMarcador(campo("edtChave"));
    for (const char *nome : {"edtChave", "edtChaveRef"}) {
        // Leaving model 57 clears and disables both keys and the type of CT-e. Going back to 57
        // enables them again but does not restore what was cleared.
        if (!eletronico)
            campo(nome)->clear();
        campo(nome)->setEnabled(eletronico);
    }
    if (!eletronico)
        lista("cbxTipoCTE")->setCurrentIndex(-1);
    lista("cbxTipoCTE")->setEnabled(eletronico);
}

CTe TfrmDadosCTe::documento() const
{
    CTe t;
    t.indEmit = codigoDaLista(lista("cbxEmitente"));
    // With no carrier chosen the participant code is empty, and the save check reports it.
    t.codPart = m_participante->currentIndex() < 0
        ? QString()
        : m_participante->currentText().section(QStringLiteral(" | "), 0, 0).trimmed();
    t.codMod = codigoDaLista(lista("cbxModelo"));
    t.codSit = codigoDaLista(lista("cbxSituacao"));
    // Series and subseries are stored as typed, while the other text fields are trimmed.
    t.ser = campo("edtSerie")->text();
    t.sub = campo("edtSubserie")->text();
    t.numDoc = campo("edtNumero")->text().trimmed();
    t.chvCte = campo("edtChave")->text().trimmed();
    t.dtDoc = m_emissao->date();
    t.dtAP = m_aquisicao->date();
    t.tpCte = codigoDaLista(lista("cbxTipoCTE"));
    t.chvCteRef = campo("edtChaveRef")->text().trimmed();
    t.vlDoc = valorDigitado(campo("edtTotal"));
    t.vlDesc = valorDigitado(campo("edtDesconto"));
    t.indFrt = codigoDaLista(lista("cbxTipoFrete"));
    t.vlServ = valorDigitado(campo("edtServico"));
    t.vlBcIcms = valorDigitado(campo("edtBase"));
    t.vlIcms = valorDigitado(campo("edtIcms"));
    t.vlNt = valorDigitado(campo("edtNaoTributado"));
    t.codCta = campo("edtConta")->text().trimmed();
    t.cst = campo("edtCst")->text().trimmed();
    t.aliqIcms = valorDigitado(campo("edtAliquota"));
    t.cfop = campo("edtCfop")->text().trimmed();
    t.codMunOrig = campo("edtCodOrigem")->text().trimmed();
    t.codMunDest = campo("edtCodDestino")->text().trimmed();
    return t;
}

void TfrmDadosCTe::preenche(const CTe &t)
{
    // There is no break, so if several items carry the same code the last one stays selected. If
    // none matches, the current selection is kept.
    for (int i = 0; i < m_participante->count(); ++i)
        if (m_participante->itemText(i).section(QStringLiteral(" | "), 0, 0).trimmed() == t.codPart)
            m_participante->setCurrentIndex(i);
    posiciona(lista("cbxEmitente"), t.indEmit);
    // The model is positioned before the type and key fields are set, because its change signal
    // runs trocaModelo, which clears those fields for model 08.
    posiciona(lista("cbxModelo"), t.codMod);
    posiciona(lista("cbxSituacao"), t.codSit);
    posiciona(lista("cbxTipoCTE"), t.tpCte);
    posiciona(lista("cbxTipoFrete"), t.indFrt);
    campo("edtNumero")->setText(t.numDoc);
    campo("edtSerie")->setText(t.ser);
    campo("edtSubserie")->setText(t.sub);
    campo("edtChave")->setText(t.chvCte);
    campo("edtChaveRef")->setText(t.chvCteRef);
    if (t.dtDoc.isValid())
        m_emissao->setDate(t.dtDoc);
    if (t.dtAP.isValid())
        m_aquisicao->setDate(t.dtAP);
    campo("edtTotal")->setText(t.vlDoc.texto(2));
    campo("edtDesconto")->setText(t.vlDesc.texto(2));
    campo("edtServico")->setText(t.vlServ.texto(2));
    campo("edtBase")->setText(t.vlBcIcms.texto(2));
    campo("edtIcms")->setText(t.vlIcms.texto(2));
    campo("edtNaoTributado")->setText(t.vlNt.texto(2));
    campo("edtAliquota")->setText(t.aliqIcms.texto(2));
    campo("edtConta")->setText(t.codCta);
    campo("edtCst")->setText(t.cst);
    campo("edtCfop")->setText(t.cfop);
    // Selecting the origin fires the handler that copies the list's code into edtCodOrigem. The
    // next step then writes the stored code anyway, so the stored value wins.
    for (int i = 0; i < m_origem->count(); ++i)
        if (m_origem->itemText(i).section(QStringLiteral(" | "), 2).trimmed() == t.codMunOrig)
            m_origem->setCurrentIndex(i);
    campo("edtCodOrigem")->setText(t.codMunOrig);
    campo("edtCodDestino")->setText(t.codMunDest);
    // The number and the carrier identify the document.
    if (!m_novo) {
        // Import only runs for a new document, so a form filled from XML is never locked here.
        campo("edtNumero")->setReadOnly(true);
        m_participante->setEnabled(false);
    }
}

void TfrmDadosCTe::focaCampo(CampoCTe c)
{
    // Any field without a case leaves w null and nothing is focused. Both municipality problems
    // focus the code edits, not the origin list.
    QWidget *w = nullptr;
    switch (c) {
    case CampoCTe::Participante: w = m_participante; break;
    case CampoCTe::Numero: w = campo("edtNumero"); break;
    case CampoCTe::Serie: w = campo("edtSerie"); break;
    case CampoCTe::DataEmissao: w = m_emissao; break;
    case CampoCTe::Chave: w = campo("edtChave"); break;
    case CampoCTe::TipoCTe: w = lista("cbxTipoCTE"); break;
    case CampoCTe::Frete: w = lista("cbxTipoFrete"); break;
    case CampoCTe::Total: w = campo("edtTotal"); break;
    case CampoCTe::Servico: w = campo("edtServico"); break;
    case CampoCTe::Cfop: w = campo("edtCfop"); break;
    case CampoCTe::Cst: w = campo("edtCst"); break;
    case CampoCTe::MunicipioOrigem: w = campo("edtCodOrigem"); break;
    case CampoCTe::MunicipioDestino: w = campo("edtCodDestino"); break;
    }
    if (w)
        w->setFocus();
}

void TfrmDadosCTe::salvar()
{
    // The document is read once and then used by both the check and the save, so the saved data is
    // what was checked.
    const CTe t = documento();
    CadastroCTe cadastro(m_owner->database());
    const bool salvou = salvaRegistro(
        this,
        [&]() -> std::optional<Recusa> {
            // The save check turns a ProblemaCTe into a Recusa. Its action moves the focus to the
            // field the problem names.
            if (const std::optional<cadastros::ProblemaCTe> p = cadastro.verifica(t, m_novo))
                return Recusa{p->mensagem, [this, c = p->campo] { focaCampo(c); }};
            return std::nullopt;
        },
        [&] { cadastro.salva(t, m_novo); });
    // Accepting is what makes TfrmCTe reload its list.
    if (salvou)
        accept();
}

void TfrmDadosCTe::importarXml()
{
    // The CFOP is tested only for length here. Whether it is a valid one is left to its own check.
    if (campo("edtCfop")->text().trimmed().size() < 4) {
        prompter().warning(this, QStringLiteral("Atenção"),
                           QStringLiteral("Para selecionar um XML, é necessário selecionar um CFOP de entrada "
                                          "válido."));
        return;
    }
    const QString arquivo = abreNaUltimaPasta(this, QStringLiteral("Pastas/XmlCTe"), sped::fiscal::pastaSpedFiscal(),
                                                QStringLiteral("Importar CT-e"), QStringLiteral("xml(*.xml)"));
    // An empty path means the file dialog was cancelled.
    if (arquivo.isEmpty())
        return;
    importaArquivo(arquivo);
}

void TfrmDadosCTe::importaArquivo(const QString &caminho)
{
    cadastros::CTeDoXml lido;
    try {
        lido = CadastroCTe(m_owner->database()).leArquivoXml(caminho);
    } catch (...) {
        // The general text, and the reason when the reader names one.
        QString texto = QString::fromUtf8(cadastros::kMsgXmlCteInvalido);
        const QString motivo = mensagemDeErro(std::current_exception());
        // When the reader's reason is the general text itself, it is not repeated. Any other
        // reason goes on a new line after it.
        if (motivo != texto)
            texto += QStringLiteral("\r\n") + motivo;
        prompter().warning(this, QStringLiteral("Atenção"), texto);
        return;
    }
    // What the XML does not say stays as typed.
    CTe t = documento();
    const CTe &x = lido.cte;
    t.codPart = x.codPart;
    t.codMod = x.codMod;
    t.numDoc = x.numDoc;
    t.ser = x.ser;
    t.codMunOrig = x.codMunOrig;
    t.codMunDest = x.codMunDest;
    t.dtDoc = x.dtDoc;
    t.tpCte = x.tpCte;
    t.vlDoc = x.vlDoc;
    t.vlServ = x.vlServ;
    t.cst = x.cst;
    t.vlBcIcms = x.vlBcIcms;
    t.vlIcms = x.vlIcms;
    t.aliqIcms = x.aliqIcms;
    t.chvCteRef = x.chvCteRef;
    t.chvCte = x.chvCte;
    // preenche changes the carrier only on a match, so it is reset first. An XML carrier that is
    // not on the list then leaves the carrier unselected instead of keeping the old choice.
    m_participante->setCurrentIndex(-1);
    preenche(t);
    // As if the user had left the fields the XML filled.
    for (const char *nome : {"edtNumero", "edtSerie", "edtTotal", "edtServico", "edtCst", "edtChave"})
        atualizaMarcador(campo(nome));
    // The carrier is a list, so its marker is refreshed apart from the text fields.
    atualizaMarcador(m_participante);
}

} // namespace orvel::gui
