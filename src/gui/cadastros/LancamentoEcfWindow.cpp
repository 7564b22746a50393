/*
 * The entry window for Reductions Z, built on TFrmMdCadastro. Its list page is filtered by a
 * period from two date pickers plus a search kind and text. Its data page holds the printer's
 * counters, amounts and a grid of per-rate base amounts. Every database access goes through a
 * CadastroReducaoZ built per call from the owner's database and the session's person. Saving reads
 * the screen into a ReducaoZ, checks it, and inserts it or alters the record by the key kept when
 * that record was shown; it then widens the period if needed, so the saved day can be found again.
 * A second constructor opens the window on one printer's day.
 */
#include "LancamentoEcfWindow.h"

#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "erros/Erros.h"
#include "fields/FormHelpers.h"
#include "fields/KeyFilters.h"
#include "fields/CampoValor.h"
#include "fields/ValorDigitado.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvel::gui {

using cadastros::CadastroReducaoZ;
using cadastros::ReducaoZ;
using cadastros::Totalizador;

namespace {

// The option of the reductions' rights.
constexpr int kOpcao = 720;
// The grid's amount column: the only column left editable, the only one with the amount delegate,
// and the only one the itemChanged handler rewrites.
constexpr int kColunaValor = 2;

QString textoData(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// An amount of a field or cell already read (the save checks the fields
// first); zero when empty.
Valor valorDoTexto(const QString &texto)
{
    // Text that LeValorDigitado cannot read, including empty text, becomes a default Valor rather
    // than an error.
    return LeValorDigitado(texto.trimmed()).value_or(Valor());
}

QString duasCasas(const QString &texto)
{
    // Rewrites a cell's amount with two decimals; text that does not read as an amount becomes
    // zero's text.
    return valorDoTexto(texto).texto(2);
}

// Amounts of this window are never left empty: "0,00".
const RegraDoValor kRegraEcf{2, false, false};

} // namespace

// monta must run first, since montaFiltro and montaDados use the pages and filter bar it builds;
// inicia runs last, once every widget exists.
TFrmLancamentoECF::TFrmLancamentoECF(FormPrincipal *owner, QWidget *parent) : TFrmMdCadastro(owner, kOpcao, parent)
{
    setObjectName(QStringLiteral("FrmLancamentoECF"));
    setWindowTitle(QStringLiteral("Lançamentos de ECF"));
    resize(1100, 640);
    monta(QStringLiteral("Lançamentos &de ECF"));
    montaFiltro();
    montaDados();
    inicia();
}

TFrmLancamentoECF::TFrmLancamentoECF(FormPrincipal *owner, const QString &nrFabricacao, const QDate &dia,
                                     QWidget *parent)
    : TFrmLancamentoECF(owner, parent)
{
    // Kept so that limpaRegistro, the path of a new entry, starts from this printer and day.
    m_ecfDoDia = CadastroReducaoZ::Chave{nrFabricacao.trimmed(), dia};
    // Each date change would reload the list through atualizaLista; with these signals blocked,
    // the single atualizaLista call below loads with the whole filter in place.
    const QSignalBlocker b1(m_dtReducao1), b2(m_dtReducao2), b3(CmbConsulta()), b4(EdtConsulta());
    m_dtReducao1->setDate(dia);
    m_dtReducao2->setDate(dia);
    // The search kind's index in the box is the FiltroReducaoZ value, the same mapping
    // carregaLista uses.
    CmbConsulta()->setCurrentIndex(int(cadastros::FiltroReducaoZ::NumeroFabricacao));
    EdtConsulta()->setText(nrFabricacao.trimmed());
    atualizaLista();
    // On the data page: the day's reduction to change, or "&Novo" at hand.
    mostraDados();
}

TFrmLancamentoECF *TFrmLancamentoECF::abreParaEcf(FormPrincipal *owner, const QString &nrFabricacao, const QDate &dia)
{
    // Made without a parent and handed to the owner's area to show.
    auto *janela = new TFrmLancamentoECF(owner, nrFabricacao, dia);
    owner->mostraNaArea(janela);
    return janela;
}

CadastroReducaoZ TFrmLancamentoECF::cadastro() const
{
    // A new registration object is built on each call, from the current database and session
    // person.
    return CadastroReducaoZ(owner()->database(), owner()->session().cdPessoa);
}

QLineEdit *TFrmLancamentoECF::campo(const char *nome) const
{
    // Null when no line edit has the name; callers dereference the result at once, so each name
    // they use must exist on the data page.
    return findChild<QLineEdit *>(QLatin1String(nome));
}

void TFrmLancamentoECF::montaFiltro()
{
    const QDate hoje = QDate::currentDate();
    // The default filter runs from the first of the current month to today, by the workstation's
    // clock.
    m_dtReducao1 = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), paginaLista());
    m_dtReducao2 = new QDateEdit(hoje, paginaLista());
    m_dtReducao1->setObjectName(QStringLiteral("DtReducao1"));
    m_dtReducao2->setObjectName(QStringLiteral("DtReducao2"));
    for (QDateEdit *d : {m_dtReducao1, m_dtReducao2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // Every date change reloads the list at once.
        connect(d, &QDateEdit::dateChanged, this, &TFrmLancamentoECF::atualizaLista);
    }
    // Positions 0 to 4 put the period label, pickers and a spacer ahead of the widgets already in
    // the filter bar.
    QHBoxLayout *barra = barraDoFiltro();
    barra->insertWidget(0, new QLabel(QStringLiteral("Período Emissão das Reduções Z"), paginaLista()));
    barra->insertWidget(1, m_dtReducao1);
    barra->insertWidget(2, new QLabel(QStringLiteral("à"), paginaLista()));
    barra->insertWidget(3, m_dtReducao2);
    barra->insertSpacing(4, 16);
}

