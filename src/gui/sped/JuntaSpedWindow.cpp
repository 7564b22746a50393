/*
 * Merges a PIS/COFINS matrix file with branch files. The clerk picks the matrix and adds branches;
 * the choices are remembered per user and shown again. junta runs two background jobs through
 * GeracaoNaJanela on one Compilador: first every input is examined, then, after the clerk picks
 * where to save, gravaJuncao writes the merged file. On success the lists are cleared and the
 * folder offered.
 */
#include "JuntaSpedWindow.h"

#include "app/DialogoDeArquivos.h"
#include "sped/piscofins/GeracaoSpedPisCofins.h"
#include "GeracaoNaJanela.h"
#include "JanelaSped.h"
#include "app/PastaDoArquivo.h"
#include "erros/Erros.h"
#include "app/Prompter.h"
#include "config/MemoriaDoUsuario.h"
#include "sped/piscofins/CompiladorSpedPisCofins.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace orvel::gui {

namespace {

// The same filter serves the matrix, branch and save dialogs.
const char *const kFiltro = "Arquivos Sped (*.txt)";

// The establishment a PIS/COFINS file is of: the CNPJ of its first 0140
// (the file's own, in 0000, when it has none), read from the file's head.
QString cnpjDoArquivo(const QString &caminho)
{
    QFile f(caminho);
    // An unreadable file yields an empty CNPJ, so its row shows only the name.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString cnpj;
    // At most 5000 lines of up to 4096 bytes are read; it stops at the first 0140 or at the first
    // record whose code doesn't start with '0'. A line "|0000|…" splits with an empty field 0, so
    // field 1 is the code; value() gives empty for fields a short line lacks.
    for (int n = 0; n < 5000 && !f.atEnd(); ++n) {
        const QList<QByteArray> campos = f.readLine(4096).split('|');
        if (campos.value(1) == "0000")
            cnpj = QString::fromLatin1(campos.value(9));
        else if (campos.value(1) == "0140") {
            cnpj = QString::fromLatin1(campos.value(4));
            break;
        } else if (!campos.value(1).startsWith('0'))
            break;
    }
    // Only 14-character values are formatted: "12345678000199" becomes "12.345.678/0001-99"; any
    // other length, empty included, is returned as read.
    if (cnpj.size() != 14)
        return cnpj;
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(cnpj.left(2), cnpj.mid(2, 3), cnpj.mid(5, 3), cnpj.mid(8, 4), cnpj.mid(12, 2));
}

// A branch's row shows the file's name and its establishment's CNPJ; the
// whole path is the row's data and hint.
QTableWidgetItem *linhaDaFilial(const QString &caminho)
{
    const QString cnpj = cnpjDoArquivo(caminho);
    const QString nome = QFileInfo(caminho).fileName();
    auto *item = new QTableWidgetItem(cnpj.isEmpty() ? nome : nome + QStringLiteral("  —  CNPJ ") + cnpj);
    // The path lives in the row's data, since the text carries the CNPJ too; filiais() reads it
    // from there.
    item->setData(Qt::UserRole, caminho);
    item->setToolTip(QDir::toNativeSeparators(caminho));
    return item;
}

} // namespace

