/*
 * A CFOP lookup dialog that lists CFOPs again on every change of the search text, by one of three
 * criteria chosen in a list, by F2 to F4 or from the text's context menu. The arrow keys, Enter
 * and Escape in the search text act on the grid through eventFilter. For form types that return a
 * choice, Enter writes the current row's CFOP into the caller's field and Escape clears that
 * field. abre opens the dialog so that it is deleted on close and minimizes the caller, and
 * closeEvent restores the caller for types 2 to 5. The first showing marks the service CFOPs once
 * and then refreshes.
 */
#include "CfopWindow.h"

#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "erros/Erros.h"

#include <QCloseEvent>
#include <algorithm>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvel::gui {

using cadastros::PesquisaCfop;

TFrmCFOP::TFrmCFOP(FormPrincipal *owner, int vTipoForm, QLineEdit *campoCfop, QWidget *chamador)
    : QDialog(chamador ? chamador : static_cast<QWidget *>(owner)), m_owner(owner), m_tipo(vTipoForm),
      m_campo(campoCfop), m_chamador(chamador)
{
    setObjectName(QStringLiteral("frmCFOP"));
    setWindowTitle(QStringLiteral("Consulta de CFOP"));
    resize(900, 520);

    m_pesquisa = new QLineEdit(this);
    m_pesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    m_pesquisa->setToolTip(QStringLiteral("Digite aqui o texto para filtro"));
    // Enter chooses the row; it does not move to the next field.
    m_pesquisa->setProperty("enterIsAction", true);
    // The filter lets the arrow keys, Enter and Escape typed in the search text move and choose
    // rows in the grid.
    m_pesquisa->installEventFilter(this);
    m_pesquisarPor = new QComboBox(this);
    m_pesquisarPor->setObjectName(QStringLiteral("cbxPesquisarPor"));
    // The item order is the PesquisaCfop value used in atualiza, and it matches the F2 to F4
    // shortcuts and the menu entries.
    m_pesquisarPor->addItems({QStringLiteral("F2 CFOP"), QStringLiteral("F3 Natureza da Operação"),
                              QStringLiteral("F4 Descrição do CFOP")});
    // Column 0 holds the CFOP, which is what escolhe copies to the caller's field.
    m_grade = new QTableWidget(0, 5, this);
    m_grade->setObjectName(QStringLiteral("grdCfop"));
    m_grade->setToolTip(QStringLiteral("Resultado da pesquisa"));
    m_grade->setHorizontalHeaderLabels({QStringLiteral("CFOP"), QStringLiteral("Sub CFOP"),
                                        QStringLiteral("Descrição do CFOP"), QStringLiteral("Natureza da Operação"),
                                        QStringLiteral("Status")});
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_grade->setColumnWidth(3, 260);
    m_contador = new QLabel(this);
    m_contador->setObjectName(QStringLiteral("lblListados"));

    auto *topo = new QHBoxLayout;
    topo->addWidget(m_pesquisa, 1);
    topo->addWidget(new QLabel(QStringLiteral("Pesquisar por"), this));
    topo->addWidget(m_pesquisarPor);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_contador);
    botoes->addStretch(1);
    const struct {
        const char *nome;
        const char *texto;
    } kBotoes[] = {{"btnPrimeiro", "&Primeiro"}, {"btnAnterior", "An&terior"}, {"btnProximo", "Pró&ximo"},
                   {"btnUltimo", "Úti&mo"},      {"btnSair", "Sai&r"}};
    QList<QPushButton *> lista;
    for (const auto &b : kBotoes) {
        auto *botao = new QPushButton(QString::fromUtf8(b.texto), this);
        botao->setObjectName(QLatin1String(b.nome));
        // No button becomes the default, so Enter does not press one.
        botao->setAutoDefault(false);
        botoes->addWidget(botao);
        lista << botao;
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(m_grade, 1);
    layout->addLayout(botoes);

    connect(lista[0], &QPushButton::clicked, this, [this] { moveLinha(0); });
    // Previous and next rely on moveLinha clamping. At row 0, "previous" stays on row 0, and with
    // no current row (-1), "next" goes to row 0.
    connect(lista[1], &QPushButton::clicked, this, [this] { moveLinha(m_grade->currentRow() - 1); });
    connect(lista[2], &QPushButton::clicked, this, [this] { moveLinha(m_grade->currentRow() + 1); });
    connect(lista[3], &QPushButton::clicked, this, [this] { moveLinha(m_grade->rowCount() - 1); });
    connect(lista[4], &QPushButton::clicked, this, &QDialog::close);
    connect(m_pesquisa, &QLineEdit::textChanged, this, &TFrmCFOP::atualiza);
    connect(m_pesquisarPor, &QComboBox::currentIndexChanged, this, &TFrmCFOP::trocaPesquisa);
    // Clicking a row gives the focus back to the search text, so its keys keep going through the
    // event filter.
    connect(m_grade, &QTableWidget::cellClicked, this, [this] { m_pesquisa->setFocus(); });
    for (int i = 0; i < 3; ++i) {
        // The Qt key codes for F2, F3 and F4 are consecutive, so F2 + i selects search criterion
        // i.
        auto *atalho = new QShortcut(QKeySequence(Qt::Key_F2 + i), this);
        connect(atalho, &QShortcut::activated, this, [this, i] { m_pesquisarPor->setCurrentIndex(i); });
    }
    // The same choices on the search text's pop-up menu.
    m_pesquisa->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pesquisa, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        const QStringList itens = {QStringLiteral("CFOP"), QStringLiteral("Natureza da Operação"),
                                   QStringLiteral("Descrição do CFOP")};
        for (int i = 0; i < itens.size(); ++i)
            menu.addAction(itens[i], this, [this, i] { m_pesquisarPor->setCurrentIndex(i); });
        menu.addAction(QStringLiteral("Limpa texto para pesquisa"), m_pesquisa, &QLineEdit::clear);
        menu.exec(m_pesquisa->mapToGlobal(p));
    });
    // The first fill uses an empty search text.
    atualiza();
}