void TFrmLancamentoECF::montaDados()
{
    QWidget *pagina = paginaDados();
    auto *campos = new QGridLayout;
    int linha = 0, coluna = 0;
    // Places a field in a four-column grid, with its label on grid row 2·line and the widget on
    // 2·line+1. A width that does not fit wraps to the next line: at column 3, width 2 gives 5 >
    // 4, so the field starts line+1 at column 0.
    const auto poe = [&](const QString &rotulo, QWidget *w, int largura = 1) {
        if (coluna + largura > 4) {
            ++linha;
            coluna = 0;
        }
        campos->addWidget(new QLabel(rotulo, pagina), linha * 2, coluna, 1, largura);
        campos->addWidget(w, linha * 2 + 1, coluna, 1, largura);
        coluna += largura;
    };
    // Text fields are marked required unless told otherwise; digit-only ones get an integer key
    // filter.
    const auto texto = [&](const char *nome, const QString &rotulo, bool digitos, bool obrigatorio = true) {
        auto *e = new QLineEdit(pagina);
        e->setObjectName(QLatin1String(nome));
        if (digitos)
            FiltraTeclaInteiro(e);
        if (obrigatorio)
            marcaObrigatorio(e);
        poe(rotulo, e);
        return e;
    };
    const auto valor = [&](const char *nome, const QString &rotulo) {
        auto *e = new QLineEdit(pagina);
        e->setObjectName(QLatin1String(nome));
        // Amount fields follow kRegraEcf, so they carry two decimals and are never left empty.
        campoValor(e, kRegraEcf);
        marcaObrigatorio(e);
        poe(rotulo, e);
        return e;
    };
    // Date fields are never marked required; they always hold a date.
    const auto data = [&](const char *nome, const QString &rotulo) {
        auto *d = new QDateEdit(pagina);
        d->setObjectName(QLatin1String(nome));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        poe(rotulo, d);
        return d;
    };

    m_dtLancto = data("DtLancto", QStringLiteral("Data Movimento"));
    texto("EdtECF", QStringLiteral("Nº ECF"), true);
    m_numFabricacao = new QComboBox(pagina);
    m_numFabricacao->setObjectName(QStringLiteral("CBXNumFabricacao"));
    marcaObrigatorio(m_numFabricacao);
    poe(QStringLiteral("Nº Fabricação"), m_numFabricacao, 2);
    // The printer's model and brand come from its registration.
    for (QLineEdit *e : {texto("EdtModelo", QStringLiteral("Modelo"), false),
                         texto("edtMarca", QStringLiteral("Marca ECF"), false)}) {
        e->setReadOnly(true);
        e->setProperty("sempreSomenteLeitura", true);
    }
    texto("EdtCrz", QStringLiteral("Contador de Reduções Z"), true);
    texto("edtCOO", QStringLiteral("COO"), true);
    texto("edtCRO", QStringLiteral("Contador de Reinício de Operação"), true);
    valor("EdtVendaDia", QStringLiteral("Venda Bruta Diária"));
    valor("EdtTotGeral", QStringLiteral("Totalizador Geral"));
    texto("EdtNumUsuario", QStringLiteral("Nº Usuário"), true);
    m_dtEmissao = data("DtEmissao", QStringLiteral("Data e Hora EMISSÃO da Redução Z"));
    // The hour is not required; the mask allows two digits in each of its three parts.
    QLineEdit *hora = texto("edtHrEmissao", QStringLiteral("Hora"), false);
    hora->setInputMask(QStringLiteral("99:99:99"));
    // Four equal columns, matching poe's limit of four.
    for (int c = 0; c < 4; ++c)
        campos->setColumnStretch(c, 1);

    auto *grupo = new QGroupBox(QStringLiteral("Valores por alíquotas tributarias"), pagina);
    // Three columns: code and description, made read-only in poeTotalizadores, and the base amount
    // in kColunaValor, edited through DelegadoDeValor.
    m_sgDados = new QTableWidget(0, 3, grupo);
    m_sgDados->setObjectName(QStringLiteral("SgDados"));
    m_sgDados->setHorizontalHeaderLabels(
        {QStringLiteral("Cod"), QStringLiteral("Descrição"), QStringLiteral("Base Cálculo (R$)")});
    m_sgDados->verticalHeader()->hide();
    m_sgDados->setItemDelegateForColumn(kColunaValor, new DelegadoDeValor(m_sgDados, kRegraEcf));
    m_sgDados->setColumnWidth(0, 90);
    m_sgDados->setColumnWidth(1, 260);
    m_sgDados->horizontalHeader()->setStretchLastSection(true);
    auto *layoutGrupo = new QVBoxLayout(grupo);
    layoutGrupo->addWidget(m_sgDados);

    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(campos);
    layout->addWidget(grupo, 1);

    // activated is emitted only for a user's choice, so the refills in mostraRegistro and
    // limpaRegistro do not call poeEcf through here.
    connect(m_numFabricacao, &QComboBox::activated, this, &TFrmLancamentoECF::CBXNumFabricacaoChange);
    // A value typed is kept with two decimals; an empty one is zero.
    connect(m_sgDados, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() != kColunaValor)
            return;
        const QString formatado = duasCasas(item->text());
        if (item->text() != formatado) {
            // The blocker keeps the rewrite from firing itemChanged into this handler again.
            const QSignalBlocker bloqueio(m_sgDados);
            item->setText(formatado);
        }
    });
}

