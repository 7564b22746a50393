/*
 * Builds a window of six buttons that print the products' tax data, print it grouped by NCM, and
 * export or import spreadsheets in two layouts. The constructor names each button, places it in a
 * grid and wires its click to a slot, and the export and import slots take the layout to use.
 * Export and import both open their file dialogs under the same remembered-folder key, falling
 * back to the documents folder. Data and session come through m_owner. Every failure thrown by the
 * database, report or spreadsheet calls is caught in its slot and shown in an error box, so the
 * window stays open.
 */
#include "ProdutosTributosWindow.h"

#include "app/DialogoDeArquivos.h"
#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "erros/Erros.h"
#include "reports/ImpressaoListagens.h"
#include "reports/RelatorioProdutosTributos.h"
#include "sped/JanelaSped.h"

#include <QDir>
#include <QGridLayout>
#include <QStandardPaths>
#include <QPushButton>

namespace orvel::gui {

namespace {

// The filter for every save dialog here, so the user is offered only .xlsx files.
const char *const kFiltroXlsx = "Pasta de trabalho do Excel (*.xlsx)";

// The spreadsheets go out and come back through the same folder: the one
// this clerk used last, else the documents folder (they have no output
// folder of their own).
const char *const kChavePasta = "Pastas/PlanilhasTributos";

// Qt returns an empty string when the documents location cannot be found, and that is passed on as
// the default unchanged.
QString pastaDasPlanilhas()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Adds ".xlsx" unless the name already ends with it in any case: "tributos" becomes
// "tributos.xlsx", "Tributos.XLSX" stays as it is, and "a.xls" becomes "a.xls.xlsx".
QString comExtensao(QString arquivo)
{
    if (!arquivo.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".xlsx");
    return arquivo;
}

} // namespace

// Each button is found again later by its object name through botao(), so the names given here and
// the names used in the connect calls must match, or findChild returns nullptr.
TFrmProdutosTributos::TFrmProdutosTributos(FormPrincipal *owner) : m_owner(owner)
{
    using cadastros::PlanilhaTributos;
    setObjectName(QStringLiteral("TFrmProdutosTributos"));
    setWindowTitle(QStringLiteral("Produtos com seus tributos"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(novoBotao("btnImprimirProdutos", QStringLiteral("&Imprimir produtos com tributação")), 0, 0);
    layout->addWidget(novoBotao("btnImprimirAgrupado", QStringLiteral("Imprimir Agrupador por &NCM")), 0, 1);
    layout->addWidget(novoBotao("btnExportarNcm", QStringLiteral("&Exportar Excel Agrupado por NCM")), 1, 0);
    layout->addWidget(novoBotao("btnImportarNcm", QStringLiteral("I&mportar Excel Agrupado por NCM")), 1, 1);
    layout->addWidget(novoBotao("btnExportarProdutos", QStringLiteral("Exportar Excel &Todos os Produtos")), 2, 0);
    layout->addWidget(novoBotao("btnImportarProdutos", QStringLiteral("Importar Excel Todos os &Produtos")), 2, 1);
    // "Sair" sits alone in the last row, under the import column.
    layout->addWidget(botaoSair(this, "btnSair"), 3, 1);
    connect(botao("btnImprimirProdutos"), &QPushButton::clicked, this, &TFrmProdutosTributos::imprimirProdutos);
    connect(botao("btnImprimirAgrupado"), &QPushButton::clicked, this, &TFrmProdutosTributos::imprimirAgrupado);
    // The lambdas capture this and use the window as the connection's context, so Qt drops the
    // connections when the window is destroyed.
    connect(botao("btnExportarNcm"), &QPushButton::clicked, this,
            [this] { exportar(PlanilhaTributos::AgrupadaPorNcm); });
    connect(botao("btnImportarNcm"), &QPushButton::clicked, this,
            [this] { importar(PlanilhaTributos::AgrupadaPorNcm); });
    connect(botao("btnExportarProdutos"), &QPushButton::clicked, this,
            [this] { exportar(PlanilhaTributos::TodosOsProdutos); });
    connect(botao("btnImportarProdutos"), &QPushButton::clicked, this,
            [this] { importar(PlanilhaTributos::TodosOsProdutos); });
}

// The button gets this window as its parent, so findChild can reach it and Qt deletes it along
// with the window.
QPushButton *TFrmProdutosTributos::novoBotao(const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, this);
    b->setObjectName(QLatin1String(nome));
    return b;
}

QPushButton *TFrmProdutosTributos::botao(const char *nome) const
{
    return findChild<QPushButton *>(QLatin1String(nome));
}

// The listing is built once and feeds both the optional spreadsheet and the print preview.
void TFrmProdutosTributos::imprimirProdutos()
{
    try {
        const reports::Listagem listagem = reports::listagemProdutosComTributos(m_owner->database());
        // The report goes to a spreadsheet too when the user wants it; the
        // file is an .xlsx, as every spreadsheet this program writes.
        if (prompter().question(this, QStringLiteral("Confirmação"),
                                QStringLiteral("Deseja exportar o relatório para o Excel?"))) {
            const QString arquivo =
                salvaNaUltimaPasta(this, QLatin1String(kChavePasta), pastaDasPlanilhas(),
                                   QStringLiteral("Exportar o relatório"), QString::fromLatin1(kFiltroXlsx));
            // An empty name means the save dialog was cancelled; the preview still opens below.
            if (!arquivo.isEmpty())
                reports::gravaListagemXlsx(listagem, comExtensao(arquivo));
        }
        // A failure while writing the spreadsheet jumps to the catch, so no preview is shown in
        // that case.
        visualizadorDeImpressao().mostra(
            this, reports::documentoDasListagens(
                      reports::documentoProdutosTributos(listagem, m_owner->session().company.dsRazaoSocial)));
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
}

void TFrmProdutosTributos::imprimirAgrupado()
{
    try {
        visualizadorDeImpressao().mostra(
            this, reports::documentoDasListagens(
                      reports::documentoProdutosTributos(reports::listagemAgrupadaPorNcm(m_owner->database()),
                                                         m_owner->session().company.dsRazaoSocial)));
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
}

// The dialog runs outside the try, so cancelling it leaves without any message.
void TFrmProdutosTributos::exportar(cadastros::PlanilhaTributos planilha)
{
    const QString arquivo = salvaNaUltimaPasta(this, QLatin1String(kChavePasta), pastaDasPlanilhas(),
                                               QStringLiteral("Salvar planilha"), QString::fromLatin1(kFiltroXlsx));
    if (arquivo.isEmpty())
        return;
    try {
        // The layout value picks the spreadsheet's shape; comExtensao makes sure the file ends in
        // .xlsx.
        cadastros::exportaPlanilha(m_owner->database(), planilha, comExtensao(arquivo));
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    // Reached only when exportaPlanilha returns without throwing.
    prompter().information(this, QStringLiteral("Confirmação"), QStringLiteral("Arquivo gerado com sucesso"));
}

// The chosen path is used as it is, without comExtensao, because it names a file that already
// exists.
void TFrmProdutosTributos::importar(cadastros::PlanilhaTributos planilha)
{
    // .xls files are offered too, so that the reader can ask for them as .xlsx.
    const QString arquivo =
        abreNaUltimaPasta(this, QLatin1String(kChavePasta), pastaDasPlanilhas(), QStringLiteral("Abrir Arquivos do excel"),
                          QStringLiteral("Arquivos do Excel (*.xlsx *.xls)"));
    if (arquivo.isEmpty())
        return;
    // Declared outside the try so that the result is still in scope when the message is shown
    // after it.
    cadastros::ResultadoImportacao r;
    try {
        // The session's cdPessoa goes along with the import.
        r = cadastros::importaPlanilha(m_owner->database(), planilha, arquivo, m_owner->session().cdPessoa);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    // The summary is shown either way; any refused row turns the information box into a warning.
    if (r.recusadas.isEmpty())
        prompter().information(this, QStringLiteral("Confirmação"), r.resumo());
    else
        prompter().warning(this, QStringLiteral("Atenção"), r.resumo());
}

} // namespace orvel::gui
