/*
 * Books a supplier's ICMS-complement invoice read from an XML file, and can delete it again. The
 * window's fields are built once and then found by object name. The supplier combo is filled in
 * the same order as m_fornecedores, so a combo index is also a list index. m_nota holds the
 * invoice that was read, and Salvar is enabled only while it is set. Any change of the receipt
 * date drops the invoice, because it was read with the old date. The m_limpando flag keeps the
 * window's own date changes from clearing the form a second time.
 */
#include "ComplementoIcmsWindow.h"

#include "app/DialogoDeArquivos.h"
#include "sped/fiscal/GeracaoSpedFiscal.h"
#include "app/EventLog.h"
#include "app/FormPrincipal.h"
#include "app/MolduraDeRolagem.h"
#include "app/Prompter.h"
#include "cadastros/LeitorXml.h"
#include "erros/Erros.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel::gui {

using cadastros::EntradaComplemento;
using cadastros::TNotaXML;

namespace {

// The database's own words after the window's sentence; the general text for
// anything else.
QString textoDoErro(std::exception_ptr erro)
{
    // Rethrowing is the only way to learn the exception's type from an exception_ptr.
    try {
        std::rethrow_exception(erro);
    } catch (const ErroComDetalhe &e) {
        return e.detalhe();
    } catch (...) {
        return mensagemDeErro(erro);
    }
}

// Object names of the four read-only value fields, in the order of the labels "BC ICMS", "ICMS",
// "BC ICMS ST" and "ICMS ST". importaArquivo's valores array follows the same order.
const char *const kValores[] = {"edtBcIcms", "edtIcms", "edtBcIcmsSt", "edtIcmsSt"};

} // namespace

TformEntradaComplemento::TformEntradaComplemento(FormPrincipal *owner) : QWidget(nullptr), m_owner(owner)
{
    setObjectName(QStringLiteral("formEntradaComplemento"));
    setWindowTitle(QStringLiteral("Importação de notas fiscais de complemento de ICMS."));
    // monta must run before limpa, because limpa finds its widgets by name and would get null
    // pointers before they exist.
    monta();
    limpa();
}

QLineEdit *TformEntradaComplemento::campo(const char *nome) const
{
    // Finds a child by its object name and returns null when no QLineEdit has that name.
    return findChild<QLineEdit *>(QLatin1String(nome));
}

QPushButton *TformEntradaComplemento::botao(const char *nome) const
{
    return findChild<QPushButton *>(QLatin1String(nome));
}

// Uses the database's date, and falls back to this machine's date when that date is invalid or the
// query throws.
QDate TformEntradaComplemento::dataDoServidor()
{
    try {
        const QDate d = pegaDataBanco(m_owner->database());
        if (d.isValid())
            return d;
    } catch (...) {
    }
    return QDate::currentDate();
}