QStringList TFrmLancamentoECF::tiposDeFiltro() const
{
    // The order of these kinds is the order of FiltroReducaoZ's values, since their index in the
    // box is cast to that enum.
    return cadastros::tiposDeFiltroReducaoZ();
}

QStringList TFrmLancamentoECF::colunas() const
{
    return {QStringLiteral("CRZ"),    QStringLiteral("Data Movimento"),     QStringLiteral("Nº Fabricação"),
            QStringLiteral("Modelo"), QStringLiteral("Venda Bruta Diária"), QStringLiteral("Totalizador Geral")};
}

void TFrmLancamentoECF::carregaLista()
{
    m_reducoes.clear();
    // With no kind chosen the box's index is -1, which is clamped to 0, the first kind. This read
    // runs on the window's thread with the filter as it now stands on screen.
    m_reducoes = cadastro().lista(Period{m_dtReducao1->date(), m_dtReducao2->date()},
                                  cadastros::FiltroReducaoZ(std::max(0, CmbConsulta()->currentIndex())),
                                  EdtConsulta()->text());
}

QString TFrmLancamentoECF::celula(int linha, int coluna) const
{
    // at() requires a row within m_reducoes; columns 0 to 5 match the six headers of colunas.
    const ReducaoZ &r = m_reducoes.at(linha);
    switch (coluna) {
    case 0: return r.crz;
    case 1: return textoData(r.dtMovimento);
    case 2: return r.nrFabricacao;
    case 3: return r.modelo;
    // The list shows amounts through textoDeTela, while the edit fields use texto(2).
    case 4: return textoDeTela(r.vendaBrutaDiaria);
    case 5: return textoDeTela(r.totalizadorGeral);
    default: return {};
    }
}

