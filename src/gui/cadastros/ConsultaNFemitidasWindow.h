#pragma once

#include "cadastros/VerificacaoNumeracao.h"

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QButtonGroup;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QThread;

namespace orvel::gui {

class FormPrincipal;
class ModeloNumeracao;

// "Consulta NF emitidas": the numbers of the company's own NF-e or NFC-e of
// a month that have no note, and the notes saved without items (or every
// note, "Todas"), with the limits of the walk. The check runs on a thread of
// the window's own, on a connection of its own; closing the window stops it
// and waits for it to end.
class TFrmConsultaNFemitidas : public QWidget {
    Q_OBJECT
public:
    // The check the window runs (the core's; tests put a slower one in).
    using Verificacao = std::function<cadastros::ResultadoNumeracao(
        Database &db, const QDate &mes, const QString &modelo, bool todas, const std::function<bool()> &interrompe,
        const cadastros::AvancoNumeracao &avanca)>;

    explicit TFrmConsultaNFemitidas(FormPrincipal *owner, Verificacao verificacao = {});
    ~TFrmConsultaNFemitidas() override;

    QDateEdit *DtPicInicial() const { return m_dtInicial; }
    QTableView *grade() const { return m_grade; }
    QProgressBar *barraLeitura() const { return m_barraLeitura; }
    QProgressBar *barraNumeros() const { return m_barraNumeros; }
    QLineEdit *campo(const char *nome) const;
    // Chooses "NFCe" (65) or "NFe" (55), and "Divergêntes" or "Todas".
    void escolheModelo(bool nfce);
    void escolheTodas(bool todas);
    bool consultando() const { return m_thread != nullptr; }
    const cadastros::ResultadoNumeracao &resultado() const { return m_resultado; }

public slots:
    void btnConsultarClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void mostraResultado(const cadastros::ResultadoNumeracao &r);
    void limpaResultado();
    void encerraConsulta();

    FormPrincipal *m_owner;
    Verificacao m_verificacao;
    QDateEdit *m_dtInicial = nullptr;
    QButtonGroup *m_modelo = nullptr;
    QButtonGroup *m_listar = nullptr;
    QPushButton *m_consultar = nullptr;
    QProgressBar *m_barraLeitura = nullptr;
    QProgressBar *m_barraNumeros = nullptr;
    QTableView *m_grade = nullptr;
    ModeloNumeracao *m_modeloGrade = nullptr;
    cadastros::ResultadoNumeracao m_resultado;
    QThread *m_thread = nullptr;
    QPointer<QWidget> m_focoAntes;
    std::shared_ptr<std::atomic<bool>> m_interromper;
};

} // namespace orvel::gui
