#pragma once

#include "sped/piscofins/ConferenciaPisCofins.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace orvel::gui {

class FormPrincipal;
class GeracaoNaJanela;

// "Relatório de Conferência de PIS/COFINS": the period, directions and
// document kinds, then the CFOPs and PIS CSTs found in that selection, and
// the printed report of the documents' PIS and COFINS by CFOP and CST, read
// and laid out off the window's thread with the gauge and "Cancelar".
class TfrmConferenciaPisCofins : public QWidget {
    Q_OBJECT
public:
    TfrmConferenciaPisCofins(FormPrincipal *owner, const QDate &hoje = QDate::currentDate());

    QCheckBox *caixa(const QString &nome) const;
    QDateEdit *dtIni() const { return m_inicio; }
    QDateEdit *dtFim() const { return m_fim; }
    QLineEdit *edtLancamento() const { return m_lancamento; }
    QListWidget *lstCFOP() const { return m_cfops; }
    QListWidget *lstCST() const { return m_csts; }
    QPushButton *btnImprimir() const { return m_imprimir; }
    QProgressBar *barraStatus() const { return m_barra; }
    bool imprimindo() const;
    // The CFOPs or the CSTs being read.
    bool listando() const;

    sped::piscofins::FiltroConferencia filtro() const;

public slots:
    void listaCfops();
    void imprime();
    void cancelar();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *grupoDeCaixas(const QString &titulo, const char *nome1, const QString &texto1, const char *nome2,
                           const QString &texto2);
    QWidget *grupoDeLista(const QString &titulo, const char *lista, const char *todos, QListWidget *&widget,
                          QCheckBox *&marcaTodos);
    void cfopMarcado();
    void listaCsts();
    void lista(std::function<QStringList(Database &)> consulta, std::function<void(const QStringList &)> mostra);
    void fimDaLista();
    void cstMarcado();
    QStringList marcados(const QListWidget *lista) const;
    QByteArray logotipo() const;

    FormPrincipal *m_owner;
    QCheckBox *m_entrada = nullptr;
    QCheckBox *m_saida = nullptr;
    QCheckBox *m_nota = nullptr;
    QCheckBox *m_cupom = nullptr;
    QDateEdit *m_inicio = nullptr;
    QDateEdit *m_fim = nullptr;
    QLineEdit *m_lancamento = nullptr;
    QListWidget *m_cfops = nullptr;
    QListWidget *m_csts = nullptr;
    QCheckBox *m_todosCfop = nullptr;
    QCheckBox *m_todosCst = nullptr;
    QPushButton *m_imprimir = nullptr;
    QProgressBar *m_barra = nullptr;
    GeracaoNaJanela *m_geracao = nullptr;
    bool m_listando = false;
    bool m_cstsPendentes = false;
};

} // namespace orvel::gui