// After a save, m_mostrar picks the saved row by printer number and movement date. It is used
// once: later reloads, or a save whose row is not listed, keep the previous row.
int TFrmLancamentoECF::linhaAposRecarregar(int anterior)
{
    if (!m_mostrar)
        return anterior;
    // std::exchange clears the pending key before the search, so it is gone even when no row
    // matches.
    const CadastroReducaoZ::Chave chave = *std::exchange(m_mostrar, std::nullopt);
    for (int i = 0; i < int(m_reducoes.size()); ++i)
        if (m_reducoes.at(i).nrFabricacao == chave.nrFabricacao && m_reducoes.at(i).dtMovimento == chave.dia)
            return i;
    return anterior;
}

void TFrmLancamentoECF::poeTotalizadores(const QList<Totalizador> &totalizadores)
{
    // Signals are blocked so filling the grid does not reach the itemChanged rewrite;
    // setRowCount(0) drops every previous row first.
    const QSignalBlocker bloqueio(m_sgDados);
    m_sgDados->setRowCount(0);
    for (const Totalizador &t : totalizadores) {
        const int l = m_sgDados->rowCount();
        m_sgDados->insertRow(l);
        auto *codigo = new QTableWidgetItem(t.codigo);
        auto *descricao = new QTableWidgetItem(cadastros::descricaoTotalizador(t.codigo));
        // Code and description are read-only; the amount item keeps the default flags and stays
        // editable.
        for (QTableWidgetItem *i : {codigo, descricao})
            i->setFlags(i->flags() & ~Qt::ItemIsEditable);
        auto *valor = new QTableWidgetItem(t.valor.texto(2));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_sgDados->setItem(l, 0, codigo);
        m_sgDados->setItem(l, 1, descricao);
        m_sgDados->setItem(l, kColunaValor, valor);
    }
}

// An unregistered printer clears the brand, but model and ECF number are set only when the printer
// is found, so they otherwise keep their text.
void TFrmLancamentoECF::poeEcf(const QString &nrFabricacao)
{
    const std::optional<cadastros::Ecf> ecf = cadastro().ecf(nrFabricacao);
    campo("edtMarca")->setText(ecf ? ecf->marca : QString());
    if (ecf) {
        campo("EdtModelo")->setText(ecf->modelo);
        campo("EdtECF")->setText(ecf->numeroEcf);
    }
}

