#pragma once

#include "config/CopiaDeArquivo.h"
#include "sped/common/GeracaoSped.h"

#include <QWidget>

class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class QTableView;

namespace orvel::gui {

class AchadosModel;
class LinhasDoArquivo;

// "Arquivo Gerado", the same in both SPED windows: the file as written
// (read line by line from the file, never loaded whole), the structure
// check's summary and findings grid, "Verificar arquivo" (the check again,
// off the user-interface thread), "Salvar" and "Sair". Activating a finding
// shows its line.
class PaginaDoArquivo : public QWidget {
    Q_OBJECT
public:
    // `janela`: the window the page belongs to ("Sair" closes it);
    // `nomeSalvar`: the object name of its "Salvar" button.
    PaginaDoArquivo(QWidget *janela, const char *nomeSalvar);

    // Before a generation: no file shown, nothing to save or check.
    void limpa();
    // The file a generation wrote, with the check that followed it.
    void mostra(const sped::ArquivoGerado &arquivo);

    QString arquivo() const { return m_arquivo; }
    // The last check's summary, for the saved-file message.
    QString resumo() const { return m_resumo; }
    bool verificando() const { return m_verificando; }

    QListView *memo() const { return m_memo; }
    LinhasDoArquivo *linhas() const { return m_linhas; }
    QPushButton *btnSalvar() const { return m_salvar; }
    QTableView *gradeVerificacao() const { return m_grade; }
    AchadosModel *achados() const { return m_achados; }
    QLabel *resumoVerificacao() const { return m_lblResumo; }

public slots:
    // "Salvar": a copy of the generated file where the clerk chooses.
    void salva();
    // "Verificar arquivo": the file as it is now.
    void verificaArquivo();

private:
    QWidget *painelDaVerificacao();
    void mostraVerificacao(const sped::ResultadoVerificacao &verificacao);
    void vaiParaLinha(const QModelIndex &achado);

    QWidget *m_janela;
    LinhasDoArquivo *m_linhas = nullptr;
    QListView *m_memo = nullptr;
    QPushButton *m_verificar = nullptr;
    QPushButton *m_salvar = nullptr;
    QTableView *m_grade = nullptr;
    AchadosModel *m_achados = nullptr;
    QLabel *m_lblResumo = nullptr;
    QString m_arquivo;
    MarcaDoArquivo m_marca;
    QString m_resumo;
    bool m_verificando = false;
};

} // namespace orvel::gui
