#pragma once

#include "TFrmMdCadastro.h"
#include "cadastros/ConsultaLogEntrada.h"

class QLineEdit;
class QPlainTextEdit;

namespace orvel::gui {

// "Log de Entrada": finds the logs the retail system wrote while it took
// purchase notes in, by number or nature of operation, and shows one whole.
// It only reads: of the common record window it keeps the list, the data
// page, the four moves and "Sai&r".
class TFrmLogEntrada : public TFrmMdCadastro {
    Q_OBJECT
public:
    explicit TFrmLogEntrada(FormPrincipal *owner, QWidget *parent = nullptr);

    const QList<cadastros::LogEntrada> &logs() const { return m_logs; }
    QLineEdit *campo(const char *nome) const;
    QPlainTextEdit *memoLog() const { return m_log; }

protected:
    QStringList tiposDeFiltro() const override;
    QStringList colunas() const override;
    void carregaLista() override;
    int quantasLinhas() const override { return int(m_logs.size()); }
    QString celula(int linha, int coluna) const override;
    void mostraRegistro(int linha) override;
    void limpaRegistro() override;
    void habilitaCampos(bool habilita) override;
    Resultado salvaRegistro(bool novo) override;
    Resultado excluiRegistro(int linha) override;

private:
    QList<cadastros::LogEntrada> m_logs;
    QPlainTextEdit *m_log = nullptr;
};

} // namespace orvel::gui