TfrmJuntaSped::TfrmJuntaSped(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmJuntaSped"));
    setWindowTitle(QStringLiteral("Juntar Arquivos da EFD PIS/COFINS "));
    m_btnMatriz = botao(this, QStringLiteral("&Matriz"), "btnMatriz");
    m_matriz = new QLineEdit(this);
    m_matriz->setObjectName(QStringLiteral("edtMatriz"));
    m_matriz->setReadOnly(true);
    m_btnAdicionar = botao(this, QStringLiteral("&Adicionar"), "btnAdicionar");
    // As many branches as the company has: the list grows with them.
    m_filiais = new QTableWidget(0, 1, this);
    m_filiais->setObjectName(QStringLiteral("StringGrid1"));
    m_filiais->setHorizontalHeaderLabels({QStringLiteral("Arquivos das filiais")});
    m_filiais->horizontalHeader()->setStretchLastSection(true);
    // Rows as tall as one text line plus a little margin, not the default height.
    m_filiais->verticalHeader()->setDefaultSectionSize(m_filiais->fontMetrics().height() + 6);
    m_filiais->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_filiais->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_filiais->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter lets Delete on the list remove the current branch.
    m_filiais->installEventFilter(this);
    QPushButton *limpar = botao(this, QStringLiteral("&Limpar"), "btnLimpar");
    QPushButton *juntar = botao(this, QStringLiteral("&Juntar"), "btnJuntar");
    QPushButton *cancelar = botao(this, QStringLiteral("&Cancelar"), "btnCancelar");
    QPushButton *sair = botaoSair(this, "btnSair");
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("barraStatus"));
    m_barra->setRange(0, 100);
    m_barra->setValue(0);
    // From here the generation enables and disables "Juntar" and "Cancelar" itself.
    m_geracao = new GeracaoNaJanela(this, m_barra, juntar, cancelar);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Arquivo da matriz"), this), 0, 0, 1, 2);
    layout->addWidget(m_btnMatriz, 1, 0);
    layout->addWidget(m_matriz, 1, 1, 1, 3);
    layout->addWidget(m_btnAdicionar, 2, 0, Qt::AlignTop);
    layout->addWidget(m_filiais, 2, 1, 1, 3);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_barra, 1);
    botoes->addWidget(limpar);
    botoes->addWidget(juntar);
    botoes->addWidget(cancelar);
    botoes->addWidget(sair);
    layout->addLayout(botoes, 3, 0, 1, 4);
    layout->setColumnStretch(1, 1);

    connect(m_btnMatriz, &QPushButton::clicked, this, &TfrmJuntaSped::escolheMatriz);
    connect(m_btnAdicionar, &QPushButton::clicked, this, &TfrmJuntaSped::adicionaFiliais);
    connect(limpar, &QPushButton::clicked, this, &TfrmJuntaSped::limpa);
    connect(juntar, &QPushButton::clicked, this, &TfrmJuntaSped::junta);
    connect(cancelar, &QPushButton::clicked, this, &TfrmJuntaSped::cancelar);
    // Double-click removes a branch, after a confirmation.
    connect(m_filiais, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { excluiFilial(row); });
    resize(640, 420);

    // The last month's inputs, for the clerk who merges the same files
    // every month (those still there).
    if (const QString matriz = MemoriaDoUsuario::valor(QStringLiteral("Juntar/Matriz")); QFileInfo(matriz).isFile())
        m_matriz->setText(matriz);
    // Remembered branches no longer on disk, or equal to the matrix, are skipped.
    for (const QString &caminho : MemoriaDoUsuario::lista(QStringLiteral("Juntar/Filiais")))
        if (QFileInfo(caminho).isFile() && caminho != m_matriz->text()) {
            m_filiais->insertRow(m_filiais->rowCount());
            m_filiais->setItem(m_filiais->rowCount() - 1, 0, linhaDaFilial(caminho));
        }
}

QStringList TfrmJuntaSped::filiais() const
{
    QStringList caminhos;
    for (int row = 0; row < m_filiais->rowCount(); ++row)
        caminhos << m_filiais->item(row, 0)->data(Qt::UserRole).toString();
    return caminhos;
}

void TfrmJuntaSped::escolheMatriz()
{
    const QString caminho = abreNaUltimaPasta(this, QStringLiteral("Pastas/JuntarEntradas"),
                                               sped::piscofins::pastaSpedPisCofins(), QStringLiteral("Matriz"),
                                               QString::fromLatin1(kFiltro));
    // An empty path is a cancelled dialog: the previous matrix stays.
    if (!caminho.isEmpty())
        m_matriz->setText(caminho);
}

void TfrmJuntaSped::adicionaFiliais()
{
    const QStringList escolhidos =
        abreVariosNaUltimaPasta(this, QStringLiteral("Pastas/JuntarEntradas"), sped::piscofins::pastaSpedPisCofins(),
                                QStringLiteral("Adicionar"),
                                QString::fromLatin1(kFiltro));
    for (const QString &caminho : escolhidos) {
        // filiais() is read anew for each pick, so a file already listed, or added earlier in this
        // same loop, is skipped.
        if (caminho == m_matriz->text() || filiais().contains(caminho))
            continue;
        const int row = m_filiais->rowCount();
        m_filiais->insertRow(row);
        m_filiais->setItem(row, 0, linhaDaFilial(caminho));
    }
}

