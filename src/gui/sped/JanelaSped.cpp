/*
 * Free helpers the SPED windows are built from: combo boxes that remember their choice, date
 * fields, buttons, read-only grids and the file view. It also holds shared actions: saving a copy
 * of a generated file, maximising the sub-window while the file shows and restoring it, and
 * correcting the period's day data with a wait cursor.
 */
#include "JanelaSped.h"

#include "app/MolduraDeRolagem.h"
#include "LinhasDoArquivo.h"
#include "erros/Erros.h"
#include "app/DialogoDeArquivos.h"
#include "app/FormPrincipal.h"
#include "config/MemoriaDoUsuario.h"
#include "app/PastaDoArquivo.h"
#include "app/Prompter.h"
#include "sped/fiscal/CorrecaoReducoesZ.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>

namespace orvel::gui {

QComboBox *lista(QWidget *parent, const char *name, const QStringList &items, int current)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    combo->setCurrentIndex(current);
    // With this policy the width follows the 18 characters set below, not the longest item.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(18);
    return combo;
}

void lembraEscolha(QComboBox *combo, const QString &chave)
{
    bool ok = false;
    // The remembered value is text; one that fails to parse or falls outside 0 to count−1 (say 5
    // on a list now of 3 items) is ignored and `current` stays.
    const int lembrada = MemoriaDoUsuario::valor(chave).toInt(&ok);
    if (ok && lembrada >= 0 && lembrada < combo->count())
        combo->setCurrentIndex(lembrada);
    // Connected after restoring, so the restored index is not written back; index −1, a cleared
    // list, is not saved.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [chave](int i) {
        if (i >= 0)
            MemoriaDoUsuario::grava(chave, QString::number(i));
    });
}

QDateEdit *campoData(QWidget *parent, const char *name, const QString &format)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(format);
    edit->setCalendarPopup(true);
    return edit;
}

QPushButton *botao(QWidget *parent, const QString &text, const char *name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QTableWidget *gradeDeLeitura(QWidget *parent, const char *name, const QStringList &colunas)
{
    // Starts with no rows; the caller adds them before filling.
    auto *g = new QTableWidget(0, int(colunas.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(colunas);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

void preencheLinhaDaGrade(QTableWidget *grade, int linha, const QStringList &valores)
{
    // One cell per value, in column order from column 0.
    for (int c = 0; c < valores.size(); ++c)
        grade->setItem(linha, c, new QTableWidgetItem(valores[c]));
}

QPushButton *botaoSair(QWidget *janela, const char *name)
{
    QPushButton *sair = botao(janela, QStringLiteral("Sai&r"), name);
    QObject::connect(sair, &QPushButton::clicked, janela, [janela] { fechaJanela(janela); });
    return sair;
}

QPushButton *botaoValidarCadastros(QWidget *parent, FormPrincipal *owner)
{
    QPushButton *validar = botao(parent, QStringLiteral("&Validar Cadastros"), "btnValidar");
    // Access is checked on every click, not when the button is built.
    QObject::connect(validar, &QPushButton::clicked, parent, [owner] {
        if (owner->VerificaAcesso(724, QStringLiteral("V")))
            owner->runCommand(QStringLiteral("validarCadastros"));
    });
    return validar;
}

QListView *visaoDoArquivo(QWidget *parent, LinhasDoArquivo *linhas)
{
    // The file is shown through a model over its line offsets: a month of a
    // large store has a million lines, far too many for a text widget.
    auto *memo = new QListView(parent);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setModel(linhas);
    memo->setUniformItemSizes(true);
    memo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return memo;
}

void salvaCopiaDoArquivo(QWidget *parent, const MarcaDoArquivo &gerado)
{
    // An empty mark means nothing was generated: returns without a word.
    if (gerado.vazia())
        return;
    // Any exception, such as the file changed or gone since generation, becomes one error message;
    // a cancelled dialog gives an empty destination and is silent.
    try {
        confereArquivoGerado(gerado);
        const QString destino = dialogoDeArquivos().salvaComo(parent, QStringLiteral("Salvar uma cópia do arquivo"),
                                                              QStringLiteral("Arquivos texto (*.txt)"), gerado.caminho);
        if (destino.isEmpty())
            return;
        copiaArquivoGerado(gerado, destino);
        perguntaAbrirPasta(parent, destino);
    } catch (...) {
        prompter().error(parent, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
}

bool maximizaParaOArquivo(QWidget *janela)
{
    QMdiSubWindow *sub = subJanelaDe(janela);
    // False when there is no sub-window or it is already maximised, so restauraTamanho later won't
    // undo a maximise the clerk did.
    if (!sub || sub->isMaximized())
        return false;
    sub->showMaximized();
    return true;
}

void restauraTamanho(QWidget *janela, bool &maximizado)
{
    // The flag is cleared as it is read, so a second call does nothing.
    if (!std::exchange(maximizado, false))
        return;
    if (QMdiSubWindow *sub = subJanelaDe(janela))
        sub->showNormal();
}

void corrigeReducoesZ(QWidget *janela, Database &db, const Period &periodo)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        sped::fiscal::CorrecaoReducoesZ(db, periodo).executa();
    } catch (...) {
        // The cursor is restored on both paths before any message, so no box shows under the wait
        // cursor.
        QGuiApplication::restoreOverrideCursor();
        prompter().error(janela, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    prompter().information(janela, QStringLiteral("Informação"),
                           QString::fromUtf8(sped::fiscal::kMsgCorrecaoReducoesOk));
}

} // namespace orvel::gui
