#pragma once

#include "config/CopiaDeArquivo.h"
#include "sped/common/GeracaoSped.h"

#include <QStringList>

class QComboBox;
class QDateEdit;
class QListView;
class QPushButton;
class QTableWidget;
class QWidget;

namespace orvel::gui {

class FormPrincipal;
class LinhasDoArquivo;

// Pieces both SPED windows are built of.

// A pick-only list with `current` chosen (-1: none); long items do not
// widen the window: the box shows what fits and lists the whole text.
QComboBox *lista(QWidget *parent, const char *name, const QStringList &items, int current);
// The choice of a pick-only list remembered for the logged user under
// `chave`: shown again the next time the window opens.
void lembraEscolha(QComboBox *combo, const QString &chave);
QDateEdit *campoData(QWidget *parent, const char *name, const QString &format);
// A button that Enter does not press unless it has the focus.
QPushButton *botao(QWidget *parent, const QString &text, const char *name);
// "Sair": closes the window (its sub-window, when it has one).
QPushButton *botaoSair(QWidget *janela, const char *name);
// "Validar Cadastros": the register validation window, for whoever may see
// it (view on option 724).
QPushButton *botaoValidarCadastros(QWidget *parent, FormPrincipal *owner);
// The read-only view of a generated file ("Memo1"), line by line from the
// file itself.
QListView *visaoDoArquivo(QWidget *parent, LinhasDoArquivo *linhas);

// A read-only grid of whole rows, one selected at a time, and the texts of
// one of its rows.
QTableWidget *gradeDeLeitura(QWidget *parent, const char *name, const QStringList &colunas);
void preencheLinhaDaGrade(QTableWidget *grade, int linha, const QStringList &valores);

// "Salvar" of a generated file: the generation saved it as it wrote it, so
// this saves a copy where the clerk chooses (the dialog opens on the
// generated file), and says so; a file changed or gone since its generation
// is said in those words and nothing is saved.
void salvaCopiaDoArquivo(QWidget *parent, const MarcaDoArquivo &gerado);

// The generated file is shown maximised: true when the window's sub-window
// was maximised for it (and is to be restored when the page is left).
bool maximizaParaOArquivo(QWidget *janela);
void restauraTamanho(QWidget *janela, bool &maximizado);

// Pop-up "Corrige R3, R4, R5": the fiscal printers' day data of the period.
void corrigeReducoesZ(QWidget *janela, Database &db, const Period &periodo);

} // namespace orvel::gui