void TfrmJuntaSped::excluiFilial(int row)
{
    // currentRow is −1 with nothing selected: nothing is asked.
    if (row < 0 || row >= m_filiais->rowCount())
        return;
    if (prompter().questionDefaultNo(this, QStringLiteral("Confirmação"),
                                     QStringLiteral("Deseja realmente excluir este arquivo da lista?")))
        m_filiais->removeRow(row);
}

bool TfrmJuntaSped::eventFilter(QObject *watched, QEvent *event)
{
    // Only Delete on the list is consumed; every other key and object goes on as usual.
    if (watched == m_filiais && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        excluiFilial(m_filiais->currentRow());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmJuntaSped::limpa()
{
    m_filiais->setRowCount(0);
    m_matriz->clear();
}

bool TfrmJuntaSped::juntando() const
{
    return m_geracao->gerando();
}

void TfrmJuntaSped::junta()
{
    // A second click while a job runs is ignored.
    if (juntando())
        return;
    if (m_matriz->text().trimmed().isEmpty()) {
        prompter().warning(this, QStringLiteral("Atenção"),
                           QStringLiteral("Informe o caminho do arquivo da EFD PIS/COFINS da MATRIZ"));
        m_btnMatriz->setFocus();
        return;
    }
    if (m_filiais->rowCount() == 0) {
        prompter().warning(this, QStringLiteral("Atenção"),
                           QStringLiteral("Informe, no mínimo, um arquivo de EFD PIS/COFINS de filial"));
        m_btnAdicionar->setFocus();
        return;
    }
    // The matrix comes first and the branches follow in list order; the Compilador gets them in
    // that order.
    QStringList arquivos{m_matriz->text().trimmed()};
    for (const QString &caminho : filiais())
        arquivos << caminho.trimmed();
    // Remembered before the work starts, so the inputs come back even if the merge fails or is
    // cancelled.
    MemoriaDoUsuario::grava(QStringLiteral("Juntar/Matriz"), arquivos.first());
    MemoriaDoUsuario::gravaLista(QStringLiteral("Juntar/Filiais"), arquivos.mid(1));
    // Every input is checked before the clerk is asked where to save.
    auto compilador = std::make_shared<Compilador>(arquivos);
    // The first of two jobs: its result holds no file, and its callback goes on to the save
    // dialog.
    m_geracao->inicia(
        [compilador](sped::Interlocutor &, const sped::Progress &progresso) -> std::optional<sped::ArquivoGerado> {
            compilador->examina(progresso);
            return sped::ArquivoGerado{}; // nothing written yet
        },
        [this, compilador](const sped::ArquivoGerado &) { examinados(compilador); });
}

void TfrmJuntaSped::examinados(const std::shared_ptr<Compilador> &compilador)
{
    // The dialog opens where the last merged file went (else in the
    // PIS/COFINS output folder).
    const QString saida =
        salvaNaUltimaPasta(this, QStringLiteral("Juntar/Pasta"), sped::piscofins::pastaSpedPisCofins(),
                           QStringLiteral("Salvar arquivo"), QString::fromLatin1(kFiltro));
    // A cancelled save dialog writes nothing; the examined Compilador goes with its last shared
    // pointer.
    if (saida.isEmpty())
        return;
    // Started from inside the first job's callback, which runs after that job's encerra, so this
    // job gets fresh connections and flag.
    m_geracao->inicia(
        [compilador, saida](sped::Interlocutor &, const sped::Progress &progresso) -> std::optional<sped::ArquivoGerado> {
            return sped::piscofins::gravaJuncao(*compilador, saida, progresso);
        },
        [this](const sped::ArquivoGerado &arquivo) { juntado(arquivo); });
}

void TfrmJuntaSped::juntado(const sped::ArquivoGerado &arquivo)
{
    // The lists are cleared only after a merge that wrote its file; the remembered paths stay.
    limpa();
    perguntaAbrirPasta(this, arquivo.caminho, sped::resumoDaVerificacao(arquivo.verificacao));
}

void TfrmJuntaSped::cancelar()
{
    m_geracao->cancela();
}

void TfrmJuntaSped::closeEvent(QCloseEvent *event)
{
    // The worker stops at its next check and cleans up after itself.
    if (!m_geracao->encerraAoFechar()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace orvel::gui