void TFrmLancamentoECF::mostraRegistro(int linha)
{
    // A row out of range, such as -1 or any row of an empty list, clears the page and empties the
    // grid.
    if (linha < 0 || linha >= int(m_reducoes.size())) {
        LimpaControles(paginaDados());
        poeTotalizadores({});
        return;
    }
    const ReducaoZ &r = m_reducoes.at(linha);
    try {
        {
            // The box is refilled with signals blocked, and the record's own printer number is
            // added when the registration list lacks it, so that number can still be shown.
            const QSignalBlocker bloqueio(m_numFabricacao);
            m_numFabricacao->clear();
            m_numFabricacao->addItems(cadastro().numerosDeFabricacao());
            if (m_numFabricacao->findText(r.nrFabricacao) < 0)
                m_numFabricacao->addItem(r.nrFabricacao);
            m_numFabricacao->setCurrentText(r.nrFabricacao);
        }
        m_dtLancto->setDate(r.dtMovimento);
        m_dtEmissao->setDate(r.dtEmissao);
        campo("edtHrEmissao")->setText(r.hrEmissao);
        campo("EdtModelo")->setText(r.modelo);
        // The ECF number is cleared here, and poeEcf fills it again only when the printer is
        // registered.
        campo("EdtECF")->clear();
        campo("EdtCrz")->setText(r.crz);
        campo("edtCOO")->setText(r.coo);
        campo("edtCRO")->setText(r.cro);
        campo("EdtNumUsuario")->setText(r.numeroUsuario);
        campo("EdtVendaDia")->setText(r.vendaBrutaDiaria.texto(2));
        campo("EdtTotGeral")->setText(r.totalizadorGeral.texto(2));
        poeEcf(r.nrFabricacao);
        poeTotalizadores(cadastro().totalizadores(r.nrFabricacao, r.dtMovimento));
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
    // Set even when loading threw, so a later alteration targets this row's key.
    m_original = {r.nrFabricacao, r.dtMovimento};
}

void TFrmLancamentoECF::limpaRegistro()
{
    LimpaControles(paginaDados());
    // A window opened for a printer's day starts from that printer and day.
    const QDate dia = m_ecfDoDia ? m_ecfDoDia->dia : hojeNoServidor().addDays(-1);
    m_dtLancto->setDate(dia);
    m_dtEmissao->setDate(dia);
    // Counters start at "0" and amounts at "0,00", since amount fields are never empty.
    for (const char *contador : {"EdtCrz", "edtCOO", "edtCRO"})
        campo(contador)->setText(QStringLiteral("0"));
    campo("EdtVendaDia")->setText(QStringLiteral("0,00"));
    campo("EdtTotGeral")->setText(QStringLiteral("0,00"));
    try {
        CadastroReducaoZ c = cadastro();
        const QSignalBlocker bloqueio(m_numFabricacao);
        m_numFabricacao->clear();
        m_numFabricacao->addItems(c.numerosDeFabricacao());
        // findText gives -1 when the printer is not listed, and with no printer's day the index is
        // -1 as well; either way nothing is chosen and poeEcf is skipped.
        m_numFabricacao->setCurrentIndex(m_ecfDoDia ? m_numFabricacao->findText(m_ecfDoDia->nrFabricacao) : -1);
        if (m_numFabricacao->currentIndex() >= 0)
            poeEcf(m_numFabricacao->currentText());
        // A new entry's grid rows come from totalizadoresNovos.
        poeTotalizadores(c.totalizadoresNovos());
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
}

void TFrmLancamentoECF::aoAlterar()
{
    campo("EdtCrz")->setFocus();
}

void TFrmLancamentoECF::CBXNumFabricacaoChange()
{
    try {
        // poeEcf reads the database, so a failure is reported instead of leaving the slot with an
        // exception.
        poeEcf(m_numFabricacao->currentText());
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
}

ReducaoZ TFrmLancamentoECF::reducaoDigitada() const
{
    ReducaoZ r;
    r.nrFabricacao = m_numFabricacao->currentText().trimmed();
    r.modelo = campo("EdtModelo")->text().trimmed();
    r.numeroUsuario = campo("EdtNumUsuario")->text().trimmed();
    r.crz = campo("EdtCrz")->text().trimmed();
    r.coo = campo("edtCOO")->text().trimmed();
    r.cro = campo("edtCRO")->text().trimmed();
    r.dtMovimento = m_dtLancto->date();
    r.dtEmissao = m_dtEmissao->date();
    // The hour goes in untrimmed, exactly as the masked field gives it.
    r.hrEmissao = campo("edtHrEmissao")->text();
    r.vendaBrutaDiaria = valorDoTexto(campo("EdtVendaDia")->text());
    r.totalizadorGeral = valorDoTexto(campo("EdtTotGeral")->text());
    for (int l = 0; l < m_sgDados->rowCount(); ++l) {
        const QTableWidgetItem *codigo = m_sgDados->item(l, 0);
        const QTableWidgetItem *valor = m_sgDados->item(l, kColunaValor);
        // Rows without a code are skipped; a row with a code but no amount item counts as zero.
        if (codigo && !codigo->text().trimmed().isEmpty())
            r.totalizadores.append({codigo->text().trimmed(), valor ? valorDoTexto(valor->text()) : Valor()});
    }
    return r;
}

TFrmMdCadastro::Resultado TFrmLancamentoECF::salvaRegistro(bool novo)
{
    // The && stops early: confereValores runs only when every required field is filled.
    if (!VerificaObrigatorios(paginaDados()) || !confereValores(paginaDados()))
        return Resultado::Recusado;
    const ReducaoZ r = reducaoDigitada();
    // Only an alteration passes the key the record had when shown; a new record passes none.
    const std::optional<CadastroReducaoZ::Chave> original =
        novo ? std::nullopt : std::optional<CadastroReducaoZ::Chave>(m_original);
    try {
        if (const std::optional<QString> problema = cadastro().verifica(r, original)) {
            // The sum-of-rates message is recognised by its text and shown as an error; every
            // other refusal is a warning.
            if (*problema == QString::fromUtf8(cadastros::kMsgSomaAliquotas))
                prompter().error(this, QStringLiteral("Atenção"), *problema);
            else
                prompter().warning(this, QStringLiteral("Atenção"), *problema);
            return Resultado::Recusado;
        }
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return Resultado::Recusado;
    }
    try {
        if (novo) {
            cadastro().inclui(r);
            prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Inclusão OK!"));
        } else {
            cadastro().altera(r, m_original);
            prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Alteração Ok!"));
        }
    } catch (const ErroMostrado &e) {
        prompter().warning(this, QStringLiteral("Atenção"), e.message());
        return Resultado::Recusado;
    } catch (...) {
        // A failed insert returns Recusado, keeping what was typed, while a failed alteration
        // returns Falhou.
        if (novo) {
            // What was typed stays on the screen for another try.
            prompter().error(this, QStringLiteral("Erro"), QStringLiteral("Erro na inclusão. Tente Novamente!"));
            return Resultado::Recusado;
        }
        prompter().error(this, QStringLiteral("Erro"), QStringLiteral("Não foi possivel fazer a alteração!"));
        return Resultado::Falhou;
    }
    // Read by linhaAposRecarregar to show the saved record after the list reloads.
    m_mostrar = CadastroReducaoZ::Chave{r.nrFabricacao, r.dtMovimento};
    // The saved day must be in the list to be shown again.
    if (r.dtMovimento < m_dtReducao1->date() || r.dtMovimento > m_dtReducao2->date()) {
        const QSignalBlocker b1(m_dtReducao1), b2(m_dtReducao2);
        m_dtReducao1->setDate(std::min(m_dtReducao1->date(), r.dtMovimento));
        m_dtReducao2->setDate(std::max(m_dtReducao2->date(), r.dtMovimento));
    }
    return Resultado::Feito;
}

TFrmMdCadastro::Resultado TFrmLancamentoECF::excluiRegistro(int linha)
{
    // The record is taken by value; its CRZ goes to exclui along with the printer number and
    // movement date.
    const ReducaoZ r = m_reducoes.at(linha);
    if (!prompter().question(this, QStringLiteral("Confirmação"),
                             QStringLiteral("Confirma a exclusão da Redução Z do ECF %1 de %2?")
                                 .arg(r.nrFabricacao, textoData(r.dtMovimento))))
        return Resultado::Recusado;
    try {
        cadastro().exclui(r.nrFabricacao, r.dtMovimento, r.crz);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), QStringLiteral("Erro na Exclusão. Tente Novamente!"));
        return Resultado::Falhou;
    }
    prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Exclusão OK!"));
    return Resultado::Feito;
}

} // namespace orvel::gui