void TformEntradaComplemento::monta()
{
    // Builds a read-only line edit with a name that campo can find; value fields are
    // right-aligned.
    const auto somenteLeitura = [this](const char *nome, bool valor) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        if (valor)
            e->setAlignment(Qt::AlignRight);
        return e;
    };
    QLineEdit *lancamento = somenteLeitura("edtLancamento", false);
    QLineEdit *chave = somenteLeitura("edtChave", false);
    chave->setMaxLength(44);
    // The minimum width is that of 46 zeros, two more than the key's 44 characters.
    chave->setMinimumWidth(chave->fontMetrics().horizontalAdvance(QString(46, u'0')));

    m_fornecedor = new QComboBox(this);
    m_fornecedor->setObjectName(QStringLiteral("cbxFornecedor"));
    m_fornecedor->setEditable(false);
    m_fornecedor->setMinimumWidth(420);
    // If loading fails, the error is shown and the list stays empty, so the combo has no entries
    // and the XML button stays disabled.
    try {
        m_fornecedores = EntradaComplemento(m_owner->database()).fornecedores();
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
    // Items are added in list order, which importaArquivo relies on when it uses the combo index
    // to pick m_fornecedores.at(escolhido).
    for (const cadastros::FornecedorComplemento &f : std::as_const(m_fornecedores))
        m_fornecedor->addItem(QStringList{f.nome, f.documento, QString::number(f.cdPessoa), f.uf}.join(
            QStringLiteral(" | ")));
    auto *xml = new QPushButton(QStringLiteral("&xml"), this);
    xml->setObjectName(QStringLiteral("btnXml"));
    xml->setToolTip(QStringLiteral("Importar a nota fiscal eletrônica pelo XML."));

    m_emissao = new QDateEdit(this);
    m_emissao->setObjectName(QStringLiteral("dtEmissao"));
    m_emissao->setReadOnly(true);
    m_emissao->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_recebimento = new QDateEdit(this);
    m_recebimento->setObjectName(QStringLiteral("dtRecebimento"));
    m_recebimento->setToolTip(QStringLiteral("Data de recebimento da nota fiscal."));
    m_recebimento->setCalendarPopup(true);
    for (QDateEdit *d : {m_emissao, m_recebimento})
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));

    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Lançamento"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Chave de acesso"), this), 0, 1, 1, 3);
    grade->addWidget(lancamento, 1, 0);
    grade->addWidget(chave, 1, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Fornecedor | CNPJ | Código"), this), 2, 0, 1, 4);
    auto *linhaFornecedor = new QHBoxLayout;
    linhaFornecedor->addWidget(m_fornecedor, 1);
    linhaFornecedor->addWidget(xml);
    grade->addLayout(linhaFornecedor, 3, 0, 1, 4);
    grade->addWidget(new QLabel(QStringLiteral("Emissão"), this), 4, 0);
    grade->addWidget(new QLabel(QStringLiteral("Recebimento"), this), 4, 1);
    grade->addWidget(m_emissao, 5, 0);
    grade->addWidget(m_recebimento, 5, 1);
    const QStringList rotulos = {QStringLiteral("BC ICMS"), QStringLiteral("ICMS"), QStringLiteral("BC ICMS ST"),
                                 QStringLiteral("ICMS ST")};
    for (int i = 0; i < 4; ++i) {
        grade->addWidget(new QLabel(rotulos.at(i), this), 6, i);
        grade->addWidget(somenteLeitura(kValores[i], true), 7, i);
    }

    auto *botoes = new QHBoxLayout;
    const auto botao = [&](const char *nome, const QString &texto, auto acao) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        connect(b, &QPushButton::clicked, this, acao);
        botoes->addWidget(b);
    };
    botao("btnSalvar", QStringLiteral("&Salvar"), &TformEntradaComplemento::btnSalvarClick);
    botao("btnExcluir", QStringLiteral("&Excluir"), &TformEntradaComplemento::btnExcluirClick);
    botao("btnCancelar", QStringLiteral("&Cancelar"), &TformEntradaComplemento::limpa);
    botoes->addStretch(1);
    // fechaJanela receives the widget itself, because this window is not a dialog with its own
    // close path.
    botao("btnSair", QStringLiteral("Sai&r"), [this] { fechaJanela(this); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grade);
    layout->addStretch(1);
    layout->addLayout(botoes);

    connect(xml, &QPushButton::clicked, this, &TformEntradaComplemento::btnXmlClick);
    connect(m_fornecedor, &QComboBox::currentIndexChanged, this,
            [this, xml](int i) { xml->setEnabled(i >= 0); });
    // The XML was read with the old receipt date, so a user change of the date clears the invoice.
    // The form's own date changes are skipped while m_limpando is set.
    connect(m_recebimento, &QDateEdit::dateChanged, this, [this] {
        if (!m_limpando)
            limpaMantendoRecebimento();
    });
}

void TformEntradaComplemento::limpa()
{
    // limpaMantendoRecebimento resets m_limpando to false when it finishes, so the flag is set
    // again here. That keeps the dateChanged handler from clearing the form a second time.
    limpaMantendoRecebimento();
    m_limpando = true;
    m_recebimento->setDate(dataDoServidor());
    m_limpando = false;
}

void TformEntradaComplemento::limpaMantendoRecebimento()
{
    m_limpando = true;
    m_nota.reset();
    campo("edtLancamento")->clear();
    campo("edtChave")->clear();
    for (const char *nome : kValores)
        campo(nome)->setText(Valor().texto(2));
    // Setting index -1 already disables the XML button through the currentIndexChanged handler.
    // The explicit call covers an index that was already -1, when no signal fires.
    m_fornecedor->setCurrentIndex(-1);
    botao("btnXml")->setEnabled(false);
    m_emissao->setDate(dataDoServidor());
    botao("btnSalvar")->setEnabled(false);
    m_limpando = false;
}

void TformEntradaComplemento::btnXmlClick()
{
    if (m_fornecedor->currentIndex() < 0) {
        prompter().warning(this, QStringLiteral("Atenção"),
                           QStringLiteral("Para importar os dados de um XML, é necessário selecionar o fornecedor."));
        return;
    }
    const QString arquivo =
        abreNaUltimaPasta(this, QStringLiteral("Pastas/XmlComplementoIcms"), sped::fiscal::pastaSpedFiscal(),
                          QStringLiteral("Importar a nota fiscal eletrônica"), QStringLiteral("xml (*.xml)"));
    // An empty path means the file dialog was cancelled.
    if (arquivo.isEmpty())
        return;
    importaArquivo(arquivo);
}

