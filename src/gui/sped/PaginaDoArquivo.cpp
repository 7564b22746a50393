/*
 * Assembles the "Arquivo Gerado" page: LinhasDoArquivo feeds the list view and AchadosModel feeds
 * the findings grid, and both follow m_arquivo. mostra opens a file a generation wrote and shows
 * the check that came with it. verificaArquivo runs the check again on a QThread and posts the
 * result back to the application's thread. limpa empties everything and disables both buttons.
 * m_verificando stops a second check from starting while one runs.
 */
#include "PaginaDoArquivo.h"

#include "AchadosModel.h"
#include "JanelaSped.h"
#include "LinhasDoArquivo.h"
#include "erros/Erros.h"
#include "app/MolduraDeRolagem.h"
#include "app/Prompter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace orvel::gui {

PaginaDoArquivo::PaginaDoArquivo(QWidget *janela, const char *nomeSalvar) : m_janela(janela)
{
    m_linhas = new LinhasDoArquivo(this);
    m_memo = visaoDoArquivo(this, m_linhas);
    m_verificar = botao(this, QStringLiteral("Veri&ficar arquivo"), "btnVerificarArquivo");
    m_salvar = botao(this, QStringLiteral("&Salvar"), nomeSalvar);
    QPushButton *sair = botao(this, QStringLiteral("Sai&r"), "btnSairArquivo");
    connect(m_verificar, &QPushButton::clicked, this, &PaginaDoArquivo::verificaArquivo);
    connect(m_salvar, &QPushButton::clicked, this, &PaginaDoArquivo::salva);
    connect(sair, &QPushButton::clicked, this, [this] { fechaJanela(m_janela); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_verificar);
    buttons->addWidget(m_salvar);
    buttons->addWidget(sair);
    auto *divisao = new QSplitter(Qt::Vertical, this);
    divisao->addWidget(m_memo);
    divisao->addWidget(painelDaVerificacao());
    divisao->setStretchFactor(0, 3);
    divisao->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(divisao);
    layout->addLayout(buttons);
    // Starting empty leaves "Salvar" and "Verificar arquivo" disabled until mostra gets a file.
    limpa();
}

QWidget *PaginaDoArquivo::painelDaVerificacao()
{
    auto *painel = new QWidget;
    m_lblResumo = new QLabel(painel);
    m_lblResumo->setObjectName(QStringLiteral("lblVerificacao"));
    m_achados = new AchadosModel(this);
    m_grade = new QTableView(painel);
    m_grade->setObjectName(QStringLiteral("gradeVerificacao"));
    m_grade->setModel(m_achados);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setStretchLastSection(true);
    // Widths from the first rows only: a file with thousands of findings
    // must not stall the window while every row is measured.
    m_grade->horizontalHeader()->setResizeContentsPrecision(200);
    // Activating a finding (double-click or Enter) selects and centres its line in the file view.
    connect(m_grade, &QTableView::activated, this, &PaginaDoArquivo::vaiParaLinha);
    auto *layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lblResumo);
    layout->addWidget(m_grade);
    return painel;
}

void PaginaDoArquivo::limpa()
{
    // Emptying m_arquivo also makes verificaArquivo return at once until the next mostra.
    m_arquivo.clear();
    m_marca = {};
    m_resumo.clear();
    m_linhas->limpa();
    m_achados->mostra({});
    m_lblResumo->clear();
    m_salvar->setEnabled(false);
    m_verificar->setEnabled(false);
}

void PaginaDoArquivo::mostra(const sped::ArquivoGerado &arquivo)
{
    m_arquivo = arquivo.caminho;
    // The mark is taken when the file is shown, and salva later hands it to salvaCopiaDoArquivo.
    m_marca = marcaDoArquivo(m_arquivo);
    m_linhas->abre(m_arquivo);
    m_salvar->setEnabled(true);
    // mostraVerificacao also re-enables "Verificar arquivo", since m_arquivo is now set.
    mostraVerificacao(arquivo.verificacao);
}

void PaginaDoArquivo::salva()
{
    salvaCopiaDoArquivo(m_janela, m_marca);
}

void PaginaDoArquivo::verificaArquivo()
{
    // There is no file to check, or a check is already running.
    if (m_arquivo.isEmpty() || m_verificando)
        return;
    m_verificando = true;
    m_verificar->setEnabled(false);
    m_lblResumo->setText(QStringLiteral("Verificando o arquivo..."));
    // The window may close while the file is read: the result comes back
    // through a guarded pointer and is dropped when the page is gone.
    QPointer<PaginaDoArquivo> pagina(this);
    // The path is captured by value, so the thread never reads a member of a page that may already
    // be gone.
    auto *leitura = QThread::create([pagina, arquivo = m_arquivo] {
        sped::ResultadoVerificacao resultado;
        QString erro;
        try {
            resultado = sped::verificaArquivoSped(arquivo);
        } catch (...) {
            // Any exception becomes a message. An empty erro therefore means success, and that
            // decides the branch taken on the application's thread.
            erro = mensagemDeErro(std::current_exception());
        }
        // Queued to qApp, the lambda runs on the thread that owns the widgets, not on the reading
        // thread. resultado and erro travel in it as captured copies.
        QMetaObject::invokeMethod(
            qApp,
            [pagina, resultado, erro] {
                // The page was deleted while the file was read, so the result is dropped.
                if (!pagina)
                    return;
                pagina->m_verificando = false;
                pagina->m_verificar->setEnabled(true);
                if (erro.isEmpty()) {
                    pagina->mostraVerificacao(resultado);
                } else {
                    pagina->m_lblResumo->clear();
                    prompter().error(pagina->m_janela, QStringLiteral("Erro"), erro);
                }
            },
            Qt::QueuedConnection);
    });
    // The thread deletes itself when it finishes. The page keeps no pointer to it.
    connect(leitura, &QThread::finished, leitura, &QObject::deleteLater);
    leitura->start();
}

void PaginaDoArquivo::mostraVerificacao(const sped::ResultadoVerificacao &verificacao)
{
    m_resumo = sped::resumoDaVerificacao(verificacao);
    QString texto = m_resumo;
    // When the grid holds fewer findings than were found, the summary says so. For example, 200
    // kept out of 350 appends "A grade mostra os 200 primeiros."
    if (verificacao.achados.size() < verificacao.totalDeAchados)
        texto += QStringLiteral(" A grade mostra os %1 primeiros.").arg(verificacao.achados.size());
    m_lblResumo->setText(texto);
    m_achados->mostra(verificacao.achados);
    // Columns are sized after the model is filled, so the widths reflect this check's findings.
    m_grade->resizeColumnsToContents();
    m_verificar->setEnabled(!m_arquivo.isEmpty());
}

void PaginaDoArquivo::vaiParaLinha(const QModelIndex &achado)
{
    const QModelIndex linha = m_linhas->index(int(m_achados->achado(achado.row()).linha) - 1, 0);
    if (!linha.isValid())
        return;
    m_memo->setCurrentIndex(linha);
    m_memo->scrollTo(linha, QAbstractItemView::PositionAtCenter);
}

} // namespace orvel::gui
