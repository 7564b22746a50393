#pragma once

#include "cadastros/EntradaComplemento.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace orvel::gui {

class FormPrincipal;

// "Importação de notas fiscais de complemento de ICMS.": books a supplier's
// NF-e of ICMS complement, read from its authorised XML, as a document of
// status "Y" without items, or removes it again.
class TformEntradaComplemento : public QWidget {
    Q_OBJECT
public:
    explicit TformEntradaComplemento(FormPrincipal *owner);

    QComboBox *fornecedor() const { return m_fornecedor; }
    QDateEdit *emissao() const { return m_emissao; }
    QDateEdit *recebimento() const { return m_recebimento; }
    QLineEdit *campo(const char *nome) const;
    QPushButton *botao(const char *nome) const;
    const std::optional<cadastros::TNotaXML> &nota() const { return m_nota; }

public slots:
    void btnXmlClick();
    void btnSalvarClick();
    void btnExcluirClick();
    void limpa();
    // The import of one file, as after the file dialog.
    void importaArquivo(const QString &caminho);

private:
    void monta();
    void limpaMantendoRecebimento();
    QDate dataDoServidor();

    FormPrincipal *m_owner;
    QComboBox *m_fornecedor = nullptr;
    QDateEdit *m_emissao = nullptr;
    QDateEdit *m_recebimento = nullptr;
    QList<cadastros::FornecedorComplemento> m_fornecedores;
    std::optional<cadastros::TNotaXML> m_nota;
    QString ArquivoXML;
    QString UltimoDiretorioEscolhido;
    bool m_limpando = false;
};

} // namespace orvel::gui