TFrmCFOP *TFrmCFOP::abre(FormPrincipal *owner, int vTipoForm, QLineEdit *campoCfop, QWidget *chamador)
{
    auto *janela = new TFrmCFOP(owner, vTipoForm, campoCfop, chamador);
    // The dialog deletes itself on close. The caller is minimized here and shown again by
    // closeEvent for types 2 to 5.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    if (chamador)
        chamador->showMinimized();
    janela->show();
    janela->m_pesquisa->setFocus();
    return janela;
}

void TFrmCFOP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_marcou)
        return;
    // The flag is set before the attempt, so a failure is reported once and not retried on later
    // showings.
    m_marcou = true;
    try {
        // The grid is refreshed only when at least one CFOP was marked.
        if (cadastros::marcaCfopsDeServico(m_owner->database(), m_owner->session().cdPessoa) > 0)
            atualiza();
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), QStringLiteral("Erro ao selecionar os CFOPs de serviços"));
    }
}

void TFrmCFOP::atualiza()
{
    QList<cadastros::LinhaCfop> linhas;
    try {
        linhas = cadastros::listaCfop(m_owner->database(), m_tipo, PesquisaCfop(m_pesquisarPor->currentIndex()),
                                      m_pesquisa->text());
    } catch (...) {
        // After an error the list is still empty, so the grid is cleared and the count shows 0.
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
    m_grade->setRowCount(int(linhas.size()));
    for (int l = 0; l < linhas.size(); ++l) {
        const cadastros::LinhaCfop &c = linhas.at(l);
        const QStringList celulas = {c.cdCFOP, c.cdSubCFOP, c.dsCFOP, c.dsCFOP_Sai_na_Nota, c.dsStatus};
        for (int col = 0; col < celulas.size(); ++col)
            m_grade->setItem(l, col, new QTableWidgetItem(celulas.at(col)));
    }
    // The first row becomes current so that Enter can choose it at once.
    if (!linhas.isEmpty())
        m_grade->setCurrentCell(0, 0);
    m_contador->setText(QStringLiteral("Listados--> ") + QString::number(linhas.size()));
}

void TFrmCFOP::trocaPesquisa(int)
{
    m_pesquisa->clear();
    m_pesquisa->setFocus();
    // If the text was already empty, clearing it changes nothing and may not trigger a refresh.
    // The explicit call makes sure the list follows the new criterion.
    atualiza();
}

void TFrmCFOP::moveLinha(int linha)
{
    if (m_grade->rowCount() == 0)
        return;
    // The row is clamped to the grid. With 5 rows, a request for 7 gives row 4 and a request for
    // -1 gives row 0.
    m_grade->setCurrentCell(std::clamp(linha, 0, m_grade->rowCount() - 1), 0);
}

bool TFrmCFOP::devolveAoCampo() const
{
    return m_tipo == 4 || m_tipo == cadastros::tipoCfop::kContaDeConsumo;
}

void TFrmCFOP::escolhe()
{
    // For types that do not return a choice, Enter does nothing and the dialog stays open.
    if (!devolveAoCampo() || m_grade->rowCount() == 0 || m_grade->currentRow() < 0)
        return;
    if (m_campo)
        m_campo->setText(m_grade->item(m_grade->currentRow(), 0)->text());
    // The dialog closes even when there is no field to write to.
    close();
}

void TFrmCFOP::desiste()
{
    // Escape empties the caller's field only for returning types. The dialog closes in every case.
    if (devolveAoCampo() && m_campo) {
        m_campo->clear();
        m_campo->setFocus();
    }
    close();
}

void TFrmCFOP::keyPressEvent(QKeyEvent *event)
{
    // Escape is handled here so that it goes through desiste, and so through close() and
    // closeEvent.
    if (event->key() == Qt::Key_Escape) {
        desiste();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmCFOP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pesquisa && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Down:
            moveLinha(m_grade->currentRow() + 1);
            return true;
        case Qt::Key_Up:
            moveLinha(m_grade->currentRow() - 1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            escolhe();
            return true;
        case Qt::Key_Escape:
            desiste();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmCFOP::closeEvent(QCloseEvent *event)
{
    // Focus goes to the caller's field only when that field is still empty, that is after Escape
    // or when no row was chosen.
    if (m_tipo >= 2 && m_tipo <= 5 && m_chamador) {
        m_chamador->showNormal();
        m_chamador->activateWindow();
        if (m_campo && m_campo->text().isEmpty())
            m_campo->setFocus();
    }
    QDialog::closeEvent(event);
}

} // namespace orvel::gui
