#pragma once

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
// this confirms it is still there under its name (nothing before a
// generation).
void confirmaArquivoSalvo(QWidget *parent, const QString &arquivo);

// The generated file is shown maximised: true when the window's sub-window
// was maximised for it (and is to be restored when the page is left).
bool maximizaParaOArquivo(QWidget *janela);
void restauraTamanho(QWidget *janela, bool &maximizado);

// Pop-up "Corrige R3, R4, R5": the fiscal printers' day data of the period.
void corrigeReducoesZ(QWidget *janela, Database &db, const Period &periodo);

} // namespace orvel::gui
