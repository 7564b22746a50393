#pragma once

#include "db/Database.h"
#include "sped/common/ReducoesZ.h"

#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace orvel::sintegra {
struct ParametrosSintegra;
}

namespace orvel::gui {

class FormPrincipal;
class GeracaoNaJanela;
class LinhasDoArquivo;

// "Sintegra": the month and the header codes of the file ("Parametros"),
// the file as generated ("Arquivo Gerado") and its saving. "Gerar" first
// checks the month's Z reductions (a printer day without totalizers stops
// it and offers the Z-reduction entry for that day), then writes the file
// off the user-interface thread on a connection of its own, into a
// temporary copy that the page shows; "Salvar" puts that copy in the
// Sintegra folder through a safe write.
class TFormSintegra : public QWidget {
    Q_OBJECT
public:
    // Opens the Z-reduction entry on a printer's day (both dates on the
    // day, the search by serial number, the grid loaded, "new" enabled).
    using AbreReducaoZ = std::function<void(const QDate &dia, const QString &nrFabricacao)>;

    explicit TFormSintegra(FormPrincipal *owner);
    ~TFormSintegra() override;

    // Whoever can open the Z-reduction entry sets it; without it the clerk
    // is told the entry is not available.
    void setAbreReducaoZ(AbreReducaoZ abre) { m_abreReducaoZ = std::move(abre); }

    // The parameters as the controls hold them.
    sintegra::ParametrosSintegra parametros() const;

    QTabWidget *paginas() const { return m_paginas; }
    QComboBox *cbxFinalidade() const { return m_finalidade; }
    QDateEdit *dtPeriodo() const { return m_periodo; }
    QButtonGroup *estrutura() const { return m_estrutura; }
    QComboBox *cbxNatureza() const { return m_natureza; }
    QComboBox *cbxAtividade() const { return m_atividade; }
    QCheckBox *chkInventario() const { return m_inventario; }
    QPushButton *btnGerar() const { return m_gerar; }
    QPushButton *btnSalvar() const { return m_salvar; }
    QProgressBar *barraStatus() const { return m_barra; }
    LinhasDoArquivo *linhas() const { return m_linhas; }
    bool gerando() const;

public slots:
    void gerar();
    void cancelar();
    void salvar();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *paginaParametros();
    QWidget *paginaArquivo();
    void gerado(const QString &arquivo, const Period &periodo);
    void ofereceCorrecao(const sped::DiaSemTotais &dia);

    FormPrincipal *m_owner;
    QTabWidget *m_paginas = nullptr;
    QComboBox *m_finalidade = nullptr;
    QDateEdit *m_periodo = nullptr;
    QButtonGroup *m_estrutura = nullptr;
    QComboBox *m_natureza = nullptr;
    QComboBox *m_atividade = nullptr;
    QCheckBox *m_inventario = nullptr;
    QProgressBar *m_barra = nullptr;
    QPushButton *m_gerar = nullptr;
    QPushButton *m_cancelar = nullptr;
    GeracaoNaJanela *m_geracao = nullptr;
    LinhasDoArquivo *m_linhas = nullptr;
    QListView *m_memo = nullptr;
    QPushButton *m_salvar = nullptr;
    AbreReducaoZ m_abreReducaoZ;
    // The last generation's copy (its folder lives while the window shows
    // it or a generation still writes in it) and its month.
    std::shared_ptr<QTemporaryDir> m_temporaria;
    QString m_arquivo;
    Period m_periodoGerado;
    bool m_maximizado = false;
};

} // namespace orvel::gui