void TformEntradaComplemento::importaArquivo(const QString &caminho)
{
    // The index is checked again because this slot can be called directly, without the button's
    // check. The range test also guards against a combo longer than the list.
    const int escolhido = m_fornecedor->currentIndex();
    if (escolhido < 0 || escolhido >= m_fornecedores.size()) {
        prompter().warning(this, QStringLiteral("Atenção"),
                           QStringLiteral("Para importar os dados de um XML, é necessário selecionar o fornecedor."));
        return;
    }
    ArquivoXML = caminho;
    UltimoDiretorioEscolhido = QFileInfo(caminho).absolutePath();
    // The old invoice is dropped before reading, so a failed read never leaves the previous
    // invoice ready to be saved.
    m_nota.reset();
    TNotaXML nota;
    try {
        nota = EntradaComplemento(m_owner->database())
                   .leArquivoXml(caminho, m_fornecedores.at(escolhido), m_recebimento->date());
    } catch (const XmlInvalido &e) {
        // The general text, and why the file is not one.
        prompter().warning(this, QStringLiteral("Atenção"),
                           QString::fromUtf8(cadastros::kMsgXmlNaoDistribuicao) + QStringLiteral("\r\n")
                               + e.message());
        limpa();
        return;
    } catch (const ErroMostrado &e) {
        // ErroMostrado already carries text meant for the user, so it is shown without the general
        // prefix.
        prompter().warning(this, QStringLiteral("Atenção"), e.message());
        limpa();
        return;
    } catch (...) {
        prompter().warning(this, QStringLiteral("Atenção"),
                           QString::fromUtf8(cadastros::kMsgXmlNaoDistribuicao) + QStringLiteral("\r\n")
                               + mensagemDeErro(std::current_exception()));
        // limpa also resets the supplier and the receipt date, so the user starts the import again
        // from scratch.
        limpa();
        return;
    }
    m_limpando = true;
    m_emissao->setDate(nota.emissao);
    m_limpando = false;
    campo("edtLancamento")->setText(nota.lancamento);
    campo("edtChave")->setText(nota.chave);
    const Valor valores[] = {nota.bcICMS, nota.vICMS, nota.bcSUBSTITUTO, nota.vSUBSTITUTO};
    for (int i = 0; i < 4; ++i)
        campo(kValores[i])->setText(valores[i].texto(2));
    // The invoice is stored only after every field is filled; saving becomes possible only from
    // this point.
    m_nota = nota;
    botao("btnSalvar")->setEnabled(true);
}

void TformEntradaComplemento::btnSalvarClick()
{
    if (!m_nota)
        return;
    EntradaComplemento entrada(m_owner->database());
    try {
        // verifica returns text when the invoice must not be booked; in that case the user is
        // warned and nothing is saved.
        if (const std::optional<QString> problema = entrada.verifica(*m_nota)) {
            prompter().warning(this, QStringLiteral("Atenção"), *problema);
            return;
        }
        entrada.salva(*m_nota);
    } catch (const ErroMostrado &e) {
        prompter().warning(this, QStringLiteral("Atenção"), e.message());
        return;
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"),
                         QStringLiteral("Não foi possivel salvar os dados!\r") + textoDoErro(std::current_exception()));
        return;
    }
    prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Lançamento confirmado com sucesso!"));
    limpa();
}

void TformEntradaComplemento::btnExcluirClick()
{
    // Deleting needs a loaded invoice with a booking number.
    if (!m_nota || campo("edtLancamento")->text().isEmpty())
        return;
    if (!prompter().question(this, QStringLiteral("Confirmação"),
                             QStringLiteral("Confirma a exclusão deste lançamento de crédito de ICMS?")))
        return;
    bool excluido = false;
    try {
        // The booking is found by its number together with the supplier's person code. false means
        // no row matched.
        excluido = EntradaComplemento(m_owner->database()).exclui(m_nota->lancamento, m_nota->cdPessoa);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"),
                         QStringLiteral("Não foi possivel excluir esse lançamento.\r")
                             + textoDoErro(std::current_exception()));
        return;
    }
    if (!excluido) {
        prompter().warning(this, QStringLiteral("Atenção"),
                           QStringLiteral("Nenhum lançamento de complemento de ICMS desta nota e deste fornecedor "
                                          "foi encontrado: nada foi excluído."));
        return;
    }
    prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Lançamento excluido com sucesso."));
    limpa();
}

} // namespace orvel::gui
