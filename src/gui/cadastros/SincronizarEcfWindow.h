#pragma once

#include "cadastros/SincronizacaoEcf.h"

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;

namespace orvel::gui {

class FormPrincipal;

// "Sincronizar dados com os ECF": reads one memory file of the fiscal
// printers, or every file of a folder, into the reduction tables on a
// thread of its own with its own connection; shows the progress and, at the
// end, the run's summary (lines read, coupons, items, payments, lines
// refused with their numbers).
class TFrmSincronizarECF : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSincronizarECF(FormPrincipal *owner);
    ~TFrmSincronizarECF() override;

    QRadioButton *umArquivo() const { return m_umArquivo; }
    QRadioButton *pasta() const { return m_pasta; }
    QLineEdit *EdtArquivo() const { return m_arquivo; }
    QButtonGroup *opcoes() const { return m_opcoes; }
    QCheckBox *CheckBox1() const { return m_mostrarFalha; }
    QCheckBox *chk1() const { return m_apagar; }
    QPushButton *sincronizar() const { return m_sincronizar; }
    QPushButton *cancelar() const { return m_cancelar; }
    QProgressBar *barra() const { return m_barra; }
    QPlainTextEdit *resumo() const { return m_resumo; }
    bool trabalhando() const { return m_thread != nullptr; }

public slots:
    void btnSincronizarClick();

signals:
    void terminou(); // the run ended, whatever its outcome

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void escolheArquivo();
    void opcaoMudou();
    void termina(const cadastros::ResumoSincronizacaoEcf &resumo);
    void falhou(const QString &mensagem);
    void fimDoTrabalho();
    void paraTrabalho();

    FormPrincipal *m_owner;
    QRadioButton *m_umArquivo = nullptr;
    QRadioButton *m_pasta = nullptr;
    QLineEdit *m_arquivo = nullptr;
    QButtonGroup *m_opcoes = nullptr;
    QCheckBox *m_mostrarFalha = nullptr;
    QCheckBox *m_apagar = nullptr;
    QLabel *m_mensagem1 = nullptr;
    QLabel *m_mensagem2 = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_barra = nullptr;
    QPlainTextEdit *m_resumo = nullptr;
    QPushButton *m_sincronizar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancela;
    QPointer<QWidget> m_focoAntes;
};

} // namespace orvel::gui
